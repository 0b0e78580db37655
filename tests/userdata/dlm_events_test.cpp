// The learned model's change events: what each change sends, how applied events change the
// model without being echoed, the replay of the whole content, and the host's requests.
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "dlm_text_fixture.h"

namespace {

constexpr u16 kEnglish = 0x109;
constexpr u16 kGerman = 0x107;

// A host that keeps every event it is sent.
struct EventLog {
  std::vector<Bytes> events;

  static LX5STATUS Take(void *data, const u8 *event, u32 length) {
    static_cast<EventLog *>(data)->events.push_back(Bytes(event, event + length));
    return LX5_ERR_FAIL;  // the answer is ignored
  }
  void Register(DlmEngine &dlm) {
    ASSERT_EQ(LX5AWDLMRegisterForEvents(dlm.h(), &EventLog::Take, this), LX5_OK);
  }
  std::vector<u32> Types() const {
    std::vector<u32> types;
    for (const Bytes &e : events) types.push_back(e[0]);
    return types;
  }
  LX5SyncEvent Decoded(size_t i) const {
    LX5SyncEvent event;
    EXPECT_EQ(LX5_SYNC_ConvertEventToStruct(events[i].data(), (u32)events[i].size(), &event),
              LX5_OK);
    return event;
  }
  Bytes Stream() const {
    Bytes stream;
    for (const Bytes &e : events) stream.insert(stream.end(), e.begin(), e.end());
    return stream;
  }
};

LX5SyncEvent Blank(u32 type) {
  LX5SyncEvent event;
  std::memset(&event, 0, sizeof(event));
  event.dwType = type;
  return event;
}

Bytes Encode(const LX5SyncEvent &event) {
  u8 out[255];
  u32 length = 0;
  EXPECT_EQ(LX5_SYNC_ConvertStructToEvent(&event, out, sizeof(out), &length), LX5_OK);
  return Bytes(out, out + length);
}

Bytes WordEvent(u32 type, const std::u16string &text, u16 category = 0, i8 wordClass = 0,
                u16 frequency = 1, u16 language = kEnglish) {
  LX5SyncEvent event = Blank(type);
  event.u.word = {category, language, frequency, wordClass, (u8)text.size(), {}};
  for (size_t i = 0; i < text.size(); ++i) event.u.word.wUnits[i] = text[i];
  return Encode(event);
}

// Order 0 names the word itself (word flag 1), order 2 or 3 a successor of the context key.
Bytes CountEvent(u32 type, const std::u16string &text, u16 amount, u8 order = 0, u32 key = 0,
                 u16 category = 0, u16 language = kEnglish) {
  LX5SyncEvent event = Blank(type);
  event.u.count = {order, key, TestHash(text), category, language, amount, (u8)(order == 0)};
  return Encode(event);
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes stream;
  for (const Bytes &p : parts) stream.insert(stream.end(), p.begin(), p.end());
  return stream;
}

LX5STATUS Apply(DlmEngine &dlm, const Bytes &stream) {
  return LX5AWDLMHandleEvents(dlm.h(), ExactCopy(stream).get(), (u32)stream.size());
}

struct EventsTest : ::testing::Test {
  DlmEngine dlm;
  EventLog log;

  void SetUp() override { dlm.SetLanguages(kEnglish); }

  u32 Counter() const { return Get32(dlm.image, img::kCounter); }
  u32 BigramKey(const std::u16string &word) {
    dlm.SetContext({word});
    _LX5AWDLMTokenizeContext(dlm.h(), kEnglish, 0, nullptr, 0);
    u32 key = _LX5AWDLMContextKey(dlm.h(), 1);
    dlm.SetContext({});
    return key;
  }
};

}  // namespace

