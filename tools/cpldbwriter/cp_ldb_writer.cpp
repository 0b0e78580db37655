// Building a Chinese database image: id spaces, syllable tables with their tone tables, the
// segmented phrase block, stroke block and maps, the per-id tables, header and checksum.
#include "cp_ldb_writer.h"

#include <algorithm>
#include <map>
#include <set>

#include "chinese/cp_spelling.h"
#include "core/lx5_hash_step.h"
#include "image_bytes.h"
#include "nlm_block.h"
#include "shape_tables.h"
#include "stroke_block.h"
#include "syllable_tries.h"
#include "text_input.h"

namespace kv4cpldb {
namespace {

using kv4tools::PutU16;
using kv4tools::PutU24;
using kv4tools::PutU32;
using kv4tools::PutU8;
using kv4tools::SetU16;
using kv4tools::SetU32;

// Header fields.
const size_t kFixedHeader = 105;
// Positions are byte offsets from the start of the image. The fields up to kFurtherCountAt lie
// within the fixed header and can be written without a size check.
const size_t kTypeAt = 33, kLayoutAt = 34, kMagicAt = 36, kChecksumAt = 38;
const size_t kLanguageAt = 40, kContentAt = 42, kKindAt = 46, kByte47At = 47, kSizeAt = 48;
const size_t kBpmfAt = 50, kPinyinAt = 54, kPhraseAt = 58, kStrokeAt = 62, kPidToSidAt = 66;
const size_t kSidToPidAt = 70, kUnicodeAt = 74, kIndexAt = 78, kFreqAt = 82;
const size_t kContextCommonAt = 86, kStartCommonAt = 90, kSmartPunctAt = 94, kNameAt = 98;
const size_t kSymbolCountAt = 102, kFurtherCountAt = 103;
// From here on the fields begin at or after byte 105, so they exist only when the header size
// given by the database reaches them. CheckHeader must know every field of this kind.
const size_t kSbiAt = 105, kCangjieAt = 109, kSTAt = 113, kCategoryAt = 117;
const size_t kCategoryRevisionAt = 119, kNlmAt = 121;
const uint8_t kChineseType = 10;
const uint16_t kLayout = 6;
const uint16_t kMagic = 40110;
const uint8_t kContentKind = 2;

// Marks an id without a target in the maps. MakeIds allows at most 0xFFFE ids, so the highest real
// id without strokes is 0xFFFD and cannot be mistaken for it.
const uint16_t kNoId = 0xFFFF;
// Has two uses in WriteMap: on an entry it says that the rest is the start of a list, and on a
// list item it says that the list ends there.
const uint16_t kListMark = 0x8000;
const size_t kSegmentBytes = 65536;
// The sum of what WritePhrases puts before the segment values: 4 + 2 + 2 + 2 + 1 bytes.
const size_t kPhraseHeader = 11;
const size_t kMaxPhraseLength = 6;
// The number of records of one length is stored in a single byte.
const size_t kMaxRecordsPerLength = 255;
const size_t kSmartPunctSymbols = 4;
// The nibble for an unused slot in a smart punctuation record, which leaves 0 to 14 for real
// symbols.
const uint8_t kEndIndex = 15;

std::string Quote(const std::u16string &text) { return "\"" + kv4tools::ToUtf8(text) + "\""; }
std::string Quote(char16_t c) { return Quote(std::u16string(1, c)); }

// One spelling with the readings that share it. MakeSyllables fills everything but firstPid, which
// MakeIds sets once the syllables are in their final order. The entries of readings are indexes
// into the database's readings, not PIDs.
struct Syllable {
  std::string pinyin;
  std::u16string bpmf;
  uint32_t pinyinCode = 0;
  uint32_t bpmfCode = 0;
  std::vector<size_t> readings;  // in input order
  uint16_t firstPid = 0;
  size_t pinyinIndex = 0;  // place in the pinyin table
};

// The phrases that begin with one PID and continue with one second PID.
struct Group {
  // A flag of its own, because 0 is a possible frequency and could not stand for a missing
  // two-character phrase.
  bool two = false;
  uint8_t twoFrequency = 0;
  // A phrase of length L goes to longer[L - 3]. The map keeps the records in ascending order of
  // their ids, and that is the order in which they are written.
  std::map<std::vector<uint16_t>, uint8_t> longer[4];  // lengths 3..6: further ids -> freq
};

// Builds one image from one database. The checks and id assignments run first and fill the
// members; then the write methods append one block after another to out_ and return its offset,
// which goes into a header field. The members only accumulate, so an object serves a single Build.
class Writer {
 public:
  explicit Writer(const Database &db) : db_(db) {}

  // Returns an empty string on success and a message otherwise. The steps depend on each other:
  // ids need the ordered syllables, SIDs and phrases need the ids, and the tries need the phrase
  // ids. image is not touched until everything has succeeded.
  std::string Build(Image *image) {
    std::string error = CheckHeader();
    if (error.empty()) error = MakeSyllables();
    if (error.empty()) error = MakeIds();
    if (error.empty()) error = MakeSids();
    if (error.empty()) error = MakePhraseLists();
    if (error.empty()) error = LayOutPhrases();
    if (error.empty()) error = CheckTables();
    if (error.empty()) error = MakeShapeTables();
    std::vector<uint8_t> tries;
    if (error.empty()) error = MakeSyllableTries(&tries);
    if (!error.empty()) return error;

    // The header is reserved as zeros and the blocks follow it, so no block can have offset 0 and
    // a field left at 0 means that the block is absent.
    out_.assign(db_.headerSize, 0);
    WriteHeader();
    Place(kSbiAt, tries);
    Place(kCangjieAt, cangjie_);
    // The block is appended while the arguments are evaluated, which may move the storage of out_.
    // SetU32 takes the vector and fetches its data pointer only inside the call, so it writes to
    // the current storage.
    if (hasBpmf_) SetU32(&out_, kBpmfAt, WritePhonetic(false));
    if (hasPinyin_) SetU32(&out_, kPinyinAt, WritePhonetic(true));
    if (!db_.phrases.empty()) SetU32(&out_, kPhraseAt, WritePhrases());
    // The stroke block and the two maps come together or not at all, since MakeSids leaves the
    // maps empty without strokes.
    if (!db_.strokes.empty()) {
      uint32_t strokeBlock = 0;
      error = WriteStrokeBlock(&strokeBlock);
      if (!error.empty()) return error;
      SetU32(&out_, kStrokeAt, strokeBlock);
      SetU32(&out_, kPidToSidAt, WriteMap(pidToSid_));
      SetU32(&out_, kSidToPidAt, WriteMap(sidToPid_));
    }
    SetU32(&out_, kUnicodeAt, WriteUnicodeTable());
    SetU32(&out_, kIndexAt, WriteUnicodeIndex());
    Place(kNameAt, nameTable_);
    Place(kNlmAt, nlm_);
    if (!db_.contextCommon.empty()) SetU32(&out_, kContextCommonAt, WriteCommon(contextIds_));
    if (!db_.startCommon.empty()) SetU32(&out_, kStartCommonAt, WriteCommon(startIds_));
    if (!db_.smartPunct.empty()) SetU32(&out_, kSmartPunctAt, WriteSmartPunct());
    SetU32(&out_, kFreqAt, WriteFrequencies());
    if (!db_.simplifiedToTraditional.empty() || !db_.traditionalToSimplified.empty()) {
      SetU32(&out_, kSTAt, WriteST());
    }
    // Offsets were cut to 32 bits while writing, so an image beyond that size is refused before
    // anything is handed over.
    if (out_.size() > 0xFFFFFFFFu) return "the image would be larger than 4 GiB";
    // Must stay the last change to the bytes, because the checksum covers the whole image except
    // its own field.
    SealChecksum(&out_);

    image->bytes.swap(out_);
    image->chineseIds = n_;
    // Without spellings syllables_ still holds one entry that gathers all readings, so the count
    // is reported as 0.
    image->syllables = hasPinyin_ || hasBpmf_ ? syllables_.size() : 0;
    image->sids = sidChars_.size() + db_.symbols.size();
    image->phrases = phraseCount_;
    return "";
  }

