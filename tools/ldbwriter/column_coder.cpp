// Coding a word list as column streams: runs of equal characters per stream position, the
// codes chosen for the runs that save the most bytes, and records grouped behind jumps.
#include "column_coder.h"

#include <algorithm>
#include <map>

namespace kv4ldb {
namespace {

const size_t kCodeCount = 255;
const u32 kMaxJumpWords = 0xFFFF;
const u32 kMaxLongRun = 0xFFFF;
const u8 kEscape = 255;
const u16 kNoCode = 0xFFFF;
const size_t kRunLengths = 256;

}  // namespace

ColumnCoder::ColumnCoder(const std::vector<std::u16string> &ordered,
                         const CharacterIndex &characters, size_t jumpSpacing)
    : characters_(characters), jumpSpacing_(jumpSpacing) {
  code_.assign(characters.count * kRunLengths, kNoCode);
  for (const std::u16string &text : ordered) streams_ = std::max(streams_, text.size());
  MakeRuns(ordered);
  ChooseCodes();
}

void ColumnCoder::MakeRuns(const std::vector<std::u16string> &ordered) {
  runs_.assign(streams_, {});
  for (size_t s = 0; s < streams_; ++s) {
    std::vector<Run> &runs = runs_[s];
    for (const std::u16string &text : ordered) {
      u16 index = s < text.size() ? characters_.index[(u16)text[s]] : characters_.terminator;
      if (!runs.empty() && runs.back().index == index) {
        ++runs.back().length;
      } else {
        runs.push_back({index, 1});
      }
    }
  }
}

// Codes 0..k-1 stand for one word of each coded character; the rest go to the runs that
// would otherwise take the most bytes.
void ColumnCoder::ChooseCodes() {
  size_t coded = characters_.count - 3;
  for (size_t i = 0; i < coded; ++i) AddCode((u16)i, 1);
  std::map<std::pair<u16, u32>, size_t> savings;
  for (const std::vector<Run> &runs : runs_) {
    for (const Run &run : runs) {
      if (run.length < 2 || run.length >= kRunLengths) continue;
      size_t without = run.length == 2 ? 2 : 3;
      savings[{run.index, run.length}] += without - 1;
    }
  }
  std::vector<std::pair<size_t, std::pair<u16, u32>>> ranked;
  for (const auto &entry : savings) ranked.push_back({entry.second, entry.first});
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto &a, const auto &b) { return a.first > b.first; });
  for (const auto &entry : ranked) {
    if (codeIndex_.size() >= kCodeCount) break;
    AddCode(entry.second.first, entry.second.second);
  }
  while (codeIndex_.size() < kCodeCount) {
    codeIndex_.push_back(0);
    codeRun_.push_back(0);
  }
}

void ColumnCoder::AddCode(u16 index, u32 length) {
  code_[index * kRunLengths + length] = (u16)codeIndex_.size();
  codeIndex_.push_back((u8)index);
  codeRun_.push_back((u8)length);
}

void ColumnCoder::AppendRun(const Run &run, std::vector<Record> *records) const {
  u32 left = run.length;
  while (left > 0) {
    Record record = {};
    u16 code = left < kRunLengths ? code_[run.index * kRunLengths + left] : kNoCode;
    if (left >= kRunLengths) {
      u32 chunk = std::min(left, kMaxLongRun);
      record = {{kEscape, (u8)run.index, (u8)(chunk & 0xFF), kEscape, (u8)characters_.highRun,
                 (u8)(chunk >> 8)},
                6,
                chunk};
    } else if (code != kNoCode) {
      record = {{(u8)code}, 1, left};
    } else if (left <= 2) {
      record = {{(u8)code_[run.index * kRunLengths + 1]}, 1, 1};
    } else {
      record = {{kEscape, (u8)run.index, (u8)left}, 3, left};
    }
    left -= record.words;
    records->push_back(record);
  }
}

// Groups the records into stretches, each behind a jump record that lets a reader skip it.
void ColumnCoder::WriteStream(size_t s, std::vector<u8> *out) const {
  std::vector<Record> records;
  for (const Run &run : runs_[s]) AppendRun(run, &records);
  size_t i = 0;
  while (i < records.size()) {
    size_t j = i;
    size_t bytes = 0;
    u32 words = 0;
    while (j < records.size() && bytes < jumpSpacing_ &&
           words + records[j].words <= kMaxJumpWords) {
      bytes += records[j].size;
      words += records[j].words;
      ++j;
    }
    if (j == i) {  // a single record over the jump limit stands alone
      bytes = records[j].size;
      words = 0;
      ++j;
    }
    if (words >= 2 && bytes + 6 <= 0xFFFF) {
      u16 distance = (u16)(6 + bytes);
      out->insert(out->end(), {kEscape, (u8)characters_.jump, (u8)(words >> 8), (u8)words,
                               (u8)(distance >> 8), (u8)distance});
    }
    for (; i < j; ++i) {
      out->insert(out->end(), records[i].bytes, records[i].bytes + records[i].size);
    }
  }
  out->push_back(kEscape);
  out->push_back((u8)characters_.end);
}

}  // namespace kv4ldb
