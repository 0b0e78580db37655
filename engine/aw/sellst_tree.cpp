// The identity index and the ranking tree over the entries of the active list: AA-tree
// insert, removal, lookups and the weakest-entry search, with the comparators and predicates.
#include <string.h>

#include "aw/sellst_codes.h"
#include "aw/sellst_rank_order.h"
#include "aw/sellst_store.h"
#include "core/lx5_char_services.h"

namespace {

SelLstTreeNode *skew(LX5AWEngineState *state, SelLstTreeNode *t) {
  if (t == &state->sentinel || t->pLeft->bLevel != t->bLevel) return t;
  SelLstTreeNode *left = t->pLeft;
  t->pLeft = left->pRight;
  left->pRight = t;
  return left;
}

SelLstTreeNode *split(LX5AWEngineState *state, SelLstTreeNode *t) {
  if (t == &state->sentinel || t->pRight->pRight->bLevel != t->bLevel) return t;
  SelLstTreeNode *right = t->pRight;
  t->pRight = right->pLeft;
  right->pLeft = t;
  ++right->bLevel;
  return right;
}

int compareIdentity(const SelLstWord *a, const SelLstWord *b) {
  if (a->dwWordHash != b->dwWordHash) return a->dwWordHash < b->dwWordHash ? -1 : 1;
  u16 length = a->info.wWordLen;
  if (length != b->info.wWordLen) return length < b->info.wWordLen ? -1 : 1;
  if (length > LX5AWWordCapacity) length = LX5AWWordCapacity;
  for (u16 i = 0; i < length; ++i) {
    u16 ua = a->info.wUnits[i];
    u16 ub = b->info.wUnits[i];
    if (ua != ub) return ua < ub ? -1 : 1;
  }
  bool substituteA = a->bRankClass == 3;
  bool substituteB = b->bRankClass == 3;
  if (substituteA == substituteB) return 0;
  return substituteA ? 1 : -1;
}

// The orders the tree operations are instantiated for: the ranking tree's own, called
// directly (inline), and any other through its pointer. tiesWithItself tells where
// an entry is known to compare equal to itself, so that a removal that meets the entry's own
// node needs no comparison.
struct RankOrder {
  int operator()(LX5AWEngineState *state, const SelLstWord *a, const SelLstWord *b) const {
    return compareRankOrder(state, a, b);
  }
  // Only a score that is not a number and the empty-word rule rank an entry below itself.
  static bool tiesWithItself(const SelLstWord *x) {
    return x->info.wWordLen != 0 && x->fScore == x->fScore && x->fBaseScore == x->fBaseScore &&
           x->fMatchExtra == x->fMatchExtra;
  }
};
// The ranking tree's order as the insertion of an entry of a plain code meets it in list mode
// 3 with input and no non-letter last: between two plain codes the comparator comes down to
// the last steps of mode 3, which are called directly (a, the entering entry, is known plain).
bool isPlainCode(u8 code) { return code < 64 && ((kPlainCodes >> code) & 1) != 0; }
struct PlainModeThreeOrder {
  int operator()(LX5AWEngineState *state, const SelLstWord *a, const SelLstWord *b) const {
    if (!isPlainCode(b->bSourceCode)) return compareRankOrder(state, a, b);
    const int r = closeMode3(a, b, LX5AWCompareTree, {a->bSourceCode, b->bSourceCode});
    if (r != 0) return r;
    if (a == b) return 0;
    return a < b ? -1 : 1;
  }
  static bool tiesWithItself(const SelLstWord *x) { return RankOrder::tiesWithItself(x); }
};

// The order as the removal of the tree's lowest entry meets it: below every other entry, and
// tied with itself (the caller knows both), so that the path the comparator would take is
// taken without a comparison.
struct LowestOrder {
  int operator()(LX5AWEngineState *, const SelLstWord *, const SelLstWord *) const { return -1; }
  static bool tiesWithItself(const SelLstWord *) { return true; }
};
struct GivenOrder {
  SelLstEntryCompare compare;
  int operator()(LX5AWEngineState *state, const SelLstWord *a, const SelLstWord *b) const {
    return compare(state, a, b);
  }
  static bool tiesWithItself(const SelLstWord *) { return false; }
};

template <typename Order>
SelLstTreeNode *removeNode(LX5AWEngineState *state, const SelLstWord *entry,
                           SelLstTreeNode **freed, Order compare, SelLstTreeNode *t) {
  SelLstTreeNode *sentinel = &state->sentinel;
  if (t == sentinel) return t;

  state->pRemoveLast = t;
  const bool itself = t->pEntry == entry && Order::tiesWithItself(entry);
  if (!itself && compare(state, entry, t->pEntry) < 0) {
    t->pLeft = removeNode(state, entry, freed, compare, t->pLeft);
  } else {
    state->pRemoveFound = t;
    t->pRight = removeNode(state, entry, freed, compare, t->pRight);
  }

  if (t == state->pRemoveLast) {
    SelLstTreeNode *found = state->pRemoveFound;
    if (found == sentinel || found->pEntry != entry) return t;
    found->pEntry = t->pEntry;
    state->pRemoveFound = sentinel;
    *freed = t;
    return t->pRight;
  }

  if (t->pLeft->bLevel + 1 < t->bLevel || t->pRight->bLevel + 1 < t->bLevel) {
    --t->bLevel;
    if (t->pRight->bLevel > t->bLevel) t->pRight->bLevel = t->bLevel;
    t = skew(state, t);
    t->pRight = skew(state, t->pRight);
    t->pRight->pRight = skew(state, t->pRight->pRight);
    t = split(state, t);
    t->pRight = split(state, t->pRight);
  }
  return t;
}

template <typename Order>
SelLstTreeNode *findNode(LX5AWEngineState *state, const SelLstWord *entry, Order compare,
                         SelLstTreeNode *root) {
  SelLstTreeNode *t = root;
  while (t != &state->sentinel) {
    int r = compare(state, entry, t->pEntry);
    if (r == 0) return t;
    t = r < 0 ? t->pLeft : t->pRight;
  }
  return t;
}

template <typename Order>
SelLstTreeNode *insertNode(LX5AWEngineState *state, SelLstWord *entry, SelLstTreeNode *freeNode,
                           Order compare, SelLstTreeNode *t) {
  SelLstTreeNode *sentinel = &state->sentinel;
  if (t == sentinel) {
    freeNode->pEntry = entry;
    freeNode->bLevel = 1;
    freeNode->pLeft = sentinel;
    freeNode->pRight = sentinel;
    return freeNode;
  }
  int r = compare(state, entry, t->pEntry);
  if (r < 0) {
    t->pLeft = insertNode(state, entry, freeNode, compare, t->pLeft);
  } else if (r > 0) {
    t->pRight = insertNode(state, entry, freeNode, compare, t->pRight);
  } else {
    return t;
  }
  return split(state, skew(state, t));
}

template <typename Order>
SelLstTreeNode *removeEntry(LX5AWEngineState *state, const SelLstWord *entry,
                            SelLstTreeNode **freed, Order compare, SelLstTreeNode *root) {
  // A cursor left by an earlier removal must never name this entry's node by chance.
  state->pRemoveFound = &state->sentinel;
  return removeNode(state, entry, freed, compare, root);
}

SelLstTreeNode *findLowest(LX5AWEngineState *state, SelLstTreeNode *t,
                           SelLstEntryPredicate predicate) {
  SelLstTreeNode *sentinel = &state->sentinel;
  if (t == sentinel) return sentinel;
  SelLstTreeNode *found = findLowest(state, t->pLeft, predicate);
  if (found != sentinel) return found;
  if (predicate(state, t->pEntry)) return t;
  return findLowest(state, t->pRight, predicate);
}

}  // namespace

