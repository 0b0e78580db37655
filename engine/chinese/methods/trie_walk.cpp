// The walk of the typed input through a syllable trie: every path the symbols can spell,
// with fuzzy initials and finals, typed delimiters and tones at syllable boundaries and,
// with partial spelling, syllables typed by their first letters only. Each visit gets its
// own copy of the path state, so what one branch appends never reaches its siblings.
#include "chinese/methods/cs_matching.h"
#include "chinese/methods/cs_walk.h"
#include "chinese/methods/sbi_trie.h"

namespace {

enum : u8 {
  kBitZh = 0,
  kBitCh = 1,
  kBitSh = 2,
  kBitAnAng = 6,
  kBitEnEng = 7,
  kBitInIng = 8,
};

struct Outcome {
  bool complete;
  bool initialOnly;
  u16 score;
};

bool Has(const LX5CSWalk &w, u32 flag) { return (w.flags & flag) != 0; }
bool MaskBit(const LX5CSWalk &w, u8 bit) { return (w.mohuMask >> bit) & 1; }
bool DoublePinyin(const LX5CSWalk &w) { return Has(w, LX5CSWalkDoublePinyin); }
bool Start(const LX5CSWalk &w, u8 c) { return _LX5_CS_IsStart(w.kind, c); }
bool NonStart(const LX5CSWalk &w, u8 c) { return _LX5_CS_IsNonStart(w.kind, c); }

// "C", "S" or "Z" whose fuzzy pair with its "h" form is on.
bool Retroflex(const LX5CSWalk &w, u8 c) {
  return (c == 'Z' && MaskBit(w, kBitZh)) || (c == 'C' && MaskBit(w, kBitCh)) ||
         (c == 'S' && MaskBit(w, kBitSh));
}
// An "n" after the vowel of an on pair an/ang, en/eng or in/ing.
bool NasalN(const LX5CSWalk &w, u8 before, u8 c) {
  if (c != 'n') return false;
  return ((before == 'a' || before == 'A') && MaskBit(w, kBitAnAng)) ||
         ((before == 'e' || before == 'E') && MaskBit(w, kBitEnEng)) ||
         (before == 'i' && MaskBit(w, kBitInIng));
}

const LX5Symb &Symb(const LX5CSWalk &w, u8 s) { return w.symbs[s]; }
bool Boundary(const LX5CSWalk &w, u8 s) { return _LX5_CS_IsBoundarySymb(Symb(w, s)); }
// The spelling mark of a delimiter or tone symbol: "'" or its tone set.
u8 Mark(const LX5CSWalk &w, u8 s) {
  const LX5Symb &symb = Symb(w, s);
  if (_LX5_CS_IsDelimiterSymb(symb)) return LX5CPSymbApostrophe;
  return (u8)(symb.lockedChar & LX5CPToneMask);
}

// The symbol carries the letter ("g" or "h"): locked to it, or among its alternatives.
bool Offers(const LX5CSWalk &w, u8 s, u8 letter) {
  const LX5Symb &symb = Symb(w, s);
  u16 wanted = DoublePinyin(w) ? (u16)(LX5CPUnitDpBase | letter) : letter;
  if (symb.lockedChar != 0) return symb.lockedChar == wanted;
  return LX5_CP_IsSymbInSymbInfo(wanted, &symb);
}

bool Append(LX5CSWalkState *st, u8 c, u16 weight) {
  if (st->length >= LX5CSWalkSpelling) return false;
  st->spelling[st->length] = c;
  st->weights[st->length++] = weight;
  return true;
}
bool Align(LX5CSWalkState *st, u8 c, u8 consumed) {
  if (st->position >= LX5CSAlignedCapacity) return false;
  st->aligned[st->position] = c;
  st->consumed[st->position++] = consumed;
  return true;
}
u8 Last(const LX5CSWalkState &st) { return st.length != 0 ? st.spelling[st.length - 1] : 0; }
// The aligned symbol k places before the next position (0 before the path).
u8 AlignedBack(const LX5CSWalkState &st, u8 k) {
  return st.position >= k ? st.aligned[st.position - k] : 0;
}

// The spelling, without a trailing "'", ends in a syllable start or in the "h" of a
// pinyin zh, ch, sh.
bool EndsInBareInitial(const LX5CSWalk &w, const LX5CSWalkState &st) {
  u8 n = st.length;
  if (n != 0 && st.spelling[n - 1] == LX5CPSymbApostrophe) --n;
  if (n == 0) return false;
  u8 c = st.spelling[n - 1];
  if (Start(w, c)) return true;
  return w.kind == LX5CSKindPinyin && c == 'h' && n >= 2 &&
         (st.spelling[n - 2] == 'C' || st.spelling[n - 2] == 'S' || st.spelling[n - 2] == 'Z');
}
// The same, with any "h" counting.
bool EndsInStartOrH(const LX5CSWalk &w, const LX5CSWalkState &st) {
  u8 n = st.length;
  if (n != 0 && st.spelling[n - 1] == LX5CPSymbApostrophe) --n;
  return n != 0 && (Start(w, st.spelling[n - 1]) || st.spelling[n - 1] == 'h');
}

u8 StartsIn(const LX5CSWalk &w, const u8 *text, u8 from, u8 length) {
  u8 count = 0;
  for (u8 i = from; i < length; ++i) count = (u8)(count + Start(w, text[i]));
  return count;
}

// --- events ---

void AddSuffix(const LX5CSWalk &w, const LX5CSWalkState &st, u16 score) {
  _LX5_CS_InsertSpelling(&w.record->cs.suffixBuffer, w.kind, st.spelling, st.length, score,
                         _LX5_CS_LogScore(w.record, st.weights, st.length));
}

void Record(const LX5CSWalk &w, const LX5CSWalkState &st, u32 offset, bool complete,
            bool initialOnly, u16 score, u8 startsLeft) {
  if (!Has(w, LX5CSWalkCandidate)) return;
  _LX5_CS_RecordSegment(w, st.partial != 0, complete, initialOnly, offset, score, st.spelling,
                        st.weights, st.length, startsLeft);
}

// A reading ending inside a text at index from, as the last input symbol: complete when the
// text is used up; otherwise a bare initial of the last syllable counts with partial spelling.
void RecordInText(const LX5CSWalk &w, const LX5CSWalkState &st, u32 offset, u16 score,
                  const u8 *text, u8 from, u8 length) {
  u8 left = StartsIn(w, text, from, length);
  if (from >= length) {
    Record(w, st, offset, true, true, score, left);
  } else if (left != 0 || (!DoublePinyin(w) && !Has(w, LX5CSWalkPartial))) {
    Record(w, st, offset, false, false, score, left);
  } else {
    Record(w, st, offset, false, EndsInBareInitial(w, st), score, left);
  }
}

// The events of a phrase that ends (or is read by its initial) with the symbol s: a prefix,
// a suffix when the input ends here, and the readings with a typed "g" or "h" the phrase
// does not have (typed ang for an, zh for z).
void PhraseEndEvents(const LX5CSWalk &w, const LX5CSWalkState &st, u8 s, u8 r, u8 before, u8 symbol,
                     bool complete, u16 score) {
  bool prefix = Has(w, LX5CSWalkPrefix);
  bool suffix = Has(w, LX5CSWalkSuffix);
  if (prefix) _LX5_CS_AddPrefix(w, st, score);
  if (suffix && complete && r == 1) AddSuffix(w, st, score);
  if (r > 1 && NasalN(w, before, symbol) && Offers(w, (u8)(s + 1), 'g')) {
    LX5CSWalkState g = st;
    if (!Append(&g, 'g', _LX5_CS_AltWeight(Symb(w, (u8)(s + 1)), 'g'))) return;
    if (prefix) _LX5_CS_AddPrefix(w, g, score);
    if (suffix && complete && r == 2) AddSuffix(w, g, score);
  } else if (prefix && r > 1 && Retroflex(w, symbol) && Offers(w, (u8)(s + 1), 'h')) {
    LX5CSWalkState h = st;
    if (Append(&h, 'h', _LX5_CS_AltWeight(Symb(w, (u8)(s + 1)), 'h')))
      _LX5_CS_AddPrefix(w, h, score);
  }
}

// --- nodes ---

Outcome NodeOutcome(const LX5CSWalk &w, const LX5CSWalkState &st, const LX5CSNode &node, u8 s, u8 r,
                    const u8 *tailText) {
  bool initials = DoublePinyin(w) || Has(w, LX5CSWalkPartial);
  if (node.tail) {
    return {false, initials && StartsIn(w, tailText, 0, node.tailLength) != 0, node.score};
  }
  Outcome o{node.complete, false, node.score};
  o.initialOnly =
      initials && (!node.complete || st.partial) && _LX5_CS_NodeIsInitialOnly(node.bytes);
  // With tones a phrase ends only where a tone was typed (or a typed "g" may follow its n).
  if (o.complete && Has(w, LX5CSWalkTones) && r > 1) {
    u8 next = (u8)(s + 1);
    o.complete = _LX5_CS_IsToneSymb(Symb(w, next)) ||
                 (NasalN(w, AlignedBack(st, 2), AlignedBack(st, 1)) && Offers(w, next, 'g'));
  }
  return o;
}

// The outcome of the "g" child of an n (the phrase has ang where an was typed).
bool NasalChild(const LX5CSWalk &w, const LX5CSWalkState &st, const LX5CSNode &node, LX5CSNode *g,
                Outcome *o) {
  u32 found = _LX5_CS_FindChild(w.record, w.slot, _LX5_CS_ChildOffset(node), 'g');
  if (found == 0 || !_LX5_CS_ReadNode(w.record, w.slot, found & 0xFFFFFF, g)) return false;
  bool complete = !g->tail && g->complete;
  bool initial = Has(w, LX5CSWalkPartial) && !g->tail && !(complete && !st.partial) &&
                 _LX5_CS_NodeIsInitialOnly(g->bytes);
  *o = {complete, initial, g->score};
  return true;
}

// Visits every child of the node, read once (skipping a branch "h" when asked).
template <typename Visit>
void ForEachChild(const LX5CSWalk &w, const LX5CSNode &node, bool skipBranchH, Visit visit) {
  LX5CSNode child;
  for (u32 at = _LX5_CS_ChildOffset(node); at != 0; at = child.sibling) {
    if (!_LX5_CS_ReadNode(w.record, w.slot, at, &child)) return;
    if (skipBranchH && !child.tail && child.symbol == 'h') continue;
    visit(child);
  }
}

// The symbol just matched was the letter right after an initial: it may instead begin a
// later syllable, the initial standing for its whole syllable.
bool CanShorten(const LX5CSWalk &w, const LX5CSWalkState &st, u8 m) {
  if (st.length < 2 || !NonStart(w, m)) return false;
  u8 before = st.spelling[st.length - 2];
  return Start(w, before) || before == 'h';
}
// The walk on with the same symbol and the spelling one shorter; with more input to come the
// trie symbol stays consumed only when it is the letter before the dropped one.
LX5CSWalkState Shortened(const LX5CSWalkState &st, bool moreInput) {
  LX5CSWalkState shorter = st;
  --shorter.length;
  u8 p = shorter.position;
  if (moreInput) {
    shorter.consumed[p - 1] = shorter.aligned[p - 1] == shorter.spelling[shorter.length - 1];
  }
  shorter.skip = 1;
  shorter.partial = 1;
  return shorter;
}

void WalkTail(const LX5CSWalk &w, const LX5CSNode &node, u8 s, u8 r, const LX5CSWalkState &st) {
  // The two trie symbols before the tail stay readable in front of it.
  u8 buffer[2 + LX5SbiMaxTail + 1] = {AlignedBack(st, 2), AlignedBack(st, 1)};
  u8 *text = buffer + 2;
  if (!_LX5_CS_ReadTail(w.record, w.slot, node.tailOffset, node.tailLength, text)) return;
  u8 length = node.tailLength;
  _LX5_CS_MatchRest(w, node.offset, node.score, text, length, 0, s, r, st);
  u8 p = st.position;
  // Typed z for zh: the tail's "h" is passed as if read.
  if (text[0] == 'h' && p >= 1 && Retroflex(w, text[-1]) && Last(st) != 'h') {
    LX5CSWalkState h = st;
    if (Align(&h, 'h', st.consumed[p - 1])) {
      _LX5_CS_MatchRest(w, node.offset, node.score, text, length, 1, s, r, h);
    }
  }
  // Typed an for ang.
  if (text[0] == 'g' && p >= 2 && NasalN(w, text[-2], text[-1]) && Last(st) != 'g') {
    LX5CSWalkState g = st;
    if (Align(&g, 'g', st.consumed[p - 1])) {
      _LX5_CS_MatchRest(w, node.offset, node.score, text, length, 1, s, r, g);
    }
  }
}

// Clears a match that the path cannot take (rules a, b, c and e; d for branch nodes).
u8 FilterMatch(const LX5CSWalk &w, const LX5CSWalkState &st, u8 m, u8 s, bool branch) {
  if (m == 0) return 0;
  u8 p = st.position;
  u8 previous = AlignedBack(st, 1);
  // After an untyped tail of a syllable only a new syllable may follow.
  if (p > 0 && st.consumed[p - 1] == 0 && !Start(w, previous) && !Start(w, m)) return 0;
  if (_LX5_CS_IsBoundary(Last(st)) && !Start(w, m)) return 0;
  if (!DoublePinyin(w) && (m == 'h' || m == 'g') && m == Last(st)) return 0;
  if (branch && NonStart(w, m) && p > 0 && (m == previous || (st.skip && NonStart(w, previous)))) {
    return 0;
  }
  if (Has(w, LX5CSWalkTones) && Start(w, m) && s != 0 &&
      !_LX5_CS_IsToneSymb(Symb(w, (u8)(s - 1)))) {
    return 0;
  }
  return m;
}

// The symbol a branch node's symbol is read as on s (0: none), with its value.
u8 BranchMatch(const LX5CSWalk &w, const LX5CSWalkState &st, const LX5CSNode &node, u8 s,
               u16 *value) {
  u8 m = _LX5_CS_MatchSymbol(w.record->inputMode, w.mohuMask, node.symbol, Symb(w, s), value);
  return FilterMatch(w, st, m, s, true);
}

// Without a match only passing over a letter of a syllable whose initial was typed is left.
bool MayPassOver(const LX5CSWalk &w, const LX5CSWalkState &st, const LX5CSNode &node) {
  return Has(w, LX5CSWalkPartial) && node.children && !Start(w, node.symbol) &&
         EndsInBareInitial(w, st);
}

// The node's symbol m (0: no match) was found on s by BranchMatch.
void WalkBranch(const LX5CSWalk &w, const LX5CSNode &node, u8 s, u8 r, LX5CSWalkState st, u8 m,
                u16 value) {
  u8 y = node.symbol;
  if (!Align(&st, y, m != 0)) return;
  if (m == 0) {
    if (!MayPassOver(w, st, node)) return;
    ForEachChild(w, node, false, [&](const LX5CSNode &child) {
      LX5CSWalkState passed = st;
      passed.skip = 1;
      passed.partial = 1;
      _LX5_CS_WalkTrieNode(w, child, s, r, passed);
    });
    return;
  }
  if (!Append(&st, m, value)) return;
  u8 p = st.position;
  u8 before = AlignedBack(st, 2);
  bool nasal = NasalN(w, before, y);
  bool candidate = Has(w, LX5CSWalkCandidate);
  Outcome o = NodeOutcome(w, st, node, s, r, nullptr);

  // Prefix and suffix events.
  if (Has(w, LX5CSWalkPrefix | LX5CSWalkSuffix)) {
    if (o.complete || (o.initialOnly && !DoublePinyin(w))) {
      PhraseEndEvents(w, st, s, r, before, y, o.complete, o.score);
    } else if (nasal) {
      LX5CSNode g;
      Outcome og;
      LX5CSWalkState withG = st;
      if (NasalChild(w, st, node, &g, &og) && Align(&withG, 'g', 1)) {
        if (Has(w, LX5CSWalkPrefix) && (og.complete || og.initialOnly)) {
          _LX5_CS_AddPrefix(w, withG, og.score);
        }
        if (Has(w, LX5CSWalkSuffix) && og.complete && r == 1) AddSuffix(w, withG, og.score);
      }
    }
  }

  // Candidate events.
  if (candidate) {
    bool lastSymbol = r == 1 || (r == 2 && Boundary(w, (u8)(s + 1)));
    if (lastSymbol) {
      LX5CSWalkState ending = st;
      bool recorded = true;
      if (r == 1) {
        Record(w, ending, node.offset, o.complete, o.initialOnly, o.score, 0);
      } else if (Append(&ending, Mark(w, (u8)(s + 1)), LX5CSBoundaryWeight) &&
                 (o.complete || _LX5_CS_BoundaryAllowed(w, st, node, true))) {
        Record(w, ending, node.offset, o.complete, o.initialOnly, o.score, 0);
      } else {
        recorded = false;
      }
      if (nasal) {
        LX5CSNode g;
        Outcome og;
        LX5CSWalkState withG = ending;
        if (NasalChild(w, st, node, &g, &og) && Align(&withG, 'g', 1)) {
          Record(w, withG, g.offset, og.complete, og.initialOnly, og.score, 0);
        }
      }
      if (!recorded && !nasal) return;
      if (!(Has(w, LX5CSWalkPartial) && CanShorten(w, st, m))) return;
    }
    if (r > 1 && nasal && Offers(w, (u8)(s + 1), 'g')) {
      LX5CSWalkState g = st;
      if (Append(&g, 'g', _LX5_CS_AltWeight(Symb(w, (u8)(s + 1)), 'g'))) {
        if (r == 2) {
          Record(w, g, node.offset, o.complete, o.initialOnly, o.score, 0);
        } else if (r == 3 && Boundary(w, (u8)(s + 2)) &&
                   Append(&g, Mark(w, (u8)(s + 2)), LX5CSBoundaryWeight)) {
          Record(w, g, node.offset, o.complete, o.initialOnly, o.score, 0);
        }
      }
    }
  }

  // Descent.
  if (node.children) {
    LX5CSWalkState base = st;
    u8 next = (u8)(s + 1);
    u8 left = (u8)(r - 1);
    bool delimiter = false;
    if (candidate && r >= 2 && Boundary(w, next)) {
      if (!Append(&base, Mark(w, next), LX5CSBoundaryWeight)) return;
      ++next;
      --left;
      delimiter = true;
    }
    bool partial = Has(w, LX5CSWalkPartial);
    bool shorten = !delimiter && partial && CanShorten(w, st, m);
    // The letter before m and m read as an initial and the letter after it.
    bool initialPair = !delimiter && partial && r > 1 && p > 1 && Start(w, AlignedBack(st, 2)) &&
                       NonStart(w, AlignedBack(st, 1)) &&
                       !(Retroflex(w, AlignedBack(st, 2)) && AlignedBack(st, 1) == 'h');
    ForEachChild(w, node, false, [&](const LX5CSNode &child) {
      if (r < 2) {
        if (shorten) _LX5_CS_WalkTrieNode(w, child, s, r, Shortened(base, false));
        return;
      }
      LX5CSWalkState onward = base;
      onward.skip = 0;
      _LX5_CS_WalkTrieNode(w, child, next, left, onward);
      // One shortened walk serves both reasons for it.
      if (shorten || initialPair) _LX5_CS_WalkTrieNode(w, child, s, r, Shortened(base, true));
    });
  }

  // Typed ang where the phrase goes on after an; typed an where it has ang.
  if (nasal) {
    if (r > 1 && Offers(w, (u8)(s + 1), 'g')) {
      LX5CSWalkState g = st;
      g.skip = 0;
      if (Append(&g, 'g', _LX5_CS_AltWeight(Symb(w, (u8)(s + 1)), 'g'))) {
        ForEachChild(w, node, false, [&](const LX5CSNode &child) {
          _LX5_CS_WalkTrieNode(w, child, (u8)(s + 2), (u8)(r - 2), g);
        });
      }
    }
    LX5CSNode gNode;
    Outcome og;
    LX5CSWalkState withG = st;
    withG.skip = 0;
    if (NasalChild(w, st, node, &gNode, &og) && Align(&withG, 'g', 1)) {
      if (candidate && r == 1) {
        Record(w, withG, gNode.offset, og.complete, og.initialOnly, og.score, 0);
      } else {
        ForEachChild(w, gNode, false, [&](const LX5CSNode &child) {
          _LX5_CS_WalkTrieNode(w, child, (u8)(s + 1), (u8)(r - 1), withG);
        });
      }
    }
  }

  // Typed zh where the phrase has z; typed z where it has zh.
  if (r > 1 && Retroflex(w, y)) {
    if (Offers(w, (u8)(s + 1), 'h')) {
      LX5CSWalkState h = st;
      h.skip = 0;
      if (Append(&h, 'h', _LX5_CS_AltWeight(Symb(w, (u8)(s + 1)), 'h'))) {
        if (candidate && r == 2) {
          Record(w, h, node.offset, o.complete, o.initialOnly, o.score, 0);
        } else if (candidate && r == 3 && Boundary(w, (u8)(s + 2)) && Has(w, LX5CSWalkPartial)) {
          if (Append(&h, Mark(w, (u8)(s + 2)), LX5CSBoundaryWeight)) {
            Record(w, h, node.offset, o.complete, o.initialOnly, o.score, 0);
          }
          return;
        } else {
          ForEachChild(w, node, true, [&](const LX5CSNode &child) {
            _LX5_CS_WalkTrieNode(w, child, (u8)(s + 2), (u8)(r - 2), h);
          });
        }
      }
    }
    u32 found = _LX5_CS_FindChild(w.record, w.slot, _LX5_CS_ChildOffset(node), 'h');
    LX5CSNode hNode;
    LX5CSWalkState withH = st;
    withH.skip = 0;
    if (found != 0 && _LX5_CS_ReadNode(w.record, w.slot, found & 0xFFFFFF, &hNode) && !hNode.tail &&
        Align(&withH, 'h', 1)) {
      ForEachChild(w, hNode, false, [&](const LX5CSNode &child) {
        _LX5_CS_WalkTrieNode(w, child, (u8)(s + 1), (u8)(r - 1), withH);
      });
    }
  }
}

}  // namespace

