// kv4-server: starts the three front-ends, registers their methods and serves the socket
// "kv4.sock" in XDG_RUNTIME_DIR until SIGINT or SIGTERM; it takes no arguments.
#include <csignal>
#include <iostream>
#include <memory>
#include <unistd.h>

#include "hwr_engine_server.h"
#include "json_rpc_exception.h"
#include "json_rpc_server.h"
#include "kv4_cp_server.h"
#include "kv4_server.h"
#include "method_table.h"
#include "socket_path.h"
#include "stop_signals.h"
#include "unix_socket_server.h"

int main() {
  // First of all, so that a stop during start-up waits for the first wait on the socket.
  installStopSignals();
  // A file-size limit then fails the sizing of a learned-data file, which the server runs
  // without, instead of ending the server.
  std::signal(SIGXFSZ, SIG_IGN);

  JsonRpc2Server dispatcher;
  auto alphabetic = std::make_unique<Kv4Server>();
  addAlphabeticMethods(dispatcher, *alphabetic);
  auto chinese = std::make_unique<Kv4CpServer>();
  addChineseMethods(dispatcher, *chinese);
  auto handwriting = std::make_unique<HwrEngineServer>();
  addHandwritingMethods(dispatcher, *handwriting);

  std::string path = socketPathFromEnvironment();
  if (path.empty()) {
    std::cerr << "kv4-server: XDG_RUNTIME_DIR is not set, so there is no folder for kv4.sock"
              << std::endl;
    return 1;
  }
  if (clearSocketPath(path) == SocketPathState::LiveServer) {
    std::cerr << "kv4-server: another server is running on " << path << std::endl;
    return 1;
  }
  try {
    UnixSocketServer server(&dispatcher, path);
    std::cout << "kv4-server listening on " << path << std::endl;
    server.run();
  } catch (const JsonRpcException &e) {
    std::cerr << "kv4-server: " << e.what() << std::endl;
    return 1;
  }
  unlink(path.c_str());
  // The front-ends go as main returns, on this way out as on the others: the alphabetic one
  // flushes "kv4.dlm" then.
  return 0;
}