TEST_F(EventsTest, EachChangeSendsItsEvent) {
  log.Register(dlm);
  ASSERT_EQ(dlm.LearnText(u"kvfour", 6), LX5_OK);
  ASSERT_EQ(log.Types(), (std::vector<u32>{21}));
  LX5SyncEvent added = log.Decoded(0);
  EXPECT_EQ(added.u.word.wCategory, 0);
  EXPECT_EQ(added.u.word.wLanguage, kEnglish);
  EXPECT_EQ(added.u.word.wFrequency, 1);
  EXPECT_EQ(added.u.word.iClass, 0);
  EXPECT_EQ(std::u16string((const char16_t *)added.u.word.wUnits, added.u.word.bLength),
            u"kvfour");

  // A use of the word counts it (order 0, word flag 1); the word before it makes a bigram.
  log.events.clear();
  ASSERT_EQ(dlm.LearnText(u"good kvfour", 6), LX5_OK);
  ASSERT_EQ(log.Types(), (std::vector<u32>{21, 23, 23}));
  LX5SyncEvent used = log.Decoded(1);
  EXPECT_EQ(used.u.count.bOrder, 0);
  EXPECT_EQ(used.u.count.dwContextHash, 0u);
  EXPECT_EQ(used.u.count.dwWordHash, TestHash(u"kvfour"));
  EXPECT_EQ(used.u.count.wCount, 1);
  EXPECT_EQ(used.u.count.bWordFlag, 1);
  log.events.clear();
  ASSERT_EQ(dlm.LearnText(u"good kvfour", 6), LX5_OK);
  ASSERT_EQ(log.Types(), (std::vector<u32>{23, 23, 23}));
  LX5SyncEvent pair = log.Decoded(2);
  EXPECT_EQ(pair.u.count.bOrder, 2);
  EXPECT_EQ(pair.u.count.dwContextHash, BigramKey(u"good"));
  EXPECT_EQ(pair.u.count.bWordFlag, 0);

  // Unlearning lowers, and the event carries the amount negated.
  log.events.clear();
  ASSERT_EQ(dlm.LearnText(u"kvfour", 6, -1), LX5_OK);
  ASSERT_EQ(log.Types(), (std::vector<u32>{24}));
  EXPECT_EQ(log.Decoded(0).u.count.wCount, 0xFFFF);

  // Category record, deletion, scanned text, a tentative word's step down, a class change.
  log.events.clear();
  ASSERT_EQ(_LX5AWDLMSetCategoryRecord(dlm.h(), 300, 1, 2, 0.5f, 1.0f, 1, (const u16 *)u"Cat", 3,
                                       nullptr, 0),
            LX5_OK);
  ASSERT_EQ(LX5AWDLMDeleteWord(dlm.h(), (const u16 *)u"gone", 4), LX5_OK);
  _LX5AWDLMNoteScannedText(dlm.h(), 0x1234);
  u16 tentative = dlm.Add(u"maybe", -3);
  _LX5AWDLMDecayTentativeWord(dlm.h(), tentative);
  ASSERT_EQ(dlm.LearnText(u"later", 5), LX5_OK);  // tentative at -1
  ASSERT_EQ(dlm.LearnText(u"later", 6), LX5_OK);  // confirmed
  EXPECT_EQ(log.Types(), (std::vector<u32>{20, 22, 80, 21, 25, 21, 23, 26}));
  LX5SyncEvent category = log.Decoded(0);
  EXPECT_EQ(category.u.category.wId, 300);
  EXPECT_EQ(category.u.category.fW, 0.5f);
  EXPECT_EQ(category.u.category.dwX, 1u);
  EXPECT_EQ(category.u.category.fY, 1.0f);
  EXPECT_EQ(category.u.category.dwZ, 2u);
  EXPECT_EQ(category.u.category.bNameLength, 3);
  EXPECT_EQ(log.Decoded(2).u.text.dwHash, 0x1234u);
  EXPECT_EQ(log.Decoded(4).u.entry.dwWordHash, TestHash(u"maybe"));
  EXPECT_EQ(log.Decoded(7).u.wordClass.iClass, 0);

  // Unregistered, nothing is sent.
  ASSERT_EQ(LX5AWDLMRegisterForEvents(dlm.h(), nullptr, nullptr), LX5_OK);
  log.events.clear();
  ASSERT_EQ(dlm.LearnText(u"quiet", 6), LX5_OK);
  EXPECT_TRUE(log.events.empty());
  EXPECT_EQ(LX5AWDLMRegisterForEvents(nullptr, nullptr, nullptr), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWDLMRegisterForRequests(nullptr, nullptr, nullptr), LX5_ERR_NULL);
}

