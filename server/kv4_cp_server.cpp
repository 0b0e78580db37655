// The Chinese front-end's start, its mode, method and fuzzy-pinyin switches, input and phrase
// operations; each engine status other than 0 is logged as one line and returned.
#include "kv4_cp_server.h"

#include <algorithm>
#include <cstring>
#include <iostream>

#include "core/lx5_core.h"
#include "json_rpc_exception.h"
#include "kdb_request_log.h"
#include "lx5_cp_ldb_data.h"
#include "lx5_kdb_layouts.h"
#include "text_convert.h"

namespace {

const char kSimplified[] = "simplified";
const char kTraditional[] = "traditional";
const char kStrokeMethod[] = "china_stroke";
const char kPinyinMethod[] = "china_pinyin";

const u8 kNoListIndex = 255;
const u16 kPhraseCandidatesMax = 20;
// z/zh, c/ch, s/sh, an/ang, en/eng, in/ing.
const u16 kMohuMask = LX5CPMohuZZh | LX5CPMohuCCh | LX5CPMohuSSh | LX5CPMohuAnAng |
                      LX5CPMohuEnEng | LX5CPMohuInIng;

}  // namespace

Kv4CpServer::Kv4CpServer()
    : udbFd(-1), udbImage(nullptr), mohuEnabled(false), ready(false) {
  strokeMap = {{"\xE4\xB8\x80", 1},   // U+4E00 horizontal
               {"\xE4\xB8\xA8", 2},   // U+4E28 vertical
               {"\xE4\xB8\xBF", 3},   // U+4E3F falling left
               {"\xE4\xB8\xB6", 4},   // U+4E36 dot
               {"\xE4\xB9\x9B", 5},   // U+4E5B turning
               {"?", 6}};             // any stroke
  std::memset(&record, 0, sizeof record);
  std::memset(&symbols, 0, sizeof symbols);
  std::memset(&kdb, 0, sizeof kdb);
  std::cout << "Starting initializing KV4 China" << std::endl;
  LX5STATUS status = LX5CPSysInit(&record, &symbols, 0);
  if (status != LX5_OK) std::cout << "Error initializing Kv4 China: " << status << std::endl;
}

Kv4CpServer::~Kv4CpServer() {
  std::cout << "Kv4 China closing down" << std::endl;
  closeUserDictionary();
}

LX5STATUS Kv4CpServer::cpLdbReadData(LX5CPEngineRecord *record, const void **base, u32 *size) {
  return LX5CPLdbReadData(record, base, size);
}

LX5STATUS Kv4CpServer::kdbXmlLoadCb(LX5KDBInfo *kdb, u32 kdbNumber, u16 page) {
  if (kdbNumber != kPinyinKdbNumber) return LX5_ERR_NOT_AVAILABLE;
  u32 length = 0;
  const char *text = LX5KDBPinyinLayout(&length);
  i32 errorLine = 0;
  // Width and height 0: the layout's own size, 240 by 90.
  return LX5KDB_Load_XmlKDB(kdb, 0, 0, page, text, length, nullptr, nullptr, &errorLine);
}

// The mode counts as set only once its database opened, so that a failed open is tried
// again by the next request, whichever mode it names.
int Kv4CpServer::setInputMode(const std::string &mode) {
  if (mode == inputMode) return LX5_OK;
  u32 ldbNumber;
  if (mode == kSimplified) {
    ldbNumber = LX5CPLdbSimplified;
  } else if (mode == kTraditional) {
    LX5STATUS detached = LX5CPUdbActivate(&record, nullptr, nullptr, 0);
    if (detached != LX5_ERR_NO_UDB) std::cout << "Error detaching udb" << detached << std::endl;
    ldbNumber = LX5CPLdbTraditional;
  } else {
    return LX5_ERR_FAIL;
  }
  LX5STATUS status = LX5CPLdbInit(&record, ldbNumber, cpLdbReadData);
  if (status != LX5_OK) {
    std::cout << "Kv4CpServer: Error initializing Ldb: " << status << std::endl;
    // A failed open leaves no database open.
    inputMode.clear();
    return status;
  }
  inputMode = mode;
  if (mode == kSimplified) activateUserDictionary();
  status = applyInputMethod();
  ready = true;
  return status;
}

