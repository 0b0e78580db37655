// The read callback of the built-in Chinese databases: database number to the image that
// the build embedded under its data symbol, and its size.
#include "lx5_cp_ldb_data.h"

// Defined by the generated assembly: each image, and its size in bytes.
extern "C" const u8 cp225[];
extern "C" const u32 cp225_size;
extern "C" const u8 cp226[];
extern "C" const u32 cp226_size;

LX5STATUS LX5CPLdbReadData(LX5CPEngineRecord *record, const void **base, u32 *size) {
  if (record == nullptr || base == nullptr || size == nullptr) return LX5_ERR_PARAM;
  switch (record->ldbNumber) {
    case LX5CPLdbSimplified:
      *base = cp225;
      *size = cp225_size;
      return LX5_OK;
    case LX5CPLdbTraditional:
      *base = cp226;
      *size = cp226_size;
      return LX5_OK;
    default:
      return LX5_ERR_NOT_AVAILABLE;
  }
}
