// A built-in handwriting database made from a stroke source: several writings of each
// character coded by the engine's own coder, their classes and both cluster trees.
#ifndef KV4_TOOLS_BUILTIN_DATABASE_H
#define KV4_TOOLS_BUILTIN_DATABASE_H

#include <cstdint>
#include <string>
#include <vector>

#include "cluster_trees.h"
#include "hdb_writer.h"
#include "ink_writing.h"
#include "stroke_source.h"

namespace kv4hdb {

// The salt of the prototypes' writings; the benchmark and the tests draw theirs with others.
constexpr uint64_t kVariantSalt = 0x6B76346864623031ull;

struct BuiltinOptions {
  uint32_t variants = 1;  // writings of each glyph, the first one as drawn
  // Writings of each glyph of one or two strokes, which the coder codes point by point or
  // simplified as the writing goes: each style of it needs prototypes of its own.
  uint32_t fewStrokeVariants = 6;
  unsigned threads = 0;   // 0: one per processor
  WritingBox box;
  TreeOptions trees;
};

struct BuiltinReport {
  size_t glyphs = 0;
  size_t prototypes = 0;
  size_t rawStyle = 0;   // prototypes coded point by point, in the dense tree
  size_t repeated = 0;   // writings that coded like an earlier one of the character
  size_t refused = 0;    // writings the coder refused
  std::string firstRefusal;
  double codingSeconds = 0.0, featureSeconds = 0.0, treeSeconds = 0.0;
};

// The mask of every category of the source's glyphs and of those it declares: the
// database's CATEGORYMASK, within which a session's categories must lie, and the mask the
// prototypes are coded under, as a host's session codes its input.
uint32_t SourceCategoryMask(const StrokeSource &source);

// Fills db from the source: prototype 0 a placeholder without shape (index 0 stands for
// "no prototype" in the engine's lists), then each glyph's writings, and the trees, whose
// statistics BuildImage measures from the prototypes' feature vectors in features. Returns
// an empty string or why the source cannot be built.
std::string MakeBuiltinDatabase(const StrokeSource &source, const BuiltinOptions &options,
                                Database *db, std::vector<std::vector<uint8_t>> *features,
                                BuiltinReport *report);

}  // namespace kv4hdb

#endif
