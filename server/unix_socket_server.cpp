// Socket creation, the serve loop and the frame exchange of the transport. Every wait
// happens in ppoll with the stop signals let through, so a stop lands between requests, and
// every wait on a client has a time limit, so that no client holds the server up for long.
#include "unix_socket_server.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "frame_reader.h"
#include "json_rpc_exception.h"
#include "json_rpc_server.h"
#include "socket_path.h"
#include "stop_signals.h"

namespace {

using Clock = std::chrono::steady_clock;

const int kBacklog = 128;
const size_t kChunkBytes = 1024;
const Clock::duration kStallTimeout = std::chrono::seconds(UnixSocketServer::kStallSeconds);

enum class Wait { Ready, Stop, Failed, TimedOut, ClientWaiting };

// Sleeps until the descriptor is ready for the events; with a deadline, until it passes at
// the latest; with a listener, until a client waits to connect there at the latest. A
// signal other than a stop is waited through.
Wait waitFor(int descriptor, short events, const sigset_t &waitMask,
             const Clock::time_point *deadline = nullptr, int listener = -1) {
  for (;;) {
    if (stopRequested()) return Wait::Stop;
    timespec timeout = {};
    if (deadline != nullptr) {
      const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(*deadline - Clock::now());
      if (left.count() <= 0) return Wait::TimedOut;
      timeout.tv_sec = (time_t)(left.count() / 1000000000);
      timeout.tv_nsec = (long)(left.count() % 1000000000);
    }
    pollfd entries[2] = {{descriptor, events, 0}, {listener, POLLIN, 0}};
    int result = ppoll(entries, listener >= 0 ? 2 : 1, deadline != nullptr ? &timeout : nullptr,
                       &waitMask);
    if (result > 0) return entries[0].revents != 0 ? Wait::Ready : Wait::ClientWaiting;
    if (result < 0 && errno != EINTR) return Wait::Failed;
  }
}

void logClosed(const char *reason) {
  std::cerr << "kv4-server: connection closed: " << reason << " for "
            << UnixSocketServer::kStallSeconds << " seconds" << std::endl;
}

enum class Received { Data, Closed, Stop, TimedOut };

// With a frame begun, its rest must come by the deadline. Between frames a connection may
// rest without end while no other client waits; once one does, only until the deadline.
// Between frames, when nothing waits to be read, the dispatcher's idle work runs first.
Received receiveChunk(int connection, int listener, bool frameBegun, Clock::time_point deadline,
                      char *chunk, size_t *length, const sigset_t &waitMask,
                      const JsonRpc2Server *idle) {
  for (;;) {
    ssize_t count = recv(connection, chunk, kChunkBytes, MSG_DONTWAIT);
    if (count > 0) {
      *length = (size_t)count;
      return Received::Data;
    }
    if (count == 0) return Received::Closed;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return Received::Closed;
    if (!frameBegun && idle != nullptr) {
      // Once; then the socket is read again, since a request may have come meanwhile.
      idle->runIdleWork();
      idle = nullptr;
      continue;
    }
    Wait wait = frameBegun ? waitFor(connection, POLLIN, waitMask, &deadline)
                           : waitFor(connection, POLLIN, waitMask, nullptr, listener);
    if (wait == Wait::ClientWaiting) wait = waitFor(connection, POLLIN, waitMask, &deadline);
    if (wait == Wait::Stop) return Received::Stop;
    if (wait == Wait::Failed) return Received::Closed;
    if (wait == Wait::TimedOut) {
      logClosed(frameBegun ? "a request left unfinished" : "no request while another client waits");
      return Received::TimedOut;
    }
  }
}

// The whole text and its NUL, within the time limit; a closed peer fails the send instead
// of raising SIGPIPE.
bool sendFrame(int connection, const std::string &text, const sigset_t &waitMask) {
  std::string frame = text;
  frame.push_back('\0');
  const Clock::time_point deadline = Clock::now() + kStallTimeout;
  size_t sent = 0;
  while (sent < frame.size()) {
    ssize_t count = send(connection, frame.data() + sent, frame.size() - sent,
                         MSG_NOSIGNAL | MSG_DONTWAIT);
    if (count > 0) {
      sent += (size_t)count;
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      Wait wait = waitFor(connection, POLLOUT, waitMask, &deadline);
      if (wait == Wait::Ready) continue;
      if (wait == Wait::TimedOut) {
        logClosed("a reply left unread");
        return false;
      }
    }
    std::cerr << "kv4-server: "
              << JsonRpcException(kJsonRpcTransportError, "Could not send data over UNIX socket").what()
              << std::endl;
    return false;
  }
  return true;
}

[[noreturn]] void startUpError(const std::string &message) {
  throw JsonRpcException(kJsonRpcTransportError, message);
}

}  // namespace

