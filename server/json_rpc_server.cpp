// The dispatcher's request handling: parse (to a bounded depth), envelope checks in a fixed
// order, method lookup, the call, and the reply, always serialisable whatever the input held.
#include "json_rpc_server.h"

#include "json_rpc_exception.h"

using nlohmann::json;

namespace {

// No request needs more than a few levels (a batch of calls whose buttons are objects); far
// deeper values are refused before they are built, since copying or comparing one recurses.
const int kMaxNesting = 64;

// The library's own tree builder, stopped at the first array or object past the limit. Its
// parse errors throw as json::parse's do.
class NestingBoundedBuilder : public nlohmann::detail::json_sax_dom_parser<json> {
 public:
  explicit NestingBoundedBuilder(json *root) : json_sax_dom_parser(*root) {}

  bool start_object(std::size_t size) { return enter() && json_sax_dom_parser::start_object(size); }
  bool end_object() {
    --depth_;
    return json_sax_dom_parser::end_object();
  }
  bool start_array(std::size_t size) { return enter() && json_sax_dom_parser::start_array(size); }
  bool end_array() {
    --depth_;
    return json_sax_dom_parser::end_array();
  }

 private:
  bool enter() { return ++depth_ <= kMaxNesting; }

  int depth_ = 0;
};

// False when the text nests deeper than the limit; throws json::exception when it is not JSON.
bool parseBounded(const std::string &text, json *parsed) {
  NestingBoundedBuilder builder(parsed);
  return json::sax_parse(text, &builder);
}

json errorObject(const json &id, int code, const std::string &message) {
  return json{{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

bool isValidId(const json &id) { return id.is_number() || id.is_string() || id.is_null(); }

// Texts of the request (a parser's message quoting what it read, an id) may hold invalid
// UTF-8; the writer replaces it instead of failing.
std::string serialise(const json &reply) {
  return reply.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

void JsonRpc2Server::add(const std::string &name, std::vector<RpcParam> params, Handler handler) {
  methods_[name] = Method{std::move(params), std::move(handler)};
}

void JsonRpc2Server::addIdleWork(std::function<void()> work) { idleWork_.push_back(std::move(work)); }

void JsonRpc2Server::runIdleWork() const {
  for (const std::function<void()> &work : idleWork_) work();
}

std::string JsonRpc2Server::errorReply(int code, const std::string &message) {
  return serialise(errorObject(nullptr, code, message));
}

bool JsonRpc2Server::handleOne(const json &request, json *reply) const {
  if (!request.is_object()) {
    *reply = errorObject(nullptr, kJsonRpcInvalidRequest, "invalid request: expected object");
    return true;
  }
  auto idMember = request.find("id");
  bool hasId = idMember != request.end();
  json id = hasId && isValidId(*idMember) ? *idMember : json(nullptr);

  auto version = request.find("jsonrpc");
  if (version == request.end() || !version->is_string() || *version != "2.0") {
    *reply = errorObject(id, kJsonRpcInvalidRequest,
                         "invalid request: missing jsonrpc field set to \"2.0\"");
    return true;
  }
  auto methodMember = request.find("method");
  if (methodMember == request.end() || !methodMember->is_string()) {
    *reply = errorObject(id, kJsonRpcInvalidRequest, "invalid request: method field must be a string");
    return true;
  }
  if (hasId && !isValidId(*idMember)) {
    *reply = errorObject(id, kJsonRpcInvalidRequest,
                         "invalid request: id field must be a number, string or null");
    return true;
  }
  // Referred to, not copied: a copy of a value costs as much as the value.
  static const json kNoParams;
  auto paramsMember = request.find("params");
  const json &params = paramsMember == request.end() ? kNoParams : *paramsMember;
  if (!params.is_array() && !params.is_object() && !params.is_null()) {
    *reply = errorObject(id, kJsonRpcInvalidRequest,
                         "invalid request: params field must be an array, object or null");
    return true;
  }
  // No method is registered as a notification: a request without an id calls nothing.
  if (!hasId) return false;

  const std::string &name = methodMember->get_ref<const std::string &>();
  auto method = methods_.find(name);
  if (method == methods_.end()) {
    *reply = errorObject(id, kJsonRpcMethodNotFound, "method not found: " + name);
    return true;
  }
  try {
    RpcArguments arguments = mapArguments(method->second.params, params);
    *reply = json{{"jsonrpc", "2.0"}, {"id", id}, {"result", method->second.handler(arguments)}};
  } catch (const JsonRpcException &e) {
    *reply = errorObject(id, e.code(), e.message());
  } catch (const std::exception &e) {
    *reply = errorObject(id, kJsonRpcInternalError, std::string("internal server error: ") + e.what());
  }
  return true;
}

std::string JsonRpc2Server::handleRequest(const std::string &request) const {
  json parsed;
  try {
    if (!parseBounded(request, &parsed)) {
      return errorReply(kJsonRpcInvalidRequest, "invalid request: nested deeper than " +
                                                    std::to_string(kMaxNesting) + " levels");
    }
  } catch (const json::exception &e) {
    return serialise(errorObject(nullptr, kJsonRpcParseError, std::string("parse error: ") + e.what()));
  }
  if (parsed.is_object()) {
    json reply;
    return handleOne(parsed, &reply) ? serialise(reply) : std::string();
  }
  if (!parsed.is_array()) {
    return errorReply(kJsonRpcInvalidRequest, "invalid request: expected array or object");
  }
  if (parsed.empty()) return errorReply(kJsonRpcInvalidRequest, "invalid request: empty batch");
  json replies = json::array();
  for (const json &member : parsed) {
    json reply;
    if (handleOne(member, &reply)) replies.push_back(std::move(reply));
  }
  // A batch of notifications only is answered like one notification.
  return replies.empty() ? std::string() : serialise(replies);
}
