// Tones: the tone-match tables, the match of a typed tone set against a PID's tones, tone
// sets in spellings, and the public query of the tones the last syllable can take.
#include "chinese/cp_ids.h"
#include "chinese/cp_syllable.h"

namespace {

// Treats a tone set as a five-bit mask, bit 0 for tone 1 up to bit 4 for tone 5. Tables filled
// once give the size and lowest tone of each mask, and the tone match uses them to choose one tone
// out of an overlap. Two helpers put matched tones into a spelling and collect the tone sets from
// one. The public query takes the last syllable of the record's spelling, looks up its PID ranges
// and joins the tones found there.
const u8 kTones = 5;
const u8 kMainToneShift = 5;

// Mask 10 (binary 01010) gets size 2 and the code of tone 2 as its lowest; mask 0 keeps 0 in both
// tables.
constexpr LX5CPToneTables MakeToneTables() {
  LX5CPToneTables tables{};
  for (u32 set = 0; set < 32; ++set) {
    for (u8 t = 0; t < kTones; ++t) {
      if (((set >> t) & 1) == 0) continue;
      ++tables.size[set];
      if (tables.lowest[set] == 0) tables.lowest[set] = (u8)(LX5CPSymbToneBase + t + 1);
    }
  }
  return tables;
}

// Every syllable after the first follows a resolved tone (one "~" may stand between).
bool EarlierSyllablesToned(const u8 *spelling, u8 length) {
  for (u8 i = 1; i < length; ++i) {
    if (!LX5_CP_IsSyllableStart(spelling[i])) continue;
    u8 before = (u8)(i - 1);
    if (spelling[before] == LX5CPSymbTilde) {
      // A "~" at index 0 has no tone before it, and stepping back from there would wrap the
      // unsigned index.
      if (before == 0) return false;
      --before;
    }
    if (!LX5_CP_IsResolvedTone(spelling[before])) return false;
  }
  return true;
}

}  // namespace

const LX5CPToneTables LX5_CP_ToneTables = MakeToneTables();

// The low five bits of the tone byte are its tones and the top three its main tone. With 0x66
// (tones 2 and 3, main tone 3) and tones 2 and 3 wanted, the main tone 3 wins; with main tone 4
// instead, the lowest common tone 2 is returned. No common tone gives 0.
u8 LX5_CP_GetBestToneMatch(u8 wanted, u8 toneByte) {
  u8 common = (u8)(wanted & toneByte & LX5CPToneMask);
  if (common == 0) return 0;
  if (LX5_CP_ToneTables.size[common] == 1) return LX5_CP_ToneTables.lowest[common];
  u8 main = (u8)(toneByte >> kMainToneShift);
  if (main >= 1 && main <= kTones && (wanted & (1u << (main - 1))) != 0) {
    return (u8)(LX5CPSymbToneBase + main);
  }
  return LX5_CP_ToneTables.lowest[common];
}

// Codes are used up in order, one for each tone set; once they run out, further tone sets are
// copied unchanged. The output needs room for length bytes.
void LX5_CP_ApplyToneMatch(const u8 *spelling, u8 length, const u8 *codes, u8 count, u8 *out) {
  u8 next = 0;
  for (u8 i = 0; i < length; ++i) {
    out[i] = LX5_CP_IsToneSet(spelling[i]) && next < count ? codes[next++] : spelling[i];
  }
}

u8 LX5_CP_GetSpellTones(const u8 *spelling, u8 length, u8 *tones, u8 capacity) {
  u8 count = 0;
  for (u8 i = 0; i < length; ++i) {
    if (count >= capacity) break;
    // A syllable start clears the next slot without advancing the count, so a syllable without a
    // tone set adds nothing to the result.
    if (LX5_CP_IsSyllableStart(spelling[i])) {
      tones[count] = 0;
    } else if (LX5_CP_IsToneSet(spelling[i])) {
      tones[count++] = spelling[i];
    }
  }
  return count;
}

LX5STATUS LX5CPGetToneOptions(LX5CPEngineRecord *record, u8 *tones) {
  LX5STATUS status = _LX5_CP_CheckRecordFull(record);
  if (status != LX5_OK) return status;
  status = LX5_CP_CheckListStale(record);
  if (status != LX5_OK) return status;
  if (tones == nullptr) return LX5_ERR_PARAM;
  if (record->inputMode != LX5CPModePinyin && record->inputMode != LX5CPModeBpmf) {
    return LX5_ERR_MODE;
  }
  *tones = 0;
  const LX5WordSymbInfo *info = record->symbInfo.get();
  const u8 *spelling = record->spelling;
  u8 length = record->spellingLength;
  // The result is already 0 here, so this and the later early exits report success with no tones.
  if (info == nullptr || info->symbCount == 0 || !EarlierSyllablesToned(spelling, length)) {
    return LX5_OK;
  }
  // The scan runs backwards and stops one past the last syllable start; 0 means that the spelling
  // has none.
  u8 last = length;
  while (last > 0 && !LX5_CP_IsSyllableStart(spelling[last - 1])) --last;
  if (last == 0) return LX5_OK;
  u8 start = (u8)(last - 1);
  // The syllable runs to the first resolved tone or apostrophe, at most 6 symbols.
  u8 letters = 1;
  while (start + letters < length && letters < LX5CPMaxSyllableLetters &&
         LX5_CP_IsSyllableLetter(spelling[start + letters])) {
    ++letters;
  }
  const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, 0);
  LX5CPSyllableEntry entry;
  bool bothBlocks = slot->pinyinBlock != 0 && slot->bpmfBlock != 0;
  if (!LX5_CP_SylToFilter(record, spelling + start, letters, slot, LX5_CP_SpellingMohuMask(record),
                          LX5_CP_IsPinyinStart(spelling[start]), bothBlocks, false, &entry)) {
    return LX5_OK;
  }
  u8 accepted = 0;
  // The tones of the PIDs before partialStart in each range are joined, and both loops stop once
  // all five tones are present.
  for (u8 r = 0; r < entry.count && accepted != LX5CPToneMask; ++r) {
    for (u32 pid = entry.ranges[r].start; pid < entry.ranges[r].partialStart; ++pid) {
      accepted |= (u8)(LX5_CP_LookupTone(slot, (u16)pid) & LX5CPToneMask);
      if (accepted == LX5CPToneMask) break;
    }
  }
  *tones = accepted;
  return LX5_OK;
}
