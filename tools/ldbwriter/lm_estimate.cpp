// Estimating the language model: words binned into classes by frequency, class shares of the
// word counts, n-gram probabilities by interpolated modified Kneser-Ney over the class
// model, turned into back-off form for the n-grams kept; and the words the counts add.
#include "lm_estimate.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "text_input.h"

namespace kv4ldb {
namespace {

const size_t kClassCount = 256;
const double kMaxClassRange = 60;    // the smallest class log-probability kept
const double kMinMass = 1e-9;
const uint32_t kMaxSuccessorId = (1u << 18) - 1;  // 16 bits and two bit planes
const int kIdBits = 21;
const uint64_t kIdMask = (1u << kIdBits) - 1;

uint64_t Pack(uint32_t older, uint32_t newer) { return ((uint64_t)older << kIdBits) | newer; }

double Round4(double value) { return std::round(value * 10000) / 10000; }

uint8_t Quantise(double logProb, double divisor, double offset) {
  double x = std::round(offset + divisor * logProb);
  return (uint8_t)std::min(255.0, std::max(0.0, x));
}

// Modified Kneser-Ney discounts of counts 1, 2 and 3 or more, from the counts of counts.
struct Discounts {
  double d[4] = {0, 0.5, 1.0, 1.5};
  double Of(uint64_t count) const { return d[std::min<uint64_t>(count, 3)]; }
};

Discounts DiscountsOf(const std::vector<uint64_t> &used) {
  uint64_t n[5] = {};
  for (uint64_t c : used) {
    if (c >= 1 && c <= 4) ++n[c];
  }
  Discounts out;
  if (n[1] == 0 || n[2] == 0 || n[3] == 0 || n[4] == 0) return out;
  double y = (double)n[1] / (n[1] + 2.0 * n[2]);
  double d[4] = {0, 1 - 2 * y * n[2] / n[1], 2 - 3 * y * n[3] / n[2], 3 - 4 * y * n[4] / n[3]};
  for (int k = 1; k <= 3; ++k) {
    if (!(d[k] > 0 && d[k] < k)) return out;  // too few counts for the estimate
  }
  for (int k = 1; k <= 3; ++k) out.d[k] = d[k];
  return out;
}

// One n-gram of an order: its context (packed tokens), the successor, the count the
// estimate uses (a continuation count below the highest order) and the count seen.
struct Gram {
  uint64_t context;
  uint32_t word;
  uint64_t used;
  uint64_t seen;
};

class Estimator {
 public:
  Estimator(const std::vector<std::u16string> &texts, const std::vector<uint64_t> &wordCounts,
            const ModelOptions &options, bool withNgrams, LanguageModel *model)
      : texts_(texts),
        wordCounts_(wordCounts),
        options_(options),
        withNgrams_(withNgrams),
        model_(model),
        number_((uint32_t)texts.size()) {}

  std::string Run() {
    std::string error = ReadCounts();
    if (!error.empty()) return error;
    MakeClasses();
    if (!withNgrams_) return "";
    model_->orders = trigrams_.empty() ? (bigrams_.empty() ? 0 : 2) : 3;
    if (model_->orders == 0) return "the n-gram counts hold no bigram of two known tokens";
    model_->contexts.assign(model_->orders - 1, {});
    EstimateBigrams();
    if (model_->orders == 3) EstimateTrigrams();
    return "";
  }

 private:
  std::string ReadCounts() {
    std::unordered_map<std::u16string, uint32_t> ids;
    for (uint32_t i = 0; i < texts_.size(); ++i) ids.emplace(texts_[i], i);
    ids[kNumberToken] = number_;
    if (texts_.size() >= kIdMask) return "too many words for the model";
    auto dot = ids.find(u".");
    if (dot != ids.end()) dot_ = dot->second;
    for (const NgramCount &gram : options_.counts) {
      uint32_t t[kMaxNgramOrder];
      size_t n = gram.tokens.size();
      bool known = n >= 2 && n <= kMaxNgramOrder;
      for (size_t i = 0; i < n && known; ++i) {
        auto it = ids.find(gram.tokens[i]);
        known = it != ids.end();
        if (known) t[i] = it->second;
      }
      // A number cannot be predicted: it stands in contexts only.
      if (!known || gram.count == 0 || t[n - 1] == number_) continue;
      if (n == 2) {
        bigrams_[Pack(t[0], t[1])] += gram.count;
      } else {
        trigrams_[Pack(Pack(t[0], t[1]), t[2])] += gram.count;
      }
    }
    return "";
  }

