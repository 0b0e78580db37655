// Engine-internal side of the settings: the defaults written at system start and the
// checks every busy-checked setter runs first.
#ifndef KV4_AW_SETTINGS_H
#define KV4_AW_SETTINGS_H

#include "aw/lx5_aw.h"

// Database enable bits of LX5AWEnableDBs / LX5AWDisableDBs.
enum {
  LX5AWDbLDB = 0x01,
  LX5AWDbDLM = 0x02,
  LX5AWDbCDB = 0x04,
  LX5AWDbUDB = 0x08,
  LX5AWDbASDB = 0x10,
  LX5AWDbMDB = 0x20,
};

// Gives every setting and fixed value of a zeroed state its default.
void _LX5AWApplyDefaultSettings(LX5AWEngineState *state);

// Handle check, then the symbol buffer's busy check: the status a busy-checked setter
// answers before it looks at its argument.
LX5STATUS _LX5AWCheckSetterReady(LX5AWHandle *handle);

#endif
