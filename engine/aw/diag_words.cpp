// The diagnostic words of the hidden requests: the version texts and a line of settings
// tokens, or the learned model's diagnostic text, put into the list in 64-unit pieces.
#include "aw/aw_internal.h"
#include "aw/sellst_build.h"
#include "aw/sellst_codes.h"
#include "aw/sellst_store.h"
#include "kdb/lx5_tapmemo_int.h"
#include "ldb/lx5_ldb.h"

namespace {

// This also sizes SettingsLine::units, which leaves room above the 64-unit line limit for the
// token being written.
const u16 kTextCapacity = 100;
const u16 kDlmTextCapacity = 200;
const u16 kPieceLength = LX5AWWordCapacity;
const u16 kPaddedLength = 32;
const u16 kLineLimit = 64;
const u8 kNoDiagnosticsLanguage = 17;
const u16 kSpace = 0x0020;

// The slot is 3 when a secondary language is set and 1 otherwise; the typed input has no say in
// it.
u8 languageSlot(const LX5AWEngineState *state) {
  return _LX5AWSecondaryIsSet(state->dwSecondaryLdb) ? 3 : 1;
}

// Run before the first piece and again after each full one: it clears the record, so the unit
// count restarts from 0 and no text of the previous piece stays behind.
void startPiece(const LX5AWEngineState *state, SelLstWord *piece) {
  _LX5AWInitEmptySelLstWord(piece);
  piece->bSourceCode = LX5AWSrcDiagnostic;
  piece->bLanguageSlot = languageSlot(state);
}

// The piece's own length is passed as the segment length, with compound type 0. The result is
// dropped, so a piece the list does not take does not stop those after it.
void addPiece(LX5AWHandle *handle, SelLstWord *piece) {
  (void)_LX5AWSelLstAddWord(handle, piece, piece->info.wWordLen, 0);
}

// The settings line: tokens are appended while the line stays within 64 units with the
// next token's reserve; a full line goes into the list and the next one starts.
struct SettingsLine {
  // Must be set before the first token, because flushBefore hands finished lines to the list
  // through it.
  LX5AWHandle *handle;
  u16 units[kTextCapacity];
  u16 length;

