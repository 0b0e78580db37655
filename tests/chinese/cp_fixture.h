// A heap-held Chinese engine (record and symbol buffer) for the engine tests, a database
// server that hands out images written by the Chinese database writer (category databases
// among them), and small databases.
#ifndef KV4_TESTS_CP_FIXTURE_H
#define KV4_TESTS_CP_FIXTURE_H

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chinese/cp_ids.h"
#include "chinese/cp_ldb.h"
#include "cp_ldb_writer.h"

struct CpEngine;

// The engines by record, so that the read callback finds the images of its engine.
inline std::map<const LX5CPEngineRecord *, CpEngine *> &CpEnginesByRecord() {
  static std::map<const LX5CPEngineRecord *, CpEngine *> engines;
  return engines;
}

struct CpEngine {
  CpEngine() { CpEnginesByRecord()[record.get()] = this; }
  ~CpEngine() { CpEnginesByRecord().erase(record.get()); }
  CpEngine(const CpEngine &) = delete;
  CpEngine &operator=(const CpEngine &) = delete;

  std::unique_ptr<LX5CPEngineRecord> record = std::make_unique<LX5CPEngineRecord>();
  std::unique_ptr<LX5WordSymbInfo> symb = std::make_unique<LX5WordSymbInfo>();
  std::map<u32, std::vector<u8>> images;                      // by LDB number
  std::map<std::pair<u32, u16>, std::vector<u8>> categories;  // by LDB number and category
  std::vector<std::pair<u32, u16>> requests;                  // number and category id asked for

  LX5CPEngineRecord *rec() { return record.get(); }
  LX5CPLdbSlot *main() { return _LX5_CP_Slot(record.get(), 0); }

  LX5STATUS Start(u32 callerData = 0) { return LX5CPSysInit(rec(), symb.get(), callerData); }

  // Serves a copy held in a buffer of exactly the image's size, so that a read past its end
  // is caught by the address sanitizer.
  void Put(u32 number, const std::vector<u8> &bytes) {
    images[number] = std::vector<u8>(bytes.begin(), bytes.end());
  }

  static LX5STATUS Serve(LX5CPEngineRecord *r, const void **base, u32 *size) {
    CpEngine *engine = CpEnginesByRecord().at(r);
    engine->requests.push_back({r->ldbNumber, r->categoryId});
    const std::vector<u8> *image = nullptr;
    if (r->categoryId == 0) {
      auto it = engine->images.find(r->ldbNumber);
      if (it != engine->images.end()) image = &it->second;
    } else {
      auto it = engine->categories.find({r->ldbNumber, r->categoryId});
      if (it != engine->categories.end()) image = &it->second;
    }
    if (image == nullptr) return LX5_ERR_NOT_AVAILABLE;
    *base = image->data();
    *size = (u32)image->size();
    return LX5_OK;
  }

  // Starts the record and opens the image as database number.
  LX5STATUS Open(const std::vector<u8> &bytes, u32 number = 225) {
    LX5STATUS status = Start();
    if (status != LX5_OK) return status;
    Put(number, bytes);
    return LX5CPLdbInit(rec(), number, &Serve);
  }
};

// Which spellings the sample readings carry.
enum class Spellings { Pinyin, Bpmf, Both, None };

// The syllable-trie sections the spellings allow: pinyin and double pinyin, bopomofo.
inline std::vector<uint8_t> SyllableTries(Spellings spellings) {
  std::vector<uint8_t> kinds;
  if (spellings == Spellings::Pinyin || spellings == Spellings::Both) {
    kinds = {kv4cpldb::kTriePinyin, kv4cpldb::kTrieDoublePinyin};
  }
  if (spellings == Spellings::Bpmf || spellings == Spellings::Both) {
    kinds.push_back(kv4cpldb::kTrieBpmf);
  }
  return kinds;
}

// Eight characters, one of them (行) with two readings; symbols, strokes, a few phrases, and
// the syllable tries their spellings allow.
inline kv4cpldb::Database SampleDatabase(Spellings spellings = Spellings::Pinyin,
                                         bool strokes = true) {
  struct Row {
    char16_t c;
    const char *pinyin;
    const char16_t *bpmf;
    u8 tone;
    u8 frequency;
    const char *strokes;
  };
  const Row rows[] = {
      {u'中', "zhong", u"ㄓㄨㄥ", 1, 200, "2512"},   {u'国', "guo", u"ㄍㄨㄛ", 2, 180, "25112141"},
      {u'人', "ren", u"ㄖㄣ", 2, 190, "34"},         {u'大', "da", u"ㄉㄚ", 4, 150, "134"},
      {u'行', "xing", u"ㄒㄧㄥ", 2, 100, "332112"},  {u'行', "hang", u"ㄏㄤ", 2, 90, ""},
      {u'银', "yin", u"ㄧㄣ", 2, 80, "31115511534"}, {u'好', "hao", u"ㄏㄠ", 3, 120, "531521"},
      {u'你', "ni", u"ㄋㄧ", 3, 170, "3235234"},
  };
  kv4cpldb::Database db;
  for (const Row &row : rows) {
    // Without spellings a character has one id only.
    if (spellings == Spellings::None && row.strokes[0] == '\0') continue;
    kv4cpldb::Reading reading;
    reading.character = row.c;
    if (spellings == Spellings::Pinyin || spellings == Spellings::Both) reading.pinyin = row.pinyin;
    if (spellings == Spellings::Bpmf || spellings == Spellings::Both) reading.bpmf = row.bpmf;
    reading.tone = row.tone;
    reading.frequency = row.frequency;
    db.readings.push_back(reading);
    if (strokes && row.strokes[0] != '\0') db.strokes.push_back({row.c, row.strokes});
  }
  db.symbols = {{u'，', 60}, {u'。', 70}, {u'！', 20}, {u'？', 30}};
  if (spellings != Spellings::None) {
    db.phrases = {{u"中国", 220, {}}, {u"大人", 90, {}}, {u"中国人", 150, {}}};
    std::u16string hang = spellings == Spellings::Bpmf ? u"ㄏㄤ" : u"hang";
    std::u16string yin = spellings == Spellings::Bpmf ? u"ㄧㄣ" : u"yin";
    db.phrases.push_back({u"银行", 160, {yin, hang}});
  }
  db.syllableTries = SyllableTries(spellings);
  return db;
}

