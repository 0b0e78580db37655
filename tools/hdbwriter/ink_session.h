// Recognising ink as the hosts do: one session over a database image with the hosts'
// boxed and recognition settings, a page per character, one arc per stroke and 50 results
// of 141 units.
#ifndef KV4_TOOLS_INK_SESSION_H
#define KV4_TOOLS_INK_SESSION_H

#include <memory>
#include <string>
#include <vector>

#include "ink_writing.h"
#include "lx5_hwr.h"

namespace kv4hdb {

class InkSession {
 public:
  enum { kResults = 50, kUnits = 141 };

  // The image must outlive the session; selection names the category and language ids.
  InkSession(const uint8_t *image, uint32_t size, const VarnekCategorySelection &selection,
             const VarnekBox &box = {0, 0, 300, 480});
  ~InkSession();
  InkSession(const InkSession &) = delete;
  InkSession &operator=(const InkSession &) = delete;

  // The status of the session's start.
  int status() const { return status_; }
  // Writes the ink on a fresh page and recognises it: the candidates, best first. With
  // afterEveryStroke the page is recognised after each committed arc, as the hosts do, and
  // the candidates are those of the last stroke; strokeLists, when given, gets the
  // candidates after each stroke before the last.
  int Recognise(const Ink &ink, std::vector<std::u16string> *candidates, bool afterEveryStroke = false,
                std::vector<std::vector<std::u16string>> *strokeLists = nullptr);

 private:
  std::unique_ptr<uint64_t[]> block_;
  VarnekSessionSettings settings_ = {};
  VarnekBox box_;
  std::vector<VarnekCandidate> slots_;
  std::vector<u16> texts_;
  int status_ = 0;

  int RecognisePage(std::vector<std::u16string> *candidates);
};

}  // namespace kv4hdb

#endif
