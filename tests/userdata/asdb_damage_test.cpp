// Stored ASDB buffers that are damaged but carry a checksum that fits them: each is reset on
// attach, and every function then works on it without reading or writing out of bounds.
#include <functional>

#include "asdb_fixture.h"
#include "userdata/asdb_store.h"

namespace {

using asdb::Get16;
using asdb::Put16;
using asdb::Ring;

// Writes an entry of a and c units at the start of the free run at position (whose size
// must hold it) and leaves the rest of the run free, the counts and checksum made to fit.
void PutEntry(std::vector<u8> &b, u32 position, u8 a, u8 c) {
  u32 run = ((Ring(b, position) & 0x1F) << 8) | Ring(b, position + 1);
  u32 size = 4 + 2u * (a + c);
  Ring(b, position) = 0x80;
  Ring(b, position + 1) = 0x00;
  Ring(b, position + 2) = a;
  Ring(b, position + 3) = c;
  for (u32 i = 0; i < (u32)a + c; ++i) {
    Ring(b, position + 4 + 2 * i) = 0;
    Ring(b, position + 5 + 2 * i) = (u8)('a' + i % 26);
  }
  u32 rest = run - size;
  Ring(b, position + size) = (u8)(0x60 + (rest >> 8));
  Ring(b, position + size + 1) = (u8)rest;
  Put16(b, asdb::kCount, (u16)(Get16(b, asdb::kCount) + 1));
  Put16(b, asdb::kFree, (u16)(Get16(b, asdb::kFree) - size));
  asdb::Reseal(b);
}

// The free run right after bucket i's separator.
u32 RunOf(const std::vector<u8> &b, u32 i) { return Get16(b, asdb::Bucket(i)) + 1u; }

class AsdbDamageTest : public AsdbTest {
 protected:
  // A fresh buffer as a reset leaves it, with one ordinary entry in bucket 1.
  std::vector<u8> Fresh() {
    EXPECT_EQ(Attach(), LX5_OK);
    EXPECT_EQ(Add(u"brb", u"be right back"), LX5_OK);
    return buffer_;
  }

