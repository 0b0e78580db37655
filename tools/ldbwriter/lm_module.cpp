// Writing the language-model module: per order the contexts keyed by their FNV hash in four
// blocks (one, two, three and any number of successors), the successor ids with their bit
// planes, probabilities and back-offs quantised to bytes, and the class model's tables.
#include "lm_module.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "image_bytes.h"
#include "ldb/lm_tables.h"

namespace kv4ldb {
namespace {

// Sizes and type bytes of the module's headers. Each fixed size is the sum of fields written
// further down, so a field can only be added together with its size.
const uint8_t kModuleLM = 3;
const uint8_t kModuleALM = 5;
const uint8_t kValueWidth = 8;  // probabilities, back-offs and class values
const uint8_t kKeyWidth = 3;
const uint8_t kDigits = 4;
// For a model of three orders the fixed part takes 60 + 2 * (21 + 4 * 874) + 31 = 7125 bytes,
// ahead of the first block.
const size_t kHeaderBytes = 60;
// Four decimals of 5 bytes (step and offset for probabilities, then for back-offs) and the number
// of blocks.
const size_t kSectionBytes = 21;
// Must agree with the field offsets in Describe, whose last table starts at 826.
const size_t kDescriptorBytes = 874;
const size_t kClassHeaderBytes = 31;
const size_t kLMHeaderBytes = 23;
const size_t kBlocks = LMBlocksPerOrder;  // the last holds the variable-length lists
const uint32_t kMaxOffset = 0xFFFF;       // a stored successor start, above its segment base
const uint32_t kMaxU24 = 0xFFFFFF;

// The header stores four decimals, so steps and offsets are rounded before use. Otherwise codes
// would be made with a finer step than a reader gets back.
double Round4(double value) { return std::round(value * 10000) / 10000; }

// value -> q of 8 bits with value = (q - offset) / step.
struct Quantiser {
  // Values outside the range are clamped to code 0 or 255. With step 51 and offset 255, the value
  // -2 gets code 153, and (153 - 255) / 51 gives -2 again.
  double step = 1;
  double offset = 0;
  uint8_t Code(double value) const {
    return (uint8_t)std::min(255.0, std::max(0.0, std::round(offset + step * value)));
  }
};

// Maps lowest to about code 0 and highest to about 255. The smallest range of 0.01 keeps the
// division finite when both ends are equal.
Quantiser Spanning(double lowest, double highest) {
  Quantiser q;
  double range = std::max(highest - lowest, 0.01);
  q.step = Round4(255 / range);
  q.offset = Round4(-lowest * q.step);
  return q;
}

// Five bytes: a sign, the whole part in 16 bits and the fraction in ten-thousandths. -2.5 becomes
// 1, 2 and 5000.
void SetDecimal(std::vector<uint8_t> *out, size_t at, double value) {
  double magnitude = std::fabs(value);
  uint32_t whole = (uint32_t)std::floor(magnitude);
  uint32_t fraction = (uint32_t)std::round((magnitude - whole) * 10000);
  // Rounding can fill the fraction up: 1.99996 gives 1 and 10000, which has to become 2 and 0.
  if (fraction >= 10000) {
    ++whole;
    fraction -= 10000;
  }
  (*out)[at] = value < 0 ? 1 : 0;
  kv4tools::SetU16(out, at + 1, (uint16_t)std::min<uint32_t>(whole, 0xFFFF));
  kv4tools::SetU16(out, at + 3, (uint16_t)fraction);
}

// The first bit goes to the highest bit of a byte, and the last byte is padded with zeros. Each
// plane therefore starts on a byte boundary; 10 bits take 2 bytes.
void PutBits(const std::vector<bool> &bits, std::vector<uint8_t> *out) {
  size_t at = out->size();
  out->resize(at + (bits.size() + 7) / 8, 0);
  for (size_t i = 0; i < bits.size(); ++i) {
    if (bits[i]) (*out)[at + i / 8] |= (uint8_t)(0x80 >> (i % 8));
  }
}

// Points into the model's own context lists, which must stay unchanged while the blocks are
// written.
struct Entry {
  uint32_t key;
  const ModelContext *context;
};

// Filled by WriteBlock and WriteStarts, then copied into the header by Describe. A fixed of 0
// marks the block whose lists vary in length and which therefore has stored starts.
struct BlockLayout {
  uint32_t keys = 0;  // image offset of the key array
  uint32_t entries = 0;
  uint32_t successors = 0;
  uint8_t fixed = 0;
  uint32_t bucketStarts[LMBuckets] = {};
  uint32_t thresholds[LMOffsetSegments] = {};
  uint32_t bases[LMOffsetSegments] = {};
};

// Writes one module at the end of out. The header's space is reserved first and filled last,
// because it holds offsets known only after the blocks and class tables are in place.
class ModuleWriter {
 public:
  ModuleWriter(const LanguageModel &model, const std::vector<std::u16string> &texts,
               uint8_t languageId, std::vector<uint8_t> *out)
      : model_(model), texts_(texts), languageId_(languageId), out_(out) {}

