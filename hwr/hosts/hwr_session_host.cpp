// The handwriting hosts' engine side: the boxed session defaults, the database load with its
// switch of the session, pages and arcs, and the recognition into the 50 result slots.
#include "hwr_session_host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "hwr_input_modes.h"

namespace {

// The whole file in a new block; false after telling the log why not.
bool readDatabaseFile(const std::string &path, HwrHostLog *log, std::unique_ptr<u8[]> *image,
                      u32 *size) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    log->databaseFailure("Stylora: unable to open static database file.");
    return false;
  }
  struct stat info;
  if (fstat(fd, &info) != 0) {
    log->databaseFailure("Stylora: unable to get static database file size.");
    close(fd);
    return false;
  }
  // The engine takes the image size as 32 bits; a larger file could not be a database.
  const size_t bytes = (size_t)info.st_size;
  std::unique_ptr<u8[]> block(new u8[bytes > 0 ? bytes : 1]);
  const ssize_t got = info.st_size <= (off_t)UINT32_MAX ? read(fd, block.get(), bytes) : -1;
  close(fd);
  if (got < 0 || (size_t)got != bytes) {
    log->databaseFailure("Stylora: unable to read database content.");
    return false;
  }
  *image = std::move(block);
  *size = (u32)bytes;
  return true;
}

bool holds16Bits(i32 value) { return value >= INT16_MIN && value <= INT16_MAX; }

}  // namespace

HwrSessionHost::HwrSessionHost(HwrHostLog *log) : log_(log) {
  settings_.writingMode = VarnekWritingBoxed;
  settings_.boxes = &writingBox_;
  settings_.boxCount = 1;
  for (int i = 0; i < kCandidateSlots; ++i) {
    candidates_[i] = {};
    candidates_[i].text = texts_[i];
  }
  memset(texts_, 0, sizeof(texts_));
}

HwrSessionHost::~HwrSessionHost() {
  if (sessionOpen_) varnekCJKEndSession(session());
}

VarnekSession *HwrSessionHost::session() const {
  return reinterpret_cast<VarnekSession *>(session_.get());
}

int HwrSessionHost::setBoxSize(u16 width, u16 height) {
  writingBox_.width = width;
  writingBox_.height = height;
  if (!sessionOpen_) return VARNEK_OK;
  const int status = varnekCJKChangeSessionSettings(session(), &settings_);
  if (status != VARNEK_OK)
    log_->engineFailure("Stylora: varnekCJKChangeSessionSettings failed with error code ", status);
  return status;
}

HwrModeResult HwrSessionHost::setInputMode(const std::string &name) {
  if (arcAdding_) finishArcAddition();
  const HwrInputMode *mode = findHwrInputMode(name);
  if (mode == nullptr) return kHwrModeNoDatabase;
  std::unique_ptr<u8[]> image;
  u32 size = 0;
  if (!readDatabaseFile(hwrDatabasePath(*mode), log_, &image, &size)) return kHwrModeNoDatabase;

  // The mode's ids go into the settings only with its database, so that a database that
  // failed to load, or that the session refused, never meets the other mode's ids.
  const VarnekSessionSettings previousSettings = settings_;
  std::unique_ptr<u8[]> previousImage = std::move(image_);
  image_ = std::move(image);
  settings_.staticDB = image_.get();
  settings_.staticDBSize = size;
  selectHwrInputMode(*mode, &settings_);
  const bool wasOpen = sessionOpen_;
  if (initSession()) return kHwrModeReady;  // the previous image is no longer used
  if (wasOpen) {
    // The session still reads the previous image under the previous ids.
    image_ = std::move(previousImage);
    settings_.staticDB = previousSettings.staticDB;
    settings_.staticDBSize = previousSettings.staticDBSize;
    settings_.selection = previousSettings.selection;
  }
  return kHwrModeSessionFailed;
}