// Every table of the format, the given blocks among them, the S/T pairs last.
inline kv4cpldb::Database FullDatabase(Spellings spellings = Spellings::Both) {
  kv4cpldb::Database db = SampleDatabase(spellings);
  db.further = {{u'丨', 5}};
  db.strokes.push_back({u'丨', "2"});
  db.components = {{0xE000, 1}, {0xE001, 2}};
  db.contextCommon = u"你好中";
  db.startCommon = u"中国";
  db.smartPunct = {{u'好', {{u'！', 90}, {u'。', 40}}}, {u'国', {{u'。', 50}}}};
  db.simplifiedToTraditional = {{u'国', u'國'}, {u'银', u'銀'}};
  db.traditionalToSimplified = {{u'銀', u'银'}, {u'國', u'国'}};
  db.nameTable = {0, 2, 0x4E, 0x2D, 0x4E, 0xBA};
  // An n-gram model block of version 7 with 8-bit fields and no sections.
  db.nlmBlock.assign(21, 0);
  db.nlmBlock[0] = 7;
  db.nlmBlock[2] = db.nlmBlock[3] = db.nlmBlock[4] = 8;
  // A Cangjie block of one code record, "L" for SID 0; letters after "L" start at record 1.
  db.cangjieBlock.assign(62 + 9, 0);
  db.cangjieBlock[0] = 0xC1;
  db.cangjieBlock[1] = 0xC2;
  db.cangjieBlock[7] = 1;
  for (int k = 'L' - 'A' + 1; k <= 26; ++k) db.cangjieBlock[8 + 2 * k + 1] = 1;
  db.cangjieBlock[62] = 'L';
  return db;
}

// One character per syllable, U+4E00 on in the order given (with bopomofo when given, one
// for each pinyin syllable), tone 1, frequency 100.
inline kv4cpldb::Database SyllableDatabase(const std::vector<std::string> &pinyin,
                                           const std::vector<std::u16string> &bpmf = {}) {
  kv4cpldb::Database db;
  for (size_t i = 0; i < pinyin.size(); ++i) {
    kv4cpldb::Reading reading;
    reading.character = (char16_t)(0x4E00 + i);
    reading.pinyin = pinyin[i];
    if (!bpmf.empty()) reading.bpmf = bpmf[i];
    reading.frequency = 100;
    db.readings.push_back(reading);
  }
  db.symbols = {{u'，', 60}};
  return db;
}

// 400 characters of the syllable "a" (U+4E00 on, frequency its index), each beginning 40
// six-character phrases (frequency the phrase's index): phrase data of three 64 KiB
// segments. Phrase j of character i: i, i + 1 + j % 2, j, j + 1, j + 2, j + 3 (mod 400).
const u32 kSegmentedCharacters = 400;
inline char16_t SegmentedCharacter(u32 i) { return (char16_t)(0x4E00 + i % kSegmentedCharacters); }
inline kv4cpldb::Database SegmentedDatabase() {
  kv4cpldb::Database db;
  for (u32 i = 0; i < kSegmentedCharacters; ++i) {
    kv4cpldb::Reading reading;
    reading.character = SegmentedCharacter(i);
    reading.pinyin = "a";
    reading.frequency = (u8)i;
    db.readings.push_back(reading);
  }
  auto c = SegmentedCharacter;
  for (u32 i = 0; i < kSegmentedCharacters; ++i) {
    for (u32 j = 0; j < 40; ++j) {
      db.phrases.push_back(
          {{c(i), c(i + 1 + j % 2), c(j), c(j + 1), c(j + 2), c(j + 3)}, (u8)j, {}});
    }
  }
  return db;
}

inline std::vector<u8> BuildImage(const kv4cpldb::Database &db) {
  kv4cpldb::Image image;
  std::string error = kv4cpldb::BuildImage(db, &image);
  EXPECT_EQ(error, "");
  return image.bytes;
}

// A header offset of an image.
inline u32 HeaderOffset(const std::vector<u8> &image, size_t at) {
  return (u32)image[at] << 24 | (u32)image[at + 1] << 16 | (u32)image[at + 2] << 8 | image[at + 3];
}

#endif
