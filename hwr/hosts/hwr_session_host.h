// The engine side that both handwriting hosts run: one recognition session in a writing box,
// its settings and result records, the hdb image of the input mode, and pages of arcs.
#ifndef KV4_HWR_SESSION_HOST_H
#define KV4_HWR_SESSION_HOST_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "lx5_hwr.h"

// Where a host writes its failures: each host has its own stream and line form.
class HwrHostLog {
 public:
  // An engine call's failure: the fixed text (ending in "error code ") and the status.
  virtual void engineFailure(const char *text, int status) = 0;
  // A database file that could not be opened, sized or read.
  virtual void databaseFailure(const char *text) = 0;

 protected:
  ~HwrHostLog() = default;
};

// The answers of setInputMode.
enum HwrModeResult {
  kHwrModeReady = 0,          // the mode's database is in use by an open session
  kHwrModeSessionFailed = 1,  // the session could not begin, verify or take the new settings
  kHwrModeNoDatabase = 11,    // unknown mode, or its file could not be opened, sized or read
};

// A coordinate that the engine's 16-bit points cannot hold is refused with this status,
// rather than reaching the engine cut to its low 16 bits.
enum { kHwrCoordinateRefused = VARNEK_ERR_ARGUMENT_UNSUPPORTED };

struct HwrArcResult {
  int status;       // the commit's status, or the refusal of a coordinate
  u16 candidates;   // candidates of the whole page, read with candidate()
};

class HwrSessionHost {
 public:
  enum { kCandidateSlots = 50, kTextUnits = 141 };

  explicit HwrSessionHost(HwrHostLog *log);
  ~HwrSessionHost();
  HwrSessionHost(const HwrSessionHost &) = delete;
  HwrSessionHost &operator=(const HwrSessionHost &) = delete;

  // Stores the box size; an open session takes it at once (refused with 112 on an open
  // page, then applied by the next settings change that succeeds).
  int setBoxSize(u16 width, u16 height);
  // Closes an open page, reads the mode's hdb file and begins or re-configures the session.
  HwrModeResult setInputMode(const std::string &mode);
  // Opens a page; arc ids start again at 0.
  int beginArcAddition();
  // Closes an open page; 0 without one.
  int endArcAddition();
  // One arc of points x0, y0, x1, y1, ... (an odd last value is ignored), committed and the
  // page recognised. Without an open page: 114 and no engine call.
  HwrArcResult addArc(const i32 *values, size_t count);

  // Candidate i of the last recognition: its text and length in UTF-16 units.
  const u16 *candidate(u16 i, u16 *length) const;

  bool sessionOpen() const { return sessionOpen_; }
  bool arcAdding() const { return arcAdding_; }
  const VarnekBox &box() const { return writingBox_; }
  const VarnekSessionSettings &settings() const { return settings_; }

 private:
  bool initSession();
  int finishArcAddition();
  u16 recognize();
  VarnekSession *session() const;

  HwrHostLog *log_;
  bool sessionOpen_ = false;
  std::unique_ptr<uint64_t[]> session_;  // varnekCJKGetSessionSize() bytes, once allocated
  VarnekSessionSettings settings_ = {};
  VarnekCandidate candidates_[kCandidateSlots];
  VarnekBox writingBox_ = {0, 0, 300, 480};
  i32 arcId_ = 0;
  u16 texts_[kCandidateSlots][kTextUnits];
  bool arcAdding_ = false;
  std::unique_ptr<u8[]> image_;  // the database image that settings_.staticDB points to
};

#endif
