// Building an LDB image: header, character table with its code maps, the word list as
// run-length coded column streams with jump records, the optional AS and language-model
// modules, the checksum.
#include "ldb_writer.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/lx5_byte_io.h"
#include "core/lx5_char_services.h"
#include "core/lx5_hash_step.h"
#include "core/lx5_symb_int.h"
#include "image_bytes.h"
#include "lm_estimate.h"
#include "lm_module.h"
#include "text_input.h"

namespace kv4ldb {
namespace {

const u16 kTerminator = 0;
const u16 kEndMarker = 5885;
const u16 kJumpMarker = 5886;
const u16 kHighRunMarker = 5887;
const size_t kHeaderBytes = 65;
const size_t kCodeCount = 255;
const u32 kMaxJumpWords = 0xFFFF;
const u32 kMaxLongRun = 0xFFFF;
const u8 kEscape = 255;
const char kNotice[] = "kv4 language database";
const u16 kNoCode = 0xFFFF;

struct Run {
  u16 index;
  u32 length;
};

// One coded record of a stream (at most 6 bytes) and the words it covers.
struct Record {
  u8 bytes[6];
  u8 size;
  u32 words;
};

class Writer {
 public:
  Writer(const std::vector<Word> &words, const Options &options)
      : options_(options), words_(words) {
    for (auto &lengths : code_) {
      for (u16 &code : lengths) code = kNoCode;
    }
  }

  std::string Build(Image *image) {
    std::string error = Check();
    if (!error.empty()) return error;
    Order();
    MakeCharacterTable();
    if (chars_.size() > kMaxCharacters) {
      return "the words use " + std::to_string(chars_.size() - 4) +
             " different characters; with the terminator and the three markers that is " +
             std::to_string(chars_.size()) + ", more than " + std::to_string(kMaxCharacters);
    }
    MakeRuns();
    ChooseCodes();
    std::vector<u8> out;
    WriteHeader(&out);
    size_t streamOffsetsAt = WriteCharacterTable(&out);
    std::vector<u32> offsets;
    for (size_t s = 0; s < streams_; ++s) {
      offsets.push_back((u32)out.size());
      WriteStream(s, &out);
    }
    offsets.push_back((u32)out.size());
    u8 modules = 0;
    if (!options_.substitutions.empty()) {
      WriteSubstitutions(&out);
      ++modules;
    }
    if (WantsModel()) {
      size_t before = out.size();
      error = WriteModel(&image->model, &out);
      if (!error.empty()) return error;
      image->modelBytes = out.size() - before;
      ++modules;
    }
    if (out.size() > kMaxImageBytes || out.size() > 0xFFFFFF) {
      return "the image would be " + std::to_string(out.size()) +
             " bytes, more than the 16 MiB its 24-bit offsets can address";
    }
    for (size_t i = 0; i < offsets.size(); ++i) {
      kv4tools::SetU24(&out, streamOffsetsAt + 3 * i, offsets[i]);
    }
    out[35] = (u8)(modules << 2);
    WriteChecksum(&out);
    image->bytes.swap(out);
    image->words = order_.size();
    image->characters = chars_.size();
    return "";
  }

 private:
  std::string Check() {
    if (options_.languageId == 0) return "the language id must not be 0";
    if (words_.empty()) return "the word list is empty";
    for (const Word &word : words_) {
      if (word.text.empty()) return "an empty word";
      if (word.text.size() > kMaxWordLength) {
        return "the word \"" + kv4tools::ToUtf8(word.text) + "\" has " +
               std::to_string(word.text.size()) + " letters, more than " +
               std::to_string(kMaxWordLength);
      }
      for (char16_t c : word.text) {
        if (c == kTerminator || c == kEndMarker || c == kJumpMarker || c == kHighRunMarker ||
            _LX5_GetSymbolClass((u16)c) == LX5_SYMB_UNASSIGNED) {
          return "the word \"" + kv4tools::ToUtf8(word.text) + "\" holds the character U+" +
                 kv4tools::Hex4(c) + ", which a database cannot list";
        }
      }
    }
    for (const Substitution &pair : options_.substitutions) {
      if (pair.shortcut.empty() || pair.expansion.empty() ||
          pair.shortcut.size() > kMaxSubstitutionLength ||
          pair.expansion.size() > kMaxSubstitutionLength) {
        return "the substitution \"" + kv4tools::ToUtf8(pair.shortcut) + "\" -> \"" +
               kv4tools::ToUtf8(pair.expansion) + "\" must have 1 to " +
               std::to_string(kMaxSubstitutionLength) + " characters on each side";
      }
    }
    if (options_.substitutions.size() > 0xFFFF) return "more than 65535 substitutions";
    return "";
  }

