// The alphabetic front-end of the server: one alphabetic engine with its symbol buffer,
// keyboard and learned-data file, the dynamic keyboard of the client's buttons, 11 operations.
#ifndef KV4_SERVER_KV4_SERVER_H
#define KV4_SERVER_KV4_SERVER_H

#include <string>
#include <vector>

#include "aw/lx5_aw.h"
#include "button.h"
#include "kdb/lx5_kdb.h"

class Kv4Server {
 public:
  Kv4Server();
  virtual ~Kv4Server();
  Kv4Server(const Kv4Server &) = delete;
  Kv4Server &operator=(const Kv4Server &) = delete;

  // Each returns the engine's status (logged when not 0).
  int setLanguage(const std::string &language);
  int processSymbol(const std::string &symbol, bool forceExplicitAdd);
  int processBackspace();
  int reactivateWord(const std::string &word);
  int acceptWord(const std::string &word, bool appendSpace);
  int acceptPrediction(int index);
  int resetState();
  int setShiftState(int state);
  int setLayout(int width, int height, const std::vector<Button> &buttons);
  int setContext(const std::string &text);
  // The list for the input: the one built ahead when no operation came after it, else built
  // now (kv4_candidates.cpp).
  std::vector<std::string> getCandidates();
  // Run while the client is quiet: after a key, the client asks for the list next, so it is
  // built ahead, overlapping the client's turn-around with the build.
  void prepareCandidates();

 private:
  // A button with its texts already in UTF-16 units, so that the load callback, which runs
  // inside the engine, converts nothing and cannot fail halfway.
  struct LayoutKey {
    Button button;
    std::vector<u16> text;
    std::vector<u16> shiftText;
  };

  static LX5STATUS dynamicKeyboardCb(LX5KDBInfo *kdb, u32 kdbNumber, u16 page);
  LX5STATUS loadDynamicKeyboard(u32 kdbNumber);
  // Attaches "kv4.dlm" (learned_data_file.cpp); the close flushes it and lets it go.
  void loadUserDictionaries();
  void closeUserDictionaries();
  // The list word that candidate row 0 shows: word 0 is the exact input while there is
  // input, and the best next-word prediction when nothing is typed.
  u8 firstCandidateWord() const;
  // Keeps the text as the one before the cursor, cut back to its last units.
  void keepContext(std::vector<u16> text);
  std::vector<std::string> buildCandidates();
  // Every operation but "getCandidates" may change the list: the one built ahead is dropped.
  // A key that took effect leaves the list to be built ahead; the operations that start
  // another input or context leave it to the client's next request.
  void forgetListAhead();
  void leaveListToClient();

  LX5AWHandle handle;
  int dlmFd;
  void *dlmImage;
  LX5AWEngineState engineState;
  LX5WordSymbInfo symbols;
  LX5KDBInfo kdb;
  int shiftState;
  std::vector<LayoutKey> buttons;
  int layoutWidth;
  int layoutHeight;
  std::string dlmPath;
  // The text before the cursor as the client last gave it, followed by each word accepted
  // since: a finished word is learned after the words that stand before it.
  std::vector<u16> contextText;
  // A key took effect since the client last got a list.
  bool keySinceList;
  // candidatesAhead is the engine's list, built ahead with no operation since.
  bool listAhead;
  // The engine's list was built ahead and the client has not got it yet: no row of it can
  // be chosen, as when it was not built at all.
  bool listAheadUnseen;
  std::vector<std::string> candidatesAhead;
};

#endif
