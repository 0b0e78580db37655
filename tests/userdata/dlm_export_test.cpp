// Export and import of the learned data's interchange text: the size estimate, the round trip,
// texts of the older versions, what does not fit, and bad texts that change nothing.
#include "dlm_text_fixture.h"

namespace {

constexpr u16 kEnglish = 0x109;

bool SameImage(const DlmEngine &dlm, const Bytes &before) { return dlm.image == before; }

}  // namespace

TEST(DlmExport, TheEstimateOfAnEmptyImageAndTheBufferChecks) {
  DlmEngine dlm;
  EXPECT_EQ(LX5AWDLMGetExportMaxDataSize(dlm.h()), 2048u);
  Bytes buffer(2048, 0xAA);
  u32 length = 99;
  EXPECT_EQ(LX5AWDLMExport(dlm.h(), buffer.data(), 2047, &length), LX5_ERR_PARAM);
  EXPECT_EQ(length, 0u);
  ASSERT_EQ(LX5AWDLMExport(dlm.h(), buffer.data(), 2048, &length), LX5_OK);
  // Version, counter, "User", no words, two empty tables, an empty ring, the hash.
  ASSERT_EQ(length, 61u);
  TextWriter expected;
  expected.U8(3).U32(Get32(dlm.image, img::kCounter)).U16(1);
  expected.Category(0, u"User", u"User").U16(0).U8(2).U16(0).U16(0).U16(0).U16(0);
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + length), expected.Close());
  EXPECT_EQ(Bytes(buffer.begin() + length, buffer.end()), Bytes(2048 - length, 0));

  EXPECT_EQ(LX5AWDLMExport(dlm.h(), nullptr, 2048, &length), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWDLMExport(dlm.h(), buffer.data(), 2048, nullptr), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWDLMExport(nullptr, buffer.data(), 2048, &length), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWDLMGetExportMaxDataSize(nullptr), 0u);
  dlm.image[img::kMarker] = 0;
  EXPECT_EQ(LX5AWDLMGetExportMaxDataSize(dlm.h()), 0u);
  EXPECT_EQ(LX5AWDLMExport(dlm.h(), buffer.data(), 2048, &length), LX5_ERR_CORRUPT);
  ASSERT_EQ(LX5AWDLMInit(dlm.h(), nullptr, 0), LX5_OK);
  EXPECT_EQ(LX5AWDLMExport(dlm.h(), buffer.data(), 2048, &length), LX5_ERR_NO_DLM);
  EXPECT_EQ(LX5AWDLMImport(dlm.h(), buffer.data(), 2048), LX5_ERR_NO_DLM);
}

TEST(DlmExport, ExportImportExportGivesTheSameBytes) {
  DlmEngine source;
  FillModel(source);
  Bytes text = ExportText(source);
  EXPECT_LE(text.size() + 1024, LX5AWDLMGetExportMaxDataSize(source.h()));

  // Imported with the whole buffer, zero fill included, and with the text's length alone.
  for (bool whole : {true, false}) {
    DlmEngine copy;
    ASSERT_EQ(copy.LearnText(u"replaced", 6), LX5_OK);
    Bytes buffer = text;
    if (whole) buffer.resize(LX5AWDLMGetExportMaxDataSize(source.h()) + 3000, 0);
    ASSERT_EQ(ImportText(copy, buffer), LX5_OK);
    EXPECT_EQ(ExportText(copy), text);
    EXPECT_EQ(copy.Texts(), source.Texts());
    EXPECT_EQ(Get32(copy.image, img::kCounter), Get32(source.image, img::kCounter));
    for (u32 p = 0; p < copy.WordCount(); ++p) EXPECT_EQ(copy.SlotAt(p), p);
    EXPECT_EQ(copy.StoreFault(), 0u);
    EXPECT_EQ(copy.ContentFault(), "");
    // The source is read only.
    EXPECT_EQ(ExportText(source), text);
  }
}

