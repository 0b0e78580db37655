// The spell scan of a text: each word is typed into the symbol buffer as explicit symbols and
// a correction list built for it, until a word turns up that no list entry confirms; tokens
// joined by punctuation are tried again part by part.
#include "aw/aw_internal.h"
#include "aw/sellst_codes.h"
#include "core/lx5_char_services.h"
#include "core/lx5_text_classify.h"
#include "userdata/text_scan.h"

namespace {

constexpr u32 kMaxWordLength = 64;
constexpr u8 kPendingUserCode = LX5AWSrcPendingUser;
constexpr u8 kHighestExactCode = 4;

// Word types of the walk: 0 whole tokens; a token examined as it stands (2), or stripped of
// its surrounding punctuation (1, which also walks its parts in split mode); tokens of
// digits (4) and without letters (3) are passed over.
enum : u8 { kWhole = 0, kStripped = 1, kMixed = 2, kNoLetters = 3, kDigits = 4 };

// The settings the scan overrides, as they were.
struct Settings {
  u8 exactInList;
  u8 exactDefault;
  u8 exactLast;
  u8 dbCompletion;
  u8 autoAppend;
  u8 spellSecondary;
  u32 spellMode;
  u32 spellFilter;
};

Settings save(const LX5AWEngineState *state) {
  return Settings{state->bExactInList,         state->bExactDefault,
                  state->bExactLast,           state->bDBCompletion,
                  state->bAutoAppendInList,    state->bSpellCorrectSecondaryLanguage,
                  state->eSpellCorrectionMode, state->eSpellCorrectionSearchFilter};
}

void override(LX5AWEngineState *state) {
  state->bExactInList = 1;
  state->bExactDefault = 0;
  state->bExactLast = 0;
  state->bDBCompletion = 0;
  state->bAutoAppendInList = 0;
  if (state->dwSecondaryLdb != 0) state->bSpellCorrectSecondaryLanguage = 1;
  state->eSpellCorrectionMode = 1;
  state->eSpellCorrectionSearchFilter = 0;
}

void restore(LX5AWEngineState *state, const Settings &s) {
  state->bExactInList = s.exactInList;
  state->bExactDefault = s.exactDefault;
  state->bExactLast = s.exactLast;
  state->bDBCompletion = s.dbCompletion;
  state->bAutoAppendInList = s.autoAppend;
  state->bSpellCorrectSecondaryLanguage = s.spellSecondary;
  state->eSpellCorrectionMode = s.spellMode;
  state->eSpellCorrectionSearchFilter = s.spellFilter;
}

bool special(const SelLstWord &entry) { return entry.bExactWord != 0 || entry.bSplitWord != 0; }

const SelLstWord &listEntry(const SelLstHeader *header, u32 position) {
  return header->pEntries[header->pOrder[position]];
}

// Types the word as explicit symbols the engine treats as typed keys; false when the symbol
// buffer refuses a unit.
bool typeWord(LX5AWEngineState *state, const u16 *units, u32 n) {
  LX5WordSymbInfo *info = state->pSymbInfo;
  for (u32 i = 0; i < n; ++i) {
    u32 shift = _LX5_SymIsUpperLocale(units[i], info->locale) ? 1 : 0;
    if (LX5AddExplicitSymb(info, units[i], 0, shift, LX5NoLockIndex) != LX5_OK) return false;
    u8 index = (u8)(info->symbCount - 1);
    info->symbs[index].inputMode = LX5InputModeMultitap;
    state->changeFlags.symbChanged[index] = 0;
  }
  return true;
}

// An entry after the first that confirms the word: a whole word matched without edits from
// a source other than the pending user words.
bool confirms(const SelLstWord &entry) {
  return entry.info.wCompletionLen == 0 && entry.info.bSpellCorrected == 0 && !special(entry) &&
         _LX5AWSourcePlainBase(entry.bSourceCode) != kPendingUserCode;
}

// The list's first entry is the typed word itself (or a pending user word).
bool headsWithTypedWord(const SelLstWord &entry) {
  u8 base = _LX5AWSourcePlainBase(entry.bSourceCode);
  return special(entry) || base == kPendingUserCode || base <= kHighestExactCode;
}

}  // namespace