UnixSocketServer::UnixSocketServer(JsonRpc2Server *dispatcher, const std::string &path)
    : dispatcher_(dispatcher), listener_(-1) {
  listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listener_ < 0) startUpError("Could not create unix domain socket");
  sockaddr_un address;
  if (!fillUnixAddress(path, &address)) {
    close(listener_);
    startUpError("Could not bind to: " + path + " (longer than 107 bytes)");
  }
  // The socket file is created owner-only: the server serves its own user alone.
  mode_t previousMask = umask(0177);
  int bound = bind(listener_, (const sockaddr *)&address, sizeof address);
  umask(previousMask);
  if (bound != 0) {
    close(listener_);
    startUpError("Could not bind to: " + path);
  }
  if (listen(listener_, kBacklog) != 0) {
    close(listener_);
    unlink(path.c_str());
    startUpError("Could not listen on: " + path);
  }
}

UnixSocketServer::~UnixSocketServer() {
  if (listener_ >= 0) close(listener_);
}

int UnixSocketServer::run() {
  sigset_t waitMask = stopSignalsWaitMask();
  for (;;) {
    Wait wait = waitFor(listener_, POLLIN, waitMask);
    if (wait == Wait::Stop) return 0;
    if (wait == Wait::Failed) return -1;
    int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      std::cerr << "kv4-server: accept failed: " << std::strerror(errno) << std::endl;
      return -1;
    }
    serveConnection(connection, waitMask);
    close(connection);
  }
}

bool UnixSocketServer::answer(int connection, const std::string &request, const sigset_t &waitMask) {
  return sendFrame(connection, dispatcher_->handleRequest(request), waitMask);
}

void UnixSocketServer::serveConnection(int connection, const sigset_t &waitMask) {
  FrameReader reader;
  char chunk[kChunkBytes];
  // When the frame being read began, or, between frames, when the connection went quiet.
  Clock::time_point since = Clock::now();
  for (;;) {
    std::string frame;
    FrameReader::Next next = reader.next(&frame);
    if (next == FrameReader::Next::Frame) {
      // An empty frame ends the connection.
      if (frame.empty() || !answer(connection, frame, waitMask)) return;
      since = Clock::now();
      continue;
    }
    if (next == FrameReader::Next::TooLong) {
      sendFrame(connection,
                JsonRpc2Server::errorReply(kJsonRpcInvalidRequest,
                                           "invalid request: frame longer than " +
                                               std::to_string(FrameReader::kMaxFrameBytes) + " bytes"),
                waitMask);
      return;
    }
    const bool frameBegun = reader.hasPartial();
    size_t length = 0;
    Received received = receiveChunk(connection, listener_, frameBegun, since + kStallTimeout,
                                     chunk, &length, waitMask, dispatcher_);
    if (received == Received::Data) {
      if (!frameBegun) since = Clock::now();
      reader.append(chunk, length);
      continue;
    }
    // A frame cut short by the peer is still answered (a parse error, as a rule).
    if (received == Received::Closed && reader.hasPartial()) {
      answer(connection, reader.takePartial(), waitMask);
    }
    return;
  }
}
