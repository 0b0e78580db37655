// The module-8 path on small stem-and-suffix images written by the database writer: the
// set-up and its refusals, the link coding, the word-list switch and the search that joins
// stems with the suffixes that end the input.
#include <math.h>

#include "aw/build_fixture.h"
#include "ldb/ldb_module8.h"
#include "ldb_list_fixture.h"
#include "ldb_test_util.h"

namespace {

using kv4ldb::ClassLink;
using kv4ldb::StemSuffixOptions;
using kv4ldb::Suffix;

enum : u16 { kNoun = 1, kBuffer = 2, kVerb = 3 };

// Stems most frequent first: "ev" and "kitap" stand alone and take noun endings, "kitab" takes
// the buffer vowel, "gel" and "yap" take verb endings and "oda" stands alone only.
const std::vector<std::u16string> kStems = {u"ev", u"kitap", u"gel", u"kitab", u"oda", u"yap"};

StemSuffixOptions StandardLists() {
  StemSuffixOptions lists;
  lists.suffixes = {
      {u"ler", 400, {{kNoun, 4}}},
      {u"de", 300, {{kNoun, 3}, {kVerb, 2}}},
      {u"di", 200, {{kVerb, 4}}},
      {u"i", 100, {{kBuffer, 3}}},
  };
  lists.stems = {
      {u"ev", {{0, 6}, {kNoun, 3}}},   {u"kitap", {{0, 5}, {kNoun, 2}}},
      {u"gel", {{kVerb, 3}}},          {u"kitab", {{kBuffer, 4}}},
      {u"oda", {{0, 1}}},              {u"yap", {{kNoun, 1}, {kVerb, 4}}},
  };
  return lists;
}

struct Found {
  std::u16string text;
  u32 number;
  u16 suffix;
  f32 frequency;
  u8 common;
};

// The frequency score of a word whose link tags add up to h (stem place s + 1, suffix
// number x, 0 for none).
double TaggedScore(int h, double s, double x) {
  double p = pow(2.0, 14 - h) * 392.15686;
  double d = (p - 392.15686) + 1 + (1 - (1 / (s + 1) + 0.5 / (x + 1))) * p;
  return 4294967296.0 / d;
}

class Module8Test : public LdbListTest {
 protected:
  void SetUp() override {
    LdbListTest::SetUp();
    st()->eSpellCorrectionSearchFilter = 0;
  }

  // The image of the stems with the lists, as the host serves it.
  std::vector<u8> &Write(const std::vector<std::u16string> &words = kStems,
                         const StemSuffixOptions &lists = StandardLists()) {
    kv4ldb::Options options;
    options.stemSuffix = lists;
    engine_.images[0x109] = AwEngine::BuildWords(9, words, options);
    return engine_.images[0x109];
  }

  LX5STATUS Activate() { return _LX5AWLdbActivate(h(), 0x109); }

  void LoadStandard() {
    Write();
    ASSERT_EQ(Activate(), LX5_OK);
  }

  u32 Module(u8 type) { return _LX5AWLdbFindModule(h(), type); }
  LdbModule8State &m8() { return st()->ldb.module8; }

  // Runs the database search over the typed input with the pool split in two lists, as the
  // list build lays it out for a module-8 language.
  std::vector<Found> SearchJoined(const std::u16string &typed) {
    Type(typed);
    return SearchInput();
  }

  std::vector<Found> SearchInput() {
    _LX5AWSelLstSetupPool(h(), 0, _LX5AWLdbIsHCInUse(h()));
    SetListMode(2);
    Search();
    std::vector<Found> found;
    for (u32 i = 0; i < header()->dwCount; ++i) {
      const SelLstWord &e = header()->pEntries[i];
      found.push_back({Text(e), e.dwLdbWordNumber, e.wAuxCount, e.fBaseScore, e.bLdbCommonWord});
    }
    return found;
  }

  static const Found *FindText(const std::vector<Found> &found, const std::u16string &text) {
    for (const Found &f : found) {
      if (f.text == text) return &f;
    }
    return nullptr;
  }

  // The links of an item as (class, tag) pairs.
  std::vector<std::pair<u16, u8>> Links(u32 item, u8 table) {
    HCLinkIterator it;
    _LX5AWLdbHCLinkStart(h(), &it, item, table);
    std::vector<std::pair<u16, u8>> links;
    while (_LX5AWLdbHCLinkNext(h(), &it)) links.push_back({it.wClass, it.bTag});
    return links;
  }
};

}  // namespace

