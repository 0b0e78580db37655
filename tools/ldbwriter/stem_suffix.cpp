// Writing the stem and suffix modules: the APP module holds the suffix list, each suffix
// reversed, as column streams; the HC module links every suffix and every word of the list
// to its classes, each link a class step and a tag in one or two bytes.
#include "stem_suffix.h"

#include <algorithm>
#include <set>

#include "core/lx5_byte_io.h"
#include "core/lx5_char_services.h"
#include "image_bytes.h"
#include "text_input.h"

namespace kv4ldb {
namespace {

// Type bytes, header sizes and field positions of the two modules. The positions count from the
// start of the module, not of the image.
const u8 kAppType = 7;
const u8 kHCType = 8;
const u8 kModuleVersion = 1;
const size_t kAppHeaderBytes = 10;
const size_t kHCTagBitsAt = 14;
const size_t kHCDeltaLimitAt = 15;
const size_t kHCClassCountAt = 18;
// The suffix table of the HC module starts right behind these bytes, so the fields set by position
// must lie below 20.
const size_t kHCHeaderBytes = 20;
const size_t kMaxSuffixes = 0xFFFF;
const size_t kMaxU24 = 0xFFFFFF;
const uint8_t kMaxTagBits = 7;

// Three tag bits give 7. The tag bits must have been checked first, as they are used as a shift.
int HighestTag(const StemSuffixOptions &options) { return (1 << options.tagBits) - 1; }

// Decides which UTF-16 units a suffix may hold. Four values are refused outright, whatever symbol
// class they have.
bool Listable(char16_t c) {
  return c != 0 && c != 5885 && c != 5886 && c != 5887 &&
         _LX5_GetSymbolClass((u16)c) != LX5_SYMB_UNASSIGNED;
}

std::string Quoted(const std::u16string &text) { return "\"" + kv4tools::ToUtf8(text) + "\""; }

// A tag taken from the count is let through, since Resolved replaces it later with one that is in
// range. An empty list is refused because WriteHC reads the last link of each item.
std::string CheckLinks(const std::string &what, const std::vector<ClassLink> &links,
                       int highest) {
  if (links.empty()) return what + " has no class";
  for (const ClassLink &link : links) {
    if (link.tag != kCountTag && (link.tag < 0 || link.tag > highest)) {
      return what + " has the tag " + std::to_string(link.tag) + ", more than " +
             std::to_string(highest);
    }
  }
  return "";
}

// The most frequent item of a list takes the highest tag, each halving of the count one less.
int CountTag(uint64_t count, uint64_t top, int highest) {
  int steps = 0;
  // Comparing with half the top first keeps the doubling from overflowing.
  while (steps < highest && count <= top / 2 && count * 2 <= top) {
    count *= 2;
    ++steps;
  }
  return count == 0 ? 0 : highest - steps;
}

// Sorted by class, one link a class (the higher tag kept), tags taken from the count.
std::vector<ClassLink> Resolved(std::vector<ClassLink> links, int countTag) {
  for (ClassLink &link : links) {
    if (link.tag == kCountTag) link.tag = countTag;
  }
  // Within a class the higher tag sorts first, so keeping the first link of each class keeps the
  // highest tag.
  std::sort(links.begin(), links.end(), [](const ClassLink &a, const ClassLink &b) {
    return a.klass != b.klass ? a.klass < b.klass : a.tag > b.tag;
  });
  std::vector<ClassLink> unique;
  for (const ClassLink &link : links) {
    if (unique.empty() || unique.back().klass != link.klass) unique.push_back(link);
  }
  return unique;
}

// Writes the APP module and then the HC module. Both walk suffixOrder_, so a suffix has the same
// position in the text columns and in the link table, and this position is what connects them.
class ModuleWriter {
 public:
  ModuleWriter(const std::vector<std::u16string> &ordered, const std::vector<uint64_t> &counts,
               const CharacterIndex &characters, const Options &options)
      : ordered_(ordered), counts_(counts), characters_(characters), options_(options),
        stemSuffix_(options.stemSuffix) {}

