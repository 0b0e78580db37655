// Where the server's socket lies ("kv4.sock" in XDG_RUNTIME_DIR), its address record, and
// the start-up look at that path: a live server's socket is kept, anything else removed.
#ifndef KV4_SERVER_SOCKET_PATH_H
#define KV4_SERVER_SOCKET_PATH_H

#include <string>
#include <sys/un.h>

// Empty when XDG_RUNTIME_DIR is unset or empty.
std::string socketPathFromEnvironment();

// Clears the record and copies the path in; false when it does not fit (107 bytes and the
// terminating zero).
bool fillUnixAddress(const std::string &path, sockaddr_un *address);

enum class SocketPathState {
  Free,        // nothing there, or what was there is removed
  LiveServer,  // a server accepts connections on it: left in place
};

// Anything at the path (a stale socket, any other file) is removed, unless a server
// answers a connection on it.
SocketPathState clearSocketPath(const std::string &path);

#endif
