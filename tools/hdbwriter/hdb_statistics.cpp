// Linked-tree statistics of the hdb writer: the engine's shape features of every prototype,
// the feature each node tests between its children, and its mean and spread over each child.
#include <algorithm>
#include <cmath>
#include <memory>

#include "hdb_statistics.h"
#include "hwr_core.h"
#include "parallel.h"

namespace kv4hdb {
namespace {

// Fills in what a linked tree needs for its descent: the feature a node tests and, at each child,
// the mean and spread of that feature. PrototypeFeatures has the engine parse an image and measure
// its prototypes; ApplyTreeStatistics then runs ComputeTree on the dense and the sparse tree with
// those vectors, and ComputeTreeStatistics does both in turn. Feature vectors are looked up by
// prototype number throughout, so they must be in the database's order.
const double kFixedPoint = 256.0;     // statistics are stored as n / 256
const double kLeastDeviation = 1.0;   // features are whole numbers: no spread below one step
const uint8_t kUnknown = 0x80;        // the top bit of a feature not computed

struct Moments {
  double mean = 0.0;
  double variance = 0.0;
  size_t count = 0;
};

// Mean and variance of one feature from running sums. Unknown values and prototypes without a
// vector are passed over; with no value left, all three results stay 0. Values 10 and 14 give sum
// 24 and squares 296, so mean 12 and variance 148 - 144 = 4.
Moments Measure(const std::vector<uint32_t> &prototypes,
                const std::vector<std::vector<uint8_t>> &features, size_t feature) {
  Moments m;
  double sum = 0.0, squares = 0.0;
  for (uint32_t p : prototypes) {
    if (p >= features.size() || (features[p][feature] & kUnknown) != 0) continue;
    const double v = features[p][feature];
    sum += v;
    squares += v * v;
    ++m.count;
  }
  if (m.count == 0) return m;
  m.mean = sum / (double)m.count;
  m.variance = squares / (double)m.count - m.mean * m.mean;
  // Rounding can leave a tiny negative number when the values are equal, and its square root would
  // be NaN.
  if (m.variance < 0.0) m.variance = 0.0;
  return m;
}

// The feature whose values lie furthest apart between the two sets, in their spreads; the
// lowest number on ties.
uint8_t ChooseFeature(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b,
                      const std::vector<std::vector<uint8_t>> &features) {
  uint8_t chosen = 0;
  // Starts below any possible distance, so that a feature with equal means can still be chosen. If
  // no feature is known on both sides, feature 0 is returned.
  double best = -1.0;
  for (size_t f = 0; f < HwrFeatureCount; ++f) {
    const Moments ma = Measure(a, features, f), mb = Measure(b, features, f);
    if (ma.count == 0 || mb.count == 0) continue;
    // Squared distance of the means over the summed variances plus one step, which keeps the
    // divisor above zero for constant features. Means 10 and 20 with variances 4 and 5 give 100 /
    // 10 = 10.
    const double apart = (ma.mean - mb.mean) * (ma.mean - mb.mean) /
                         (ma.variance + mb.variance + kLeastDeviation * kLeastDeviation);
    if (apart > best) {
      best = apart;
      chosen = (uint8_t)f;
    }
  }
  return chosen;
}

// Rounds to the nearest 1/256 and clamps to 16 bits: 12.5 is stored as 3200, a negative value as
// 0, and 256 or more as 65535.
uint16_t FixedPoint(double v) {
  const long scaled = std::lround(v * kFixedPoint);
  return (uint16_t)(scaled < 0 ? 0 : scaled > 0xFFFF ? 0xFFFF : scaled);
}

// A tree with its parent links turned into child lists, in ascending node number. It holds
// references, so the database and the tree must outlive it.
struct TreeView {
  const Database &db;
  const ClusterTree &tree;
  uint32_t keysInDb;
  std::vector<std::vector<size_t>> children;

  TreeView(const Database &database, const ClusterTree &t) : db(database), tree(t), children(t.clusters.size()) {
    const auto keys = database.constants.find("N_KEYS_IN_DB");
    // A constant set in the database goes before the derived one; it is the border between
    // prototype and group numbers in the member lists.
    keysInDb = keys != database.constants.end() ? keys->second : RequiredConstants(database).at("N_KEYS_IN_DB");
    for (size_t n = 0; n < t.clusters.size(); ++n) {
      const int parent = t.clusters[n].parent;
      if (parent >= 0 && (size_t)parent < t.clusters.size()) children[(size_t)parent].push_back(n);
    }
  }