void _LX5AWSelLstTreeInit(LX5AWEngineState *state) {
  state->sentinel.pEntry = nullptr;
  state->sentinel.pLeft = &state->sentinel;
  state->sentinel.pRight = &state->sentinel;
  state->sentinel.bLevel = 0;
}

int _LX5AWSelLstCompareIdentity(LX5AWEngineState *state, const SelLstWord *a,
                                const SelLstWord *b) {
  (void)state;
  return compareIdentity(a, b);
}

SelLstTreeNode *_LX5AWSelLstTreeFind(LX5AWEngineState *state, const SelLstWord *entry,
                                     SelLstEntryCompare compare, SelLstTreeNode *root) {
  return findNode(state, entry, GivenOrder{compare}, root);
}

SelLstTreeNode *_LX5AWSelLstTreeFindLowest(LX5AWEngineState *state, SelLstTreeNode *root,
                                           SelLstEntryPredicate predicate) {
  // The lowest node, mostly the one asked for, is reached down the left edge alone; the
  // predicates look only at the entry, so asking it again in the full search changes nothing.
  SelLstTreeNode *sentinel = &state->sentinel;
  if (root == sentinel) return sentinel;
  SelLstTreeNode *lowest = root;
  while (lowest->pLeft != sentinel) lowest = lowest->pLeft;
  // The ordinary-entry test, the one mostly asked, is made here.
  const bool taken = predicate == _LX5AWSelLstIsOrdinaryEntry
                         ? !_LX5AWSourceIsSpecial(lowest->pEntry->bSourceCode)
                         : predicate(state, lowest->pEntry);
  if (taken) return lowest;
  return findLowest(state, root, predicate);
}