 private:
  // --- checks and id spaces ---

  std::string CheckHeader() {
    if (db_.text.size() > kTextBytes) {
      return "the text field holds at most " + std::to_string(kTextBytes) + " bytes";
    }
    if (db_.headerSize < kFixedHeader) return "the header must hold at least 105 bytes";
    const std::pair<size_t, size_t> fields[] = {
        {kSbiAt, 4},      {kCangjieAt, 4},          {kSTAt, 4},
        {kCategoryAt, 2}, {kCategoryRevisionAt, 2}, {kNlmAt, 4}};
    for (const auto &field : fields) {
      // A header may end before a field or after it but not inside it. With the field at 105,
      // sizes 106 to 108 are refused, while 105 has no such field and 109 has all of it.
      if (db_.headerSize > field.first && db_.headerSize < field.first + field.second) {
        return "a header of " + std::to_string(db_.headerSize) + " bytes cuts the field at " +
               std::to_string(field.first);
      }
    }
    const std::pair<size_t, bool> needed[] = {
        {kSbiAt, !db_.syllableTries.empty()},
        {kCangjieAt, !db_.cangjieBlock.empty()},
        {kSTAt, !db_.simplifiedToTraditional.empty() || !db_.traditionalToSimplified.empty()},
        {kNlmAt, !db_.nlmBlock.empty() || !db_.nlm.words.empty()},
        {kCategoryAt, db_.categoryId != 0}};
    for (const auto &field : needed) {
      // Asks whether the field is there at all. Only blocks given as bytes or lists known at this
      // point are covered; MakeShapeTables checks the Cangjie field again after building that
      // block.
      if (field.second && db_.headerSize <= field.first) {
        return "a header of " + std::to_string(db_.headerSize) + " bytes has no field at " +
               std::to_string(field.first) + " for a block or value that is given";
      }
    }
    return "";
  }

  // Groups the readings by syllable, orders the syllables by code and prepares the second order
  // for the pinyin table. PIDs are handed out later from this order, so any change to the sorting
  // changes the ids in the whole image.
  std::string MakeSyllables() {
    if (db_.readings.empty()) return "there are no readings";
    // Without spellings (a database for shape input only) the readings keep their order.
    hasPinyin_ = !db_.readings[0].pinyin.empty();
    // The first reading decides which spellings the database has, and the loop holds all others to
    // it.
    hasBpmf_ = !db_.readings[0].bpmf.empty();
    std::map<uint32_t, size_t> byCode;  // code of the table read last -> syllable
    std::map<uint32_t, uint32_t> pinyinToBpmf, bpmfToPinyin;
    std::set<std::pair<char16_t, uint32_t>> seen;
    for (size_t r = 0; r < db_.readings.size(); ++r) {
      const Reading &reading = db_.readings[r];
      std::string where = "reading " + std::to_string(r + 1) + " (" +
                          kv4tools::ToUtf8(std::u16string(1, reading.character)) + ")";
      if (hasPinyin_ != !reading.pinyin.empty() || hasBpmf_ != !reading.bpmf.empty()) {
        return where + ": every reading needs the same spellings as the first";
      }
      // tones is a mask with one bit per tone, so 0x1F accepts all five. A mask of 0 is allowed
      // and means only the reading's own tone; see WritePhonetic.
      if (reading.tone < 1 || reading.tone > 5 || reading.tones > 0x1F) {
        return where + ": tones are 1 to 5";
      }
      uint32_t pinyinCode = 0, bpmfCode = 0;
      if (hasPinyin_ && !PinyinCode(reading.pinyin, &pinyinCode)) {
        return where + ": \"" + reading.pinyin + "\" is no pinyin syllable";
      }
      if (hasBpmf_ && !BpmfCode(reading.bpmf, &bpmfCode)) {
        return where + ": " + Quote(reading.bpmf) + " is no bopomofo syllable";
      }
      if (hasPinyin_ && hasBpmf_) {
        // Each table's records name the matching syllable of the other: one to one.
        auto a = pinyinToBpmf.emplace(pinyinCode, bpmfCode);
        // emplace leaves an existing entry alone, so a.first and b.first show the partner recorded
        // first. If a code was paired with another one earlier, the comparison below finds the
        // difference.
        auto b = bpmfToPinyin.emplace(bpmfCode, pinyinCode);
        if (a.first->second != bpmfCode || b.first->second != pinyinCode) {
          return where + ": \"" + reading.pinyin + "\" and " + Quote(reading.bpmf) +
                 " pair differently elsewhere";
        }
      }
      // Bopomofo leads when both spellings exist. With neither the key is 0 for every reading: all
      // fall into one syllable in input order, and a character can then appear only once.
      uint32_t key = hasBpmf_ ? bpmfCode : pinyinCode;
      if (!seen.insert({reading.character, key}).second) {
        return where + ": the character has this reading twice";
      }
      auto found = byCode.find(key);
      if (found == byCode.end()) {
        found = byCode.emplace(key, syllables_.size()).first;
        Syllable syllable;
        syllable.pinyin = reading.pinyin;
        syllable.bpmf = reading.bpmf;
        syllable.pinyinCode = pinyinCode;
        syllable.bpmfCode = bpmfCode;
        syllables_.push_back(syllable);
      }
      // found->second is an index in order of first appearance and holds only until the syllables
      // are reordered below.
      syllables_[found->second].readings.push_back(r);
    }
    if (syllables_.size() > kMaxSyllables) {
      return std::to_string(syllables_.size()) + " syllables, more than " +
             std::to_string(kMaxSyllables);
    }
    // PIDs follow the table read last, in ascending code order.
    std::vector<Syllable> ordered;
    // The map iterates in ascending code order, which yields the final order. The indexes kept in
    // byCode are out of date after the swap.
    for (const auto &entry : byCode) ordered.push_back(syllables_[entry.second]);
    syllables_.swap(ordered);
    std::vector<size_t> byPinyin(syllables_.size());
    for (size_t i = 0; i < byPinyin.size(); ++i) byPinyin[i] = i;
    // Sorts indexes instead of the syllables themselves, because the PID order has to stay as it
    // is.
    std::stable_sort(byPinyin.begin(), byPinyin.end(), [this](size_t a, size_t b) {
      return syllables_[a].pinyinCode < syllables_[b].pinyinCode;
    });
    // Stores the inverse of byPinyin. For pinyin codes 30, 10, 20 the order is 1, 2, 0, and the
    // syllables get the pinyin places 2, 0, 1.
    for (size_t i = 0; i < byPinyin.size(); ++i) syllables_[byPinyin[i]].pinyinIndex = i;
    pinyinOrder_ = byPinyin;
    return "";
  }

