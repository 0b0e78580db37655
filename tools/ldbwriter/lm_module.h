// Laying the language model into an image: the ALM module (n-gram orders in blocks with
// their keys, back-offs and quantised successors, then the class model) or the LM module.
#ifndef KV4_TOOLS_LM_MODULE_H
#define KV4_TOOLS_LM_MODULE_H

#include <string>
#include <vector>

#include "ldb_writer.h"

namespace kv4ldb {

// Appends the module at the end of out (its offsets are image offsets); texts by word id
// spell the context words. Returns an empty string or a message.
std::string AppendModelModule(const LanguageModel &model,
                              const std::vector<std::u16string> &texts, uint8_t languageId,
                              std::vector<uint8_t> *out);

}  // namespace kv4ldb

#endif
