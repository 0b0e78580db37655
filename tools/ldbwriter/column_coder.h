// The column-stream coding of a word list: per stream position the runs of equal character
// indices, the 255 codes that cover the commonest runs, and the coded streams with their
// jump records.
#ifndef KV4_TOOLS_COLUMN_CODER_H
#define KV4_TOOLS_COLUMN_CODER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/lx5_types.h"

namespace kv4ldb {

// The character table a list is coded over: the index of every UTF-16 unit of its words,
// the number of entries (the three markers last) and the marker and terminator indices.
struct CharacterIndex {
  std::vector<u16> index;  // by unit, 0x10000 entries
  size_t count = 0;
  u16 terminator = 0;
  u16 end = 0;
  u16 jump = 0;
  u16 highRun = 0;
};

class ColumnCoder {
 public:
  // The words in their list order; the streams are as many as the longest word has letters.
  ColumnCoder(const std::vector<std::u16string> &ordered, const CharacterIndex &characters,
              size_t jumpSpacing);

  size_t Streams() const { return streams_; }
  const std::vector<u8> &CodeIndex() const { return codeIndex_; }
  const std::vector<u8> &CodeRun() const { return codeRun_; }
  void WriteStream(size_t s, std::vector<u8> *out) const;

 private:
  struct Run {
    u16 index;
    u32 length;
  };
  // One coded record of a stream (at most 6 bytes) and the words it covers.
  struct Record {
    u8 bytes[6];
    u8 size;
    u32 words;
  };

  void MakeRuns(const std::vector<std::u16string> &ordered);
  void ChooseCodes();
  void AddCode(u16 index, u32 length);
  void AppendRun(const Run &run, std::vector<Record> *records) const;

  const CharacterIndex &characters_;
  size_t jumpSpacing_;
  size_t streams_ = 1;
  std::vector<std::vector<Run>> runs_;
  std::vector<u8> codeIndex_;
  std::vector<u8> codeRun_;
  std::vector<u16> code_;  // the code of a run, by index x 256 + length
};

}  // namespace kv4ldb

#endif