  // Lays out one id space: readings first, then symbols, further characters and components. With
  // 100 readings, 5 symbols, 3 further characters and 2 components, the symbols take 100 to 104,
  // the further characters 105 to 107, end_ is 108 and the components take 108 and 109.
  std::string MakeIds() {
    readingPid_.assign(db_.readings.size(), 0);
    for (Syllable &syllable : syllables_) {
      // Ids are narrowed to 16 bits before the total is known. The limit check further down makes
      // Build fail if that lost anything.
      syllable.firstPid = (uint16_t)pidReading_.size();
      for (size_t r : syllable.readings) {
        readingPid_[r] = (uint16_t)pidReading_.size();
        pidReading_.push_back(r);
      }
    }
    n_ = pidReading_.size();
    for (size_t r = 0; r < db_.readings.size(); ++r) {
      // Runs over the readings in input order, not in PID order, so the first entry of a character
      // is the reading listed first. CharacterId relies on that.
      charPids_[db_.readings[r].character].push_back(readingPid_[r]);
    }
    // The header keeps the number of symbols in one byte.
    if (db_.symbols.size() > kMaxSymbols) return "more than 255 symbols";
    size_t id = n_;
    for (const Character &symbol : db_.symbols) {
      if (!symbolId_.emplace(symbol.character, (uint16_t)id++).second) {
        return "the symbol " + Quote(symbol.character) + " is given twice";
      }
    }
    for (const Character &further : db_.further) {
      // A further character must be new to the readings and the symbols as well as to its own
      // list, so that it resolves to one id.
      if (charPids_.count(further.character) != 0 || symbolId_.count(further.character) != 0 ||
          !furtherId_.emplace(further.character, (uint16_t)id++).second) {
        return "the further character " + Quote(further.character) + " is listed elsewhere too";
      }
    }
    end_ = id;
    for (size_t k = 0; k < db_.components.size(); ++k) {
      // The image records only the first and last component, so a component's id must follow from
      // its distance to the first. A gap would shift all later ones.
      if (k > 0 && db_.components[k].character != db_.components[k - 1].character + 1) {
        return "the components must be consecutive code points";
      }
      componentId_[db_.components[k].character] = (uint16_t)(end_ + k);
    }
    // With strokes the ids also become map entries, where bit 15 serves as a mark, so a separate
    // limit applies.
    size_t limit = db_.strokes.empty() ? (size_t)0xFFFE : kMaxMappedIds;
    if (end_ + db_.components.size() > limit) {
      return std::to_string(end_ + db_.components.size()) + " ids, more than " +
             std::to_string(limit);
    }
    // Runs after the id maps are complete, since it looks the characters up in them. The sum is
    // empty only if both lists resolve; if both fail, the messages are joined.
    return ResolveCommon(db_.contextCommon, &contextIds_) +
           ResolveCommon(db_.startCommon, &startIds_);
  }

  // The id a character stands for in a table of characters: its first reading's PID.
  bool CharacterId(char16_t c, uint16_t *id) const {
    // Readings take precedence over symbols and further characters. Components are not looked up
    // here, so a character that is only a component gives false. The comma expressions set the
    // result and return true.
    auto pids = charPids_.find(c);
    if (pids != charPids_.end()) return *id = pids->second[0], true;
    auto symbol = symbolId_.find(c);
    if (symbol != symbolId_.end()) return *id = symbol->second, true;
    auto further = furtherId_.find(c);
    if (further != furtherId_.end()) return *id = further->second, true;
    return false;
  }

  std::string ResolveCommon(const std::u16string &chars, std::vector<uint16_t> *ids) const {
    for (char16_t c : chars) {
      uint16_t id = 0;
      if (!CharacterId(c, &id)) return "the common character " + Quote(c) + " has no id";
      ids->push_back(id);
    }
    return "";
  }

  std::string MakeSids() {
    if (db_.strokes.empty()) {
      // Component uses are written into the stroke block, so without strokes they would have
      // nowhere to go.
      return db_.componentUses.empty() ? "" : "component uses need strokes";
    }
    std::vector<size_t> order(db_.strokes.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::set<char16_t> seen;
    for (const Strokes &entry : db_.strokes) {
      // An empty sequence is refused too, because find_first_not_of alone would accept it.
      if (entry.strokes.empty() || entry.strokes.find_first_not_of("12345") != std::string::npos) {
        return "the strokes of " + Quote(entry.character) + " must be digits 1 to 5";
      }
      // A symbol does not qualify: symbols get their SIDs at the end of this method, without
      // strokes.
      if (charPids_.count(entry.character) == 0 && furtherId_.count(entry.character) == 0 &&
          componentId_.count(entry.character) == 0) {
        return "the character " + Quote(entry.character) + " with strokes has no id";
      }
      if (!seen.insert(entry.character).second) {
        return "the strokes of " + Quote(entry.character) + " are given twice";
      }
    }
    // A stroke sequence comes before its extensions, so every prefix covers a SID range.
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
      return db_.strokes[a].strokes < db_.strokes[b].strokes;
    });
    // Every id starts without a SID. The table reaches past end_ so that components have entries
    // too.
    pidToSid_.assign(end_ + db_.components.size(), {kNoId});
    for (size_t i : order) {
      char16_t c = db_.strokes[i].character;
      // Fits in 16 bits, as each character with strokes is unique and owns at least one id below
      // the limit checked in MakeIds.
      uint16_t sid = (uint16_t)sidChars_.size();
      sidChars_.push_back(c);
      strokesOf_[c] = db_.strokes[i].strokes;
      std::vector<uint16_t> pids;
      auto chinese = charPids_.find(c);
      auto further = furtherId_.find(c);
      if (chinese != charPids_.end()) {
        pids = chinese->second;
        // PIDs were collected in reading order, while the list stored for a SID is ascending.
        std::sort(pids.begin(), pids.end());
      } else if (further != furtherId_.end()) {
        pids.push_back(further->second);
      } else {
        // A component's SID maps back to its component id.
        pids.push_back(componentId_.at(c));
      }
      // All readings of a character share its SID. A character with PIDs 12 and 40 and SID 7 gives
      // the entry 7 at both PIDs, and the list 12, 40 at SID 7.
      for (uint16_t pid : pids) pidToSid_[pid] = {sid};
      sidToPid_.push_back(pids);
    }
    for (size_t k = 0; k < db_.symbols.size(); ++k) {
      // The SIDs of symbols follow those with strokes, in symbol order. sidChars_ does not grow
      // here, so its size still separates the two kinds.
      uint16_t sid = (uint16_t)(sidChars_.size() + k);
      pidToSid_[n_ + k] = {sid};
      sidToPid_.push_back({(uint16_t)(n_ + k)});
    }
    return "";
  }

