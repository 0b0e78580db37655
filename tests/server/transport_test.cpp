// Tests of the serve loop in a child process: a connection accepted as descriptor 0 is
// served, signals that ask for no stop are waited through, and SIGTERM ends it with 0.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "json_rpc_server.h"
#include "socket_path.h"
#include "stop_signals.h"
#include "unix_socket_server.h"

namespace {

const char kPing[] = "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}";
const char kPong[] = "{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":\"pong\"}";

void ignoreSignal(int) {}

// A server with one method, "ping", serving a socket in a folder of its own.
class ServerChild {
 public:
  explicit ServerChild(bool closeStandardInput) {
    char folder[] = "/tmp/kv4-transport-test-XXXXXX";
    folder_ = mkdtemp(folder);
    path_ = folder_ + "/kv4.sock";
    int ready[2];
    if (pipe(ready) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      installStopSignals();
      struct sigaction action = {};
      action.sa_handler = ignoreSignal;  // handled, without restart: waits see EINTR
      sigaction(SIGUSR1, &action, nullptr);
      JsonRpc2Server dispatcher;
      dispatcher.add("ping", {}, [](const RpcArguments &) { return nlohmann::json("pong"); });
      UnixSocketServer server(&dispatcher, path_);
      // With standard input closed, the next descriptor the server gets is 0.
      if (closeStandardInput) close(0);
      if (write(ready[1], "r", 1) != 1) _exit(3);
      close(ready[1]);
      int result = server.run();
      _exit(result == 0 ? 0 : 2);
    }
    close(ready[1]);
    char byte;
    if (read(ready[0], &byte, 1) != 1) ADD_FAILURE() << "the server child did not start";
    close(ready[0]);
  }

  ~ServerChild() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    unlink(path_.c_str());
    rmdir(folder_.c_str());
  }

  int connectClient() const {
    int client = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address;
    fillUnixAddress(path_, &address);
    if (connect(client, (const sockaddr *)&address, sizeof address) != 0) {
      close(client);
      return -1;
    }
    return client;
  }

  void signal(int number) const { kill(pid_, number); }

  // The exit status, or -1 when the child is still running after a second.
  int exitStatus() {
    for (int i = 0; i < 100; ++i) {
      int status;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      usleep(10000);
    }
    return -1;
  }

 private:
  std::string folder_;
  std::string path_;
  pid_t pid_ = -1;
};

void sendText(int client, const std::string &text) {
  ASSERT_EQ(send(client, text.data(), text.size(), MSG_NOSIGNAL), (ssize_t)text.size());
}

std::string readReply(int client) {
  std::string reply;
  char byte;
  while (recv(client, &byte, 1, 0) == 1) {
    if (byte == '\0') return reply;
    reply.push_back(byte);
  }
  return "(connection closed after \"" + reply + "\")";
}

std::string ping(int client) {
  sendText(client, std::string(kPing) + '\0');
  return readReply(client);
}

}  // namespace

TEST(Transport, AConnectionOnDescriptorZeroIsServed) {
  ServerChild server(/*closeStandardInput=*/true);
  int client = server.connectClient();
  ASSERT_GE(client, 0);
  EXPECT_EQ(ping(client), kPong);
  close(client);
  int next = server.connectClient();
  ASSERT_GE(next, 0);
  EXPECT_EQ(ping(next), kPong);
  close(next);
}

TEST(Transport, SignalsThatAskForNoStopAreWaitedThrough) {
  ServerChild server(false);
  usleep(50000);
  server.signal(SIGUSR1);  // while waiting for a connection
  usleep(50000);
  int client = server.connectClient();
  ASSERT_GE(client, 0);
  std::string frame = std::string(kPing) + '\0';
  sendText(client, frame.substr(0, 10));
  usleep(50000);
  server.signal(SIGUSR1);  // while waiting for the rest of a frame
  usleep(50000);
  sendText(client, frame.substr(10));
  EXPECT_EQ(readReply(client), kPong);
  EXPECT_EQ(ping(client), kPong);
  close(client);
}

TEST(Transport, SigtermEndsTheServeLoopWithZero) {
  ServerChild server(false);
  int client = server.connectClient();
  ASSERT_GE(client, 0);
  EXPECT_EQ(ping(client), kPong);
  server.signal(SIGTERM);
  EXPECT_EQ(server.exitStatus(), 0);
  close(client);
}
