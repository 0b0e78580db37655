// Building cluster trees from the prototypes' shape features: per node the steady feature that
// tells characters apart best, a split by it, and the characters near the split both ways.
#include "cluster_trees.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <map>
#include <memory>

#include "hwr_core.h"
#include "parallel.h"

namespace kv4hdb {
namespace {

const uint8_t kUnknown = 0x80;       // the top bit of a feature not computed
const double kLeastSpread = 1.0;     // features are whole numbers: no spread below one step
const size_t kCandidates = 16;       // features tried for a split, the most telling first
const int kSplitPoints = 48;         // split values tried per feature, between the quantiles
const double kFirstQuantile = 0.2;   // ... from this share of the node's prototypes
const double kLastQuantile = 0.8;    // ... to this one
const double kLargestTerm = 5.0;     // the search's bound on its weighing term
const size_t kParallelFrom = 500;    // nodes of fewer characters are measured on one thread
const double kMostStraying = 0.002;  // features whose writings stray more often are not split by
const double kLeastOthers = 2;       // writings a character needs besides the one looked at
const uint32_t kParallelLevels = 4;  // the subtrees of nodes above this depth grow side by side

// Each character's writings, and per feature their count, mean and spread (variance),
// measured once: a node's characters are whole characters, so its sums follow from these.
struct Character {
  std::vector<uint32_t> prototypes;
  double count[HwrFeatureCount];
  double mean[HwrFeatureCount];
  double variance[HwrFeatureCount];
};

enum Side { kLeft, kBoth, kRight };

// One feature over the characters of a node: how far a new writing's value may stray from
// its character's mean.
struct Measured {
  size_t feature = 0;
  std::vector<double> margin;
};

// Mean and spread of a set of values, the spread at least one step, as the writer measures
// a node's statistics.
struct Gauss {
  double mean = 0.0, deviation = kLeastSpread;
};

// Whether the search weighs a writing of value v towards child x rather than its sibling s.
bool Towards(const Gauss &x, const Gauss &s, double v) {
  const double zx = (v - x.mean) / x.deviation, zs = (v - s.mean) / s.deviation;
  const double r = std::fmax(-kLargestTerm, std::fmin(kLargestTerm, (zx * zx - zs * zs) / 2));
  return s.deviation >= x.deviation * std::exp(r);
}

class TreeMaker {
 public:
  TreeMaker(const std::vector<std::vector<uint8_t>> &features, const TreeOptions &options,
            unsigned threads, ClusterTree *tree)
      : features_(features), options_(options), threads_(threads), tree_(tree) {}

  void Make(const std::vector<uint32_t> &prototypes, const Database &db) {
    tree_->clusters.clear();
    std::map<uint16_t, size_t> index;
    for (uint32_t p : prototypes) {
      auto found = index.find(db.prototypes[p].character);
      if (found == index.end()) {
        found = index.emplace(db.prototypes[p].character, characters_.size()).first;
        characters_.emplace_back();
      }
      characters_[found->second].prototypes.push_back(p);
    }
    ParallelFor(characters_.size(), threads_, [this](size_t c, unsigned) { MeasureCharacter(&characters_[c]); });
    MeasureStraying();
    std::vector<size_t> all(characters_.size());
    for (size_t c = 0; c < all.size(); ++c) all[c] = c;
    tree_->type = 2;
    if (options_.leafSize > 0 && prototypes.size() > options_.leafSize) Place(Split(all, 0).get(), -1);
    // The descent of a linked tree scores nothing unless it reaches a leaf below the root:
    // a tree that was not split is one cluster.
    if (tree_->clusters.size() <= 1) {
      tree_->type = 1;
      Cluster cluster;
      cluster.members = prototypes;
      tree_->clusters.assign(1, cluster);
    }
  }

 private:
  void MeasureCharacter(Character *c) const {
    double sum[HwrFeatureCount] = {}, squares[HwrFeatureCount] = {};
    for (size_t f = 0; f < HwrFeatureCount; ++f) c->count[f] = 0.0;
    for (uint32_t p : c->prototypes) {
      const uint8_t *values = features_[p].data();
      for (size_t f = 0; f < HwrFeatureCount; ++f) {
        if ((values[f] & kUnknown) != 0) continue;
        sum[f] += values[f];
        squares[f] += (double)values[f] * values[f];
        c->count[f] += 1.0;
      }
    }
    for (size_t f = 0; f < HwrFeatureCount; ++f) {
      const double n = c->count[f];
      c->mean[f] = n > 0 ? sum[f] / n : 0.0;
      c->variance[f] = n > 0 ? std::max(0.0, squares[f] / n - c->mean[f] * c->mean[f]) : 0.0;
    }
  }

