// The writer's stem and suffix modules: the check of the lists, the APP module (the suffix
// list, letters reversed, as column streams) and the HC module (the class links of every
// suffix and every word), and the readers of their text lists.
#ifndef KV4_TOOLS_STEM_SUFFIX_H
#define KV4_TOOLS_STEM_SUFFIX_H

#include <map>
#include <string>
#include <vector>

#include "column_coder.h"
#include "ldb_writer.h"

namespace kv4ldb {

// An empty string, or what is wrong with the lists.
std::string CheckStemSuffix(const std::vector<Word> &words, const StemSuffixOptions &options);

// Appends the APP and HC modules for the word list in its order (with its counts), coded
// over the database's character table. An empty string, or why they cannot be written.
std::string AppendStemSuffixModules(const std::vector<std::u16string> &ordered,
                                    const std::vector<uint64_t> &counts,
                                    const CharacterIndex &characters, const Options &options,
                                    std::vector<u8> *out);

// Class names of the text lists and their numbers (from 1 in the order met; "*" is the
// class of stems that stand alone).
typedef std::map<std::string, uint16_t> ClassNames;

// "stem<TAB>links" lines; links are blank-separated class names, each optionally
// followed by ":tag".
std::string ParseStemLinks(const std::string &text, ClassNames *names,
                           std::map<std::u16string, std::vector<ClassLink>> *stems);
// "suffix<TAB>count<TAB>links" lines.
std::string ParseSuffixes(const std::string &text, ClassNames *names,
                          std::vector<Suffix> *suffixes);

}  // namespace kv4ldb

#endif