TEST_F(EventsTest, AppliedEventsChangeTheModelAndAreNotEchoed) {
  log.Register(dlm);
  u32 counter = Counter();
  ASSERT_EQ(Apply(dlm, Join({WordEvent(21, u"remote", 0, 0, 4), CountEvent(23, u"remote", 2)})),
            LX5_OK);
  EXPECT_EQ(dlm.FrequencyOf(u"remote"), 6);
  EXPECT_TRUE(log.events.empty());
  EXPECT_EQ(dlm.st()->dlm.bApplyingEvents, 0);
  EXPECT_GE(Counter(), counter + 2);

  // A nested stream applies its events in order: the category, then its word.
  LX5SyncEvent category = Blank(LX5SyncCategory);
  category.u.category.wId = 400;
  category.u.category.fW = 2.0f;
  category.u.category.bState = 1;
  Bytes inner = Join({Encode(category), WordEvent(27, u"nested", 400, 3, 9)});
  LX5SyncEvent nested = Blank(LX5SyncNested);
  nested.u.nested.bLength = (u8)inner.size();
  std::memcpy(nested.u.nested.bBytes, inner.data(), inner.size());
  ASSERT_EQ(Apply(dlm, Encode(nested)), LX5_OK);
  EXPECT_TRUE(_LX5AWDLMHasCategory(dlm.h(), 400));
  EXPECT_EQ(dlm.FrequencyOf(u"nested", kEnglish, 400), 9);
  EXPECT_TRUE(log.events.empty());
}

TEST_F(EventsTest, StreamStatuses) {
  // A cut last event answers 27 after the events before it were applied.
  Bytes stream = Join({WordEvent(21, u"first"), WordEvent(21, u"second")});
  EXPECT_EQ(Apply(dlm, Bytes(stream.begin(), stream.end() - 1)), LX5_ERR_PARAM);
  EXPECT_EQ(dlm.Find(u"first"), 0);
  EXPECT_EQ(dlm.Find(u"second"), -1);
  EXPECT_EQ(Apply(dlm, {40}), LX5_ERR_PARAM);
  EXPECT_EQ(Apply(dlm, {40, 1}), LX5_ERR_PARAM);

  // A decodable event the model does not use still counts as a change; one that does not
  // decode is skipped.
  u32 counter = Counter();
  LX5SyncEvent phrase = Blank(LX5SyncPhrase);
  phrase.u.phrase.bCharCount = 1;
  phrase.u.phrase.wChars[0] = 0x4E00;
  ASSERT_EQ(Apply(dlm, Encode(phrase)), LX5_OK);
  EXPECT_EQ(Counter(), counter + 1);
  ASSERT_EQ(Apply(dlm, {99, 2, 23, 3, 0}), LX5_OK);
  EXPECT_EQ(Counter(), counter + 1);

  // A reset empties the image and stops the stream only with a status.
  ASSERT_EQ(Apply(dlm, Join({Bytes{40, 2}, WordEvent(21, u"after")})), LX5_OK);
  EXPECT_EQ(dlm.Texts(), (std::vector<std::u16string>{u"after"}));

  EXPECT_EQ(LX5AWDLMHandleEvents(dlm.h(), nullptr, 4), LX5_ERR_NULL);
  dlm.image[img::kMarker] = 0;
  EXPECT_EQ(Apply(dlm, {40, 2}), LX5_ERR_CORRUPT);
  DlmEngine detached;
  ASSERT_EQ(LX5AWDLMInit(detached.h(), nullptr, 0), LX5_OK);
  EXPECT_EQ(Apply(detached, {40, 2}), LX5_ERR_NO_DLM);
  EXPECT_EQ(LX5AWDLMHandleEvents(nullptr, nullptr, 0), LX5_ERR_NULL);
}

