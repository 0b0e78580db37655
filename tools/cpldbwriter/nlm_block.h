// The n-gram model block of a Chinese database: the lexicon of phrases with their word ids,
// the single characters with the class-pair costs, and the bigram and trigram sections.
#ifndef KV4_TOOLS_NLM_BLOCK_H
#define KV4_TOOLS_NLM_BLOCK_H

#include <cstdint>
#include <string>
#include <vector>

#include "cp_ldb_writer.h"

namespace kv4cpldb {

// Lays out the block of a model. Returns "" or a message naming what the block cannot hold
// (a word longer than 6 characters or named twice, a gram of an unknown word, a value wider
// than its field).
std::string BuildNlmBlock(const NgramModel &model, std::vector<uint8_t> *block);

// The word id the block gives each word: first character << 16 | ordinal among the phrases
// of that first character (0 for the character alone). Empty when the model is refused.
std::vector<uint32_t> NlmWordIds(const NgramModel &model);

// Reads the model's text input (UTF-8, tab-separated, 8-bit fields): "w" word, class,
// cost; "b" two words, cost; "t" three words, cost; "h" one or two words, back-off cost.
std::string ParseNgramModel(const std::string &text, NgramModel *model);

}  // namespace kv4cpldb

#endif
