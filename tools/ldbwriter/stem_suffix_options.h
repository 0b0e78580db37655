// What the writer is given for the stem and suffix modules of a database: the suffix list
// and the classes that link stems and suffixes, each link with a tag.
#ifndef KV4_TOOLS_STEM_SUFFIX_OPTIONS_H
#define KV4_TOOLS_STEM_SUFFIX_OPTIONS_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kv4ldb {

// A stem and a suffix may be joined when they share a class; a stem linked to class 0 may
// stand alone. The tag (0 .. 2^tagBits - 1) scales the joined word's frequency, the higher
// the more frequent; kCountTag takes it from the count of the stem or suffix.
constexpr int kCountTag = -1;
constexpr uint16_t kAloneClass = 0;

struct ClassLink {
  uint16_t klass = 0;
  int tag = kCountTag;
};

struct Suffix {
  std::u16string text;
  uint64_t count = 0;  // orders the suffix list, most frequent first
  std::vector<ClassLink> links;
};

struct StemSuffixOptions {
  std::vector<Suffix> suffixes;  // the APP and HC modules are written when not empty
  // Links of words of the list; a word not named here stands alone.
  std::map<std::u16string, std::vector<ClassLink>> stems;
  uint8_t tagBits = 3;
  uint8_t deltaLimit = 15;  // class steps from here on take a second byte
};

}  // namespace kv4ldb

#endif
