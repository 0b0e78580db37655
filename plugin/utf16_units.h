// The engine's view of a Qt text: its UTF-16 units as the u16 array the engine calls take,
// valid while the text lives unchanged.
#ifndef KV4_PLUGIN_UTF16_UNITS_H
#define KV4_PLUGIN_UTF16_UNITS_H

#include <QString>

#include "core/lx5_types.h"

inline const u16 *unitsOf(const QString &text) {
  return reinterpret_cast<const u16 *>(text.utf16());
}

#endif
