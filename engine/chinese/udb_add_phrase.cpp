// User phrases added by the host to the CP UDB or CP MDB with an optional spelling: the
// spelling's check against the phrase, the ids it gives, the learning, and the MDB priority.
#include "chinese/cp_ids.h"
#include "chinese/cp_syllable.h"
#include "chinese/cp_udb.h"

namespace {

// Also the size of the id arrays in AddPhrase, whose length check must come before they are
// filled.
const u8 kMaxUserPhrase = 16;
// A bopomofo syllable is at most an initial, a medial and a final.
const u8 kMaxBpmfSyllable = 3;

bool IsContinuation(u8 code) { return LX5_CP_IsSyllableLetter(code); }

// Each syllable opens with a start and grows within its system's maximum; tones and
// apostrophes may only close one. True when the syllables are as many as the characters.
bool SpellingFitsPhrase(const u8 *codes, u8 length, u8 characters) {
  // An empty spelling fails here, so a caller that allows a phrase without one must test the
  // length first, as AddPhrase does.
  if (length == 0 || !LX5_CP_IsSyllableStart(codes[0])) return false;
  u8 syllables = 0;
  u8 letters = 0;
  u8 maximum = 0;
  for (u8 i = 0; i < length; ++i) {
    u8 c = codes[i];
    if (LX5_CP_IsSyllableStart(c)) {
      ++syllables;
      // The start counts as the first letter: a bopomofo start takes two more letters (2, 3), and
      // another makes 4 and fails.
      letters = 1;
      maximum = LX5_CP_IsPinyinStart(c) ? (u8)LX5CPMaxSyllableLetters : kMaxBpmfSyllable;
    } else if (IsContinuation(c)) {
      // letters is 0 once a tone or apostrophe has closed the syllable, so a letter can't carry on
      // behind the mark.
      if (letters == 0 || ++letters > maximum) return false;
    } else if (LX5_CP_IsResolvedTone(c) || c == LX5CPSymbApostrophe) {
      // A closing mark must be the last code or stand before a new start, so two marks in a row
      // fail and one at the very end passes.
      if (i + 1 < length && !LX5_CP_IsSyllableStart(codes[i + 1])) return false;
      letters = 0;
    } else {
      return false;
    }
  }
  // A partly spelled phrase is refused: two syllables for three characters give false.
  return syllables == characters;
}

// The public spelling in internal codes, a double-pinyin one as pinyin. False when it is
// no spelling of complete syllables.
bool InternalSpelling(LX5CPEngineRecord *record, const LX5CPSpell *spell, LX5CPSpelling *out) {
  out->length = 0;
  // No spelling is a success with length 0; AddPhrase then skips the fit check and the ids come
  // from the characters alone.
  if (spell == nullptr || spell->length == 0) return true;
  if (spell->length > LX5CPMaxSpelling) return false;
  LX5CPSpelling codes;
  codes.length = spell->length;
  for (u8 i = 0; i < spell->length; ++i) {
    codes.codes[i] = LX5_CP_ExternalSpellCodeToInternal(record, spell->units[i]);
  }
  if (record->inputMode != LX5CPModeDoublePinyin) {
    *out = codes;
    return true;
  }
  // The codes are tested as complete key pairs before the conversion; on failure the caller drops
  // the whole phrase.
  return LX5_CP_DoublePinyinIsValidInternalSpell(codes.codes, codes.length, true) &&
         LX5_CP_DoublePinyinInternalSpellToPinyinSpell(&codes, out);
}

// A Chinese character or an id of the database's further characters.
bool IsUserPhraseId(const LX5CPLdbSlot *slot, u16 id) {
  // The ids from firstSymbolId up to firstFurtherId are refused; idSpaceEnd itself is already
  // outside.
  return id < slot->firstSymbolId || (id >= slot->firstFurtherId && id < slot->idSpaceEnd);
}

// Turns the phrase into ids first and learns it afterwards, so a phrase that fails a check leaves
// the store as it was. It is learned up to twice, by PIDs in a phonetic zone and by SIDs in a
// shape zone, and one success is enough for LX5_OK.
LX5STATUS AddPhrase(LX5CPEngineRecord *record, LX5CPUdbDescriptor *store,
                    const LX5CPPhrase *phrase, const LX5CPSpell *spell, bool force) {
  if (store->image.get() == nullptr) return LX5_ERR_NO_UDB;
  if (phrase == nullptr || phrase->length == 0 || phrase->length > kMaxUserPhrase) {
    return LX5_ERR_PARAM;
  }
  LX5CPSpelling spelling;
  spelling.length = 0;
  // Outside the phonetic modes a spelling is an error and isn't silently ignored.
  if (!_LX5_CP_IsPhoneticMode(record)) {
    if (spell != nullptr && spell->length != 0) return LX5_ERR_PARAM;
  } else if (!InternalSpelling(record, spell, &spelling) ||
             (spelling.length != 0 &&
              !SpellingFitsPhrase(spelling.codes, spelling.length, phrase->length))) {
    return LX5_ERR_PARAM;
  }
  u16 pids[kMaxUserPhrase];
  // Filled only when the database has a stroke block, the same condition that guards the read of
  // it below.
  u16 sids[kMaxUserPhrase];
  LX5STATUS status = LX5_CP_UIDSpellToPIDSID(record, phrase, phrase->length, pids, sids, spelling.codes,
                                   spelling.length);
  if (status != LX5_OK) return status;

  const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, 0);
  bool took = false;
  if (slot->bpmfBlock != 0 || slot->pinyinBlock != 0) {
    // Bopomofo wins when the database has both blocks. LX5_CP_UdbDeletePhrase makes the same
    // choice and must keep doing so, or it would look for added phrases under the wrong system.
    u8 system = slot->bpmfBlock != 0 ? LX5CPUdbSystemBpmf : LX5CPUdbSystemPinyin;
    took = LX5_CP_UdbUsePhrase(record, store, pids, phrase->length, system, LX5CPSourceUdbType2,
                               0, force);
  }
  if (slot->strokeBlock != 0 &&
      LX5_CP_UdbUsePhrase(record, store, sids, phrase->length, LX5CPUdbSystemShape,
                          LX5CPSourceUdbType2, 0, force)) {
    took = true;
  }
  if (took) return LX5_OK;
  // Tells a full MDB from a phrase that was refused for another reason. With 4 characters the
  // limit is 2 * 4 + 3 = 11: at 11 free bytes or fewer the answer is LX5_ERR_FULL, at 12 it is
  // LX5_ERR_INPUT_INVALID.
  if (store == &record->mdb &&
      2u * phrase->length + 3 >= _LX5_CP_UdbReadU16(store, LX5CPUdbFreeAt)) {
    return LX5_ERR_FULL;
  }
  return LX5_ERR_INPUT_INVALID;
}

}  // namespace