bool HwrSessionHost::initSession() {
  if (sessionOpen_) {
    const int status = varnekCJKChangeSessionSettings(session(), &settings_);
    if (status == VARNEK_OK) return true;
    log_->engineFailure("Stylora: varnekCJKChangeSessionSettings failed with error code ", status);
    return false;
  }
  // A block left by a failed earlier start is used again.
  if (!session_) session_.reset(new uint64_t[((size_t)varnekCJKGetSessionSize() + 7) / 8]);
  int status = varnekCJKBeginSession(session(), &settings_, nullptr);
  if (status != VARNEK_OK) {
    log_->engineFailure("Stylora: engine initialization failed with error code ", status);
    return false;
  }
  status = varnekCJKVerifySession(session());
  if (status != VARNEK_OK) {
    log_->engineFailure("Stylora: varnekCJKVerifySession failed with error code ", status);
    return false;
  }
  sessionOpen_ = true;
  return true;
}

int HwrSessionHost::beginArcAddition() {
  arcId_ = 0;
  const int status = varnekCJKBeginArcAddition(session());
  if (status != VARNEK_OK) {
    log_->engineFailure("Stylora: varnekCJKBeginArcAddition failed with error code ", status);
    return status;
  }
  arcAdding_ = true;
  return VARNEK_OK;
}

int HwrSessionHost::finishArcAddition() {
  arcAdding_ = false;
  const int status = varnekCJKEndArcAddition(session());
  if (status != VARNEK_OK)
    log_->engineFailure("Stylora: varnekCJKEndArcAddition failed with error code ", status);
  return status;
}

int HwrSessionHost::endArcAddition() { return arcAdding_ ? finishArcAddition() : VARNEK_OK; }

HwrArcResult HwrSessionHost::addArc(const i32 *values, size_t count) {
  if (!arcAdding_) return {VARNEK_ERR_PAGE_NOT_OPEN, 0};
  int status = varnekCJKStartNewArc(session(), arcId_);
  if (status != VARNEK_OK)
    log_->engineFailure("Stylora: varnekCJKStartNewArc failed with error code ", status);
  int refused = VARNEK_OK;
  for (size_t i = 0; i + 1 < count; i += 2) {
    if (!holds16Bits(values[i]) || !holds16Bits(values[i + 1])) {
      refused = kHwrCoordinateRefused;
      log_->engineFailure("Stylora: a point outside the 16-bit range was refused with error code ",
                          refused);
      break;
    }
    status = varnekCJKAddPoint(session(), values[i], values[i + 1], arcId_);
    if (status != VARNEK_OK) {
      log_->engineFailure("Stylora: varnekCJKAddPoint failed with error code ", status);
      break;
    }
  }
  status = varnekCJKCommitArc(session(), arcId_);
  if (status != VARNEK_OK) {
    log_->engineFailure("Stylora: varnekCJKCommitArc failed with error code ", status);
    // An arc whose commit failed stays open in the engine, and every later arc of the page
    // and its recognition would fail on it; withdrawn, the page goes on without it. (When
    // the arc is not open, there is nothing to withdraw and the answer says only that.)
    varnekCJKCancelArc(session(), arcId_);
  }
  ++arcId_;
  const u16 found = recognize();
  return {status != VARNEK_OK ? status : refused, found};
}

u16 HwrSessionHost::recognize() {
  u16 count = 0;
  const int status = varnekCJKRecognize(session(), candidates_, kCandidateSlots, &count, kTextUnits,
                                        &kHwrRecognitionSettings, nullptr);
  if (status != VARNEK_OK) {
    log_->engineFailure("Stylora: varnekCJKRecognize failed with error code ", status);
    return 0;
  }
  return count;
}

const u16 *HwrSessionHost::candidate(u16 i, u16 *length) const {
  *length = candidates_[i].length < kTextUnits ? candidates_[i].length : (u16)kTextUnits;
  return candidates_[i].text;
}
