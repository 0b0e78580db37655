// Next-word prediction and the successor lists of the language model until the model is
// read: nothing is predicted, and a successor list holds no word.
#include "aw/aw_internal.h"

namespace {

const u32 kNoSuccessor = 0xFFFFFF;

}  // namespace

// TODO(kv4): walk the contexts of the current model context; mode 0 adds the best
// successors, mode 1 writes the successor cursors.
void _LX5AWLdbPredictNextWords(LX5AWHandle *handle, u32 ldbNumber, u8 mode) {
  (void)handle;
  (void)ldbNumber;
  (void)mode;
}

// TODO(kv4): the successor id array of the block with the bit-16 and bit-17 planes.
u32 _LX5AWLdbLMSuccessorId(LX5AWHandle *handle, const LMBlock *block, u32 index) {
  (void)handle;
  (void)block;
  (void)index;
  return kNoSuccessor;
}
