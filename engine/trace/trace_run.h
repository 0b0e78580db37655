// The run glue between the word engine and the trace matcher: the stored trace replayed
// into the path, the per-word record filled from a list word, and one word scored.
#ifndef KV4_TRACE_RUN_H
#define KV4_TRACE_RUN_H

#include "trace/kq_path.h"
#include "trace/kq_wordkeys.h"

// Hands one sample to the path; control 1 with (0, 0) marks the begin, with (1, 1) the end.
void _LX5AWTraceAddPoint(LX5AWEngineState *state, i16 x, i16 y, i32 time, u8 control);

// Replays the stored trace and prepares the matcher for the words of the language in the
// context's dwLanguage; 0 with fewer than two stored points or when the run failed.
u8 _LX5AWTraceRun(LX5AWHandle *handle, LX5AWEngineState *state);

// The page's top search margin (layout units) as the keyboard model's top margin.
void _LX5AWTraceSetTopMargin(LX5AWEngineState *state, i16 y);

void _KQWordKeys_Clear(KQWordKeys *word);

// Fills the record from the list word, without its free characters after the first unit
// when skipFree is set; 0 for a word of 64 units or more or with a unit on no trace key.
u8 _LX5AWTraceWordKeys(LX5AWEngineState *state, SelLstWord *word, KQWordKeys *keys, u8 skipFree);

// Matches the word as spelled (and without its free characters when the session skips
// them) and keeps the better distance as its trace score, 0 when neither matches.
void _LX5AWTraceScoreWord(LX5AWEngineState *state, SelLstWord *word);

// The active list's match distances as list scores: relative to the best (at most 1e9),
// the best 1e9, twice its distance 1e9 / 2^3.6, no match the smallest normal value; a
// matched word's completion counts as edits.
void _LX5AWTraceMapScores(LX5AWHandle *handle);

#endif