  uint16_t ClassOf(uint32_t token) const {
    return token < texts_.size() ? model_->classes.wordClass[token] : 0;
  }

  double ClassLogProb(uint32_t word, uint32_t previous) const {
    return model_->classes.LogProb(word, ClassOf(previous));
  }

  // Classes of about equal square-root frequency mass, most frequent words first; a word's
  // value is its share of its class. A transition is the class's share of the word counts,
  // whatever the previous class: a word the n-grams do not cover is then as likely as its
  // count says. (Class transitions counted from the running text made the words its register
  // lacks tens to hundreds of times rarer than their counts: "dairy" passed "daily".)
  void MakeClasses() {
    ClassModel &classes = model_->classes;
    const size_t v = texts_.size();
    classes.classCount = kClassCount;
    classes.wordClass.assign(v, 0);
    std::vector<double> weight(v);
    double total = 0;
    for (size_t i = 0; i < v; ++i) total += weight[i] = std::sqrt((double)std::max<uint64_t>(wordCounts_[i], 1));
    double before = 0;
    std::vector<double> classMass(kClassCount, 0);
    double allCounts = 0;
    for (size_t i = 0; i < v; ++i) {
      size_t c = std::min(kClassCount - 1, (size_t)(before * kClassCount / total));
      classes.wordClass[i] = (uint16_t)c;
      before += weight[i];
      double count = (double)std::max<uint64_t>(wordCounts_[i], 1);
      classMass[c] += count;
      allCounts += count;
    }
    std::vector<double> wordLog(v);
    double range = 1;
    for (size_t i = 0; i < v; ++i) {
      wordLog[i] = std::log((double)std::max<uint64_t>(wordCounts_[i], 1) / classMass[classes.wordClass[i]]);
      range = std::max(range, -wordLog[i]);
    }

    std::vector<double> transitionLog(kClassCount * kClassCount, 0);
    for (size_t to = 0; to < kClassCount; ++to) {
      double p = classMass[to] / allCounts;
      double logP = p > 0 ? std::log(p) : -kMaxClassRange;
      range = std::max(range, -logP);
      for (size_t from = 0; from < kClassCount; ++from) transitionLog[from * kClassCount + to] = logP;
    }
    range = std::min(range, kMaxClassRange);

    // An ALM module stores the divisor and offset as decimals and decodes (x - u) / t; an
    // LM module stores them as whole bytes and decodes (x - u) / -t.
    if (withNgrams_) {
      classes.divisor = Round4(255 / range);
      classes.offset = 255;
    } else {
      classes.divisor = -std::max(1.0, std::floor(255 / range));
      classes.offset = 0;
    }
    classes.wordValue.resize(v);
    for (size_t i = 0; i < v; ++i) {
      classes.wordValue[i] = Quantise(wordLog[i], classes.divisor, classes.offset);
    }
    classes.transitionValue.resize(kClassCount * kClassCount);
    for (size_t i = 0; i < transitionLog.size(); ++i) {
      classes.transitionValue[i] = Quantise(transitionLog[i], classes.divisor, classes.offset);
    }
  }

  // Sorts the n-grams of one order by context, successors ascending, and calls
  // each(first, end, discounts) for the range of every context; the discounts come from the
  // order's counts.
  template <typename Each>
  static void ForEachContext(std::vector<Gram> *grams, Each each) {
    std::sort(grams->begin(), grams->end(), [](const Gram &a, const Gram &b) {
      return a.context != b.context ? a.context < b.context : a.word < b.word;
    });
    std::vector<uint64_t> used;
    for (const Gram &g : *grams) used.push_back(g.used);
    const Discounts discounts = DiscountsOf(used);
    for (size_t first = 0; first < grams->size();) {
      size_t end = first;
      while (end < grams->size() && (*grams)[end].context == (*grams)[first].context) ++end;
      each(first, end, discounts);
      first = end;
    }
  }

