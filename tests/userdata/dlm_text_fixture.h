// Test side of the learned data's exchange: a writer of texts field by field (with the
// closing 65599 hash), exact heap copies of bytes, the export, and a learned model to export.
#ifndef KV4_TESTS_DLM_TEXT_FIXTURE_H
#define KV4_TESTS_DLM_TEXT_FIXTURE_H

#include <cstring>
#include <memory>

#include "core/lx5_byte_io.h"
#include "dlm_fixture.h"

using Bytes = std::vector<u8>;

// Big-endian fields appended in order; Close() appends the hash of everything before it.
struct TextWriter {
  Bytes bytes;

  TextWriter &U8(u32 v) {
    bytes.push_back((u8)v);
    return *this;
  }
  TextWriter &U16(u32 v) { return U8(v >> 8).U8(v); }
  TextWriter &U32(u32 v) { return U16(v >> 16).U16(v); }
  TextWriter &Float(f32 v) {
    u8 packed[5];
    _LX5_WriteFloat(packed, 0, v);
    bytes.insert(bytes.end(), packed, packed + 5);
    return *this;
  }
  TextWriter &Units(const std::u16string &text) {
    for (char16_t c : text) U16(c);
    return *this;
  }
  TextWriter &Category(u16 id, const std::u16string &name, const std::u16string &description,
                       f32 weight = 1.0f) {
    U16(id).Float(weight).U32(0).Float(1.0f).U32(0).U8(1);
    U8((u32)name.size()).Units(name);
    return U8((u32)description.size()).Units(description);
  }
  // A word entry: frequency, the category (versions 2 and 3), language, length, class, flag.
  TextWriter &Word(u8 version, const std::u16string &text, u16 frequency = 1, u16 category = 0,
                   i8 wordClass = 0, u16 language = 0x109) {
    U16(frequency);
    if (version >= 2) U16(category);
    U16(language).U8((u32)text.size()).U8((u8)wordClass).U8(0);
    return Units(text);
  }
  TextWriter &Context(u32 key, const std::vector<std::pair<u16, u16>> &successors) {
    U32(key).U8((u32)successors.size());
    for (auto [index, count] : successors) U16(index).U16(count);
    return *this;
  }
  Bytes Close() const {
    Bytes closed = bytes;
    u32 h = 0;
    for (u8 b : bytes) h = b + 65599u * h;
    for (int shift = 24; shift >= 0; shift -= 8) closed.push_back((u8)(h >> shift));
    return closed;
  }
};

// Rewrites the closing hash over the first size - 4 bytes.
inline void Rehash(Bytes &text) {
  u32 h = 0;
  for (size_t i = 0; i + 4 < text.size(); ++i) h = text[i] + 65599u * h;
  for (int k = 0; k < 4; ++k) text[text.size() - 4 + k] = (u8)(h >> (24 - 8 * k));
}

// A heap copy of exactly the bytes, so that a read past them shows.
inline std::unique_ptr<u8[]> ExactCopy(const Bytes &bytes) {
  std::unique_ptr<u8[]> copy(new u8[bytes.size() > 0 ? bytes.size() : 1]);
  if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
  return copy;
}

inline LX5STATUS ImportText(DlmEngine &dlm, const Bytes &text) {
  return LX5AWDLMImport(dlm.h(), ExactCopy(text).get(), (u32)text.size());
}

// The export of the attached image: the text alone (without the zero fill).
inline Bytes ExportText(DlmEngine &dlm) {
  u32 size = LX5AWDLMGetExportMaxDataSize(dlm.h());
  Bytes buffer(size, 0xAA);
  u32 length = 0;
  EXPECT_EQ(LX5AWDLMExport(dlm.h(), buffer.data(), size, &length), LX5_OK);
  buffer.resize(length);
  return buffer;
}

// A model with something in every section: an integrator's category, words of several
// classes and categories, bigram and trigram contexts in place and chained over more than
// one chunk, and scanned-text hashes.
inline void FillModel(DlmEngine &dlm) {
  dlm.SetLanguages(0x109);
  ASSERT_EQ(_LX5AWDLMSetCategoryRecord(dlm.h(), 300, 5, 1, 0.75f, 2.0f, 1, (const u16 *)u"Team", 4,
                                       (const u16 *)u"People at work", 14),
            LX5_OK);
  ASSERT_EQ(dlm.LearnText(u"good morning to you", 6), LX5_OK);
  ASSERT_EQ(dlm.LearnText(u"good morning all", 6), LX5_OK);
  ASSERT_EQ(dlm.LearnText(u"good night", 5), LX5_OK);
  ASSERT_EQ(LX5AWDLMAddWord(dlm.h(), (const u16 *)u"mine", 4), LX5_OK);
  ASSERT_EQ(LX5AWDLMDeleteWord(dlm.h(), (const u16 *)u"never", 5), LX5_OK);
  ASSERT_NE(_LX5AWDLMStoreWord(dlm.h(), (const u16 *)u"Alice", 5, 300, 0x109, 7, 0, 3), 0xFFFF);
  std::vector<std::pair<u16, u16>> many;
  for (u32 p = 0; p < 8; ++p) many.push_back({dlm.SlotAt(p), (u16)(p + 1)});
  dlm.AddContext(0, 0xC0FFEE, many);
  _LX5AWDLMNoteScannedText(dlm.h(), 0x55);
  _LX5AWDLMNoteScannedText(dlm.h(), 0x66);
}

#endif
