// A phrase database for the phrase-list and search tests (pairs, longer phrases, a group
// without its pair, smart punctuation and common characters), hand-made syllable filters
// over its ids, and readers of a heap-held phrase list.
#ifndef KV4_TESTS_CP_PHRASE_FIXTURE_H
#define KV4_TESTS_CP_PHRASE_FIXTURE_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chinese/cp_search.h"
#include "cp_fixture.h"

// Eleven characters with one reading each and 行 with two; every character has strokes.
// Phrases: 中国 200, 中国人 150, 中国人民 120, 中学 90, 中学生 80, 大学 180, 大学生 170,
// 人民 160, 你们 140, 你好 100, and 好人好事 60 (its group has no pair 好人). Pinyin and
// double-pinyin syllable tries.
inline kv4cpldb::Database PhraseDatabase() {
  struct Row {
    char16_t c;
    const char *pinyin;
    u8 tone;
    u8 frequency;
    const char *strokes;
  };
  const Row rows[] = {
      {u'中', "zhong", 1, 200, "2512"},   {u'国', "guo", 2, 180, "25112141"},
      {u'人', "ren", 2, 190, "34"},       {u'民', "min", 2, 110, "51515"},
      {u'大', "da", 4, 150, "134"},       {u'学', "xue", 2, 140, "44345521"},
      {u'生', "sheng", 1, 130, "31121"},  {u'好', "hao", 3, 120, "531521"},
      {u'事', "shi", 4, 100, "12515112"}, {u'你', "ni", 3, 170, "3235234"},
      {u'们', "men", 5, 60, "3225"},      {u'行', "xing", 2, 100, "332112"},
      {u'行', "hang", 2, 90, ""},
  };
  kv4cpldb::Database db;
  for (const Row &row : rows) {
    kv4cpldb::Reading reading;
    reading.character = row.c;
    reading.pinyin = row.pinyin;
    reading.tone = row.tone;
    reading.frequency = row.frequency;
    db.readings.push_back(reading);
    if (row.strokes[0] != '\0') db.strokes.push_back({row.c, row.strokes});
  }
  db.symbols = {{u'，', 60}, {u'。', 70}, {u'！', 20}, {u'？', 30}};
  db.phrases = {{u"中国", 200, {}},   {u"中国人", 150, {}}, {u"中国人民", 120, {}},
                {u"中学", 90, {}},    {u"中学生", 80, {}},  {u"大学", 180, {}},
                {u"大学生", 170, {}}, {u"人民", 160, {}},   {u"你们", 140, {}},
                {u"你好", 100, {}},   {u"好人好事", 60, {}}};
  db.contextCommon = u"你，好";
  db.startCommon = u"中国";
  db.smartPunct = {{u'好', {{u'！', 90}, {u'。', 40}}}, {u'们', {{u'，', 50}}}};
  db.syllableTries = SyllableTries(Spellings::Pinyin);
  return db;
}

// The first PID of a character in the main database, and its first SID.
inline u16 PidOf(CpEngine &e, char16_t c) {
  LX5CPPidLookupCache cache;
  EXPECT_TRUE(LX5_CP_UnicodeToPID(e.rec(), e.main(), c, &cache)) << (int)c;
  return cache.count != 0 ? cache.ids[0] : (u16)LX5CPNoId;
}
inline u16 SidOf(CpEngine &e, char16_t c) {
  u16 sid = LX5CPNoId;
  EXPECT_EQ(LX5_CP_LookupID(e.main(), &sid, PidOf(e, c), 1, LX5CPMapPidToSid), 1) << (int)c;
  return sid;
}

// One id matching fully or partially, and a range of ids matching fully.
inline LX5CPIdRange Full(u16 id) { return {id, (u16)(id + 1), (u16)(id + 1)}; }
inline LX5CPIdRange Partial(u16 id) { return {id, id, (u16)(id + 1)}; }

// A filter of one entry per syllable (or per context character when context is set).
struct FilterRequest {
  std::vector<std::vector<LX5CPIdRange>> entries;
  bool longer = false;
  u8 context = 0;
  bool sid = false;
  u8 slot = 0;
};
inline LX5CPSyllableFilter MakeFilter(const FilterRequest &wanted) {
  LX5CPSyllableFilter filter;
  memset(&filter, 0, sizeof(filter));
  for (size_t i = 0; i < wanted.entries.size(); ++i) {
    for (const LX5CPIdRange &range : wanted.entries[i]) {
      filter.entries[i].ranges[filter.entries[i].count++] = range;
    }
  }
  filter.syllableCount = wanted.context != 0 ? 0 : (u8)wanted.entries.size();
  filter.contextLength = wanted.context;
  filter.slot = wanted.slot;
  filter.sidFlag = wanted.sid;
  filter.longerPhrases = wanted.longer;
  return filter;
}

inline std::unique_ptr<LX5CPPhraseList> NewList(u16 capacity = LX5CPListCapacity) {
  auto list = std::make_unique<LX5CPPhraseList>();
  LX5_CP_SelListInit(list.get(), capacity);
  return list;
}

inline std::u16string Text(const LX5CPPhraseItem &item) {
  return std::u16string(item.chars, item.chars + item.length);
}

// The items of a list in list order.
inline std::vector<const LX5CPPhraseItem *> Items(const LX5CPPhraseList &list) {
  std::vector<const LX5CPPhraseItem *> items;
  for (u16 i = 0; i < LX5_CP_SelListGetItemCount(&list); ++i) {
    const LX5CPPhraseItem *item = nullptr;
    EXPECT_TRUE(LX5_CP_SelListGetItemRef(&list, &item, i));
    items.push_back(item);
  }
  return items;
}

// Phrase text -> score of every item.
inline std::map<std::u16string, u16> Scores(const LX5CPPhraseList &list) {
  std::map<std::u16string, u16> scores;
  for (const LX5CPPhraseItem *item : Items(list)) scores[Text(*item)] = item->score;
  return scores;
}

#endif
