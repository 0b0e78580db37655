// The full list's early refusal of database matches on the built-in English and German
// databases (among them the later completions of a plain key search counted as refused
// unscored): two engines type the same text key by key, one offering every match in full,
// and after every key their lists hold the same entries in the same order.
#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "aw/aw_internal.h"
#include "aw/sellst_store.h"
#include "builtin_host.h"
#include "builtin_list.h"
#include "userdata/lx5_userdata.h"

namespace {

struct Text {
  u32 language;
  bool listMode1;  // selection-list mode 1 and completion from the first key, else defaults
  // Words typed one after another, each closed as typed (so that it becomes the context); the
  // text is typed twice, the second time with its words learned.
  std::vector<std::u16string> words;
};

const Text kTexts[] = {
    {0x109,
     true,
     {u"the", u"weather", u"changed", u"on", u"monday", u"pepol", u"whirh", u"because",
      u"photographs", u"i", u"don't", u"marmalade", u"hedgehog", u"lighthouse"}},
    {0x107,
     false,
     {u"ich", u"habe", u"heute", u"einen", u"brief", u"gr\u00fc\u00dfe", u"zusammenarbeit",
      u"eigentlcih", u"z", u"leuchtturm", u"zahnb\u00fcrste"}},
    {0x113,
     false,
     {u"het", u"weer", u"veranderde", u"gisteren", u"omdat", u"fietsenmaker", u"boterham",
      u"ik", u"waarschijnlijk", u"vuurtoren", u"gezellig", u"ontwikkelng", u"zonder"}},
    {0x10B,
     true,
     {u"min\u00e4", u"olen", u"kirjoittanut", u"kirjeen", u"huomenna", u"majakka",
      u"hammasharja", u"kiitso", u"tietokone", u"yst\u00e4v\u00e4llisesti"}},
};

// An engine on a built-in database, typing on the QWERTY letter page in regional mode; its
// learned-word store as a host gives it.
struct Typist : BuiltinHost {
  std::vector<u8> learned;

  void Start(u32 language, bool listMode1, bool exhaustive, bool streamsOnly = false) {
    BuiltinHost::Start(language, LetterPage(kKeyboard));
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(LX5KDB_SetRegionalMode(kdb.get()), LX5_OK);
    learned.resize(LX5AWDLMGetDataSize());
    ASSERT_EQ(LX5AWDLMInit(&handle, learned.data(), (u32)learned.size()), LX5_OK);
    if (listMode1) {
      ASSERT_EQ(LX5AWSetSelectionListMode(&handle, 1), LX5_OK);
      ASSERT_EQ(LX5AWSetWordCompletionPoint(&handle, 1), LX5_OK);
    }
    state->bNoEarlyRefusal = exhaustive ? 1 : 0;
    state->ldb.wordIndex.bStreamWalkOnly = streamsOnly ? 1 : 0;
  }

  // The key of the character (an explicit character when no key carries it), then the build.
  void Press(char16_t c) {
    u16 functionKey = 0;
    if (LX5KDB_ProcessKeyBySymbol(kdb.get(), c, 0, 255, &functionKey, 0) != LX5_OK) {
      ASSERT_EQ(LX5AddExplicitSymb(symb.get(), c, 0, 0, 255), LX5_OK);
    }
    u8 count = 0, defaultIndex = 0;
    u16 gdb = 0;
    const LX5STATUS s = LX5AWSelLstBuild(&handle, &count, &defaultIndex, &gdb);
    EXPECT_TRUE(s == LX5_OK || s == LX5_ERR_NO_MORE_ENTRIES) << s;
    shownCount = count;
    shownDefault = defaultIndex;
  }

  void Finish(const std::u16string &word) {
    const std::u16string text = word + u" ";
    EXPECT_EQ(LX5AWNoteWordDone(&handle, (const u16 *)text.data(), (u32)text.size(),
                                (u32)text.size()),
              LX5_OK);
    EXPECT_EQ(LX5ClearAllSymbs(symb.get()), LX5_OK);
  }

  u8 shownCount = 0;
  u8 shownDefault = 0;
};

std::string WordText(const u16 *units, u32 count) {
  return Utf8(std::u16string((const char16_t *)units, count));
}

// The whole pool in list order, every byte of every entry, and what the build reported.
void ExpectSameLists(const Typist &early, const Typist &full) {
  const SelLstHeader *a = early.state->pActiveHeader;
  const SelLstHeader *b = full.state->pActiveHeader;
  EXPECT_EQ(early.shownCount, full.shownCount);
  EXPECT_EQ(early.shownDefault, full.shownDefault);
  EXPECT_EQ(a->iInsertionCounter, b->iInsertionCounter);
  ASSERT_EQ(a->dwCount, b->dwCount);
  for (u32 p = 0; p < a->dwCount; ++p) {
    const SelLstWord &x = a->pEntries[a->pOrder[p]];
    const SelLstWord &y = b->pEntries[b->pOrder[p]];
    ASSERT_EQ(memcmp(&x, &y, sizeof(SelLstWord)), 0)
        << "position " << p << ": " << WordText(x.info.wUnits, x.info.wWordLen) << " / "
        << WordText(y.info.wUnits, y.info.wWordLen);
  }
}

}  // namespace

// The words of the first text are typed a third time by an engine that walks the column
// streams and not the word index, refusing early as well.
TEST(BuiltinEarlyRefusal, ListsAreThoseOfMatchesOfferedInFull) {
  for (const Text &text : kTexts) {
    SCOPED_TRACE(::testing::Message() << "language " << text.language);
    const bool withStreams = &text == &kTexts[0];
    Typist early, full, streams;
    early.Start(text.language, text.listMode1, false);
    full.Start(text.language, text.listMode1, true);
    if (withStreams) streams.Start(text.language, text.listMode1, false, true);
    if (::testing::Test::HasFatalFailure()) return;
    std::vector<Typist *> typists = {&early, &full};
    if (withStreams) typists.push_back(&streams);
    for (int pass = 0; pass < 2; ++pass) {
      for (const std::u16string &word : text.words) {
        for (size_t i = 0; i < word.size(); ++i) {
          SCOPED_TRACE(Utf8(word.substr(0, i + 1)));
          for (Typist *t : typists) t->Press(word[i]);
          ExpectSameLists(early, full);
          if (withStreams) ExpectSameLists(streams, full);
          if (::testing::Test::HasFatalFailure()) return;
        }
        for (Typist *t : typists) t->Finish(word);
      }
      // Learned words that the database's matches merge into.
      for (const std::u16string &word : text.words) {
        if (word.size() < 2) continue;  // too short to learn
        for (Typist *t : typists) {
          ASSERT_EQ(LX5AWDLMAddWord(&t->handle, (const u16 *)word.data(), (u16)word.size()),
                    LX5_OK);
        }
      }
    }
  }
}
