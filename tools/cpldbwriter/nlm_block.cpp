// Laying out the n-gram model block: word ids from the lexicon order, the lexicon's record
// lists, the single-character arrays and the bigram and trigram arrays with their indexes.
#include "nlm_block.h"

#include <algorithm>
#include <map>
#include <set>

#include "image_bytes.h"
#include "text_input.h"

namespace kv4cpldb {
namespace {

using kv4tools::PutU16;
using kv4tools::PutU32;
using kv4tools::PutU8;
using kv4tools::SetU32;

// Turns an NgramModel into one block of bytes, and reads such a model from text. Layout first
// gives each word an id, then regroups the grams by those ids in ordered maps, and last appends
// the sections, filling in offsets as their places become known. Ids depend on the order of the
// lexicon, so the numbering and the writing must walk it alike. Values too wide for their field
// are noted while writing and reported at the end.
const size_t kHeaderBytes = 21;
const size_t kMaxWord = 6;

bool ValidWidth(uint8_t bits) { return bits == 8 || bits == 16 || bits == 24 || bits == 32; }

class Layout {
 public:
  // Keeps a reference, and the maps below point into the model's words, so the model must outlive
  // the Layout and stay unchanged. Use an object for one MakeIds or Build: a second run would
  // append the same phrases to lexicon_ again.
  explicit Layout(const NgramModel &model) : m_(model) {}

  std::string MakeIds() {
    if (!ValidWidth(m_.indexWidth) || !ValidWidth(m_.classWidth) || !ValidWidth(m_.costWidth)) {
      return "an n-gram model width is not 8, 16, 24 or 32";
    }
    std::set<std::u16string> seen;
    for (const NlmWord &w : m_.words) {
      if (w.text.empty() || w.text.size() > kMaxWord) return "an n-gram word of 1 to 6 characters";
      if (!seen.insert(w.text).second) return "the n-gram word " + Show(w.text) + " is named twice";
      if (!Fits(w.wordClass, m_.classWidth) || !Fits(w.cost, m_.costWidth)) {
        return "the class or cost of " + Show(w.text) + " is wider than its field";
      }
      if (w.text.size() == 1) {
        singles_[w.text[0]] = &w;
      } else {
        lexicon_[w.text[0]][w.text[1]].push_back(&w);
      }
    }
    for (auto &first : lexicon_) {
      uint32_t ordinal = 0;
      // The ordinal runs on across the second characters of one first character. Phrases AB, ABC
      // and AC get 1, 2 and 3, so if A is U+4E00, AC has the id 0x4E000003. Ordinal 0 is left for
      // the character alone.
      for (auto &second : first.second) {
        std::vector<const NlmWord *> &words = second.second;
        // The two-character word, then the longer ones by length and characters.
        std::stable_sort(words.begin(), words.end(), [](const NlmWord *a, const NlmWord *b) {
          return a->text.size() != b->text.size() ? a->text.size() < b->text.size()
                                                  : a->text < b->text;
        });
        for (const NlmWord *w : words) ids_[w->text] = (uint32_t)first.first << 16 | ++ordinal;
      }
      // A larger ordinal would spill into the bits of the first character.
      if (ordinal > 0xFFFF) return "more than 65535 n-gram phrases begin with one character";
    }
    for (const auto &single : singles_) ids_[single.second->text] = (uint32_t)single.first << 16;
    return "";
  }

  // Needs a successful MakeIds before it, since at() throws for a word without an id.
  std::vector<uint32_t> IdsInWordOrder() const {
    std::vector<uint32_t> ids;
    for (const NlmWord &w : m_.words) ids.push_back(ids_.at(w.text));
    return ids;
  }

  std::string Build(std::vector<uint8_t> *block) {
    std::string error = MakeIds();
    if (error.empty()) error = MakeGrams();
    if (!error.empty()) return error;
    // Reserves the header: version, a byte left 0, three widths, then four section offsets at 5,
    // 9, 13 and 17, which end at 21. An offset counts from the start of the block, and 0 stands
    // for a section with no content.
    out_.assign(kHeaderBytes, 0);
    out_[0] = m_.version;
    out_[2] = m_.indexWidth;
    out_[3] = m_.classWidth;
    out_[4] = m_.costWidth;
    // The section is appended while SetU32's arguments are evaluated. Passing the vector's
    // address, not a pointer into its bytes, keeps this valid when the vector grows.
    if (!lexicon_.empty()) SetU32(&out_, 5, (uint32_t)WriteLexicon());
    if (!singles_.empty()) SetU32(&out_, 9, (uint32_t)WriteSingles());
    if (!bigrams_.empty()) SetU32(&out_, 13, (uint32_t)WriteBigrams());
    if (!trigrams_.empty()) SetU32(&out_, 17, (uint32_t)WriteTrigrams());
    // Writing goes on after a value fails to fit, so this test must follow the last section and
    // precede the copy to block.
    if (!fieldError_.empty()) return fieldError_;
    *block = out_;
    return "";
  }

