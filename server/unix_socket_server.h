// The UNIX-socket transport: binds and listens on the socket path, then serves one
// connection at a time, reading NUL-ended request frames and writing their reply frames.
#ifndef KV4_SERVER_UNIX_SOCKET_SERVER_H
#define KV4_SERVER_UNIX_SOCKET_SERVER_H

#include <signal.h>
#include <string>

class JsonRpc2Server;

class UnixSocketServer {
 public:
  // How long a connection may hold a request unfinished or a reply unread, or, while another
  // client waits to connect, send nothing; then it is closed and the next one served.
  static constexpr int kStallSeconds = 5;

  // Creates the socket owner-only, binds it and listens. Throws JsonRpcException -32003.
  UnixSocketServer(JsonRpc2Server *dispatcher, const std::string &path);
  ~UnixSocketServer();
  UnixSocketServer(const UnixSocketServer &) = delete;
  UnixSocketServer &operator=(const UnixSocketServer &) = delete;

  // Serves connections one after the other until a stop is requested (returns 0) or
  // accepting fails (returns -1).
  int run();

 private:
  void serveConnection(int connection, const sigset_t &waitMask);
  // Dispatches one frame's text and sends the reply; false when the reply could not be sent.
  bool answer(int connection, const std::string &request, const sigset_t &waitMask);

  JsonRpc2Server *dispatcher_;
  int listener_;
};

#endif