TEST(DlmExport, BadTextsAnswerTheirStatusAndChangeNothing) {
  DlmEngine source;
  FillModel(source);
  Bytes text = ExportText(source);
  DlmEngine dlm;
  ASSERT_EQ(dlm.LearnText(u"kept words", 6), LX5_OK);
  Bytes before = dlm.image;

  Bytes tail = text;
  tail.resize(text.size() + 10, 0);
  tail[text.size() + 7] = 1;
  EXPECT_EQ(ImportText(dlm, tail), LX5_ERR_CORRUPT);
  Bytes version = text;
  version[0] = 4;
  EXPECT_EQ(ImportText(dlm, version), LX5_ERR_DLM_VERSION);
  version[0] = 0;
  EXPECT_EQ(ImportText(dlm, version), LX5_ERR_DLM_VERSION);
  Bytes hash = text;
  hash[text.size() - 1] ^= 1;
  EXPECT_EQ(ImportText(dlm, hash), LX5_ERR_CORRUPT);
  Bytes cut(text.begin(), text.end() - 5);
  EXPECT_EQ(ImportText(dlm, cut), LX5_ERR_CORRUPT);
  EXPECT_EQ(LX5AWDLMImport(dlm.h(), nullptr, 10), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWDLMImport(dlm.h(), text.data(), 0), LX5_ERR_PARAM);
  EXPECT_TRUE(SameImage(dlm, before));

  // Fields outside what an image can hold: a word of 65 units, more hashes than the ring has.
  TextWriter words;
  words.U8(3).U32(1).U16(0).U16(1).Word(3, std::u16string(65, u'a'));
  words.U8(2).U16(0).U16(0).U16(0).U16(0);
  EXPECT_EQ(ImportText(dlm, words.Close()), LX5_ERR_CORRUPT);
  TextWriter ring;
  ring.U8(3).U32(1).U16(0).U16(0).U8(2).U16(0).U16(0).U16(20001).U16(0);
  for (u32 i = 0; i < 20001; ++i) ring.U32(i);
  EXPECT_EQ(ImportText(dlm, ring.Close()), LX5_ERR_CORRUPT);
  TextWriter next;
  next.U8(3).U32(1).U16(0).U16(0).U8(2).U16(0).U16(0).U16(0).U16(20000);
  EXPECT_EQ(ImportText(dlm, next.Close()), LX5_ERR_CORRUPT);
  EXPECT_TRUE(SameImage(dlm, before));
}

TEST(DlmExport, OlderVersionsAndWhatTheyLack) {
  // Version 1: words of category 0, only "User", no scanned texts.
  TextWriter v1;
  v1.U8(1).U32(77).U16(2).Word(1, u"one", 3).Word(1, u"two", 4, 0, -1);
  v1.U8(2).U16(1).Context(0x10, {{1, 5}, {0, 1}}).U16(0);
  DlmEngine dlm;
  _LX5AWDLMNoteScannedText(dlm.h(), 9);
  ASSERT_EQ(ImportText(dlm, v1.Close()), LX5_OK);
  EXPECT_EQ(dlm.Texts(), (std::vector<std::u16string>{u"one", u"two"}));
  EXPECT_EQ(dlm.FrequencyOf(u"two"), 4);
  EXPECT_EQ(dlm.ClassOf(u"two"), -1);
  EXPECT_EQ(Get16(dlm.image, img::kCategoryCount), 1);
  EXPECT_EQ(Get16(dlm.image, img::kRingCount), 0);
  EXPECT_EQ(Get32(dlm.image, img::kCounter), 77u);
  EXPECT_EQ(dlm.Successors(0, 0), (std::vector<std::pair<u16, u16>>{{1, 5}, {0, 1}}));

  // Version 2: categories, a repeated id skipped, the text's "User" record not taken.
  TextWriter v2;
  v2.U8(2).U32(5).U16(4);
  v2.Category(0, u"Mine", u"").Category(300, u"First", u"").Category(300, u"Again", u"");
  v2.Category(301, std::u16string(40, u'n'), std::u16string(70, u'd'), 0.5f);
  v2.U16(1).Word(2, u"Bob", 2, 300, 3).U8(2).U16(0).U16(0);
  ASSERT_EQ(ImportText(dlm, v2.Close()), LX5_OK);
  ASSERT_EQ(Get16(dlm.image, img::kCategoryCount), 3);
  EXPECT_EQ(dlm.image[img::Category(0) + img::kCatNameLen], 4);  // "User"
  EXPECT_EQ(Get16(dlm.image, img::Category(1) + img::kCatName), u'F');
  EXPECT_EQ(dlm.image[img::Category(2) + img::kCatNameLen], 32);
  EXPECT_EQ(dlm.image[img::Category(2) + img::kCatDescLen], 64);
  EXPECT_EQ(Get32(dlm.image, img::Category(2) + img::kCatWeight), 0x3F000000u);
  EXPECT_EQ(dlm.ClassOf(u"Bob", kEnglish, 300), 3);
  EXPECT_EQ(dlm.StoreFault(), 0u);
}