  // Interpolated probabilities of one context's successors [first, end) over the lower
  // distribution; the kept ones go into the model with the back-off weight that makes the
  // context's distribution sum to one.
  template <typename Lower>
  void EstimateContext(const std::vector<Gram> &grams, size_t first, size_t end,
                       const Discounts &discounts, uint64_t minCount, Lower lower,
                       ModelContext *out, std::vector<double> *kept) {
    double total = 0;
    double n[4] = {};
    for (size_t i = first; i < end; ++i) {
      total += (double)grams[i].used;
      if (grams[i].used > 0) n[std::min<uint64_t>(grams[i].used, 3)] += 1;
    }
    out->successors.clear();
    kept->clear();
    if (total <= 0) return;
    const double gamma =
        (discounts.d[1] * n[1] + discounts.d[2] * n[2] + discounts.d[3] * n[3]) / total;
    double keptMass = 0;
    double lowerMass = 0;
    for (size_t i = first; i < end; ++i) {
      const Gram &g = grams[i];
      if (g.seen < minCount || g.word > kMaxSuccessorId || g.word >= texts_.size()) continue;
      double low = lower(g.word);
      double p = std::max(0.0, (double)g.used - discounts.Of(g.used)) / total + gamma * low;
      out->successors.push_back({g.word, std::log(p)});
      kept->push_back(p);
      keptMass += p;
      lowerMass += low;
    }
    out->backOff = std::log(std::max(kMinMass, 1 - keptMass) / std::max(kMinMass, 1 - lowerMass));
  }

  void EstimateBigrams() {
    // Below the highest order a bigram counts the distinct words seen before it, plus the
    // times it was seen where no trigram covers it (after an unknown word, at a start).
    // After "." the bigram is the highest order the engine reads (it keeps no trigram whose
    // newest context word is "."), so a sentence start keeps the counts seen.
    std::unordered_map<uint64_t, uint64_t> before, covered;
    if (model_->orders == 3) {
      for (const auto &entry : trigrams_) {
        uint64_t pair = entry.first & ((1ull << (2 * kIdBits)) - 1);
        if ((pair >> kIdBits) == dot_) continue;
        before[pair] += 1;
        covered[pair] += entry.second;
      }
    }
    std::vector<Gram> grams;
    auto add = [&](uint64_t pair, uint64_t seen) {
      uint64_t used = seen;
      if (model_->orders == 3) {
        uint64_t c = covered.count(pair) ? covered[pair] : 0;
        used = (before.count(pair) ? before[pair] : 0) + (seen > c ? seen - c : 0);
        seen = std::max(seen, c);
      }
      grams.push_back({pair >> kIdBits, (uint32_t)(pair & kIdMask), used, seen});
    };
    for (const auto &entry : bigrams_) add(entry.first, entry.second);
    for (const auto &entry : before) {
      if (!bigrams_.count(entry.first)) add(entry.first, 0);
    }
    std::vector<double> kept;
    Found found;
    ForEachContext(&grams, [&](size_t first, size_t end, const Discounts &discounts) {
      const uint32_t v = (uint32_t)grams[first].context;
      ModelContext context;
      EstimateContext(grams, first, end, discounts, options_.minCount[2],
                      [&](uint32_t w) { return std::exp(ClassLogProb(w, v)); }, &context, &kept);
      if (!context.successors.empty()) {
        for (size_t i = 0; i < kept.size(); ++i) {
          bigramProb_[Pack(v, context.successors[i].word)] = kept[i];
        }
        bigramBackOff_[v] = context.backOff;
        context.words = {TokenId(v)};
        found.push_back({Seen(grams, first, end), std::move(context)});
      }
    });
    Keep(0, &found);
  }

  // The bigram distribution as the engine reads it back: kept, or backed off to the class
  // model.
  double BigramProb(uint32_t v, uint32_t w) const {
    auto kept = bigramProb_.find(Pack(v, w));
    if (kept != bigramProb_.end()) return kept->second;
    auto backOff = bigramBackOff_.find(v);
    double weight = backOff != bigramBackOff_.end() ? std::exp(backOff->second) : 1.0;
    return weight * std::exp(ClassLogProb(w, v));
  }