  std::string Write() {
    if (model_.orders == 0) return WriteClassOnly();
    if (model_.orders < 2 || model_.orders > LMMaxOrders) return "the model needs 2 to 7 orders";
    const size_t start = out_->size();
    const size_t sections = model_.orders - 1;
    // Built apart from out and zeroed, so bytes that are not set below stay 0.
    std::vector<uint8_t> head(kHeaderBytes + sections * (kSectionBytes + kBlocks * kDescriptorBytes) +
                              kClassHeaderBytes);
    out_->resize(start + head.size());
    // Comes before the blocks, since WriteBlock decides by idBits_ which planes to write.
    ChooseIdBits();

    size_t at = kHeaderBytes;
    // Longest contexts come first: with three orders, table 0 takes contexts[1] (two words) and
    // table 1 takes contexts[0] (one word).
    for (size_t t = 0; t < sections; ++t) {
      // Table t serves the contexts of n - 1 - t words.
      const std::vector<ModelContext> &contexts = model_.contexts[sections - 1 - t];
      std::vector<Entry> blocks[kBlocks];
      Group(contexts, blocks);
      Quantiser probs, backOffs;
      // One pair of quantisers serves the four blocks of an order, so it is chosen after grouping
      // and over the contexts that were kept.
      ChooseQuantisers(blocks, &probs, &backOffs);
      SetDecimal(&head, at, probs.step);
      SetDecimal(&head, at + 5, probs.offset);
      SetDecimal(&head, at + 10, backOffs.step);
      SetDecimal(&head, at + 15, backOffs.offset);
      head[at + 20] = (uint8_t)kBlocks;
      at += kSectionBytes;
      for (size_t b = 0; b < kBlocks; ++b) {
        BlockLayout layout;
        layout.fixed = b + 1 < kBlocks ? (uint8_t)(b + 1) : 0;
        std::string error = WriteBlock(blocks[b], probs, backOffs, &layout);
        if (!error.empty()) return error;
        Describe(layout, &head, at);
        at += kDescriptorBytes;
      }
    }
    // Taken before the class tables are added, as the header gives the last byte of the n-gram
    // data, not of the module.
    const size_t dataEnd = out_->size();
    const uint32_t classTables = (uint32_t)out_->size();
    WriteClassTables();
    if (out_->size() - start > kMaxU24) return "the language model needs more than 16 MiB";

    head[0] = kModuleALM;
    SetU24(&head, 1, (uint32_t)(out_->size() - start));
    head[4] = 1;  // model version, little-endian
    head[5] = 0;
    head[6] = languageId_;  // database number, little-endian
    head[7] = 1;
    SetU24(&head, 8, (uint32_t)(start + head.size()));
    SetU24(&head, 11, (uint32_t)(dataEnd - 1));
    head[14] = kValueWidth;
    head[15] = kValueWidth;
    head[16] = (uint8_t)model_.orders;
    kv4tools::SetU16(&head, 17, 3);
    head[22] = kDigits;
    head[25] = kKeyWidth;
    head[26] = idBits_;
    // After the loop, at stands just past the last descriptor, where the class header belongs.
    WriteClassHeader(&head, at, classTables);
    // The address is taken only now, because each growth of out may have moved its storage.
    std::memcpy(out_->data() + start, head.data(), head.size());
    return "";
  }