TEST(DlmExport, WhatDoesNotFitIsDropped) {
  // 765 words of 64 units fill the pool but for 40 units: the next word and every later one
  // are dropped, with the successors that name them and contexts left without any.
  TextWriter text;
  text.U8(3).U32(0).U16(0).U16(768);
  for (u32 i = 0; i < 766; ++i) {
    std::u16string word(64, (char16_t)(u'a' + i % 26));
    word[0] = (char16_t)(0x100 + i);
    text.Word(3, word);
  }
  text.Word(3, u"z").Word(3, u"y");
  text.U8(3).U16(3);
  text.Context(1, {{766, 1}});                         // names a dropped word only
  text.Context(2, {{0, 2}});                           // one successor of count 2
  text.Context(3, {{767, 4}, {1, 1}});                 // one successor left, count 1
  text.U16(1).Context(4, {{2, 1}});
  text.U16(1).Context(5, {{3, 1}});                    // a third table is read and dropped
  text.U16(1).U16(1).U32(0xBEEF);
  DlmEngine dlm;
  ASSERT_EQ(ImportText(dlm, text.Close()), LX5_OK);
  EXPECT_EQ(dlm.WordCount(), 765);
  EXPECT_EQ(Get16(dlm.image, img::kFreeUnits), 40);
  ASSERT_EQ(Get16(dlm.image, img::ContextCount(0)), 2);
  EXPECT_EQ(Get32(dlm.image, img::Context(0, 0)), 2u);
  EXPECT_EQ(dlm.Successors(0, 0), (std::vector<std::pair<u16, u16>>{{0, 2}}));  // in a chunk
  EXPECT_EQ(dlm.Successors(0, 1), (std::vector<std::pair<u16, u16>>{{1, 0}}));  // in place
  EXPECT_EQ(Get16(dlm.image, img::ChunksUsed(0)), 1);
  EXPECT_EQ(Get16(dlm.image, img::ContextCount(1)), 1);
  EXPECT_EQ(Get32(dlm.image, img::RingHash(0)), 0xBEEFu);
  EXPECT_EQ(dlm.StoreFault(), 0u);
}

// Every cut of a text, and every byte of it at its extremes with the hash made to fit again,
// is read inside its bytes (AddressSanitizer); a refused text changes nothing and an
// accepted one leaves a sound image.
TEST(DlmExport, CutAndMutatedTextsStayInsideTheirBytes) {
  DlmEngine source;
  source.SetLanguages(kEnglish);
  ASSERT_EQ(_LX5AWDLMSetCategoryRecord(source.h(), 300, 0, 0, 1, 1, 1, (const u16 *)u"C", 1,
                                       nullptr, 0),
            LX5_OK);
  ASSERT_EQ(source.LearnText(u"ab cd ab", 6), LX5_OK);
  ASSERT_NE(_LX5AWDLMStoreWord(source.h(), (const u16 *)u"ef", 2, 300, kEnglish, 2, 0, 3), 0xFFFF);
  _LX5AWDLMNoteScannedText(source.h(), 3);
  Bytes text = ExportText(source);

  DlmEngine dlm;
  ASSERT_EQ(dlm.LearnText(u"kept", 6), LX5_OK);
  Bytes before = dlm.image;
  for (size_t cut = 0; cut < text.size(); ++cut) {
    LX5STATUS status = ImportText(dlm, Bytes(text.begin(), text.begin() + cut));
    EXPECT_NE(status, LX5_OK) << "cut at " << cut;
    EXPECT_TRUE(SameImage(dlm, before)) << "cut at " << cut;
  }
  for (size_t at = 0; at + 4 < text.size(); ++at) {
    for (u8 value : {0x00, 0x01, 0xFF}) {
      Bytes mutated = text;
      mutated[at] = value;
      Rehash(mutated);
      if (ImportText(dlm, mutated) == LX5_OK) {
        EXPECT_EQ(dlm.StoreFault(), 0u) << "byte " << at << " = " << (int)value;
        before = dlm.image;
      } else {
        EXPECT_TRUE(SameImage(dlm, before)) << "byte " << at << " = " << (int)value;
      }
    }
  }
}