// Strokes mean nothing to pinyin and letters nothing to strokes: input typed under the other
// kind of method is dropped as a reset drops it. Another database reads the same letters or
// strokes, so a change of mode keeps them.
int Kv4CpServer::setInputMethod(const std::string &method) {
  if (method == inputMethod) return LX5_OK;
  if ((method == kStrokeMethod) != (inputMethod == kStrokeMethod) && symbols.symbCount != 0) {
    (void)resetState();
  }
  inputMethod = method;
  return ready ? applyInputMethod() : LX5_OK;
}

int Kv4CpServer::setMohuEnabled(bool enabled) {
  if (enabled == mohuEnabled) return LX5_OK;
  mohuEnabled = enabled;
  if (ready) applyMohu();
  return LX5_OK;
}

// The steps' statuses are only logged: a failed one leaves the others in effect.
LX5STATUS Kv4CpServer::applyInputMethod() {
  LX5STATUS status;
  if (inputMethod == kStrokeMethod) {
    status = LX5CPSetInputMode(&record, LX5CPModeStroke);
    if (status != LX5_OK) std::cout << "Error setting mode to stroke: " << status << std::endl;
    status = LX5CPClearComponent(&record);
    if (status != LX5_OK) std::cout << "Failed to disable component mode: " << status << std::endl;
  } else {
    status = LX5CPSetInputMode(&record, LX5CPModePinyin);
    if (status != LX5_OK) std::cout << "Error setting mode to pinying: " << status << std::endl;
    status = LX5CPSetPartialSpell(&record);
    if (status != LX5_OK) std::cout << "Error setting partial spelling: " << status << std::endl;
    initKdb();
    status = LX5KDB_SetRegionalMode(&kdb);
    if (status != LX5_OK) std::cout << "Error setting regional mode: " << status << std::endl;
    status = LX5CPSetFullSentence(&record);
    if (status != LX5_OK) {
      std::cout << "Error setting full sentence predictions: " << status << std::endl;
    }
  }
  return applyMohu();
}

// Only the method named "china_pinyin" on simplified Chinese gets fuzzy pinyin.
LX5STATUS Kv4CpServer::applyMohu() {
  const bool wanted = mohuEnabled && inputMode == kSimplified && inputMethod == kPinyinMethod;
  LX5STATUS status = LX5CPSetMohuPairs(&record, wanted ? kMohuMask : 0);
  if (status != LX5_OK) std::cout << "Setting Mohu state failed: " << status << std::endl;
  return status;
}

void Kv4CpServer::initKdb() {
  LX5STATUS status = LX5KDB_Init(&kdb, &symbols, kPinyinKdbNumber, 0, 0, 0, kdbXmlLoadCb,
                                 LX5Handle_KDB_Request, this);
  if (status != LX5_OK) std::cout << "Error Initializing KDB: " << status << std::endl;
  status = LX5KDB_Validate(&kdb, kPinyinKdbNumber, kdbXmlLoadCb);
  if (status != LX5_OK) std::cout << "Error validating kdb" << status << std::endl;
}

// A text that is no stroke is refused: stroke code 0 would stand for no stroke at all.
int Kv4CpServer::processSymbol(const std::string &symbol) {
  std::vector<u16> units = utf8ToUtf16(symbol);
  if (units.empty()) return LX5_ERR_INPUT_EMPTY;
  LX5STATUS status;
  if (inputMethod != kStrokeMethod) {
    u16 functionKey = 0;
    status = LX5KDB_ProcessKeyBySymbol(&kdb, units[0], 0, kNoListIndex, &functionKey, 0);
    if (status == LX5_OK) status = takeBackUnreadableKey();
    if (status != LX5_OK) {
      std::cout << "Error with key input " << status << "symbol " << units[0] << std::endl;
    }
    return status;
  }
  auto stroke = strokeMap.find(symbol);
  if (stroke == strokeMap.end()) {
    std::cout << "Stroke input error " << LX5_ERR_INVALID_CHAR << std::endl;
    return LX5_ERR_INVALID_CHAR;
  }
  status = LX5AddExplicitSymb(&symbols, (u16)stroke->second, 0, 0, 0);
  if (status == LX5_OK) status = takeBackUnreadableKey();
  if (status != LX5_OK) std::cout << "Stroke input error " << status << std::endl;
  return status;
}