TEST_F(EventsTest, EachEventTypeIsAppliedByItsRule) {
  // Category words are never user-added or negative entries.
  ASSERT_EQ(Apply(dlm, Join({WordEvent(21, u"top", 300, 15), WordEvent(21, u"low", 300, -15)})),
            LX5_OK);
  EXPECT_EQ(dlm.ClassOf(u"top", kEnglish, 300), 3);
  EXPECT_EQ(dlm.ClassOf(u"low", kEnglish, 300), -14);

  // Additive use of a learned word ages the counts first when the sum would overflow.
  dlm.Add(u"often", 0, 65000);
  u16 rare = dlm.Add(u"rare", 0, 10);
  ASSERT_EQ(Apply(dlm, CountEvent(23, u"often", 1000)), LX5_OK);
  EXPECT_EQ(dlm.FrequencyOf(u"often"), 32500 + 1000);
  EXPECT_EQ(dlm.FrequencyOf(u"rare"), 5);
  // The larger count wins for 28 and for category words.
  ASSERT_EQ(Apply(dlm, Join({CountEvent(28, u"rare", 3), CountEvent(28, u"top", 40, 0, 0, 300),
                             CountEvent(23, u"top", 20, 0, 0, 300)})),
            LX5_OK);
  EXPECT_EQ(dlm.FrequencyOf(u"rare"), 5);
  EXPECT_EQ(dlm.FrequencyOf(u"top", kEnglish, 300), 40);

  // A pair count enters the word as successor of the key.
  u32 key = BigramKey(u"good");
  ASSERT_EQ(Apply(dlm, CountEvent(23, u"rare", 3, 2, key)), LX5_OK);
  ASSERT_EQ(Get16(dlm.image, img::ContextCount(0)), 1);
  EXPECT_EQ(dlm.Successors(0, 0), (std::vector<std::pair<u16, u16>>{{rare, 3}}));

  // Lowering by the whole frequency removes the word and the successors naming it; by more,
  // it leaves 1.
  u16 gone = dlm.Add(u"gone", 0, 4);
  dlm.AddContext(0, 77, {{gone, 2}});
  ASSERT_EQ(Apply(dlm, Join({CountEvent(24, u"gone", (u16)(0u - 4u)),
                             CountEvent(24, u"rare", (u16)(0u - 100u))})),
            LX5_OK);
  EXPECT_EQ(dlm.Find(u"gone"), -1);
  EXPECT_EQ(Get16(dlm.image, img::ContextCount(0)), 1);
  EXPECT_EQ(dlm.FrequencyOf(u"rare"), 1);

  // A tentative word steps down; a class only rises.
  dlm.Add(u"maybe", -2);
  LX5SyncEvent decay = Blank(LX5SyncRemoveEntry);
  decay.u.entry = {TestHash(u"maybe"), 0, kEnglish};
  LX5SyncEvent raise = Blank(LX5SyncWordClass);
  raise.u.wordClass = {TestHash(u"rare"), 0, kEnglish, -5};
  ASSERT_EQ(Apply(dlm, Join({Encode(decay), Encode(raise)})), LX5_OK);
  EXPECT_EQ(dlm.ClassOf(u"maybe"), -3);
  EXPECT_EQ(dlm.ClassOf(u"rare"), 0);

  // A word deleted for every language comes back in the language of a class event, and
  // leaves the front block of special records.
  dlm.Add(u"special", 15, 1, 0, 0xFFFF);
  dlm.Add(u"deleted", -15, 1, 0, 0xFFFF);
  ASSERT_EQ(dlm.Find(u"deleted", 0xFFFF), 0);
  raise.u.wordClass = {TestHash(u"deleted"), 0, kGerman, -14};
  ASSERT_EQ(Apply(dlm, Encode(raise)), LX5_OK);
  EXPECT_EQ(dlm.ClassOf(u"deleted", kGerman), -14);
  EXPECT_EQ(dlm.Find(u"special", 0xFFFF), 0);
  EXPECT_EQ(dlm.StoreFault(), 0u);

  // Scanned text and the user's deletion.
  LX5SyncEvent text = Blank(LX5SyncScannedText);
  text.u.text.dwHash = 0xABCDEF;
  LX5SyncEvent deletion = Blank(LX5SyncDeleteWord);
  deletion.u.deletion.bLength = 4;
  std::memcpy(deletion.u.deletion.wUnits, u"rare", 8);
  ASSERT_EQ(Apply(dlm, Join({Encode(text), Encode(deletion)})), LX5_OK);
  EXPECT_EQ(_LX5AWDLMNoteScannedText(dlm.h(), 0xABCDEF), 1);
  EXPECT_EQ(dlm.ClassOf(u"rare", 0xFFFF), -15);
}

