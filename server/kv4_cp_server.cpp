// The Chinese front-end's operations. The Chinese engine is not built yet, so each one
// answers that it is not available rather than a result it could not have made.
#include "kv4_cp_server.h"

#include "json_rpc_exception.h"

// TODO(kv4): hold the Chinese engine record, its symbol buffer and keyboard, start it with
// LX5CPSysInit, and serve the two built-in Chinese databases and the pinyin keyboard.
Kv4CpServer::Kv4CpServer() {}

Kv4CpServer::~Kv4CpServer() {}

// TODO(kv4): pinyin keys on the pinyin keyboard, strokes as explicit symbols.
int Kv4CpServer::processSymbol(const std::string &) { throwNotAvailableYet("processSymbolCp"); }

// TODO(kv4): LX5ClearOneSymb on this front-end's symbol buffer.
int Kv4CpServer::processBackspace() { throwNotAvailableYet("processBackspaceCp"); }

// TODO(kv4): LX5ClearAllSymbs on this front-end's symbol buffer.
int Kv4CpServer::resetState() { throwNotAvailableYet("resetStateCp"); }

// TODO(kv4): LX5CPSetContext.
int Kv4CpServer::setContext(const std::string &) { throwNotAvailableYet("setContextCp"); }

// TODO(kv4): select, read the selection, commit and delete the consumed symbols.
std::pair<int, int> Kv4CpServer::acceptPhrase(int) { throwNotAvailableYet("acceptPhraseCp"); }

// TODO(kv4): the fuzzy pinyin mask once ready.
int Kv4CpServer::setMohuEnabled(bool) { throwNotAvailableYet("setMohuEnabledCp"); }

// TODO(kv4): open the simplified or traditional database and the user phrase store.
int Kv4CpServer::setInputMode(const std::string &) { throwNotAvailableYet("setInputModeCp"); }

// TODO(kv4): pinyin or stroke input once ready.
int Kv4CpServer::setInputMethod(const std::string &) { throwNotAvailableYet("setInputMethodCp"); }

// TODO(kv4): context predictions for the text, at most 20.
std::vector<std::string> Kv4CpServer::phraseCandidates(const std::string &) {
  throwNotAvailableYet("phraseCandidatesCp");
}

// TODO(kv4): build the phrase list and read at most max phrases with the phrase count.
std::pair<std::vector<std::string>, int> Kv4CpServer::getCandidates(int) {
  throwNotAvailableYet("getCandidatesCp");
}
