// The database phrase search on written phrase blocks: the character, phonetic, stroke-id and
// context searches with their scores, tones, spellings and sources, the probe, category
// slots, lists in later 64 KiB segments, and a damaged group that must end its list.
#include "cp_phrase_fixture.h"

namespace {

class CpPhraseSearchTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(e.Open(BuildImage(PhraseDatabase())), LX5_OK); }

  std::map<std::u16string, u16> Search(const FilterRequest &wanted, const u8 *tones = nullptr,
                                       const LX5CPSearchRequest *request = nullptr) {
    LX5CPSyllableFilter filter = MakeFilter(wanted);
    list = NewList();
    LX5_CP_GetLdbPhrases(e.rec(), &filter, request, tones, nullptr, list.get());
    return Scores(*list);
  }

  u8 Probe(const FilterRequest &wanted, const u8 *tones = nullptr) {
    LX5CPSyllableFilter filter = MakeFilter(wanted);
    u8 probe = 9;
    LX5_CP_GetLdbPhrases(e.rec(), &filter, nullptr, tones, &probe, nullptr);
    return probe;
  }

  const LX5CPPhraseItem &Only() {
    EXPECT_EQ(LX5_CP_SelListGetItemCount(list.get()), 1);
    return *Items(*list)[0];
  }

  u16 P(char16_t c) { return PidOf(e, c); }
  u16 S(char16_t c) { return SidOf(e, c); }

  CpEngine e;
  std::unique_ptr<LX5CPPhraseList> list;
};

using Found = std::map<std::u16string, u16>;

LX5CPSearchRequest Request(const std::string &spelling, const std::string &internal = "") {
  LX5CPSpelling a = {};
  LX5CPSpelling b = {};
  a.length = (u8)spelling.size();
  memcpy(a.codes, spelling.data(), spelling.size());
  b.length = (u8)internal.size();
  memcpy(b.codes, internal.data(), internal.size());
  LX5CPSearchRequest request;
  _LX5_CP_InitSearchRequest(&request, &a, internal.empty() ? nullptr : &b, 1, 0, 1, 0, 0, 1, 0, 0);
  return request;
}

}  // namespace

TEST_F(CpPhraseSearchTest, OneSyllableFindsCharactersFullyOrPartly) {
  // Full part: the exact-fit reward shifted by 3; partial part: shift 0.
  EXPECT_EQ(Search({{{Full(P(u'中')), Partial(P(u'国'))}}}),
            (Found{{u"中", 200 + 32768}, {u"国", 180 + 4096}}));
  const LX5CPPhraseItem &item = *Items(*list)[0];
  EXPECT_EQ(item.ids[0], P(u'中'));
  EXPECT_EQ(item.source, 0x01);
  EXPECT_EQ(item.spellingLength, 0);
  EXPECT_EQ(item.ids[1], LX5CPNoId);

  // With a tone only full parts count, and the tone must be one the reading takes.
  const u8 tone1[] = {0x01};
  const u8 tone2[] = {0x02};
  EXPECT_EQ(Search({{{Full(P(u'中')), Partial(P(u'国'))}}}, tone1), (Found{{u"中", 200 + 32768}}));
  EXPECT_EQ(Search({{{Full(P(u'中')), Partial(P(u'国'))}}}, tone2), Found{});
  const u8 none[] = {0};
  EXPECT_EQ(Search({{{Full(P(u'中'))}}}, none), Found{});

  EXPECT_EQ(Probe({{{Partial(P(u'国')), Full(P(u'中'))}}}), LX5CPProbeFull);
  EXPECT_EQ(Probe({{{Partial(P(u'国'))}}}), LX5CPProbePartial);
  EXPECT_EQ(Probe({{{Partial(P(u'国'))}}}, tone2), LX5CPProbeNone);
}

