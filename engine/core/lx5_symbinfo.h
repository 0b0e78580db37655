// The symbol input buffer shared by the keyboard layer, the word engines and the hosts,
// and the record of one typed position.
#ifndef KV4_LX5_SYMBINFO_H
#define KV4_LX5_SYMBINFO_H

#include "core/lx5_types.h"

// TODO(kv4): the symbol record and LX5WordSymbInfo get their field layout with the symbol
// input buffer; until then they are opaque blocks of their 32-bit sizes.
struct LX5Symb {
  u8 opaque[1180];
};

struct LX5WordSymbInfo {
  u8 opaque[215284];
};

#endif
