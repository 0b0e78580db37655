// The socket path, its address record, and the start-up probe that tells a live server's
// socket from one left behind by a server that ended.
#include "socket_path.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kSocketName[] = "kv4.sock";

// A connection that succeeds, or that waits in a full backlog, has a server behind it.
bool serverAnswers(const std::string &path) {
  sockaddr_un address;
  if (!fillUnixAddress(path, &address)) return false;
  int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  int result;
  do {
    result = connect(probe, (const sockaddr *)&address, sizeof address);
  } while (result != 0 && errno == EINTR);
  bool answers = result == 0 || errno == EAGAIN;
  close(probe);
  return answers;
}

}  // namespace

std::string socketPathFromEnvironment() {
  const char *folder = std::getenv("XDG_RUNTIME_DIR");
  if (folder == nullptr || *folder == '\0') return std::string();
  std::string path = folder;
  if (path.back() != '/') path += '/';
  return path + kSocketName;
}

bool fillUnixAddress(const std::string &path, sockaddr_un *address) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  if (path.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, path.data(), path.size());
  return true;
}

SocketPathState clearSocketPath(const std::string &path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return SocketPathState::Free;
  if (S_ISSOCK(info.st_mode) && serverAnswers(path)) return SocketPathState::LiveServer;
  // A failed removal shows up as the bind's failure.
  unlink(path.c_str());
  return SocketPathState::Free;
}
