// Stroke and component input, until it is built: no code is a component, there are no
// incremental store searches to forget and stroke keys yield no candidates.
#include "chinese/cp_spelling.h"
#include "chinese/methods/cs_internal.h"

// TODO(kv4): the code lies in the slot's component range and has a data block.
LX5Bool LX5_CP_IsComponent(const LX5CPEngineRecord *record, const LX5CPLdbSlot *slot, u16 code) {
  (void)record;
  (void)slot;
  (void)code;
  return 0;
}

// TODO(kv4): forget the stores' incremental stroke search positions.
void LX5_CP_StrokeKeysChangeInit(LX5CPEngineRecord *record) { (void)record; }

// TODO(kv4): the keys of the stroke input, their candidates from every slot and the stores.
LX5STATUS LX5_CP_StrokeBuildSpellings(LX5CPEngineRecord *record) {
  (void)record;
  return LX5_ERR_INPUT_INVALID;
}

// TODO(kv4): select the phrase (or learn the component) with the symbols its strokes take.
LX5STATUS LX5_CP_StrokeSelectPhrase(LX5CPEngineRecord *record, u16 index,
                                    const LX5CPSpelling *spelling, u8 *consumed) {
  (void)record;
  (void)index;
  (void)spelling;
  *consumed = 0;
  return LX5_ERR_RANGE;
}

// TODO(kv4): cut after the delimiter that ends the given character.
u8 LX5_CP_TrimStrokeSpellLength(const LX5CPSpelling *spelling, u8 characters) {
  (void)characters;
  return spelling->length;
}
