// The handwriting front-end's operations over the shared session host, with its failures
// logged as lines on standard output and the candidates turned into UTF-8.
#include "hwr_engine_server.h"

#include <iostream>

#include "text_convert.h"

HwrEngineServer::HwrEngineServer() : host_(this) {}

HwrEngineServer::~HwrEngineServer() {}

void HwrEngineServer::engineFailure(const char *text, int status) {
  std::cout << text << status << std::endl;
}

void HwrEngineServer::databaseFailure(const char *text) { std::cout << text << "\n"; }

int HwrEngineServer::setBoxSize(int width, int height) {
  // A size the box's 16-bit fields cannot hold is refused, not cut to its low bits.
  if (width < 0 || width > UINT16_MAX || height < 0 || height > UINT16_MAX) {
    engineFailure("Stylora: a box size outside 0 to 65535 was refused with error code ",
                  kHwrCoordinateRefused);
    return kHwrCoordinateRefused;
  }
  return host_.setBoxSize((u16)width, (u16)height);
}

int HwrEngineServer::setInputMode(const std::string &inputMode) {
  return host_.setInputMode(inputMode);
}

int HwrEngineServer::beginArcAddition() { return host_.beginArcAddition(); }

std::pair<int, std::vector<std::string>> HwrEngineServer::addArc(const std::vector<int32_t> &points) {
  const HwrArcResult result = host_.addArc(points.data(), points.size());
  std::vector<std::string> candidates;
  for (u16 i = 0; i < result.candidates; ++i) {
    u16 length = 0;
    const u16 *text = host_.candidate(i, &length);
    candidates.push_back(utf16ToUtf8(text, length));
  }
  return {result.status, candidates};
}

int HwrEngineServer::endArcAddition() { return host_.endArcAddition(); }
