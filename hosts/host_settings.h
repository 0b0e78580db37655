// The word-engine settings both alphabetic hosts give at start beyond list mode 1 and
// completion point 1, so that the benchmarks and tools can set them the same way.
#ifndef KV4_HOST_SETTINGS_H
#define KV4_HOST_SETTINGS_H

#include "core/lx5_types.h"

// The correction search filter of the engine's low-latency setting: a corrected word begins
// with a letter typed at one of the first two keys. It keeps the list build short, and the
// lists type as well or better in every language (typing_bench).
constexpr u32 kHostSearchFilter = 5;

// Fast adaptation of learned scores: a word the user typed after two words is offered there
// at its own share of what followed them, not diluted towards a total of 50 sightings, so a
// phrase typed once is predicted the next time it is begun (typing a text twice saves a
// fifth more keystrokes the second time, the first pass as before).
constexpr bool kHostFastAdaptation = true;

#endif