 private:
  static void SetU24(std::vector<uint8_t> *bytes, size_t at, uint32_t value) {
    kv4tools::SetU24(bytes, at, value);
  }

  // Folds the words into one hash in their stored order, so the same words in another order
  // normally give another key. The number token has no entry in texts and is hashed by its
  // spelling; other ids must be valid indexes.
  uint32_t Key(const ModelContext &context) const {
    uint32_t h = kLMKeyBasis;
    for (uint32_t word : context.words) {
      const std::u16string &text = word == kModelNumber ? std::u16string(kNumberToken) : texts_[word];
      std::vector<u16> units(text.begin(), text.end());
      h = _LX5AWLdbLMHashWord(h, units.data(), (u32)units.size());
    }
    return h;
  }

  // Successor ids take the bit planes their largest id needs.
  void ChooseIdBits() {
    // One width holds for the whole module, so the successors of every order are looked at. Ids up
    // to 0xFFFF need no plane, 0x10000 needs one and 0x20000 needs two.
    uint32_t largest = 0;
    for (const auto &contexts : model_.contexts) {
      for (const ModelContext &context : contexts) {
        for (const ModelSuccessor &s : context.successors) largest = std::max(largest, s.word);
      }
    }
    idBits_ = largest >= 0x20000 ? 2 : largest >= 0x10000 ? 1 : 0;
  }

  // One context per key (the first, most seen, wins), each in the block of its successor
  // count, in bucket and key order.
  void Group(const std::vector<ModelContext> &contexts, std::vector<Entry> *blocks) const {
    // Shared by the four blocks, so a key occurs once in the order and a lookup cannot find it in
    // two blocks.
    std::unordered_set<uint32_t> keys;
    for (const ModelContext &context : contexts) {
      // An empty list has no block: its count less one would wrap around.
      if (context.successors.empty()) continue;
      uint32_t key = Key(context);
      if (!keys.insert(key).second) continue;
      // One to three successors go to blocks 0 to 2, and four or more go to block 3.
      size_t b = std::min(context.successors.size(), kBlocks) - 1;
      blocks[b].push_back({key, &context});
    }
    for (size_t b = 0; b < kBlocks; ++b) {
      // The low byte of the key is its bucket and the upper 24 bits are what gets stored. Key
      // 0x00000502 is stored as 5 in bucket 2. WriteBlock's bucket starts need this order.
      std::sort(blocks[b].begin(), blocks[b].end(), [](const Entry &x, const Entry &y) {
        if ((x.key & 0xFF) != (y.key & 0xFF)) return (x.key & 0xFF) < (y.key & 0xFF);
        return (x.key >> 8) < (y.key >> 8);
      });
    }
  }

  static void ChooseQuantisers(const std::vector<Entry> *blocks, Quantiser *probs,
                               Quantiser *backOffs) {
    double lowestProb = 0, lowestBackOff = 0, highestBackOff = 0;
    bool first = true;
    for (size_t b = 0; b < kBlocks; ++b) {
      for (const Entry &entry : blocks[b]) {
        const ModelContext &c = *entry.context;
        // The range starts at a real back-off, not at 0, so that 0 does not widen it when the
        // values all lie on one side.
        if (first) lowestBackOff = highestBackOff = c.backOff;
        first = false;
        lowestBackOff = std::min(lowestBackOff, c.backOff);
        highestBackOff = std::max(highestBackOff, c.backOff);
        for (const ModelSuccessor &s : c.successors) lowestProb = std::min(lowestProb, s.logProb);
      }
    }
    // Probabilities run from the lowest up to 1 (code 255).
    *probs = Spanning(lowestProb, 0);
    // Set exactly, because the rounded step can miss it: a lowest value of -7 gives step 36.4286
    // and offset 255.0002. A log probability of 0 then decodes to 0.
    probs->offset = 255;
    *backOffs = Spanning(lowestBackOff, std::max(highestBackOff, lowestBackOff + 1));
  }