bool _LX5_CS_BoundaryAllowed(const LX5CSWalk &w, const LX5CSWalkState &st, const LX5CSNode &node,
                             bool checkChild) {
  if (!node.children) return true;
  if (Has(w, LX5CSWalkPartial) && EndsInBareInitial(w, st)) return true;
  if (!checkChild) return Start(w, node.symbol);
  LX5CSNode child;
  return _LX5_CS_ReadNode(w.record, w.slot, _LX5_CS_ChildOffset(node), &child) &&
         Start(w, child.symbol);
}

void _LX5_CS_MatchRestMohu(const LX5CSWalk &w, u32 offset, u16 score, const u8 *text, u8 length,
                           u8 i, u8 s, u8 r, const LX5CSWalkState &st, u8 m) {
  u8 t = text[i];
  u8 p = st.position;
  bool candidate = Has(w, LX5CSWalkCandidate);
  if (m == 'n' && NasalN(w, text[i - 1], t)) {
    if (i + 1 < length && text[i + 1] == 'g') {
      // Typed an, the phrase has ang.
      LX5CSWalkState g = st;
      if (Align(&g, 'g', st.consumed[p - 1])) {
        if (candidate && r == 1) {
          Record(w, g, offset, i + 2 == length,
                 Has(w, LX5CSWalkPartial) && StartsIn(w, text, i, length) == 0, score,
                 StartsIn(w, text, (u8)(i + 2), length));
        } else if (i + 2 < length) {
          _LX5_CS_MatchRest(w, offset, score, text, length, (u8)(i + 2), (u8)(s + 1), (u8)(r - 1),
                            g);
        }
      }
    }
    if (r > 1 && Offers(w, (u8)(s + 1), 'g')) {
      // Typed ang, the phrase has an.
      LX5CSWalkState g = st;
      if (Append(&g, 'g', _LX5_CS_AltWeight(Symb(w, (u8)(s + 1)), 'g'))) {
        if (candidate && r == 2) {
          RecordInText(w, g, offset, score, text, (u8)(i + 1), length);
        } else {
          _LX5_CS_MatchRest(w, offset, score, text, length, (u8)(i + 1), (u8)(s + 2), (u8)(r - 2),
                            g);
        }
      }
    }
  }
  if (Retroflex(w, t)) {
    if (i + 1 < length && text[i + 1] == 'h') {
      // Typed z, the phrase has zh.
      LX5CSWalkState h = st;
      if (Align(&h, 'h', st.consumed[p - 1])) {
        if (candidate && r == 1) {
          Record(w, h, offset, false, EndsInBareInitial(w, h) && Has(w, LX5CSWalkPartial), score,
                 StartsIn(w, text, (u8)(i + 2), length));
        } else {
          _LX5_CS_MatchRest(w, offset, score, text, length, (u8)(i + 2), (u8)(s + 1), (u8)(r - 1),
                            h);
        }
      }
    }
    if (r > 1 && Offers(w, (u8)(s + 1), 'h')) {
      // Typed zh, the phrase has z.
      LX5CSWalkState h = st;
      if (!Append(&h, 'h', _LX5_CS_AltWeight(Symb(w, (u8)(s + 1)), 'h'))) return;
      if (candidate && r == 2) {
        RecordInText(w, h, offset, score, text, (u8)(i + 1), length);
      } else if (candidate && r == 3 && Boundary(w, (u8)(s + 2)) && Has(w, LX5CSWalkPartial)) {
        if (Append(&h, Mark(w, (u8)(s + 2)), LX5CSBoundaryWeight)) {
          RecordInText(w, h, offset, score, text, (u8)(i + 1), length);
        }
      } else {
        _LX5_CS_MatchRest(w, offset, score, text, length, (u8)(i + 1), (u8)(s + 2), (u8)(r - 2), h);
      }
    }
  }
}

