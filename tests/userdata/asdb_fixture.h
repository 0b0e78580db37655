// Test side of the auto-substitution buffer: its layout written out on its own, a checksum
// and record walk of the test's own, and an engine with an attached buffer and languages
// whose databases carry auto-substitution lists.
#ifndef KV4_TESTS_ASDB_FIXTURE_H
#define KV4_TESTS_ASDB_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dlm_fixture.h"
#include "support/aw_fixture.h"
#include "userdata/lx5_userdata.h"

namespace asdb {

constexpr u32 kHeader = 472;
constexpr u32 kSize = 0, kChecksum = 2, kCount = 4, kFree = 6, kBuckets = 20, kList = 32,
              kRecords = 72;
constexpr u32 Bucket(u32 i) { return kBuckets + 2 * i; }
constexpr u32 ListEntry(u32 i) { return kList + 4 * i; }
constexpr u32 Record(u32 i) { return kRecords + 40 * i; }
constexpr u32 kRecordCount = 4, kRecordEnabled = 6, kRecordBitmap = 8;

// Header fields in little-endian order, as the learned-data image's are.
using ::Get16;
using ::Get32;
using ::Put16;
using ::Put32;

inline u32 Area(const std::vector<u8> &b) { return (u32)b.size() - kHeader; }
inline u8 &Ring(std::vector<u8> &b, u32 position) { return b[kHeader + position % Area(b)]; }
inline u8 RingAt(const std::vector<u8> &b, u32 position) { return b[kHeader + position % Area(b)]; }

enum Kind { kEntry, kRun, kByte, kInvalid };

struct Rec {
  u32 position;
  Kind kind;
  u32 size;
  std::u16string shortcut;
  std::u16string substitution;
};

inline Kind KindOf(u8 first) {
  if (first >= 0x80 && first <= 0x9F) return kEntry;
  if (first >= 0x60 && first <= 0x7F) return kRun;
  if (first >= 0x40 && first <= 0x5F) return kByte;
  return kInvalid;
}

// The records from the start of bucket 0 once around the ring, as the format defines them.
inline std::vector<Rec> Walk(const std::vector<u8> &b) {
  std::vector<Rec> out;
  u32 area = Area(b);
  u32 position = Get16(b, Bucket(0));
  for (u32 walked = 0; walked < area;) {
    Rec r{position % area, KindOf(RingAt(b, position)), 1, u"", u""};
    if (r.kind == kEntry) {
      u8 a = RingAt(b, position + 2);
      u8 c = RingAt(b, position + 3);
      r.size = 4 + 2u * (a + c);
      for (u32 i = 0; i < (u32)a + c; ++i) {
        char16_t unit =
            (char16_t)((RingAt(b, position + 4 + 2 * i) << 8) | RingAt(b, position + 5 + 2 * i));
        (i < a ? r.shortcut : r.substitution).push_back(unit);
      }
    } else if (r.kind == kRun) {
      r.size = ((RingAt(b, position) & 0x1F) << 8) | RingAt(b, position + 1);
      if (r.size == 0) break;
    }
    out.push_back(r);
    walked += r.size;
    position += r.size;
  }
  return out;
}

// The checksum as the format defines it, for a buffer whose records are sound.
inline u16 Checksum(const std::vector<u8> &b) {
  u16 sum = (u16)(Get16(b, kSize) + Get16(b, kCount) + Get16(b, kFree));
  for (u32 i = 0; i < 6; ++i) sum = (u16)(sum + Get16(b, Bucket(i)));
  for (u32 i = 0; i < 10; ++i) {
    sum = (u16)(sum + Get16(b, ListEntry(i)) + Get16(b, Record(i)) +
                Get16(b, Record(i) + kRecordCount) + Get16(b, Record(i) + kRecordEnabled));
    for (u32 k = 0; k < 32; ++k) sum = (u16)(sum + b[Record(i) + kRecordBitmap + k]);
  }
  for (const Rec &r : Walk(b)) {
    u32 counted = r.kind == kEntry ? r.size : r.kind == kRun ? 2 : 1;
    for (u32 i = 0; i < counted; ++i) sum = (u16)(sum + RingAt(b, r.position + i));
  }
  return sum;
}

inline void Reseal(std::vector<u8> &b) { Put16(b, kChecksum, Checksum(b)); }

inline std::vector<std::u16string> Shortcuts(const std::vector<u8> &b) {
  std::vector<std::u16string> out;
  for (const Rec &r : Walk(b)) {
    if (r.kind == kEntry) out.push_back(r.shortcut);
  }
  return out;
}

// The stored checksum is right, the free count matches the free records, the entry count
// the entries, and every bucket start holds a separator.
inline void ExpectConsistent(const std::vector<u8> &b) {
  EXPECT_EQ(Get16(b, kChecksum), Checksum(b));
  u32 entries = 0;
  u32 freeBytes = 0;
  for (const Rec &r : Walk(b)) {
    if (r.kind == kEntry) ++entries;
    if (r.kind == kRun || r.kind == kByte) freeBytes += r.size;
  }
  EXPECT_EQ(Get16(b, kCount), entries);
  EXPECT_EQ(Get16(b, kFree), freeBytes - 6);
  for (u32 i = 0; i < 6; ++i) EXPECT_EQ(RingAt(b, Get16(b, Bucket(i))), 0x40) << "bucket " << i;
}

}  // namespace asdb

