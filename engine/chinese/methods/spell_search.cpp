// The phrase search by spelling, until it is built: no spelling is found to read a phrase.
#include "chinese/methods/cs_walk.h"

// TODO(kv4): search the stores and every slot with the spelling's filter; 2 on a full match.
u8 LX5_CP_ValidateToneSpell(LX5CPEngineRecord *record, const u8 *spelling, u8 length,
                            bool longerPhrases, bool partialLastSyllable) {
  (void)record;
  (void)spelling;
  (void)length;
  (void)longerPhrases;
  (void)partialLastSyllable;
  return 0;
}
