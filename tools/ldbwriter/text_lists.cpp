// Reading the writer's UTF-8 input lists: the word list with counts, the
// auto-substitution pairs and the n-gram counts, tab-separated fields one record a line.
#include <set>

#include "ldb_writer.h"
#include "text_input.h"

namespace kv4ldb {
namespace {

// A whole number of at most 19 digits, else a message.
std::string ParseCount(const std::string &text, uint64_t *count) {
  // The largest 19-digit number, 9999999999999999999, is below 2^64 (about 1.8e19), so std::stoull
  // cannot overflow. Signs, blanks and decimal points fail the digit test.
  if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos) {
    return "count \"" + text + "\" is not a whole number";
  }
  *count = std::stoull(text);
  return "";
}

}  // namespace

std::string ParseWordList(const std::string &text, std::vector<Word> *words, size_t *dropped) {
  words->clear();
  *dropped = 0;
  // Holds decoded words, since the output vector keeps file order and has no quick lookup.
  std::set<std::u16string> seen;
  return kv4tools::ForEachLine(text, [&](size_t number, const std::string &line) -> std::string {
    size_t tab = line.find('\t');
    // Only the first tab splits the line. A missing count passes here and is refused by ParseCount
    // as empty text, and a second tab fails there as a non-digit.
    if (tab == std::string::npos || tab == 0) {
      return kv4tools::LineMessage(number, "expected word<TAB>count");
    }
    Word word;
    std::string error = ParseCount(line.substr(tab + 1), &word.count);
    if (!error.empty()) return kv4tools::LineMessage(number, error);
    if (!kv4tools::DecodeUtf8(line.substr(0, tab), &word.text, &error))
      return kv4tools::LineMessage(number, error);
    // The first line of a word wins and counts are not added up: "the" with 5 and later "the" with
    // 9 leaves 5 and raises *dropped by one. The empty return keeps a repeat from being an error.
    if (!seen.insert(word.text).second) {
      ++*dropped;
      return "";
    }
    words->push_back(word);
    return "";
  });
}

std::string ParseSubstitutions(const std::string &text, std::vector<Substitution> *pairs) {
  pairs->clear();
  return kv4tools::ForEachLine(text, [&](size_t number, const std::string &line) -> std::string {
    size_t tab = line.find('\t');
    // The last test refuses a tab that ends the line, so neither side can be empty.
    if (tab == std::string::npos || tab == 0 || tab + 1 == line.size()) {
      return kv4tools::LineMessage(number, "expected shortcut<TAB>expansion");
    }
    Substitution pair;
    std::string error;
    if (!kv4tools::DecodeUtf8(line.substr(0, tab), &pair.shortcut, &error) ||
        !kv4tools::DecodeUtf8(line.substr(tab + 1), &pair.expansion, &error)) {
      return kv4tools::LineMessage(number, error);
    }
    // Repeated shortcuts are all kept, in file order.
    pairs->push_back(pair);
    return "";
  });
}

std::string ParseNgramCounts(const std::string &text, std::vector<NgramCount> *counts) {
  counts->clear();
  return kv4tools::ForEachLine(text, [&](size_t number, const std::string &line) -> std::string {
    std::vector<std::string> fields = kv4tools::SplitTabs(line);
    // The last field is the count, so two fields make a single-token entry and kMaxNgramOrder + 1
    // fields the longest one. The lower bound also lets fields.back() be read below.
    if (fields.size() < 2 || fields.size() > kMaxNgramOrder + 1) {
      return kv4tools::LineMessage(number, "expected 1 to " + std::to_string(kMaxNgramOrder) +
                                               " tokens and a count, separated by tabs");
    }
    NgramCount gram;
    std::string error = ParseCount(fields.back(), &gram.count);
    if (!error.empty()) return kv4tools::LineMessage(number, error);
    // Stops one short of the end to leave out the count: with three fields, only fields 0 and 1
    // become tokens.
    for (size_t i = 0; i + 1 < fields.size(); ++i) {
      std::u16string token;
      if (fields[i].empty()) return kv4tools::LineMessage(number, "an empty token");
      if (!kv4tools::DecodeUtf8(fields[i], &token, &error)) {
        return kv4tools::LineMessage(number, error);
      }
      gram.tokens.push_back(token);
    }
    counts->push_back(std::move(gram));
    return "";
  });
}

}  // namespace kv4ldb
