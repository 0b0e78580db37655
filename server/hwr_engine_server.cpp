// The handwriting front-end's operations. The recognition engine is not built yet, so
// each one answers that it is not available rather than a result it could not have made.
#include "hwr_engine_server.h"

#include "json_rpc_exception.h"

// TODO(kv4): the session settings' defaults, the result records and their text buffers.
HwrEngineServer::HwrEngineServer() {}

HwrEngineServer::~HwrEngineServer() {}

// TODO(kv4): store the box and apply it to an open session.
int HwrEngineServer::setBoxSize(int, int) { throwNotAvailableYet("setBoxSizeHwr"); }

// TODO(kv4): load the hdb file of the mode and open or re-configure the session.
int HwrEngineServer::setInputMode(const std::string &) { throwNotAvailableYet("setInputModeHwr"); }

// TODO(kv4): varnekCJKBeginArcAddition.
int HwrEngineServer::beginArcAddition() { throwNotAvailableYet("beginArcAddition"); }

// TODO(kv4): add the arc point by point, commit it and recognise the page.
std::pair<int, std::vector<std::string>> HwrEngineServer::addArc(const std::vector<int32_t> &) {
  throwNotAvailableYet("addArc");
}

// TODO(kv4): varnekCJKEndArcAddition on an open page.
int HwrEngineServer::endArcAddition() { throwNotAvailableYet("endArcAddition"); }
