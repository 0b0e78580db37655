// Test side of the user-dictionary buffer: its layout written out on its own, a record walk,
// checksum and consistency check of the test's own, a builder of buffers laid out by hand,
// and an engine with an attached buffer.
#ifndef KV4_TESTS_RUDB_FIXTURE_H
#define KV4_TESTS_RUDB_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "dlm_fixture.h"
#include "support/aw_fixture.h"
#include "userdata/lx5_userdata.h"
#include "userdata/rudb_calls.h"

namespace rudb {

constexpr u32 kSize = 0, kChecksum = 2, kUpdates = 4, kUsers = 6, kReorders = 8, kFreeBytes = 10,
              kThreshold = 12, kRegions = 20, kHeader = 40;
constexpr u32 Region(u32 i) { return kRegions + 2 * i; }

using ::Get16;
using ::Put16;

inline std::u16string Text(const u16 *units, u16 length) {
  return std::u16string((const char16_t *)units, length);
}

inline u32 Area(const std::vector<u8> &b) { return (u32)Get16(b, kSize) - kHeader; }
inline u8 At(const std::vector<u8> &b, u32 position) { return b[kHeader + position % Area(b)]; }
inline u8 &Ref(std::vector<u8> &b, u32 position) { return b[kHeader + position % Area(b)]; }
inline u16 At16(const std::vector<u8> &b, u32 position) {
  return (u16)((At(b, position) << 8) | At(b, position + 1));
}

enum Kind { kUser, kReorder, kFree };

struct Rec {
  u32 position;
  Kind kind;
  u32 size;
  std::u16string text;
  u16 frequency;
  u8 language;
};

inline Rec Read(const std::vector<u8> &b, u32 position) {
  Rec r{position % Area(b), kFree, 1, u"", 0, 0};
  u8 first = At(b, position);
  if (first < 0x80 || first >= 0xC0) {
    r.kind = first < 0x80 ? kUser : kReorder;
    u32 length = first < 0x80 ? first : (first & 0x3Fu);
    u32 units = r.kind == kUser ? 3 : 4;
    r.size = 2 * length + units;
    r.frequency = At16(b, position + 1);
    if (r.kind == kReorder) r.language = At(b, position + 3);
    for (u32 i = 0; i < length; ++i) r.text.push_back((char16_t)At16(b, position + units + 2 * i));
  } else if (first != 0xA0) {
    r.size = ((first & 0x1Fu) << 8) | At(b, position + 1);
  }
  return r;
}

// The records once around the area from the start of region 0.
inline std::vector<Rec> Walk(const std::vector<u8> &b) {
  std::vector<Rec> out;
  u32 position = Get16(b, Region(0));
  for (u32 walked = 0; walked < Area(b);) {
    Rec r = Read(b, position);
    if (r.size == 0) break;
    out.push_back(r);
    walked += r.size;
    position += r.size;
  }
  return out;
}

// A record's kind and size from its first bytes, without its text.
inline void Shape(const std::vector<u8> &b, u32 area, u32 position, Kind *kind, u32 *size) {
  u8 first = b[kHeader + position % area];
  if (first < 0x80) {
    *kind = kUser;
    *size = 2u * first + 3;
  } else if (first >= 0xC0) {
    *kind = kReorder;
    *size = 2u * (first & 0x3Fu) + 4;
  } else {
    *kind = kFree;
    *size = first == 0xA0 ? 1u : ((first & 0x1Fu) << 8) | b[kHeader + (position + 1) % area];
  }
}

inline u16 Checksum(const std::vector<u8> &b) {
  u16 sum = 0;
  for (u32 field : {kSize, kUsers, kReorders, kFreeBytes, kThreshold}) {
    sum = (u16)(sum + Get16(b, field));
  }
  for (u32 i = 0; i < 10; ++i) sum = (u16)(sum + Get16(b, Region(i)));
  const u32 area = Area(b);
  u32 position = Get16(b, Region(0));
  for (u32 walked = 0; walked < area;) {
    Kind kind;
    u32 size;
    Shape(b, area, position, &kind, &size);
    if (size == 0) break;
    u32 counted = kind != kFree ? size : size == 1 ? 1 : 2;
    for (u32 i = 0; i < counted; ++i) sum = (u16)(sum + b[kHeader + (position + i) % area]);
    walked += size;
    position += size;
  }
  return sum;
}

// The records tile the area exactly, every region offset stands on a marker met in region
// order, the counts and free bytes match the records and the stored checksum is right.
inline void ExpectConsistent(const std::vector<u8> &b) {
  const u32 area = Area(b);
  u32 tiled = 0;
  u32 users = 0;
  u32 reorders = 0;
  u32 freeBytes = 0;
  u32 region = 0;
  u32 position = Get16(b, Region(0));
  while (tiled < area) {
    Kind kind;
    u32 size;
    Shape(b, area, position, &kind, &size);
    ASSERT_NE(size, 0u);
    if (region < 10 && position % area == Get16(b, Region(region))) {
      EXPECT_EQ(At(b, position), 0xA0) << "marker of region " << region;
      ++region;
    }
    tiled += size;
    position += size;
    if (kind == kUser) ++users;
    if (kind == kReorder) ++reorders;
    if (kind == kFree) freeBytes += size;
    EXPECT_LE(size, 8191u);
  }
  EXPECT_EQ(tiled, area) << "the records tile the area";
  EXPECT_EQ(region, 10u) << "every region is met, in order";
  EXPECT_EQ(Get16(b, kUsers), users);
  EXPECT_EQ(Get16(b, kReorders), reorders);
  EXPECT_EQ(Get16(b, kFreeBytes), freeBytes - 10);
  EXPECT_EQ(Get16(b, kChecksum), Checksum(b));
}

inline std::vector<Rec> Words(const std::vector<u8> &b) {
  std::vector<Rec> out;
  for (const Rec &r : Walk(b)) {
    if (r.kind != kFree) out.push_back(r);
  }
  return out;
}

// The word record of the text (a user word unless asked otherwise); size 0 when absent.
inline Rec FindRec(const std::vector<Rec> &words, const std::u16string &text, Kind kind = kUser) {
  for (const Rec &r : words) {
    if (r.text == text && r.kind == kind) return r;
  }
  return Rec{0, kFree, 0, u"", 0, 0};
}

// A record laid out by hand: a word, or a free block of `size` bytes.
struct Item {
  Kind kind;
  std::u16string text;
  u16 frequency;
  u8 language;
  u32 size;
};
inline Item User(const std::u16string &text, u16 frequency = 160) {
  return Item{kUser, text, frequency, 0, 0};
}
inline Item Reorder(const std::u16string &text, u16 frequency, u8 language) {
  return Item{kReorder, text, frequency, language, 0};
}
inline Item Free(u32 size) { return Item{kFree, u"", 0, 0, size}; }

inline void PutItem(std::vector<u8> &b, u32 position, const Item &item) {
  if (item.kind == kFree) {
    if (item.size == 1) {
      Ref(b, position) = 0xA0;
    } else {
      Ref(b, position) = (u8)(0x80 | (item.size >> 8));
      Ref(b, position + 1) = (u8)item.size;
    }
    return;
  }
  u32 n = (u32)item.text.size();
  u32 p = position;
  Ref(b, p++) = item.kind == kUser ? (u8)n : (u8)(0xC0 | n);
  Ref(b, p++) = (u8)(item.frequency >> 8);
  Ref(b, p++) = (u8)item.frequency;
  if (item.kind == kReorder) Ref(b, p++) = item.language;
  for (char16_t c : item.text) {
    Ref(b, p++) = (u8)(c >> 8);
    Ref(b, p++) = (u8)c;
  }
}

inline u32 ItemSize(const Item &item) {
  if (item.kind == kFree) return item.size;
  return 2 * (u32)item.text.size() + (item.kind == kUser ? 3 : 4);
}

// A sealed buffer of the size whose region i has lengths[i] bytes (region 0 starting at
// first) and holds its marker, the items, then free blocks up to its end.
inline std::vector<u8> Build(u32 size, u32 first, const std::array<u32, 10> &lengths,
                             const std::array<std::vector<Item>, 10> &items) {
  std::vector<u8> b(size, 0x5A);
  Put16(b, kSize, (u16)size);
  u32 users = 0;
  u32 reorders = 0;
  u32 freeBytes = 0;
  u32 position = first;
  for (u32 i = 0; i < 10; ++i) {
    Put16(b, Region(i), (u16)(position % Area(b)));
    PutItem(b, position, Free(1));
    u32 used = 1;
    for (const Item &item : items[i]) {
      PutItem(b, position + used, item);
      used += ItemSize(item);
      if (item.kind == kUser) ++users;
      if (item.kind == kReorder) ++reorders;
      if (item.kind == kFree) freeBytes += item.size;
    }
    EXPECT_LE(used, lengths[i]) << "region " << i;
    for (u32 rest = lengths[i] - used; rest != 0;) {
      u32 block = rest > 8191 ? 8191 : rest;
      if (rest - block == 1) --block;  // never leave a single byte after a long block
      PutItem(b, position + used, Free(block));
      used += block;
      rest -= block;
      freeBytes += block;
    }
    position += lengths[i];
  }
  EXPECT_EQ(position - first, Area(b));
  Put16(b, kUsers, (u16)users);
  Put16(b, kReorders, (u16)reorders);
  Put16(b, kFreeBytes, (u16)freeBytes);
  Put16(b, kThreshold, 54);
  for (u32 field : {kUpdates, 14u, 16u, 18u}) Put16(b, field, 0);
  Put16(b, kChecksum, Checksum(b));
  return b;
}

// Ten equal regions (region 9 takes the rest).
inline std::array<u32, 10> EqualRegions(u32 size) {
  std::array<u32, 10> lengths;
  u32 area = size - kHeader;
  for (u32 i = 0; i < 10; ++i) lengths[i] = i < 9 ? area / 10 : area - 9 * (area / 10);
  return lengths;
}

}  // namespace rudb

