// The Chinese front-end of the server: pinyin and stroke input on the Chinese engine, with
// the 10 operations of the methods whose names end in "Cp".
#ifndef KV4_SERVER_KV4_CP_SERVER_H
#define KV4_SERVER_KV4_CP_SERVER_H

#include <string>
#include <utility>
#include <vector>

class Kv4CpServer {
 public:
  Kv4CpServer();
  virtual ~Kv4CpServer();
  Kv4CpServer(const Kv4CpServer &) = delete;
  Kv4CpServer &operator=(const Kv4CpServer &) = delete;

  int processSymbol(const std::string &symbol);
  int processBackspace();
  int resetState();
  int setContext(const std::string &text);
  // [status, consumed symbol count]
  std::pair<int, int> acceptPhrase(int index);
  int setMohuEnabled(bool enabled);
  int setInputMode(const std::string &inputMode);
  int setInputMethod(const std::string &inputMethod);
  std::vector<std::string> phraseCandidates(const std::string &text);
  // [phrases, phrase count]
  std::pair<std::vector<std::string>, int> getCandidates(int max);
};

#endif
