// The writer's Cangjie block and name table: records sorted by code under their letters'
// index, the order table by character, name ids and stroke ids ascending, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "chinese/cp_fixture.h"
#include "cp_ldb_writer.h"

namespace {

u16 Word(const std::vector<u8> &image, size_t at) { return (u16)(image[at] << 8 | image[at + 1]); }

// The SID the image gives a character: its place in the SID-to-PID map's Unicode units.
u16 SidOf(const std::vector<u8> &m, char16_t c) {
  u32 map = HeaderOffset(m, 70), unicode = HeaderOffset(m, 74);
  u16 count = Word(m, map);
  for (u16 sid = 0; sid < count; ++sid) {
    u16 entry = Word(m, map + 2 + 2 * sid);
    u16 pid = (entry & 0x8000) ? Word(m, map + 2 + 2 * count + 2 * (entry & 0x7FFF)) & 0x7FFF
                               : entry;
    if (Word(m, unicode + 6 + 2 * pid) == c) return sid;
  }
  return 0xFFFF;
}

}  // namespace

TEST(CpShapeTables, CangjieBlockSortsCodesAndIndexesLettersAndCharacters) {
  kv4cpldb::Database db = SampleDatabase(Spellings::Both);
  // 人 has two codes; 中 and 国 share the first letter.
  db.cangjie = {{u'中', "L"}, {u'国', "WIRM"}, {u'人', "O"}, {u'人', "OO"}, {u'大', "K"},
                {u'你', "ONF"}};
  std::vector<u8> m = BuildImage(db);
  u32 block = HeaderOffset(m, 109);
  ASSERT_NE(block, 0u);
  ASSERT_EQ(Word(m, block + 4) << 16 | Word(m, block + 6), 6);
  const char *byCode[] = {"K", "L", "O", "ONF", "OO", "WIRM"};
  const char16_t byCodeChar[] = {u'大', u'中', u'人', u'你', u'人', u'国'};
  for (size_t r = 0; r < 6; ++r) {
    size_t at = block + 62 + 7 * r;
    std::string code(m.begin() + at, m.begin() + at + 5);
    EXPECT_EQ(code, std::string(byCode[r]) + std::string(5 - strlen(byCode[r]), '\0')) << r;
    EXPECT_EQ(Word(m, at + 5), SidOf(m, byCodeChar[r])) << r;
  }
  // Letter index: "K" starts at 0, "L" at 1, "M" to "O" at 2, "P" to "W" at 5, the end 6.
  const struct {
    char letter;
    u16 first;
  } index[] = {{'A', 0}, {'K', 0}, {'L', 1}, {'M', 2}, {'O', 2}, {'P', 5}, {'W', 5}, {'X', 6}};
  for (const auto &entry : index) {
    EXPECT_EQ(Word(m, block + 8 + 2 * (entry.letter - 'A')), entry.first) << entry.letter;
  }
  EXPECT_EQ(Word(m, block + 8 + 2 * 26), 6);
  // Order table: record numbers by character (人 U+4EBA, 你 U+4F60, 国 U+56FD, 大 U+5927,
  // 中 U+4E2D first).
  const u16 order[] = {1, 2, 4, 3, 5, 0};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(Word(m, block + 62 + 42 + 2 * i), order[i]) << i;
}

TEST(CpShapeTables, CangjieCodesNeedStrokesAndLetters) {
  kv4cpldb::Database db = SampleDatabase(Spellings::Both);
  db.cangjie = {{u'行', "HOMMN"}};  // 行 with its strokes taken away
  db.strokes.erase(std::remove_if(db.strokes.begin(), db.strokes.end(),
                                  [](const kv4cpldb::Strokes &s) { return s.character == u'行'; }),
                   db.strokes.end());
  kv4cpldb::Image image;
  EXPECT_NE(kv4cpldb::BuildImage(db, &image).find("has no strokes"), std::string::npos);

  std::vector<kv4cpldb::CangjieCode> codes;
  EXPECT_EQ(kv4cpldb::ParseCangjie("中\tL\n國\tWIRM\n", &codes), "");
  EXPECT_EQ(codes.size(), 2u);
  for (const char *bad : {"中\tl\n", "中\tABCDEF\n", "中\t\n", "中國\tL\n"}) {
    EXPECT_NE(kv4cpldb::ParseCangjie(bad, &codes), "") << bad;
  }
}

TEST(CpShapeTables, NameTableHoldsIdsThenStrokeIdsAscending) {
  kv4cpldb::Database db = SampleDatabase(Spellings::Pinyin);
  db.names = {{u'银', 200}, {u'中', 150}, {u'行', 90}, {u'丁', 50}};  // 丁 has no id
  std::vector<u8> m = BuildImage(db);
  u32 table = HeaderOffset(m, 98);
  ASSERT_NE(table, 0u);
  ASSERT_EQ(Word(m, table), 3);
  u32 unicode = HeaderOffset(m, 74);
  // Ids ascending, each the character's first reading, with the frequencies after them.
  std::map<char16_t, u8> byChar;
  u16 previous = 0;
  for (u16 i = 0; i < 3; ++i) {
    u16 id = Word(m, table + 2 + 2 * i);
    if (i > 0) {
      EXPECT_GT(id, previous);
    }
    previous = id;
    byChar[Word(m, unicode + 6 + 2 * id)] = m[table + 8 + i];
  }
  EXPECT_EQ(byChar, (std::map<char16_t, u8>{{u'银', 200}, {u'中', 150}, {u'行', 90}}));
  // The stroke ids follow in the same shape.
  std::vector<u16> sids;
  for (u16 i = 0; i < 3; ++i) sids.push_back(Word(m, table + 11 + 2 * i));
  std::vector<u16> expected = {SidOf(m, u'银'), SidOf(m, u'中'), SidOf(m, u'行')};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sids, expected);
}
