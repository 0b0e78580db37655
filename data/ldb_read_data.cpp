// The read callback of the built-in language databases: database number to the image
// that the build embedded under its data symbol, and its size.
#include "lx5_ldb_data.h"

// Defined by the generated assembly: each image, and its size in bytes.
#define KV4_BUILTIN_LDB(symbol) \
  extern "C" const u8 symbol[];  \
  extern "C" const u32 symbol##_size;
KV4_BUILTIN_LDB(l0106b00)
KV4_BUILTIN_LDB(l0107b00)
KV4_BUILTIN_LDB(l0109b00)
KV4_BUILTIN_LDB(l0110b00)
KV4_BUILTIN_LDB(l0111b00)
KV4_BUILTIN_LDB(l0112b00)
KV4_BUILTIN_LDB(l0116b00)
KV4_BUILTIN_LDB(l0119b00)
KV4_BUILTIN_LDB(l0120b00)
KV4_BUILTIN_LDB(l0121b00)
KV4_BUILTIN_LDB(l0122b00)
KV4_BUILTIN_LDB(l0125b00)
KV4_BUILTIN_LDB(l0129b00)
KV4_BUILTIN_LDB(l0131b00)
#undef KV4_BUILTIN_LDB

namespace {

struct BuiltinLdb {
  u32 number;
  const u8 *data;
  const u32 *size;
};

const BuiltinLdb kBuiltinLdbs[] = {
    {0x106, l0106b00, &l0106b00_size},  // da
    {0x107, l0107b00, &l0107b00_size},  // de
    {0x109, l0109b00, &l0109b00_size},  // en
    {0x10A, l0110b00, &l0110b00_size},  // es
    {0x10B, l0111b00, &l0111b00_size},  // fi
    {0x10C, l0112b00, &l0112b00_size},  // fr
    {0x110, l0116b00, &l0116b00_size},  // it
    {0x113, l0119b00, &l0119b00_size},  // nl
    {0x114, l0120b00, &l0120b00_size},  // no
    {0x115, l0121b00, &l0121b00_size},  // pl
    {0x116, l0122b00, &l0122b00_size},  // pt
    {0x119, l0125b00, &l0125b00_size},  // ru
    {0x11D, l0129b00, &l0129b00_size},  // sv
    {0x11F, l0131b00, &l0131b00_size},  // tr
};

}  // namespace

LX5STATUS LX5AWLdbReadData(LX5AWHandle *handle, const void **data, u32 *size) {
  if (handle == nullptr || handle->pState == nullptr || data == nullptr || size == nullptr)
    return LX5_ERR_NULL;
  u32 number = handle->pState->dwLdbNumberLoading;
  for (const BuiltinLdb &ldb : kBuiltinLdbs) {
    if (ldb.number == number) {
      *data = ldb.data;
      *size = *ldb.size;
      return LX5_OK;
    }
  }
  return LX5_ERR_NOT_AVAILABLE;
}
