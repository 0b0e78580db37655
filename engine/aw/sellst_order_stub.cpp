// The order rules of the built list, until they are built: the list keeps the order of its
// final sort.
#include "aw/sellst_build.h"

// TODO(kv4): punctuation entries after the words they follow.
void _LX5AWSelLstOrderPunct(LX5AWEngineState *state) { (void)state; }

// TODO(kv4): the exact-input entry's position in dwExactEntryIndex.
void _LX5AWSelLstMarkExact(LX5AWEngineState *state) { (void)state; }

// TODO(kv4): entries that show the same text after a letter replacement.
void _LX5AWSelLstDropDuplicates(LX5AWHandle *handle) { (void)handle; }

// TODO(kv4): the order of one-key input.
void _LX5AWSelLstOneKeyOrder(LX5AWHandle *handle) { (void)handle; }

// TODO(kv4): the order rules after the default word, then the post-sort.
void _LX5AWSelLstOrderRules(LX5AWHandle *handle) { (void)handle; }

// TODO(kv4): the primary and secondary language fences.
void _LX5AWSelLstApplyFences(LX5AWHandle *handle) { (void)handle; }

// TODO(kv4): the symbols after a traced word.
void _LX5AWSelLstPlaceSymbolTail(LX5AWHandle *handle) { (void)handle; }

// TODO(kv4): the auto-substitutions among the words of the segment.
void _LX5AWSelLstRankSubstitutions(LX5AWHandle *handle) { (void)handle; }
