// Export of images of the older layouts (versions 1 and 2) and of the current one without
// attaching them: header tests, the texts they give, and damaged images read in bounds.
#include "dlm_text_fixture.h"

namespace {

constexpr u32 kV1Size = 1121032;
constexpr u32 kV2Size = 1169852;

void PutLE16(Bytes &b, u32 at, u16 v) { Put16(b, at, v); }

// A version-1 image: its own header, tables at 19, 15-byte word records.
Bytes VersionOneImage() {
  Bytes image(kV1Size, 0);
  image[0] = 1;
  PutLE16(image, 1, 0x1428);
  Put32(image, 3, kV1Size);
  PutLE16(image, 7, 7000);
  PutLE16(image, 9, 49000);
  PutLE16(image, 11, 20000);
  PutLE16(image, 13, 12000);
  Put32(image, 15, 0x01020304);
  const std::u16string words[] = {u"one", u"two"};
  for (u32 p = 0; p < 2; ++p) {
    u32 at = 1002032 + 15 * p;
    PutLE16(image, at + 4, (u16)(3 * p));        // pool offset
    PutLE16(image, at + 6, (u16)(10 + p));       // frequency
    PutLE16(image, at + 10, 0x109);              // language
    image[at + 12] = 3;                          // length
    image[at + 13] = (u8)(i8)-p;                 // class
    for (u32 i = 0; i < 3; ++i) PutLE16(image, 904030 + 2 * (3 * p + i), words[p][i]);
    PutLE16(image, 1107032 + 2 * p, (u16)p);     // slot map
  }
  PutLE16(image, 1002030, 2);
  // One bigram context whose single successor (slot 1) stands in place.
  PutLE16(image, 19, 1);
  Put32(image, 19 + 2, 0xABCD);
  PutLE16(image, 19 + 2 + 4, 1);
  return image;
}

// The current image of an engine cut to the version-2 layout.
Bytes VersionTwoImage(const DlmEngine &dlm) {
  Bytes image(dlm.image.begin(), dlm.image.begin() + kV2Size);
  image[0] = 2;
  Put32(image, 3, kV2Size);
  return image;
}

Bytes ExportOld(const Bytes &image, LX5STATUS expected = LX5_OK, u32 extra = 0) {
  u32 size = LX5AWDLMGetExportMaxDataSizeOldVersion(image.data(), (u32)image.size());
  Bytes buffer(size + extra, 0xAA);
  u32 length = 0;
  EXPECT_EQ(LX5AWDLMExportOldVersion(image.data(), (u32)image.size(), buffer.data(),
                                     (u32)buffer.size(), &length),
            expected);
  if (expected != LX5_OK) return {};
  EXPECT_EQ(Bytes(buffer.begin() + length, buffer.end()), Bytes(buffer.size() - length, 0));
  buffer.resize(length);
  return buffer;
}

}  // namespace

TEST(DlmOldExport, AVersionOneImageHasNoCategoriesAndShortWordHeaders) {
  Bytes image = VersionOneImage();
  Bytes text = ExportOld(image, LX5_OK, 5000);
  TextWriter expected;
  expected.U8(1).U32(0x01020304).U16(2);
  expected.U16(10).U16(0x109).U8(3).U8(0).U8(0).Units(u"one");
  expected.U16(11).U16(0x109).U8(3).U8(0xFF).U8(0).Units(u"two");
  expected.U8(2).U16(1).Context(0xABCD, {{1, 1}}).U16(0);
  EXPECT_EQ(text, expected.Close());
  // Estimate: 7, 2 x (7 + 6), 1, 2 + 9, 2, 4; then a KiB more.
  EXPECT_EQ(LX5AWDLMGetExportMaxDataSizeOldVersion(image.data(), kV1Size), 2048u);

  DlmEngine dlm;
  ASSERT_EQ(ImportText(dlm, text), LX5_OK);
  EXPECT_EQ(dlm.Texts(), (std::vector<std::u16string>{u"one", u"two"}));
  EXPECT_EQ(Get16(dlm.image, img::Word(1) + img::kCategory), 0);

  // The same bytes passed with the size of version 2.
  image.resize(kV2Size, 0);
  u32 length = 7;
  Bytes buffer(4096);
  EXPECT_EQ(LX5AWDLMExportOldVersion(image.data(), kV2Size, buffer.data(), 4096, &length),
            LX5_ERR_BUFFER_SIZE);
  EXPECT_EQ(LX5AWDLMGetExportMaxDataSizeOldVersion(image.data(), kV2Size), 0u);
}

