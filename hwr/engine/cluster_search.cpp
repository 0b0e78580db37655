// The cluster-tree search: the weighted descent of a linked tree by the shape features, and
// the scoring of the prototypes of the clusters it reaches within the input's point window.
#include <math.h>

#include "hwr_core.h"

namespace {

const u16 kNoParent = 0xFFFF;
const u16 kMemberEscape = 0xFFFF;
const double kLeastWeight = 0.0001;
const double kWeightEnough = 0.991;
const i32 kChildrenPassed = 50;
const double kLeastDeviation = 0.01;
const double kLargestTerm = 5.0;
const i32 kPointWindow = 8;
const u32 kCategoryBits = 0x1FFFFFFF;
const u32 kFamilyBits = 0xE0000000;
const i32 kNodesPerPoll = 10;
const i32 kPrototypesPerPoll = 40;
const u32 kMembersAhead = 8;  // members whose shapes are fetched before they are scored

enum { kCurrentLevel = 0, kNextLevel = 1, kChildrenFound = 2 };

struct Tree {
  const VarnekBoundDatabase *db;
  const VarnekClusterTree *tree;

  u32 Directory(u32 node) const { return hdbU32(db->image, tree->dcsClusters + 4 * (node + 1)); }
  u16 Parent(u32 node) const {
    return tree->parentIndices != 0 ? hdbU16(db->image, tree->parentIndices + 2 * node) : kNoParent;
  }
  // The node's children are entries first .. end - 1 of CLUSTER_CHILD_INDICES.
  void Children(u32 node, u32 *first, u32 *end) const {
    *end = hdbU16(db->image, tree->childCountsUpTo + 2 * node);
    *first = node == 0 ? 0 : hdbU16(db->image, tree->childCountsUpTo + 2 * (node - 1));
  }
  u16 Child(u32 entry) const { return hdbU16(db->image, tree->childIndices + 2 * entry); }
  bool HasChildren(u32 node) const {
    u32 first, end;
    Children(node, &first, &end);
    return end > first;
  }
  u32 Section(u32 node, const char *name) const {
    const u32 directory = Directory(node);
    i32 found;
    return directory != 0 ? findDatabaseSection(db, directory, name, &found) : 0;
  }
  // A statistic numerator / denominator; a deviation with numerator 0 counts as 0.01.
  double Statistic(u32 node, const char *name, bool deviation) const {
    const u32 at = Section(node, name);
    const u16 numerator = at != 0 ? hdbU16(db->image, at + 4) : 0;
    if (numerator == 0) return deviation ? kLeastDeviation : 0.0;
    return (double)numerator / (double)hdbU16(db->image, at + 6);
  }
};

// The weight that the input's chosen feature gives child x against its sibling. Degenerate
// statistics (a zero denominator) end as NaN, which counts as no weight.
double ChildWeight(const Tree &t, u32 x, u32 from, const u8 *features) {
  u32 parent = t.Parent(x);
  if (parent == kNoParent) parent = from;
  u32 first, end;
  t.Children(parent, &first, &end);
  u32 sibling = x;
  if (end > first) {
    const u32 a = t.Child(first), b = t.Child(end - 1);
    sibling = x == a ? b : a;
  }
  const u32 chosen = t.Section(parent, "CLUSTER_CHOSEN_FEATURES");
  const u32 feature = chosen != 0 ? t.db->image[chosen + 4] : 0;
  const double v = feature < HwrFeatureCount ? (double)(i8)features[feature] : -1.0;
  const double meanX = t.Statistic(x, "CLUSTER_FEATURE_MEANS", false);
  const double stdX = t.Statistic(x, "CLUSTER_FEATURE_STD", true);
  const double meanS = t.Statistic(sibling, "CLUSTER_FEATURE_MEANS", false);
  const double stdS = t.Statistic(sibling, "CLUSTER_FEATURE_STD", true);
  const double zx = (v - meanX) / stdX, zs = (v - meanS) / stdS;
  double r = (zx * zx - zs * zs) / 2.0;
  if (r < -kLargestTerm) r = -kLargestTerm;
  if (r > kLargestTerm) r = kLargestTerm;
  const double p = stdS / (stdS + stdX * exp(r));
  return p >= kLeastWeight ? p : 0.0;
}

void SortByWeight(u16 *nodes, double *weights, i32 count) {
  for (i32 i = 1; i < count; ++i) {
    const VarnekWeightedNode entry = {nodes[i], weights[i]};
    i32 j = i;
    for (; j > 0 && compareWeightDescending(entry, {nodes[j - 1], weights[j - 1]}); --j) {
      nodes[j] = nodes[j - 1];
      weights[j] = weights[j - 1];
    }
    nodes[j] = entry.node;
    weights[j] = entry.weight;
  }
}

u32 ReadMember(const u8 *image, u32 *pos) {
  u32 member = hdbU16(image, *pos);
  *pos += 2;
  if (member == kMemberEscape) {
    member = hdbU16(image, *pos) + 65535u;
    *pos += 2;
  }
  return member;
}

// Starts fetching the shape of member k, a prototype (not a group), into the cache.
void PrefetchShape(const VarnekBoundDatabase *db, u32 k) {
  if (k >= db->prototypeCount) return;
  const u8 *shape = prototypeShape(db, k);
  if (shape != nullptr) {
    __builtin_prefetch(shape);
    __builtin_prefetch(shape + 64);
  }
}

bool MayScore(const VarnekRecognizerState *state, const VarnekShapeRecord *input, u32 k) {
  const VarnekBoundDatabase *db = &state->db;
  if ((hdbPrototypeAttribute(db, k) & HwrRawStyle) != (input->styleFlags & HwrRawStyle)) return false;
  const u32 category = hdbPrototypeCategory(db, k);
  const u32 mask = state->sessionCategoryMask;
  const bool inSubset = state->subsetEntries > 0 && k < HwrSubsetPrototypes &&
                        (state->subsetBitmap[k / 8] & (1u << (k % 8))) != 0;
  const bool inCategories = (category & kCategoryBits & mask) != 0 &&
                            ((category & kFamilyBits) == 0 || (category & kFamilyBits & mask) != 0);
  if (!inSubset && !inCategories) return false;
  // Prototypes beyond the bitmap cannot be marked; they may be scored once per cluster.
  if (k < HwrSubsetPrototypes && (state->core.scoredPrototypes[k / 8] & (1u << (k % 8))) != 0)
    return false;
  if (state->rotationLimit == 0 && db->sections[HdbRotation] != 0 && k >= db->rotationIndexStart &&
      db->image[db->sections[HdbRotation] + k - db->rotationIndexStart] != 0)
    return false;
  return true;
}

// Scores prototype k against the input and offers it to the list; 123 when interrupted.
int ScoreMember(VarnekRecognizerState *state, VarnekShapeRecord *input, u32 k, i32 *passed) {
  if (!MayScore(state, input, k)) return VARNEK_OK;
  if (*passed % kPrototypesPerPoll == 0 && interruptRequested(state)) return VARNEK_ERR_INTERRUPTED;
  ++*passed;
  // Input coded in the simplified style never matches a prototype of more than two strokes
  // fewer (the score refuses it by the counts alone): the rest of such a prototype is not
  // loaded.
  VarnekShapeRecord *prototype = &state->arcWork->candidateBuffer->scoring.prototype;
  loadPrototypeShape(state, prototype, k);
  if ((input->styleFlags & HwrRawStyle) == 0 && prototype->strokeCount + 2 < input->strokeCount) {
    if (k < HwrSubsetPrototypes) state->core.scoredPrototypes[k / 8] |= (u8)(1u << (k % 8));
    return VARNEK_OK;
  }
  loadPrototypeCharacter(state, prototype, k);
  VarnekSymbolCandidateList *list = currentCandidateList(state);
  const u32 limit = list->score[HwrListedCandidates - 1] < HwrNoMatchScore
                        ? list->score[HwrListedCandidates - 1]
                        : HwrNoMatchScore;
  const u32 score = scorePrototype(input, prototype, limit, state);
  if (score < HwrNoMatchScore) insertRankedCandidate(list, prototype->character, (i32)k, score, state);
  if (k < HwrSubsetPrototypes) state->core.scoredPrototypes[k / 8] |= (u8)(1u << (k % 8));
  return VARNEK_OK;
}

// A group member: entries of INDEXLIST_VECTOR from the end of the group before it.
int ScoreGroup(VarnekRecognizerState *state, VarnekShapeRecord *input, u32 group, i32 *passed) {
  const VarnekBoundDatabase *db = &state->db;
  const u32 ends = db->sections[HdbIndexListOffsetEnd];
  const u32 vector = db->sections[HdbIndexListVector];
  const u32 start = group == 0 ? 0 : hdbU32(db->image, ends + 4 * (group - 1));
  const u32 end = hdbU32(db->image, ends + 4 * group);
  u32 pos = vector + 2 * start;
  while (pos < vector + 2 * end) {
    const int status = ScoreMember(state, input, ReadMember(db->image, &pos), passed);
    if (status != VARNEK_OK) return status;
  }
  return VARNEK_OK;
}

}  // namespace