  // Turns each phrase into PIDs and files it under its first PID, then its second, then its
  // length. The nested maps give the order that WriteGroupList writes, whatever the order of the
  // input.
  std::string MakePhraseLists() {
    groups_.assign(n_, {});
    for (const Phrase &phrase : db_.phrases) {
      size_t length = phrase.text.size();
      if (length < 2 || length > kMaxPhraseLength) {
        return "the phrase " + Quote(phrase.text) + " must have 2 to 6 characters";
      }
      if (!phrase.syllables.empty() && phrase.syllables.size() != length) {
        return "the phrase " + Quote(phrase.text) + " needs one syllable per character";
      }
      std::vector<uint16_t> ids;
      for (size_t i = 0; i < length; ++i) {
        uint16_t pid = 0;
        std::string error = PhrasePid(phrase, i, &pid);
        if (!error.empty()) return error;
        ids.push_back(pid);
      }
      Group &group = groups_[ids[0]][ids[1]];
      bool added;
      if (length == 2) {
        // A second phrase with the same two PIDs counts as a duplicate, even if its frequency
        // differs.
        added = !group.two;
        group.two = true;
        group.twoFrequency = phrase.frequency;
      } else {
        // The first two ids are the keys of the group, so a phrase of three characters leaves one
        // id here and one of six leaves four.
        std::vector<uint16_t> rest(ids.begin() + 2, ids.end());
        std::map<std::vector<uint16_t>, uint8_t> &records = group.longer[length - 3];
        added = records.emplace(rest, phrase.frequency).second;
        // Tested after the insertion, so the record that makes 256 stops the build before its
        // count could be written to one byte.
        if (records.size() > kMaxRecordsPerLength) {
          return "more than 255 phrases of " + std::to_string(length) +
                 " characters begin with the two characters of " + Quote(phrase.text);
        }
      }
      if (!added) return "the phrase " + Quote(phrase.text) + " is given twice";
      // Keeps the complete id sequence for the syllable tries, which would otherwise have to
      // rebuild it from the groups.
      phrasePids_.push_back({ids, phrase.frequency});
      ++phraseCount_;
    }
    return "";
  }

  // Lists by first PID in 64 KiB segments: a list starts in the segment of its offset, and
  // the index where the next segment begins is a segment value.
  std::string LayOutPhrases() {
    if (db_.phrases.empty()) return "";
    for (size_t pid = 0; pid < n_; ++pid) {
      // A PID without phrases gets the same start as the next one, which reads as an empty list.
      listStarts_.push_back(phraseData_.size());
      WriteGroupList(groups_[pid], &phraseData_);
    }
    listStarts_.push_back(phraseData_.size());
    // For starts 0, 65000 and 66000, index 2 is the first in segment 1, so the segment value is 2
    // and WritePhrases stores 66000 as 464. The loop includes the end after the last list.
    for (size_t q = 1; q <= n_; ++q) {
      size_t from = listStarts_[q - 1] / kSegmentBytes;
      size_t to = listStarts_[q] / kSegmentBytes;
      // A list may run across one segment boundary. Crossing two would need two segment values at
      // the same index.
      if (to > from + 1) {
        return "the phrases that begin with " + Quote(UnitOf(q - 1)) + " take more than 64 KiB";
      }
      if (to > from) segmentValues_.push_back((uint16_t)q);
    }
    // The first segment has no value of its own, so there is one segment more than there are
    // values.
    if (segmentValues_.size() + 1 > kMaxSegments) {
      return "the phrase data needs " + std::to_string(segmentValues_.size() + 1) +
             " segments of 64 KiB, more than " + std::to_string(kMaxSegments);
    }
    // The offset of the phrase data is the larger of the two stored in 16 bits. Without segment
    // values the limit is 32761 ids: 11 + 2 * 32762 = 65535.
    if (kPhraseHeader + 2 * segmentValues_.size() + 2 * (n_ + 1) > 0xFFFF) {
      return "too many Chinese ids for the phrase block's 16-bit offsets";
    }
    return "";
  }

  // Checks the limits that the write methods take for granted, so that they can narrow counts and
  // look up symbols without reporting errors. It needs the ids and the SID maps, so it runs after
  // them.
  std::string CheckTables() const {
    for (const SmartPunct &entry : db_.smartPunct) {
      if (entry.symbols.empty() || entry.symbols.size() > kSmartPunctSymbols) {
        return "smart punctuation after " + Quote(entry.context) + " needs 1 to 4 symbols";
      }
      for (const auto &symbol : entry.symbols) {
        auto id = symbolId_.find(symbol.first);
        // Symbol ids start at n_, so the difference is the position among the symbols. It has to
        // fit in a nibble and differ from kEndIndex.
        if (id == symbolId_.end() || id->second - n_ >= kEndIndex) {
          return "smart punctuation " + Quote(symbol.first) + " is not one of the first 15 symbols";
        }
      }
    }
    for (const std::vector<Pair> *pairs :
         {&db_.simplifiedToTraditional, &db_.traditionalToSimplified}) {
      std::set<char16_t> sources;
      for (const Pair &pair : *pairs) {
        // Within one direction a source has a single target. The same character may still be a
        // source in both directions.
        if (!sources.insert(pair.source).second) {
          return "the S/T source " + Quote(pair.source) + " is given twice in one direction";
        }
      }
      if (pairs->size() > 0xFFFF) return "more than 65535 S/T pairs in one direction";
    }
    std::map<char16_t, size_t> perUnit;
    for (size_t id = 0; id < end_; ++id) {
      // Symbols are left out, as they are in the index that WriteUnicodeIndex writes.
      if (id >= n_ && id < n_ + db_.symbols.size()) continue;
      if (++perUnit[UnitOf(id)] > kMaxIdsPerUnit) {
        return "the character " + Quote(UnitOf(id)) + " has more than 8 ids";
      }
    }
    if (!db_.strokes.empty()) {
      // One entry more than there are components: three consecutive code points give 2 + 2 = 4
      // entries, and none at all gives 1.
      size_t entries = db_.components.empty() ? 1
                                              : (size_t)db_.components.back().character -
                                                    db_.components.front().character + 2;
      if (10 + 2 * entries > 0xFFFF) return "too many components for the stroke block";
      size_t listed = 0;
      for (const auto &pids : sidToPid_) {
        // Only SIDs with several ids take list space. The start of a list shares its entry with
        // kListMark, so the total length is limited.
        if (pids.size() > 1) listed += pids.size();
      }
      if (listed > kMaxMappedIds) return "the SID-to-PID lists are too long";
    }
    if (db_.contextCommon.size() > 0xFFFF || db_.startCommon.size() > 0xFFFF ||
        db_.smartPunct.size() > 0xFFFF) {
      return "a table holds more than 65535 entries";
    }
    return "";
  }

