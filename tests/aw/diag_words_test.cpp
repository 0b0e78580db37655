// The diagnostic words: texts cut into 64-unit list words, the settings line, and the two
// hidden 32-symbol requests through the list build.
#include <string>
#include <vector>

#include "build_fixture.h"

namespace {

// Checks the diagnostic words at two levels: some tests call the word builders directly on an
// emptied list, others type a 32-symbol sequence and run the whole build. Both read the stored
// entries and recognise diagnostic words by their source code or by the "List:" prefix.
class DiagWordsTest : public BuildTest {
 protected:
  void SetUp() override {
    // The engine must be started and bound before Load can set its language.
    BuildTest::SetUp();
    Load({u"the", u"and", u"of"});
    info()->published.page.touchFactor = 0.8f;
  }

  // An empty list ready for words, as a build step holds it.
  void EmptyList() {
    Build();
    _LX5AWSelLstClear(h());
    header()->iInsertionCounter = 0;
  }

  // Reads the entries in storage order, not through pOrder, so that the pieces of a text can be
  // joined again as they were added.
  Words Stored() {
    Words words;
    for (u32 i = 0; i < header()->dwCount; ++i) words.push_back(Text(header()->pEntries[i].info));
    return words;
  }

  // Types `head` times one letter, then another letter up to 32 symbols.
  void Sequence(u32 head, char16_t first = u'a', char16_t second = u'b') {
    Clear();
    // Sequence(5) gives five "a" keys and 27 "b" keys. Each key also carries "q" as a second,
    // lighter alternative.
    for (u32 i = 0; i < 32; ++i) Key(std::u16string{i < head ? first : second, u'q'});
  }

  static bool StartsWith(const std::u16string &text, const std::u16string &prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
  }
};

}  // namespace

TEST_F(DiagWordsTest, TextsAreCutIntoPiecesOf64AndTheLastIsPaddedTo32) {
  struct Case {
    u16 length;
    // 65 units leave a rest of 1, which is padded to 32; a rest of 40 is over 32 and stays as it
    // is.
    std::vector<size_t> pieces;
  } cases[] = {{0, {}}, {5, {32}}, {32, {32}}, {40, {40}}, {64, {64}}, {65, {64, 32}},
               {130, {64, 64, 32}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.length);
    EmptyList();
    // One unit more than needed, so that length 0 still has a valid pointer to pass.
    std::vector<u16> text(c.length + 1);
    for (u16 i = 0; i < c.length; ++i) text[i] = (u16)(u'a' + i % 26);
    // A stem of length 3 is planted to show that it is neither put before the text nor changed by
    // the call.
    const u16 lockedLength = header()->bLockedStemWord.info.wWordLen = 3;
    _LX5AWSelLstAddInfoText(h(), text.data(), c.length, nullptr);
    EXPECT_EQ(header()->bLockedStemWord.info.wWordLen, lockedLength);
    const Words words = Stored();
    ASSERT_EQ(words.size(), c.pieces.size());
    std::u16string joined;
    for (size_t i = 0; i < words.size(); ++i) {
      EXPECT_EQ(words[i].size(), c.pieces[i]);
      joined += words[i];
      const SelLstWord &entry = header()->pEntries[i];
      EXPECT_EQ(entry.bSourceCode, LX5AWSrcDiagnostic);
      EXPECT_EQ(entry.bLanguageSlot, 1);
    }
    // The text comes first, spaces after it; no stem went in front.
    EXPECT_EQ(joined.substr(0, c.length), std::u16string(text.begin(), text.begin() + c.length));
    for (size_t i = c.length; i < joined.size(); ++i) EXPECT_EQ(joined[i], u' ');
  }
}