  std::string Write(std::vector<u8> *out) {
    // Must run once and before both modules, as it fills the order they share.
    OrderSuffixes();
    WriteApp(out);
    return WriteHC(out);
  }

 private:
  void OrderSuffixes() {
    const std::vector<Suffix> &suffixes = stemSuffix_.suffixes;
    for (size_t i = 0; i < suffixes.size(); ++i) suffixOrder_.push_back(i);
    // Highest count first. The sort is stable, so suffixes of equal count keep their order in the
    // list and the output is repeatable.
    std::stable_sort(suffixOrder_.begin(), suffixOrder_.end(), [&](size_t a, size_t b) {
      return suffixes[a].count > suffixes[b].count;
    });
  }

  // Writes five bytes, with the 24-bit length left at zero until EndModule knows it.
  static void BeginModule(u8 type, std::vector<u8> *out) {
    out->push_back(type);
    out->insert(out->end(), 3, 0);
    out->push_back(kModuleVersion);
  }

  static void EndModule(size_t start, std::vector<u8> *out) {
    // The length includes the header, type byte and length field too.
    kv4tools::SetU24(out, start + 1, (u32)(out->size() - start));
  }

  // The character table without its character list, then the streams of the suffixes.
  void WriteApp(std::vector<u8> *out) {
    size_t start = out->size();
    BeginModule(kAppType, out);
    // Fills up to byte 10 of the module. The unsigned subtraction may wrap in between, but adding
    // start brings it back.
    out->insert(out->end(), kAppHeaderBytes - out->size() + start, 0);
    std::vector<std::u16string> reversed;
    // A suffix is matched from the end of a word, so its last letter goes into the first column.
    for (size_t i : suffixOrder_) {
      const std::u16string &text = stemSuffix_.suffixes[i].text;
      reversed.emplace_back(text.rbegin(), text.rend());
    }
    ColumnCoder coder(reversed, characters_, options_.jumpSpacing);
    const size_t streams = coder.Streams();
    out->push_back((u8)streams);
    // Each column gets its own stream, so the map from column to stream is 0, 1, 2 and so on.
    for (size_t s = 0; s < streams; ++s) out->push_back((u8)s);
    out->insert(out->end(), 3 * streams, 0);
    out->insert(out->end(), coder.CodeIndex().begin(), coder.CodeIndex().end());
    out->insert(out->end(), coder.CodeRun().begin(), coder.CodeRun().end());
    // One offset more than there are streams: the last marks the end of the final stream. They are
    // image offsets, filled in as each stream is about to be written.
    size_t offsetsAt = out->size();
    out->insert(out->end(), 3 * (streams + 1), 0);
    for (size_t s = 0; s < streams; ++s) {
      kv4tools::SetU24(out, offsetsAt + 3 * s, (u32)out->size());
      coder.WriteStream(s, out);
    }
    kv4tools::SetU24(out, offsetsAt + 3 * streams, (u32)out->size());
    EndModule(start, out);
  }

  // One item's links: the class step in the high bits of a byte, the tag in the low ones; a
  // step from the delta limit on continues in a second byte.
  std::string Encode(const std::vector<ClassLink> &links, const std::string &what,
                     std::vector<u8> *data) {
    // With 3 tag bits and a limit of 24, first-byte steps run from 0 to 31: 0 to 23 stand alone
    // and 24 to 31 announce a second byte, which counts in units of 32 - 24 = 8.
    const u32 k = stemSuffix_.tagBits;
    const u32 limit = stemSuffix_.deltaLimit;
    const u32 step = (1u << (8 - k)) - limit;
    // The first link is a step from class 0, so class 0 itself is stored as a step of 0.
    u32 previous = 0;
    for (const ClassLink &link : links) {
      u32 delta = link.klass - previous;
      previous = link.klass;
      if (delta < limit) {
        data->push_back((u8)((delta << k) | (u32)link.tag));
        continue;
      }
      // In that setting a step of 50 gives second = 26 / 8 = 3 and a first-byte value of 50 - 24 =
      // 26. With tag 5 the bytes are 213 and 3, and reading gives 26 + 3 * 8 = 50. The largest
      // step is 24 + 255 * 8 + 7 = 2071. A limit that filled the whole field would make the unit 0
      // and this division impossible.
      u32 second = (delta - limit) / step;
      if (second > 255) {
        return what + ": the step to class " + std::to_string(link.klass) + " is more than " +
               std::to_string(limit + 255 * step + step - 1) + " classes";
      }
      data->push_back((u8)(((delta - second * step) << k) | (u32)link.tag));
      data->push_back((u8)second);
    }
    return "";
  }

