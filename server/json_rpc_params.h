// The parameters of a registered method and the arguments of one call: "params" mapped by
// position or by name onto the registered list, each argument checked against its type.
#ifndef KV4_SERVER_JSON_RPC_PARAMS_H
#define KV4_SERVER_JSON_RPC_PARAMS_H

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

#include "button.h"

enum class RpcType {
  String,   // a JSON string
  Boolean,  // true or false
  Integer,  // a JSON integer within the signed 32-bit range
  Buttons,  // an array of Button objects
  Numbers,  // an array of numbers, each cut to a 32-bit integer
};

// A parameter without a name is taken by position only; a method takes an object "params"
// only when every one of its parameters has a name.
struct RpcParam {
  std::string name;
  RpcType type;
};

class RpcArguments {
 public:
  using Value = std::variant<std::string, bool, int32_t, std::vector<Button>, std::vector<int32_t>>;

  explicit RpcArguments(std::vector<Value> values) : values_(std::move(values)) {}

  const std::string &text(size_t i) const { return std::get<std::string>(values_.at(i)); }
  bool flag(size_t i) const { return std::get<bool>(values_.at(i)); }
  int32_t integer(size_t i) const { return std::get<int32_t>(values_.at(i)); }
  const std::vector<Button> &buttons(size_t i) const {
    return std::get<std::vector<Button>>(values_.at(i));
  }
  const std::vector<int32_t> &integers(size_t i) const {
    return std::get<std::vector<int32_t>>(values_.at(i));
  }

 private:
  std::vector<Value> values_;
};

// Maps the request's "params" (null when absent) onto the parameters. Throws
// JsonRpcException: -32602 for a refused mapping or argument, -32603 for a Button that
// lacks a member.
RpcArguments mapArguments(const std::vector<RpcParam> &params, const nlohmann::json &paramsMember);

#endif
