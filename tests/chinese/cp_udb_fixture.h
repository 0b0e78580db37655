// A Chinese engine on the phrase database (compatibility id 0x8054, as database 225) with a
// heap-held 10,240-byte user phrase store, and readers of the store's header and ring.
#ifndef KV4_TESTS_CP_UDB_FIXTURE_H
#define KV4_TESTS_CP_UDB_FIXTURE_H

#include <vector>

#include "chinese/cp_syllable.h"
#include "chinese/cp_udb.h"
#include "cp_phrase_fixture.h"

// Small enough for 16 bits, so the casts to u16 in the validation calls lose nothing.
const u32 kUdbBytes = 10240;

inline std::u16string Chars(const LX5CPPhrase &phrase) {
  return std::u16string(phrase.chars, phrase.chars + phrase.length);
}

inline kv4cpldb::Database UdbDatabase() {
  // The trace tests give their syllable database the same version 8; changing one without the
  // other stops the two from synchronising.
  kv4cpldb::Database db = PhraseDatabase();
  db.contentVersion[0] = 8;
  return db;
}

// The stored entry of an id sequence (type -1 when there is none).
inline LX5CPUdbEntryInfo StoredEntry(CpEngine &e, const LX5CPUdbDescriptor *store,
                                     const std::vector<u16> &ids, u8 system) {
  LX5CPUdbEntryInfo wanted;
  _LX5_CP_UdbMakeEntry(ids.data(), (u8)ids.size(), 0, &wanted);
  u8 zone = 0;
  u16 offset = 0;
  LX5CPUdbEntryInfo found;
  // Only the type is given a value here. Check it before using the frequency, which means nothing
  // when no entry was found.
  found.type = -1;
  if (_LX5_CP_UdbFindEntry(e.rec(), store, &wanted, system, &zone, &offset)) {
    (void)LX5_CP_GetEntryInfo(store, offset, &found, LX5CPUdbInfoAll);
  }
  return found;
}

class CpUdbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(e.Open(BuildImage(UdbDatabase())), LX5_OK);
    // The engine works directly in this buffer, which is how the readers below see each change. Do
    // not resize or reassign it while the store is active.
    image.assign(kUdbBytes, 0);
    ASSERT_EQ(LX5CPUdbActivate(e.rec(), nullptr, image.data(), kUdbBytes), LX5_OK);
  }

  LX5CPUdbDescriptor *udb() { return &e.rec()->udb; }
  // Header numbers are stored high byte first: the bytes 0x27 0x40 read as 10048.
  u16 U16(u32 at) const { return (u16)(image[at] << 8 | image[at + 1]); }
  u32 U32(u32 at) const { return (u32)U16(at) << 16 | U16(at + 2); }
  u16 FreeBytes() const { return U16(LX5CPUdbFreeAt); }
  // The zone tables hold two bytes for each zone, so the entry of zone 13 lies 26 bytes after the
  // start of its table.
  u16 ZoneStart(u8 zone) const { return U16(LX5CPUdbZoneStartsAt + 2u * zone); }
  u16 ZoneCount(u8 zone) const { return U16(LX5CPUdbZoneCountsAt + 2u * zone); }
  u32 Updates() const { return U32(LX5CPUdbUpdateAt); }
  bool Valid() { return _LX5_CP_UdbValidate(udb(), (u16)kUdbBytes); }

  // Pinyin entries are keyed by PIDs and shape entries by SIDs. Ids from Sids therefore go with
  // LX5CPUdbSystemShape in Learn and Entry, whose default system of 0 is for pinyin.
  std::vector<u16> Pids(const std::u16string &text) {
    std::vector<u16> ids;
    for (char16_t c : text) ids.push_back(PidOf(e, c));
    return ids;
  }
  std::vector<u16> Sids(const std::u16string &text) {
    std::vector<u16> ids;
    for (char16_t c : text) ids.push_back(SidOf(e, c));
    return ids;
  }
  // A null store means the UDB. The length is narrowed to 8 bits, so keep sequences below 256 ids.
  bool Learn(const std::vector<u16> &ids, u8 source, u16 frequency = 0, u8 system = 0,
             LX5CPUdbDescriptor *store = nullptr, bool force = false) {
    return LX5_CP_UdbUsePhrase_Base(e.rec(), store != nullptr ? store : udb(), ids.data(),
                                    (u8)ids.size(), system, source, frequency, force);
  }
  LX5CPUdbEntryInfo Entry(const std::vector<u16> &ids, u8 system = 0,
                          LX5CPUdbDescriptor *store = nullptr) {
    return StoredEntry(e, store != nullptr ? store : udb(), ids, system);
  }

  CpEngine e;
  std::vector<u8> image;
};

#endif