 private:
  static std::string Show(const std::u16string &text) {
    std::string out;
    for (char16_t c : text) out += kv4tools::Hex4(c);
    return "\"" + out + "\"";
  }
  static bool Fits(uint64_t value, uint8_t bits) { return bits >= 32 || value < (1ull << bits); }

  // Writes the highest byte first: 0x1234 in 16 bits becomes 0x12, 0x34. A value too wide is only
  // noted in fieldError_, and a later note replaces an earlier one.
  void PutField(uint64_t value, uint8_t bits) {
    if (!Fits(value, bits)) fieldError_ = "an n-gram index is wider than its field";
    for (int shift = bits - 8; shift >= 0; shift -= 8) out_.push_back((uint8_t)(value >> shift));
  }

  std::string IdOf(const std::u16string &word, uint32_t *id) const {
    auto it = ids_.find(word);
    if (it == ids_.end()) return "the n-gram gram names the unknown word " + Show(word);
    *id = it->second;
    return "";
  }

  std::string MakeGrams() {
    for (const NlmGram &g : m_.bigrams) {
      uint32_t a = 0, b = 0;
      if (g.words.size() != 2) return "a bigram has two words";
      std::string error = IdOf(g.words[0], &a);
      if (error.empty()) error = IdOf(g.words[1], &b);
      if (!error.empty()) return error;
      // A bigram given twice keeps the last cost.
      bigrams_[a].followers[b] = g.cost;
    }
    for (const NlmGram &g : m_.trigrams) {
      uint32_t a = 0, b = 0, c = 0;
      if (g.words.size() != 3) return "a trigram has three words";
      std::string error = IdOf(g.words[0], &a);
      if (error.empty()) error = IdOf(g.words[1], &b);
      if (error.empty()) error = IdOf(g.words[2], &c);
      if (!error.empty()) return error;
      trigrams_[a][b].followers[c] = g.cost;
    }
    for (const NlmBackoff &h : m_.backoffs) {
      std::vector<uint32_t> ids;
      for (const std::u16string &w : h.history) {
        uint32_t id = 0;
        std::string error = IdOf(w, &id);
        if (!error.empty()) return error;
        ids.push_back(id);
      }
      if (ids.size() == 1) {
        // Creates an entry without followers when the history begins no bigram; it is still
        // written, as an empty run.
        bigrams_[ids[0]].backoff = h.cost;
      } else if (ids.size() == 2) {
        trigrams_[ids[0]][ids[1]].backoff = h.cost;
      } else {
        return "a back-off history has one or two words";
      }
    }
    return "";
  }

  // Writes a count, the first characters, an offset for each plus a closing one, then the records.
  // With two first characters that is 2 + 4 + 12 bytes, so the first record lies 18 bytes into the
  // section. Neighbouring offsets bound one character's records.
  size_t WriteLexicon() {
    size_t section = out_.size();
    PutU16((uint16_t)lexicon_.size(), &out_);
    for (const auto &first : lexicon_) PutU16(first.first, &out_);
    size_t offsets = out_.size();
    out_.resize(out_.size() + 4 * (lexicon_.size() + 1));
    size_t k = 0;
    for (const auto &first : lexicon_) {
      SetU32(&out_, offsets + 4 * k++, (uint32_t)(out_.size() - section));
      for (const auto &second : first.second) WriteRecord(second.first, second.second);
    }
    SetU32(&out_, offsets + 4 * k, (uint32_t)(out_.size() - section));
    return section;
  }

  // A record carries no word ids; they follow from position. The order written here, the pair
  // first and then growing length, must therefore stay the one MakeIds counted in.
  void WriteRecord(char16_t second, const std::vector<const NlmWord *> &words) {
    const NlmWord *pair = nullptr;
    std::vector<const NlmWord *> longer[4];
    for (const NlmWord *w : words) {
      if (w->text.size() == 2) {
        pair = w;
      } else {
        longer[w->text.size() - 3].push_back(w);
      }
    }
    uint8_t flags = pair != nullptr ? 0x80 : 0;
    // Bits 0 to 3 tell which of the lengths 3 to 6 are present, and 0x80 tells of the pair. A pair
    // with one four-character phrase gives 0x82.
    for (int k = 0; k < 4; ++k) {
      if (!longer[k].empty()) flags = (uint8_t)(flags | 1u << k);
      if (longer[k].size() > 255) fieldError_ = "more than 255 n-gram phrases of one length continue two characters";
    }
    PutU16(second, &out_);
    PutU8(flags, &out_);
    if (pair != nullptr) {
      PutField(pair->wordClass, m_.classWidth);
      PutField(pair->cost, m_.costWidth);
    }
    for (int k = 0; k < 4; ++k) {
      if (longer[k].empty()) continue;
      PutU8((uint8_t)longer[k].size(), &out_);
      for (const NlmWord *w : longer[k]) {
        for (size_t i = 2; i < w->text.size(); ++i) PutU16(w->text[i], &out_);
        PutField(w->wordClass, m_.classWidth);
        PutField(w->cost, m_.costWidth);
      }
    }
  }

