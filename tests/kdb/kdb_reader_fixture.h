// Helpers for the keyboard description tests: descriptions handed to the readers in buffers
// of their exact size, inside a real load, with the reader's outputs kept.
#ifndef KV4_TESTS_KDB_READER_FIXTURE_H
#define KV4_TESTS_KDB_READER_FIXTURE_H

#include <string.h>

#include <memory>
#include <string>

#include "kdb_fixture.h"

// A copy of the text in a heap block of exactly its length, so that a read past the end
// is caught by AddressSanitizer.
class ExactText {
 public:
  explicit ExactText(const std::string &text, size_t length = std::string::npos)
      : length_(length == std::string::npos ? text.size() : length),
        bytes_(new char[length_ == 0 ? 1 : length_]) {
    memcpy(bytes_.get(), text.data(), length_);
  }
  const char *data() const { return bytes_.get(); }
  u32 length() const { return (u32)length_; }

 private:
  size_t length_;
  std::unique_ptr<char[]> bytes_;
};

// What one XML read reported.
struct XmlRead {
  LX5STATUS status = -1;
  i32 unrecognised = -1;
  i32 errorLine = -1;
  std::unique_ptr<LX5KDBXmlResult> copy = std::make_unique<LX5KDBXmlResult>();
};

class KdbReaderTest : public KdbTest {
 protected:
  // Reads the document for the page inside a load of page 0 of keyboard 0x0700; a document
  // with the ids 0 and 7 leaves its page loaded.
  XmlRead ReadXml(const std::string &doc, u32 page = 0, u16 width = 0, u16 height = 0) {
    XmlRead read;
    host_ = KdbHost{};
    Describe([&](LX5KDBInfo *k) {
      ExactText text(doc);
      read.status = LX5KDB_Load_XmlKDB(k, width, height, page, text.data(), text.length(),
                                       read.copy.get(), &read.unrecognised, &read.errorLine);
      return read.status;
    });
    return read;
  }

  // Reads the keyboard text for the page the same way; errorLine receives the error line.
  LX5STATUS ReadText(const std::string &text, u16 page = 0, i32 *errorLine = nullptr) {
    host_ = KdbHost{};
    return Describe([&](LX5KDBInfo *k) {
      ExactText exact(text);
      return LX5KDB_Load_TextKDB(k, page, exact.data(), exact.length(), errorLine);
    });
  }
};

inline std::u16string Units(const LX5KDBCharList &list) {
  return std::u16string((const char16_t *)list.chars, list.count);
}

inline std::u16string Units(const LX5KDBXmlList &list) {
  return std::u16string((const char16_t *)list.chars, list.count);
}

#endif
