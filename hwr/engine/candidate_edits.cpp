// Edits of the current symbol's candidate list by the post-rules: placing, promoting and
// demoting a character, and the check of which characters a rule may add.
#include "hwr_core.h"

namespace {

// Small kana a rule may add even where the database's character set lacks them.
const u16 kSmallKana[] = {0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085,
                          0x3087, 0x308E, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3,
                          0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6};

bool IsSmallKana(u16 character) {
  for (u16 kana : kSmallKana) {
    if (kana == character) return true;
  }
  return false;
}

bool InDatabaseSet(u16 character, const VarnekBoundDatabase *db) {
  const u8 byte = db->image[db->sections[HdbUnicodeVector] + character / 8];
  return ((byte >> (character % 8)) & 1) != 0;
}

i32 EntryCount(const VarnekSymbolCandidateList *list) {
  i32 n = 0;
  while (n < HwrListedCandidates && list->character[n] != 0) ++n;
  return n;
}

i32 FindEntry(const VarnekSymbolCandidateList *list, u16 character, i32 count) {
  for (i32 i = 0; i < count; ++i) {
    if (list->character[i] == character) return i;
  }
  return -1;
}

void RemoveEntry(VarnekSymbolCandidateList *list, i32 at) {
  for (i32 i = at; i < HwrListedCandidates - 1; ++i) {
    list->prototypeIndex[i] = list->prototypeIndex[i + 1];
    list->score[i] = list->score[i + 1];
    list->character[i] = list->character[i + 1];
  }
  list->prototypeIndex[HwrListedCandidates - 1] = 0;
  list->score[HwrListedCandidates - 1] = HwrEmptyScore;
  list->character[HwrListedCandidates - 1] = 0;
}

// Steps 3 and 4 of a placement, on a character already admitted. A position past the end
// of the list becomes the end, so that readers, which stop at the first empty entry, see
// every character.
i32 PlaceEntry(VarnekSymbolCandidateList *list, u16 character, i32 prototype, i32 position,
               const VarnekRecognizerState *state) {
  i32 count = EntryCount(list);
  const i32 at = FindEntry(list, character, count);
  if (at >= 0) {
    if (prototype == 0 && character != hdbPrototypeUnit(&state->db, 0))
      prototype = list->prototypeIndex[at];
    --count;
  }
  if (position > count) position = count;
  if (position > HwrListedCandidates - 1) position = HwrListedCandidates - 1;
  if (position < 0) position = 0;
  if (at == position) return -1;
  if (at >= 0) RemoveEntry(list, at);
  for (i32 i = HwrListedCandidates - 1; i > position; --i) {
    list->prototypeIndex[i] = list->prototypeIndex[i - 1];
    list->score[i] = list->score[i - 1];
    list->character[i] = list->character[i - 1];
  }
  list->prototypeIndex[position] = prototype;
  list->score[position] = list->score[position == 0 ? 1 : position - 1];
  list->character[position] = character;
  return position;
}

}  // namespace

bool ruleMayAdd(u16 character, const VarnekRecognizerState *state) {
  if (state->restrictAdditions != 1) return true;
  const bool inSubset = state->subsetEntries > 0 && state->settings != nullptr &&
                        subsetHasSingleSymbol(state->settings->symbolSubset, character);
  if (!inSubset) {
    u32 bits;
    if (!ruleCharacterBits(character, &bits) || (bits & state->sessionCategoryMask) == 0)
      return false;
  }
  return InDatabaseSet(character, &state->db) || IsSmallKana(character);
}

i32 placeCandidate(u16 character, i32 prototype, i32 position, VarnekRecognizerState *state) {
  if (state->db.kind == 'P') character = mapChineseVariant(character, state);
  if (character == 0 || !ruleMayAdd(character, state)) return -1;
  return PlaceEntry(currentCandidateList(state), character, prototype, position, state);
}

void promoteCandidate(u16 character, VarnekRecognizerState *state) {
  placeCandidate(character, 0, 0, state);
}

void promoteCandidateString(const u16 *units, VarnekRecognizerState *state) {
  i32 n = 0;
  while (units[n] != 0) ++n;
  while (n > 0) promoteCandidate(units[--n], state);
}

// The followers only move up and the top goes to position 3, each keeping its prototype
// and score: entries already listed are not additions, so the restriction asks only
// whether the top may be placed again.
void demoteTopCandidate(u16 character, VarnekRecognizerState *state) {
  VarnekSymbolCandidateList *list = currentCandidateList(state);
  if (character == 0 || list->character[0] != character) return;
  u16 placed = state->db.kind == 'P' ? mapChineseVariant(character, state) : character;
  if (!ruleMayAdd(placed, state)) return;
  const i32 count = EntryCount(list);
  const i32 target = count - 1 < 3 ? count - 1 : 3;
  if (target <= 0) return;
  const i32 prototype = character == hdbPrototypeUnit(&state->db, 0) ? 0 : list->prototypeIndex[0];
  for (i32 j = 0; j < target; ++j) {
    list->prototypeIndex[j] = list->prototypeIndex[j + 1];
    list->score[j] = list->score[j + 1];
    list->character[j] = list->character[j + 1];
  }
  list->prototypeIndex[target] = prototype;
  list->score[target] = list->score[target - 1];
  list->character[target] = placed;
}

void promoteListedCandidates(const u16 *units, VarnekRecognizerState *state) {
  VarnekSymbolCandidateList *list = currentCandidateList(state);
  i32 front = 0;
  for (i32 i = 0; i < HwrListedCandidates && list->character[i] != 0; ++i) {
    const u16 c = list->character[i];
    bool listed = false;
    for (const u16 *u = units; *u != 0 && !listed; ++u) listed = *u == c;
    if (!listed) continue;
    if (ruleMayAdd(c, state)) PlaceEntry(list, c, list->prototypeIndex[i], front, state);
    ++front;
  }
}
