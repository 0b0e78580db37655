// Prefixes and candidate readings from a user phrase store: each phrase whose first letter
// fits the first typed symbol is spelled from its ids and matched against the input.
#include <string.h>

#include "chinese/cp_syllable.h"
#include "chinese/cp_udb.h"
#include "chinese/methods/cs_matching.h"
#include "chinese/methods/cs_walk.h"

namespace {

const u16 kMdbScore = 1024;
const u16 kTypedBonus = 224;
const u16 kType1Bonus = 512;
// The pinyin letter that names each bpmf letter's zone (U+3105 + k).
const char kBpmfZoneLetters[] = "BPMFDTNLGKHJQXZCSRZCSAOEEAEAOAEAEEYWY";
const u8 kTextLead = 2;  // the matcher reads the two symbols before the text

// Both record markers and an attached image: 0, else 2 or 32.
LX5STATUS StoreReady(const LX5CPEngineRecord *record, const LX5CPUdbDescriptor *descriptor) {
  if (record->systemMarker != LX5InitMarker || record->ldbMarker != LX5InitMarker) {
    return LX5_ERR_NOT_INITIALISED;
  }
  return descriptor->image.get() == nullptr ? LX5_ERR_NO_UDB : LX5_OK;
}

// The letter of a zone as the input is matched: bpmf starts in bpmf, else pinyin capitals;
// 0 for a zone no syllable starts.
u8 ZoneLetter(const LX5CPEngineRecord *record, const LX5CPLdbSlot *main, u8 zone) {
  if (main->bpmfBlock != 0) {
    if (zone >= LX5CPBpmfLetters) return 0;
    if (record->inputMode == LX5CPModeBpmf) return (u8)(LX5CPSymbBpmfStartFirst + zone);
    return (u8)kBpmfZoneLetters[zone];
  }
  return zone < LX5CPUdbPinyinZones ? (u8)('A' + zone) : 0;
}

bool ZoneMatches(const LX5CSWalk &walk, u8 letter) {
  const LX5Symb &symb = walk.symbs[walk.first];
  u16 value = 0;
  bool doublePinyin = walk.record->inputMode == LX5CPModeDoublePinyin;
  u8 matched = doublePinyin ? _LX5_CS_MatchDoublePinyinLetter(letter, symb, &value)
                            : _LX5_CS_MatchSymbol(walk.record->inputMode, walk.mohuMask, letter,
                                                  symb, &value);
  if (matched == 0) return false;
  // With tones a syllable starts after a tone (or at the buffer's start).
  if ((walk.flags & LX5CSWalkTones) != 0 && walk.first > 0 &&
      !_LX5_CS_IsToneSymb(walk.symbs[walk.first - 1])) {
    return false;
  }
  return true;
}

// The spelling of an entry's ids in the walk's kind, after two lead bytes; 0 when it has none.
u8 EntrySpelling(const LX5CSWalk &walk, const LX5CPUdbEntryInfo &entry, u8 *text) {
  const LX5CPLdbSlot *main = _LX5_CP_Slot(walk.record, 0);
  LX5CPSpelling spelling;
  spelling.length = 0;
  bool bpmf = walk.kind == LX5CSKindBpmf;
  for (u8 i = 0; i < entry.count && i < LX5CPUdbMaxIds; ++i) {
    u8 symbols[LX5CPMaxSyllableLetters + 1];
    u8 length = 0;
    if (!LX5_CP_PidBidToSyllable(main, entry.ids[i], symbols, &length, bpmf) ||
        spelling.length + length > LX5CPMaxSpelling - kTextLead) {
      return 0;
    }
    memcpy(spelling.codes + spelling.length, symbols, length);
    spelling.length = (u8)(spelling.length + length);
  }
  if (walk.kind == LX5CSKindDoublePinyin) {
    LX5CPSpelling keys;
    if (!LX5_CP_PinyinToDoublePinyinInternalSpell(&spelling, &keys) ||
        !LX5_CP_DoublePinyinIsValidInternalSpell(keys.codes, keys.length, false) ||
        keys.length > LX5CPMaxSpelling - kTextLead) {
      return 0;
    }
    spelling = keys;
  }
  text[0] = 0;
  text[1] = 0;
  memcpy(text + kTextLead, spelling.codes, spelling.length);
  return spelling.length;
}

// Matches every entry of the zones whose letter fits the first symbol; score(entry, flags)
// gives the entry's score and may add walk flags.
template <typename Score>
void MineStore(LX5CPEngineRecord *record, const LX5CPUdbDescriptor *descriptor, LX5CSWalk walk,
               Score score) {
  const LX5CPLdbSlot *main = _LX5_CP_Slot(record, 0);
  if (main->bpmfBlock == 0 && main->pinyinBlock == 0) return;
  for (u8 zone = 0; zone < LX5CPUdbShapeZone; ++zone) {
    u8 letter = ZoneLetter(record, main, zone);
    if (letter == 0 || !ZoneMatches(walk, letter)) continue;
    _LX5_CP_UdbEachZoneEntry(descriptor, zone, [&](u16, const LX5CPUdbEntryInfo &entry) {
      u8 text[LX5CPMaxSpelling];
      u8 length = EntrySpelling(walk, entry, text);
      if (length == 0) return true;
      LX5CSWalk entryWalk = walk;
      u16 value = score(entry, &entryWalk.flags);
      _LX5_CS_MatchRest(entryWalk, 0, value, text + kTextLead, length, 0, walk.first, walk.count,
                        LX5CSWalkState());
      return true;
    });
  }
}

LX5CSWalk StoreWalk(LX5CPEngineRecord *record, u8 first, u8 count, u32 flags,
                    LX5CSSlotLists segment) {
  const LX5CPLdbSlot *main = _LX5_CP_Slot(record, 0);
  LX5CSWalk walk = {};
  walk.record = record;
  walk.slot = main;
  walk.symbs = record->symbInfo.get()->symbs;
  walk.first = first;
  walk.count = count;
  walk.flags = flags | LX5CSWalkFirst | _LX5_CS_SectionFlags(main);
  walk.mohuMask = LX5_CP_SpellingMohuMask(record);
  walk.kind = _LX5_CS_WalkKind(walk.flags);
  walk.segment = segment;
  return walk;
}

}  // namespace