SelLstTreeNode *_LX5AWSelLstTreeInsert(LX5AWEngineState *state, SelLstWord *entry,
                                       SelLstTreeNode *freeNode, SelLstEntryCompare compare,
                                       SelLstTreeNode *root) {
  return insertNode(state, entry, freeNode, GivenOrder{compare}, root);
}

SelLstTreeNode *_LX5AWSelLstTreeRemove(LX5AWEngineState *state, const SelLstWord *entry,
                                       SelLstTreeNode **freed, SelLstEntryCompare compare,
                                       SelLstTreeNode *root) {
  return removeEntry(state, entry, freed, GivenOrder{compare}, root);
}

namespace {

// A unit as the word key sees it: the lower case of its upper case, which every case form
// a language gives the unit shares (the dotted and dotless i of Turkic languages, the
// Kelvin sign and the long s among them), so that the key still tells apart the letters of
// every script. The Chinese rules are the general ones plus the bopomofo pairs.
u32 caseBlind(u16 unit) {
  const LX5LanguageId kEveryPair = 0xE0;
  if (unit < 0x80) return unit >= 'A' && unit <= 'Z' ? unit + ('a' - 'A') : unit;
  return _LX5_SymToLowerLocale(_LX5_SymToUpperLocale(unit, kEveryPair), kEveryPair);
}

u32 activeKeyCounts(const LX5AWEngineState *state) {
  return state->pActiveHeader == &state->headerB ? 1 : 0;
}

u8 *wordKeyCounts(LX5AWEngineState *state) { return state->bWordKeyCounts[activeKeyCounts(state)]; }

const u32 kKeyBlock = 64;

// While an entry is in the identity tree its reserved bytes keep the key it was counted
// under (its units do not change there), so that leaving the tree needs no second key.
static_assert(LX5AWWordKeyBuckets <= 0x10000, "a word key fits two reserved bytes");
void keepKey(SelLstWord *entry, u32 key) {
  entry->bReserved[0] = (u8)key;
  entry->bReserved[1] = (u8)(key >> 8);
}
u32 keptKey(const SelLstWord *entry) {
  return (u32)entry->bReserved[0] | (u32)entry->bReserved[1] << 8;
}

// Counted when the entry enters the identity tree, and uncounted only when it leaves it, so
// that a count never falls below the entries holding the key; a full count stays.
void countKey(LX5AWEngineState *state, SelLstWord *entry, int change, u32 key = LX5AWNoWordKey) {
  if (change > 0) {
    if (key == LX5AWNoWordKey) key = _LX5AWSelLstWordKey(entry->info.wUnits, entry->info.wWordLen);
    keepKey(entry, key);
  } else {
    key = keptKey(entry);
  }
  u8 &count = wordKeyCounts(state)[key];
  if (count == 0xFF) return;
  const u32 block = key / kKeyBlock;
  state->dwWordKeyBlocksFilled[activeKeyCounts(state)][block / 32] |= 1u << (block % 32);
  count = (u8)(count + change);
  uint64_t &held = state->qwWordKeysHeld[activeKeyCounts(state)][key / 64];
  const uint64_t bit = (uint64_t)1 << (key % 64);
  held = count != 0 ? held | bit : held & ~bit;
}

// Enters the entry into the ranking tree in the order of its list mode and code.
SelLstTreeNode *insertRanked(LX5AWEngineState *state, SelLstWord *entry, SelLstTreeNode *node,
                             SelLstTreeNode *root) {
  if (state->pActiveHeader->eListMode == 3 && state->pSymbInfo->symbCount != 0 &&
      !state->bLastSymbolNonLetter && isPlainCode(entry->bSourceCode)) {
    return insertNode(state, entry, node, PlainModeThreeOrder(), root);
  }
  return insertNode(state, entry, node, RankOrder(), root);
}

// Whether the entry's removal from the ranking tree may go as the lowest entry's: it is the
// tree's lowest node and ties with itself, and the order is one where every other entry
// ranks above it (the punctuation rule after a lone symbol looks at both entries).
bool removesAsLowest(const LX5AWEngineState *state, const SelLstWord *entry) {
  const LX5WordSymbInfo *info = state->pSymbInfo;
  if (info->symbCount == 1 && info->symbs[0].kind == LX5SymbKindSymbol) return false;
  if (!RankOrder::tiesWithItself(entry)) return false;
  const SelLstTreeNode *sentinel = &state->sentinel;
  const SelLstTreeNode *t = state->pActiveHeader->pRankRoot;
  if (t == sentinel) return false;
  while (t->pLeft != sentinel) t = t->pLeft;
  return t->pEntry == entry;
}

// The identity index holds no two entries its comparator finds equal, and is only ever
// asked for the entry equal to a word, so chains by the word hash answer as a tree in that
// order would, in a few steps.
SelLstTreeNode **identityChain(LX5AWEngineState *state, const SelLstWord *entry) {
  return &state->pIdentityChains[activeKeyCounts(state)]
                                 [entry->dwWordHash & (LX5AWIdentityBuckets - 1)];
}

SelLstTreeNode *findIdentity(LX5AWEngineState *state, const SelLstWord *entry) {
  for (SelLstTreeNode *t = *identityChain(state, entry); t != nullptr; t = t->pRight) {
    if (compareIdentity(entry, t->pEntry) == 0) return t;
  }
  return &state->sentinel;
}

// An entry equal to one the index holds stays out (its node unused).
void insertIdentity(LX5AWEngineState *state, SelLstWord *entry, SelLstTreeNode *node) {
  if (findIdentity(state, entry) != &state->sentinel) return;
  SelLstTreeNode **chain = identityChain(state, entry);
  node->pEntry = entry;
  node->pLeft = &state->sentinel;
  node->pRight = *chain;
  node->bLevel = 1;
  *chain = node;
}

// The entry's node leaves its chain and is handed back; an entry the index does not hold
// leaves *freed as it is.
void removeIdentity(LX5AWEngineState *state, const SelLstWord *entry, SelLstTreeNode **freed) {
  for (SelLstTreeNode **link = identityChain(state, entry); *link != nullptr;
       link = &(*link)->pRight) {
    SelLstTreeNode *t = *link;
    if (t->pEntry != entry) continue;
    *link = t->pRight;
    t->pRight = &state->sentinel;
    *freed = t;
    return;
  }
}

}  // namespace

