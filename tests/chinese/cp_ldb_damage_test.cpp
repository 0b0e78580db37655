// Damaged Chinese databases: every cut of an image and a table of damaged offsets, counts
// and cached limits are refused with 22 without a read outside the image.
#include <functional>

#include "cp_fixture.h"

namespace {

// Stores the high byte first, as the 16-bit fields inside the blocks are laid out; 0xFFF0 becomes
// FF F0. Nothing is range-checked, so both bytes must lie inside the image.
void PutU16(std::vector<u8> &image, size_t at, u16 value) {
  image[at] = (u8)(value >> 8);
  image[at + 1] = (u8)value;
}

// The shift falls from 24 to 0, so the most significant byte comes first: 0x1000000 is stored as
// 01 00 00 00.
void PutU32(std::vector<u8> &image, size_t at, u32 value) {
  for (int i = 0; i < 4; ++i) image[at + i] = (u8)(value >> (24 - 8 * i));
}

// Inverse of PutU16. It reads offsets from the undamaged image, and in one case from the copy
// being damaged.
u16 GetU16(const std::vector<u8> &image, size_t at) {
  return (u16)(image[at] << 8 | image[at + 1]);
}

}  // namespace

// Runs over an image with both phonetic blocks and one with pinyin alone, since they differ in
// which tables a cut can hit. The uncut image must open first, so that a refusal can be put down
// to the cut.
TEST(CpLdbDamage, EveryCutOfAnImageIsRefused) {
  for (Spellings spellings : {Spellings::Both, Spellings::Pinyin}) {
    const std::vector<u8> image = BuildImage(FullDatabase(spellings));
    CpEngine e;
    ASSERT_EQ(e.Open(image), LX5_OK);
    for (size_t length = 0; length < image.size(); ++length) {
      // The same engine takes the shorter image under the same number. At length 0 the previous
      // open was a success, so the marker must fall back to 0 and not keep its old value.
      e.Put(225, std::vector<u8>(image.begin(), image.begin() + length));
      LX5STATUS status = LX5CPLdbInit(e.rec(), 225, &CpEngine::Serve);
      ASSERT_NE(status, LX5_OK) << length;
      ASSERT_EQ(e.rec()->ldbMarker, 0) << length;
      // Cuts below 40 bytes may fail with any error status; from 40 bytes on it has to be the
      // corrupt one.
      if (length >= 40) {
        EXPECT_EQ(status, LX5_ERR_CORRUPT) << length;
      }
    }
  }
}

