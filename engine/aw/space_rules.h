// Engine-internal side of the space-removal rule: the per-language hash sets it looks words
// up in.
#ifndef KV4_AW_SPACE_RULES_H
#define KV4_AW_SPACE_RULES_H

#include "core/lx5_hash_step.h"
#include "core/lx5_types.h"

// The sets of one language (language 0: the sets every language shares).
struct SpaceRuleSets {
  u8 language;
  const u32 *words;  // the word attaches to the word before it
  u8 wordCount;
  const u32 *afterNumber;  // the word attaches after a number
  u8 afterNumberCount;
  const u32 *previous;  // the next word attaches after this one
  u8 previousCount;
};

const SpaceRuleSets *_LX5AWSpaceRuleGlobalSets();
// The sets of the language's low byte, null for a language without sets of its own.
const SpaceRuleSets *_LX5AWSpaceRuleSets(u32 language);
bool _LX5AWHashInSet(const u32 *set, u8 count, u32 hash);

#endif