TEST_F(EventsTest, DeletionsOfCategoriesAndLanguages) {
  ASSERT_EQ(_LX5AWDLMSetCategoryRecord(dlm.h(), 300, 0, 0, 1, 1, 1, nullptr, 0, nullptr, 0),
            LX5_OK);
  ASSERT_EQ(_LX5AWDLMSetCategoryRecord(dlm.h(), 301, 0, 0, 1, 1, 1, nullptr, 0, nullptr, 0),
            LX5_OK);
  dlm.Add(u"own", 0);
  dlm.Add(u"aa", 3, 1, 300, kEnglish);
  dlm.Add(u"ab", 3, 1, 300, kGerman);
  dlm.Add(u"ba", 3, 1, 301, kEnglish);
  dlm.Add(u"bb", 3, 1, 301, kGerman);
  dlm.Add(u"ownde", 0, 1, 0, kGerman);

  LX5SyncEvent language = Blank(LX5SyncDeleteLanguage);
  language.u.language.wLanguage = kGerman;  // every integrator category, not the user's words
  ASSERT_EQ(Apply(dlm, Encode(language)), LX5_OK);
  EXPECT_EQ(dlm.Texts(), (std::vector<std::u16string>{u"ownde", u"ba", u"aa", u"own"}));

  LX5SyncEvent both = Blank(LX5SyncDeleteCategoryLanguage);
  both.u.categoryLanguage = {301, 9};  // a bare language id is taken as its LDB number
  LX5SyncEvent category = Blank(LX5SyncDeleteCategory);
  category.u.categoryId.wCategory = 300;
  ASSERT_EQ(Apply(dlm, Join({Encode(both), Encode(category)})), LX5_OK);
  EXPECT_EQ(dlm.Texts(), (std::vector<std::u16string>{u"ownde", u"own"}));
  EXPECT_FALSE(_LX5AWDLMHasCategory(dlm.h(), 300));
  EXPECT_TRUE(_LX5AWDLMHasCategory(dlm.h(), 301));
}

TEST_F(EventsTest, ExportAsEventsFollowsTheFilter) {
  EXPECT_EQ(LX5AWDLMExportAsEvents(dlm.h(), 0, 0), LX5_ERR_FAIL);  // no callback
  log.Register(dlm);
  ASSERT_EQ(_LX5AWDLMSetCategoryRecord(dlm.h(), 300, 0, 0, 1, 1, 1, nullptr, 0, nullptr, 0),
            LX5_OK);
  u16 own = dlm.Add(u"own");
  u16 cat = dlm.Add(u"cat", 3, 2, 300);
  dlm.AddContext(0, 11, {{own, 0}});
  dlm.AddContext(1, 12, {{own, 3}, {cat, 4}});
  _LX5AWDLMNoteScannedText(dlm.h(), 5);
  _LX5AWDLMNoteScannedText(dlm.h(), 6);
  log.events.clear();

  ASSERT_EQ(LX5AWDLMExportAsEvents(dlm.h(), 1, 300), LX5_OK);
  ASSERT_EQ(log.Types(), (std::vector<u32>{20, 27, 28}));
  EXPECT_EQ(log.Decoded(2).u.count.wCount, 4);
  EXPECT_EQ(log.Decoded(2).u.count.bOrder, 3);
  EXPECT_EQ(log.Decoded(2).u.count.dwContextHash, 12u);

  log.events.clear();
  ASSERT_EQ(LX5AWDLMExportAsEvents(dlm.h(), 1, 0), LX5_OK);
  ASSERT_EQ(log.Types(), (std::vector<u32>{20, 27, 28, 28, 80, 80}));
  EXPECT_EQ(log.Decoded(0).u.category.wId, 0);
  EXPECT_EQ(log.Decoded(2).u.count.wCount, 1);  // in place
  EXPECT_EQ(log.Decoded(3).u.count.wCount, 3);

  log.events.clear();
  ASSERT_EQ(LX5AWDLMExportAsEvents(dlm.h(), 0, 0), LX5_OK);
  EXPECT_EQ(log.Types(), (std::vector<u32>{20, 20, 27, 27, 28, 28, 28, 80, 80}));
}

