// Validation and activation of images written by the LDB writer: checksum, header checks,
// character table, word count, and damaged images refused without reading outside them.
#include <algorithm>

#include "ldb_test_util.h"

namespace {

const std::vector<std::u16string> kWords = {u"the", u"of",   u"and",  u"to",    u"in",
                                            u"is",  u"that", u"this", u"there", u"house"};

class LdbActivateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(engine_.Start(), LX5_OK);
    ASSERT_EQ(engine_.Bind(), LX5_OK);
    image_ = AwEngine::BuildWords(9, kWords);
  }
  // Activates a copy of the image held in a buffer of exactly its size.
  LX5STATUS Activate(const std::vector<u8> &image, u32 number = 0x109) {
    engine_.images[number] = image;
    return _LX5AWLdbActivate(engine_.h(), number);
  }
  LX5STATUS Validate(const std::vector<u8> &image) {
    engine_.images[0x109] = image;
    return LX5AWLdbValidate(engine_.h(), 9, &AwEngine::Serve);
  }
  AwEngine engine_;
  std::vector<u8> image_;
};

}  // namespace

TEST_F(LdbActivateTest, WrittenImageValidatesActivatesAndReadsBackInOrder) {
  EXPECT_EQ(Validate(image_), LX5_OK);
  EXPECT_NE(engine_.handle.wLdbLoadedMarker, LX5InitMarker);
  ASSERT_EQ(Activate(image_), LX5_OK);
  EXPECT_EQ(engine_.handle.wLdbLoadedMarker, LX5InitMarker);
  EXPECT_EQ(engine_.st()->bLDBEnabled, 1);
  const LdbCharTable &table = engine_.st()->ldb.charTable;
  EXPECT_EQ(table.bStreamCount, 5);
  EXPECT_EQ(table.dwWordCount, kWords.size());
  EXPECT_EQ(table.dwCommonWordLimit, 0u);
  EXPECT_EQ(ReadAllWords(engine_), kWords);
}

TEST_F(LdbActivateTest, WordsComeInFrequencyOrder) {
  std::vector<kv4ldb::Word> list = {{u"rare", 1}, {u"common", 50}, {u"mid", 7}, {u"tie", 7}};
  kv4ldb::Options options;
  options.languageId = 9;
  kv4ldb::Image image;
  ASSERT_EQ(kv4ldb::BuildImage(list, options, &image), "");
  ASSERT_EQ(Activate(image.bytes), LX5_OK);
  EXPECT_EQ(ReadAllWords(engine_),
            (std::vector<std::u16string>{u"common", u"mid", u"tie", u"rare"}));
}

