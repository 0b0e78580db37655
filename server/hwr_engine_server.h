// The handwriting front-end of the server: pen arcs in a writing box recognised as Chinese
// characters, with the 5 operations of the handwriting methods.
#ifndef KV4_SERVER_HWR_ENGINE_SERVER_H
#define KV4_SERVER_HWR_ENGINE_SERVER_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "hwr_session_host.h"

class HwrEngineServer : private HwrHostLog {
 public:
  HwrEngineServer();
  virtual ~HwrEngineServer();
  HwrEngineServer(const HwrEngineServer &) = delete;
  HwrEngineServer &operator=(const HwrEngineServer &) = delete;

  int setBoxSize(int width, int height);
  // 0 ready, 1 the session could not take the mode, 11 no database loaded.
  int setInputMode(const std::string &inputMode);
  int beginArcAddition();
  // [status, candidates]
  std::pair<int, std::vector<std::string>> addArc(const std::vector<int32_t> &points);
  int endArcAddition();

 private:
  void engineFailure(const char *text, int status) override;
  void databaseFailure(const char *text) override;

  HwrSessionHost host_;
};

#endif
