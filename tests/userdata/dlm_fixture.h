// Test side of the learned-data image: its offset table written out on its own (so that a
// layout drift in the engine shows), byte helpers, and an engine with an attached image.
#ifndef KV4_TESTS_DLM_FIXTURE_H
#define KV4_TESTS_DLM_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/lx5_char_services.h"
#include "support/aw_fixture.h"
#include "userdata/dlm_learn.h"
#include "userdata/ud_internal.h"

// Where everything stands in the image; numbers as the format states them.
namespace img {
constexpr u32 kSize = 1249856;
constexpr u32 kVersion = 0, kMarker = 1, kImageSize = 3, kCategoryCap = 7, kWordCap = 9,
              kPoolCap = 11, kContextCap = 13, kChunkCap = 15, kCounter = 17;
constexpr u32 kTable[2] = {21, 452025};
constexpr u32 kTableContextCount = 0, kTableContexts = 2, kTableChunksUsed = 140002,
              kTableChunks = 140004;
constexpr u32 kNegativeFlag = 904029, kFreeUnits = 904030, kPool = 904032;
constexpr u32 kWordCount = 1002032, kWords = 1002034, kSlotMap = 1149034;
constexpr u32 kCategoryCount = 1163034, kCategories = 1163036;
constexpr u32 kRingCount = 1169852, kRingNext = 1169854, kRingHashes = 1169856;

// Word record fields.
constexpr u32 kHash = 0, kFolded = 4, kPoolOffset = 8, kFrequency = 10, kSlot = 12,
              kCategory = 14, kLanguage = 16, kLength = 18, kClass = 19, kCapital = 20;
// Category record fields.
constexpr u32 kCatId = 0, kCatNameLen = 2, kCatName = 3, kCatDescLen = 67, kCatDesc = 68,
              kCatWeight = 196, kCatValue = 200, kCatWeight2 = 204, kCatValue2 = 208,
              kCatState = 212;

constexpr u32 Word(u32 p) { return kWords + 21 * p; }
constexpr u32 SlotMap(u32 s) { return kSlotMap + 2 * s; }
constexpr u32 Unit(u32 u) { return kPool + 2 * u; }
constexpr u32 Category(u32 i) { return kCategories + 213 * i; }
constexpr u32 Context(u32 t, u32 i) { return kTable[t] + kTableContexts + 7 * i; }
constexpr u32 Chunk(u32 t, u32 c) { return kTable[t] + kTableChunks + 26 * c; }
constexpr u32 ContextCount(u32 t) { return kTable[t] + kTableContextCount; }
constexpr u32 ChunksUsed(u32 t) { return kTable[t] + kTableChunksUsed; }
constexpr u32 RingHash(u32 i) { return kRingHashes + 4 * i; }
}  // namespace img

inline u16 Get16(const std::vector<u8> &b, u32 at) { return (u16)(b[at] | (b[at + 1] << 8)); }
inline u32 Get32(const std::vector<u8> &b, u32 at) {
  return (u32)Get16(b, at) | ((u32)Get16(b, at + 2) << 16);
}
inline void Put16(std::vector<u8> &b, u32 at, u16 v) {
  b[at] = (u8)v;
  b[at + 1] = (u8)(v >> 8);
}
inline void Put32(std::vector<u8> &b, u32 at, u32 v) {
  Put16(b, at, (u16)v);
  Put16(b, at + 2, (u16)(v >> 16));
}

// The text for a failure message (units above 0x7F as "?").
inline std::string Narrow(const std::u16string &text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? (char)c : '?';
  return out;
}

inline u32 TestHash(const std::u16string &text) {
  u32 h = 0;
  for (char16_t c : text) h = (u32)c + 65599u * h;
  return h;
}