TEST_F(LdbActivateTest, EqualCountsKeepTheirOrderOnALongList) {
  // Past a few dozen entries an unstable sort would reorder words of equal counts.
  std::vector<std::u16string> words;
  for (int i = 0; i < 120; ++i) {
    words.push_back(std::u16string(u"w") + (char16_t)(u'a' + i / 26) + (char16_t)(u'a' + i % 26));
  }
  const struct {
    const char *name;
    uint64_t (*count)(int place);
  } cases[] = {
      {"all equal", [](int) -> uint64_t { return 5; }},
      {"three counts in turn", [](int i) -> uint64_t { return (uint64_t)(i % 3); }},
      {"rising in steps of ten", [](int i) -> uint64_t { return (uint64_t)(i / 10); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<kv4ldb::Word> list;
    uint64_t highest = 0;
    for (size_t i = 0; i < words.size(); ++i) {
      list.push_back({words[i], c.count((int)i)});
      highest = std::max(highest, list.back().count);
    }
    // Most frequent first; within one count, in the order given.
    std::vector<std::u16string> expected;
    for (uint64_t count = highest + 1; count-- > 0;) {
      for (const kv4ldb::Word &word : list) {
        if (word.count == count) expected.push_back(word.text);
      }
    }
    kv4ldb::Options options;
    options.languageId = 9;
    kv4ldb::Image image;
    ASSERT_EQ(kv4ldb::BuildImage(list, options, &image), "");
    ASSERT_EQ(Activate(image.bytes), LX5_OK);
    EXPECT_EQ(ReadAllWords(engine_), expected);
  }
}

TEST_F(LdbActivateTest, LongListsUseJumpsAndLongRuns) {
  // 700 words all beginning with "a": stream 0 holds a run longer than 256 words.
  std::vector<std::u16string> words;
  for (int i = 0; i < 700; ++i) {
    std::u16string w = u"a";
    for (int v = i; v > 0; v /= 26) w += (char16_t)(u'a' + v % 26);
    words.push_back(w);
  }
  words.push_back(u"zebra");
  kv4ldb::Options options;
  options.jumpSpacing = 8;
  std::vector<u8> image = AwEngine::BuildWords(9, words, options);
  EXPECT_EQ(Validate(image), LX5_OK);
  ASSERT_EQ(Activate(image), LX5_OK);
  EXPECT_EQ(engine_.st()->ldb.charTable.dwWordCount, words.size());
  EXPECT_EQ(engine_.st()->ldb.charTable.dwCommonWordLimit, words.size() / 20);
  EXPECT_EQ(ReadAllWords(engine_), words);

  // Seeking far ahead on fresh cursors takes the jumps and lands on the right letters.
  const LdbCharTable &table = engine_.st()->ldb.charTable;
  for (u32 target : {1u, 257u, 511u, 699u, 700u}) {
    u16 letters[64] = {};
    LdbSearchOutput &out = engine_.st()->ldb.output;
    out.pLetters = letters;
    out.wCapacity = 64;
    out.bEnd = 0;
    for (u16 s = 0; s < table.bStreamCount; ++s) {
      LdbStreamCursor cursor = {};
      cursor.pNext = engine_.handle.pLdbData + table.dwStreamOffsets[s];
      cursor.pLimit = engine_.handle.pLdbData + table.dwStreamOffsets[s + 1];
      _LX5AWLdbStreamSeek(engine_.h(), &cursor, s, target);
      ASSERT_FALSE(out.bEnd);
      EXPECT_LE(cursor.dwRunStart, target);
      EXPECT_GT(cursor.dwRunEnd, target);
    }
    std::u16string expected = words[target];
    expected.resize(table.bStreamCount, u'\0');
    EXPECT_EQ(std::u16string((const char16_t *)letters, table.bStreamCount), expected) << target;
  }
}

TEST_F(LdbActivateTest, AnyChangedByteFailsValidation) {
  for (size_t at : {size_t(0), size_t(31), size_t(62), size_t(63), size_t(64), size_t(65),
                    image_.size() / 2, image_.size() - 1}) {
    std::vector<u8> damaged = image_;
    damaged[at] ^= 0x01;
    EXPECT_EQ(Validate(damaged), LX5_ERR_CORRUPT) << at;
  }
}

TEST_F(LdbActivateTest, ValidationRestoresTheCallbackAndLeavesNoImageActive) {
  ASSERT_EQ(Activate(image_), LX5_OK);
  auto other = [](LX5AWHandle *h, const void **data, u32 *size) -> LX5STATUS {
    return AwEngine::Serve(h, data, size);
  };
  EXPECT_EQ(LX5AWLdbValidate(engine_.h(), 0x109, other), LX5_OK);
  EXPECT_EQ(engine_.handle.pLdbReadCallback, &AwEngine::Serve);
  EXPECT_EQ(engine_.handle.wLdbLoadedMarker, 0);
  EXPECT_EQ(engine_.st()->dwLdbNumberLoading, 0u);
  EXPECT_EQ(LX5AWLdbValidate(engine_.h(), 0x100, other), LX5_ERR_LANGUAGE);
  EXPECT_EQ(LX5AWLdbValidate(engine_.h(), 9, nullptr), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWLdbValidate(engine_.h(), 12, other), LX5_ERR_NOT_AVAILABLE);
}

TEST_F(LdbActivateTest, HeaderRefusals) {
  TableLayout layout(image_);
  struct Case {
    const char *name;
    void (*edit)(std::vector<u8> &, const TableLayout &);
    LX5STATUS expected;
  } cases[] = {
      {"format byte", [](std::vector<u8> &i, const TableLayout &) { i[32] = 4; }, LX5_ERR_DB_KIND},
      {"database type", [](std::vector<u8> &i, const TableLayout &) { i[33] = 1; },
       LX5_ERR_DB_TYPE},
      {"kind 0", [](std::vector<u8> &i, const TableLayout &) { PutU16(i, 51, 0); },
       LX5_ERR_DB_INVALID},
      {"kind 4", [](std::vector<u8> &i, const TableLayout &) { PutU16(i, 51, 4); },
       LX5_ERR_DB_INVALID},
      {"magic", [](std::vector<u8> &i, const TableLayout &) { i[62] = 0xAF; }, LX5_ERR_DB_VERSION},
      {"language", [](std::vector<u8> &i, const TableLayout &) { i[57] = 12; }, LX5_ERR_LANGUAGE},
      {"number high byte", [](std::vector<u8> &i, const TableLayout &) { i[58] = 2; },
       LX5_ERR_LANGUAGE},
      {"no streams", [](std::vector<u8> &i, const TableLayout &) { i[65] = 0; }, LX5_ERR_CORRUPT},
      {"33 streams", [](std::vector<u8> &i, const TableLayout &) { i[65] = 33; }, LX5_ERR_CORRUPT},
      {"137 characters",
       [](std::vector<u8> &i, const TableLayout &l) { PutU16(i, l.charsAt - 2, 137); },
       LX5_ERR_CORRUPT},
      {"no 5887",
       [](std::vector<u8> &i, const TableLayout &l) { PutU16(i, l.charsAt + 2 * (l.k - 1), 'q'); },
       LX5_ERR_CORRUPT},
      {"unassigned character",
       [](std::vector<u8> &i, const TableLayout &l) { PutU16(i, l.charsAt + 2, 0xFFFE); },
       LX5_ERR_DB_INVALID},
  };
  for (const Case &c : cases) {
    std::vector<u8> edited = image_;
    c.edit(edited, layout);
    EXPECT_EQ(Activate(edited), c.expected) << c.name;
    EXPECT_NE(engine_.handle.wLdbLoadedMarker, LX5InitMarker) << c.name;
  }
  // Shipped images use kinds 1 to 3.
  std::vector<u8> kind3 = image_;
  PutU16(kind3, 51, 3);
  EXPECT_EQ(Activate(kind3), LX5_OK);
}

TEST_F(LdbActivateTest, LanguageNumbers) {
  engine_.images[0x109] = image_;
  // A bare id is served as its database number.
  EXPECT_EQ(_LX5AWLdbActivate(engine_.h(), 9), LX5_OK);
  EXPECT_EQ(engine_.requests.back(), 0x109u);
  EXPECT_EQ(engine_.st()->dwLdbNumberLoading, 0x109u);
  EXPECT_EQ(engine_.symb->locale, 9u);

  size_t asked = engine_.requests.size();
  EXPECT_EQ(_LX5AWLdbActivate(engine_.h(), 196), LX5_ERR_UNSUPPORTED_LANGUAGE);
  EXPECT_EQ(engine_.st()->dwLdbNumberLoading, 0x109u);
  EXPECT_EQ(engine_.handle.wLdbLoadedMarker, LX5InitMarker);

  // Low byte 0: nothing active, the callback not asked.
  EXPECT_EQ(_LX5AWLdbActivate(engine_.h(), 0x100), LX5_OK);
  EXPECT_EQ(engine_.handle.wLdbLoadedMarker, 0);
  EXPECT_EQ(engine_.requests.size(), asked);

  // Without a callback: 41, after the number and locale changed.
  engine_.handle.pLdbReadCallback = nullptr;
  EXPECT_EQ(_LX5AWLdbActivate(engine_.h(), 0x10C), LX5_ERR_NO_PAGE);
  EXPECT_EQ(engine_.st()->dwLdbNumberLoading, 0x10Cu);
  EXPECT_EQ(engine_.symb->locale, 0x10Cu);
  EXPECT_EQ(LX5AWLdbInit(engine_.h(), nullptr), LX5_ERR_PARAM);
}

TEST_F(LdbActivateTest, EnsureLanguageActivatesOnlyWhenNeeded) {
  engine_.images[0x109] = image_;
  EXPECT_EQ(_LX5AWEnsureLanguage(engine_.h(), 0x109), LX5_ERR_NOT_INITIALISED);  // LDB off
  ASSERT_EQ(LX5AWEnableDBs(engine_.h(), 0x01), LX5_OK);
  EXPECT_EQ(_LX5AWEnsureLanguage(engine_.h(), 0x109), LX5_OK);
  size_t asked = engine_.requests.size();
  EXPECT_EQ(_LX5AWEnsureLanguage(engine_.h(), 0x109), LX5_OK);
  EXPECT_EQ(engine_.requests.size(), asked);
}

TEST_F(LdbActivateTest, CutImagesAreRefusedWithoutReadingPastThem) {
  kv4ldb::Options options;
  options.substitutions = {{u"brb", u"be right back"}};
  std::vector<u8> image = AwEngine::BuildWords(9, kWords, options);
  ASSERT_EQ(Activate(image), LX5_OK);
  for (size_t size = 0; size < image.size(); ++size) {
    std::vector<u8> cut(image.begin(), image.begin() + size);
    EXPECT_NE(Activate(cut), LX5_OK) << size;
    EXPECT_NE(engine_.handle.wLdbLoadedMarker, LX5InitMarker) << size;
  }
}

TEST_F(LdbActivateTest, OffsetsAndModulesOutsideTheImageAreRefused) {
  TableLayout layout(image_);
  u32 size = (u32)image_.size();
  struct Case {
    const char *name;
    std::vector<u8> image;
  };
  std::vector<Case> cases;
  auto edited = [&](const char *name, auto edit) {
    std::vector<u8> copy = image_;
    edit(copy);
    cases.push_back({name, copy});
  };
  edited("end of word list past the image",
         [&](std::vector<u8> &i) { PutU24(i, layout.offsetsAt + 3 * layout.n, size + 10); });
  edited("stream offset past the image",
         [&](std::vector<u8> &i) { PutU24(i, layout.offsetsAt + 3, 0xFFFFFF); });
  edited("stream inside the character table",
         [&](std::vector<u8> &i) { PutU24(i, layout.offsetsAt, 70); });
  edited("streams out of order",
         [&](std::vector<u8> &i) { PutU24(i, layout.offsetsAt + 3, layout.Stream(2, i) + 1); });
  edited("a module that is not there", [&](std::vector<u8> &i) { i[35] = 4; });
  {
    std::vector<u8> copy = image_;
    AppendModule(copy, 2, {1, 9});
    PutU24(copy, size + 1, 100);  // longer than what is left
    cases.push_back({"module length past the image", copy});
    copy[size + 1] = 0;
    copy[size + 2] = 0;
    copy[size + 3] = 2;  // shorter than its own header
    cases.push_back({"module length below 4", copy});
  }
  edited("last stream without its end record", [&](std::vector<u8> &i) {
    u32 end = layout.Stream(layout.n, i);
    i[end - 2] = 0;  // the 255 of the end record becomes a run code
    i[end - 1] = 0;
  });
  for (const Case &c : cases) EXPECT_EQ(Activate(c.image), LX5_ERR_CORRUPT) << c.name;
}

TEST_F(LdbActivateTest, DamagedStreamsEndTheWalkInsideTheImage) {
  TableLayout layout(image_);
  // Stream 0 loses its end record; the last stream is intact, so activation succeeds.
  std::vector<u8> noEnd = image_;
  u32 end0 = layout.Stream(1, noEnd);
  noEnd[end0 - 2] = 0;
  noEnd[end0 - 1] = 0;
  ASSERT_EQ(Activate(noEnd), LX5_OK);
  std::vector<std::u16string> words = ReadAllWords(engine_);
  ASSERT_GE(words.size(), kWords.size());
  words.resize(kWords.size());
  EXPECT_EQ(words, kWords);
  EXPECT_TRUE(engine_.st()->ldb.output.bEnd);
  EXPECT_TRUE(engine_.st()->ldb.output.bDamaged);

  // A jump record that points back into its own stream ends the seek instead of rereading.
  kv4ldb::Options options;
  options.jumpSpacing = 1;
  std::vector<u8> jumps = AwEngine::BuildWords(
      9, {u"the", u"that", u"this", u"there", u"to", u"of", u"and", u"in", u"is"}, options);
  TableLayout jl(jumps);
  u32 s0 = jl.Stream(0, jumps);
  ASSERT_EQ(jumps[s0], 255);
  ASSERT_EQ(jumps[s0 + 1], jl.k - 2);  // the jump marker's index
  PutU16(jumps, s0 + 4, 0);            // distance 0: the target is the jump record itself
  ASSERT_EQ(Activate(jumps), LX5_OK);
  LdbSearchOutput &out = engine_.st()->ldb.output;
  out.bEnd = 0;
  out.bDamaged = 0;
  LdbStreamCursor cursor = {};
  cursor.pNext = engine_.handle.pLdbData + s0;
  cursor.pLimit = engine_.handle.pLdbData + jl.Stream(1, jumps);
  _LX5AWLdbStreamSeek(engine_.h(), &cursor, 0, 7);
  EXPECT_TRUE(out.bEnd);
  EXPECT_TRUE(out.bDamaged);
}

TEST_F(LdbActivateTest, CharacterIndexAndHasChar) {
  std::vector<u8> image = AwEngine::BuildWords(25, {u"да", u"нет", u"ёж", u"x"});
  engine_.images[0x119] = image;
  ASSERT_EQ(_LX5AWLdbActivate(engine_.h(), 0x119), LX5_OK);
  const LX5AWEngineState *state = engine_.st();
  const LdbCharTable &table = state->ldb.charTable;
  EXPECT_EQ(table.wHighCount, 7);  // the three markers are not counted
  EXPECT_EQ(table.wHighMin, u'а');
  EXPECT_EQ(table.wHighMax, u'ё');
  EXPECT_NE(_LX5AWLdbCharIndex(state, u'ж'), 0xFFFF);
  EXPECT_EQ(_LX5AWLdbCharIndex(state, u'б'), 0xFFFF);
  EXPECT_EQ(_LX5AWLdbCharIndex(state, 5885), 0xFFFF);  // above the largest letter
  EXPECT_NE(_LX5AWLdbCharIndex(state, u'x'), 0xFFFF);
  EXPECT_EQ(_LX5AWLdbCharIndex(state, u'y'), 0xFFFF);
  EXPECT_EQ(table.bLowerCount, 8);

  ASSERT_EQ(LX5AWEnableDBs(engine_.h(), 0x01), LX5_OK);
  EXPECT_TRUE(_LX5AWLdbHasChar(engine_.h(), 0x119, u'7'));
  EXPECT_TRUE(_LX5AWLdbHasChar(engine_.h(), 0x119, u'д'));
  EXPECT_FALSE(_LX5AWLdbHasChar(engine_.h(), 0x119, u'q'));
  // A language that cannot be activated: a to z only.
  EXPECT_TRUE(_LX5AWLdbHasChar(engine_.h(), 0x10C, u'q'));
  EXPECT_FALSE(_LX5AWLdbHasChar(engine_.h(), 0x10C, u'é'));
  EXPECT_TRUE(_LX5AWLdbHasChar(engine_.h(), 0x10C, u'7'));
}

namespace {

// The image with one more character at the end of its character table, after the markers,
// so that no index the streams use moves.
std::vector<u8> WithCharacterAdded(const std::vector<u8> &image, u16 character) {
  TableLayout layout(image);
  std::vector<u8> grown = image;
  const size_t at = layout.charsAt + 2 * layout.k;
  grown.insert(grown.begin() + (long)at, {(u8)(character >> 8), (u8)character});
  PutU16(grown, layout.charsAt - 2, (u16)(layout.k + 1));
  for (u32 i = 0; i <= layout.n; ++i) {
    const size_t offset = layout.offsetsAt + 2 + 3 * i;
    PutU24(grown, offset, GetU24(grown, offset) + 2);
  }
  return grown;
}

std::vector<std::u16string> SingleLetters(char16_t first, int count) {
  std::vector<std::u16string> words;
  for (int i = 0; i < count; ++i) words.push_back(std::u16string(1, (char16_t)(first + i)));
  return words;
}

}  // namespace

TEST_F(LdbActivateTest, CharacterTablesUpToTheirLimit) {
  const struct {
    const char *name;
    u8 id;
    std::vector<std::u16string> words;
    u16 added;  // a character put after the markers, 0 for none
    LX5STATUS status;
    char16_t largest;
  } cases[] = {
      // The largest letter of 256 and above bounds the search of the list, and is found.
      {"Russian", 25, {u"да", u"ёж", u"лёд", u"Ёлка"}, 0, LX5_OK, u'ё'},
      {"Polish", 21, {u"żaba", u"ząb", u"Łódź"}, 0, LX5_OK, u'ż'},
      {"Turkish", 31, {u"şu", u"ığdır", u"Şık"}, 0, LX5_OK, u'ş'},
      {"136 characters", 9, SingleLetters(0x100, 132), 0, LX5_OK, 0x183},
      {"136 characters, the last after the markers", 9, SingleLetters(0x100, 131), 0x190, LX5_OK,
       0x190},
      {"137 characters", 9, SingleLetters(0x100, 132), 0x190, LX5_ERR_CORRUPT, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<u8> image = AwEngine::BuildWords(c.id, c.words);
    if (c.added != 0) image = WithCharacterAdded(image, c.added);
    const u32 number = 0x100u | c.id;
    ASSERT_EQ(Activate(image, number), c.status);
    if (c.status != LX5_OK) continue;
    const LX5AWEngineState *state = engine_.st();
    const LdbCharTable &table = state->ldb.charTable;
    EXPECT_EQ(table.wHighMax, c.largest);
    const u16 index = _LX5AWLdbCharIndex(state, c.largest);
    ASSERT_LT(index, table.wCharCount);
    EXPECT_EQ(table.wChars[index], c.largest);
    EXPECT_EQ(ReadAllWords(engine_), c.words);
  }
}

TEST_F(LdbActivateTest, ModuleChainAndDecimals) {
  std::vector<u8> image = image_;
  u32 chain = (u32)image.size();
  AppendModule(image, 4, {1});
  AppendModule(image, 3, {1, 0, 2, 0, 50});
  // The type-3 module is a fragment, not a class model: keep the model reader off.
  engine_.st()->bContextBasedPrediction = 0;
  ASSERT_EQ(Activate(image), LX5_OK);
  EXPECT_EQ(_LX5AWLdbModuleCount(engine_.h()), 2);
  EXPECT_EQ(_LX5AWLdbFindModule(engine_.h(), 4), chain);
  EXPECT_EQ(_LX5AWLdbFindModule(engine_.h(), 3), chain + 5);
  EXPECT_EQ(_LX5AWLdbFindModule(engine_.h(), 2), 0u);
  EXPECT_FLOAT_EQ(_LX5AWLdbReadDecimal(engine_.h(), chain + 5 + 4, 2), -2.5f);
  // Count byte 5 means one module for format 3.
  image[35] = 5;
  ASSERT_EQ(Activate(image), LX5_OK);
  EXPECT_EQ(_LX5AWLdbModuleCount(engine_.h()), 1);
  EXPECT_EQ(_LX5AWLdbFindModule(engine_.h(), 3), 0u);
}

TEST_F(LdbActivateTest, FindCachesEmptyOnlyWhenTheSameNumberIsActivatedAgain) {
  engine_.images[0x109] = image_;
  ASSERT_EQ(_LX5AWLdbActivate(engine_.h(), 0x109), LX5_OK);
  engine_.st()->ldb.findCache.entries[0].dwLdbNumber = 1;
  engine_.st()->ldb.closeCache.hashSlots[0].dwLdbNumber = 1;
  ASSERT_EQ(_LX5AWLdbActivate(engine_.h(), 9), LX5_OK);  // another number, the same image
  EXPECT_EQ(engine_.st()->ldb.findCache.entries[0].dwLdbNumber, 1u);
  EXPECT_EQ(engine_.st()->ldb.closeCache.hashSlots[0].dwLdbNumber, 1u);
  ASSERT_EQ(_LX5AWLdbActivate(engine_.h(), 0x109), LX5_OK);
  EXPECT_EQ(engine_.st()->ldb.findCache.entries[0].dwLdbNumber, 0u);
  EXPECT_EQ(engine_.st()->ldb.closeCache.hashSlots[0].dwLdbNumber, 0u);
}

TEST_F(LdbActivateTest, ValidationBetweenSearchesMakesTheNextOneActivateAgain) {
  engine_.images[0x109] = image_;
  engine_.images[0x10C] = AwEngine::BuildWords(12, {u"le", u"la"});
  ASSERT_EQ(LX5AWLdbSetLanguage(engine_.h(), 12, 0), LX5_OK);
  ASSERT_EQ(LX5AWLdbValidate(engine_.h(), 9, &AwEngine::Serve), LX5_OK);
  EXPECT_NE(engine_.handle.wLdbLoadedMarker, LX5InitMarker);
  size_t asked = engine_.requests.size();
  EXPECT_EQ(_LX5AWEnsureLanguage(engine_.h(), 0x10C), LX5_OK);
  EXPECT_EQ(engine_.requests.size(), asked + 1);
  EXPECT_EQ(ReadAllWords(engine_), (std::vector<std::u16string>{u"le", u"la"}));
}
