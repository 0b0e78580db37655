// The interesting-point table's life cycle: initialisation of a carved table, the reset at
// every pen-down and the set-up of the keyboard rows and thresholds.
#include "trace/kq_iptable.h"

// TODO(kv4): reset the freshly carved table.
void KQCIPTable_Init(KQCIPTable *table) { (void)table; }

// TODO(kv4): empty the table for a new trace.
void KQCIPTable_Reset(KQCIPTable *table) { (void)table; }

// TODO(kv4): store the row edges, set the thresholds and the matcher's factors.
void KQCIPTable_SetupKeyboard(KQCIPTable *table, f32 *nearFactor, f32 *farFactor) {
  (void)table;
  *nearFactor = 0.65f;
  *farFactor = 0.8f;
}
