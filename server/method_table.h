// Registration of the server's 26 JSON-RPC methods, each front-end's group in table order,
// with the names and types of their parameters.
#ifndef KV4_SERVER_METHOD_TABLE_H
#define KV4_SERVER_METHOD_TABLE_H

class HwrEngineServer;
class JsonRpc2Server;
class Kv4CpServer;
class Kv4Server;

void addAlphabeticMethods(JsonRpc2Server &dispatcher, Kv4Server &server);
void addChineseMethods(JsonRpc2Server &dispatcher, Kv4CpServer &server);
void addHandwritingMethods(JsonRpc2Server &dispatcher, HwrEngineServer &server);

#endif