// Everything the model holds, replayed into an empty model, is there again.
TEST_F(EventsTest, AReplayRebuildsAnEmptyImage) {
  log.Register(dlm);
  FillModel(dlm);
  log.events.clear();
  ASSERT_EQ(LX5AWDLMExportAsEvents(dlm.h(), 0, 0), LX5_OK);

  DlmEngine copy;
  copy.SetLanguages(kEnglish);
  ASSERT_EQ(Apply(copy, log.Stream()), LX5_OK);
  EXPECT_EQ(copy.Texts(), dlm.Texts());
  for (u32 p = 0; p < dlm.WordCount(); ++p) {
    SCOPED_TRACE(Narrow(dlm.TextAt(p)));
    EXPECT_EQ(copy.ClassAt(p), dlm.ClassAt(p));
    EXPECT_EQ(copy.FrequencyAt(p), dlm.FrequencyAt(p));
    EXPECT_EQ(Get16(copy.image, img::Word(p) + img::kLanguage),
              Get16(dlm.image, img::Word(p) + img::kLanguage));
    EXPECT_EQ(Get16(copy.image, img::Word(p) + img::kCategory),
              Get16(dlm.image, img::Word(p) + img::kCategory));
  }
  // The n-grams as {key: {(word, count)}}, an in-place successor counting 1.
  auto ngrams = [](const DlmEngine &engine, u32 table) {
    std::map<u32, std::set<std::pair<std::u16string, u16>>> all;
    for (u32 i = 0; i < Get16(engine.image, img::ContextCount(table)); ++i) {
      for (auto [slot, count] : engine.Successors(table, i)) {
        all[Get32(engine.image, img::Context(table, i))].insert(
            {engine.TextOf(slot), count == 0 ? (u16)1 : count});
      }
    }
    return all;
  };
  EXPECT_FALSE(ngrams(dlm, 0).empty());
  EXPECT_FALSE(ngrams(dlm, 1).empty());
  EXPECT_EQ(ngrams(copy, 0), ngrams(dlm, 0));
  EXPECT_EQ(ngrams(copy, 1), ngrams(dlm, 1));
  EXPECT_EQ(std::memcmp(&copy.image[img::Category(1)], &dlm.image[img::Category(1)], 213), 0);
  EXPECT_EQ(Get16(copy.image, img::kRingCount), Get16(dlm.image, img::kRingCount));
  EXPECT_EQ(copy.StoreFault(), 0u);
}

