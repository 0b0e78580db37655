// The post sort: completions that share the typed stem are gathered behind the first of
// them, which heads the group and counts its members.
#include "aw/aw_internal.h"
#include "aw/sellst_build.h"
#include "aw/sellst_rules.h"
#include "core/lx5_char_services.h"

namespace {

bool formsNoGroup(const SelLstWord *e) {
  return e->info.bNoCompletion || e->bSourceCode == LX5AWSrcCdb || e->bSourceCode == LX5AWSrcUdb;
}

// The first n units agree case-insensitively: the head's in the run's language, the
// entry's in the language of its own slot.
bool sharesStem(const LX5AWEngineState *state, const SelLstWord *head, const SelLstWord *e,
                u32 headLanguage, u16 n) {
  if (head->info.wWordLen < n || e->info.wWordLen < n) return false;
  const u32 language = _LX5AWEntryLanguage(state, e);
  for (u16 i = 0; i < n; ++i) {
    if (_LX5_SymToLowerLocale(head->info.wUnits[i], headLanguage) !=
        _LX5_SymToLowerLocale(e->info.wUnits[i], language)) {
      return false;
    }
  }
  return true;
}

void makeHead(SelLstWord *e) {
  e->bGroupMember = 1;
  e->bGroupCount = 1;
}

// Regroups the run p .. last; heads follow one another until the run is used up.
void regroup(LX5AWEngineState *state, u32 p, u32 last, u16 n) {
  const u32 headLanguage = _LX5AWEntryLanguage(state, _LX5AWSelLstEntryAt(state, p));
  u32 head = p;
  while (head < last) {
    SelLstWord *h = _LX5AWSelLstEntryAt(state, head);
    u32 gathered = head;
    for (u32 q = head + 1; q <= last; ++q) {
      SelLstWord *e = _LX5AWSelLstEntryAt(state, q);
      if (!sharesStem(state, h, e, headLanguage, n)) continue;
      e->bGroupMember = 0;
      e->bGroupCount = 0;
      ++h->bGroupCount;
      ++gathered;
      _LX5AWSelLstBringUp(state, q, gathered);
    }
    head = gathered + 1;
    if (head <= last) makeHead(_LX5AWSelLstEntryAt(state, head));
  }
}

}  // namespace

void _LX5AWSelLstPostSort(LX5AWHandle *handle, LX5WordSymbInfo *info) {
  LX5AWEngineState *state = handle->pState;
  const u16 n = info->symbCount;
  const bool mode1 = state->pActiveHeader->eListMode == 1;
  const u32 count = _LX5AWSelLstCount(state);
  u32 p = 0;
  while (p < count) {
    SelLstWord *h = _LX5AWSelLstEntryAt(state, p);
    makeHead(h);
    if (formsNoGroup(h)) {
      ++p;
      continue;
    }
    u32 last = p;
    while (last + 1 < count) {
      const SelLstWord *e = _LX5AWSelLstEntryAt(state, last + 1);
      if (formsNoGroup(e) || !(mode1 || e->bStrictEditCount == h->bStrictEditCount)) break;
      ++last;
    }
    if (last > p) regroup(state, p, last, n);
    p = last + 1;
  }
}