  // The reserve is counted before anything of the token is written, so a token is not split
  // between two lines. At length 58 a reserve of 6 gives 64 and the line goes on; a reserve of 10
  // gives 68 and the line is sent first.
  void flushBefore(u16 reserve) {
    if (length + reserve <= kLineLimit) return;
    _LX5AWSelLstAddInfoText(handle, units, length, nullptr);
    length = 0;
  }
  void put(u16 unit) {
    // Units beyond the buffer are dropped, so length never exceeds kTextCapacity.
    if (length < kTextCapacity) units[length++] = unit;
  }
  void put(const char *text) {
    while (*text != '\0') put((u16)*text++);
  }
  void yesNo(bool value) { put(value ? 'Y' : 'N'); }
  // Prints the last two decimal digits with a leading zero: 7 becomes 07 and 107 also becomes 07.
  // The fixed width keeps the line breaks independent of the values.
  void twoDigits(u32 value) {
    put((u16)('0' + value / 10 % 10));
    put((u16)('0' + value % 10));
  }
  void digit(u32 value) { put((u16)('0' + value % 10)); }
  void token(const char *label, u16 reserve) {
    flushBefore(reserve);
    put(label);
  }
  void end() { put(kSpace); }
  // A token of one Y or N.
  void flag(const char *label, u16 reserve, bool value) {
    token(label, reserve);
    yesNo(value);
    end();
  }
  // A token of fixed text.
  void fixed(const char *text, u16 reserve) {
    token(text, reserve);
    end();
  }
};

// The mode indexes the table directly, and one past its end prints a question mark instead of
// reading beyond it.
char forcedModeLetter(u32 mode) {
  static const char letters[] = {'A', 'C', 'P', 'M'};
  return mode < sizeof(letters) ? letters[mode] : '?';
}

char listModeLetter(u32 mode) {
  static const char letters[] = {'L', 'M', 'H'};
  return mode < sizeof(letters) ? letters[mode] : '?';
}

// Every mode other than 0 and 1 prints R, so a new mode would not stand out here.
char spellModeLetter(u32 mode) { return mode == 0 ? 'N' : mode == 1 ? 'E' : 'R'; }

// Each token has a fixed width whatever the settings are, so the breaks always fall at the same
// places: before Stems, LAS and DLDB. The four lines are 58, 64, 57 and 19 units long.
void addSettingsLine(LX5AWHandle *handle) {
  const LX5AWEngineState *state = handle->pState;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  SettingsLine line = {};
  line.handle = handle;

  line.put("List:");
  line.put((u16)forcedModeLetter(state->eForcedSelLstMode));
  line.put((u16)listModeLetter(state->eSelectionListMode));
  line.put('.');
  line.twoDigits(state->dwListSize);
  line.end();

  line.flag("Bilingual:", 12, _LX5AWSecondaryIsSet(state->dwSecondaryLdb));
  line.flag("NWP:", 6, state->bNextWordPrediction);
  line.token("Exact:", 9);
  line.yesNo(state->bExactInList);
  line.put(state->bExactLast ? 'L' : 'F');
  line.end();

  line.token("PXR:", 10);
  line.yesNo(_LX5TapmemoIsActive(info));
  line.put('.');
  // The factor is shown in hundredths, cut off rather than rounded and limited to three digits:
  // 1.25 gives 125, while 12.5 gives 1250 and prints 250. Each digit call below takes the last
  // digit of its argument.
  const u32 factor = (u32)(info->published.page.touchFactor * 100.0f) % 1000;
  line.digit(factor / 100);
  line.digit(factor / 10);
  line.digit(factor);
  line.end();

  line.flag("AAppend:", 10, state->bAutoAppendInList);
  line.token("Stems:", 10);
  line.yesNo(state->bDBStems);
  line.twoDigits(state->wWordStemsPoint);
  line.end();
  line.token("Comps:", 13);
  line.yesNo(state->bDBCompletion);
  line.twoDigits(state->wWordCompletionPoint);
  line.put(".xx");
  line.end();
  line.flag("NLock:", 8, (info->flags & LX5SymbFlagNextLocking) != 0);
  line.flag("PSort:", 8, state->bPostSort);
  line.token("QUDB:", 7);
  line.digit(state->bDelayedReorderInput);
  line.digit(state->bDelayedReorderOther);
  line.end();

  line.token("SPC:", 11);
  line.put((u16)spellModeLetter(state->eSpellCorrectionMode));
  // A filter of 0 prints -U. Otherwise bit 0x2 selects 1 over 2 and bit 0x1 selects X over R, so 1
  // prints 2X, 2 prints 1R and 3 prints 1X.
  const u32 filter = state->eSpellCorrectionSearchFilter;
  if (filter == 0) {
    line.put("-U");
  } else {
    line.put((filter & 0x2) != 0 ? '1' : '2');
    line.put((filter & 0x1) != 0 ? 'X' : 'R');
  }
  line.put(".xx");
  line.end();

  line.flag("UAS:", 6, state->bUserAutoSubstitution);
  line.flag("LAS:", 6, state->bLDBAutoSubstitution);
  // Shows whether a conversion pointer is present on the handle; the other flags around it come
  // from the engine state.
  line.flag("OTFM:", 7, handle->pConvertSymb != nullptr);
  line.flag("ALS:", 6, state->bActiveLanguageSwitch);

  line.token("DB:", 9);
  const struct {
    u8 enabled;
    char letter;
  } databases[] = {{state->bLDBEnabled, 'L'}, {state->bDLMEnabled, 'D'},
                   {state->bCDBEnabled, 'C'}, {state->bUDBEnabled, 'R'},
                   {state->bASDBEnabled, 'A'}, {state->bMDBEnabled, 'M'}};
  // The letter's case carries the setting: upper case for an enabled source, lower case for a
  // disabled one. With only the first two enabled the token reads DB:LDcram.
  for (const auto &db : databases) {
    line.put((u16)(db.enabled ? db.letter : db.letter - 'A' + 'a'));
  }
  line.end();

  line.flag("CBP:", 5, state->bContextBasedPrediction);
  line.fixed("DBG:?", 6);
  line.fixed("XDBG:N", 6);
  line.fixed("STDLIB:Y", 7);
  line.fixed("DLDB:Y", 9);
  line.token("TRACE:", 7);
  line.put("3.41");
  // A blank means model scoring is off; with it on, plus or minus tells whether the trace model is
  // ready.
  line.put(!state->bSpmScoring ? ' ' : state->bTraceModelReady ? '+' : '-');
  line.end();

  // flushBefore sends a line only when another token follows, so the last line has to be sent
  // here.
  if (line.length != 0) _LX5AWSelLstAddInfoText(handle, line.units, line.length, nullptr);
}

// Looks at the low byte of dwLdbNumberLoading, not at the primary or active language.
bool diagnosticsSuppressed(const LX5AWEngineState *state) {
  return (state->dwLdbNumberLoading & 0xFF) == kNoDiagnosticsLanguage;
}

}  // namespace