  void EstimateTrigrams() {
    std::vector<Gram> grams;
    for (const auto &entry : trigrams_) {
      grams.push_back({entry.first >> kIdBits, (uint32_t)(entry.first & kIdMask), entry.second,
                       entry.second});
    }
    std::vector<double> kept;
    Found found;
    ForEachContext(&grams, [&](size_t first, size_t end, const Discounts &discounts) {
      const uint32_t u = (uint32_t)(grams[first].context >> kIdBits);
      const uint32_t v = (uint32_t)(grams[first].context & kIdMask);
      // The engine ends a context at a sentence start: "." is only ever its oldest word.
      if (v != dot_) {
        ModelContext context;
        EstimateContext(grams, first, end, discounts, options_.minCount[3],
                        [&](uint32_t w) { return BigramProb(v, w); }, &context, &kept);
        if (!context.successors.empty()) {
          context.words = {TokenId(v), TokenId(u)};
          found.push_back({Seen(grams, first, end), std::move(context)});
        }
      }
    });
    Keep(1, &found);
  }

  uint32_t TokenId(uint32_t token) const { return token == number_ ? kModelNumber : token; }

  typedef std::vector<std::pair<uint64_t, ModelContext>> Found;

  static uint64_t Seen(const std::vector<Gram> &grams, size_t first, size_t end) {
    uint64_t seen = 0;
    for (size_t i = first; i < end; ++i) seen += grams[i].seen;
    return seen;
  }

  // Contexts are kept most seen first, which decides between two that share a key.
  void Keep(size_t order, Found *found) {
    std::stable_sort(found->begin(), found->end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    for (auto &entry : *found) model_->contexts[order].push_back(std::move(entry.second));
  }

  const std::vector<std::u16string> &texts_;
  const std::vector<uint64_t> &wordCounts_;
  const ModelOptions &options_;
  bool withNgrams_;
  LanguageModel *model_;
  uint32_t number_;
  uint32_t dot_ = 0xFFFFFFFF;
  std::unordered_map<uint64_t, uint64_t> bigrams_;
  std::unordered_map<uint64_t, uint64_t> trigrams_;
  std::unordered_map<uint64_t, double> bigramProb_;
  std::unordered_map<uint32_t, double> bigramBackOff_;
};

}  // namespace

double ClassModel::LogProb(uint32_t word, uint16_t previousClass) const {
  if (word >= wordValue.size()) return -INFINITY;
  size_t transition = (size_t)previousClass * classCount + wordClass[word];
  return (wordValue[word] - offset) / divisor + (transitionValue[transition] - offset) / divisor;
}

std::string EstimateModel(const std::vector<std::u16string> &texts,
                          const std::vector<uint64_t> &wordCounts, const ModelOptions &options,
                          bool withNgrams, LanguageModel *model) {
  *model = LanguageModel();
  return Estimator(texts, wordCounts, options, withNgrams, model).Run();
}

std::vector<Word> WithModelWords(const std::vector<Word> &words,
                                 const std::vector<NgramCount> &counts) {
  std::unordered_map<std::u16string, uint64_t> listed;
  for (const Word &word : words) listed.emplace(word.text, word.count);
  std::unordered_map<std::u16string, uint64_t> textCounts;
  for (const NgramCount &gram : counts) {
    if (gram.tokens.size() == 1) textCounts[gram.tokens[0]] += gram.count;
  }
  // Tokens of longer n-grams alone still join the list, at the bottom.
  std::vector<std::u16string> added;
  for (const NgramCount &gram : counts) {
    for (const std::u16string &token : gram.tokens) {
      if (token != kNumberToken && !listed.count(token) &&
          std::find(added.begin(), added.end(), token) == added.end()) {
        added.push_back(token);
      }
    }
  }
  if (added.empty()) return words;
  double listSum = 0, textSum = 0;
  for (const auto &entry : textCounts) {
    auto it = listed.find(entry.first);
    if (it == listed.end()) continue;
    listSum += (double)it->second;
    textSum += (double)entry.second;
  }
  const double scale = textSum > 0 ? listSum / textSum : 1;
  std::vector<Word> out = words;
  for (const std::u16string &token : added) {
    auto it = textCounts.find(token);
    double scaled = it != textCounts.end() ? std::round((double)it->second * scale) : 1;
    Word word{token, (uint64_t)std::max(1.0, scaled)};
    // After the words counted as often, so that an ordering by count keeps this order.
    auto place = std::find_if(out.begin(), out.end(),
                              [&](const Word &w) { return w.count < word.count; });
    out.insert(place, word);
  }
  return out;
}

}  // namespace kv4ldb
