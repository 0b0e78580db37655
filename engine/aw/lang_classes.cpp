// The language classes the engine consults: with or without letter case, written with or
// without spaces, learnable, supported; each tested on the low byte of a language id.
#include "aw/aw_internal.h"

namespace {

// Ids from 224 up to 255 form one class and are tested as a range.
const u8 kFirstChineseId = 224;
const u8 kUnsupportedId = 196;
const u8 kLanguageSlotSecondary = 2;

// The higher bits of a language number do not affect its class: 0x010C is treated as 12.
u8 lowByte(u32 language) { return (u8)(language & 0xFF); }

bool isChinese(u8 id) { return id >= kFirstChineseId; }

bool hasCase(u8 id) { return id != 17 && id != 18 && !isChinese(id); }

// Besides 17 this refuses the ids from 224 up, which _LX5AWStatePrimaryLangIsNot17 accepts.
bool isNot17(u8 id) { return id != 17 && !isChinese(id); }

// 17 and 18 are not in this set; callers that want them treated alike add them themselves.
bool isUnspaced(u8 id) {
  return id == 30 || id == 43 || id == 44 || id == 110 || id == kUnsupportedId || isChinese(id);
}

// Without a word the active language decides. With one, slot 2 selects the secondary database and
// any other slot the primary, including the 3 given to diagnostic words.
u8 wordLanguage(LX5AWHandle *handle, const SelLstWord *word) {
  const LX5AWEngineState *state = handle->pState;
  if (word == nullptr) return lowByte(state->dwActiveLanguage);
  bool secondary = word->bLanguageSlot == kLanguageSlotSecondary;
  return lowByte(secondary ? state->dwSecondaryLdb : state->dwPrimaryLdb);
}

u8 activeLanguage(LX5AWHandle *handle) { return lowByte(handle->pState->dwActiveLanguage); }

u8 primaryLanguage(const LX5AWEngineState *state) { return lowByte(state->dwPrimaryLdb); }

}  // namespace

bool _LX5AWWordLangHasCase(LX5AWHandle *handle, const SelLstWord *word) {
  return hasCase(wordLanguage(handle, word));
}

// Gives the same answer as _LX5AWWordLangHasCase; a change to one has to be made in both or their
// callers will disagree.
bool _LX5AWWordLangHasCaseAlt(LX5AWHandle *handle, const SelLstWord *word) {
  return hasCase(wordLanguage(handle, word));
}

bool _LX5AWWordLangIsNot17(LX5AWHandle *handle, const SelLstWord *word) {
  return isNot17(wordLanguage(handle, word));
}

bool _LX5AWWordLangIsNot17Alt(LX5AWHandle *handle, const SelLstWord *word) {
  return isNot17(wordLanguage(handle, word));
}

// Language 7 has letter case but is still refused.
bool _LX5AWWordLangAllowsDownshift(LX5AWHandle *handle, const SelLstWord *word) {
  u8 id = wordLanguage(handle, word);
  return id != 7 && hasCase(id);
}

bool _LX5AWActiveLangHasCase(LX5AWHandle *handle) { return hasCase(activeLanguage(handle)); }

bool _LX5AWActiveLangIsCaseless(LX5AWHandle *handle) { return !hasCase(activeLanguage(handle)); }

// Wider than _LX5AWActiveLangIsUnspaced: 17 and 18 are included as well.
bool _LX5AWActiveLangSkipsSpaceRules(LX5AWHandle *handle) {
  u8 id = activeLanguage(handle);
  return id == 17 || id == 18 || isUnspaced(id);
}

bool _LX5AWActiveLangIsUnspaced(LX5AWHandle *handle) { return isUnspaced(activeLanguage(handle)); }

bool _LX5AWActiveLangUsesNbsp(LX5AWHandle *handle) {
  u8 id = activeLanguage(handle);
  return id == 12 || id == 90;
}

bool _LX5AWActiveLangIsNot18(LX5AWHandle *handle) { return activeLanguage(handle) != 18; }

bool _LX5AWPrimaryLangHasCase(LX5AWHandle *handle) {
  return hasCase(primaryLanguage(handle->pState));
}

bool _LX5AWPrimaryLangIsNot17(LX5AWHandle *handle) {
  return _LX5AWStatePrimaryLangIsNot17(handle->pState);
}

bool _LX5AWPrimaryLangIsNot17Alt(LX5AWHandle *handle) {
  return _LX5AWStatePrimaryLangIsNot17(handle->pState);
}

// Compares with 17 alone, so an id of 224 or more answers true here.
bool _LX5AWStatePrimaryLangIsNot17(const LX5AWEngineState *state) {
  return primaryLanguage(state) != 17;
}

bool _LX5AWPrimaryLangIsAlphabetic(LX5AWHandle *handle) {
  return _LX5AWStatePrimaryLangIsAlphabetic(handle->pState);
}

bool _LX5AWStatePrimaryLangIsAlphabetic(const LX5AWEngineState *state) {
  return !isChinese(primaryLanguage(state));
}

bool _LX5AWPrimaryLangIsEnFr(LX5AWHandle *handle) {
  u8 id = primaryLanguage(handle->pState);
  return id == 0 || id == 9 || id == 12;
}

// Refuses 17 and all unspaced languages, which takes in 196 and the ids from 224 up; 18 is
// accepted although it has no letter case.
bool _LX5AWIsLangLearnable(u32 language) {
  u8 id = lowByte(language);
  return id == 18 || (id != 17 && !isUnspaced(id));
}

// Only 196 is refused; an id unknown to the other tests counts as supported.
bool _LX5AWIsLangSupported(u32 language) { return lowByte(language) != kUnsupportedId; }

bool _LX5AWIsTraceAltWeightLang(u32 language) {
  u8 id = lowByte(language);
  return id == 11 || id == 37;
}