inline std::u16string U(const u16 *units, u16 length) {
  return std::u16string((const char16_t *)units, length);
}

// An engine with languages whose databases may carry auto-substitution lists, and an ASDB.
// English (9) without a list is the language until a test chooses another.
class AsdbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(engine_.Start(), LX5_OK);
    AddLanguage(9, {});
    UseLanguage(9);
  }

  LX5AWEngineState *st() { return engine_.st(); }
  LX5AWHandle *h() { return engine_.h(); }

  // A database of a few words whose AS module lists the pairs.
  void AddLanguage(u8 id, const std::vector<std::pair<std::u16string, std::u16string>> &pairs) {
    kv4ldb::Options options;
    for (const auto &p : pairs) options.substitutions.push_back({p.first, p.second});
    engine_.images[0x100u | id] = AwEngine::BuildWords(id, {u"the", u"and", u"of"}, options);
  }
  void UseLanguage(u8 id, u8 secondary = 0) {
    ASSERT_EQ(engine_.Bind(), LX5_OK);
    ASSERT_EQ(LX5AWLdbSetLanguage(h(), id, secondary), LX5_OK);
  }

  LX5STATUS Attach(u32 size = 10240) {
    buffer_.assign(size, 0);
    return LX5AWASDBInit(h(), buffer_.data(), (u16)size, nullptr);
  }

  LX5STATUS Add(const std::u16string &shortcut, const std::u16string &substitution) {
    return LX5AWASDBAddEntry(h(), (const u16 *)shortcut.data(), (const u16 *)substitution.data(),
                             (u16)shortcut.size(), (u16)substitution.size());
  }
  LX5STATUS Delete(const std::u16string &shortcut) {
    return LX5AWASDBDeleteEntry(h(), (const u16 *)shortcut.data(), (u16)shortcut.size());
  }
  LX5STATUS Find(const std::u16string &shortcut, std::u16string *substitution = nullptr) {
    u16 out[64] = {};
    u16 length = 0;
    LX5STATUS status = LX5AWASDBFindEntry(h(), (const u16 *)shortcut.data(), (u16)shortcut.size(),
                                          out, 64, &length);
    if (substitution != nullptr) *substitution = U(out, length);
    return status;
  }
  u16 Count() {
    u16 count = 0xFFFF;
    EXPECT_EQ(LX5AWASDBGetEntryCount(h(), &count), LX5_OK);
    return count;
  }
  // The whole listing as "shortcut=substitution" strings.
  std::vector<std::u16string> List(bool forward) {
    std::vector<std::u16string> out;
    u16 shortcut[64] = {};
    u16 shortcutLength = 0;
    u16 substitution[64] = {};
    u16 substitutionLength = 0;
    for (int guard = 0; guard < 600; ++guard) {
      LX5STATUS status = LX5AWASDBGetEntry(h(), shortcut, 64, &shortcutLength, substitution, 64,
                                           &substitutionLength, forward ? 1 : 0);
      if (status == LX5_ERR_NO_MORE_ENTRIES) break;
      EXPECT_EQ(status, LX5_OK);
      out.push_back(U(shortcut, shortcutLength) + u"=" + U(substitution, substitutionLength));
    }
    return out;
  }

  AwEngine engine_;
  std::vector<u8> buffer_;
};

#endif
