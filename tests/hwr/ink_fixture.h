// Ink test fixtures of the handwriting engine: the ten characters drawn with a seeded jitter,
// and a database whose prototypes are coded from their ink by the writer.
#ifndef KV4_TESTS_HWR_INK_FIXTURE_H
#define KV4_TESTS_HWR_INK_FIXTURE_H

#include <math.h>

#include "hwr/hwr_fixture.h"

// A small deterministic generator, so that every run draws the same jitter.
struct Jitter {
  explicit Jitter(u32 seed) : state(seed * 2654435761u + 1) {}
  i32 Next(i32 range) {  // -range .. range
    state = state * 1103515245u + 12345u;
    return (i32)((state >> 16) % (u32)(2 * range + 1)) - range;
  }
  u32 state;
};

// Samples every 12 units along each stroke; with a seed, each point is moved by up to 4
// units and the whole character scaled by up to 10 % and shifted by up to 10.
inline Ink Draw(const InkCharacter &character, u32 seed) {
  Jitter jitter(seed);
  const double scale = seed == 0 ? 1.0 : 1.0 + jitter.Next(10) / 100.0;
  const i32 shiftX = seed == 0 ? 0 : jitter.Next(10), shiftY = seed == 0 ? 0 : jitter.Next(10);
  Ink ink;
  for (const Polyline &stroke : character.strokes) {
    std::vector<kv4hdb::InkPoint> arc;
    auto add = [&](double x, double y) {
      const i32 dx = seed == 0 ? 0 : jitter.Next(4), dy = seed == 0 ? 0 : jitter.Next(4);
      arc.push_back({(i32)lround(150 + (x - 150) * scale) + shiftX + dx,
                     (i32)lround(150 + (y - 150) * scale) + shiftY + dy});
    };
    for (size_t i = 0; i + 1 < stroke.size(); ++i) {
      const double x0 = stroke[i].first, y0 = stroke[i].second;
      const double x1 = stroke[i + 1].first, y1 = stroke[i + 1].second;
      const i32 steps = (i32)ceil(hypot(x1 - x0, y1 - y0) / 12.0);
      for (i32 k = 0; k < steps; ++k) add(x0 + (x1 - x0) * k / steps, y0 + (y1 - y0) * k / steps);
    }
    add(stroke.back().first, stroke.back().second);
    ink.push_back(arc);
  }
  return ink;
}

enum { kPlainClass = 0, kRawClass = 1 };

// The seed of the second writing of each character in the database.
const u32 kPrototypeSeed = 100;

// The database of the ten characters, each prototype coded from its ink by the writer, in
// the class of the style the coder chose for it: prototypes 0 to 9 as drawn, and 10 to 19
// drawn once more with jitter, as trained data holds several writings of a character.
inline kv4hdb::Database InkDatabase(const std::vector<u32> &seeds = {0, kPrototypeSeed}) {
  kv4hdb::Database db;
  db.classes = {{kBitsHanzi, 15}, {kBitsHanzi, 15 | 0x10}, {kBitsLatin, 0x10}, {kBitsPunct, 0x20}};
  for (u32 seed : seeds) {
    for (const InkCharacter &character : InkCharacters()) {
      kv4hdb::Prototype prototype;
      prototype.character = character.unit;
      prototype.ink = Draw(character, seed);
      std::vector<kv4hdb::Stroke> strokes;
      bool raw = false;
      EXPECT_EQ(kv4hdb::CodeInk(prototype.ink, kBitsHanzi, &strokes, &raw), "");
      prototype.classIndex = raw ? kRawClass : kPlainClass;
      db.prototypes.push_back(prototype);
    }
  }
  kv4hdb::Cluster all;
  for (uint32_t p = 0; p < db.prototypes.size(); ++p) all.members.push_back(p);
  db.dense.clusters = {all};
  db.sparse.clusters = {all};
  return db;
}

#endif
