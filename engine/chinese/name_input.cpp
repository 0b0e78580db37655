// Name input over the main database's name table, until it is built: no character is a
// common name character.
#include "chinese/cp_internal.h"

// TODO(kv4): search the first name table for the id.
bool IsCommonNameCharacter(const LX5CPEngineRecord *record, u16 id) {
  (void)record;
  (void)id;
  return false;
}
