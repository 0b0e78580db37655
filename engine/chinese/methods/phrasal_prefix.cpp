// Phrasal prefixes: every reading of a leading part of the unselected input that a slot's
// trie (and, for the main slot, a user phrase store) holds, checked against the lattice's
// phrase starts, the tones and the typed keys before it enters the prefix buffer.
#include "chinese/methods/cs_matching.h"
#include "chinese/methods/cs_walk.h"
#include "chinese/methods/sbi_trie.h"

namespace {

const u8 kDelimiterMark = LX5CPSymbApostrophe;
const u8 kToneCheckCapacity = LX5CPMaxSpelling - 1;

}  // namespace

bool _LX5_CS_IsPhraseStart(const LX5CPEngineRecord *record, u8 length) {
  const LX5CSState &cs = record->cs;
  if (length >= cs.latticeLength || length >= LX5CSSegmentSlots) return true;
  u8 mark = cs.phraseStartMarks[length];
  if (mark == 0) return false;
  // A delimiter starts nothing when no phrase follows it.
  bool nextEmpty = length + 1 < LX5CSSegmentSlots && cs.phraseStartMarks[length + 1] == 0;
  return !(mark == kDelimiterMark && nextEmpty);
}

void _LX5_CS_AddPrefix(const LX5CSWalk &w, const LX5CSWalkState &st, u16 score) {
  LX5CPEngineRecord *record = w.record;
  u8 length = st.length;
  if (!_LX5_CS_IsPhraseStart(record, length)) return;
  const LX5Symb *first = w.symbs + w.first;
  if (w.flags & LX5CSWalkTones) {
    // A toned prefix ends with the input or right before a tone, and reads a phrase fully.
    bool beforeTone = length < w.count && _LX5_CS_IsToneSymb(first[length]);
    if (length != w.count && !beforeTone) return;
    u8 typed[LX5CPMaxSpelling];
    u8 n = LX5_CP_CopyAddDelimiter(typed, kToneCheckCapacity, st.spelling, length, first, w.count);
    if (LX5_CP_ValidateToneSpell(record, typed, n, false, false) != 2) return;
  } else if (!_LX5_CS_PrefixKeysPlausible(record, st.spelling, length, first, w.count)) {
    return;
  }
  _LX5_CS_InsertSpelling(&record->cs.prefixBuffer, w.kind, st.spelling, length, score,
                         _LX5_CS_LogScore(record, st.weights, length));
}

void LX5_CS_PhrasalPrefix(LX5CPEngineRecord *record, u8 position) {
  if (record->cs.marker != LX5InitMarker) return;
  LX5WordSymbInfo *info = record->symbInfo.get();
  if (info == nullptr) return;
  u8 u = LX5_CP_SelectionHistUnselectedStart(&record->selections);
  if (u >= info->symbCount || info->symbCount > LX5MaxSymbs) return;
  u8 n = (u8)(info->symbCount - u);
  if (n > LX5CSSegmentSlots) n = LX5CSSegmentSlots;

  _LX5_CS_SetSymbolWeightTotals(record->symbWeightTotals, &info->symbs[u], n);
  if (position == 0) {
    (void)_LX5_CS_MineUdbPrefixes(record, &record->udb, &info->symbs[u], n);
    (void)_LX5_CS_MineUdbPrefixes(record, &record->mdb, &info->symbs[u], n);
  }
  _LX5_CS_WalkFromTop(record, position, u, n, LX5CSWalkPrefix | _LX5_CS_InputFlags(record), {});
}