// A context appended by hand to the attached image: one successor in place (a single pair
// of count 0), or a chain of chunks that the store hands out, with its successors in order.
inline u16 AddDlmContext(LX5AWHandle *handle, std::vector<u8> &image, u32 table, u32 key,
                         const std::vector<std::pair<u16, u16>> &successors) {
  u16 index = Get16(image, img::ContextCount(table));
  u32 at = img::Context(table, index);
  Put32(image, at, key);
  if (successors.size() == 1 && successors[0].second == 0) {
    Put16(image, at + 4, successors[0].first);
    image[at + 6] = 0;
  } else {
    u16 previous = 0xFFFF;
    for (size_t k = 0; k < successors.size(); ++k) {
      if (k % 6 == 0) {
        u16 chunk = _LX5AWDLMAllocChunk(handle, table);
        EXPECT_NE(chunk, 0xFFFF);
        if (previous == 0xFFFF) {
          Put16(image, at + 4, chunk);
        } else {
          Put16(image, img::Chunk(table, previous) + 24, chunk);
        }
        previous = chunk;
      }
      u32 entry = img::Chunk(table, previous) + 4 * (k % 6);
      Put16(image, entry, successors[k].first);
      Put16(image, entry + 2, successors[k].second);
    }
    image[at + 6] = (u8)successors.size();
  }
  Put16(image, img::ContextCount(table), (u16)(index + 1));
  _LX5AWDLMRaiseGeneration(handle, table);
  return index;
}

// An engine with a zero-filled image of the right size attached.
struct DlmEngine : AwEngine {
  std::vector<u8> image = std::vector<u8>(img::kSize, 0);

  DlmEngine() {
    EXPECT_EQ(Start(), LX5_OK);
    EXPECT_EQ(Attach(), LX5_OK);
  }

  LX5STATUS Attach() { return LX5AWDLMInit(h(), image.data(), (u32)image.size()); }
  LX5STATUS Reattach() {
    EXPECT_EQ(LX5AWDLMInit(h(), nullptr, 0), LX5_OK);
    return Attach();
  }

  u16 Add(const std::u16string &text, i8 wordClass = 0, u16 frequency = 1, u16 category = 0,
          u16 language = 0x109, u8 capital = 0) {
    return _LX5AWDLMAddWordRecord(h(), (const u16 *)text.data(), (u16)text.size(), category,
                                  language, frequency, 1, wordClass, capital);
  }

  // The language pair as the word engine holds it (LDB numbers), without loading databases.
  void SetLanguages(u32 primary, u32 secondary = 0) {
    st()->dwPrimaryLdb = primary;
    st()->dwSecondaryLdb = secondary;
  }

  // The engine's context words, nearest the cursor first.
  void SetContext(const std::vector<std::u16string> &words) {
    for (u32 i = 0; i < LX5AWContextWordCount; ++i) {
      LX5AWContextWord &word = st()->contextWords[i];
      word = {};
      if (i >= words.size()) continue;
      word.wLength = (u16)words[i].size();
      for (size_t k = 0; k < words[i].size(); ++k) word.wUnits[k] = words[i][k];
    }
  }

  LX5STATUS LearnText(const std::u16string &text, u8 type, i32 mode = 1, u8 punctuation = 0) {
    return _LX5AWDLMLearnText(h(), (const u16 *)text.data(), (u16)text.size(), mode, type, 0,
                              punctuation);
  }

  // The position of the record of the word in the language (exact form), -1 when none.
  int Find(const std::u16string &text, u16 language = 0x109, u16 category = 0) {
    u16 slot = _LX5AWDLMFindWordSlot(h(), (const u16 *)text.data(), (u16)text.size(), category,
                                     language, 1);
    return slot == 0xFFFF ? -1 : Position(slot);
  }

  // The class (-99 when absent) and frequency (0 when absent) of the word's record.
  i8 ClassOf(const std::u16string &text, u16 language = 0x109, u16 category = 0) {
    int p = Find(text, language, category);
    return p < 0 ? (i8)-99 : ClassAt((u32)p);
  }
  u16 FrequencyOf(const std::u16string &text, u16 language = 0x109, u16 category = 0) {
    int p = Find(text, language, category);
    return p < 0 ? 0 : FrequencyAt((u32)p);
  }

