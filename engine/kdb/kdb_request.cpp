// Notices to the host through the optional request callback: a multitap timeout wanted,
// a page that became current, keyboard size or offset set. Their results are ignored.
#include "kdb/lx5_kdb_int.h"

void _LX5KDB_RequestPage(LX5KDBInfo *kdb, u32 kdbNumber, u16 page) {
  if (kdb->requestCallback == nullptr) return;
  LX5KDB_Request request = {};
  request.type = LX5KDBRequestPage;
  request.page.kdbNumber = kdbNumber;
  request.page.page = page;
  kdb->requestCallback(kdb, nullptr, &request);
}

void _LX5KDB_RequestGeometry(LX5KDBInfo *kdb) {
  if (kdb->requestCallback == nullptr) return;
  LX5KDB_Request request = {};
  request.type = LX5KDBRequestGeometry;
  kdb->requestCallback(kdb, nullptr, &request);
}

LX5STATUS _LX5KDB_RequestTimeout(LX5KDBInfo *kdb, u16 multitapKey) {
  LX5KDB_Request request = {};
  request.type = LX5KDBRequestTimeout;
  request.timeout.one = 1;
  request.timeout.key = (u32)multitapKey + 1;
  return kdb->requestCallback(kdb, kdb->buffer, &request);
}
