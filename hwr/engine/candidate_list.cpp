// The symbol candidate list: ranked insertion with or without merging equal characters, and
// the mapping of a character to the simplified or traditional variant the session writes.
#include "hwr_core.h"

namespace {

const u32 kSimplifiedBits = 0x380;
const u32 kTraditionalBits = 0xC00;
const u32 kMapEntryBytes = 4;  // u16 from, u16 to

void EmptySlot(VarnekSymbolCandidateList *list, i32 i) {
  list->prototypeIndex[i] = 0;
  list->score[i] = HwrEmptyScore;
  list->character[i] = 0;
}

// Binary search of a {from, to} map sorted by from, over the entries the section holds.
u16 LookUpMap(const VarnekBoundDatabase *db, u32 section, u16 character) {
  if (section == 0) return character;
  const u32 entries = (hdbSectionEnd(db, section) - section) / kMapEntryBytes;
  i32 lo = 0, hi = (i32)entries - 1;
  while (lo <= hi) {
    const i32 mid = (lo + hi) / 2;
    const u16 from = hdbU16(db->image, section + kMapEntryBytes * (u32)mid);
    if (from == character) return hdbU16(db->image, section + kMapEntryBytes * (u32)mid + 2);
    if (from < character) lo = mid + 1;
    else hi = mid - 1;
  }
  return character;
}

}  // namespace

void clearSymbolCandidates(VarnekSymbolCandidateList *list) {
  for (i32 i = 0; i < HwrSymbolCandidates; ++i) EmptySlot(list, i);
  list->acceptDuplicates = 1;
}

VarnekSymbolCandidateList *currentCandidateList(VarnekRecognizerState *state) {
  const u32 symbol = state->recognisedSymbols < HwrMaxSymbols ? state->recognisedSymbols : 0;
  return &state->symbolCandidates[symbol];
}

u16 mapChineseVariant(u16 character, const VarnekRecognizerState *state) {
  if (character < 0x4E00 || character > 0x9FA5) return character;
  const u32 mask = state->sessionCategoryMask;
  const bool simplified = (mask & kSimplifiedBits) != 0, traditional = (mask & kTraditionalBits) != 0;
  if (simplified && !traditional) return LookUpMap(&state->db, state->db.sections[HdbTrad2Simp], character);
  if (traditional && !simplified) return LookUpMap(&state->db, state->db.sections[HdbSimp2Trad], character);
  return character;
}

i32 insertRankedCandidate(VarnekSymbolCandidateList *list, u16 character, i32 prototype,
                          u32 score, const VarnekRecognizerState *state) {
  if (state->db.kind == 'P') character = mapChineseVariant(character, state);
  const i32 last = HwrListedCandidates - 1;
  if (score >= list->score[last]) return -1;  // a full list takes only a strictly better one

  i32 position = -1;
  if (list->acceptDuplicates == 0) {
    for (i32 i = 0; i < HwrListedCandidates && list->character[i] != 0; ++i) {
      if (list->character[i] != character) continue;
      if (score >= list->score[i]) return -1;
      // The entry moves up past every entry above it that does not beat its new score.
      const i32 keptPrototype = prototype != 0 ? prototype : list->prototypeIndex[i];
      position = i;
      while (position > 0 && list->score[position - 1] >= score) {
        list->prototypeIndex[position] = list->prototypeIndex[position - 1];
        list->score[position] = list->score[position - 1];
        list->character[position] = list->character[position - 1];
        --position;
      }
      list->prototypeIndex[position] = keptPrototype;
      list->score[position] = score;
      list->character[position] = character;
      break;
    }
  }
  if (position < 0) {
    // Among equal scores the newest entry comes first.
    position = 0;
    while (list->score[position] < score) ++position;
    for (i32 i = last; i > position; --i) {
      list->prototypeIndex[i] = list->prototypeIndex[i - 1];
      list->score[i] = list->score[i - 1];
      list->character[i] = list->character[i - 1];
    }
    list->prototypeIndex[position] = prototype;
    list->score[position] = score;
    list->character[position] = character;
  }
  EmptySlot(list, HwrListedCandidates);
  return position;
}
