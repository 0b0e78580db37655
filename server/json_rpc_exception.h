// The error of the server's JSON-RPC layer: a JSON-RPC error code with its message, raised
// by the socket layer for its own failures and by operations whose result cannot be made.
#ifndef KV4_SERVER_JSON_RPC_EXCEPTION_H
#define KV4_SERVER_JSON_RPC_EXCEPTION_H

#include <stdexcept>
#include <string>

enum JsonRpcErrorCode {
  kJsonRpcParseError = -32700,
  kJsonRpcInvalidRequest = -32600,
  kJsonRpcMethodNotFound = -32601,
  kJsonRpcInvalidParams = -32602,
  kJsonRpcInternalError = -32603,
  // Implementation-defined server errors.
  kJsonRpcEngineError = -32000,  // an engine answer that the result cannot carry
  kJsonRpcTransportError = -32003,
};

// what() is the code in decimal, a colon, a blank and the message.
class JsonRpcException : public std::runtime_error {
 public:
  JsonRpcException(int code, const std::string &message)
      : std::runtime_error(std::to_string(code) + ": " + message), code_(code), message_(message) {}

  int code() const { return code_; }
  const std::string &message() const { return message_; }

 private:
  int code_;
  std::string message_;
};

#endif