// An engine with an RUDB buffer; English (9) is the primary language.
class RudbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(engine_.Start(), LX5_OK);
    st()->dwPrimaryLdb = 0x109;
    st()->dwActiveLanguage = 0x109;
  }

  LX5AWEngineState *st() { return engine_.st(); }
  LX5AWHandle *h() { return engine_.h(); }

  LX5STATUS Attach(u32 size = 10240, LX5AWDBWriteCallback callback = nullptr) {
    buffer_.assign(size, 0);
    return AttachAsIs(callback);
  }
  // Attaches buffer_ as it stands.
  LX5STATUS AttachAsIs(LX5AWDBWriteCallback callback = nullptr) {
    return LX5AWRUDBInit(h(), (u16 *)buffer_.data(), (u16)buffer_.size(), callback);
  }

  LX5STATUS AddUser(const std::u16string &text, u16 frequency = 160) {
    return _LX5AWRUDBAddUserWord(h(), (const u16 *)text.data(), (u16)text.size(), frequency);
  }
  LX5STATUS AddReorder(const std::u16string &text, u16 frequency, u8 language, u8 slot = 1) {
    SelLstWord word = {};
    word.info.wWordLen = (u16)text.size();
    for (size_t i = 0; i < text.size(); ++i) word.info.wUnits[i] = text[i];
    word.bLanguageSlot = slot;
    return _LX5AWRUDBAddReorderWord(h(), &word, frequency, language, 1, 0);
  }
  u16 Find(const std::u16string &text, u8 kind = 0, u8 exact = 1, u8 choice = 3, u8 bump = 0) {
    return _LX5AWRUDBFindWord(h(), (const u16 *)text.data(), (u16)text.size(), choice, kind, bump,
                              exact);
  }
  LX5STATUS DeleteUser(const std::u16string &text) {
    return _LX5AWRUDBDeleteUserWord(h(), (const u16 *)text.data(), (u16)text.size());
  }
  LX5STATUS DeleteReorder(const std::u16string &text) {
    return _LX5AWRUDBDeleteReorderWord(h(), (const u16 *)text.data(), (u16)text.size());
  }

  std::vector<rudb::Rec> Words() { return rudb::Words(buffer_); }
  // The stored frequency of a user word (or reorder word), -1 when absent.
  int Frequency(const std::u16string &text, rudb::Kind kind = rudb::kUser) {
    rudb::Rec r = rudb::FindRec(Words(), text, kind);
    return r.size == 0 ? -1 : r.frequency;
  }
  u16 Field(u32 offset) { return Get16(buffer_, offset); }

  AwEngine engine_;
  std::vector<u8> buffer_;
};

#endif