TEST_F(Module8Test, ActivationSetsTheFlagAndTheSwitchReadsTheSuffixList) {
  LoadStandard();
  EXPECT_EQ(st()->ldb.bModule8Active, 1);
  EXPECT_EQ(_LX5AWLdbIsHCActive(h()), 1);
  EXPECT_EQ(_LX5AWLdbIsHCInUse(h()), 1);
  EXPECT_EQ(m8().tables[LdbHCStemTable].dwItemCount, kStems.size());
  EXPECT_EQ(m8().tables[LdbHCSuffixTable].dwItemCount, 4u);
  EXPECT_EQ(m8().dwAppTableOffset, Module(LdbModuleAPP) + 10);

  // The suffix list holds the suffixes reversed, most frequent first.
  ASSERT_EQ(_LX5AWLdbSelectWordList(h(), 1), LX5_OK);
  EXPECT_EQ(ReadAllWords(engine_), (Words{u"rel", u"ed", u"id", u"i"}));
  EXPECT_EQ(st()->ldb.charTable.dwWordCount, 4u);
  ASSERT_EQ(_LX5AWLdbSelectWordList(h(), 0), LX5_OK);
  EXPECT_EQ(ReadAllWords(engine_), kStems);
  EXPECT_EQ(st()->ldb.charTable.dwWordCount, kStems.size());
}

TEST_F(Module8Test, ImagesWithoutTheModulesOfferNoSuffixList) {
  Load({u"ev", u"oda"});
  EXPECT_EQ(st()->ldb.bModule8Active, 0);
  EXPECT_EQ(_LX5AWLdbIsHCInUse(h()), 0);
  EXPECT_EQ(_LX5AWLdbSelectWordList(h(), 1), LX5_ERR_NOT_AVAILABLE);
  EXPECT_EQ(ReadAllWords(engine_), (Words{u"ev", u"oda"}));
  // A module-8 secondary language splits the list all the same.
  Write();
  engine_.images[0x10C] = AwEngine::BuildWords(12, {u"le"});
  ASSERT_EQ(LX5AWLdbSetLanguage(h(), 12, 9), LX5_OK);
  EXPECT_EQ(_LX5AWLdbIsHCActive(h()), 0);
  EXPECT_EQ(_LX5AWLdbIsHCInUse(h()), 1);
}

TEST_F(Module8Test, LinksCodeClassStepsAndTagsInOneOrTwoBytes) {
  StemSuffixOptions lists;
  lists.suffixes = {{u"s", 1, {{3, 2}, {52, 6}, {52 + 300, 0}}}};
  Write({u"a"}, lists);
  ASSERT_EQ(Activate(), LX5_OK);
  EXPECT_EQ(m8().bTagBits, 3);
  EXPECT_EQ(m8().bDeltaLimit, 15);
  EXPECT_EQ(m8().bSecondByteStep, 17);
  // Step 3 fits one byte; step 49 is 0x7E (delta 15, tag 6) and 2 (15 + 17 x 2); step 300 is
  // 15 + 17 x 16 + 13: (28 << 3) and 16.
  const LdbHCTable &suffixes = m8().tables[LdbHCSuffixTable];
  ASSERT_EQ(suffixes.dwDataLength, 5u);
  const u8 *data = engine_.images[0x109].data() + suffixes.dwData;
  EXPECT_EQ(std::vector<u8>(data, data + 5), (std::vector<u8>{0x1A, 0x7E, 0x02, 0xE0, 0x10}));
  EXPECT_EQ(Links(1, LdbHCSuffixTable),
            (std::vector<std::pair<u16, u8>>{{3, 2}, {52, 6}, {352, 0}}));
  // A word the lists do not name stands alone, its tag from its count.
  EXPECT_EQ(Links(1, LdbHCStemTable), (std::vector<std::pair<u16, u8>>{{0, 7}}));
  EXPECT_EQ(Links(0, LdbHCStemTable).size(), 0u);
  EXPECT_EQ(Links(2, LdbHCStemTable).size(), 0u);
}