LX5STATUS _LX5AWScanForSpellCorrection(LX5AWHandle *handle, const u16 *textStart,
                                       const u16 *position, u16 count, u8 *listCount,
                                       const u16 **wordPosition, const u16 **tokenStart,
                                       u16 *tokenLength, LX5AWSpellScanBuild build) {
  LX5STATUS status = _LX5AWCheckHandle(handle);
  if (status != LX5_OK) return status;
  if (tokenStart != nullptr) *tokenStart = nullptr;
  if (tokenLength != nullptr) *tokenLength = 0;
  if (position == nullptr || listCount == nullptr || wordPosition == nullptr ||
      textStart == nullptr || count == 0) {
    return LX5_ERR_NULL;
  }
  *listCount = 0;
  LX5AWEngineState *state = handle->pState;
  LX5WordSymbInfo *info = state->pSymbInfo;
  (void)LX5ClearAllSymbs(info);
  const Settings saved = save(state);
  override(state);

  LX5STATUS lastBuild = LX5_OK;
  bool found = false;
  u8 type = kWhole;
  u32 inside = 0;  // punctuation units inside the word examined
  bool inToken = false;
  u32 first = 0;
  u32 j = 0;
  while (j < count) {
    u16 unit = position[j];
    bool member = !_LX5AWIsTextSeparator(unit) && (type == kWhole || !_LX5_IsPunctSymb(unit));
    u32 end = 0;
    if (member) {
      if (!inToken) {
        inToken = true;
        first = j;
      }
      if (j + 1 < count) {
        ++j;
        continue;
      }
      end = j + 1;
    } else if (inToken) {
      end = j;
    } else {
      ++j;
      continue;
    }
    inToken = false;

    u32 wordStart = first;
    u32 wordEnd = end;
    if (type == kWhole) {
      u32 n = end - first;
      u32 digits = 0;
      inside = 0;
      for (u32 i = first; i < end; ++i) {
        if (_LX5_IsDigitSymb(position[i])) ++digits;
        if (_LX5_IsPunctSymb(position[i])) ++inside;
      }
      u32 letters = n - digits - inside;
      if (inside == 0 || digits + inside >= letters) {
        type = digits == n ? kDigits : letters == 0 ? kNoLetters : kMixed;
      } else {
        type = kStripped;
        while (_LX5_IsPunctSymb(position[wordStart])) ++wordStart;
        while (_LX5_IsPunctSymb(position[wordEnd - 1])) --wordEnd;
        inside = 0;
        for (u32 i = wordStart; i < wordEnd; ++i) {
          if (_LX5_IsPunctSymb(position[i])) ++inside;
        }
      }
    }
    const u16 *word = position + wordStart;
    u32 n = wordEnd - wordStart;
    ++j;
    if (n == 0 || n > kMaxWordLength || type == kNoLetters || type == kDigits) {
      type = kWhole;
      continue;
    }
    if (_LX5_IsNumberWord(word, n)) continue;
    if (!typeWord(state, word, n)) {
      (void)LX5ClearAllSymbs(info);
      type = kWhole;
      continue;
    }

    u8 entries = 0;
    u8 defaultIndex = 0;
    lastBuild = build(handle, state->dwPrimaryLdb, &entries, &defaultIndex);
    const SelLstHeader *header = state->pActiveHeader;
    if (entries > header->dwCount) entries = (u8)header->dwCount;
    if (entries == 0 || !headsWithTypedWord(listEntry(header, 0))) {
      type = kWhole;
    } else if (entries <= 1 && inside > 0 && type != kMixed) {
      // The parts between the punctuation are examined one by one.
      j = wordStart;
      inside = 0;
    } else {
      bool confirmed = false;
      for (u32 p = 1; p < entries && !confirmed; ++p) confirmed = confirms(listEntry(header, p));
      if (confirmed) {
        type = kWhole;
      } else {
        found = true;
        *listCount = entries;
        *wordPosition = word;
        if (tokenStart != nullptr && tokenLength != nullptr) {
          const u16 *from = word;
          while (from > textStart && !_LX5AWIsTextSeparator(from[-1])) --from;
          const u16 *to = position + wordEnd;
          while (to < position + count && !_LX5AWIsTextSeparator(*to)) ++to;
          *tokenStart = from;
          *tokenLength = (u16)(to - from);
        }
        break;
      }
    }
    (void)LX5ClearAllSymbs(info);
  }

  restore(state, saved);
  state->changeFlags.contextChanged = 0;
  if (found || lastBuild != LX5_OK) return lastBuild;
  (void)LX5ClearAllSymbs(info);
  return LX5_ERR_NO_MORE_ENTRIES;
}

LX5STATUS LX5AWScanBufForNextSpellCorrection(LX5AWHandle *handle, const u16 *textStart,
                                             const u16 *position, u16 count, u8 *listCount,
                                             const u16 **wordPosition, const u16 **tokenStart,
                                             u16 *tokenLength) {
  return _LX5AWScanForSpellCorrection(handle, textStart, position, count, listCount, wordPosition,
                                      tokenStart, tokenLength, _LX5AWSelLstBuildForSpellScan);
}
