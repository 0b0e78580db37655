// Helpers for the tests of the phrase list build: building and reading the list of an
// engine, its current spelling, hand-made list items and the segmentation's readings.
#ifndef KV4_TESTS_CP_BUILD_FIXTURE_H
#define KV4_TESTS_CP_BUILD_FIXTURE_H

#include <cstdio>
#include <string>
#include <vector>

#include "chinese/methods/cs_internal.h"
#include "cp_phrase_fixture.h"
#include "cs_fixture.h"

inline LX5STATUS Build(CpEngine &e) { return LX5CPBuildSelectionList(e.rec(), nullptr); }

// Types the keys and builds after each one; the status of the last build.
inline LX5STATUS TypeAndBuild(CpEngine &e, const std::u16string &keys) {
  LX5STATUS status = LX5_OK;
  for (char16_t c : keys) {
    EXPECT_EQ(LX5AddExplicitSymb(e.symb.get(), c, 0, 0, 255), LX5_OK);
    status = Build(e);
  }
  return status;
}

// Starts the input afresh with the keys typed at once, then builds.
inline LX5STATUS Retype(CpEngine &e, const std::u16string &keys) {
  EXPECT_EQ(LX5ClearAllSymbs(e.symb.get()), LX5_OK);
  Type(e, keys);
  return Build(e);
}

// The listed phrases, read through the public getters.
inline std::vector<std::u16string> Phrases(CpEngine &e) {
  std::vector<std::u16string> phrases;
  u16 count = 0;
  if (LX5CPGetPhraseCount(e.rec(), &count) != LX5_OK) return phrases;
  for (u16 i = 0; i < count; ++i) {
    LX5CPPhrase phrase;
    EXPECT_EQ(LX5CPGetPhrase(e.rec(), i, &phrase, nullptr, nullptr), LX5_OK);
    phrases.push_back(std::u16string(phrase.chars, phrase.chars + phrase.length));
  }
  return phrases;
}

// The current spelling in public units ("" while the list is stale).
inline std::u16string CurrentSpelling(CpEngine &e) {
  LX5CPSpell spell;
  if (LX5CPGetSpell(e.rec(), &spell) != LX5_OK) return u"";
  return Units(spell);
}

inline std::string Text(const u8 *codes, u8 length) { return std::string(codes, codes + length); }

// A UTF-16 text for messages: ASCII as it is, other units as <hex>.
inline std::string Narrow(const std::u16string &text) {
  std::string out;
  for (char16_t c : text) {
    if (c >= 32 && c < 127) {
      out += (char)c;
    } else {
      char hex[12];
      snprintf(hex, sizeof(hex), "<%X>", (unsigned)c);
      out += hex;
    }
  }
  return out;
}

// A list item of the main database's phrase (first PID of each character), with a phrase
// source and an internal spelling.
inline LX5CPPhraseItem Item(CpEngine &e, const std::u16string &text, u8 source = LX5CPSourceMain,
                            const std::string &spelling = "") {
  LX5CPPhraseItem item;
  _LX5_CP_ClearItem(&item);
  for (char16_t c : text) {
    item.chars[item.length] = c;
    item.ids[item.length++] = PidOf(e, c);
  }
  item.source = LX5_CP_MakeSelListItemPhraseSource(0, source);
  for (char c : spelling) item.spelling[item.spellingLength++] = (u8)c;
  return item;
}

// The complete reading of a lattice slot ("" when it has none).
inline std::string CompleteReading(CpEngine &e, u8 slot) {
  const LX5CSState &cs = e.rec()->cs;
  if (cs.segmentSlots[slot].completeCount == 0) return "";
  return Text(cs.completeItems[slot].spelling, cs.completeItems[slot].spellingLength);
}

#endif