  // Everything a host may call on the attached buffer.
  void Exercise() {
    asdb::ExpectConsistent(buffer_);
    EXPECT_EQ(Add(u"omw", u"on my way"), LX5_OK);
    std::u16string substitution;
    EXPECT_EQ(Find(u"omw", &substitution), LX5_OK);
    EXPECT_EQ(substitution, u"on my way");
    EXPECT_EQ(List(true).size(), Count());
    EXPECT_EQ(Delete(u"omw"), LX5_OK);
    u8 stream[4096];
    u32 written = 0;
    u16 records = 0;
    LX5AWTUDBExportState state = {0, 0};
    EXPECT_EQ(LX5AWTUDBExport(h(), stream, sizeof(stream), &written, nullptr, &state, &records),
              LX5_OK);
    asdb::ExpectConsistent(buffer_);
  }
};

TEST_F(AsdbDamageTest, DamagedLayoutsAreResetOnAttach) {
  struct Case {
    const char *what;
    std::function<void(std::vector<u8> &)> damage;
  } cases[] = {
      {"a shortcut of 65 units", [](std::vector<u8> &b) { PutEntry(b, RunOf(b, 5), 65, 1); }},
      {"a substitution of 65 units", [](std::vector<u8> &b) { PutEntry(b, RunOf(b, 5), 7, 65); }},
      {"a shortcut of 0 units", [](std::vector<u8> &b) { PutEntry(b, RunOf(b, 2), 0, 3); }},
      {"a substitution of 0 units", [](std::vector<u8> &b) { PutEntry(b, RunOf(b, 2), 4, 0); }},
      {"the longest lengths the byte holds",
       [](std::vector<u8> &b) { PutEntry(b, RunOf(b, 5), 255, 255); }},
      {"a bucket start past the ring",
       [](std::vector<u8> &b) { Put16(b, asdb::Bucket(4), (u16)(asdb::Area(b) + 7)); }},
      {"bucket 0 starting past the ring",
       [](std::vector<u8> &b) { Put16(b, asdb::Bucket(0), (u16)(asdb::Area(b) + 300)); }},
      {"bucket starts out of ring order",
       [](std::vector<u8> &b) {
         u16 two = Get16(b, asdb::Bucket(2));
         Put16(b, asdb::Bucket(2), Get16(b, asdb::Bucket(3)));
         Put16(b, asdb::Bucket(3), two);
       }},
      {"a bucket start inside a free run",
       [](std::vector<u8> &b) { Put16(b, asdb::Bucket(3), (u16)(Get16(b, asdb::Bucket(3)) + 1)); }},
      {"a free run of length 0",
       [](std::vector<u8> &b) {
         Ring(b, RunOf(b, 4)) = 0x60;
         Ring(b, RunOf(b, 4) + 1) = 0;
       }},
      {"a free run of length 1",
       [](std::vector<u8> &b) {
         Ring(b, RunOf(b, 4)) = 0x60;
         Ring(b, RunOf(b, 4) + 1) = 1;
       }},
      {"an invalid byte",
       [](std::vector<u8> &b) {
         u32 run = RunOf(b, 4);  // 1,627 bytes: 1,620 free, one invalid byte, 6 free
         Ring(b, run) = 0x66;
         Ring(b, run + 1) = 0x54;
         Ring(b, run + 1620) = 0x00;
         Ring(b, run + 1621) = 0x60;
         Ring(b, run + 1622) = 6;
       }},
      {"a free run over the next bucket start",
       [](std::vector<u8> &b) { Ring(b, RunOf(b, 3) + 1) = (u8)(Ring(b, RunOf(b, 3) + 1) + 40); }},
      {"a stored size that is not the buffer's",
       [](std::vector<u8> &b) { Put16(b, asdb::kSize, 12000); }},
  };
  // The secondary language is the loaded one, so that the reset loads the primary again.
  AddLanguage(9, {{u"brb", u"be right back"}});
  AddLanguage(12, {{u"bjr", u"bonjour"}});
  UseLanguage(9, 12);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<u8> damaged = Fresh();
    c.damage(damaged);
    asdb::Reseal(damaged);
    ASSERT_EQ(_LX5AWEnsureLanguage(h(), 0x10C), LX5_OK);
    buffer_ = damaged;
    ASSERT_EQ(LX5AWASDBInit(h(), buffer_.data(), 10240, nullptr), LX5_OK);
    EXPECT_EQ(Get16(buffer_, asdb::kCount), 0) << "reset";
    EXPECT_EQ(Get16(buffer_, asdb::kSize), 10240);
    EXPECT_EQ(asdb::Walk(buffer_).size(), 12u);
    Exercise();
  }
}

TEST_F(AsdbDamageTest, LanguageRecordsOfAnyContentStayInsideTheirBitmap) {
  AddLanguage(12, {{u"bjr", u"bonjour"}, {u"stp", u"s'il te plait"}});
  UseLanguage(12);
  std::vector<u8> b = Fresh();
  ASSERT_EQ(asdb::Get32(b, asdb::Record(0)), 12u);
  // A record of a language not loaded now that claims far more substitutions than its
  // bitmap has bits, and a list entry of no language.
  u32 record = asdb::Record(1);
  asdb::Put32(b, record, 13);
  Put16(b, record + asdb::kRecordCount, 60000);
  Put16(b, record + asdb::kRecordEnabled, 59999);
  for (u32 k = 0; k < 32; ++k) b[record + asdb::kRecordBitmap + k] = 0xFF;
  asdb::Put32(b, asdb::ListEntry(1), 13);
  asdb::Put32(b, asdb::ListEntry(9), 0xFFFF1234u);
  asdb::Reseal(b);
  buffer_ = b;
  ASSERT_EQ(LX5AWASDBInit(h(), buffer_.data(), 10240, nullptr), LX5_OK);
  ASSERT_EQ(Get16(buffer_, record + asdb::kRecordCount), 60000) << "kept";
  for (u32 index : {0u, 7u, 255u, 256u, 4000u, 59999u, 60000u}) {
    EXPECT_EQ(_LX5AWASDBLdbEntryEnabled(h(), 13, index), index < 256 ? 1 : 0) << index;
    _LX5AWASDBDisableLdbEntry(h(), 13, index);
    EXPECT_EQ(_LX5AWASDBLdbEntryEnabled(h(), 13, index), 0) << index;
  }
  EXPECT_EQ(Get16(buffer_, record + asdb::kRecordEnabled), 59999 - 3);
  EXPECT_EQ(Find(u"stp"), LX5_OK);
  EXPECT_EQ(List(true).size(), 3u);
  asdb::ExpectConsistent(buffer_);
}

}  // namespace