// A key after which the input reads as nothing at all (no syllables, no character with those
// strokes, more pinyin than the segmentation takes) is taken back and answered with the
// build's status, so that the list of the input before it stays.
LX5STATUS Kv4CpServer::takeBackUnreadableKey() {
  i16 traceFlag = 0;
  LX5STATUS built = LX5CPBuildSelectionList(&record, &traceFlag);
  if (built != LX5_ERR_INPUT_INVALID) return LX5_OK;
  LX5STATUS removed = LX5ClearOneSymb(&symbols);
  if (removed != LX5_OK) std::cout << "Kv4: Error with backspace: " << removed << std::endl;
  return built;
}

int Kv4CpServer::processBackspace() {
  LX5STATUS status = LX5ClearOneSymb(&symbols);
  if (status != LX5_OK) std::cout << "Kv4: Error with backspace: " << status << std::endl;
  return status;
}

int Kv4CpServer::resetState() {
  LX5STATUS status = LX5ClearAllSymbs(&symbols);
  if (status != LX5_OK) std::cout << "Kv4: Error clearing symbols: " << status << std::endl;
  return status;
}

int Kv4CpServer::setContext(const std::string &text) {
  std::vector<u16> units = utf8ToUtf16(text);
  LX5STATUS status = LX5CPSetContext(&record, units.data(), (u32)units.size());
  if (status != LX5_OK) std::cout << "Error setting context: " << status << std::endl;
  return status;
}

// An index outside the engine's 16 bits is refused with 7 rather than cut, which would
// choose some other phrase.
std::pair<int, int> Kv4CpServer::acceptPhrase(int index) {
  std::cout << "-- accepting phrase from " << index << std::endl;
  u8 consumed = 0;
  LX5STATUS status = LX5_ERR_RANGE;
  if (index >= 0 && index <= 0xFFFF) status = LX5CPSelectPhrase(&record, (u16)index, nullptr);
  // 100: a stroke component was chosen; 101: the whole input is now selected.
  if (status != LX5_OK && status != 100 && status != 101) {
    std::cout << "Error selecting phrase in acceptPhrase(): " << status << std::endl;
    return {status, 0};
  }
  LX5CPPhrase phrase;
  LX5CPSpell spell;
  status = LX5CPGetSelection(&record, &phrase, &spell, &consumed);
  if (status != LX5_OK) std::cout << "Unable to get selection info: " << status << std::endl;
  status = LX5CPCommitSelection(&record);
  if (status != LX5_OK) std::cout << "Unable to commit selection :" << status << std::endl;
  if (consumed != 0) {
    status = LX5DeleteSymbs(&symbols, 0, consumed);
    if (status != LX5_OK) {
      std::cout << "Unable to delete consumed symbols (count=" << (int)consumed << ")" << status
                << std::endl;
    }
  }
  return {status, consumed};
}

std::pair<std::vector<std::string>, int> Kv4CpServer::getCandidates(int max) {
  u16 count = 0;
  i16 traceFlag = 0;
  LX5STATUS status = LX5CPBuildSelectionList(&record, &traceFlag);
  if (status != LX5_OK) {
    std::cout << "Error building word list: " << status << std::endl;
  } else {
    status = LX5CPGetPhraseCount(&record, &count);
    if (status != LX5_OK) {
      std::cout << "Error getting phrase count: " << status << std::endl;
      throw JsonRpcException(kJsonRpcEngineError,
                             "engine error: no phrase count, status " + std::to_string(status));
    }
  }
  std::vector<std::string> phrases;
  if (count == 0 || max <= 0) return {phrases, count};
  const int last = std::min<int>(max, count);
  for (int i = 0; i < last; ++i) {
    LX5CPPhrase phrase;
    status = LX5CPGetPhrase(&record, (u16)i, &phrase, nullptr, nullptr);
    if (status == LX5_ERR_RANGE) break;
    if (status != LX5_OK) {
      std::cout << "Error getting phrase from index " << i << ": " << status << std::endl;
      break;
    }
    const size_t length = std::min<size_t>(phrase.length, LX5CPMaxPhraseLength);
    phrases.push_back(utf16ToUtf8(phrase.chars, length));
  }
  return {phrases, count};
}

std::vector<std::string> Kv4CpServer::phraseCandidates(const std::string &text) {
  std::vector<u16> units = utf8ToUtf16(text);
  LX5STATUS status = LX5CPSetContext(&record, units.data(), (u32)units.size());
  if (status != LX5_OK) std::cout << "Error setting context" << status << std::endl;
  return getCandidates(kPhraseCandidatesMax).first;
}
