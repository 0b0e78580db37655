// A host's round of one character: begin a page, start, feed and commit each arc,
// recognise, read the results and end the page.
#include "ink_session.h"

#include "hwr_input_modes.h"

namespace kv4hdb {

// Keeps one engine session open from constructor to destructor, so many characters can be
// recognised one after another over the same image. Recognise opens a page, feeds the ink arc by
// arc and closes the page, leaving the results to RecognisePage, which reuses the member slots and
// texts. A failed start stays in status_, and Recognise then returns it without touching the
// session.
InkSession::InkSession(const uint8_t *image, uint32_t size, const VarnekCategorySelection &selection,
                       const VarnekBox &box)
    : block_(new uint64_t[((size_t)varnekCJKGetSessionSize() + 7) / 8]),
      box_(box),
      slots_(kResults),
      texts_((size_t)kResults * kUnits) {
  settings_.staticDB = image;
  settings_.staticDBSize = size;
  settings_.writingMode = VarnekWritingBoxed;
  // The settings point at the member copy, since the caller's box may be a temporary.
  settings_.boxes = &box_;
  settings_.boxCount = 1;
  settings_.selection = selection;
  status_ = varnekCJKBeginSession(reinterpret_cast<VarnekSession *>(block_.get()), &settings_, nullptr);
}

InkSession::~InkSession() {
  if (status_ == VARNEK_OK) varnekCJKEndSession(reinterpret_cast<VarnekSession *>(block_.get()));
}

int InkSession::RecognisePage(std::vector<std::u16string> *candidates) {
  for (int i = 0; i < kResults; ++i) {
    slots_[(size_t)i] = {};
    // Slot i writes into its own kUnits stretch of texts_: slot 2 starts at unit 282.
    slots_[(size_t)i].text = &texts_[(size_t)i * kUnits];
  }
  u16 count = 0;
  VarnekSession *session = reinterpret_cast<VarnekSession *>(block_.get());
  const int status = varnekCJKRecognize(session, slots_.data(), kResults, &count, kUnits, &kHwrRecognitionSettings, nullptr);
  candidates->clear();
  for (u16 i = 0; i < count; ++i) {
    const char16_t *text = reinterpret_cast<const char16_t *>(slots_[i].text);
    candidates->emplace_back(text, slots_[i].length);
  }
  return status;
}

int InkSession::Recognise(const Ink &ink, std::vector<std::u16string> *candidates, bool afterEveryStroke,
                          std::vector<std::vector<std::u16string>> *strokeLists) {
  candidates->clear();
  if (strokeLists != nullptr) strokeLists->clear();
  if (status_ != VARNEK_OK) return status_;
  VarnekSession *session = reinterpret_cast<VarnekSession *>(block_.get());
  int status = varnekCJKBeginArcAddition(session);
  if (status != VARNEK_OK) return status;
  i32 arc = 0;
  for (const std::vector<InkPoint> &stroke : ink) {
    if ((status = varnekCJKStartNewArc(session, arc)) != VARNEK_OK) break;
    for (const InkPoint &p : stroke) {
      if ((status = varnekCJKAddPoint(session, p.x, p.y, arc)) != VARNEK_OK) break;
    }
    // A failed point leaves only the inner loop, so the status is tested again before the arc is
    // committed.
    if (status != VARNEK_OK || (status = varnekCJKCommitArc(session, arc)) != VARNEK_OK) break;
    ++arc;
    // The last arc is left to the call after the loop: three strokes give two stroke lists and one
    // final result.
    if (afterEveryStroke && arc < (i32)ink.size()) {
      if ((status = RecognisePage(candidates)) != VARNEK_OK) break;
      if (strokeLists != nullptr) strokeLists->push_back(*candidates);
    }
  }
  if (status == VARNEK_OK) status = RecognisePage(candidates);
  // The page is ended after a failure too, and the earlier error is the one returned.
  const int ended = varnekCJKEndArcAddition(session);
  return status != VARNEK_OK ? status : ended;
}

}  // namespace kv4hdb