TEST_F(DiagWordsTest, TheFirstSettingsWordStopsBeforeTheTokenThatWouldPass64) {
  EmptyList();
  _LX5AWSelLstInfoWords(h());
  const Words words = Stored();
  std::vector<std::u16string> settings;
  for (const std::u16string &w : words) {
    // Once "List:" is seen, every later word belongs to the settings too, though it has no such
    // prefix.
    if (StartsWith(w, u"List:") || !settings.empty()) settings.push_back(w);
  }
  ASSERT_GE(settings.size(), 2u);
  // These tokens take 58 units. "Stems:N02 " needs 10 more, which would make 68, so it opens the
  // next word.
  EXPECT_EQ(settings[0], u"List:AM.16 Bilingual:N NWP:Y Exact:YF PXR:N.080 AAppend:Y ");
  EXPECT_EQ(settings[0].size(), 58u);
  EXPECT_TRUE(StartsWith(settings[1], u"Stems:N02 Comps:Y04.xx NLock:N PSort:N QUDB:11 "))
      << Ascii(settings[1]);
  // Joined, so that a token is found whichever word it landed in.
  std::u16string all;
  for (const std::u16string &w : settings) all += w;
  for (const char16_t *token :
       {u"SPC:E-U.xx ", u"UAS:N ", u"LAS:N ", u"OTFM:N ", u"ALS:Y ", u"DB:Ldcram ", u"CBP:Y ",
        u"DBG:? ", u"XDBG:N ", u"STDLIB:Y ", u"DLDB:Y ", u"TRACE:3.41- "}) {
    EXPECT_NE(all.find(token), std::u16string::npos) << Ascii(token) << " in " << Ascii(all);
  }
  for (const std::u16string &w : settings) EXPECT_LE(w.size(), 64u);
  // Before the settings: the code version and the language database version.
  ASSERT_GE(words.size(), settings.size() + 2);
}

TEST_F(DiagWordsTest, OnlyTheTwoSequencesOf32SymbolsShowDiagnosticWords) {
  auto diagnosticCount = [this]() {
    size_t count = 0;
    for (u32 i = 0; i < header()->dwCount; ++i) {
      if (header()->pEntries[i].bSourceCode == LX5AWSrcDiagnostic) ++count;
    }
    return count;
  };
  Sequence(5);
  Build();
  bool settings = false;
  for (u32 i = 0; i < header()->dwCount; ++i) {
    settings = settings || StartsWith(Text(header()->pEntries[i].info), u"List:");
  }
  EXPECT_TRUE(settings);
  // At least two settings words and the two version words before them.
  EXPECT_GE(diagnosticCount(), 4u);

  // Without a learned model the model's sequence adds nothing.
  Sequence(7);
  Build();
  EXPECT_EQ(diagnosticCount(), 0u);

  // The neighbours of 5 and 7, so that a head count off by one is noticed.
  for (u32 head : {4u, 6u, 8u}) {
    SCOPED_TRACE(head);
    Sequence(head);
    Build();
    EXPECT_EQ(diagnosticCount(), 0u);
  }
}

TEST_F(DiagWordsTest, TheLearnedModelsSequenceShowsItsTextAlone) {
  std::vector<u8> image(LX5AWDLMImageSize, 0);
  ASSERT_EQ(LX5AWDLMInit(h(), image.data(), (u32)image.size()), LX5_OK);
  u16 text[200];
  u16 length = 0;
  _LX5AW_DLM_GetMagicString(h(), text, 200, &length);
  // An empty text would make the comparison at the end hold for any list.
  ASSERT_GT(length, 0);

  Sequence(7);
  Build();
  std::u16string shown;
  for (u32 i = 0; i < header()->dwCount; ++i) {
    const SelLstWord &e = header()->pEntries[i];
    if (e.bSourceCode != LX5AWSrcDiagnostic) continue;
    EXPECT_FALSE(StartsWith(Text(e.info), u"List:"));
    shown += Text(e.info);
  }
  // Only the first length units are compared, as the last piece may be padded with spaces.
  EXPECT_EQ(shown.substr(0, length), std::u16string((const char16_t *)text, length));
  // Takes the model away while its image still exists; the vector is freed when the test body
  // ends, before the engine is.
  EXPECT_EQ(LX5AWDLMInit(h(), nullptr, 0), LX5_OK);
}