  // Writes the item count, the start of each item, the total size and then the data. Items of 1, 2
  // and 1 bytes have the starts 0, 1, 3 and the total 4. Items carry no end mark, so each ends
  // where the next starts, or at the total.
  static std::string AppendTable(const std::vector<std::vector<u8>> &items,
                                 std::vector<u8> *out) {
    size_t data = 0;
    for (const std::vector<u8> &item : items) data += item.size();
    // Checked before the first byte is written, so the 24-bit fields below cannot be cut off.
    if (items.size() > kMaxU24 || data > kMaxU24) {
      return "the links take more than the 24-bit sizes of the HC module can address";
    }
    kv4tools::PutU24((u32)items.size(), out);
    size_t at = 0;
    for (const std::vector<u8> &item : items) {
      kv4tools::PutU24((u32)at, out);
      at += item.size();
    }
    kv4tools::PutU24((u32)data, out);
    for (const std::vector<u8> &item : items) out->insert(out->end(), item.begin(), item.end());
    return "";
  }

  // Links are encoded into separate items first, so a class step that is too large is reported
  // before the HC header is appended.
  std::string WriteHC(std::vector<u8> *out) {
    const int highest = HighestTag(stemSuffix_);
    u32 classes = 1;
    std::vector<std::vector<u8>> suffixItems;
    uint64_t top = 0;
    // Suffix and word counts are scaled apart, each against the highest count of its own list.
    for (const Suffix &suffix : stemSuffix_.suffixes) top = std::max(top, suffix.count);
    for (size_t i : suffixOrder_) {
      const Suffix &suffix = stemSuffix_.suffixes[i];
      std::vector<ClassLink> links = Resolved(suffix.links, CountTag(suffix.count, top, highest));
      // Links are sorted by class, so the last one holds the highest class. The class count is the
      // highest number in use plus one, including unused numbers below it.
      classes = std::max(classes, (u32)links.back().klass + 1);
      suffixItems.emplace_back();
      std::string error = Encode(links, "the suffix " + Quoted(suffix.text), &suffixItems.back());
      if (!error.empty()) return error;
    }
    std::vector<std::vector<u8>> stemItems;
    top = 0;
    for (uint64_t count : counts_) top = std::max(top, count);
    // Used for words that no stem entry names: they get the class of stems alone, with a tag from
    // their count.
    const std::vector<ClassLink> alone = {{kAloneClass, kCountTag}};
    // Items follow the database's word order, so a word's number is also its index here. counts_
    // must be parallel to ordered_.
    for (size_t w = 0; w < ordered_.size(); ++w) {
      auto named = stemSuffix_.stems.find(ordered_[w]);
      const std::vector<ClassLink> &given = named != stemSuffix_.stems.end() ? named->second : alone;
      std::vector<ClassLink> links = Resolved(given, CountTag(counts_[w], top, highest));
      classes = std::max(classes, (u32)links.back().klass + 1);
      stemItems.emplace_back();
      std::string error = Encode(links, "the word " + Quoted(ordered_[w]), &stemItems.back());
      if (!error.empty()) return error;
    }

    size_t start = out->size();
    BeginModule(kHCType, out);
    out->insert(out->end(), kHCHeaderBytes - out->size() + start, 0);
    (*out)[start + kHCTagBitsAt] = stemSuffix_.tagBits;
    (*out)[start + kHCDeltaLimitAt] = stemSuffix_.deltaLimit;
    kv4tools::SetU16(out, start + kHCClassCountAt, (u16)std::min<u32>(classes, 0xFFFF));
    std::string error = AppendTable(suffixItems, out);
    if (error.empty()) error = AppendTable(stemItems, out);
    if (!error.empty()) return error;
    EndModule(start, out);
    return "";
  }

