// Stroke paths traced along the middle of a character's outline strokes: a writing of the
// glyphs apart from the median paths that the built-in handwriting databases are made from.
#ifndef KV4_BENCH_OUTLINE_PATHS_H
#define KV4_BENCH_OUTLINE_PATHS_H

#include <string>

#include "ink_writing.h"

namespace kv4bench {

// The strokes of one hanzi-writer-data character file, each traced from its outline (the
// filled shape of the stroke) and written from the end nearer the start of the stroke's
// median, in the stroke order of the file; points in a square of 1024 units, y downwards,
// as the stroke source has them. Returns an empty string or why the file cannot be read.
std::string TraceOutlineStrokes(const std::string &path, kv4hdb::StrokePaths *strokes);

}  // namespace kv4bench

#endif
