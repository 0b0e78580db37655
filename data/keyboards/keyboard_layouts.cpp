// Access to the built-in keyboard layouts that the build embedded under their data symbols.
#include "lx5_kdb_layouts.h"

// Defined by the generated assembly: the layout's bytes and their count.
extern "C" const char kv4_pinyin_kdb_xml[];
extern "C" const u32 kv4_pinyin_kdb_xml_size;

const char *LX5KDBPinyinLayout(u32 *length) {
  *length = kv4_pinyin_kdb_xml_size;
  return kv4_pinyin_kdb_xml;
}