bool interruptRequested(const VarnekRecognizerState *state) {
  return state->interrupt != nullptr && state->interrupt->shouldStop(state->interrupt->userData) != 0;
}

bool compareWeightDescending(const VarnekWeightedNode &a, const VarnekWeightedNode &b) {
  if (a.weight != b.weight) return a.weight > b.weight;
  return a.node < b.node;
}

bool compareCodeDescending(u16 a, u16 b) { return a > b; }

int scoreClusterMembers(const VarnekClusterTree *tree, VarnekRecognizerState *state,
                        VarnekShapeRecord *shape, u32 node) {
  const VarnekBoundDatabase *db = &state->db;
  const bool linked = tree->type == HdbTreeTypeLinked;
  u32 keys = 0, table = 0;
  if (linked) {
    if (node >= tree->nodeCount) return VARNEK_ERR_NULL_ARGUMENT;
    const Tree t = {db, tree};
    keys = t.Section(node, "CLUSTER_KEY_INDICES");
    table = t.Section(node, "CLUSTER_KEY_INDICES_TBL");
  } else {
    keys = hdbU32(db->image, tree->clusters + 4);
    table = hdbU32(db->image, tree->clusters + 8);
  }
  if (keys == 0) return VARNEK_ERR_NULL_ARGUMENT;

  // The point-count window: only prototypes within 8 points of the input's are scored.
  const u32 count = hdbU32(db->image, keys);
  u32 first = 0, end = count;
  if (table != 0 && hdbU32(db->image, table) >= 3) {
    const u16 window = hdbU16(db->image, table + 4);
    const i32 lowest = window & 0xFF, highest = window >> 8;
    u32 at = table + 6;
    if (hdbU16(db->image, at) == kMemberEscape) at += 2;
    const i32 points = shape->pointCount;
    // The table holds one entry per point count from lowest to highest; counts beyond it
    // have no members.
    if (lowest < points - kPointWindow) {
      const i32 k = points - kPointWindow - lowest;
      first = k <= highest - lowest ? hdbU16(db->image, at + 2 * (u32)k) : count;
    }
    if (points + kPointWindow < highest) {
      const i32 k = points + kPointWindow + 1 - lowest;
      end = k < 0 ? 0 : hdbU16(db->image, at + 2 * (u32)k);
    }
  }
  if (end < first) end = first;
  state->core.membersExamined += (i32)(end - first + 1);

  u32 pos = keys + 4;
  for (u32 i = 0; i < first; ++i) ReadMember(db->image, &pos);
  i32 passed = 0;
  // The shapes of the members a few places ahead are fetched while these are scored.
  u32 ahead = pos;
  for (u32 i = first; i < first + kMembersAhead && i < end; ++i) PrefetchShape(db, ReadMember(db->image, &ahead));
  for (u32 i = first; i < end; ++i) {
    if (i + kMembersAhead < end) PrefetchShape(db, ReadMember(db->image, &ahead));
    const u32 member = ReadMember(db->image, &pos);
    const int status = linked && member >= db->keysInDb
                           ? ScoreGroup(state, shape, member - db->keysInDb, &passed)
                           : ScoreMember(state, shape, member, &passed);
    if (status != VARNEK_OK) return status;
  }
  return VARNEK_OK;
}

