// Argument mapping and type checks of the dispatcher: arity, named parameters, the JSON
// type of each argument, the 32-bit range of integers, and the Button and number arrays.
#include "json_rpc_params.h"

#include <cmath>
#include <limits>
#include <optional>

#include "json_rpc_exception.h"

using nlohmann::json;

namespace {

// Turns a request's "params" into typed values, one per declared parameter and in declared order.
// mapArguments first lines up pointers to the given values, by name or by position, and checks
// their number. readArgument then checks each JSON type and converts the value, leaving arrays to
// readArrayArgument. The first problem ends the work with an exception, so the caller gets a full
// list or none.
const char kInvalid[] = "invalid parameter: ";

[[noreturn]] void refuse(const std::string &text) {
  throw JsonRpcException(kJsonRpcInvalidParams, kInvalid + text);
}

// How the refusals name a parameter: its name in double quotes, or its position.
std::string label(const RpcParam &param, size_t position) {
  // Positions count from 0: the second of two unnamed parameters is reported as 1.
  if (param.name.empty()) return std::to_string(position);
  return "\"" + param.name + "\"";
}

const char *expectedName(RpcType type) {
  switch (type) {
    case RpcType::String: return "string";
    case RpcType::Boolean: return "boolean";
    case RpcType::Integer: return "integer";
    case RpcType::Buttons:
    case RpcType::Numbers: return "array";
  }
  return "";
}

// Numbers are told apart as integer or float, other values by their JSON type.
std::string givenName(const json &value) {
  // The library's type_name() says "number" for both kinds, which would not explain why 1.5 is
  // refused as an integer.
  if (value.is_number_integer()) return "integer";
  if (value.is_number_float()) return "float";
  return value.type_name();
}

std::optional<int32_t> integerInRange(const json &value) {
  // Unsigned values are compared before any narrowing: read as int64_t, 18446744073709551615 would
  // turn into -1 and pass the range check below.
  if (value.is_number_unsigned()) {
    uint64_t number = value.get<uint64_t>();
    if (number > (uint64_t)std::numeric_limits<int32_t>::max()) return std::nullopt;
    return (int32_t)number;
  }
  int64_t number = value.get<int64_t>();
  if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return (int32_t)number;
}

// Any JSON number as a 32-bit integer, a fraction cut off; nothing when it lies outside.
std::optional<int32_t> numberAsInteger(const json &value) {
  if (value.is_number_integer()) return integerInRange(value);
  // Cutting comes before the range test, so 2147483647.9 is taken as 2147483647, and -2.7 becomes
  // -2.
  double number = std::trunc(value.get<double>());
  // The test is negated so that NaN, which fails both comparisons, is refused too. Casting a
  // double that does not fit would be undefined.
  if (!(number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max()))
    return std::nullopt;
  return (int32_t)number;
}

// Elements of the arrays are refused with the JSON library's own description.
[[noreturn]] void refuseElement(const json &value, const char *expected) {
  // Thrown as the library's own type, so the handler in readArrayArgument treats it like a failed
  // get() or at().
  throw json::type_error::create(
      302, std::string("type must be ") + expected + ", but is " + value.type_name(), &value);
}

// Looser than an Integer parameter: 12.7 is read as 12 here. A range refusal names the whole array
// parameter, not the element at fault.
int32_t readNumber(const json &value, const RpcParam &param, size_t position) {
  if (!value.is_number()) refuseElement(value, "number");
  std::optional<int32_t> number = numberAsInteger(value);
  if (!number) refuse("exceeds value range of integer for parameter " + label(param, position));
  return *number;
}

// Member by member in this order, each looked up by name; other members are ignored.
Button readButton(const json &element, const RpcParam &param, size_t position) {
  Button button;
  // at() throws type_error when the element is no object and out_of_range when the member is
  // missing; readArrayArgument turns these into different error codes.
  button.x = readNumber(element.at("x"), param, position);
  button.y = readNumber(element.at("y"), param, position);
  button.width = readNumber(element.at("width"), param, position);
  button.height = readNumber(element.at("height"), param, position);
  button.text = element.at("text").get<std::string>();
  button.shiftText = element.at("shiftText").get<std::string>();
  return button;
}

RpcArguments::Value readArrayArgument(const json &value, const RpcParam &param, size_t position) {
  // Only the library's exceptions are translated. A range refusal from readNumber is already a
  // JsonRpcException and passes both handlers unchanged.
  try {
    if (param.type == RpcType::Buttons) {
      std::vector<Button> buttons;
      buttons.reserve(value.size());
      for (const json &element : value) buttons.push_back(readButton(element, param, position));
      return buttons;
    }
    std::vector<int32_t> numbers;
    numbers.reserve(value.size());
    for (const json &element : value) numbers.push_back(readNumber(element, param, position));
    return numbers;
  } catch (const json::type_error &e) {
    refuse(e.what());
  } catch (const json::out_of_range &e) {
    throw JsonRpcException(kJsonRpcInternalError, std::string("internal server error: ") + e.what());
  }
}

RpcArguments::Value readArgument(const json &value, const RpcParam &param, size_t position) {
  bool typeMatches = false;
  switch (param.type) {
    case RpcType::String: typeMatches = value.is_string(); break;
    case RpcType::Boolean: typeMatches = value.is_boolean(); break;
    // Goes by how the number is stored, so 3.0, parsed as a float, is refused although its value
    // is whole.
    case RpcType::Integer: typeMatches = value.is_number_integer(); break;
    case RpcType::Buttons:
    case RpcType::Numbers: typeMatches = value.is_array(); break;
  }
  if (!typeMatches) {
    refuse(std::string("must be ") + expectedName(param.type) + ", but is " + givenName(value) +
           " for parameter " + label(param, position));
  }
  switch (param.type) {
    case RpcType::String: return value.get<std::string>();
    case RpcType::Boolean: return value.get<bool>();
    case RpcType::Integer: {
      std::optional<int32_t> number = integerInRange(value);
      if (!number) refuse("exceeds value range of integer for parameter " + label(param, position));
      return *number;
    }
    case RpcType::Buttons:
    case RpcType::Numbers: break;
  }
  return readArrayArgument(value, param, position);
}

bool takesNames(const std::vector<RpcParam> &params) {
  // Without parameters there is nothing to name, so even an empty object is refused for such a
  // method.
  if (params.empty()) return false;
  for (const RpcParam &param : params) {
    if (param.name.empty()) return false;
  }
  return true;
}

}  // namespace

RpcArguments mapArguments(const std::vector<RpcParam> &params, const json &paramsMember) {
  std::vector<const json *> given;
  if (paramsMember.is_object()) {
    if (!takesNames(params)) refuse("procedure doesn't support named parameter");
    // Only declared names are looked up, so extra members of the object are ignored, whereas extra
    // array entries fail the count below.
    for (const RpcParam &param : params) {
      auto found = paramsMember.find(param.name);
      if (found == paramsMember.end()) refuse("missing named parameter \"" + param.name + "\"");
      given.push_back(&*found);
    }
  } else if (paramsMember.is_array()) {
    for (const json &value : paramsMember) given.push_back(&value);
  }
  // Null or any other non-container leaves the list empty, which suits only a method without
  // parameters; one with two reports "expected 2 argument(s), but found 0". The check also keeps
  // both indexes in the loop below within range.
  if (given.size() != params.size()) {
    refuse("expected " + std::to_string(params.size()) + " argument(s), but found " +
           std::to_string(given.size()));
  }
  std::vector<RpcArguments::Value> values;
  values.reserve(params.size());
  for (size_t i = 0; i < params.size(); ++i) values.push_back(readArgument(*given[i], params[i], i));
  return RpcArguments(std::move(values));
}