TEST_F(CpPhraseSearchTest, TwoSyllablesGiveThePairAloneWhenItExists) {
  // The pair, not 中国人 or 中国人民, even with longer phrases wanted.
  FilterRequest zhongGuo{{{Full(P(u'中'))}, {Full(P(u'国'))}}, true};
  EXPECT_EQ(Search(zhongGuo), (Found{{u"中国", 200 + 32768}}));
  EXPECT_EQ(Only().ids[1], P(u'国'));
  // A partly matched second syllable gives match level 0.
  EXPECT_EQ(Search({{{Full(P(u'中'))}, {Partial(P(u'国'))}}}), (Found{{u"中国", 200 + 4096}}));
  // Several first characters; 中学 and 大学 share the second.
  EXPECT_EQ(Search({{{Full(P(u'中')), Full(P(u'大'))}, {Full(P(u'学'))}}}),
            (Found{{u"中学", 90 + 32768}, {u"大学", 180 + 32768}}));
  // A group without its pair offers its longer phrases only when they are wanted.
  EXPECT_EQ(Search({{{Full(P(u'好'))}, {Full(P(u'人'))}}}), Found{});
  EXPECT_EQ(Search({{{Full(P(u'好'))}, {Full(P(u'人'))}}, true}),
            (Found{{u"好人好事", 60 + 1024}}));

  EXPECT_EQ(Probe(zhongGuo), LX5CPProbeFull);
  EXPECT_EQ(Probe({{{Full(P(u'中'))}, {Partial(P(u'国'))}}}), LX5CPProbePartial);
  EXPECT_EQ(Probe({{{Full(P(u'好'))}, {Full(P(u'人'))}}, true}), LX5CPProbePartial);
  EXPECT_EQ(Probe({{{Full(P(u'国'))}, {Full(P(u'中'))}}}), LX5CPProbeNone);
}

TEST_F(CpPhraseSearchTest, LongerFiltersMatchTheRecordsOfTheirLength) {
  FilterRequest three{{{Full(P(u'中'))}, {Full(P(u'国'))}, {Full(P(u'人'))}}};
  EXPECT_EQ(Search(three), (Found{{u"中国人", 150 + 32768}}));
  three.longer = true;
  EXPECT_EQ(Search(three), (Found{{u"中国人", 150 + 32768}, {u"中国人民", 120 + 2048}}));
  // The third character must pass its entry.
  EXPECT_EQ(Search({{{Full(P(u'中'))}, {Full(P(u'国'))}, {Full(P(u'民'))}}}), Found{});
  // Six characters wanted of a four-character phrase, seven syllables: nothing.
  EXPECT_EQ(Search({{{Full(P(u'好'))}, {Full(P(u'人'))}, {Full(P(u'好'))}, {Full(P(u'事'))}}}),
            (Found{{u"好人好事", 60 + 32768}}));
  std::vector<std::vector<LX5CPIdRange>> seven(7, {{0, 1000, 1000}});
  EXPECT_EQ(Search({seven, true}), Found{});
}

TEST_F(CpPhraseSearchTest, TonesAreMatchedPerSyllableAndResolvedInTheSpelling) {
  FilterRequest zhongGuo{{{Full(P(u'中'))}, {Full(P(u'国'))}}};
  const u8 right[] = {0x01, 0x02};
  const u8 wrongSecond[] = {0x01, 0x04};
  const u8 secondOnly[] = {0x00, 0x02};
  LX5CPSearchRequest request = Request("Zhong\x01Guo\x02");
  EXPECT_EQ(Search(zhongGuo, right, &request).count(u"中国"), 1u);
  const u8 resolved[] = {'Z', 'h', 'o', 'n', 'g', 177, 'G', 'u', 'o', 178};
  EXPECT_EQ(std::vector<u8>(Only().spelling, Only().spelling + Only().spellingLength),
            std::vector<u8>(resolved, resolved + sizeof(resolved)));
  EXPECT_EQ(Search(zhongGuo, wrongSecond), Found{});
  EXPECT_EQ(Search(zhongGuo, secondOnly).count(u"中国"), 1u);

  // Without tones the request's spelling is carried as it is; in double pinyin its codes.
  request = Request("ZhongGuo", "\x49\x65\x37\x6F");
  Search(zhongGuo, nullptr, &request);
  EXPECT_EQ(std::string(Only().spelling, Only().spelling + Only().spellingLength), "ZhongGuo");
  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModeDoublePinyin), LX5_OK);
  Search(zhongGuo, nullptr, &request);
  EXPECT_EQ(std::string(Only().spelling, Only().spelling + Only().spellingLength),
            "\x49\x65\x37\x6F");
}

