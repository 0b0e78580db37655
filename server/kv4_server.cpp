// The alphabetic front-end's start and its input, language and shift operations; each
// engine status other than 0 is logged as one line and returned as the result.
#include "kv4_server.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iostream>

#include "builtin_languages.h"
#include "core/lx5_core.h"
#include "explicit_symbol.h"
#include "json_rpc_exception.h"
#include "ldb/lx5_ldb.h"
#include "lx5_ldb_data.h"
#include "text_convert.h"
#include "host_settings.h"
#include "typed_capital.h"
#include "userdata/lx5_userdata.h"

namespace {

const u8 kListSize = 16;
const u8 kNoListIndex = 255;
// The engine reads six words before the cursor; the kept text is cut back to this many units
// (at a blank) so that a client that never sets the context does not grow it without end.
const size_t kKeptContextUnits = 1024;

// Without learned data the engine still takes the word (history, context, language) and only
// reports, with 92, that it had nowhere to learn it: the input is over all the same.
bool wordTaken(LX5STATUS status) { return status == LX5_OK || status == LX5_ERR_NO_UDB_OR_DLM; }

}  // namespace

Kv4Server::Kv4Server()
    : dlmFd(-1),
      dlmImage(nullptr),
      shiftState(0),
      layoutWidth(0),
      layoutHeight(0),
      keySinceList(false),
      listAhead(false),
      listAheadUnseen(false) {
  std::memset(&handle, 0, sizeof handle);
  std::memset(&engineState, 0, sizeof engineState);
  std::memset(&symbols, 0, sizeof symbols);
  std::memset(&kdb, 0, sizeof kdb);
  std::cout << "Starting initializing KV4" << std::endl;
  LX5STATUS status = LX5AWSysInit(&handle, &engineState, &symbols, 1, kListSize, 0);
  if (status != LX5_OK) std::cout << "Error initializing Kv4: " << status << std::endl;
  loadUserDictionaries();
  status = LX5AWSetSelectionListMode(&handle, 1);
  if (status != LX5_OK) std::cout << "Error setting Kv4 selection list mode: " << status << std::endl;
  status = LX5AWSetWordCompletionPoint(&handle, 1);
  if (status != LX5_OK) {
    std::cout << "Error setting Kv4 word completion point: " << status << std::endl;
  }
  status = LX5AWSetSpellCorrectionSearchFilter(&handle, kHostSearchFilter);
  if (status != LX5_OK) {
    std::cout << "Error setting Kv4 correction search filter: " << status << std::endl;
  }
  if (kHostFastAdaptation) {
    status = LX5AWSetFastAdaptation(&handle);
    if (status != LX5_OK) std::cout << "Error setting Kv4 fast adaptation: " << status << std::endl;
  }
  // The built-in databases carry auto-substitutions ("occured" -> "occurred"); without a
  // user list of its own the engine offers them all.
  status = LX5AWASDBInit(&handle, nullptr, 0, nullptr);
  if (status != LX5_OK) {
    std::cout << "Error switching on the database auto-substitutions: " << status << std::endl;
  }
}

// Runs on every way out of the program, the stop signals' among them, so nothing learned
// is lost.
Kv4Server::~Kv4Server() {
  std::cout << "Kv4 closing down" << std::endl;
  closeUserDictionaries();
}

int Kv4Server::setLanguage(const std::string &language) {
  leaveListToClient();
  std::string code = language;
  for (char &c : code) c = (char)std::tolower((unsigned char)c);
  const BuiltinLanguage *found = FindBuiltinLanguage(code.data(), code.size());
  if (found == nullptr) {
    std::cout << "Kv4: not supported language " << code << std::endl;
    return LX5_ERR_FAIL;
  }
  LX5STATUS status = LX5AWLdbValidate(&handle, found->id, LX5AWLdbReadData);
  if (status != LX5_OK) {
    std::cout << "Error validating language " << code << ":" << status << std::endl;
    return status;
  }
  status = LX5AWLdbInit(&handle, LX5AWLdbReadData);
  if (status != LX5_OK) {
    std::cout << "Error initializing ldb: " << status << std::endl;
    return status;
  }
  status = LX5AWLdbSetLanguage(&handle, found->id, 0);
  if (status != LX5_OK) std::cout << "Error setting language: " << status << std::endl;
  return status;
}

int Kv4Server::processSymbol(const std::string &symbol, bool forceExplicitAdd) {
  forgetListAhead();
  std::vector<u16> units = utf8ToUtf16(symbol);
  if (units.empty()) return LX5_ERR_INPUT_EMPTY;
  u16 unit = units[0];
  LX5STATUS status;
  if (forceExplicitAdd) {
    u32 shiftMode = 0;
    if (shiftState >= 0 && shiftState <= 2) {
      shiftMode = (u32)shiftState;
    } else {
      std::cout << "kv4: Illegal shift state" << std::endl;
    }
    if (shiftMode == 0 && IsUnshiftedCapital(&symbols, unit)) shiftMode = 1;
    status = IsExplicitSymbolUnit(unit)
                 ? LX5AddExplicitSymb(&symbols, unit, 0, shiftMode, kNoListIndex)
                 : LX5_ERR_INVALID_CHAR;
    if (status != LX5_OK) std::cout << "Error with explicit symbol: " << status << std::endl;
  } else {
    u16 functionKey = 0;
    // A one-shot shift for the capital: the key press uses it up, and a refused one must
    // not leave it to the next key.
    const bool shiftForCapital = IsUnshiftedCapital(&symbols, unit);
    if (shiftForCapital) (void)LX5SetShift(&symbols);
    status = LX5KDB_ProcessKeyBySymbol(&kdb, unit, 0, kNoListIndex, &functionKey, 0);
    if (shiftForCapital && (symbols.flags & LX5SymbFlagShift) != 0) (void)LX5SetUnShift(&symbols);
    if (status != LX5_OK) std::cout << "Error with key input: " << status << std::endl;
  }
  if (status == LX5_OK) keySinceList = true;
  return status;
}

