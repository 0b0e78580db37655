// libFuzzer target of the server's request path: the bytes of one connection split into
// frames as the transport splits them, each frame handed to the dispatcher of the 26 methods
// over the real front-ends, and every reply checked to be a well-formed JSON-RPC reply.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "frame_reader.h"
#include "hwr_engine_server.h"
#include "json_rpc_server.h"
#include "kv4_cp_server.h"
#include "kv4_server.h"
#include "method_table.h"

namespace {

using nlohmann::json;

// As the program builds them; they live, and keep their state, across the inputs.
struct Server {
  JsonRpc2Server dispatcher;
  std::unique_ptr<Kv4Server> alphabetic;
  std::unique_ptr<Kv4CpServer> chinese;
  std::unique_ptr<HwrEngineServer> handwriting;
};

Server *server = nullptr;

// "jsonrpc" "2.0", an id, and a result or else an error with an integer code and a text.
void checkReplyObject(const json &reply) {
  if (!reply.is_object() || !reply.contains("id")) std::abort();
  auto version = reply.find("jsonrpc");
  if (version == reply.end() || *version != "2.0") std::abort();
  auto error = reply.find("error");
  if ((error == reply.end()) != reply.contains("result")) std::abort();
  if (error == reply.end()) return;
  auto code = error->find("code");
  auto message = error->find("message");
  if (code == error->end() || !code->is_number_integer() || message == error->end() ||
      !message->is_string()) {
    std::abort();
  }
}

// An empty reply answers a notification; any other is one reply object or an array of them.
void checkReply(const std::string &text) {
  if (text.empty()) return;
  json reply = json::parse(text);  // throws, and so fails the run, on text that is not JSON
  if (!reply.is_array()) return checkReplyObject(reply);
  if (reply.empty()) std::abort();
  for (const json &member : reply) checkReplyObject(member);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // The learned-data files go to a folder of their own, and the front-ends' log lines
  // nowhere: writing them would cost more than the requests.
  char home[] = "/tmp/kv4-fuzz-XXXXXX";
  if (mkdtemp(home) == nullptr) std::abort();
  setenv("HOME", home, 1);
  std::cout.setstate(std::ios::badbit);
  server = new Server;
  server->alphabetic = std::make_unique<Kv4Server>();
  addAlphabeticMethods(server->dispatcher, *server->alphabetic);
  server->chinese = std::make_unique<Kv4CpServer>();
  addChineseMethods(server->dispatcher, *server->chinese);
  server->handwriting = std::make_unique<HwrEngineServer>();
  addHandwritingMethods(server->dispatcher, *server->handwriting);
  // A language, a layout and the modes loaded once: loading a database takes a second, so
  // the seeds leave them as they are, and the inputs start where a client's requests would.
  const char *setUp[] = {
      R"({"jsonrpc":"2.0","id":1,"method":"setLanguage","params":["en"]})",
      R"({"jsonrpc":"2.0","id":2,"method":"setLayout","params":[300,60,[)"
      R"({"x":0,"y":0,"width":30,"height":30,"text":"q","shiftText":"Q"},)"
      R"({"x":30,"y":0,"width":30,"height":30,"text":"w","shiftText":"W"},)"
      R"({"x":60,"y":0,"width":30,"height":30,"text":"e","shiftText":"E"},)"
      R"({"x":90,"y":0,"width":30,"height":30,"text":"r","shiftText":"R"},)"
      R"({"x":120,"y":0,"width":30,"height":30,"text":"t","shiftText":"T"},)"
      R"({"x":150,"y":0,"width":30,"height":30,"text":"h","shiftText":"H"},)"
      R"({"x":180,"y":0,"width":30,"height":30,"text":"a","shiftText":"A"},)"
      R"({"x":210,"y":0,"width":30,"height":30,"text":"o","shiftText":"O"},)"
      R"({"x":240,"y":0,"width":30,"height":30,"text":"n","shiftText":"N"},)"
      R"({"x":270,"y":0,"width":30,"height":30,"text":"s","shiftText":"S"}]]})",
      R"({"jsonrpc":"2.0","id":3,"method":"setInputModeCp","params":["simplified"]})",
      R"({"jsonrpc":"2.0","id":4,"method":"setInputModeHwr","params":["simplified"]})",
  };
  for (const char *request : setUp) checkReply(server->dispatcher.handleRequest(request));
  return 0;
}

// The input is what one client sends before it closes, received in 1,024-byte chunks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const size_t kChunkBytes = 1024;
  FrameReader reader;
  for (size_t at = 0; at < size; at += kChunkBytes) {
    reader.append(reinterpret_cast<const char *>(data) + at, std::min(kChunkBytes, size - at));
    std::string frame;
    for (;;) {
      FrameReader::Next next = reader.next(&frame);
      if (next == FrameReader::Next::NeedMore) break;
      // A frame past the limit, and an empty frame, end the connection.
      if (next == FrameReader::Next::TooLong || frame.empty()) return 0;
      checkReply(server->dispatcher.handleRequest(frame));
    }
  }
  // A frame cut short by the closing peer is still answered.
  if (reader.hasPartial()) checkReply(server->dispatcher.handleRequest(reader.takePartial()));
  return 0;
}
