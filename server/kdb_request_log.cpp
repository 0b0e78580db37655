// Logging of the keyboard layer's requests: nothing is timed out or resized here, so the
// request's kind is all that is read.
#include "kdb_request_log.h"

#include <iostream>

LX5STATUS LX5Handle_KDB_Request(LX5KDBInfo *, LX5WordSymbInfo *, LX5KDB_Request *request) {
  if (request->type == 0) {
    std::cout << "KDB_Request was asked for nothing" << std::endl;
  } else if (request->type == LX5KDBRequestTimeout) {
    std::cout << "KDB Request was asked for timeout" << std::endl;
  } else {
    std::cout << "LX5STATUS LX5Handle_KDB_Request(LX5KDBInfo*, LX5WordSymbInfo*, LX5KDB_Request*)"
              << ": " << request->type << std::endl;
  }
  return LX5_OK;
}
