// The module-8 (stem and suffix) path until it is built: activation answers that the image
// has no module-8 search, and the search, the list switch and the link tests find nothing.
#include "aw/aw_internal.h"

namespace {

const u8 kNoTag = 255;

}  // namespace

// TODO(kv4): set up the HC and APP modules of the active image.
LX5STATUS _LX5AWLdbSetupHC(LX5AWHandle *handle, u32 ldbNumber) {
  (void)ldbNumber;
  handle->pState->ldb.bModule8Active = 0;
  return LX5_OK;
}

// TODO(kv4): the suffix pass over the reversed input and the stem pass joining the suffixes.
void _LX5AWLdbHCSearch(LX5AWHandle *handle, u16 first, u16 length, int compoundKind,
                       u8 correction) {
  (void)handle;
  (void)first;
  (void)length;
  (void)compoundKind;
  (void)correction;
}

// TODO(kv4): load the character table of the suffix list or of the main list.
LX5STATUS _LX5AWLdbSelectWordList(LX5AWHandle *handle, u8 list) {
  (void)handle;
  return list == 0 ? LX5_OK : LX5_ERR_NOT_AVAILABLE;
}

// TODO(kv4): read the stem's first link.
u8 _LX5AWLdbHCStemAlone(LX5AWHandle *handle, u16 stemItem) {
  (void)handle;
  (void)stemItem;
  return kNoTag;
}

// TODO(kv4): merge the link lists of the stem and the suffix.
u8 _LX5AWLdbHCPairTag(LX5AWHandle *handle, u16 stemItem, u16 suffixItem) {
  (void)handle;
  (void)stemItem;
  (void)suffixItem;
  return kNoTag;
}