TEST_F(Module8Test, AloneAndPairTags) {
  LoadStandard();
  EXPECT_EQ(_LX5AWLdbHCStemAlone(h(), 1), 6);    // ev
  EXPECT_EQ(_LX5AWLdbHCStemAlone(h(), 4), 255);  // kitab
  EXPECT_EQ(_LX5AWLdbHCStemAlone(h(), 0), 255);
  EXPECT_EQ(_LX5AWLdbHCPairTag(h(), 1, 1), 3 + 4);  // ev + ler
  EXPECT_EQ(_LX5AWLdbHCPairTag(h(), 3, 1), 255);    // gel shares no class with ler
  EXPECT_EQ(_LX5AWLdbHCPairTag(h(), 6, 2), 4 + 2);  // yap + de: the larger of 1 + 3 and 4 + 2
  EXPECT_EQ(_LX5AWLdbHCPairTag(h(), 0, 2), 255);
}

TEST_F(Module8Test, TheSearchJoinsStemsWithTheSuffixesThatEndTheInput) {
  LoadStandard();
  std::vector<Found> found = SearchJoined(u"evler");
  const Found *joined = FindText(found, u"evler");
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(joined->number, 1u);  // the stem's place + 1
  EXPECT_EQ(joined->suffix, 1);   // the suffix's place + 1
  EXPECT_NEAR(joined->frequency, TaggedScore(3 + 4, 1, 1), 1e-3 * joined->frequency);
  EXPECT_EQ(joined->common, 0);
  EXPECT_EQ(FindText(found, u"ev"), nullptr);  // it covers only a part of the input
  EXPECT_GT(added_, 0);

  // The buffer-vowel stem, and a verb with either of its endings.
  EXPECT_NE(FindText(SearchJoined(u"kitabi"), u"kitabi"), nullptr);
  found = SearchJoined(u"yapdi");
  ASSERT_NE(FindText(found, u"yapdi"), nullptr);
  EXPECT_EQ(FindText(found, u"yapdi")->suffix, 3);
  // "oda" stands alone only, "gel" never: no class to join, and no word alone.
  EXPECT_EQ(FindText(SearchJoined(u"odaler"), u"odaler"), nullptr);
  EXPECT_EQ(FindText(SearchJoined(u"gel"), u"gel"), nullptr);

  // The lookup by spelling joins the same way.
  u32 number = 0;
  u8 exact = 0;
  u8 lower = 0;
  EXPECT_EQ(_LX5AWLdbFindWordUncached(h(), 0x109, 1, (u16 *)u"evler", 5, &exact, &lower, &number,
                                      0),
            LX5_FOUND);
  EXPECT_EQ(number, 1u);
  EXPECT_EQ(exact, 1);
}

TEST_F(Module8Test, AStemAloneScoresByItsTagPlusSeven) {
  LoadStandard();
  std::vector<Found> found = SearchJoined(u"ev");
  const Found *alone = FindText(found, u"ev");
  ASSERT_NE(alone, nullptr);
  EXPECT_EQ(alone->suffix, 0);
  EXPECT_NEAR(alone->frequency, TaggedScore(6 + 7, 1, 0), 1e-3 * alone->frequency);
  EXPECT_EQ(alone->common, 1);  // 13 is above 10
  // "oda" alone has tag 1 + 7.
  found = SearchJoined(u"oda");
  ASSERT_NE(FindText(found, u"oda"), nullptr);
  EXPECT_EQ(FindText(found, u"oda")->common, 0);
}

TEST_F(Module8Test, SuffixesOfOneFirmCountSortByTheirNumbers) {
  LoadStandard();
  // The last key is "e" or "i": "de" and "di" both cover two firm symbols, "i" one.
  Keys({u"e", u"v", u"d", u"ei"});
  std::vector<Found> found = SearchInput();
  ASSERT_EQ(m8().dwSuffixCount, 3u);
  EXPECT_EQ(std::vector<u16>(m8().wSuffixNumber, m8().wSuffixNumber + 3),
            (std::vector<u16>{4, 2, 3}));
  EXPECT_EQ(std::vector<u16>(m8().wSuffixEnd, m8().wSuffixEnd + 3), (std::vector<u16>{1, 3, 5}));
  EXPECT_EQ(m8().bLargestFirmCount, 2);
  EXPECT_NE(FindText(found, u"evde"), nullptr);
  EXPECT_EQ(FindText(found, u"evdi"), nullptr);  // "ev" takes no verb ending
}