  bool WantsModel() const { return !options_.model.counts.empty() || options_.model.classOnly; }

  std::string WriteModel(LanguageModel *model, std::vector<u8> *out) {
    std::vector<std::u16string> texts;
    std::vector<uint64_t> counts;
    for (size_t w : order_) {
      texts.push_back(words_[w].text);
      counts.push_back(words_[w].count);
    }
    const bool ngrams = !options_.model.classOnly;
    std::string error = EstimateModel(texts, counts, options_.model, ngrams, model);
    if (!error.empty()) return error;
    return AppendModelModule(*model, texts, options_.languageId, out);
  }

  void Order() {
    for (size_t i = 0; i < words_.size(); ++i) order_.push_back(i);
    std::stable_sort(order_.begin(), order_.end(),
                     [this](size_t a, size_t b) { return words_[a].count > words_[b].count; });
    streams_ = 1;
    for (const Word &word : words_) streams_ = std::max(streams_, word.text.size());
  }

  // Terminator first, the letters by code, the three markers last.
  void MakeCharacterTable() {
    std::set<u16> letters;
    for (const Word &word : words_) {
      for (char16_t c : word.text) letters.insert((u16)c);
    }
    chars_.push_back(kTerminator);
    for (u16 c : letters) chars_.push_back(c);
    chars_.push_back(kEndMarker);
    chars_.push_back(kJumpMarker);
    chars_.push_back(kHighRunMarker);
    index_.assign(0x10000, 0);
    for (size_t i = 0; i < chars_.size(); ++i) index_[chars_[i]] = (u16)i;
  }

  void MakeRuns() {
    runs_.assign(streams_, {});
    for (size_t s = 0; s < streams_; ++s) {
      std::vector<Run> &runs = runs_[s];
      for (size_t w : order_) {
        const std::u16string &text = words_[w].text;
        u16 index = s < text.size() ? index_[(u16)text[s]] : index_[kTerminator];
        if (!runs.empty() && runs.back().index == index) {
          ++runs.back().length;
        } else {
          runs.push_back({index, 1});
        }
      }
    }
  }

  // Codes 0..k-1 stand for one word of each coded character; the rest go to the runs that
  // would otherwise take the most bytes.
  void ChooseCodes() {
    size_t coded = chars_.size() - 3;
    for (size_t i = 0; i < coded; ++i) AddCode((u16)i, 1);
    std::map<std::pair<u16, u32>, size_t> savings;
    for (const std::vector<Run> &runs : runs_) {
      for (const Run &run : runs) {
        if (run.length < 2 || run.length >= 256) continue;
        size_t without = run.length == 2 ? 2 : 3;
        savings[{run.index, run.length}] += without - 1;
      }
    }
    std::vector<std::pair<size_t, std::pair<u16, u32>>> ranked;
    for (const auto &entry : savings) ranked.push_back({entry.second, entry.first});
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &entry : ranked) {
      if (codeIndex_.size() >= kCodeCount) break;
      AddCode(entry.second.first, entry.second.second);
    }
    while (codeIndex_.size() < kCodeCount) {
      codeIndex_.push_back(0);
      codeRun_.push_back(0);
    }
  }

  void AddCode(u16 index, u32 length) {
    code_[index][length] = (u16)codeIndex_.size();
    codeIndex_.push_back((u8)index);
    codeRun_.push_back((u8)length);
  }

  void AppendRun(const Run &run, std::vector<Record> *records) {
    u32 left = run.length;
    while (left > 0) {
      Record record = {};
      if (left >= 256) {
        u32 chunk = std::min(left, kMaxLongRun);
        record = {{kEscape, (u8)run.index, (u8)(chunk & 0xFF), kEscape, (u8)index_[kHighRunMarker],
                   (u8)(chunk >> 8)},
                  6,
                  chunk};
      } else if (code_[run.index][left] != kNoCode) {
        record = {{(u8)code_[run.index][left]}, 1, left};
      } else if (left <= 2) {
        record = {{(u8)code_[run.index][1]}, 1, 1};
      } else {
        record = {{kEscape, (u8)run.index, (u8)left}, 3, left};
      }
      left -= record.words;
      records->push_back(record);
    }
  }