TEST_F(CpPhraseSearchTest, StrokeIdFiltersMatchThroughTheMaps) {
  FilterRequest wanted{{{Full(S(u'中'))}, {Full(S(u'国'))}}, false, 0, true};
  EXPECT_EQ(Search(wanted), (Found{{u"中国", 200 + 32768}}));
  EXPECT_EQ(Only().ids[0], S(u'中'));
  EXPECT_EQ(Only().ids[1], S(u'国'));
  // The level comes from the fully matched characters: the last alone 2, the first alone 1.
  wanted.entries = {{Partial(S(u'中'))}, {Full(S(u'国'))}};
  EXPECT_EQ(Search(wanted), (Found{{u"中国", 200 + 16384}}));
  wanted.entries = {{Full(S(u'中'))}, {Partial(S(u'国'))}};
  EXPECT_EQ(Search(wanted), (Found{{u"中国", 200 + 8192}}));

  // Characters beyond the typed ones carry the first stroke id of their PID.
  wanted.entries = {{Full(S(u'中'))}, {Full(S(u'国'))}, {Full(S(u'人'))}};
  wanted.longer = true;
  EXPECT_EQ(Search(wanted), (Found{{u"中国人", 150 + 32768}, {u"中国人民", 120 + 2048}}));
  const LX5CPPhraseItem &longest = *Items(*list)[1];
  EXPECT_EQ(longest.ids[3], S(u'民'));

  EXPECT_EQ(Probe(wanted), LX5CPProbeFull);
  wanted.entries = {{Partial(S(u'中'))}, {Full(S(u'国'))}};
  wanted.longer = false;
  EXPECT_EQ(Probe(wanted), LX5CPProbePartial);
}

TEST_F(CpPhraseSearchTest, ContextPredictsWhatFollows) {
  // One character of context: the pair's second character alone where the pair exists.
  EXPECT_EQ(Search({{{Full(P(u'中'))}}, false, 1}),
            (Found{{u"国", 200 + 256 - 128}, {u"学", 90 + 256 - 128}}));
  EXPECT_EQ(Items(*list)[0]->source, 0x08);
  EXPECT_EQ(Search({{{Full(P(u'好'))}}, false, 1}), (Found{{u"人好事", 0}}));  // 60 + 256 - 384
  // Two characters: what follows them in longer phrases.
  EXPECT_EQ(Search({{{Full(P(u'中'))}, {Full(P(u'国'))}}, false, 2}),
            (Found{{u"人", 150 + 512 - 128}, {u"人民", 120 + 512 - 256}}));
  EXPECT_EQ(Search({{{Full(P(u'中'))}, {Full(P(u'国'))}, {Full(P(u'人'))}}, false, 3}),
            (Found{{u"民", 120 + 768 - 128}}));
  EXPECT_EQ(Search({{{Full(P(u'中'))}, {Full(P(u'学'))}, {Full(P(u'人'))}}, false, 3}), Found{});
  std::vector<std::vector<LX5CPIdRange>> six(6, {Full(P(u'中'))});
  EXPECT_EQ(Search({six, false, 6}), Found{});

  // In the shape modes the predicted characters carry stroke ids.
  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModeStroke), LX5_OK);
  Search({{{Full(P(u'中'))}, {Full(P(u'国'))}, {Full(P(u'人'))}}, false, 3});
  EXPECT_EQ(Only().ids[0], S(u'民'));
  EXPECT_EQ(Only().chars[0], u'民');
}

TEST_F(CpPhraseSearchTest, ComponentsJoinOnlyWhileStrokeInputMatchesThem) {
  kv4cpldb::Database db = PhraseDatabase();
  db.components = {{0xE000, 7}};
  db.strokes.push_back({0xE000, "25"});
  ASSERT_EQ(e.Open(BuildImage(db)), LX5_OK);
  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModeStroke), LX5_OK);
  LX5CPLdbSlot *slot = e.main();
  FilterRequest all{{{{0, slot->strokeSidCount, slot->strokeSidCount}}}, false, 0, true};
  EXPECT_EQ(Search(all).count(u"\uE000"), 0u);
  LX5CPEngineRecord *r = e.rec();
  r->strokeKeyCount = 2;
  r->strokeKeySeq[0] = 2;
  r->strokeKeySeq[1] = 5;
  Found found = Search(all);
  EXPECT_EQ(found.count(u"\uE000"), 1u);
  EXPECT_EQ(found.count(u"中"), 1u);
  r->strokeKeySeq[1] = '\'';
  EXPECT_EQ(Search(all).count(u"\uE000"), 0u);
  r->strokeKeySeq[1] = 5;
  ASSERT_EQ(LX5CPClearComponent(r), LX5_OK);
  r->strokeKeyCount = 2;
  EXPECT_EQ(Search(all).count(u"\uE000"), 0u);
}

