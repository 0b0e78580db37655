// Handwriting engine test fixtures: a small hdb database written by the hdb writer, ten
// characters' strokes, exact heap copies of images, a session block and the hosts' settings.
#ifndef KV4_TESTS_HWR_FIXTURE_H
#define KV4_TESTS_HWR_FIXTURE_H

#include <gtest/gtest.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "hdb_writer.h"
#include "hwr_core.h"
#include "lx5_hwr.h"

// Category bits of the small database's classes.
enum : uint32_t {
  kBitsHanzi = 0x100 | 0x200 | 0x004 | 0x008,  // 6001, 6003, 1101, 1250
  kBitsLatin = 0x001 | 0x002,                  // 1000, 1001
  kBitsPunct = 0x020,                          // 6000
  kBitsHangul = 0x00C00000,                    // 6040
};

inline kv4hdb::Stroke Codes(std::vector<uint8_t> codes) {
  kv4hdb::Stroke stroke;
  stroke.codes = std::move(codes);
  return stroke;
}

inline kv4hdb::Prototype Proto(uint16_t character, uint8_t cls,
                               std::vector<kv4hdb::Stroke> strokes) {
  kv4hdb::Prototype prototype;
  prototype.character = character;
  prototype.classIndex = cls;
  prototype.strokes = std::move(strokes);
  return prototype;
}

// Five characters in three classes, one component, and a linked dense tree beside a
// single-cluster sparse tree.
inline kv4hdb::Database SmallDatabase() {
  kv4hdb::Database db;
  db.classes = {{kBitsHanzi, 15}, {kBitsLatin, 0x10}, {kBitsPunct, 0x20}};
  kv4hdb::Component cross;
  cross.alternatives = {{Codes({0x18, 0x88, 0xF8})}, {Codes({0x81, 0x88, 0x8F})}};
  db.components = {cross};
  kv4hdb::Stroke reference;
  reference.component = 0;
  db.prototypes = {
      Proto(0x4E00, 0, {Codes({0x81, 0x84, 0x88, 0x8E})}),               // 一
      Proto(0x4E8C, 0, {Codes({0x42, 0x4D}), Codes({0xB1, 0xBE})}),      // 二
      Proto(0x5341, 0, {Codes({0x81, 0x8E}), reference}),                // 十
      Proto('a', 1, {Codes({0x55, 0x66, 0x77, 0x88, 0x99})}),
      Proto('.', 2, {Codes({0x88})}),
  };
  db.prototypes[3].boxClass = 5;
  db.trad2simp = {{0x842C, 0x4E07}};
  db.simp2trad = {{0x4E07, 0x842C}};
  db.dense.type = 2;
  kv4hdb::Cluster root, left, right;
  root.members = {};
  left.parent = 0;
  left.members = {0, 1, 2};
  right.parent = 0;
  right.members = {3, 4};
  db.dense.clusters = {root, left, right};
  kv4hdb::Cluster all;
  all.members = {0, 1, 2, 3, 4};
  db.sparse.clusters = {all};
  return db;
}

using Strokes = std::vector<std::vector<u8>>;

// A coded input built by hand, in a shape record as the coder leaves it.
struct CodedInput {
  explicit CodedInput(const Strokes &strokes, u16 styleFlags = 0) {
    bytes.push_back(0);
    for (const auto &stroke : strokes) {
      bytes.push_back((u8)stroke.size());
      bytes.insert(bytes.end(), stroke.begin(), stroke.end());
    }
    bytes[0] = (u8)bytes.size();
    bytes.push_back(0);
    record.shape = bytes.data();
    measureShape(&record, nullptr);
    record.styleFlags = styleFlags;
  }
  CodedInput(const CodedInput &) = delete;
  CodedInput &operator=(const CodedInput &) = delete;
  std::vector<u8> bytes;
  VarnekShapeRecord record = {};
};

inline std::vector<uint8_t> Build(const kv4hdb::Database &db) {
  std::vector<uint8_t> image;
  std::string error = kv4hdb::BuildImage(db, &image);
  EXPECT_EQ(error, "");
  return image;
}

// An image in a heap block of exactly its size, so that the sanitizer sees any read past it.
struct ExactImage {
  explicit ExactImage(const std::vector<uint8_t> &bytes, size_t size)
      : bytes(new uint8_t[size]), size((u32)size) {
    if (size > 0) memcpy(this->bytes.get(), bytes.data(), size);
  }
  explicit ExactImage(const std::vector<uint8_t> &bytes) : ExactImage(bytes, bytes.size()) {}
  std::unique_ptr<uint8_t[]> bytes;
  u32 size;
};

// A session block of the size the engine reports, filled with junk before the first begin.
struct HwrSession {
  HwrSession() : block(new uint64_t[(varnekCJKGetSessionSize() + 7) / 8]) {
    memset(block.get(), 0xA5, (size_t)varnekCJKGetSessionSize());
  }
  VarnekSession *s() { return reinterpret_cast<VarnekSession *>(block.get()); }
  VarnekRecognizerState *state() { return &s()->recognizer; }
  VarnekArcWorkArea *work() { return &s()->recognizer.arcWorkArea; }
  std::unique_ptr<uint64_t[]> block;
};