  // Finds the reading meant at one position of a phrase. Given syllables may be written in either
  // spelling; without them a character is accepted only if it has a single reading, so no PID is
  // picked arbitrarily.
  std::string PhrasePid(const Phrase &phrase, size_t i, uint16_t *pid) const {
    char16_t c = phrase.text[i];
    auto pids = charPids_.find(c);
    if (pids == charPids_.end()) {
      return "the character " + Quote(c) + " of the phrase " + Quote(phrase.text) +
             " has no reading";
    }
    if (phrase.syllables.empty()) {
      if (pids->second.size() > 1) {
        return "the character " + Quote(c) + " of the phrase " + Quote(phrase.text) +
               " has several readings: give the phrase's syllables";
      }
      *pid = pids->second[0];
      return "";
    }
    for (uint16_t candidate : pids->second) {
      const Reading &reading = db_.readings[pidReading_[candidate]];
      // Widened to UTF-16 so that one comparison per spelling is enough.
      std::u16string pinyin(reading.pinyin.begin(), reading.pinyin.end());
      if (phrase.syllables[i] == pinyin || phrase.syllables[i] == reading.bpmf) {
        *pid = candidate;
        return "";
      }
    }
    return "the character " + Quote(c) + " of the phrase " + Quote(phrase.text) +
           " has no reading " + Quote(phrase.syllables[i]);
  }

  // The Cangjie block and name table from their characters, by id and stroke id.
  std::string MakeShapeTables() {
    // A block given as bytes is the starting value, and a list of characters replaces it when one
    // is present. The same holds for the name table and the nlm block.
    cangjie_ = db_.cangjieBlock;
    nameTable_ = db_.nameTable;
    std::map<char16_t, uint16_t> sidOf;
    // Covers the characters with strokes only, since sidChars_ does not contain the symbols.
    for (size_t sid = 0; sid < sidChars_.size(); ++sid) sidOf[sidChars_[sid]] = (uint16_t)sid;
    if (!db_.cangjie.empty()) {
      std::string error = BuildCangjieBlock(db_.cangjie, sidOf, &cangjie_);
      if (!error.empty()) return error;
    }
    if (!db_.names.empty()) {
      std::string error = BuildNameTable(db_.names, charPids_, sidOf, hasPinyin_ || hasBpmf_,
                                         &nameTable_);
      if (!error.empty()) return error;
    }
    nlm_ = db_.nlmBlock;
    if (!db_.nlm.words.empty()) {
      std::string error = BuildNlmBlock(db_.nlm, &nlm_);
      if (!error.empty()) return error;
    }
    // A block built from characters was not known to CheckHeader, so the field is checked here
    // before Place writes to it.
    if (!cangjie_.empty() && db_.headerSize <= kCangjieAt) {
      return "a header of " + std::to_string(db_.headerSize) + " bytes has no Cangjie field";
    }
    return "";
  }

  // --- syllable tries ---

  // The engine's symbols of a reading's syllable: pinyin with its first letter upper-case,
  // bopomofo with its first symbol in the syllable-start form.
  std::vector<uint8_t> SyllableSymbols(size_t pid, bool bpmf) const {
    const Reading &reading = db_.readings[pidReading_[pid]];
    std::vector<uint8_t> symbols;
    if (bpmf) {
      for (size_t i = 0; i < reading.bpmf.size(); ++i) {
        // The distance from the first bopomofo unit is added to one of two symbol bases. Only the
        // first symbol uses the start form, which marks where a syllable begins when several are
        // joined.
        uint8_t k = (uint8_t)(reading.bpmf[i] - LX5CPUnitBpmf);
        symbols.push_back((uint8_t)((i == 0 ? LX5CPSymbBpmfStartFirst : LX5CPSymbBpmfFirst) + k));
      }
    } else {
      for (size_t i = 0; i < reading.pinyin.size(); ++i) {
        char c = reading.pinyin[i];
        // Maps a lower-case letter to its capital, so "ma" becomes M, a.
        symbols.push_back((uint8_t)(i == 0 ? c - 'a' + 'A' : c));
      }
    }
    return symbols;
  }

  // A spelling of the section's kind; false when double pinyin cannot spell it.
  bool Spelling(const std::vector<uint16_t> &pids, uint8_t kind, std::vector<uint8_t> *out) const {
    out->clear();
    // The syllables are joined without a separator: "ni" and "hao" become NiHao, and the capitals
    // keep the boundaries visible.
    for (uint16_t pid : pids) {
      std::vector<uint8_t> syllable = SyllableSymbols(pid, kind == kTrieBpmf);
      out->insert(out->end(), syllable.begin(), syllable.end());
    }
    if (kind != kTrieDoublePinyin) return true;
    // Guards the copy into the fixed codes array below. A longer spelling is treated like one that
    // cannot be converted.
    if (out->size() > LX5CPMaxSpelling) return false;
    LX5CPSpelling pinyin{};
    pinyin.length = (u8)out->size();
    std::copy(out->begin(), out->end(), pinyin.codes);
    LX5CPSpelling codes{};
    if (!LX5_CP_PinyinToDoublePinyinInternalSpell(&pinyin, &codes)) return false;
    // Replaces the pinyin with the converted codes, so out holds pinyin symbols only on the way.
    out->assign(codes.codes, codes.codes + codes.length);
    return true;
  }

  // Builds one section per requested kind and leaves the encoding to WriteSyllableTries. Single
  // readings and phrases go into the same section, so a spelling leads to both.
  std::string MakeSyllableTries(std::vector<uint8_t> *block) const {
    if (db_.syllableTries.empty()) return "";
    std::vector<TrieSection> sections;
    std::set<uint8_t> kinds;
    for (uint8_t kind : db_.syllableTries) {
      // The comparison relies on kTrieDoublePinyin being the highest kind. Double pinyin is
      // derived from pinyin and therefore needs pinyin readings.
      if (kind > kTrieDoublePinyin)
        return "syllable-trie kind " + std::to_string(kind) + " is unknown";
      if (!kinds.insert(kind).second) return "a syllable-trie kind is given twice";
      if (kind == kTrieBpmf ? !hasBpmf_ : !hasPinyin_) {
        return std::string(kind == kTrieBpmf ? "a bopomofo" : "a pinyin or double-pinyin") +
               " syllable trie needs readings with those spellings";
      }
      TrieSection section;
      section.kind = kind;
      auto add = [&](const std::vector<uint16_t> &pids, uint8_t frequency) {
        std::vector<uint8_t> spelling;
        // A spelling that cannot be expressed in this kind is left out without an error; the other
        // kinds may still contain it.
        if (!Spelling(pids, kind, &spelling)) return;
        // A new spelling starts with score 0. Readings or phrases that are spelled alike share one
        // entry, which keeps the highest of their scores regardless of their order.
        uint16_t &score = section.spellings[spelling];
        score = std::max(score, TrieScore(frequency));
      };
      for (size_t pid = 0; pid < n_; ++pid) {
        add({(uint16_t)pid}, db_.readings[pidReading_[pid]].frequency);
      }
      for (const auto &phrase : phrasePids_) add(phrase.first, phrase.second);
      sections.push_back(std::move(section));
    }
    return WriteSyllableTries(sections, block);
  }

