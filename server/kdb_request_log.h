// The keyboard request callback of the server's front-ends: it logs what the keyboard
// layer asks for and answers 0.
#ifndef KV4_SERVER_KDB_REQUEST_LOG_H
#define KV4_SERVER_KDB_REQUEST_LOG_H

#include "kdb/lx5_kdb.h"

LX5STATUS LX5Handle_KDB_Request(LX5KDBInfo *kdb, LX5WordSymbInfo *buffer, LX5KDB_Request *request);

#endif
