// The end of the list build, until its rules are built: no GDB entry is taken, nothing is
// trimmed or dropped, and neither the list's word numbers nor Tapmemo hints are kept.
#include "aw/sellst_build.h"

// TODO(kv4): the best-scored entry of a traced input taken as a GDB entry.
u8 _LX5AWSelLstTakeGdbValue(LX5AWHandle *handle, u16 *gdbValue) {
  (void)handle;
  *gdbValue = 0;
  return 0;
}

// TODO(kv4): the cut to the list size with the trim protection.
void _LX5AWSelLstTrim(LX5AWHandle *handle) { (void)handle; }

// TODO(kv4): the weak entries at the end of the list.
void _LX5AWSelLstDropWeak(LX5AWHandle *handle) { (void)handle; }

// TODO(kv4): the sorted database word numbers of the list.
void _LX5AWSelLstCollectWordNumbers(LX5AWHandle *handle) { (void)handle; }

// TODO(kv4): the next characters of the listed words as hints for the next tap.
void _LX5AWSelLstTapmemoHints(LX5AWHandle *handle) { (void)handle; }