u32 _LX5AWSelLstKeyUnit(u16 unit) { return caseBlind(unit); }

u32 _LX5AWSelLstKeyFinish(u32 h) {
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h & (LX5AWWordKeyBuckets - 1);
}

u32 _LX5AWSelLstWordKey(const u16 *units, u32 count) {
  if (count > LX5AWWordCapacity) count = LX5AWWordCapacity;
  u32 h = count;
  for (u32 i = 0; i < count; ++i) h = _LX5AWSelLstKeyStep(h, caseBlind(units[i]));
  return _LX5AWSelLstKeyFinish(h);
}

void _LX5AWSelLstClearWordKeys(LX5AWEngineState *state) {
  u8 *counts = wordKeyCounts(state);
  u32 *filled = state->dwWordKeyBlocksFilled[activeKeyCounts(state)];
  // A block of counts is one word of the held bits.
  static_assert(kKeyBlock == 64, "a block of key counts is one word of held bits");
  uint64_t *held = state->qwWordKeysHeld[activeKeyCounts(state)];
  for (u32 w = 0; w < LX5AWWordKeyBuckets / kKeyBlock / 32; ++w) {
    for (u32 bits = filled[w]; bits != 0; bits &= bits - 1) {
      const u32 block = w * 32 + (u32)__builtin_ctz(bits);
      memset(counts + block * kKeyBlock, 0, kKeyBlock);
      held[block] = 0;
    }
    filled[w] = 0;
  }
}