// The hosts' settings for simplified Chinese, over an image; the arrays live here.
struct HostSettings {
  explicit HostSettings(const ExactImage &image) {
    settings.staticDB = image.bytes.get();
    settings.staticDBSize = image.size;
    settings.writingMode = VarnekWritingBoxed;
    box = {0, 0, 300, 480};
    settings.boxes = &box;
    settings.boxCount = 1;
    Select({1101, 6001, 6003, 1001, 1000, 6000, 1250}, {1, 3});
  }
  HostSettings(const HostSettings &) = delete;
  HostSettings &operator=(const HostSettings &) = delete;
  void Select(std::vector<i32> newCategories, std::vector<i32> newLanguages) {
    categories = std::move(newCategories);
    languages = std::move(newLanguages);
    settings.selection.categories = categories.data();
    settings.selection.languages = languages.data();
    settings.selection.categoryCount = (u8)categories.size();
    settings.selection.languageCount = (u8)languages.size();
  }
  const VarnekSessionSettings *get() const { return &settings; }
  VarnekSessionSettings settings = {};
  VarnekBox box;
  std::vector<i32> categories, languages;
};

using Ink = std::vector<std::vector<kv4hdb::InkPoint>>;

// Draws ink as one symbol into the open page, one arc per stroke; the last commit's status.
inline int DrawSymbol(VarnekSession *s, const Ink &ink, i32 firstArcId = 0) {
  int status = 0;
  i32 id = firstArcId;
  for (const auto &arc : ink) {
    EXPECT_EQ(varnekCJKStartNewArc(s, id), 0);
    for (const kv4hdb::InkPoint &p : arc) EXPECT_EQ(varnekCJKAddPoint(s, p.x, p.y, id), 0);
    status = varnekCJKCommitArc(s, id);
    ++id;
  }
  return status;
}

// The results of one recognition the way the hosts ask for them: 50 slots of 141 units.
struct Recognition {
  int Run(VarnekSession *s, const VarnekRecognitionSettings *rs = nullptr, u32 maxResults = 50) {
    static const VarnekRecognitionSettings zero = {};
    for (u32 i = 0; i < 200; ++i) {
      slots[i] = {};
      slots[i].text = texts[i];
      slots[i].unitsPerSymbol = units[i];
      slots[i].arcsPerSymbol = arcs[i];
    }
    count = 0;
    return varnekCJKRecognize(s, slots, maxResults, &count, 141, rs != nullptr ? rs : &zero, nullptr);
  }
  std::u16string Text(u32 i) const { return std::u16string((const char16_t *)texts[i], slots[i].length); }
  VarnekCandidate slots[200];
  u16 texts[200][141];
  u16 units[200][8];
  u16 arcs[200][8];
  u16 count = 0;
};

// Ten characters drawn in a 300 x 300 box, stroke by stroke in writing order.
using Polyline = std::vector<std::pair<i32, i32>>;

struct InkCharacter {
  u16 unit;
  std::vector<Polyline> strokes;
};

inline const std::vector<InkCharacter> &InkCharacters() {
  static const std::vector<InkCharacter> characters = {
      {0x4E00, {{{40, 150}, {260, 150}}}},                                        // 一
      {0x4E8C, {{{70, 100}, {230, 100}}, {{40, 200}, {260, 200}}}},               // 二
      {0x4E09, {{{70, 70}, {230, 70}}, {{90, 150}, {210, 150}}, {{40, 230}, {260, 230}}}},  // 三
      {0x5341, {{{40, 140}, {260, 140}}, {{150, 40}, {150, 270}}}},               // 十
      {0x4EBA, {{{150, 40}, {150, 120}, {60, 260}}, {{150, 130}, {250, 260}}}},   // 人
      {0x53E3, {{{70, 70}, {70, 230}}, {{70, 70}, {230, 70}, {230, 230}}, {{70, 230}, {230, 230}}}},  // 口
      {0x5DE5, {{{60, 60}, {240, 60}}, {{150, 60}, {150, 240}}, {{30, 240}, {270, 240}}}},  // 工
      {0x5C71, {{{150, 40}, {150, 240}}, {{60, 110}, {60, 240}, {240, 240}}, {{240, 110}, {240, 240}}}},  // 山
      {0x5927, {{{40, 120}, {260, 120}}, {{150, 40}, {150, 130}, {50, 270}}, {{160, 140}, {260, 270}}}},  // 大
      {0x4E2D,
       {{{70, 100}, {70, 200}},
        {{70, 100}, {230, 100}, {230, 200}},
        {{70, 200}, {230, 200}},
        {{150, 40}, {150, 270}}}},  // 中
  };
  return characters;
}

// A test over a session of the small database with the hosts' settings, begun on demand.
struct HwrTest : ::testing::Test {
  HwrTest() : image(Build(SmallDatabase())), host(image) {}
  void Begin() { ASSERT_EQ(varnekCJKBeginSession(session.s(), host.get(), nullptr), 0); }
  ExactImage image;
  HostSettings host;
  HwrSession session;
};

inline std::vector<u16> Characters(const VarnekSymbolCandidateList &list) {
  std::vector<u16> characters;
  for (i32 i = 0; i < HwrListedCandidates && list.character[i] != 0; ++i)
    characters.push_back(list.character[i]);
  return characters;
}

// A session over its own database image, and the characters of its first symbol's list.
struct Searcher {
  explicit Searcher(const kv4hdb::Database &db) : image(Build(db)), host(image) {
    EXPECT_EQ(varnekCJKBeginSession(session.s(), host.get(), nullptr), 0);
  }
  VarnekRecognizerState *state() { return session.state(); }
  VarnekSymbolCandidateList &list() { return session.state()->symbolCandidates[0]; }
  ExactImage image;
  HostSettings host;
  HwrSession session;
};

#endif
