// The Chinese front-end of the server: pinyin and stroke input on the Chinese engine, with
// the 10 operations of the methods whose names end in "Cp".
#ifndef KV4_SERVER_KV4_CP_SERVER_H
#define KV4_SERVER_KV4_CP_SERVER_H

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "chinese/lx5_cp.h"
#include "kdb/lx5_kdb.h"

class Kv4CpServer {
 public:
  Kv4CpServer();
  virtual ~Kv4CpServer();
  Kv4CpServer(const Kv4CpServer &) = delete;
  Kv4CpServer &operator=(const Kv4CpServer &) = delete;

  // Each returns the engine's status (logged when not 0) unless said otherwise.
  int processSymbol(const std::string &symbol);
  int processBackspace();
  int resetState();
  int setContext(const std::string &text);
  // [status, consumed symbol count]
  std::pair<int, int> acceptPhrase(int index);
  // Always 0.
  int setMohuEnabled(bool enabled);
  // 0 also when unchanged, 1 for an unknown mode.
  int setInputMode(const std::string &inputMode);
  // 0 also when unchanged or before the first database is open.
  int setInputMethod(const std::string &inputMethod);
  // At most 20 phrases.
  std::vector<std::string> phraseCandidates(const std::string &text);
  // [at most max phrases, the whole phrase count]; a phrase count the engine cannot give
  // raises a JsonRpcException.
  std::pair<std::vector<std::string>, int> getCandidates(int max);

 private:
  static LX5STATUS cpLdbReadData(LX5CPEngineRecord *record, const void **base, u32 *size);
  static LX5STATUS kdbXmlLoadCb(LX5KDBInfo *kdb, u32 kdbNumber, u16 page);
  // "cp_pinyin.udb" (cp_user_phrase_file.cpp): opened, locked, sized and mapped on first
  // use (again after a failure), attached on every choice of simplified Chinese.
  void activateUserDictionary();
  void closeUserDictionary();
  LX5STATUS applyInputMethod();
  LX5STATUS applyMohu();
  LX5STATUS takeBackUnreadableKey();
  void initKdb();

  LX5CPEngineRecord record;
  LX5WordSymbInfo symbols;
  LX5KDBInfo kdb;
  int udbFd;  // -1 while the file is not open
  void *udbImage;
  bool mohuEnabled;
  // The mode whose database is open; empty until one opened.
  std::string inputMode;
  std::string inputMethod;
  bool ready;
  std::unordered_map<std::string, int> strokeMap;
  std::string udbPath;
};

#endif