// Fills pids in two steps, spelled characters by their syllable and the rest by their first id,
// then checks them all and derives the sids. On an error the arrays may be partly filled and must
// not be used.
LX5STATUS LX5_CP_UIDSpellToPIDSID(LX5CPEngineRecord *record, const LX5CPPhrase *phrase, u8 count,
                                  u16 *pids, u16 *sids, const u8 *spelling, u8 length) {
  const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, 0);
  if (count > phrase->length) return LX5_ERR_PARAM;
  for (u8 i = 0; i < count; ++i) pids[i] = LX5CPNoId;
  // Syllable k reads character k.
  u8 character = 0;
  // Ends when either the spelling or the characters run out. Surplus syllables are ignored here;
  // an exact match is the work of SpellingFitsPhrase.
  for (u8 i = 0; i < length && character < count;) {
    // Tones and apostrophes between syllables are stepped over, so the lookup gets a start and its
    // letters.
    if (!LX5_CP_IsSyllableStart(spelling[i])) {
      ++i;
      continue;
    }
    u8 start = i++;
    while (i < length && IsContinuation(spelling[i])) ++i;
    pids[character] = LX5_CP_UnicodeSylToPid(record, phrase->chars[character], spelling + start,
                                             (u8)(i - start));
    if (pids[character] == LX5CPNoId) return LX5_ERR_PARAM;
    ++character;
  }
  // Without a spelling this covers the whole phrase, and a character with several readings gets
  // the first one.
  for (u8 i = character; i < count; ++i) {
    LX5CPPidLookupCache cache;
    if (!LX5_CP_UnicodeToPID(record, slot, phrase->chars[i], &cache) || cache.count == 0) {
      return LX5_ERR_PARAM;
    }
    pids[i] = cache.ids[0];
  }
  for (u8 i = 0; i < count; ++i) {
    if (!IsUserPhraseId(slot, pids[i])) return LX5_ERR_PARAM;
    // Without a stroke block, or with a null sids, the shape ids are left untouched.
    if (slot->strokeBlock == 0 || sids == nullptr) continue;
    sids[i] = LX5CPNoId;
    // One character without a shape id fails the whole phrase, even though its phonetic ids were
    // found.
    if (LX5_CP_LookupID(slot, &sids[i], pids[i], 1, LX5CPMapPidToSid) == 0) return LX5_ERR_PARAM;
  }
  return LX5_OK;
}

LX5STATUS LX5CPUdbAddPhrase(LX5CPEngineRecord *record, const LX5CPPhrase *phrase,
                            const LX5CPSpell *spell) {
  if (_LX5_CP_CheckRecordFull(record) != LX5_OK) return LX5_ERR_NOT_INITIALISED;
  return AddPhrase(record, &record->udb, phrase, spell, false);
}

// Any nonzero force counts as true; it is handed on to the learning, while additions to the CP UDB
// pass false.
LX5STATUS LX5CPMdbAddPhrase(LX5CPEngineRecord *record, const LX5CPPhrase *phrase,
                            const LX5CPSpell *spell, u8 force) {
  if (_LX5_CP_CheckRecordFull(record) != LX5_OK) return LX5_ERR_NOT_INITIALISED;
  return AddPhrase(record, &record->mdb, phrase, spell, force != 0);
}

LX5STATUS LX5CPMdbSetPriority(LX5CPEngineRecord *record, u8 priority) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  // An unchanged priority returns before the build cache is cleared, so repeated calls cost
  // nothing.
  if (priority == record->mdbPriority) return LX5_OK;
  // Without an attached MDB there is no change to announce, but the priority is still stored and
  // holds for a later attach.
  if (record->mdb.image.get() != nullptr) _LX5_CP_UdbChanged(record);
  record->mdbPriority = priority;
  return LX5_OK;
}
