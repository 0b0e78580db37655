// The trace preparation before every use: the keyboard model rebuilt when a language or
// the page changed, and the four trace objects carved from the pool the first time.
#include "aw/aw_internal.h"
#include "trace/kq_path.h"
#include "trace/kq_searchdb.h"

// The pool holds the context and the four objects with their headers on this target.
static_assert(KQPoolBlockBytes(sizeof(TraceContext)) + KQPoolBlockBytes(sizeof(KQCKeyboard)) +
                      KQPoolBlockBytes(sizeof(KQCIPTable)) + KQPoolBlockBytes(sizeof(KQCPath)) +
                      KQPoolBlockBytes(sizeof(KQCSearchDB)) <=
                  LX5AWTracePoolBytes,
              "the trace objects fit the trace pool");

namespace {

template <typename T>
T *carve(LX5AWEngineState *state) {
  return static_cast<T *>(_KQArena_Alloc(state, (u32)sizeof(T)));
}

// First successful build: the objects are carved in their order, given their back
// pointers, then initialised.
u8 carveObjects(LX5AWEngineState *state, TraceContext *c) {
  c->pArena = state;
  c->pKeyboard = carve<KQCKeyboard>(state);
  if (c->pKeyboard == nullptr) return 0;
  c->pIPTableObj = carve<KQCIPTable>(state);
  if (c->pIPTableObj == nullptr) return 0;
  c->pPath = carve<KQCPath>(state);
  if (c->pPath == nullptr) return 0;
  c->pSearchDB = carve<KQCSearchDB>(state);
  if (c->pSearchDB == nullptr) return 0;
  c->pKeyboard->pContext = c;
  c->pIPTableObj->pContext = c;
  c->pPath->pContext = c;
  c->pSearchDB->searchContext = c;
  KQCIPTable_Init(c->pIPTableObj);
  KQCPath_Init(c->pPath);
  _KQCSearchDB_Init(c->pSearchDB);
  return 1;
}

const u32 kFreeDoubleLettersByLanguage = 4;
const u32 kFreeDoubleLettersWeighted = 3;

}  // namespace

u8 _LX5AWTracePrepare(LX5AWHandle *handle, LX5AWEngineState *state) {
  TraceContext *c = _KQContextOf(state);
  if (c == nullptr) return 0;
  const LX5WordSymbInfo *info = state->pSymbInfo;
  const LX5KDBPage &page = info->published.page;
  if (c->dwLoadingLdb == state->dwLdbNumberLoading && c->dwPrimaryLdb == state->dwPrimaryLdb &&
      c->dwSecondaryLdb == state->dwSecondaryLdb && c->dwKdbNumber == page.kdbNumber &&
      c->wKdbPage == page.pageNumber) {
    // Usable only once built: a start without language and keyboard matches the zeroed ids.
    return c->bModelInvalid || c->pSearchDB == nullptr ? 0 : 1;
  }

  c->bModelInvalid = 0;
  state->bTraceModelReady = 1;
  c->dwLoadingLdb = state->dwLdbNumberLoading;
  c->dwPrimaryLdb = state->dwPrimaryLdb;
  c->dwSecondaryLdb = state->dwSecondaryLdb;
  c->dwKdbNumber = page.kdbNumber;
  c->wKdbPage = page.pageNumber;
  c->dwLanguage = state->dwPrimaryLdb;

  // The ids stay stored on failure, so later preparations answer 0 until one changes.
  if (!_KQCKeyboard_Build(handle, state)) return 0;

  if (c->pArena == nullptr) {
    if (!carveObjects(state, c)) return 0;
  } else if (c->pArena != state) {
    c->pArena = state;
  }
  // A carving that failed once leaves no objects to prepare.
  if (c->pSearchDB == nullptr) return 0;

  // Read here only, so a change of the setting counts from the next language or page change.
  const u32 freeDoubles = info->freeDoubleLetters;
  c->pKeyboard->bFeatureWeights =
      freeDoubles == kFreeDoubleLettersByLanguage
          ? (u8)_LX5AWIsTraceAltWeightLang(state->dwPrimaryLdb)
          : (u8)(freeDoubles == kFreeDoubleLettersWeighted);

  f32 nearFactor = 0, farFactor = 0;
  KQCIPTable_SetupKeyboard(c->pIPTableObj, &nearFactor, &farFactor);
  c->pSearchDB->ipNearFactor = nearFactor;
  c->pSearchDB->ipFarFactor = farFactor;
  _KQCSearchDB_PrepareTrace(c->pSearchDB);
  return 1;
}