  // --- blocks ---

  void WriteHeader() {
    // A text shorter than its field is followed by the zeros already there.
    for (size_t i = 0; i < db_.text.size(); ++i) out_[i] = (uint8_t)db_.text[i];
    out_[32] = db_.revision;
    out_[kTypeAt] = kChineseType;
    SetU16(&out_, kLayoutAt, kLayout);
    SetU16(&out_, kMagicAt, kMagic);
    // The language id is stored low byte first, unlike the other 16-bit fields: 0x0804 becomes 04
    // 08. SetU16 would swap the two bytes.
    out_[kLanguageAt] = (uint8_t)db_.languageId;
    out_[kLanguageAt + 1] = (uint8_t)(db_.languageId >> 8);
    for (size_t i = 0; i < 4; ++i) out_[kContentAt + i] = db_.contentVersion[i];
    out_[kKindAt] = kContentKind;
    out_[kByte47At] = db_.byte47;
    SetU16(&out_, kSizeAt, db_.headerSize);
    out_[kSymbolCountAt] = (uint8_t)db_.symbols.size();
    SetU16(&out_, kFurtherCountAt, (uint16_t)db_.further.size());
    // Comparing with the start of the field is enough, because CheckHeader has refused sizes that
    // end inside it.
    if (db_.headerSize > kCategoryAt) SetU16(&out_, kCategoryAt, db_.categoryId);
    if (db_.headerSize > kCategoryRevisionAt) {
      SetU16(&out_, kCategoryRevisionAt, db_.categoryRevision);
    }
  }

  // A block given as bytes, its offset at the header field.
  void Place(size_t field, const std::vector<uint8_t> &block) {
    // An empty block leaves the field at 0. The offset is taken before the bytes are appended.
    if (block.empty()) return;
    SetU32(&out_, field, (uint32_t)out_.size());
    out_.insert(out_.end(), block.begin(), block.end());
  }

  // A phonetic block: syllable table, PID boundaries, tone table.
  uint32_t WritePhonetic(bool pinyin) {
    // Writes one of two tables over the same PIDs. With both spellings each record also names the
    // place of its syllable in the other table, so the two must be written from the same
    // syllables_ and pinyinOrder_.
    size_t block = out_.size();
    bool both = hasPinyin_ && hasBpmf_;
    // The pinyin table of a database with bpmf is in its own order; PIDs follow the other.
    bool pidOrder = !(pinyin && both);
    PutU16(4, &out_);
    // A placeholder for the offset of the tone table, filled in once the records and boundaries
    // have been written.
    PutU16(0, &out_);
    PutU16((uint16_t)syllables_.size(), &out_);
    for (size_t i = 0; i < syllables_.size(); ++i) {
      const Syllable &s = syllables_[pidOrder ? i : pinyinOrder_[i]];
      if (pinyin && both) {
        // The lowest bit of the code is dropped and the low 9 bits take the place in the other
        // table. Code 10 with place 3 gives (5 << 9) | 3 = 2563. The place must stay below 512 or
        // it would run into the code.
        PutU32(((s.pinyinCode >> 1) << 9) | (uint32_t)pinyinOrder_[i], &out_);
      } else if (pinyin) {
        PutU24(s.pinyinCode, &out_);
      } else if (both) {
        // The counterpart of the pinyin record: the low bits hold the syllable's place in the
        // pinyin table.
        PutU24(((s.bpmfCode >> 1) << 9) | (uint32_t)s.pinyinIndex, &out_);
      } else {
        PutU16((uint16_t)s.bpmfCode, &out_);
      }
    }
    // Boundaries: the first PID of each syllable (of the matching one in pinyin order),
    // then the end of the Chinese PIDs.
    for (size_t i = 0; i < syllables_.size(); ++i) {
      // In PID order these values rise. In the separate pinyin order they can jump, as each one
      // belongs to the syllable at the same table position.
      PutU16(syllables_[pidOrder ? i : pinyinOrder_[i]].firstPid, &out_);
    }
    PutU16((uint16_t)n_, &out_);
    // Relative to the start of the block, like the other offsets inside blocks, while header
    // fields count from the start of the image.
    SetU16(&out_, block + 2, (uint16_t)(out_.size() - block));
    for (size_t pid = 0; pid < n_; ++pid) {
      const Reading &reading = db_.readings[pidReading_[pid]];
      // The tone goes into the top three bits and the accepted tones into the low five. Tone 3
      // without a mask accepts only itself: 1 << 2 is 4, and the byte is 96 + 4 = 100.
      uint8_t accepted = reading.tones != 0 ? reading.tones : (uint8_t)(1u << (reading.tone - 1));
      PutU8((uint8_t)((reading.tone << 5) | accepted), &out_);
    }
    return (uint32_t)block;
  }

  void WriteGroupList(const std::map<uint16_t, Group> &groups, std::vector<uint8_t> *data) {
    for (const auto &entry : groups) {
      const Group &group = entry.second;
      PutU16(entry.first, data);
      // Bit 7 stands for the two-character phrase and bits 0 to 3 for lengths 3 to 6. The flags
      // tell which of the following parts exist, as absent ones are not written.
      uint8_t flags = group.two ? 0x80 : 0;
      for (int k = 0; k < 4; ++k) {
        if (!group.longer[k].empty()) flags |= (uint8_t)(1u << k);
      }
      PutU8(flags, data);
      if (group.two) PutU8(group.twoFrequency, data);
      for (int k = 0; k < 4; ++k) {
        if (group.longer[k].empty()) continue;
        // The count precedes fixed-size records. A group with a two-character phrase and two of
        // four characters has flags 0x82 and takes 2 + 1 + 1 + 1 + 2 * 5 = 15 bytes.
        PutU8((uint8_t)group.longer[k].size(), data);
        for (const auto &record : group.longer[k]) {
          for (uint16_t id : record.first) PutU16(id, data);
          PutU8(record.second, data);
        }
      }
    }
  }