SelLstTreeNode *_LX5AWSelLstFindIdentity(LX5AWEngineState *state, const SelLstWord *entry) {
  return findIdentity(state, entry);
}

void _LX5AWSelLstClearIdentity(LX5AWEngineState *state) {
  memset(state->pIdentityChains[activeKeyCounts(state)], 0,
         sizeof(state->pIdentityChains[0]));
}

void _LX5AWSelLstIndexAdd(LX5AWEngineState *state, SelLstWord *entry, u32 key) {
  SelLstHeader *header = state->pActiveHeader;
  u32 slot = header->dwCount - 1;
  _LX5AWSelLstNoteFilled(state, slot, slot + 1);
  countKey(state, entry, 1, key);
  insertIdentity(state, entry, &header->pIdentityNodes[slot]);
  header->pRankRoot = insertRanked(state, entry, &header->pRankNodes[slot], header->pRankRoot);
}

void _LX5AWSelLstIndexDetach(LX5AWEngineState *state, SelLstWord *entry, u8 identity,
                             u8 ranking) {
  SelLstHeader *header = state->pActiveHeader;
  state->pFreedIdentityNode = nullptr;
  state->pFreedRankNode = nullptr;
  if (identity) {
    removeIdentity(state, entry, &state->pFreedIdentityNode);
    if (state->pFreedIdentityNode != nullptr) countKey(state, entry, -1);
  }
  if (ranking) {
    header->pRankRoot = removesAsLowest(state, entry)
                            ? removeEntry(state, entry, &state->pFreedRankNode, LowestOrder(),
                                          header->pRankRoot)
                            : removeEntry(state, entry, &state->pFreedRankNode, RankOrder(),
                                          header->pRankRoot);
  }
}

void _LX5AWSelLstIndexAttach(LX5AWEngineState *state, SelLstWord *entry, u8 identity,
                             u8 ranking, u32 key) {
  SelLstHeader *header = state->pActiveHeader;
  // Without a freed node the entry never left its tree; it stays where it is.
  if (identity && state->pFreedIdentityNode != nullptr) {
    countKey(state, entry, 1, key);
    insertIdentity(state, entry, state->pFreedIdentityNode);
  }
  if (ranking && state->pFreedRankNode != nullptr) {
    header->pRankRoot = insertRanked(state, entry, state->pFreedRankNode, header->pRankRoot);
  }
}

SelLstWord *_LX5AWSelLstFindWeakest(LX5AWEngineState *state, SelLstEntryPredicate predicate) {
  SelLstTreeNode *node =
      _LX5AWSelLstTreeFindLowest(state, state->pActiveHeader->pRankRoot, predicate);
  return node == &state->sentinel ? nullptr : node->pEntry;
}

bool _LX5AWSelLstIsOrdinaryEntry(LX5AWEngineState *state, const SelLstWord *entry) {
  (void)state;
  return !_LX5AWSourceIsSpecial(entry->bSourceCode);
}

bool _LX5AWSelLstHasCompletion(LX5AWEngineState *state, const SelLstWord *entry) {
  (void)state;
  return entry->info.wCompletionLen != 0;
}

bool _LX5AWSelLstAnyEntry(LX5AWEngineState *state, const SelLstWord *entry) {
  (void)state;
  (void)entry;
  return true;
}