  // How often one writing of a character lies beyond the margin about the mean of the
  // character's other writings: features that jump under small changes of the writing,
  // which would send new writings the wrong way, are not split by.
  void MeasureStraying() {
    std::vector<double> pooled(HwrFeatureCount, 0.0);
    double n[HwrFeatureCount] = {};
    for (const Character &c : characters_) {
      for (size_t f = 0; f < HwrFeatureCount; ++f) {
        pooled[f] += c.count[f] * c.variance[f];
        n[f] += c.count[f];
      }
    }
    for (size_t f = 0; f < HwrFeatureCount; ++f) pooled[f] = n[f] > 0.0 ? pooled[f] / n[f] : 0.0;
    straying_.assign(HwrFeatureCount, 0.0);
    ParallelFor(HwrFeatureCount, threads_, [&](size_t f, unsigned) {
      size_t tried = 0, strayed = 0;
      for (const Character &c : characters_) {
        if (c.count[f] < kLeastOthers + 1) continue;
        const double sum = c.count[f] * c.mean[f];
        const double squares = c.count[f] * (c.variance[f] + c.mean[f] * c.mean[f]);
        for (uint32_t p : c.prototypes) {
          if ((features_[p][f] & kUnknown) != 0) continue;
          const double v = features_[p][f], others = c.count[f] - 1;
          const double mean = (sum - v) / others;
          const double variance = std::max(0.0, (squares - v * v) / others - mean * mean);
          ++tried;
          strayed += std::fabs(v - mean) > Margin(variance, pooled[f]);
        }
      }
      straying_[f] = tried > 0 ? (double)strayed / (double)tried : 0.0;
    });
  }

  double Margin(double own, double pooled) const {
    return options_.keepWithin * std::max(std::sqrt(std::max(own, pooled)), kLeastSpread);
  }

  size_t Prototypes(const std::vector<size_t> &chosen) const {
    size_t n = 0;
    for (size_t c : chosen) n += characters_[c].prototypes.size();
    return n;
  }

  // The telling power of every feature, with its number: the spread of all writings
  // against the spread of the writings about their own character's mean.
  std::vector<std::pair<double, size_t>> Telling(const std::vector<size_t> &chosen) const {
    double n[HwrFeatureCount] = {}, sum[HwrFeatureCount] = {}, squares[HwrFeatureCount] = {},
           within[HwrFeatureCount] = {};
    for (size_t c : chosen) {
      const Character &ch = characters_[c];
      for (size_t f = 0; f < HwrFeatureCount; ++f) {
        const double k = ch.count[f], mean = ch.mean[f], variance = ch.variance[f];
        n[f] += k;
        sum[f] += k * mean;
        squares[f] += k * (variance + mean * mean);
        within[f] += k * variance;
      }
    }
    std::vector<std::pair<double, size_t>> out(HwrFeatureCount);
    for (size_t f = 0; f < HwrFeatureCount; ++f) {
      out[f] = {0.0, f};
      if (n[f] == 0.0) continue;
      const double mean = sum[f] / n[f];
      out[f].first = (squares[f] / n[f] - mean * mean) / std::max(within[f] / n[f], kLeastSpread * kLeastSpread);
    }
    return out;
  }

  // Feature f's margins: how far a writing may stray from its character's mean, the
  // character's own spread mixed with the node's, so that a character of few writings is
  // not trusted too far.
  Measured Measure(const std::vector<size_t> &chosen, size_t f) const {
    Measured m;
    m.feature = f;
    double n = 0.0, within = 0.0;
    for (size_t c : chosen) {
      n += characters_[c].count[f];
      within += characters_[c].count[f] * characters_[c].variance[f];
    }
    const double pooled = n > 0.0 ? within / n : 0.0;
    for (size_t c : chosen) m.margin.push_back(Margin(characters_[c].variance[f], pooled));
    return m;
  }

  Side SideOf(const std::vector<size_t> &chosen, const Measured &m, size_t i, double at) const {
    const double mean = characters_[chosen[i]].mean[m.feature];
    if (mean + m.margin[i] < at) return kLeft;
    if (mean - m.margin[i] > at) return kRight;
    return kBoth;
  }

