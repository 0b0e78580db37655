// Syllable databases for the phonetic tests (every "z" syllable of pinyin with a few others,
// and a small database with both phonetic blocks whose PIDs follow the bpmf order), and
// spellings, symbols and ranges as test values.
#ifndef KV4_TESTS_CP_PHONETIC_FIXTURE_H
#define KV4_TESTS_CP_PHONETIC_FIXTURE_H

#include <string>
#include <vector>

#include "chinese/cp_filter.h"
#include "chinese/cp_syllable.h"
#include "cp_fixture.h"

// The 37 syllables from "za" to "zuo", 20 of them with "zh".
inline std::vector<std::string> ZSyllables() {
  return {"za",   "zai",  "zan",   "zang",  "zao",   "ze",     "zei",  "zen",   "zeng", "zha",
          "zhai", "zhan", "zhang", "zhao",  "zhe",   "zhei",   "zhen", "zheng", "zhi",  "zhong",
          "zhou", "zhu",  "zhua",  "zhuai", "zhuan", "zhuang", "zhui", "zhun",  "zhuo", "zi",
          "zong", "zou",  "zu",    "zuan",  "zui",   "zun",    "zuo"};
}

// The z syllables and a few others; PIDs follow the pinyin order, one per syllable.
inline std::vector<std::string> PinyinSyllables() {
  std::vector<std::string> syllables = {"a",   "ai", "an",  "ang", "ba",  "en",
                                        "eng", "la", "lan", "na",  "nan", "ne"};
  for (const std::string &z : ZSyllables()) syllables.push_back(z);
  return syllables;
}

// Pinyin with bopomofo. In bpmf order (the PIDs): ba 0, zhi 1, zha 2, zhe 3, zhu 4, zi 5,
// za 6, ze 7, zu 8, an 9, en 10, ang 11, eng 12.
inline kv4cpldb::Database BothBlocksDatabase() {
  return SyllableDatabase(
      {"ba", "za", "ze", "zi", "zu", "zha", "zhe", "zhi", "zhu", "an", "en", "ang", "eng"},
      {u"ㄅㄚ", u"ㄗㄚ", u"ㄗㄜ", u"ㄗ", u"ㄗㄨ", u"ㄓㄚ", u"ㄓㄜ", u"ㄓ", u"ㄓㄨ", u"ㄢ", u"ㄣ",
       u"ㄤ", u"ㄥ"});
}

// Internal symbols of a pinyin text (as typed: "Zhong") or of bopomofo (first symbol with
// its syllable-start bit).
inline std::vector<u8> Symbols(const std::string &text) {
  return std::vector<u8>(text.begin(), text.end());
}
inline std::vector<u8> BpmfSymbols(const std::u16string &text) {
  std::vector<u8> symbols;
  for (size_t i = 0; i < text.size(); ++i) {
    symbols.push_back((u8)((i == 0 ? 192 : 128) + (text[i] - 0x3105)));
  }
  return symbols;
}

// A public spelling of the units, and the units of one.
inline LX5CPSpell Spell(const std::u16string &units) {
  LX5CPSpell spell;
  spell.length = (u8)units.size();
  for (size_t i = 0; i < units.size(); ++i) spell.units[i] = units[i];
  return spell;
}
inline std::u16string Units(const LX5CPSpell &spell) {
  return std::u16string(spell.units, spell.units + spell.length);
}

// The ranges of an entry as {start, partial start, end} triples.
inline std::vector<std::vector<u16>> Ranges(const LX5CPSyllableEntry &entry) {
  std::vector<std::vector<u16>> ranges;
  for (u8 i = 0; i < entry.count; ++i) {
    ranges.push_back({entry.ranges[i].start, entry.ranges[i].partialStart, entry.ranges[i].end});
  }
  return ranges;
}

#endif