TEST_F(Module8Test, AKindOtherThanOneIsRefusedWith14AndTheImageStaysActive) {
  std::vector<u8> &image = Write();
  ASSERT_EQ(Activate(), LX5_OK);
  image[Module(LdbModuleHC) + 4] = 2;
  EXPECT_EQ(Activate(), LX5_ERR_DB_KIND);
  EXPECT_EQ(h()->wLdbLoadedMarker, LX5InitMarker);
  EXPECT_EQ(st()->ldb.bModule8Active, 0);
  size_t asked = engine_.requests.size();
  EXPECT_EQ(_LX5AWEnsureLanguage(h(), 0x109), LX5_OK);
  EXPECT_EQ(engine_.requests.size(), asked);  // not activated again
  // The image is searched as a plain word list.
  EXPECT_NE(FindText(SearchJoined(u"ev"), u"ev"), nullptr);
  EXPECT_EQ(FindText(SearchJoined(u"evler"), u"evler"), nullptr);
}

TEST_F(Module8Test, DamagedModulesAreRefusedWith22) {
  struct Damage {
    const char *what;
    void (*apply)(std::vector<u8> &image, u32 app, u32 hc, const LdbModule8State &m8);
  };
  const Damage damages[] = {
      {"no APP module", [](std::vector<u8> &image, u32 app, u32, const LdbModule8State &) {
         image[app] = 6;
       }},
      {"more than 7 tag bits", [](std::vector<u8> &image, u32, u32 hc, const LdbModule8State &) {
         image[hc + 14] = 8;
       }},
      {"a suffix table past the module",
       [](std::vector<u8> &image, u32, u32 hc, const LdbModule8State &) {
         PutU24(image, hc + 20, 0xFFFFFF);
       }},
      {"a link data length past the module",
       [](std::vector<u8> &image, u32, u32, const LdbModule8State &m8) {
         PutU24(image, m8.tables[LdbHCStemTable].dwData - 3, 0xFFFF);
       }},
      {"one stem item fewer than words",
       [](std::vector<u8> &image, u32, u32, const LdbModule8State &m8) {
         const LdbHCTable &stems = m8.tables[LdbHCStemTable];
         PutU24(image, stems.dwOffsetTable - 3, stems.dwItemCount - 1);
         PutU24(image, stems.dwData - 6, stems.dwDataLength + 3);  // where the table ends
       }},
      {"an HC module shorter than its header",
       [](std::vector<u8> &image, u32, u32 hc, const LdbModule8State &) {
         PutU24(image, hc + 1, 16);
       }},
      {"suffix streams past the APP module",
       [](std::vector<u8> &image, u32 app, u32, const LdbModule8State &) {
         u32 m = image[app + 10];
         u32 last = app + 10 + 1 + 4 * m + 510 + 3 * m;
         PutU24(image, last, GetU24(image, last) + 1);
       }},
      {"a suffix stream before its table",
       [](std::vector<u8> &image, u32 app, u32, const LdbModule8State &) {
         u32 m = image[app + 10];
         PutU24(image, app + 10 + 1 + 4 * m + 510, app);
       }},
  };
  for (const Damage &damage : damages) {
    SCOPED_TRACE(damage.what);
    std::vector<u8> &image = Write();
    ASSERT_EQ(Activate(), LX5_OK);
    damage.apply(image, Module(LdbModuleAPP), Module(LdbModuleHC), m8());
    EXPECT_EQ(Activate(), LX5_ERR_CORRUPT);
    EXPECT_EQ(h()->wLdbLoadedMarker, LX5InitMarker);
    EXPECT_EQ(st()->ldb.bModule8Active, 0);
    // The main list is the loaded one.
    EXPECT_EQ(ReadAllWords(engine_), kStems);
  }
}

TEST_F(Module8Test, DamagedLinksReadNothingOutsideTheirItems) {
  std::vector<u8> &image = Write();
  ASSERT_EQ(Activate(), LX5_OK);
  const LdbHCTable stems = m8().tables[LdbHCStemTable];
  PutU24(image, stems.dwOffsetTable + 3, 0xFFFFFF);  // item 1 ends, item 2 starts, past the data
  PutU24(image, stems.dwOffsetTable + 9, 0);         // item 3 ends before it starts
  // The last byte of the image, yap's last link, asks for a second byte that is not there.
  image.back() = 0x7E;
  ASSERT_EQ(Activate(), LX5_OK);
  EXPECT_TRUE(Links(1, LdbHCStemTable).empty());
  EXPECT_TRUE(Links(2, LdbHCStemTable).empty());
  EXPECT_TRUE(Links(3, LdbHCStemTable).empty());
  EXPECT_EQ(Links(6, LdbHCStemTable), (std::vector<std::pair<u16, u8>>{{kNoun, 1}}));
  EXPECT_EQ(_LX5AWLdbHCStemAlone(h(), 1), 255);
  EXPECT_EQ(_LX5AWLdbHCPairTag(h(), 6, 3), 255);
  EXPECT_EQ(FindText(SearchJoined(u"evler"), u"evler"), nullptr);
  EXPECT_EQ(FindText(SearchJoined(u"yapdi"), u"yapdi"), nullptr);
  EXPECT_NE(FindText(SearchJoined(u"kitabi"), u"kitabi"), nullptr);
}