  // Puts the tables in front of the phrase data prepared by LayOutPhrases, which must have run and
  // accepted the sizes.
  uint32_t WritePhrases() {
    size_t block = out_.size();
    PutU32((uint32_t)phraseCount_, &out_);
    PutU16(0, &out_);
    // Offsets of the list starts and of the data, relative to the block. With one segment value
    // and 100 PIDs they are 13 and 13 + 202 = 215.
    PutU16((uint16_t)(kPhraseHeader + 2 * segmentValues_.size()), &out_);
    PutU16((uint16_t)(kPhraseHeader + 2 * segmentValues_.size() + 2 * (n_ + 1)), &out_);
    PutU8((uint8_t)(segmentValues_.size() + 1), &out_);
    for (uint16_t value : segmentValues_) PutU16(value, &out_);
    // Only the offset within a segment is kept. The segment number follows from the segment
    // values, which is why both must come from the same layout.
    for (size_t start : listStarts_) PutU16((uint16_t)(start % kSegmentBytes), &out_);
    out_.insert(out_.end(), phraseData_.begin(), phraseData_.end());
    return (uint32_t)block;
  }

  // The SID of a character with strokes.
  bool SidOf(char16_t c, uint16_t *sid) const {
    uint16_t id = 0;
    auto component = componentId_.find(c);
    // The component id is preferred when the character also has another id.
    if (component != componentId_.end()) {
      id = component->second;
    } else if (!CharacterId(c, &id)) {
      return false;
    }
    // Besides ids without a SID, this turns away symbols: their SIDs begin at sidChars_.size() and
    // have no strokes.
    if (id >= pidToSid_.size() || pidToSid_[id][0] == kNoId ||
        pidToSid_[id][0] >= sidChars_.size()) {
      return false;
    }
    *sid = pidToSid_[id][0];
    return true;
  }

  // Translates the component uses into the ids of the stroke block. Own forms and containing
  // characters become SIDs, while sub-components stay code points and only have to be components
  // themselves.
  std::string ComponentBlocks(std::map<uint16_t, ComponentData> *blocks) const {
    for (const ComponentUse &use : db_.componentUses) {
      if (componentId_.count(use.component) == 0) {
        return "the component use of " + Quote(use.component) + " names no component";
      }
      ComponentData &data = (*blocks)[use.component];
      for (char16_t c : use.ownForms) {
        uint16_t sid = 0;
        if (!SidOf(c, &sid)) return "the own form " + Quote(c) + " has no strokes";
        data.ownForms.push_back(sid);
      }
      for (char16_t c : use.subComponents) {
        if (componentId_.count(c) == 0) return "the sub-component " + Quote(c) + " is no component";
        data.subComponents.push_back(c);
      }
      // The set sorts the SIDs and drops repeated characters. Own forms keep the order in which
      // they were given.
      std::set<uint16_t> containing;
      for (char16_t c : use.containing) {
        uint16_t sid = 0;
        if (!SidOf(c, &sid)) return "the character " + Quote(c) + " has no strokes";
        containing.insert(sid);
      }
      data.containing.assign(containing.begin(), containing.end());
    }
    return "";
  }

  // Builds the component section and the stroke tree apart from out_, so that an error leaves no
  // half-written block and the sizes are known before the offsets are stored.
  std::string WriteStrokeBlock(uint32_t *offset) {
    size_t block = out_.size();
    // Without components the range runs from 1 to 0, which is empty. WriteUnicodeTable uses the
    // same convention.
    uint16_t first = db_.components.empty() ? 1 : db_.components.front().character;
    uint16_t last = db_.components.empty() ? 0 : db_.components.back().character;
    std::map<uint16_t, ComponentData> blocks;
    std::string error = ComponentBlocks(&blocks);
    std::vector<uint8_t> section;
    if (error.empty()) error = AppendComponentSection(first, last, blocks, &section);
    std::vector<std::string> sequences;
    // The sequences are passed in SID order, so the position in the vector is the SID, and they
    // are already sorted.
    for (char16_t c : sidChars_) sequences.push_back(strokesOf_.at(c));
    std::vector<uint8_t> tree;
    if (error.empty()) error = AppendStrokeTree(sequences, &tree);
    if (!error.empty()) return error;
    const size_t header = 6;
    // The offset of the tree is the header plus the section and has to fit in 16 bits.
    if (header + section.size() > 0xFFFF) {
      return "the stroke block's component section is too large";
    }
    PutU16((uint16_t)sidChars_.size(), &out_);
    PutU16((uint16_t)header, &out_);
    PutU16((uint16_t)(header + section.size()), &out_);
    out_.insert(out_.end(), section.begin(), section.end());
    out_.insert(out_.end(), tree.begin(), tree.end());
    *offset = (uint32_t)block;
    return "";
  }

  // Count, entries (0xFFFF none, an id, or bit 15 and the start of a list), lists.
  uint32_t WriteMap(const std::vector<std::vector<uint16_t>> &targets) {
    // For the targets 5, then 12 and 40, then 7, the entries are 5, 0x8000, 7 and the lists are
    // 12, 0x8028. List starts count 16-bit items from the end of the entries. Every target needs
    // at least one id, as an empty one would point at the list of another.
    size_t block = out_.size();
    PutU16((uint16_t)targets.size(), &out_);
    std::vector<uint16_t> lists;
    for (const std::vector<uint16_t> &ids : targets) {
      if (ids.size() == 1) {
        PutU16(ids[0], &out_);
      } else {
        PutU16((uint16_t)(kListMark | lists.size()), &out_);
        for (size_t i = 0; i < ids.size(); ++i) {
          lists.push_back(i + 1 == ids.size() ? (uint16_t)(ids[i] | kListMark) : ids[i]);
        }
      }
    }
    for (uint16_t id : lists) PutU16(id, &out_);
    return (uint32_t)block;
  }

  // Stores the character of each id up to end_. Components appear only as their first and last
  // code point, because their ids follow end_ in code order.
  uint32_t WriteUnicodeTable() {
    size_t block = out_.size();
    PutU16(db_.components.empty() ? 1 : db_.components.front().character, &out_);
    PutU16(db_.components.empty() ? 0 : db_.components.back().character, &out_);
    PutU16((uint16_t)end_, &out_);
    for (size_t id = 0; id < end_; ++id) PutU16(UnitOf(id), &out_);
    return (uint32_t)block;
  }

  // Valid for ids below end_ only. A component id would index past the further characters.
  char16_t UnitOf(size_t id) const {
    if (id < n_) return db_.readings[pidReading_[id]].character;
    if (id < n_ + db_.symbols.size()) return db_.symbols[id - n_].character;
    return db_.further[id - n_ - db_.symbols.size()].character;
  }

  uint32_t WriteUnicodeIndex() {
    // Ids enter in ascending order and the sort is stable, so the ids of a character with several
    // readings stay next to each other and ascending.
    std::vector<uint16_t> ids;
    for (size_t id = 0; id < end_; ++id) {
      if (id < n_ || id >= n_ + db_.symbols.size()) ids.push_back((uint16_t)id);
    }
    std::stable_sort(ids.begin(), ids.end(),
                     [this](uint16_t a, uint16_t b) { return UnitOf(a) < UnitOf(b); });
    size_t block = out_.size();
    for (uint16_t id : ids) PutU16(id, &out_);
    return (uint32_t)block;
  }

