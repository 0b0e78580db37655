// LX5AWLdbReadData of the plug-in tests: a few databases written by the LDB writer, one of
// them with a damaged byte so that its checksum fails.
#include "test_ldb_data.h"

#include <map>

#include "aw_fixture.h"
#include "lx5_ldb_data.h"

namespace {

std::map<u32, std::vector<u8>> BuildImages() {
  std::map<u32, std::vector<u8>> images;
  images[0x109] = AwEngine::BuildWords(9, {u"hello", u"help", u"the"});
  images[0x10C] = AwEngine::BuildWords(12, {u"le", u"la", u"bonjour"});
  std::vector<u8> german = AwEngine::BuildWords(7, {u"der", u"die", u"das"});
  german.back() ^= 0xFF;
  images[0x107] = german;
  return images;
}

}  // namespace

std::vector<u32> &LdbRequests() {
  static std::vector<u32> requests;
  return requests;
}

LX5STATUS LX5AWLdbReadData(LX5AWHandle *handle, const void **data, u32 *size) {
  static const std::map<u32, std::vector<u8>> images = BuildImages();
  u32 number = handle->pState->dwLdbNumberLoading;
  LdbRequests().push_back(number);
  auto it = images.find(number);
  if (it == images.end()) return LX5_ERR_NOT_AVAILABLE;
  *data = it->second.data();
  *size = (u32)it->second.size();
  return LX5_OK;
}
