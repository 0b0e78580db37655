// The rule calls of a build step wrapped at link time: the list order before and after each
// rule shows which entries it moved (those outside the longest run it kept in order).
#include "rule_trace.h"

#include <algorithm>

#include "aw/aw_state.h"
#include "aw/sellst_rules.h"

namespace {

RuleTrace gTrace;

std::vector<SelLstWord *> listOrder(LX5AWEngineState *state) {
  std::vector<SelLstWord *> order;
  const u32 count = _LX5AWSelLstCount(state);
  for (u32 p = 0; p < count; ++p) order.push_back(_LX5AWSelLstEntryAt(state, p));
  return order;
}

// Marks the entries of after whose old positions fall outside a longest increasing run:
// the fewest entries whose moves explain the new order.
void noteMoves(const std::vector<SelLstWord *> &before, const std::vector<SelLstWord *> &after,
               const std::string &rule) {
  std::map<const SelLstWord *, size_t> oldPosition;
  for (size_t i = 0; i < before.size(); ++i) oldPosition[before[i]] = i;
  std::vector<size_t> positions;
  std::vector<const SelLstWord *> kept;
  for (const SelLstWord *e : after) {
    auto it = oldPosition.find(e);
    if (it == oldPosition.end()) {
      gTrace.notes[e].push_back("entered by " + rule);
      continue;
    }
    positions.push_back(it->second);
    kept.push_back(e);
  }
  // Longest increasing subsequence with back links.
  std::vector<size_t> tails, tailIndex, previous(positions.size(), SIZE_MAX);
  for (size_t i = 0; i < positions.size(); ++i) {
    size_t k = (size_t)(std::lower_bound(tails.begin(), tails.end(), positions[i]) - tails.begin());
    if (k == tails.size()) {
      tails.push_back(positions[i]);
      tailIndex.push_back(i);
    } else {
      tails[k] = positions[i];
      tailIndex[k] = i;
    }
    if (k > 0) previous[i] = tailIndex[k - 1];
  }
  std::vector<bool> inRun(positions.size(), false);
  for (size_t i = tailIndex.empty() ? SIZE_MAX : tailIndex.back(); i != SIZE_MAX; i = previous[i]) {
    inRun[i] = true;
  }
  for (size_t i = 0; i < kept.size(); ++i) {
    if (!inRun[i]) gTrace.notes[kept[i]].push_back("moved by " + rule);
  }
  for (SelLstWord *e : before) {
    if (std::find(after.begin(), after.end(), e) == after.end()) {
      gTrace.notes[e].push_back("removed by " + rule);
      gTrace.removed.emplace_back(*e, rule);
    }
  }
}

template <typename Call>
void traced(LX5AWEngineState *state, const char *rule, Call call) {
  const std::vector<SelLstWord *> before = listOrder(state);
  call();
  noteMoves(before, listOrder(state), rule);
}

}  // namespace

const RuleTrace &LastRuleTrace() { return gTrace; }

// A rule of one handle argument, wrapped: its label names it in the dump.
#define KV4_RULE(name, label, mangled)                                   \
  void real_##name(LX5AWHandle *) __asm__("__real_" mangled);            \
  void wrap_##name(LX5AWHandle *handle) __asm__("__wrap_" mangled);      \
  void wrap_##name(LX5AWHandle *handle) {                                \
    traced(handle->pState, label, [&] { real_##name(handle); });         \
  }

// The first rule of a step starts its trace, right after the sort.
void real_OrderPunct(LX5AWEngineState *) __asm__("__real__Z22_LX5AWSelLstOrderPunctP16LX5AWEngineState");
void wrap_OrderPunct(LX5AWEngineState *state) __asm__("__wrap__Z22_LX5AWSelLstOrderPunctP16LX5AWEngineState");
void wrap_OrderPunct(LX5AWEngineState *state) {
  gTrace = RuleTrace();
  const std::vector<SelLstWord *> sorted = listOrder(state);
  gTrace.sorted.assign(sorted.begin(), sorted.end());
  traced(state, "punctuation order", [&] { real_OrderPunct(state); });
}

KV4_RULE(DropDuplicates, "duplicate drop", "_Z26_LX5AWSelLstDropDuplicatesP11LX5AWHandle")
KV4_RULE(OneKeyOrder, "one-key order", "_Z23_LX5AWSelLstOneKeyOrderP11LX5AWHandle")
KV4_RULE(ChooseDefault, "default choice", "_Z25_LX5AWSelLstChooseDefaultP11LX5AWHandle")
KV4_RULE(OrderRules, "order rules", "_Z22_LX5AWSelLstOrderRulesP11LX5AWHandle")
KV4_RULE(ApplyFences, "fences", "_Z23_LX5AWSelLstApplyFencesP11LX5AWHandle")
KV4_RULE(PlaceSymbolTail, "symbol tail", "_Z27_LX5AWSelLstPlaceSymbolTailP11LX5AWHandle")
KV4_RULE(DefaultRules, "default-word rules", "_Z24_LX5AWSelLstDefaultRulesP11LX5AWHandle")
KV4_RULE(Trim, "trim", "_Z16_LX5AWSelLstTrimP11LX5AWHandle")
KV4_RULE(DropWeak, "weak-entry drop", "_Z20_LX5AWSelLstDropWeakP11LX5AWHandle")