// Cuts the text into pieces and pads only the last one with spaces, up to 32 units. A text of 70
// units gives one piece of 64 and one of 6 padded to 32.
void _LX5AWSelLstAddInfoText(LX5AWHandle *handle, const u16 *text, u16 length, u16 *reserved) {
  (void)reserved;
  if (length == 0) return;
  LX5AWEngineState *state = handle->pState;
  // No stem goes in front of a diagnostic word.
  SelLstWord *locked = &state->pActiveHeader->bLockedStemWord;
  // The length is kept and put back after the last piece, so the stem is empty only during this
  // call. A return added in between would lose the locked stem.
  const u16 lockedLength = locked->info.wWordLen;
  locked->info.wWordLen = 0;

  SelLstWord piece;
  startPiece(state, &piece);
  for (u16 i = 0; i < length; ++i) {
    piece.info.wUnits[piece.info.wWordLen++] = text[i];
    if (piece.info.wWordLen == kPieceLength) {
      addPiece(handle, &piece);
      startPiece(state, &piece);
    }
  }
  // A text that ends exactly on a piece boundary leaves an empty piece here, which is not added.
  if (piece.info.wWordLen != 0) {
    while (piece.info.wWordLen < kPaddedLength) piece.info.wUnits[piece.info.wWordLen++] = kSpace;
    addPiece(handle, &piece);
  }
  locked->info.wWordLen = lockedLength;
}

// Adds the code version, the language database version, the diagnostic text and the settings, in
// that order. A version that cannot be read is left out and the others still follow.
void _LX5AWSelLstInfoWords(LX5AWHandle *handle) {
  if (diagnosticsSuppressed(handle->pState)) return;
  u16 text[kTextCapacity];
  u16 length = 0;
  if (LX5GetCodeVersion(text, kTextCapacity, &length) == LX5_OK) {
    _LX5AWSelLstAddInfoText(handle, text, length, nullptr);
  }
  length = 0;
  if (LX5AWLdbGetVersion(handle, text, kTextCapacity, &length) == LX5_OK) {
    _LX5AWSelLstAddInfoText(handle, text, length, nullptr);
  }
  const LX5WordSymbInfo *info = handle->pState->pSymbInfo;
  // The stored length is limited to the array's capacity before it is used to read diagText.
  const u16 diagLength =
      info->diagTextLength <= LX5DiagTextCapacity ? info->diagTextLength : (u16)LX5DiagTextCapacity;
  _LX5AWSelLstAddInfoText(handle, info->diagText, diagLength, nullptr);
  addSettingsLine(handle);
}

void _LX5AWSelLstDlmInfoWords(LX5AWHandle *handle) {
  if (diagnosticsSuppressed(handle->pState)) return;
  u16 text[kDlmTextCapacity];
  u16 length = 0;
  _LX5AW_DLM_GetMagicString(handle, text, kDlmTextCapacity, &length);
  // The call's result is not looked at: a length left at 0 adds nothing, and one beyond the buffer
  // drops the whole text instead of shortening it.
  _LX5AWSelLstAddInfoText(handle, text, length <= kDlmTextCapacity ? length : 0, nullptr);
}