TEST_F(CpPhraseSearchTest, CategorySlotsScoreByTheirPriority) {
  kv4cpldb::Database db = PhraseDatabase();
  db.categoryId = 300;
  e.categories[{225, 300}] = BuildImage(db);
  ASSERT_EQ(LX5CPActivateCatDB(e.rec(), 225, 300), LX5_OK);
  ASSERT_EQ(LX5CPSetPriorityCatDB(e.rec(), 225, 300, 1), LX5_OK);
  FilterRequest wanted{{{Full(P(u'中'))}, {Full(P(u'国'))}}};
  wanted.slot = 1;
  EXPECT_EQ(Search(wanted), (Found{{u"中国", 280 + 32768}}));
  EXPECT_EQ(Only().source, 0x12);
  // A single character keeps its frequency.
  wanted.entries = {{Full(P(u'中'))}};
  EXPECT_EQ(Search(wanted), (Found{{u"中", 200 + 32768}}));
  wanted.slot = 2;
  EXPECT_EQ(Search(wanted), Found{});
}

TEST(CpPhraseSearch, ListsInLaterSegmentsAndTheListBound) {
  const u32 characters = kSegmentedCharacters;
  auto c = SegmentedCharacter;
  CpEngine e;
  ASSERT_EQ(e.Open(BuildImage(SegmentedDatabase())), LX5_OK);
  ASSERT_LT(e.main()->segmentLastPids[1], characters - 1);

  // The last character's list lies in the third segment: 40 predictions of 5 characters.
  auto list = NewList();
  LX5CPSyllableFilter filter = MakeFilter({{{Full(characters - 1)}}, false, 1});
  LX5_CP_GetLdbPhrases(e.rec(), &filter, nullptr, nullptr, nullptr, list.get());
  Found found = Scores(*list);
  ASSERT_EQ(found.size(), 40u);
  EXPECT_EQ(found.count({c(0), c(0), c(1), c(2), c(3)}), 1u);
  EXPECT_EQ(found.count({c(1), c(39), c(40), c(41), c(42)}), 1u);

  // Predictions after every character are 16,000: the list keeps 500 of them.
  list = NewList();
  filter = MakeFilter({{{{0, (u16)characters, (u16)characters}}}, false, 1});
  LX5_CP_GetLdbPhrases(e.rec(), &filter, nullptr, nullptr, nullptr, list.get());
  EXPECT_EQ(LX5_CP_SelListGetItemCount(list.get()), 500);
  // The characters of the syllable all fit.
  list = NewList();
  filter = MakeFilter({{{{0, (u16)characters, (u16)characters}}}});
  LX5_CP_GetLdbPhrases(e.rec(), &filter, nullptr, nullptr, nullptr, list.get());
  ASSERT_EQ(LX5_CP_SelListGetItemCount(list.get()), 400);
}

TEST(CpPhraseSearch, AGroupThatRunsPastItsListEndsTheList) {
  CpEngine e;
  std::vector<u8> image = BuildImage(PhraseDatabase());
  ASSERT_EQ(e.Open(image), LX5_OK);
  u16 da = PidOf(e, u'大');
  u16 xue = PidOf(e, u'学');
  u32 start = 0, end = 0;
  ASSERT_TRUE(_LX5_CP_GetPhraseListRange(e.main(), da, &start, &end));
  // 大's list is one group: 学, the pair with its frequency, one record of three characters.
  std::vector<u8> &served = e.images[225];
  ASSERT_EQ(end - start, 8u);
  ASSERT_EQ(served[start] << 8 | served[start + 1], xue);
  ASSERT_EQ(served[start + 2], 0x81);
  ASSERT_EQ(served[start + 4], 1);
  served[start + 4] = 2;  // a second record would end past the list

  u16 chinese = e.main()->firstSymbolId;
  LX5CPIdRange any = {0, chinese, chinese};
  auto list = NewList();
  LX5CPSyllableFilter filter = MakeFilter({{{Full(da)}, {Full(xue)}, {any}}, true});
  LX5_CP_GetLdbPhrases(e.rec(), &filter, nullptr, nullptr, nullptr, list.get());
  EXPECT_EQ(Scores(*list), Found{});
  filter = MakeFilter({{{Full(da)}, {any}}, false, 1});
  LX5_CP_GetLdbPhrases(e.rec(), &filter, nullptr, nullptr, nullptr, list.get());
  EXPECT_EQ(Scores(*list), Found{});
  // The other lists are read as before.
  filter = MakeFilter({{{Full(PidOf(e, u'好'))}, {Full(PidOf(e, u'人'))}}, true});
  LX5_CP_GetLdbPhrases(e.rec(), &filter, nullptr, nullptr, nullptr, list.get());
  EXPECT_EQ(Scores(*list), (Found{{u"好人好事", 60 + 1024}}));
}