  // Writes characters, classes, costs and class-pair costs, each found by an offset from the
  // section start; the first is 1 + 2 + 16 = 19. The first three arrays run in the same character
  // order, so one index serves them all.
  size_t WriteSingles() {
    size_t section = out_.size();
    PutU8(0, &out_);
    PutU16((uint16_t)singles_.size(), &out_);
    size_t offsets = out_.size();
    out_.resize(out_.size() + 16);
    SetU32(&out_, offsets, (uint32_t)(out_.size() - section));
    for (const auto &s : singles_) PutU16(s.first, &out_);
    SetU32(&out_, offsets + 4, (uint32_t)(out_.size() - section));
    uint64_t maxClass = 0;
    for (const auto &s : singles_) {
      PutField(s.second->wordClass, m_.classWidth);
      if (s.second->wordClass > maxClass) maxClass = s.second->wordClass;
    }
    SetU32(&out_, offsets + 8, (uint32_t)(out_.size() - section));
    for (const auto &s : singles_) PutField(s.second->cost, m_.costWidth);
    SetU32(&out_, offsets + 12, (uint32_t)(out_.size() - section));
    for (const NlmWord &w : m_.words) {
      if (w.wordClass > maxClass) maxClass = w.wordClass;
    }
    // Room for every pair of classes the words use.
    uint64_t pairs = ((maxClass << m_.classWidth) | maxClass) + 1;
    // A pair's index is one class shifted by the class width, joined with the other. With 8-bit
    // classes up to 3 that makes (3 << 8 | 3) + 1 = 772 entries. With 32-bit classes the sum can
    // wrap to 0, so any class but 0 is refused.
    if (m_.classWidth >= 32 && maxClass != 0) pairs = 0;
    if (pairs == 0 || pairs > (1u << 24)) {
      fieldError_ = "the n-gram classes need more class-pair costs than a block holds";
      pairs = 0;
    }
    for (uint64_t i = 0; i < pairs; ++i) {
      PutField(i < m_.classPairCosts.size() ? m_.classPairCosts[i] : 0, m_.costWidth);
    }
    return section;
  }

  // One history's run. The map keeps followers in ascending id order, and backoff stays 0 unless
  // the model names one.
  struct Run {
    std::map<uint32_t, uint32_t> followers;  // word id -> cost
    uint32_t backoff = 0;
  };

  // Writes two levels: first words with run starts and back-offs, then the followers with their
  // costs. An offset and a count for each level come before them, so the first words start at 17.
  size_t WriteBigrams() {
    size_t section = out_.size();
    PutU8(0, &out_);
    out_.resize(out_.size() + 16);
    size_t total = 0;
    for (const auto &first : bigrams_) total += first.second.followers.size();
    SetU32(&out_, section + 1, (uint32_t)(out_.size() - section));
    SetU32(&out_, section + 5, (uint32_t)bigrams_.size());
    for (const auto &first : bigrams_) PutU32(first.first, &out_);
    size_t start = 0;
    // Starts count followers, not bytes. Runs of 2 and 3 followers give 0, 2 and 5; the closing
    // value lets the last run be measured like the others.
    for (const auto &first : bigrams_) {
      PutField(start, m_.indexWidth);
      start += first.second.followers.size();
    }
    PutField(start, m_.indexWidth);
    for (const auto &first : bigrams_) PutField(first.second.backoff, m_.costWidth);
    SetU32(&out_, section + 9, (uint32_t)(out_.size() - section));
    SetU32(&out_, section + 13, (uint32_t)total);
    for (const auto &first : bigrams_) {
      for (const auto &f : first.second.followers) PutU32(f.first, &out_);
    }
    for (const auto &first : bigrams_) {
      for (const auto &f : first.second.followers) PutField(f.second, m_.costWidth);
    }
    return section;
  }

