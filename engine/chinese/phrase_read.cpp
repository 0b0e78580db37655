// Reading the built phrase list: the count, a phrase with its spelling, syllable markers and
// source, and the current spelling.
#include <string.h>

#include "chinese/cp_syllable.h"
#include "chinese/methods/cs_internal.h"
#include "chinese/methods/cs_matching.h"

namespace {

const u16 kMarkerUnits = 192;  // spelling unit 192 + i: the marker of character i
enum : u16 { kNoSyllable = 0, kPartSyllable = 1, kWholeSyllable = 2 };

// Full record check, then the staleness test.
LX5STATUS CheckReadable(const LX5CPEngineRecord *record) {
  // The record check has to pass first, because the staleness test reads the record's contents.
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  return LX5_CP_CheckListStale(record);
}

// The syllable at a position: its first code and the codes that continue it.
u8 SyllableLength(u8 kind, const LX5CPSpelling &spelling, u8 at) {
  // Zero means the spelling has run out, which WriteMarkers turns into kNoSyllable. The first code
  // is counted without a test, so any position inside the spelling yields at least 1.
  if (at >= spelling.length) return 0;
  u8 n = 1;
  while (at + n < spelling.length && _LX5_CS_IsNonStart(kind, spelling.codes[at + n])) ++n;
  return n;
}

// Per character whether the shown spelling has its syllable, and whether whole.
void WriteMarkers(const LX5CPEngineRecord *record, const LX5CPPhraseItem &item,
                  const LX5CPSpelling &shown, LX5CPSpell *spell) {
  // The item's ids are spelled from the database slot the item came from, which gives the full
  // syllables to compare the shown ones with.
  const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, LX5_CP_SelListItemGetDbIndex(&item));
  LX5CPSpelling full;
  // With an empty full spelling each full syllable has length 0, so any syllable that is shown
  // gets marked as partial.
  if (!LX5_CP_PidBidToSpelling(record, slot, item.ids, item.length, &full)) full.length = 0;
  u8 shownKind = _LX5_CS_ModeKind(record->inputMode);
  u8 fullKind = record->inputMode == LX5CPModeBpmf ? LX5CSKindBpmf : LX5CSKindPinyin;
  u8 d = 0;
  u8 f = 0;
  // Walks both spellings in step, one syllable per character; d and f are the positions in the
  // shown and the full one. The second condition keeps the marker index below LX5CPMaxSpelling.
  for (u8 c = 0; c < item.length && kMarkerUnits + c < LX5CPMaxSpelling; ++c) {
    u8 a = SyllableLength(shownKind, shown, d);
    u8 b = SyllableLength(fullKind, full, f);
    // Only lengths are compared: one code shown of a three-code syllable is partial, three of
    // three is whole, and none left is kNoSyllable.
    spell->units[kMarkerUnits + c] = a == 0 ? kNoSyllable : a == b ? kWholeSyllable : kPartSyllable;
    // After the syllable, codes that cannot start another one are skipped so that d stands on the
    // next start or at the end.
    d = (u8)(d + a);
    while (d < shown.length && !_LX5_CS_IsStart(shownKind, shown.codes[d])) ++d;
    f = (u8)(f + b);
  }
}

}  // namespace

// An index outside the list returns without writing anything, so callers have to check the range
// themselves, as LX5CPGetPhrase does.
void LX5_CP_GetPhrase(LX5CPEngineRecord *record, u16 index, LX5CPPhrase *phrase,
                      LX5CPSpell *spell, i32 *source) {
  const LX5CPPhraseItem *item = nullptr;
  if (!LX5_CP_SelListGetItemRef(&record->phraseList, &item, index)) return;
  u8 length = item->length < LX5CPMaxPhraseLength ? item->length : (u8)LX5CPMaxPhraseLength;
  memcpy(phrase->chars, item->chars, 2u * length);
  phrase->length = length;
  if (source != nullptr) *source = LX5_CP_SelListItemGetPhraseSource(item);
  if (spell == nullptr) return;
  LX5CPSpelling shown;
  // An item with its own spelling shows that one, limited to the LX5CPItemSpelling codes it can
  // hold. Any other item shares the record's current spelling, which in stroke mode is trimmed to
  // suit the phrase length.
  if (item->spellingLength != 0) {
    shown.length = item->spellingLength < LX5CPItemSpelling ? item->spellingLength
                                                            : (u8)LX5CPItemSpelling;
    memcpy(shown.codes, item->spelling, shown.length);
  } else {
    shown.length = record->spellingLength;
    memcpy(shown.codes, record->spelling, shown.length);
    if (record->inputMode == LX5CPModeStroke) {
      shown.length = LX5_CP_TrimStrokeSpellLength(&shown, length);
    }
  }
  LX5_CP_ToExternalSpellInfo(record, &shown, spell);
  // The markers go in after the conversion because both write to the same spell. Trace input and
  // the other modes get none.
  if (_LX5_CP_IsPhoneticMode(record) && !LX5_CP_InputContainsTrace(record)) {
    WriteMarkers(record, *item, shown, spell);
  }
}

// Reports the list as it stands and, unlike LX5CPGetPhrase, does not try to fill it.
LX5STATUS LX5CPGetPhraseCount(LX5CPEngineRecord *record, u16 *count) {
  LX5STATUS status = CheckReadable(record);
  if (status != LX5_OK) return status;
  if (count == nullptr) return LX5_ERR_PARAM;
  *count = LX5_CP_SelListGetItemCount(&record->phraseList);
  return LX5_OK;
}

LX5STATUS LX5CPGetPhrase(LX5CPEngineRecord *record, u16 index, LX5CPPhrase *phrase,
                         LX5CPSpell *spell, i32 *source) {
  // The fill that follows must precede the range test, since a list left empty by a pending trace
  // would refuse every index. Both spell and source may be null; phrase may not.
  LX5STATUS status = CheckReadable(record);
  if (status != LX5_OK) return status;
  (void)LX5_CP_FillSelList(record);
  if (phrase == nullptr) return LX5_ERR_PARAM;
  if (index >= LX5_CP_SelListGetItemCount(&record->phraseList)) return LX5_ERR_RANGE;
  LX5_CP_GetPhrase(record, index, phrase, spell, source);
  return LX5_OK;
}

// Gives the spelling held by the record, not that of a particular list item.
LX5STATUS LX5CPGetSpell(LX5CPEngineRecord *record, LX5CPSpell *spell) {
  LX5STATUS status = CheckReadable(record);
  if (status != LX5_OK) return status;
  if (spell == nullptr) return LX5_ERR_PARAM;
  LX5CPSpelling current;
  current.length = record->spellingLength;
  memcpy(current.codes, record->spelling, current.length);
  LX5_CP_ToExternalSpellInfo(record, &current, spell);
  return LX5_OK;
}