// Offsets are taken once from the sound image and used on copies of it. The checksum is not sealed
// again after the damage: opening does not test it, as cp_ldb_test.cpp opens patched images with
// LX5_OK, so the refusals come from the checks on the structure.
TEST(CpLdbDamage, DamagedOffsetsCountsAndLimitsAreRefused) {
  const std::vector<u8> image = BuildImage(FullDatabase(Spellings::Both));
  const u32 size = (u32)image.size();
  const u32 bpmf = HeaderOffset(image, 50), pinyin = HeaderOffset(image, 54);
  const u32 phrase = HeaderOffset(image, 58), stroke = HeaderOffset(image, 62);
  const u32 sidToPid = HeaderOffset(image, 70), unicode = HeaderOffset(image, 74);
  const u32 freq = HeaderOffset(image, 82), punct = HeaderOffset(image, 94);
  const u32 cangjie = HeaderOffset(image, 109), st = HeaderOffset(image, 113);
  // The 16-bit words in a block count from the block's own start, so the block offset is added to
  // each.
  const u32 pidTable = phrase + GetU16(image, phrase + 6);
  const u32 bpmfTable = bpmf + GetU16(image, bpmf);
  const u32 components = stroke + GetU16(image, stroke + 2);
  const u32 sbi = HeaderOffset(image, 105);
  const u32 section = sbi + HeaderOffset(image, sbi + 2);
  // The section header takes 20 bytes and is followed by two parts whose lengths stand at +8 and
  // +12; the subtree table begins after both.
  const u32 subtree =
      section + 20 + HeaderOffset(image, section + 8) + HeaderOffset(image, section + 12);
  // A count word and then one 4-byte entry per subtree precede the tail offsets; with 2 subtrees
  // they start 12 bytes in.
  const u32 tailOffsets = subtree + 4 + 4 * HeaderOffset(image, subtree);

  using Damage = std::function<void(std::vector<u8> &)>;
  // Each damage changes as little as it needs to reach its check. In the bpmf table a count word
  // and nine 3-byte records come before ten boundary words, so the last boundary is at 2 + 27 + 18
  // = 47, and 10 is one more than its nine syllables' ids allow.
  std::vector<std::pair<std::string, Damage>> cases = {
      {"header size past the image", [&](auto &m) { PutU16(m, 48, (u16)(size + 1)); }},
      {"id-space end past the table", [&](auto &m) { PutU16(m, unicode + 4, 0xFFFF); }},
      {"more symbols than ids", [&](auto &m) { m[102] = 200; }},
      {"bpmf syllables above 419", [&](auto &m) { PutU16(m, bpmfTable, 420); }},
      {"boundaries going back", [&](auto &m) { PutU16(m, bpmfTable + 2 + 9 * 3 + 2, 5); }},
      {"boundary past the Chinese ids",
       [&](auto &m) { PutU16(m, bpmfTable + 2 + 9 * 3 + 9 * 2, 10); }},
      {"bpmf tone table past the image", [&](auto &m) { PutU16(m, bpmf + 2, 0xFFF0); }},
      {"pinyin table past the image", [&](auto &m) { PutU16(m, pinyin, 0xFFF0); }},
      {"no phrase segments", [&](auto &m) { m[phrase + 10] = 0; }},
      {"59 phrase segments", [&](auto &m) { m[phrase + 10] = 59; }},
      {"PID offset table past the image", [&](auto &m) { PutU16(m, phrase + 6, 0xFFF0); }},
      {"phrase data past the image", [&](auto &m) { PutU16(m, phrase + 8, 0xFFF0); }},
      {"a phrase list ending past the image", [&](auto &m) { PutU16(m, pidTable + 18, 0xFFF0); }},
      {"a phrase list ending before it starts",
       [&](auto &m) { PutU16(m, pidTable + 16, (u16)(GetU16(m, pidTable + 18) + 1)); }},
      {"component section past the image", [&](auto &m) { PutU16(m, stroke + 2, 0xFFF0); }},
      {"last component below the first", [&](auto &m) { PutU16(m, components + 2, 0xD000); }},
      {"component data going back", [&](auto &m) { PutU16(m, components + 4, 0x0100); }},
      {"component data past the image", [&](auto &m) { PutU16(m, components + 8, 0xFFF0); }},
      {"stroke tree past the image", [&](auto &m) { PutU16(m, stroke + 4, 0xFFFE); }},
      {"map entries past the image", [&](auto &m) { PutU16(m, sidToPid, 0x7FFF); }},
      {"a map list past the image", [&](auto &m) { PutU16(m, sidToPid + 2, 0xFFFE); }},
      {"frequencies past the image", [&](auto &m) { PutU16(m, freq, 0xFFFF); }},
      {"smart punctuation past the image", [&](auto &m) { PutU16(m, punct, 0x4000); }},
      {"Cangjie records past the image", [&](auto &m) { PutU32(m, cangjie + 4, 0x10000000); }},
      {"S/T pairs past the image", [&](auto &m) { PutU16(m, st + 2, 3); }},
      {"syllable-trie sections past the image",
       [&](auto &m) {
         // The block offset itself still lies inside the image, on its last byte. What follows
         // that byte, such as the section offset two bytes into the block, does not.
         PutU32(m, 105, size - 1);
         m[size - 1] = 1;
       }},
      {"a syllable trie past the image", [&](auto &m) { PutU32(m, section + 8, size); }},
      {"a syllable trie beyond 16 MiB", [&](auto &m) { PutU32(m, section + 8, 0x1000000); }},
      {"subtree sizes past the image", [&](auto &m) { PutU32(m, subtree, size / 4); }},
      {"tail offsets past the image", [&](auto &m) { PutU32(m, tailOffsets, size / 4); }},
      {"a section header past the image", [&](auto &m) { PutU32(m, sbi + 2, size - sbi - 8); }},
      {"model header past the image", [&](auto &m) { PutU32(m, 121, size - 20); }},
      {"Unicode index past the image", [&](auto &m) { PutU32(m, 78, size - 2); }},
      {"no Unicode table", [&](auto &m) { PutU32(m, 74, 0); }},
  };
  // Every block offset just past the image.
  for (size_t at : {50, 54, 58, 62, 66, 70, 74, 78, 82, 86, 90, 94, 98, 105, 109, 113, 121}) {
    // The offset equals the size, the first position outside the image. Both values are captured
    // by copy because the loop variable is gone when the damage is applied below.
    cases.push_back({"block at " + std::to_string(at) + " past the image",
                     [at, size](auto &m) { PutU32(m, at, size); }});
  }
  // A new copy and a new engine for each case keep damages from adding up, and EXPECT lets the
  // remaining cases run after a failure.
  for (const auto &c : cases) {
    std::vector<u8> damaged = image;
    c.second(damaged);
    CpEngine e;
    EXPECT_EQ(e.Open(damaged), LX5_ERR_CORRUPT) << c.first;
    EXPECT_EQ(e.rec()->ldbMarker, 0) << c.first;
  }
  // The counterpart to the refusals: the image that was copied for the cases is itself accepted.
  CpEngine sound;
  EXPECT_EQ(sound.Open(image), LX5_OK);
}