  // Has the bigrams' shape with one more level: starts of first words count pairs, starts of pairs
  // count third words, and back-offs belong to the pairs. The nested loops must keep one walking
  // order, since ids, starts and costs match by position alone.
  size_t WriteTrigrams() {
    size_t section = out_.size();
    PutU8(0, &out_);
    out_.resize(out_.size() + 24);
    size_t pairs = 0;
    size_t thirds = 0;
    for (const auto &first : trigrams_) {
      pairs += first.second.size();
      for (const auto &second : first.second) thirds += second.second.followers.size();
    }
    SetU32(&out_, section + 1, (uint32_t)(out_.size() - section));
    SetU32(&out_, section + 5, (uint32_t)trigrams_.size());
    for (const auto &first : trigrams_) PutU32(first.first, &out_);
    size_t start = 0;
    for (const auto &first : trigrams_) {
      PutField(start, m_.indexWidth);
      start += first.second.size();
    }
    PutField(start, m_.indexWidth);
    SetU32(&out_, section + 9, (uint32_t)(out_.size() - section));
    SetU32(&out_, section + 13, (uint32_t)pairs);
    for (const auto &first : trigrams_) {
      for (const auto &second : first.second) PutU32(second.first, &out_);
    }
    start = 0;
    for (const auto &first : trigrams_) {
      for (const auto &second : first.second) {
        PutField(start, m_.indexWidth);
        start += second.second.followers.size();
      }
    }
    PutField(start, m_.indexWidth);
    for (const auto &first : trigrams_) {
      for (const auto &second : first.second) PutField(second.second.backoff, m_.costWidth);
    }
    SetU32(&out_, section + 17, (uint32_t)(out_.size() - section));
    SetU32(&out_, section + 21, (uint32_t)thirds);
    for (const auto &first : trigrams_) {
      for (const auto &second : first.second) {
        for (const auto &f : second.second.followers) PutU32(f.first, &out_);
      }
    }
    for (const auto &first : trigrams_) {
      for (const auto &second : first.second) {
        for (const auto &f : second.second.followers) PutField(f.second, m_.costWidth);
      }
    }
    return section;
  }

  const NgramModel &m_;
  std::map<char16_t, const NlmWord *> singles_;
  std::map<char16_t, std::map<char16_t, std::vector<const NlmWord *>>> lexicon_;
  std::map<std::u16string, uint32_t> ids_;
  std::map<uint32_t, Run> bigrams_;
  std::map<uint32_t, std::map<uint32_t, Run>> trigrams_;
  std::vector<uint8_t> out_;
  std::string fieldError_;
};

}  // namespace

std::string BuildNlmBlock(const NgramModel &model, std::vector<uint8_t> *block) {
  Layout layout(model);
  return layout.Build(block);
}

// Runs the id step alone, so grams and section limits play no part in the answer.
std::vector<uint32_t> NlmWordIds(const NgramModel &model) {
  Layout layout(model);
  if (!layout.MakeIds().empty()) return {};
  return layout.IdsInWordOrder();
}

}  // namespace kv4cpldb

namespace kv4cpldb {

// Words are not looked up here, so a gram line may come before the words it names; MakeGrams
// resolves them once the whole text is read.
std::string ParseNgramModel(const std::string &text, NgramModel *model) {
  *model = NgramModel();
  return kv4tools::ForEachLine(text, [&](size_t number, const std::string &line) -> std::string {
    std::vector<std::string> fields = kv4tools::SplitTabs(line);
    const std::string &kind = fields[0];
    // For h the word count comes from the number of fields: 3 fields give one word, 4 give two. A
    // bare h has one field, and 1 - 2 wraps to a huge size_t, which the words > 3 test turns away.
    size_t words = kind == "w" ? 1 : kind == "b" ? 2 : kind == "t" ? 3 : kind == "h" ? fields.size() - 2 : 0;
    size_t wanted = kind == "w" ? 4 : words + 2;
    if (words == 0 || words > 3 || fields.size() != wanted || (kind == "h" && words > 2)) {
      return kv4tools::LineMessage(number, "expected w, b, t or h and its fields");
    }
    std::vector<std::u16string> texts;
    for (size_t i = 1; i <= words; ++i) {
      std::u16string units;
      std::string error;
      if (!kv4tools::DecodeUtf8(fields[i], &units, &error)) return kv4tools::LineMessage(number, error);
      texts.push_back(units);
    }
    std::vector<uint32_t> values;
    for (size_t i = words + 1; i < fields.size(); ++i) {
      const std::string &f = fields[i];
      // Digits only, because stoul alone would accept leading spaces and signs.
      if (f.empty() || f.size() > 10 || f.find_first_not_of("0123456789") != std::string::npos) {
        return kv4tools::LineMessage(number, "\"" + f + "\" is not a number");
      }
      values.push_back((uint32_t)std::stoul(f));
    }
    if (kind == "w") {
      model->words.push_back({texts[0], values[0], values[1]});
    } else if (kind == "b") {
      model->bigrams.push_back({texts, values[0]});
    } else if (kind == "t") {
      model->trigrams.push_back({texts, values[0]});
    } else {
      model->backoffs.push_back({texts, values[0]});
    }
    return "";
  });
}

}  // namespace kv4cpldb