  // The prototypes of a node and of every node below it; a node met twice adds nothing.
  void Collect(size_t node, std::vector<bool> *seen, std::vector<uint32_t> *out) const {
    // This also ends the recursion should parent links form a ring. Only nodes are checked: a
    // prototype listed in two nodes is collected twice.
    if ((*seen)[node]) return;
    (*seen)[node] = true;
    for (uint32_t member : tree.clusters[node].members) {
      if (member < keysInDb) {
        out->push_back(member);
      } else if (member - keysInDb < db.groups.size()) {
        // Members from keysInDb up name groups, which are replaced by their prototypes. With
        // keysInDb 1000, member 1002 is group 2; numbers beyond the last group are skipped.
        const std::vector<uint32_t> &group = db.groups[member - keysInDb];
        out->insert(out->end(), group.begin(), group.end());
      }
    }
    for (size_t child : children[node]) Collect(child, seen, out);
  }

  std::vector<uint32_t> Prototypes(size_t node) const {
    std::vector<bool> seen(tree.clusters.size(), false);
    std::vector<uint32_t> out;
    Collect(node, &seen, &out);
    return out;
  }
};

// Works in two passes, because a child is measured by its parent's feature: every feature must be
// settled before any statistics are taken.
void ComputeTree(const Database &db, ClusterTree *tree,
                 const std::vector<std::vector<uint8_t>> &features) {
  if (tree->type != 2) return;
  const TreeView view(db, *tree);
  for (size_t n = 0; n < tree->clusters.size(); ++n) {
    Cluster &node = tree->clusters[n];
    // A node whose feature was set beforehand (chooseFeature false) keeps it, and a leaf has
    // nothing to choose between.
    if (!node.computeStatistics || !node.chooseFeature || view.children[n].empty()) continue;
    node.chosenFeature = ChooseFeature(view.Prototypes(view.children[n].front()),
                                       view.Prototypes(view.children[n].back()), features);
  }
  for (size_t n = 0; n < tree->clusters.size(); ++n) {
    Cluster &node = tree->clusters[n];
    // A root has no parent whose feature it could be measured by, so its statistics are left as
    // they are.
    if (!node.computeStatistics || node.parent < 0 || (size_t)node.parent >= tree->clusters.size()) continue;
    const Moments m =
        Measure(view.Prototypes(n), features, tree->clusters[(size_t)node.parent].chosenFeature);
    const double deviation = std::sqrt(m.variance);
    node.meanNumerator = FixedPoint(m.mean);
    node.meanDenominator = (uint16_t)kFixedPoint;
    // With the floor of one step, a child whose values are all equal gets 256 / 256 and never a
    // spread of zero.
    node.stdNumerator = FixedPoint(deviation > kLeastDeviation ? deviation : kLeastDeviation);
    node.stdDenominator = (uint16_t)kFixedPoint;
  }
}

}  // namespace

std::string PrototypeFeatures(const std::vector<uint8_t> &image,
                              std::vector<std::vector<uint8_t>> *features, unsigned threads) {
  VarnekBoundDatabase db;
  const int status = parseStaticDatabase(&db, image.data(), (u32)image.size());
  if (status != VARNEK_OK) return "the engine cannot read the image: status " + std::to_string(status);
  const u32 count = db.prototypeCount;
  // Sized before the workers start, so that each writes only to its own elements and the outer
  // vector never moves under them.
  features->assign(count, std::vector<uint8_t>());
  // Each worker measures in a recognizer state of its own.
  std::vector<std::unique_ptr<VarnekRecognizerState>> states(WorkerCount(threads, count));
  for (auto &state : states) {
    state = std::make_unique<VarnekRecognizerState>();
    // These pointers lead into the state itself, so a state must stay where it was allocated; the
    // vector holds pointers to states for that reason.
    state->arcWork = &state->arcWorkArea;
    state->arcWorkArea.candidateBuffer = &state->stringListArea.scratch;
    state->db = db;
  }
  ParallelFor(count, threads, [&](size_t p, unsigned worker) {
    VarnekRecognizerState *state = states[worker].get();
    VarnekShapeRecord prototype = {};
    loadPrototype(state, &prototype, (u32)p);
    fillShapeFeatures(&prototype, state);
    (*features)[p].assign(state->featureVector, state->featureVector + HwrFeatureCount);
  });
  return "";
}

// One node that wants its statistics computed is enough; trees of a type other than 2 do not
// count, as ComputeTree skips them too.
bool NeedsTreeStatistics(const Database &db) {
  for (const ClusterTree *tree : {&db.dense, &db.sparse}) {
    if (tree->type != 2) continue;
    for (const Cluster &cluster : tree->clusters) {
      if (cluster.computeStatistics) return true;
    }
  }
  return false;
}

// The image must hold the same prototypes in the same order as db. On an error db is left
// unchanged.
std::string ComputeTreeStatistics(Database *db, const std::vector<uint8_t> &image) {
  std::vector<std::vector<uint8_t>> features;
  const std::string error = PrototypeFeatures(image, &features);
  if (!error.empty()) return error;
  ApplyTreeStatistics(db, features);
  return "";
}

void ApplyTreeStatistics(Database *db, const std::vector<std::vector<uint8_t>> &features) {
  ComputeTree(*db, &db->dense, features);
  ComputeTree(*db, &db->sparse, features);
}

}  // namespace kv4hdb