u32 _LX5_CS_SectionFlags(const LX5CPLdbSlot *slot) {
  if (slot->sbiKind == LX5SbiKindBpmf) return LX5CSWalkBpmf;
  if (slot->sbiKind == LX5SbiKindDoublePinyin) return LX5CSWalkDoublePinyin;
  return 0;
}

u32 _LX5_CS_InputFlags(const LX5CPEngineRecord *record) {
  if (record->toneCount != 0) return LX5CSWalkTones;
  return _LX5_CP_PartialSpellActive(record) ? (u32)LX5CSWalkPartial : 0u;
}

void _LX5_CS_WalkFromTop(LX5CPEngineRecord *record, u8 position, u8 first, u8 count, u32 flags,
                         LX5CSSlotLists segment) {
  const LX5CPLdbSlot *slot = _LX5_CP_Slot(record, position);
  LX5CSWalk walk = {};
  walk.record = record;
  walk.slot = slot;
  walk.symbs = record->symbInfo.get()->symbs;
  walk.first = first;
  walk.count = count;
  walk.flags = flags | _LX5_CS_SectionFlags(slot);
  walk.mohuMask = LX5_CP_SpellingMohuMask(record);
  walk.kind = _LX5_CS_WalkKind(walk.flags);
  walk.segment = segment;
  LX5CSNode node;
  for (u32 at = LX5SbiFirstNode; at != 0; at = node.sibling) {
    if (!_LX5_CS_ReadNode(record, slot, at, &node)) return;
    _LX5_CS_WalkTrieNode(walk, node, first, count, LX5CSWalkState());
  }
}