LX5STATUS _LX5_CS_MineUdbPrefixes(LX5CPEngineRecord *record, const LX5CPUdbDescriptor *descriptor,
                                  const LX5Symb *first, u8 count) {
  LX5STATUS status = StoreReady(record, descriptor);
  if (status != LX5_OK || count == 0) return status;
  u8 at = (u8)(first - record->symbInfo.get()->symbs);
  bool mdb = descriptor == &record->mdb;
  LX5CSWalk walk = StoreWalk(record, at, count, LX5CSWalkPrefix | _LX5_CS_InputFlags(record), {});
  MineStore(record, descriptor, walk, [mdb](const LX5CPUdbEntryInfo &entry, u32 *) {
    if (mdb) return kMdbScore;
    return (u16)(entry.frequency + (entry.type != 0 ? kTypedBonus : 0));
  });
  return LX5_OK;
}

LX5STATUS _LX5_CS_MineUdbSegments(LX5CPEngineRecord *record, const LX5CPUdbDescriptor *descriptor,
                                  u8 first, u8 count, LX5CSSlotLists readings) {
  LX5STATUS status = StoreReady(record, descriptor);
  if (status != LX5_OK || count == 0) return status;
  bool mdb = descriptor == &record->mdb;
  LX5CSWalk walk =
      StoreWalk(record, first, count, LX5CSWalkCandidate | _LX5_CS_InputFlags(record), readings);
  MineStore(record, descriptor, walk, [mdb](const LX5CPUdbEntryInfo &entry, u32 *flags) {
    if (mdb) return kMdbScore;
    if (entry.type == 1) {
      *flags |= LX5CSWalkUdbType1;
      return (u16)(entry.frequency + kType1Bonus);
    }
    return (u16)(entry.frequency + kTypedBonus);
  });
  return LX5_OK;
}
