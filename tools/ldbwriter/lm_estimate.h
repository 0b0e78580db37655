// Estimating the language model from n-gram counts: the word classes with their values,
// and the n-gram probabilities and back-off weights by interpolated modified Kneser-Ney.
#ifndef KV4_TOOLS_LM_ESTIMATE_H
#define KV4_TOOLS_LM_ESTIMATE_H

#include <string>
#include <vector>

#include "ldb_writer.h"

namespace kv4ldb {

// texts and wordCounts by word id (the database's word order). The class values are laid
// out for the module that carries them: an ALM module (withNgrams) or an LM module.
// Returns an empty string or a message.
std::string EstimateModel(const std::vector<std::u16string> &texts,
                          const std::vector<uint64_t> &wordCounts, const ModelOptions &options,
                          bool withNgrams, LanguageModel *model);

}  // namespace kv4ldb

#endif