TEST_F(Module8Test, ClassesPastTheBitmapNeverJoin) {
  StemSuffixOptions lists;
  lists.tagBits = 2;  // class steps up to 12,558
  lists.suffixes = {{u"c", 2, {{9000, 3}}}, {u"d", 1, {{kNoun, 3}}}};
  lists.stems = {{u"ab", {{kNoun, 2}, {9000, 3}}}};
  Write({u"ab"}, lists);
  ASSERT_EQ(Activate(), LX5_OK);
  EXPECT_EQ(_LX5AWLdbHCPairTag(h(), 1, 1), 6);  // the links themselves are read
  EXPECT_NE(FindText(SearchJoined(u"abd"), u"abd"), nullptr);
  EXPECT_EQ(FindText(SearchJoined(u"abc"), u"abc"), nullptr);
}

TEST_F(Module8Test, ASuffixCoveringAllSixtyFourSymbolsStaysInsideTheTables) {
  StemSuffixOptions lists;
  lists.suffixes = {{u"cd", 1, {{kNoun, 3}}}};
  Write({u"ab"}, lists);
  ASSERT_EQ(Activate(), LX5_OK);
  // "c", 62 traced symbols that do not count, "d": the reversed suffix "dc" covers them all.
  Type(u"c");
  for (int i = 0; i < 62; ++i) {
    SearchTest::Keys({u"x"});
    Last().traceId = 1;
    Last().traceWeight = 0;
  }
  SearchTest::Keys({u"d"});
  ASSERT_EQ(info()->symbCount, 64);
  SearchInput();
  ASSERT_EQ(m8().dwSuffixCount, 1u);
  const SelLstHeader &second = *st()->pHeaderB;
  ASSERT_EQ(second.dwCount, 1u);
  EXPECT_EQ(second.pEntries[0].bCoveredInputLen, 64);
  EXPECT_EQ(second.pEntries[0].bCoveredFirmCount, 2);
  EXPECT_EQ(m8().bLargestFirmCount, 2);
}

// The spelling-tolerant key walk picks the shifted sets of a word length by the band's lowest
// length, also when the session's shortest length is 1 as with a module-8 database.
TEST_F(Module8Test, ShiftedSetsFollowTheLengthBand) {
  Load({u"atc", u"dog"});
  Type(u"cat");
  st()->bEditAllowance = 1;
  st()->bAllowedEdits = 1;
  st()->wMinWordLength = 1;
  st()->wMaxWordLength = 4;
  info()->lookupAltLimit = 255;
  _LX5AWLdbPrepareAllowedSets(st(), 0, 3, 0);
  ASSERT_EQ(st()->ldb.sets.bBandLowest, 2);
  u16 letters[64] = {};
  u16 length = 0;
  Words found;
  _LX5AWLdbStartStreamSearch(h(), letters, &length, 64, 0);
  while (!st()->ldb.output.bEnd) {
    found.push_back(::Text(letters, length));
    _LX5AWLdbNextMatch(h());
  }
  // "atc" needs one edit in the window of its length (variant 1), two in variant 2's.
  EXPECT_EQ(found, Words{u"atc"});
}

// The list build of a module-8 language splits its pool and lists the joined words.
class Module8BuildTest : public BuildTest {};

TEST_F(Module8BuildTest, TheListOffersJoinedWords) {
  kv4ldb::Options options;
  options.stemSuffix = StandardLists();
  engine_.images[0x109] = AwEngine::BuildWords(9, kStems, options);
  ASSERT_EQ(LX5AWLdbSetLanguage(h(), 0x109, 0), LX5_OK);
  Keys({u"e", u"v", u"l", u"e", u"r"});
  ASSERT_EQ(Build(), LX5_OK);
  EXPECT_NE(Position(u"evler"), -1);
  EXPECT_NE(st()->pHeaderB, nullptr);
  Clear();
  Keys({u"k", u"i", u"t", u"a", u"b", u"i"});
  ASSERT_EQ(Build(), LX5_OK);
  EXPECT_NE(Position(u"kitabi"), -1);
}
