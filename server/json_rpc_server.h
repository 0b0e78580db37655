// The JSON-RPC 2.0 dispatcher: the method table, the checks of a request's envelope,
// notifications and batches; a request text goes in, the reply text comes out.
#ifndef KV4_SERVER_JSON_RPC_SERVER_H
#define KV4_SERVER_JSON_RPC_SERVER_H

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "json_rpc_params.h"

class JsonRpc2Server {
 public:
  using Handler = std::function<nlohmann::json(const RpcArguments &)>;

  // Registers a method with its parameters in declaration order (see RpcParam).
  void add(const std::string &name, std::vector<RpcParam> params, Handler handler);

  // The reply text to one frame's text; empty when nothing is to be answered (notifications).
  std::string handleRequest(const std::string &request) const;

  // A reply that carries an error with a null id, for failures outside any request.
  static std::string errorReply(int code, const std::string &message);

  // Work a front-end does ahead while its client is quiet, so that the request that most
  // likely follows finds it done; the transport runs it whenever no request waits.
  void addIdleWork(std::function<void()> work);
  void runIdleWork() const;

 private:
  struct Method {
    std::vector<RpcParam> params;
    Handler handler;
  };

  // False when the request is a notification.
  bool handleOne(const nlohmann::json &request, nlohmann::json *reply) const;

  std::map<std::string, Method> methods_;
  std::vector<std::function<void()>> idleWork_;
};

#endif
