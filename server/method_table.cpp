// The method table: each JSON-RPC method, its parameters in declaration order, and the
// front-end operation it calls. Results travel as JSON integers, arrays and pairs.
#include "method_table.h"

#include "hwr_engine_server.h"
#include "json_rpc_server.h"
#include "kv4_cp_server.h"
#include "kv4_server.h"

using nlohmann::json;

// Each table entry ties a method name and its parameter list to a lambda that reads the arguments
// by position, calls one front-end operation and wraps the result as JSON. The index and accessor
// in the lambda must match the parameter list: swapping two parameters means changing both. The
// lambdas hold the front-end by reference, so it has to outlive every request and every idle call
// made through the dispatcher.
void addAlphabeticMethods(JsonRpc2Server &rpc, Kv4Server &kv4) {
  rpc.add("setLanguage", {{"language", RpcType::String}},
          [&kv4](const RpcArguments &a) { return json(kv4.setLanguage(a.text(0))); });
  rpc.add("processSymbol", {{"symbol", RpcType::String}, {"forceExplicitAdd", RpcType::Boolean}},
          [&kv4](const RpcArguments &a) { return json(kv4.processSymbol(a.text(0), a.flag(1))); });
  rpc.add("processBackspace", {},
          [&kv4](const RpcArguments &) { return json(kv4.processBackspace()); });
  rpc.add("reactivateWord", {{"word", RpcType::String}},
          [&kv4](const RpcArguments &a) { return json(kv4.reactivateWord(a.text(0))); });
  rpc.add("acceptWord", {{"word", RpcType::String}, {"appendSpace", RpcType::Boolean}},
          [&kv4](const RpcArguments &a) { return json(kv4.acceptWord(a.text(0), a.flag(1))); });
  rpc.add("acceptPrediction", {{"index", RpcType::Integer}},
          [&kv4](const RpcArguments &a) { return json(kv4.acceptPrediction(a.integer(0))); });
  rpc.add("resetState", {}, [&kv4](const RpcArguments &) { return json(kv4.resetState()); });
  rpc.add("setShiftState", {{"state", RpcType::Integer}},
          [&kv4](const RpcArguments &a) { return json(kv4.setShiftState(a.integer(0))); });
  // The argument indexes follow the list above them: 0 is the width, 1 the height, 2 the buttons.
  rpc.add("setLayout",
          {{"width", RpcType::Integer}, {"height", RpcType::Integer}, {"buttons", RpcType::Buttons}},
          [&kv4](const RpcArguments &a) {
            return json(kv4.setLayout(a.integer(0), a.integer(1), a.buttons(2)));
          });
  rpc.add("setContext", {{"text", RpcType::String}},
          [&kv4](const RpcArguments &a) { return json(kv4.setContext(a.text(0))); });
  // A vector of strings turns into a JSON array of strings, so an empty list is answered as [] and
  // not as null.
  rpc.add("getCandidates", {}, [&kv4](const RpcArguments &) { return json(kv4.getCandidates()); });
  // Not a method: the transport runs it between frames when nothing waits to be read, and no reply
  // is sent. A following getCandidates can then take the list already built.
  rpc.addIdleWork([&kv4] { kv4.prepareCandidates(); });
}

// The Cp ending is part of the wire name: processSymbol, resetState and others are registered for
// the alphabetic front-end on the same dispatcher and would collide without it.
void addChineseMethods(JsonRpc2Server &rpc, Kv4CpServer &cp) {
  rpc.add("processSymbolCp", {{"symbol", RpcType::String}},
          [&cp](const RpcArguments &a) { return json(cp.processSymbol(a.text(0))); });
  rpc.add("processBackspaceCp", {},
          [&cp](const RpcArguments &) { return json(cp.processBackspace()); });
  rpc.add("resetStateCp", {}, [&cp](const RpcArguments &) { return json(cp.resetState()); });
  rpc.add("setContextCp", {{"text", RpcType::String}},
          [&cp](const RpcArguments &a) { return json(cp.setContext(a.text(0))); });
  // The pair goes out as a two-element array in the order first, second: a result of {0, 2} is
  // sent as [0,2].
  rpc.add("acceptPhraseCp", {{"index", RpcType::Integer}}, [&cp](const RpcArguments &a) {
    std::pair<int, int> result = cp.acceptPhrase(a.integer(0));
    return json::array({result.first, result.second});
  });
  rpc.add("setMohuEnabledCp", {{"enabled", RpcType::Boolean}},
          [&cp](const RpcArguments &a) { return json(cp.setMohuEnabled(a.flag(0))); });
  rpc.add("setInputModeCp", {{"inputMode", RpcType::String}},
          [&cp](const RpcArguments &a) { return json(cp.setInputMode(a.text(0))); });
  rpc.add("setInputMethodCp", {{"inputMethod", RpcType::String}},
          [&cp](const RpcArguments &a) { return json(cp.setInputMethod(a.text(0))); });
  rpc.add("phraseCandidatesCp", {{"text", RpcType::String}},
          [&cp](const RpcArguments &a) { return json(cp.phraseCandidates(a.text(0))); });
  // The phrase limit is taken by position only.
  rpc.add("getCandidatesCp", {{"", RpcType::Integer}}, [&cp](const RpcArguments &a) {
    std::pair<std::vector<std::string>, int> result = cp.getCandidates(a.integer(0));
    // The phrase list is nested, not spread out: two phrases and the number 5 give [["a","b"],5].
    return json::array({result.first, result.second});
  });
}

// Strokes take several calls, and the state between them lives in the front-end, not here.
void addHandwritingMethods(JsonRpc2Server &rpc, HwrEngineServer &hwr) {
  rpc.add("setBoxSizeHwr", {{"width", RpcType::Integer}, {"height", RpcType::Integer}},
          [&hwr](const RpcArguments &a) { return json(hwr.setBoxSize(a.integer(0), a.integer(1))); });
  rpc.add("setInputModeHwr", {{"inputMode", RpcType::String}},
          [&hwr](const RpcArguments &a) { return json(hwr.setInputMode(a.text(0))); });
  rpc.add("beginArcAddition", {},
          [&hwr](const RpcArguments &) { return json(hwr.beginArcAddition()); });
  // One array parameter carries all the points; the reply holds the integer first, then the array
  // of strings.
  rpc.add("addArc", {{"points", RpcType::Numbers}}, [&hwr](const RpcArguments &a) {
    std::pair<int, std::vector<std::string>> result = hwr.addArc(a.integers(0));
    return json::array({result.first, result.second});
  });
  rpc.add("endArcAddition", {}, [&hwr](const RpcArguments &) { return json(hwr.endArcAddition()); });
}