  u16 WordCount() const { return Get16(image, img::kWordCount); }
  u16 Position(u16 slot) const { return Get16(image, img::SlotMap(slot)); }
  u16 SlotAt(u32 position) const { return Get16(image, img::Word(position) + img::kSlot); }
  i8 ClassAt(u32 position) const { return (i8)image[img::Word(position) + img::kClass]; }
  u16 FrequencyAt(u32 position) const {
    return Get16(image, img::Word(position) + img::kFrequency);
  }
  std::u16string TextAt(u32 position) const {
    u32 offset = Get16(image, img::Word(position) + img::kPoolOffset);
    std::u16string text;
    for (u32 i = 0; i < image[img::Word(position) + img::kLength]; ++i) {
      text += (char16_t)Get16(image, img::Unit(offset + i));
    }
    return text;
  }
  std::u16string TextOf(u16 slot) const { return TextAt(Position(slot)); }
  std::vector<std::u16string> Texts() const {
    std::vector<std::u16string> texts;
    for (u32 p = 0; p < WordCount(); ++p) texts.push_back(TextAt(p));
    return texts;
  }

  u16 AddContext(u32 table, u32 key, const std::vector<std::pair<u16, u16>> &successors) {
    return AddDlmContext(h(), image, table, key, successors);
  }

  // The successors {slot, count} of a context, read along its chain.
  std::vector<std::pair<u16, u16>> Successors(u32 table, u32 index) const {
    u32 at = img::Context(table, index);
    u8 count = image[at + 6];
    u16 link = Get16(image, at + 4);
    if (count == 0) return {{link, 0}};
    std::vector<std::pair<u16, u16>> out;
    for (u32 k = 0; k < count; ++k) {
      if (k > 0 && k % 6 == 0) link = Get16(image, img::Chunk(table, link) + 24);
      u32 entry = img::Chunk(table, link) + 4 * (k % 6);
      out.push_back({Get16(image, entry), Get16(image, entry + 2)});
    }
    return out;
  }

  // Writes n records of four units by hand, as a stored image holds them: record p has
  // slot p and the text "w" + three letters of p; classes are given per position.
  void FillWords(u32 n, i8 (*classOf)(u32 position)) {
    for (u32 p = 0; p < n; ++p) {
      std::u16string text = {u'w', (char16_t)(u'a' + p % 26), (char16_t)(u'a' + p / 26 % 26),
                             (char16_t)(u'a' + p / 676)};
      i8 wordClass = classOf(p);
      u32 at = img::Word(p);
      Put32(image, at + img::kHash, TestHash(text));
      Put32(image, at + img::kFolded, TestHash(text));
      Put16(image, at + img::kPoolOffset, (u16)(4 * p));
      Put16(image, at + img::kFrequency, 1);
      Put16(image, at + img::kSlot, (u16)p);
      Put16(image, at + img::kCategory, 0);
      Put16(image, at + img::kLanguage, wordClass == 15 || wordClass == -15 ? 0xFFFF : 0x109);
      image[at + img::kLength] = 4;
      image[at + img::kClass] = (u8)wordClass;
      image[at + img::kCapital] = 0;
      for (u32 i = 0; i < 4; ++i) Put16(image, img::Unit(4 * p + i), text[i]);
      Put16(image, img::SlotMap(p), (u16)p);
    }
    Put16(image, img::kWordCount, (u16)n);
    Put16(image, img::kFreeUnits, (u16)(49000 - 4 * n));
  }

  u32 StoreFault() const { return _LX5AWDLMFindStoreFault(image.data()); }

  // What the store's check does not look at: every record's hashes fit its text, and no
  // successor names a slot without a word once the contexts were checked.
  std::string ContentFault() const {
    for (u32 p = 0; p < WordCount(); ++p) {
      std::u16string text = TextAt(p);
      std::u16string folded = text;
      for (char16_t &c : folded) c = (char16_t)_LX5_SymToLowerLocale(c, 0);
      if (Get32(image, img::Word(p) + img::kHash) != TestHash(text)) {
        return "hash of record " + std::to_string(p);
      }
      if (Get32(image, img::Word(p) + img::kFolded) != TestHash(folded)) {
        return "folded hash of record " + std::to_string(p);
      }
    }
    return "";
  }
};

#endif