  // Writes parallel arrays in entry order: keys, back-offs, starts (variable block only), id
  // planes, low id halves and probabilities. The layout records just the offset of the first
  // array; the others follow from the counts, so their order and widths are fixed.
  std::string WriteBlock(const std::vector<Entry> &entries, const Quantiser &probs,
                         const Quantiser &backOffs, BlockLayout *layout) {
    layout->keys = (uint32_t)out_->size();
    layout->entries = (uint32_t)entries.size();
    uint32_t successors = 0;
    std::vector<uint32_t> starts;
    for (const Entry &entry : entries) {
      starts.push_back(successors);
      successors += (uint32_t)entry.context->successors.size();
    }
    if (entries.size() > kMaxU24 || successors > kMaxU24) {
      return "an order of the language model has more contexts or successors than 2^24";
    }
    layout->successors = successors;

    // Each bucket starts at the first entry whose low key byte is not below it. Low bytes 2, 2, 5
    // give 0 for buckets 0 to 2, 2 for 3 to 5, and 3 from there on. An empty bucket has the same
    // start as the next one.
    for (uint32_t b = 0, e = 0; b < LMBuckets; ++b) {
      while (e < entries.size() && (entries[e].key & 0xFF) < b) ++e;
      layout->bucketStarts[b] = e;
    }
    for (const Entry &entry : entries) kv4tools::PutU24(entry.key >> 8, out_);
    for (const Entry &entry : entries) out_->push_back(backOffs.Code(entry.context->backOff));
    if (layout->fixed == 0) {
      std::string error = WriteStarts(starts, layout);
      if (!error.empty()) return error;
    }
    std::vector<bool> bit17, bit16;
    for (const Entry &entry : entries) {
      for (const ModelSuccessor &s : entry.context->successors) {
        bit17.push_back((s.word & 0x20000) != 0);
        bit16.push_back((s.word & 0x10000) != 0);
      }
    }
    // The plane of the higher bit comes first, and a plane is left out for the whole module when
    // no id needs it.
    if (idBits_ >= 2) PutBits(bit17, out_);
    if (idBits_ >= 1) PutBits(bit16, out_);
    for (const Entry &entry : entries) {
      for (const ModelSuccessor &s : entry.context->successors) {
        kv4tools::PutU16((uint16_t)(s.word & 0xFFFF), out_);
      }
    }
    for (const Entry &entry : entries) {
      for (const ModelSuccessor &s : entry.context->successors) out_->push_back(probs.Code(s.logProb));
    }
    return "";
  }

  // Successor starts as 16-bit offsets above the base of their segment; a new segment
  // begins where an offset would no longer fit.
  std::string WriteStarts(const std::vector<uint32_t> &starts, BlockLayout *layout) {
    uint32_t base = 0;
    size_t segments = 0;
    for (size_t i = 0; i < starts.size(); ++i) {
      // Starts 0, 40000, 70000, 140000 are stored as 0, 40000, 0, 0, with segments beginning at
      // entry 2 (base 70000) and entry 3 (base 140000). Entries before the first threshold have
      // base 0. Starts never fall, so the subtraction cannot wrap.
      if (starts[i] - base > kMaxOffset) {
        if (segments == LMOffsetSegments) {
          return "a block of the language model has too many successors for its offsets";
        }
        layout->thresholds[segments] = (uint32_t)i;
        layout->bases[segments] = base = starts[i];
        ++segments;
      }
      kv4tools::PutU16((uint16_t)(starts[i] - base), out_);
    }
    return "";
  }