  struct Choice {
    bool found = false;
    double at = 0.0;
    double cost = 0.0;  // prototypes of the larger child
  };

  // The best split value among the quantiles of the characters' means. A character lies
  // left of a value when its mean plus margin does, right when its mean less margin lies
  // beyond it: prefix sums over both orders count each side.
  Choice BestSplit(const std::vector<size_t> &chosen, const Measured &m, size_t total) const {
    struct Edge {
      double at;
      size_t prototypes;
      bool operator<(const Edge &o) const { return at < o.at; }
    };
    std::vector<Edge> means, lefts, rights;
    for (size_t i = 0; i < chosen.size(); ++i) {
      const double mean = characters_[chosen[i]].mean[m.feature];
      const size_t n = characters_[chosen[i]].prototypes.size();
      means.push_back({mean, n});
      lefts.push_back({mean + m.margin[i], n});
      rights.push_back({mean - m.margin[i], n});
    }
    std::sort(means.begin(), means.end());
    std::sort(lefts.begin(), lefts.end());
    std::sort(rights.begin(), rights.end());
    auto prefix = [](const std::vector<Edge> &edges) {
      std::vector<size_t> sums(edges.size() + 1, 0);
      for (size_t i = 0; i < edges.size(); ++i) sums[i + 1] = sums[i] + edges[i].prototypes;
      return sums;
    };
    const std::vector<size_t> leftSums = prefix(lefts), rightSums = prefix(rights);
    Choice best;
    size_t passed = 0, next = 0;
    for (int k = 0; k <= kSplitPoints; ++k) {
      const double quantile = kFirstQuantile + (kLastQuantile - kFirstQuantile) * k / kSplitPoints;
      while (next < means.size() && (double)passed < quantile * (double)total) passed += means[next++].prototypes;
      if (next == 0 || next >= means.size() || means[next - 1].at == means[next].at) continue;
      const Edge at = {(means[next - 1].at + means[next].at) / 2, 0};
      // Left: mean + margin < at; right: mean - margin > at.
      const size_t left = leftSums[(size_t)(std::lower_bound(lefts.begin(), lefts.end(), at) - lefts.begin())];
      const size_t right =
          total - rightSums[(size_t)(std::upper_bound(rights.begin(), rights.end(), at) - rights.begin())];
      const size_t shared = total - left - right;
      // The search scores one leaf: a split is worth what it takes off the larger child.
      const double cost = (double)(std::max(left, right) + shared);
      if (cost > options_.largestChild * (double)total) continue;
      if (!best.found || cost < best.cost) best = {true, at.at, cost};
    }
    return best;
  }

  Gauss Statistics(const std::vector<size_t> &chosen, size_t f) const {
    double n = 0.0, sum = 0.0, squares = 0.0;
    for (size_t c : chosen) {
      const Character &ch = characters_[c];
      n += ch.count[f];
      sum += ch.count[f] * ch.mean[f];
      squares += ch.count[f] * (ch.variance[f] + ch.mean[f] * ch.mean[f]);
    }
    Gauss g;
    if (n == 0.0) return g;
    g.mean = sum / n;
    g.deviation = std::max(std::sqrt(std::max(0.0, squares / n - g.mean * g.mean)), kLeastSpread);
    return g;
  }

  // A node as planned: its split feature and two children, or its members.
  struct Plan {
    std::vector<size_t> characters;  // of a leaf
    uint8_t feature = 0;
    std::unique_ptr<Plan> left, right;
  };

  // Numbers the planned nodes parent first, left subtree before right.
  void Place(Plan *plan, int parent) {
    const size_t node = tree_->clusters.size();
    tree_->clusters.push_back(Cluster());
    Cluster &cluster = tree_->clusters[node];
    cluster.parent = parent;
    cluster.computeStatistics = true;
    if (!plan->left) {
      for (size_t c : plan->characters) {
        const std::vector<uint32_t> &prototypes = characters_[c].prototypes;
        cluster.members.insert(cluster.members.end(), prototypes.begin(), prototypes.end());
      }
      return;
    }
    cluster.chosenFeature = plan->feature;
    cluster.chooseFeature = false;
    Place(plan->left.get(), (int)node);
    Place(plan->right.get(), (int)node);
  }

