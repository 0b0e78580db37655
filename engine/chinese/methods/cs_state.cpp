// Start and reset of the segmentation state and the loading of a syllable-trie section,
// until the segmentation is built: no section is ever loaded.
#include "chinese/methods/cs_internal.h"

// TODO(kv4): clear the segment slots, reset the lattice, set the prefix-group sort mode.
LX5STATUS LX5_CS_SysInit(LX5CPEngineRecord *record) {
  (void)record;
  return LX5_OK;
}

// TODO(kv4): load the slot's syllable-trie section for the mode.
LX5STATUS LX5_CS_SBIInit(LX5CPEngineRecord *record, u32 mode, u8 position) {
  (void)record;
  (void)mode;
  (void)position;
  return LX5_OK;
}

// TODO(kv4): reset the lattice and the whole-input candidate.
void LX5_CS_ResetSBI(LX5CPEngineRecord *record) { (void)record; }

// TODO(kv4): empty the prefix buffer.
void LX5_CS_ClearPrefixBuf(LX5CPEngineRecord *record) { (void)record; }

// TODO(kv4): empty the suffix buffer.
void LX5_CS_ClearSuffixBuf(LX5CPEngineRecord *record) { (void)record; }
