// Reading the writer's UTF-8 input lists: the word list with counts and the
// auto-substitution pairs, one tab-separated pair a line.
#include <set>

#include "ldb_writer.h"
#include "text_input.h"

namespace kv4ldb {

std::string ParseWordList(const std::string &text, std::vector<Word> *words, size_t *dropped) {
  words->clear();
  *dropped = 0;
  std::set<std::u16string> seen;
  return kv4tools::ForEachLine(text, [&](size_t number, const std::string &line) -> std::string {
    size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0) {
      return kv4tools::LineMessage(number, "expected word<TAB>count");
    }
    std::string countText = line.substr(tab + 1);
    if (countText.empty() || countText.size() > 19 ||
        countText.find_first_not_of("0123456789") != std::string::npos) {
      return kv4tools::LineMessage(number, "count \"" + countText + "\" is not a whole number");
    }
    Word word;
    std::string error;
    if (!kv4tools::DecodeUtf8(line.substr(0, tab), &word.text, &error))
      return kv4tools::LineMessage(number, error);
    word.count = std::stoull(countText);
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
    if (tab == std::string::npos || tab == 0 || tab + 1 == line.size()) {
      return kv4tools::LineMessage(number, "expected shortcut<TAB>expansion");
    }
    Substitution pair;
    std::string error;
    if (!kv4tools::DecodeUtf8(line.substr(0, tab), &pair.shortcut, &error) ||
        !kv4tools::DecodeUtf8(line.substr(tab + 1), &pair.expansion, &error)) {
      return kv4tools::LineMessage(number, error);
    }
    pairs->push_back(pair);
    return "";
  });
}

}  // namespace kv4ldb
