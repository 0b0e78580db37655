// The symbols a host adds as exact text hold one UTF-16 unit each: a character outside the
// Basic Multilingual Plane has no such unit, and half of its surrogate pair is no symbol.
#ifndef KV4_EXPLICIT_SYMBOL_H
#define KV4_EXPLICIT_SYMBOL_H

#include "core/lx5_types.h"

// False for a surrogate unit, the first unit of a character beyond U+FFFF.
inline bool IsExplicitSymbolUnit(u16 unit) { return unit < 0xD800 || unit > 0xDFFF; }

#endif