  static void Describe(const BlockLayout &layout, std::vector<uint8_t> *head, size_t at) {
    SetU24(head, at, layout.keys);
    SetU24(head, at + 3, layout.entries);
    SetU24(head, at + 6, layout.successors);
    (*head)[at + 9] = layout.fixed;
    // 256 bucket starts fill bytes 10 to 777, then 16 thresholds and 16 bases follow from 778 and
    // 826, up to 874.
    for (size_t b = 0; b < LMBuckets; ++b) SetU24(head, at + 10 + 3 * b, layout.bucketStarts[b]);
    for (size_t j = 0; j < LMOffsetSegments; ++j) {
      SetU24(head, at + 778 + 3 * j, layout.thresholds[j]);
      SetU24(head, at + 826 + 3 * j, layout.bases[j]);
    }
  }

  // The three tables follow each other without gaps, and the header points to the first alone.
  // Class numbers are written as one byte each, so they must be below 256.
  void WriteClassTables() {
    const ClassModel &classes = model_.classes;
    for (uint16_t c : classes.wordClass) out_->push_back((uint8_t)c);
    out_->insert(out_->end(), classes.wordValue.begin(), classes.wordValue.end());
    out_->insert(out_->end(), classes.transitionValue.begin(), classes.transitionValue.end());
  }

  // Bytes 0 to 20 of a class-model header at `at`: the type, length, kind, the tables and
  // their widths.
  void PutClassFields(std::vector<uint8_t> *head, size_t at, uint32_t length, uint8_t kind,
                      uint32_t classTables) const {
    const ClassModel &classes = model_.classes;
    (*head)[at] = kModuleLM;
    SetU24(head, at + 1, length);
    (*head)[at + 4] = kind;
    (*head)[at + 5] = languageId_;
    SetU24(head, at + 6, classTables);
    // The last byte of the tables is read off the current size, so WriteClassTables must have run
    // and nothing may be appended in between.
    SetU24(head, at + 9, (uint32_t)(out_->size() - 1));
    SetU24(head, at + 12, (uint32_t)classes.wordClass.size());
    kv4tools::SetU16(head, at + 15, (uint16_t)classes.classCount);
    kv4tools::SetU16(head, at + 17, kValueWidth);
    kv4tools::SetU16(head, at + 19, kValueWidth);
  }

  void WriteClassHeader(std::vector<uint8_t> *head, size_t at, uint32_t classTables) const {
    const ClassModel &classes = model_.classes;
    // The length here covers the 31 header bytes alone, as the tables lie outside it; the
    // standalone module gives its full length.
    PutClassFields(head, at, (uint32_t)kClassHeaderBytes, 2, classTables);  // embedded
    SetDecimal(head, at + 21, classes.divisor);
    SetDecimal(head, at + 26, classes.offset);
  }

  // The LM module: the class model alone, its divisor and offset as whole bytes.
  std::string WriteClassOnly() {
    const ClassModel &classes = model_.classes;
    const size_t start = out_->size();
    out_->resize(start + kLMHeaderBytes, 0);
    const uint32_t classTables = (uint32_t)out_->size();
    WriteClassTables();
    if (out_->size() - start > kMaxU24) return "the class model needs more than 16 MiB";
    // The divisor is stored without its sign, so -20 becomes 20, while the embedded header keeps
    // the sign in its decimal.
    PutClassFields(out_, start, (uint32_t)(out_->size() - start), 1, classTables);  // standalone
    (*out_)[start + 21] = (uint8_t)-classes.divisor;
    (*out_)[start + 22] = (uint8_t)classes.offset;
    return "";
  }

  const LanguageModel &model_;
  const std::vector<std::u16string> &texts_;
  uint8_t languageId_;
  std::vector<uint8_t> *out_;
  uint8_t idBits_ = 0;
};

}  // namespace

// The writer keeps references to the arguments, which is enough because it lives only for this
// call.
std::string AppendModelModule(const LanguageModel &model,
                              const std::vector<std::u16string> &texts, uint8_t languageId,
                              std::vector<uint8_t> *out) {
  return ModuleWriter(model, texts, languageId, out).Write();
}

}  // namespace kv4ldb
