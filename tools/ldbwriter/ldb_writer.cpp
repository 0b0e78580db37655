// Building an LDB image: header, character table with its code maps, the word list as
// run-length coded column streams with jump records, the optional AS module, the optional
// stem and suffix modules, the optional language-model module, the checksum.
#include "ldb_writer.h"

#include <algorithm>
#include <set>

#include "column_coder.h"
#include "core/lx5_byte_io.h"
#include "core/lx5_char_services.h"
#include "core/lx5_hash_step.h"
#include "core/lx5_symb_int.h"
#include "image_bytes.h"
#include "lm_estimate.h"
#include "lm_module.h"
#include "stem_suffix.h"
#include "text_input.h"

namespace kv4ldb {
namespace {

// Lays out a language database in memory as one growing byte vector. BuildImage may first extend
// the word list with tokens from the n-gram counts; a Writer then checks the input, orders the
// words and numbers their characters. Those two results feed everything written afterwards: a
// word's place in the order pairs it with its count, and a character's index stands for it in the
// streams. Bytes are appended front to back, and fields known only later are reserved as zeros and
// patched. The checksum comes last because it covers those patched fields.
const u16 kTerminator = 0;
// Check refuses words holding a marker, since the table gives each marker its own entry and a
// letter with the same code would take over that index.
const u16 kEndMarker = 5885;
const u16 kJumpMarker = 5886;
const u16 kHighRunMarker = 5887;
// The last two of these bytes, 63 and 64, hold the checksum.
const size_t kHeaderBytes = 65;
const char kNotice[] = "kv4 language database";

// Serves a single Build call: Order and MakeCharacterTable append to members that are never
// cleared.
class Writer {
 public:
  Writer(const std::vector<Word> &words, const Options &options)
      : options_(options), words_(words) {}

  std::string Build(Image *image) {
    std::string error = Check();
    if (!error.empty()) return error;
    Order();
    MakeCharacterTable();
    // The table must be within its limit before coding starts, because ColumnCoder narrows
    // character indices to one byte.
    if (chars_.size() > kMaxCharacters) {
      return "the words use " + std::to_string(chars_.size() - 4) +
             " different characters; with the terminator and the three markers that is " +
             std::to_string(chars_.size()) + ", more than " + std::to_string(kMaxCharacters);
    }
    // From here on a word is known by its place in this list; the streams, the stem and suffix
    // modules and the model all receive the same order.
    std::vector<std::u16string> ordered;
    for (size_t w : order_) ordered.push_back(words_[w].text);
    ColumnCoder coder(ordered, characters_, options_.jumpSpacing);
    std::vector<u8> out;
    WriteHeader(&out);
    size_t streamOffsetsAt = WriteCharacterTable(coder, &out);
    std::vector<u32> offsets;
    for (size_t s = 0; s < coder.Streams(); ++s) {
      offsets.push_back((u32)out.size());
      coder.WriteStream(s, &out);
    }
    // One offset more than there are streams, so that the last stream has an end too. Three
    // streams give four offsets, 12 bytes.
    offsets.push_back((u32)out.size());
    u8 modules = 0;
    if (!options_.substitutions.empty()) {
      WriteSubstitutions(&out);
      ++modules;
    }
    // Runs parallel to the ordered texts: counts[i] belongs to ordered[i].
    std::vector<uint64_t> counts;
    for (size_t w : order_) counts.push_back(words_[w].count);
    if (!options_.stemSuffix.suffixes.empty()) {
      error = AppendStemSuffixModules(ordered, counts, characters_, options_, &out);
      if (!error.empty()) return error;
      modules += 2;
    }
    if (WantsModel()) {
      size_t before = out.size();
      error = WriteModel(ordered, counts, &image->model, &out);
      if (!error.empty()) return error;
      image->modelBytes = out.size() - before;
      ++modules;
    }
    // The second limit is one byte tighter: 16 MiB is 0x1000000, while the largest 24-bit value is
    // 0xFFFFFF.
    if (out.size() > kMaxImageBytes || out.size() > 0xFFFFFF) {
      return "the image would be " + std::to_string(out.size()) +
             " bytes, more than the 16 MiB its 24-bit offsets can address";
    }
    for (size_t i = 0; i < offsets.size(); ++i) {
      kv4tools::SetU24(&out, streamOffsetsAt + 3 * i, offsets[i]);
    }
    // The module count sits above the two low bits. Substitutions, stem and suffix, and a model
    // make 4, stored as 16. It must be set before the checksum, which covers this byte.
    out[35] = (u8)(modules << 2);
    WriteChecksum(&out);
    // The bytes are handed over only on success; after an error the image holds none.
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
      // Code 0 is barred because the streams pad short words with the terminator, so a word
      // holding it would seem to end there.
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
    // The module header stores the number of pairs in 16 bits.
    if (options_.substitutions.size() > 0xFFFF) return "more than 65535 substitutions";
    return CheckStemSuffix(words_, options_.stemSuffix);
  }

  bool WantsModel() const { return !options_.model.counts.empty() || options_.model.classOnly; }

  std::string WriteModel(const std::vector<std::u16string> &texts,
                         const std::vector<uint64_t> &counts, LanguageModel *model,
                         std::vector<u8> *out) {
    // The class-only option wins even when n-gram counts are given.
    const bool ngrams = !options_.model.classOnly;
    std::string error = EstimateModel(texts, counts, options_.model, ngrams, model);
    if (!error.empty()) return error;
    return AppendModelModule(*model, texts, options_.languageId, out);
  }