u8 _LX5_CS_WalkKind(u32 flags) {
  if (flags & LX5CSWalkBpmf) return LX5CSKindBpmf;
  if (flags & LX5CSWalkDoublePinyin) return LX5CSKindDoublePinyin;
  return LX5CSKindPinyin;
}

void _LX5_CS_WalkSyllableTrie(const LX5CSWalk &w, u32 offset, u8 s, u8 r,
                              const LX5CSWalkState &st) {
  if (r < 1) return;
  LX5CSNode node;
  if (!_LX5_CS_ReadNode(w.record, w.slot, offset, &node)) return;
  _LX5_CS_WalkTrieNode(w, node, s, r, st);
}

// The state is copied only where this visit changes it.
void _LX5_CS_WalkTrieNode(const LX5CSWalk &w, const LX5CSNode &node, u8 s, u8 r,
                          const LX5CSWalkState &st) {
  if (r < 1) return;
  u32 offset = node.offset;
  if (Boundary(w, s) && _LX5_CS_BoundaryAllowed(w, st, node, false)) {
    LX5CSWalkState marked = st;
    if (!Append(&marked, Mark(w, s), LX5CSBoundaryWeight)) return;
    if (Has(w, LX5CSWalkCandidate) && r == 1) {
      u8 tail[LX5SbiMaxTail];
      if (node.tail &&
          !_LX5_CS_ReadTail(w.record, w.slot, node.tailOffset, node.tailLength, tail)) {
        return;
      }
      Outcome o = NodeOutcome(w, marked, node, s, r, tail);
      Record(w, marked, offset, o.complete, o.initialOnly, o.score, 0);
      return;
    }
    marked.skip = 0;
    _LX5_CS_WalkTrieNode(w, node, (u8)(s + 1), (u8)(r - 1), marked);
    return;
  }
  if (node.tail) {
    WalkTail(w, node, s, r, st);
    return;
  }
  // Most siblings do not match: they end here, before the path state is copied.
  u16 value = 0;
  u8 m = BranchMatch(w, st, node, s, &value);
  if (m == 0 && !MayPassOver(w, st, node)) return;
  WalkBranch(w, node, s, r, st, m, value);
}