TEST_F(EventsTest, RequestFlows) {
  // Flow 0: category words fill their share; the host is asked, also while an event of such
  // a word is applied, and the word waits until the host makes room.
  struct Room {
    DlmEngine *dlm;
    u32 asked = 0;
    LX5AWDLMRequest last = {};
    bool free = false;
    static LX5STATUS Answer(void *data, LX5AWDLMRequest *request) {
      Room *room = static_cast<Room *>(data);
      ++room->asked;
      room->last = *request;
      if (request->dwType == 0 && room->free) {
        _LX5AWDLMRemoveWord(room->dlm->h(), room->dlm->SlotAt(room->dlm->WordCount() - 1u));
      }
      request->bAnswer = 1;
      return LX5_OK;
    }
  } room{&dlm};
  dlm.FillWords(3500, [](u32) -> i8 { return 3; });
  for (u32 p = 0; p < 3500; ++p) Put16(dlm.image, img::Word(p) + img::kCategory, 300);
  ASSERT_EQ(LX5AWDLMRegisterForRequests(dlm.h(), &Room::Answer, &room), LX5_OK);
  ASSERT_EQ(Apply(dlm, WordEvent(27, u"newcomer", 300, 3)), LX5_OK);
  EXPECT_EQ(room.asked, 1u);
  EXPECT_EQ(room.last.dwType, 0u);
  EXPECT_EQ(room.last.wCategory, 300);
  EXPECT_EQ(dlm.Find(u"newcomer", kEnglish, 300), -1);
  room.free = true;
  ASSERT_EQ(Apply(dlm, WordEvent(27, u"newcomer", 300, 3)), LX5_OK);
  EXPECT_GE(dlm.Find(u"newcomer", kEnglish, 300), 0);

  // Flow 1: with explicit learning the host answers for a new word.
  DlmEngine other;
  other.SetLanguages(kEnglish);
  other.st()->bExplicitLearningInput = 1;
  Room asker{&other};
  ASSERT_EQ(LX5AWDLMRegisterForRequests(other.h(), &Room::Answer, &asker), LX5_OK);
  ASSERT_EQ(other.LearnText(u"askme", 6), LX5_OK);
  EXPECT_EQ(asker.asked, 1u);
  EXPECT_EQ(asker.last.dwType, 1u);
  EXPECT_EQ(asker.last.wLength, 5);
  EXPECT_EQ(other.ClassOf(u"askme"), 0);
  ASSERT_EQ(LX5AWDLMRegisterForRequests(other.h(), nullptr, nullptr), LX5_OK);
  ASSERT_EQ(other.LearnText(u"unasked", 6), LX5_OK);
  EXPECT_EQ(other.Find(u"unasked"), -1);
}

// A replayed stream cut anywhere, and with any byte at its extremes, is applied inside its
// bytes (AddressSanitizer) and leaves a store its own check accepts.
TEST_F(EventsTest, CutAndMutatedStreamsStayInsideTheirBytes) {
  log.Register(dlm);
  ASSERT_EQ(_LX5AWDLMSetCategoryRecord(dlm.h(), 300, 0, 0, 1, 1, 1, (const u16 *)u"C", 1,
                                       (const u16 *)u"D", 1),
            LX5_OK);
  ASSERT_EQ(dlm.LearnText(u"ab cd ab", 6), LX5_OK);
  ASSERT_EQ(LX5AWDLMDeleteWord(dlm.h(), (const u16 *)u"gone", 4), LX5_OK);
  _LX5AWDLMNoteScannedText(dlm.h(), 3);
  log.events.clear();
  ASSERT_EQ(LX5AWDLMExportAsEvents(dlm.h(), 0, 0), LX5_OK);
  Bytes stream = log.Stream();
  LX5SyncEvent raise = Blank(LX5SyncWordClass);
  raise.u.wordClass = {TestHash(u"gone"), 0, kEnglish, 0};
  Bytes extra = Join({Encode(raise), CountEvent(24, u"ab", 0xFFFF, 2, 1)});
  stream.insert(stream.end(), extra.begin(), extra.end());

  DlmEngine target;
  target.SetLanguages(kEnglish);
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    LX5STATUS status = Apply(target, Bytes(stream.begin(), stream.begin() + cut));
    EXPECT_TRUE(status == LX5_OK || status == LX5_ERR_PARAM) << "cut at " << cut;
    EXPECT_EQ(target.StoreFault(), 0u) << "cut at " << cut;
  }
  for (size_t at = 0; at < stream.size(); ++at) {
    for (u8 value : {0x00, 0x02, 0x80, 0xFF}) {
      Bytes mutated = stream;
      mutated[at] = value;
      Apply(target, mutated);
      ASSERT_EQ(target.StoreFault(), 0u) << "byte " << at << " = " << (int)value;
      ASSERT_EQ(target.ContentFault(), "") << "byte " << at << " = " << (int)value;
    }
  }
}