int scoreLeafAndAncestors(const VarnekClusterTree *tree, VarnekRecognizerState *state,
                          VarnekShapeRecord *shape, i32 leaf) {
  if (leaf < 0) return VARNEK_OK;
  const Tree t = {&state->db, tree};
  u32 node = (u32)leaf;
  // A parent chain is never longer than the tree; a looping one ends there.
  for (u32 steps = 0; steps < tree->nodeCount; ++steps) {
    const int status = scoreClusterMembers(tree, state, shape, node);
    if (status != VARNEK_OK) return status;
    const u16 parent = t.Parent(node);
    if (parent == kNoParent) break;
    node = parent;
  }
  return VARNEK_OK;
}

int searchClusterTree(const VarnekClusterTree *tree, VarnekRecognizerState *state,
                      VarnekShapeRecord *shape, VarnekCandidateBuffer *work) {
  if (tree->type != HdbTreeTypeLinked) return scoreClusterMembers(tree, state, shape, 0);
  const Tree t = {&state->db, tree};
  u16(*nodes)[HwrSearchListEntries] = work->search.nodes;
  double(*weights)[HwrSearchListEntries] = work->search.weights;
  nodes[kCurrentLevel][0] = 0;
  weights[kCurrentLevel][0] = 1.0;
  i32 current = 1;
  i32 leaf = -1;
  // Each level lies one node deeper, so a tree that loops ends after its node count.
  for (u32 level = 0; level < tree->nodeCount; ++level) {
    i32 found = 0;
    bool full = false;
    for (i32 i = 0; i < current && !full; ++i) {
      const u32 n = nodes[kCurrentLevel][i];
      u32 first, end;
      t.Children(n, &first, &end);
      for (u32 c = first; c < end; ++c) {
        const u32 x = t.Child(c);
        const double weight = ChildWeight(t, x, n, state->featureVector) * weights[kCurrentLevel][i];
        if (!(weight >= kLeastWeight)) continue;
        nodes[kChildrenFound][found] = (u16)x;
        weights[kChildrenFound][found] = weight;
        if (++found == HwrSearchListEntries) {
          full = true;
          break;
        }
      }
      if (i % kNodesPerPoll == 0 && interruptRequested(state)) return VARNEK_ERR_INTERRUPTED;
    }
    SortByWeight(nodes[kChildrenFound], weights[kChildrenFound], found);

    i32 next = 0;
    double passedWeight = 0.0;
    for (i32 j = 0; j < found; ++j) {
      if (passedWeight > kWeightEnough || j >= kChildrenPassed) break;
      const u16 x = nodes[kChildrenFound][j];
      if (t.HasChildren(x)) {
        if (next < HwrSearchListEntries) {
          nodes[kNextLevel][next] = x;
          weights[kNextLevel][next] = weights[kChildrenFound][j];
          ++next;
        }
      } else if (j == 0) {
        leaf = x;  // only the heaviest child ends the descent as a leaf
      }
      passedWeight += weights[kChildrenFound][j];
    }
    if (interruptRequested(state)) return VARNEK_ERR_INTERRUPTED;
    if (leaf >= 0 || next == 0) break;
    for (i32 j = 0; j < next; ++j) {
      nodes[kCurrentLevel][j] = nodes[kNextLevel][j];
      weights[kCurrentLevel][j] = weights[kNextLevel][j];
    }
    current = next;
  }
  return scoreLeafAndAncestors(tree, state, shape, leaf);
}