  // Sorts indices and leaves the words in place. Counts 5, 9, 5 give the order 1, 0, 2: the stable
  // sort keeps equal counts as they came.
  void Order() {
    for (size_t i = 0; i < words_.size(); ++i) order_.push_back(i);
    std::stable_sort(order_.begin(), order_.end(),
                     [this](size_t a, size_t b) { return words_[a].count > words_[b].count; });
  }

  // Terminator first, the letters (of the words and the suffixes) by code, the three
  // markers last.
  void MakeCharacterTable() {
    // The set drops repeats and sorts. The words "ba" and "ab" give a table of six entries:
    // terminator 0, a 1, b 2, then the markers at 3, 4 and 5. ColumnCoder relies on the markers
    // being the last three.
    std::set<u16> letters;
    for (const Word &word : words_) {
      for (char16_t c : word.text) letters.insert((u16)c);
    }
    for (const Suffix &suffix : options_.stemSuffix.suffixes) {
      for (char16_t c : suffix.text) letters.insert((u16)c);
    }
    chars_.push_back(kTerminator);
    for (u16 c : letters) chars_.push_back(c);
    chars_.push_back(kEndMarker);
    chars_.push_back(kJumpMarker);
    chars_.push_back(kHighRunMarker);
    // A unit outside the table maps to 0, the terminator's index, so every letter to be coded must
    // be collected above.
    characters_.index.assign(0x10000, 0);
    for (size_t i = 0; i < chars_.size(); ++i) characters_.index[chars_[i]] = (u16)i;
    characters_.count = chars_.size();
    characters_.terminator = characters_.index[kTerminator];
    characters_.end = characters_.index[kEndMarker];
    characters_.jump = characters_.index[kJumpMarker];
    characters_.highRun = characters_.index[kHighRunMarker];
  }

  void WriteHeader(std::vector<u8> *out) {
    // Replaces whatever the vector held, so the header has to be written first.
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
  size_t WriteCharacterTable(const ColumnCoder &coder, std::vector<u8> *out) {
    const size_t streams = coder.Streams();
    // Fits one byte, as Check limits words to kMaxWordLength letters and there are as many streams
    // as the longest word has letters.
    out->push_back((u8)streams);
    for (size_t s = 0; s < streams; ++s) out->push_back((u8)s);
    out->insert(out->end(), 3 * streams, 0);
    kv4tools::PutU16((u16)chars_.size(), out);
    for (u16 c : chars_) kv4tools::PutU16(c, out);
    // Both code maps have 255 entries, since ColumnCoder pads unused codes with zeros.
    out->insert(out->end(), coder.CodeIndex().begin(), coder.CodeIndex().end());
    out->insert(out->end(), coder.CodeRun().begin(), coder.CodeRun().end());
    size_t at = out->size();
    out->insert(out->end(), 3 * (streams + 1), 0);
    return at;
  }

  // A 14-byte header, then each pair as two length-prefixed strings of 16-bit units. A pair of 2
  // and 5 characters takes 1 + 4 + 1 + 10 = 16 bytes, so alone it makes a module of 30.
  void WriteSubstitutions(std::vector<u8> *out) {
    size_t module = out->size();
    out->insert(out->end(), 14, 0);
    for (const Substitution &pair : options_.substitutions) {
      out->push_back((u8)pair.shortcut.size());
      for (char16_t c : pair.shortcut) kv4tools::PutU16((u16)c, out);
      out->push_back((u8)pair.expansion.size());
      for (char16_t c : pair.expansion) kv4tools::PutU16((u16)c, out);
    }
    // Taken only after the last append, because growing the vector may move its bytes.
    u8 *m = out->data() + module;
    u32 length = (u32)(out->size() - module);
    m[0] = 2;
    _LX5_WriteU24(m, 1, length);
    m[4] = 1;
    m[5] = options_.languageId;
    // Start and end of the pairs, counted from the start of the image, whereas the length above
    // counts from the module and includes its header.
    _LX5_WriteU24(m, 6, (u32)(module + 14));
    _LX5_WriteU24(m, 9, (u32)out->size());
    _LX5_WriteU16(m, 12, (u16)options_.substitutions.size());
  }

  static void WriteChecksum(std::vector<u8> *out) {
    u32 h = 0;
    // The two loops step over bytes 63 and 64, where the result goes; only the low 16 bits of the
    // hash are kept.
    for (size_t i = 0; i < 63; ++i) h = lx5HashStep(h, (*out)[i]);
    for (size_t i = 65; i < out->size(); ++i) h = lx5HashStep(h, (*out)[i]);
    kv4tools::SetU16(out, 63, (u16)h);
  }

  // References only: the options and the words must outlive the Writer.
  const Options &options_;
  const std::vector<Word> &words_;
  std::vector<size_t> order_;
  std::vector<u16> chars_;
  CharacterIndex characters_;  // the index of each UTF-16 unit of the words
};

}  // namespace

std::string BuildImage(const std::vector<Word> &words, const Options &options, Image *image) {
  *image = Image();
  // Only n-gram counts can add words, so without them the caller's list is used as it is.
  if (options.model.counts.empty()) return Writer(words, options).Build(image);
  // Kept in a local because the Writer refers to it throughout Build.
  const std::vector<Word> all = WithModelWords(words, options.model.counts);
  image->addedWords = all.size() - words.size();
  return Writer(all, options).Build(image);
}

}  // namespace kv4ldb