  // Groups the records into stretches, each behind a jump record that lets a reader skip it.
  void WriteStream(size_t s, std::vector<u8> *out) {
    std::vector<Record> records;
    for (const Run &run : runs_[s]) AppendRun(run, &records);
    size_t i = 0;
    while (i < records.size()) {
      size_t j = i;
      size_t bytes = 0;
      u32 words = 0;
      while (j < records.size() && bytes < options_.jumpSpacing &&
             words + records[j].words <= kMaxJumpWords) {
        bytes += records[j].size;
        words += records[j].words;
        ++j;
      }
      if (j == i) {  // a single record over the jump limit stands alone
        bytes = records[j].size;
        words = 0;
        ++j;
      }
      if (words >= 2 && bytes + 6 <= 0xFFFF) {
        u16 distance = (u16)(6 + bytes);
        out->insert(out->end(), {kEscape, (u8)index_[kJumpMarker], (u8)(words >> 8), (u8)words,
                                 (u8)(distance >> 8), (u8)distance});
      }
      for (; i < j; ++i) {
        out->insert(out->end(), records[i].bytes, records[i].bytes + records[i].size);
      }
    }
    out->push_back(kEscape);
    out->push_back((u8)index_[kEndMarker]);
  }

  void WriteHeader(std::vector<u8> *out) {
    out->assign(kHeaderBytes, 0);
    for (size_t i = 0; kNotice[i] != '\0'; ++i) (*out)[i] = (u8)kNotice[i];
    (*out)[32] = 3;
    (*out)[33] = 2;
    kv4tools::SetU16(out, 51, 1);
    for (size_t i = 0; i < 4; ++i) (*out)[53 + i] = options_.version[i];
    (*out)[57] = options_.languageId;
    (*out)[58] = 1;
    (*out)[61] = 0x9C;
    (*out)[62] = 0xAE;
  }

  // Returns where the stream offsets go; they are filled in once the streams are written.
  size_t WriteCharacterTable(std::vector<u8> *out) {
    out->push_back((u8)streams_);
    for (size_t s = 0; s < streams_; ++s) out->push_back((u8)s);
    out->insert(out->end(), 3 * streams_, 0);
    kv4tools::PutU16((u16)chars_.size(), out);
    for (u16 c : chars_) kv4tools::PutU16(c, out);
    out->insert(out->end(), codeIndex_.begin(), codeIndex_.end());
    out->insert(out->end(), codeRun_.begin(), codeRun_.end());
    size_t at = out->size();
    out->insert(out->end(), 3 * (streams_ + 1), 0);
    return at;
  }

  void WriteSubstitutions(std::vector<u8> *out) {
    size_t module = out->size();
    out->insert(out->end(), 14, 0);
    for (const Substitution &pair : options_.substitutions) {
      out->push_back((u8)pair.shortcut.size());
      for (char16_t c : pair.shortcut) kv4tools::PutU16((u16)c, out);
      out->push_back((u8)pair.expansion.size());
      for (char16_t c : pair.expansion) kv4tools::PutU16((u16)c, out);
    }
    u8 *m = out->data() + module;
    u32 length = (u32)(out->size() - module);
    m[0] = 2;
    _LX5_WriteU24(m, 1, length);
    m[4] = 1;
    m[5] = options_.languageId;
    _LX5_WriteU24(m, 6, (u32)(module + 14));
    _LX5_WriteU24(m, 9, (u32)out->size());
    _LX5_WriteU16(m, 12, (u16)options_.substitutions.size());
  }

  static void WriteChecksum(std::vector<u8> *out) {
    u32 h = 0;
    for (size_t i = 0; i < 63; ++i) h = lx5HashStep(h, (*out)[i]);
    for (size_t i = 65; i < out->size(); ++i) h = lx5HashStep(h, (*out)[i]);
    kv4tools::SetU16(out, 63, (u16)h);
  }

  const Options &options_;
  const std::vector<Word> &words_;
  std::vector<size_t> order_;
  size_t streams_ = 0;
  std::vector<u16> chars_;
  std::vector<u16> index_;  // character index of each UTF-16 unit of the words
  std::vector<std::vector<Run>> runs_;
  std::vector<u8> codeIndex_;
  std::vector<u8> codeRun_;
  u16 code_[kMaxCharacters][256];  // the code of a run of a character index and length
};

}  // namespace

std::string BuildImage(const std::vector<Word> &words, const Options &options, Image *image) {
  *image = Image();
  if (options.model.counts.empty()) return Writer(words, options).Build(image);
  const std::vector<Word> all = WithModelWords(words, options.model.counts);
  image->addedWords = all.size() - words.size();
  return Writer(all, options).Build(image);
}

}  // namespace kv4ldb