int Kv4Server::processBackspace() {
  forgetListAhead();
  LX5STATUS status = LX5ClearOneSymb(&symbols);
  if (status != LX5_OK) std::cout << "Kv4: Error with backspace: " << status << std::endl;
  if (status == LX5_OK) keySinceList = true;
  return status;
}

int Kv4Server::resetState() {
  leaveListToClient();
  LX5STATUS status = LX5ClearAllSymbs(&symbols);
  if (status != LX5_OK) std::cout << "Kv4: Error clearing symbols: " << status << std::endl;
  return status;
}

int Kv4Server::setShiftState(int state) {
  // A key before it is still to be listed: a shift let go after its key is the usual case.
  forgetListAhead();
  shiftState = state;
  switch (state) {
    case 0: return LX5SetUnShift(&symbols);
    case 1: return LX5SetShift(&symbols);
    case 2: return LX5SetCapsLock(&symbols);
    default: return LX5_OK;
  }
}

u8 Kv4Server::firstCandidateWord() const { return symbols.symbCount == 0 ? 0 : 1; }

// Row i of "getCandidates" is list word i + firstCandidateWord(). An index outside the rows
// is refused with 7 rather than taken modulo 256, which would choose the exact input or some
// other word.
int Kv4Server::acceptPrediction(int index) {
  std::cout << "-- accepting word from " << index << std::endl;
  const bool unseen = listAheadUnseen;
  leaveListToClient();
  LX5STATUS status = LX5_ERR_RANGE;
  const u8 first = firstCandidateWord();
  if (index >= 0 && index <= 0xFF - first) {
    status = unseen ? LX5_ERR_LIST_UNAVAILABLE : LX5AWSelLstSelWord(&handle, (u8)(index + first), 1);
  }
  if (status != LX5_OK) std::cout << "Kv4: Error accepting prediction: " << status << std::endl;
  if (!wordTaken(status)) return status;
  LX5STATUS reset = resetState();
  return reset != LX5_OK ? reset : status;
}

// The word is reported with the text before it, the cursor at its end: the engine learns it
// after the words the client's context ends with (the word alone would be learned as if it
// opened a text) and takes the whole as its context.
int Kv4Server::acceptWord(const std::string &word, bool appendSpace) {
  leaveListToClient();
  std::vector<u16> units = utf8ToUtf16(word);
  if (units.empty()) return LX5_ERR_FAIL;
  std::vector<u16> text = contextText;
  text.insert(text.end(), units.begin(), units.end());
  if (appendSpace) text.push_back(u' ');
  const u32 length = (u32)text.size();
  LX5STATUS status = LX5AWNoteWordDone(&handle, text.data(), length, length);
  if (status != LX5_OK) std::cout << "Kv4: error accepting word: " << status << std::endl;
  if (!wordTaken(status)) return status;
  keepContext(std::move(text));
  LX5STATUS reset = resetState();
  return reset != LX5_OK ? reset : status;
}

void Kv4Server::keepContext(std::vector<u16> text) {
  if (text.size() > kKeptContextUnits) {
    size_t cut = text.size() - kKeptContextUnits;
    while (cut < text.size() && text[cut] != u' ') ++cut;
    text.erase(text.begin(), text.begin() + (std::ptrdiff_t)cut);
  }
  contextText = std::move(text);
}

int Kv4Server::reactivateWord(const std::string &word) {
  leaveListToClient();
  // The reactivated word's list is built by the engine itself.
  listAheadUnseen = false;
  std::vector<u16> units = utf8ToUtf16(word);
  // The engine counts in 16 bits: an overlong word stays overlong (and refused), never wraps.
  const u16 length = (u16)std::min<size_t>(units.size(), 0xFFFF);
  u8 listCount = 0;
  u8 defaultIndex = 0;
  u8 shownAsChosen = 0;
  u8 foundInHistory = 0;
  LX5STATUS status = LX5AWReselectWord(&handle, &kdb, units.data(), length, &listCount,
                                       &defaultIndex, &shownAsChosen, &foundInHistory);
  if (status != LX5_OK) std::cout << "Kv4: Error reactivating a word: " << status << std::endl;
  return status;
}

int Kv4Server::setContext(const std::string &text) {
  leaveListToClient();
  std::vector<u16> units = utf8ToUtf16(text);
  LX5STATUS status = LX5AWFillContextBuffer(&handle, units.data(), (u32)units.size());
  if (status != LX5_OK) std::cout << "Error setting text context: " << status << std::endl;
  keepContext(status == LX5_OK ? std::move(units) : std::vector<u16>());
  return status;
}