  uint32_t WriteFrequencies() {
    size_t block = out_.size();
    // The count includes the components, which WriteUnicodeTable leaves out of its own count.
    PutU16((uint16_t)(end_ + db_.components.size()), &out_);
    // The four loops must follow the order of the id space, as a frequency is found by its
    // position alone.
    for (size_t pid = 0; pid < n_; ++pid) PutU8(db_.readings[pidReading_[pid]].frequency, &out_);
    for (const Character &c : db_.symbols) PutU8(c.frequency, &out_);
    for (const Character &c : db_.further) PutU8(c.frequency, &out_);
    for (const Character &c : db_.components) PutU8(c.frequency, &out_);
    return (uint32_t)block;
  }

  uint32_t WriteCommon(const std::vector<uint16_t> &ids) {
    size_t block = out_.size();
    PutU16((uint16_t)ids.size(), &out_);
    for (uint16_t id : ids) PutU16(id, &out_);
    return (uint32_t)block;
  }

  // Writes all contexts first and then one record of 6 bytes for each, in the same order, so the
  // position of a context also locates its record.
  uint32_t WriteSmartPunct() {
    size_t block = out_.size();
    PutU16((uint16_t)db_.smartPunct.size(), &out_);
    for (const SmartPunct &entry : db_.smartPunct) PutU16(entry.context, &out_);
    for (const SmartPunct &entry : db_.smartPunct) {
      uint16_t nibbles = 0;
      uint8_t frequencies[kSmartPunctSymbols] = {};
      for (size_t k = 0; k < kSmartPunctSymbols; ++k) {
        // Slots beyond the given symbols keep the end mark and frequency 0. The symbols 2 and 7
        // give the nibbles 0x27FF, with the first symbol in the highest nibble.
        uint8_t index = kEndIndex;
        if (k < entry.symbols.size()) {
          index = (uint8_t)(symbolId_.at(entry.symbols[k].first) - n_);
          frequencies[k] = entry.symbols[k].second;
        }
        nibbles = (uint16_t)(nibbles | index << (12 - 4 * k));
      }
      PutU16(nibbles, &out_);
      for (uint8_t f : frequencies) PutU8(f, &out_);
    }
    return (uint32_t)block;
  }

  // Writes the two counts and then both directions, each sorted by source. A pair takes 4 bytes,
  // so with 3 pairs in the first direction the second begins at 4 + 12 = 16.
  uint32_t WriteST() {
    size_t block = out_.size();
    PutU16((uint16_t)db_.simplifiedToTraditional.size(), &out_);
    PutU16((uint16_t)db_.traditionalToSimplified.size(), &out_);
    for (const std::vector<Pair> *pairs :
         {&db_.simplifiedToTraditional, &db_.traditionalToSimplified}) {
      // Sorts a copy, because the database is only borrowed as const.
      std::vector<Pair> sorted = *pairs;
      std::stable_sort(sorted.begin(), sorted.end(),
                       [](const Pair &a, const Pair &b) { return a.source < b.source; });
      for (const Pair &pair : sorted) {
        PutU16(pair.source, &out_);
        PutU16(pair.target, &out_);
      }
    }
    return (uint32_t)block;
  }

  // Held by reference, so the database must outlive the writer.
  const Database &db_;
  std::vector<uint8_t> out_;
  bool hasPinyin_ = false;
  bool hasBpmf_ = false;
  std::vector<Syllable> syllables_;                     // in PID order
  std::vector<size_t> pinyinOrder_;                     // pinyin table position -> syllable
  std::vector<size_t> pidReading_;                      // PID -> reading
  // Gives charPids_ its reading order after the PIDs have been assigned by syllable.
  std::vector<uint16_t> readingPid_;                    // reading -> PID
  std::map<char16_t, std::vector<uint16_t>> charPids_;  // in reading order
  std::map<char16_t, uint16_t> symbolId_;
  std::map<char16_t, uint16_t> furtherId_;
  std::map<char16_t, uint16_t> componentId_;
  // Also the id of the first symbol, so id - n_ is a symbol's position.
  size_t n_ = 0;    // Chinese PIDs
  size_t end_ = 0;  // the id-space end
  std::vector<uint16_t> contextIds_;
  std::vector<uint16_t> startIds_;
  std::vector<char16_t> sidChars_;  // stroke-coded SIDs
  std::map<char16_t, std::string> strokesOf_;
  // Each entry holds exactly one value, possibly kNoId. It has the shape of sidToPid_ so that
  // WriteMap can write both.
  std::vector<std::vector<uint16_t>> pidToSid_;
  std::vector<std::vector<uint16_t>> sidToPid_;
  std::vector<std::map<uint16_t, Group>> groups_;  // by first PID
  size_t phraseCount_ = 0;
  std::vector<std::pair<std::vector<uint16_t>, uint8_t>> phrasePids_;  // with frequencies
  std::vector<uint8_t> phraseData_;
  // Full offsets into phraseData_, with n_ + 1 entries. They are reduced to segment offsets only
  // when written.
  std::vector<size_t> listStarts_;  // by PID, then the end
  // For each segment after the first, the index in listStarts_ at which it begins.
  std::vector<uint16_t> segmentValues_;
  std::vector<uint8_t> cangjie_;
  std::vector<uint8_t> nlm_;
  std::vector<uint8_t> nameTable_;
};

}  // namespace

// Hashes the image and stores the low 16 bits in the header. A sum of 0 is avoided where possible
// by changing a byte of the image, so the bytes may differ from what the writer produced in more
// than the checksum field.
void SealChecksum(std::vector<uint8_t> *bytes) {
  std::vector<uint8_t> &image = *bytes;
  auto hash = [&image]() {
    uint32_t h = 0;
    for (size_t i = 0; i < image.size(); ++i) {
      // The checksum bytes are skipped, so the sum comes out the same before and after it is
      // stored.
      if (i != kChecksumAt && i != kChecksumAt + 1) h = lx5HashStep(h, image[i]);
    }
    return (uint16_t)h;
  };
  uint16_t sum = hash();
  // Tries the values 1 to 255 in the byte after the text field until the sum is no longer 0. After
  // 255 adjust wraps to 0, which ends the loop.
  for (uint8_t adjust = 1; sum == 0 && adjust != 0; ++adjust) {
    image[kTextBytes] = adjust;
    sum = hash();
  }
  SetU16(bytes, kChecksumAt, sum);
}

// A new Writer for each call, so nothing carries over between images. On an error the message is
// returned and image keeps its previous content.
std::string BuildImage(const Database &database, Image *image) {
  return Writer(database).Build(image);
}

}  // namespace kv4cpldb