void _LX5_CS_MatchRest(const LX5CSWalk &w, u32 offset, u16 score, const u8 *text, u8 length, u8 i,
                       u8 s, u8 r, LX5CSWalkState st) {
  bool candidate = Has(w, LX5CSWalkCandidate);
  if (r == 0) {
    // The input ends inside the text.
    if (!candidate) return;
    u8 left = StartsIn(w, text, i, length);
    bool complete = Has(w, LX5CSWalkPartial) ? left < 2 : i >= length;
    Record(w, st, offset, complete, left == 0, score, left);
    return;
  }
  if (i >= length) {
    // The text ends with a delimiter or tone typed after it.
    if (candidate && r == 1 && Boundary(w, s) && Append(&st, Mark(w, s), LX5CSBoundaryWeight)) {
      Record(w, st, offset, true, true, score, 0);
    }
    return;
  }
  u8 t = text[i];
  bool partial = Has(w, LX5CSWalkPartial);
  if (Boundary(w, s) && (Start(w, t) || (partial && EndsInBareInitial(w, st)))) {
    if (!Append(&st, Mark(w, s), LX5CSBoundaryWeight)) return;
    _LX5_CS_MatchRest(w, offset, score, text, length, i, (u8)(s + 1), (u8)(r - 1), st);
    return;
  }
  u8 p = st.position;
  if (partial && !Start(w, t) && EndsInStartOrH(w, st) &&
      !(p >= 2 && Retroflex(w, st.aligned[p - 2]) && st.aligned[p - 1] == 'h')) {
    // The rest of the syllable was not typed: go on at the next syllable of the text.
    LX5CSWalkState passed = st;
    u8 j = i;
    bool room = true;
    while (j < length && !Start(w, text[j]) && room) room = Align(&passed, text[j++], 0);
    if (room) {
      passed.partial = 1;
      _LX5_CS_MatchRest(w, offset, score, text, length, j, s, r, passed);
    }
    if (st.skip) return;
  }

  u16 value = 0;
  u8 m = _LX5_CS_MatchSymbol(w.record->inputMode, w.mohuMask, t, Symb(w, s), &value);
  m = FilterMatch(w, st, m, s, false);
  if (!Align(&st, t, m != 0)) return;
  if (m == 0) return;  // the fuzzy variants start from a matched symbol too
  if (!Append(&st, m, value)) return;

  if (Has(w, LX5CSWalkPrefix | LX5CSWalkSuffix)) {
    if (i + 1 == length) {
      PhraseEndEvents(w, st, s, r, text[i - 1], t, true, score);
    } else if (i + 2 == length && text[i + 1] == 'g' && NasalN(w, text[i - 1], t)) {
      // Typed an at the end, the phrase ends in ang.
      if (Has(w, LX5CSWalkPrefix)) _LX5_CS_AddPrefix(w, st, score);
      if (Has(w, LX5CSWalkSuffix) && r == 1) AddSuffix(w, st, score);
    } else if (partial && Has(w, LX5CSWalkPrefix) && StartsIn(w, text, (u8)(i + 1), length) == 0 &&
               EndsInBareInitial(w, st)) {
      _LX5_CS_AddPrefix(w, st, score);
    }
  }
  if (candidate && r == 1) {
    RecordInText(w, st, offset, score, text, (u8)(i + 1), length);
  } else if (r > 1) {
    _LX5_CS_MatchRest(w, offset, score, text, length, (u8)(i + 1), (u8)(s + 1), (u8)(r - 1), st);
  }
  if (w.mohuMask != 0) _LX5_CS_MatchRestMohu(w, offset, score, text, length, i, s, r, st, m);
}