  const std::vector<std::u16string> &ordered_;
  const std::vector<uint64_t> &counts_;
  const CharacterIndex &characters_;
  const Options &options_;
  const StemSuffixOptions &stemSuffix_;
  // Indexes into the given suffixes, most frequent first; the suffixes themselves are not moved.
  std::vector<size_t> suffixOrder_;
};

}  // namespace

// Checks what the writer takes for granted, such as links for each item and tags that fit their
// bits. No suffixes and no stems passes, while stems without suffixes is an error.
std::string CheckStemSuffix(const std::vector<Word> &words, const StemSuffixOptions &options) {
  if (options.suffixes.empty()) {
    return options.stems.empty() ? "" : "stems are linked to classes but no suffix is given";
  }
  // Comes first, because the delta limit and the highest tag are both worked out by shifts that
  // use the tag bits.
  if (options.tagBits < 1 || options.tagBits > kMaxTagBits) {
    return "the tag bits must be 1 to " + std::to_string(kMaxTagBits);
  }
  // At least one value of the step field must be left to announce a second byte. With 3 tag bits
  // the field has 32 values, so the limit may be 1 to 31.
  if (options.deltaLimit < 1 || options.deltaLimit >= (1u << (8 - options.tagBits))) {
    return "the delta limit must be 1 to " + std::to_string((1u << (8 - options.tagBits)) - 1);
  }
  if (options.suffixes.size() > kMaxSuffixes) {
    return "more than " + std::to_string(kMaxSuffixes) + " suffixes";
  }
  const int highest = HighestTag(options);
  std::set<std::u16string> seen;
  for (const Suffix &suffix : options.suffixes) {
    const std::string what = "the suffix " + Quoted(suffix.text);
    if (suffix.text.empty()) return "an empty suffix";
    if (suffix.text.size() > kMaxWordLength) {
      return what + " has more than " + std::to_string(kMaxWordLength) + " letters";
    }
    for (char16_t c : suffix.text) {
      if (!Listable(c)) {
        return what + " holds the character U+" + kv4tools::Hex4(c) +
               ", which a database cannot list";
      }
    }
    // Two equal suffixes would take two positions with separate links.
    if (!seen.insert(suffix.text).second) return what + " is given twice";
    std::string error = CheckLinks(what, suffix.links, highest);
    if (!error.empty()) return error;
    for (const ClassLink &link : suffix.links) {
      // That class says a stem can stand without a suffix, so it is kept for stems.
      if (link.klass == kAloneClass) return what + " is linked to the class of stems alone";
    }
  }
  std::set<std::u16string> listed;
  for (const Word &word : words) listed.insert(word.text);
  for (const auto &stem : options.stems) {
    const std::string what = "the stem " + Quoted(stem.first);
    // WriteHC looks stems up by the words of the list, so an entry for another word would be
    // passed over without a message.
    if (listed.count(stem.first) == 0) return what + " is not in the word list";
    std::string error = CheckLinks(what, stem.second, highest);
    if (!error.empty()) return error;
  }
  return "";
}

// Expects options that CheckStemSuffix has accepted, and counts in the same order as ordered.
// After an error, out may already hold the APP module.
std::string AppendStemSuffixModules(const std::vector<std::u16string> &ordered,
                                    const std::vector<uint64_t> &counts,
                                    const CharacterIndex &characters, const Options &options,
                                    std::vector<u8> *out) {
  return ModuleWriter(ordered, counts, characters, options).Write(out);
}

}  // namespace kv4ldb