TEST(DlmOldExport, AVersionTwoImageImportedAgainGivesBackItsWords) {
  DlmEngine source;
  FillModel(source);
  Bytes image = VersionTwoImage(source);
  Bytes text = ExportOld(image);
  ASSERT_EQ(text[0], 2);
  DlmEngine dlm;
  ASSERT_EQ(ImportText(dlm, text), LX5_OK);
  EXPECT_EQ(dlm.Texts(), source.Texts());
  EXPECT_EQ(Get16(dlm.image, img::kRingCount), 0);
  EXPECT_EQ(std::memcmp(&dlm.image[img::Category(1)], &source.image[img::Category(1)], 213), 0);
  EXPECT_EQ(dlm.StoreFault(), 0u);

  // The current layout gives exactly what the export of the attached image gives.
  EXPECT_EQ(ExportOld(source.image), ExportText(source));
}

TEST(DlmOldExport, AVersionTwoImageWithOneCategoryAndNoWords) {
  DlmEngine source;
  Bytes image = VersionTwoImage(source);
  TextWriter expected;
  expected.U8(2).U32(Get32(image, img::kCounter)).U16(1).Category(0, u"User", u"User");
  expected.U16(0).U8(2).U16(0).U16(0);
  EXPECT_EQ(ExportOld(image, LX5_OK, 100000), expected.Close());
}

TEST(DlmOldExport, StatusesOfTheHeaderAndBufferTests) {
  Bytes image = VersionOneImage();
  u32 size = LX5AWDLMGetExportMaxDataSizeOldVersion(image.data(), kV1Size);
  Bytes buffer(size);
  u32 length = 7;
  EXPECT_EQ(LX5AWDLMExportOldVersion(nullptr, kV1Size, buffer.data(), size, &length), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWDLMExportOldVersion(image.data(), 0, buffer.data(), size, &length),
            LX5_ERR_BUFFER_SIZE);
  EXPECT_EQ(length, 7u);
  // A version-1 image clears the length before its buffer tests, and a null length is safe.
  EXPECT_EQ(LX5AWDLMExportOldVersion(image.data(), kV1Size, nullptr, size, &length), LX5_ERR_NULL);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(LX5AWDLMExportOldVersion(image.data(), kV1Size, buffer.data(), size, nullptr),
            LX5_ERR_NULL);
  // The buffer must hold the size query's answer, even where the text would fit.
  EXPECT_EQ(LX5AWDLMExportOldVersion(image.data(), kV1Size, buffer.data(), size - 1, &length),
            LX5_ERR_PARAM);

  image[0] = 4;
  EXPECT_EQ(LX5AWDLMExportOldVersion(image.data(), kV1Size, buffer.data(), size, &length),
            LX5_ERR_DLM_VERSION);
  EXPECT_EQ(LX5AWDLMGetExportMaxDataSizeOldVersion(image.data(), kV1Size), 0u);
  image[0] = 1;
  for (u32 at : {1u, 3u, 7u, 9u, 11u, 13u}) {
    Bytes damaged = image;
    damaged[at] ^= 0x10;
    EXPECT_EQ(LX5AWDLMExportOldVersion(damaged.data(), kV1Size, buffer.data(), size, &length),
              LX5_ERR_CORRUPT)
        << at;
    EXPECT_EQ(LX5AWDLMGetExportMaxDataSizeOldVersion(damaged.data(), kV1Size), 0u);
  }
  EXPECT_EQ(LX5AWDLMGetExportMaxDataSizeOldVersion(nullptr, kV1Size), 0u);
}

// Counts, lengths and links of a damaged image that passes the header tests are followed only
// as far as the image holds them; the text still fits the size the query gave.
TEST(DlmOldExport, ADamagedImageIsReadInsideItsBytes) {
  DlmEngine source;
  FillModel(source);
  for (u8 version : {2, 3}) {
    Bytes image = version == 2 ? VersionTwoImage(source) : source.image;
    Put16(image, img::kWordCount, 60000);
    Put16(image, img::kCategoryCount, 99);
    for (u32 i = 0; i < 32; ++i) {
      image[img::Category(i) + img::kCatNameLen] = 255;
      image[img::Category(i) + img::kCatDescLen] = 255;
    }
    Put16(image, img::Word(0) + img::kPoolOffset, 48990);
    image[img::Word(0) + img::kLength] = 200;
    Put16(image, img::Word(1) + img::kSlot, 9999);
    Put16(image, img::ContextCount(0), 65535);
    Put16(image, img::Context(0, 0) + 4, 11999);
    image[img::Context(0, 0) + 6] = 255;
    Put16(image, img::Chunk(0, 11999) + 24, 40000);
    Put16(image, img::Context(0, 1) + 4, 60000);
    image[img::Context(0, 1) + 6] = 0;
    if (version == 3) Put16(image, img::kRingCount, 65535);
    Bytes text = ExportOld(image);
    EXPECT_FALSE(text.empty());
  }
}