  // The node of the characters, split further when worth it; the upper levels plan their
  // two subtrees side by side.
  std::unique_ptr<Plan> Split(const std::vector<size_t> &chosen, uint32_t depth) {
    auto plan = std::make_unique<Plan>();
    const size_t total = Prototypes(chosen);

    Measured measured;
    Choice best;
    if (total > options_.leafSize && depth < options_.depth && chosen.size() >= 2) {
      std::vector<std::pair<double, size_t>> ranked;
      for (const auto &entry : Telling(chosen)) {
        if (straying_[entry.second] <= kMostStraying) ranked.push_back(entry);
      }
      std::sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) {
        return a.first > b.first || (a.first == b.first && a.second < b.second);
      });
      const size_t tried = std::min(kCandidates, ranked.size());
      std::vector<Measured> candidates(tried);
      std::vector<Choice> choices(tried);
      const unsigned threads = chosen.size() >= kParallelFrom ? threads_ : 1;
      ParallelFor(tried, threads, [&](size_t k, unsigned) {
        candidates[k] = Measure(chosen, ranked[k].second);
        choices[k] = BestSplit(chosen, candidates[k], total);
      });
      for (size_t k = 0; k < tried; ++k) {
        if (choices[k].found && (!best.found || choices[k].cost < best.cost)) {
          best = choices[k];
          measured = candidates[k];
        }
      }
    }
    std::vector<size_t> left, right, both;
    if (best.found) {
      const size_t f = measured.feature;
      std::vector<double> margin(characters_.size(), 0.0);
      for (size_t i = 0; i < chosen.size(); ++i) {
        margin[chosen[i]] = measured.margin[i];
        const Side side = SideOf(chosen, measured, i, best.at);
        (side == kLeft ? left : side == kRight ? right : both).push_back(chosen[i]);
      }
      // The search weighs the children by their own statistics: a character whose
      // writings may stray to where the other child weighs more goes to both.
      for (int pass = 0; pass < 2; ++pass) {
        std::vector<size_t> l = left, r = right;
        l.insert(l.end(), both.begin(), both.end());
        r.insert(r.end(), both.begin(), both.end());
        const Gauss gl = Statistics(l, f), gr = Statistics(r, f);
        auto straying = [&](std::vector<size_t> *side, const Gauss &own, const Gauss &other, double toward) {
          std::vector<size_t> stays;
          for (size_t c : *side) {
            if (Towards(own, other, characters_[c].mean[f] + toward * margin[c])) stays.push_back(c);
            else both.push_back(c);
          }
          side->swap(stays);
        };
        straying(&left, gl, gr, 1.0);
        straying(&right, gr, gl, -1.0);
      }
    }
    if (left.empty() || right.empty()) {
      plan->characters = chosen;
      return plan;
    }
    plan->feature = (uint8_t)measured.feature;
    left.insert(left.end(), both.begin(), both.end());
    right.insert(right.end(), both.begin(), both.end());
    if (depth < kParallelLevels && threads_ > 1) {
      auto later = std::async(std::launch::async, [&]() { return Split(left, depth + 1); });
      plan->right = Split(right, depth + 1);
      plan->left = later.get();
    } else {
      plan->left = Split(left, depth + 1);
      plan->right = Split(right, depth + 1);
    }
    return plan;
  }

  const std::vector<std::vector<uint8_t>> &features_;
  const TreeOptions &options_;
  unsigned threads_;
  ClusterTree *tree_;
  std::vector<Character> characters_;
  std::vector<double> straying_;  // of each feature
};

}  // namespace

void BuildClusterTrees(Database *db, const std::vector<std::vector<uint8_t>> &features,
                       const TreeOptions &options, unsigned threads) {
  threads = WorkerCount(threads, HwrFeatureCount);
  std::vector<uint32_t> raw, simplified;
  for (uint32_t p = 0; p < db->prototypes.size() && p < features.size(); ++p) {
    const Prototype &prototype = db->prototypes[p];
    if (prototype.strokes.empty()) continue;
    const bool isRaw = (db->classes[prototype.classIndex].attribute & HwrRawStyle) != 0;
    (isRaw ? raw : simplified).push_back(p);
  }
  TreeMaker(features, options, threads, &db->dense).Make(raw, *db);
  TreeMaker(features, options, threads, &db->sparse).Make(simplified, *db);
}

}  // namespace kv4hdb
