// The change-event codec: byte forms of each type, the decoder's limits on lengths and counts,
// priorities, the stream conversions, and cut and mutated events decoded inside their bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/lx5_core.h"

namespace {

using Bytes = std::vector<u8>;

// Turns change events from structs into bytes and back through the LX5_SYNC calls and checks the
// bytes, the statuses and the bounds of both directions. The small builders start from a zeroed
// event and fill one layout of its union; Encode and Decode wrap the two conversions and hand back
// bytes or a status. EveryType gathers one event per type and feeds the round-trip and mutation
// tests, while the priority test picks two of its events by index. Multi-byte fields are expected
// in big-endian order, behind a type byte and a byte holding the event's total length.
LX5SyncEvent Blank(u32 type) {
  LX5SyncEvent event;
  std::memset(&event, 0, sizeof(event));
  event.dwType = type;
  return event;
}

// The output buffer must be 255 bytes, since the encoder answers LX5_ERR_PARAM for 254. When a
// failure is expected the result is empty, so such callers use the call purely as a check of the
// status.
Bytes Encode(const LX5SyncEvent &event, LX5STATUS expected = LX5_OK) {
  u8 out[255];
  u32 length = 0;
  EXPECT_EQ(LX5_SYNC_ConvertStructToEvent(&event, out, sizeof(out), &length), expected);
  return expected == LX5_OK ? Bytes(out, out + length) : Bytes();
}

// Decodes from a heap copy of exactly the given bytes, so that a read past them shows.
LX5STATUS Decode(const Bytes &bytes, LX5SyncEvent *out) {
  // An empty input still gets a one-byte block, so the decoder sees a non-null pointer with length
  // 0 and has to refuse it by its length.
  std::unique_ptr<u8[]> copy(new u8[bytes.size() > 0 ? bytes.size() : 1]);
  if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
  return LX5_SYNC_ConvertEventToStruct(copy.get(), (u32)bytes.size(), out);
}

LX5SyncEvent Word(u32 type, u16 category, i8 wordClass, const std::u16string &text) {
  LX5SyncEvent event = Blank(type);
  event.u.word.wCategory = category;
  event.u.word.wLanguage = 0x109;
  event.u.word.wFrequency = 7;
  event.u.word.iClass = wordClass;
  event.u.word.bLength = (u8)text.size();
  // Neither the narrowing of the length above nor this loop checks a bound, so text must fit
  // wUnits. The test of an over-long word therefore passes one unit and raises bLength afterwards.
  for (size_t i = 0; i < text.size(); ++i) event.u.word.wUnits[i] = text[i];
  return event;
}

LX5SyncEvent Category(u8 nameLength, u8 descriptionLength) {
  LX5SyncEvent event = Blank(LX5SyncCategory);
  LX5SyncCategoryData &c = event.u.category;
  c.wId = 300;
  c.fW = 1.0f;
  c.dwX = 0x01020304;
  c.fY = 0.25f;
  c.dwZ = 1;
  c.bState = 1;
  c.bNameLength = nameLength;
  c.bDescriptionLength = descriptionLength;
  // Both arrays are filled to 32 and 64 units whatever lengths were asked for. Category(33, 0)
  // thus merely claims a 33rd unit, and the encoder has to refuse it from the length field.
  for (u32 i = 0; i < 32; ++i) c.wName[i] = (u16)('a' + i % 26);
  for (u32 i = 0; i < 64; ++i) c.wDescription[i] = (u16)('A' + i % 26);
  return event;
}

LX5SyncEvent Count(u32 type) {
  LX5SyncEvent event = Blank(type);
  // The bytes differ from field to field, so a swapped field or byte order shows in the encoding:
  // 256 comes out as 1, 0 and 0x109 as 1, 9. With the two header bytes the event takes 2 + 1 + 4 +
  // 4 + 2 + 2 + 2 + 1 = 18 bytes.
  event.u.count = {2, 0xA1B2C3D4, 0x01020304, 256, 0x109, 0xFFFF, 0};
  return event;
}

LX5SyncEvent Phrase(u8 chars, u8 codes) {
  LX5SyncEvent event = Blank(LX5SyncPhrase);
  LX5SyncPhraseData &p = event.u.phrase;
  p.wValue1 = 0;
  p.wLanguage = 0x1E0;
  p.wValue2 = 9;
  p.bValue3 = 1;
  p.bValue4 = 4;  // neither 2 nor 3
  p.bCharCount = chars;
  p.bCodeCount = codes;
  for (u32 i = 0; i < 32; ++i) p.wChars[i] = (u16)(0x4E00 + i);
  for (u32 i = 0; i < 160; ++i) p.bCodes[i] = (u8)i;
  return event;
}

// One valid event of every type the codec knows.
std::vector<LX5SyncEvent> EveryType() {
  // The order matters: EventQueries takes index 4 for the deletion and index 9 for the word class.
  // Add new events at the end, or change those indexes too.
  std::vector<LX5SyncEvent> events;
  LX5SyncEvent nested = Blank(LX5SyncNested);
  nested.u.nested.bLength = 6;
  // Two whole events back to back, one of type 40 with length 2 and one of type 41 with length 4,
  // which together give the bLength of 6.
  const u8 inner[] = {40, 2, 41, 4, 1, 44};
  std::memcpy(nested.u.nested.bBytes, inner, sizeof(inner));
  events.push_back(nested);
  events.push_back(Category(4, 2));
  events.push_back(Word(LX5SyncAddWord, 0, 1, u"hello"));
  events.push_back(Word(LX5SyncAddWordMax, 300, 3, u"hi"));
  LX5SyncEvent deletion = Blank(LX5SyncDeleteWord);
  deletion.u.deletion.bLength = 3;
  deletion.u.deletion.wUnits[0] = 'a';
  deletion.u.deletion.wUnits[1] = 'b';
  deletion.u.deletion.wUnits[2] = 'c';
  events.push_back(deletion);
  events.push_back(Count(LX5SyncWordUsed));
  events.push_back(Count(LX5SyncLowerCount));
  events.push_back(Count(LX5SyncWordUsedMax));
  LX5SyncEvent entry = Blank(LX5SyncRemoveEntry);
  entry.u.entry = {0xDEADBEEF, 0, 0x107};
  events.push_back(entry);
  LX5SyncEvent wordClass = Blank(LX5SyncWordClass);
  // The negative class checks that the signed byte keeps its sign on the way through the codec.
  wordClass.u.wordClass = {0xCAFEF00D, 0, 0x109, -3};
  events.push_back(wordClass);
  events.push_back(Blank(LX5SyncReset));
  LX5SyncEvent deleteCategory = Blank(LX5SyncDeleteCategory);
  deleteCategory.u.categoryId.wCategory = 300;
  events.push_back(deleteCategory);
  LX5SyncEvent deleteLanguage = Blank(LX5SyncDeleteLanguage);
  deleteLanguage.u.language.wLanguage = 0x107;
  events.push_back(deleteLanguage);
  LX5SyncEvent deleteBoth = Blank(LX5SyncDeleteCategoryLanguage);
  deleteBoth.u.categoryLanguage = {301, 0x109};
  events.push_back(deleteBoth);
  events.push_back(Phrase(2, 5));
  LX5SyncEvent text = Blank(LX5SyncScannedText);
  text.u.text.dwHash = 0x12345678;
  events.push_back(text);
  return events;
}

}  // namespace

TEST(SyncCodec, ByteFormsOfTheTypes) {
  EXPECT_EQ(Encode(Blank(LX5SyncReset)), (Bytes{40, 2}));

  // Ten bytes come before the units, so five units give 10 + 5 * 2 = 20, which is also the second
  // byte. The class -2 is stored as 0xFE.
  Bytes word = Encode(Word(LX5SyncAddWord, 0x0102, -2, u"hello"));
  ASSERT_EQ(word.size(), 20u);
  EXPECT_EQ(Bytes(word.begin(), word.begin() + 12),
            (Bytes{21, 20, 0x01, 0x02, 0x01, 0x09, 0x00, 0x07, 0xFE, 5, 0x00, 'h'}));

  Bytes count = Encode(Count(LX5SyncLowerCount));
  EXPECT_EQ(count, (Bytes{24, 18, 2, 0xA1, 0xB2, 0xC3, 0xD4, 1, 2, 3, 4, 1, 0, 1, 9, 0xFF, 0xFF,
                          0}));

  // Category: the packed floats W and Y read back as written.
  Bytes category = Encode(Category(1, 0));
  // A category takes 25 bytes besides its text, so one name unit makes 27. The name length sits at
  // offset 23, the name follows it, and the description length comes after the name.
  ASSERT_EQ(category.size(), 27u);
  EXPECT_EQ(category[1], 27);
  LX5SyncEvent back;
  ASSERT_EQ(Decode(category, &back), LX5_OK);
  // Both floats are powers of two and exactly representable, so they can be compared without a
  // tolerance.
  EXPECT_EQ(back.u.category.fW, 1.0f);
  EXPECT_EQ(back.u.category.fY, 0.25f);
  EXPECT_EQ(back.u.category.dwX, 0x01020304u);

  EXPECT_EQ(Encode(Phrase(2, 5)).size(), 12u + 4 + 5);
}

TEST(SyncCodec, EveryTypeDecodesBackToTheSameEvent) {
  for (const LX5SyncEvent &event : EveryType()) {
    SCOPED_TRACE(event.dwType);
    Bytes bytes = Encode(event);
    LX5SyncEvent back;
    ASSERT_EQ(Decode(bytes, &back), LX5_OK);
    EXPECT_EQ(back.dwType, event.dwType);
    // Compares encodings, not structs: back starts uninitialised, so union bytes and padding
    // outside the decoded layout may differ between two equal events.
    EXPECT_EQ(Encode(back), bytes);
  }
}

TEST(SyncCodec, LengthsAndCountsOverTheirLimitsAreRefused) {
  // A length byte that does not match: 1 for the fixed layouts and words, 7 for 20 and 60.
  Bytes word = Encode(Word(LX5SyncAddWord, 0, 0, u"hello"));
  word[1] = 21;
  // The added byte makes the buffer as long as the raised length byte says. Without it the event
  // would run past its buffer and be refused with LX5_ERR_PARAM before the layout check this case
  // is after.
  word.push_back(0);
  LX5SyncEvent out;
  EXPECT_EQ(Decode(word, &out), LX5_ERR_FAIL);
  Bytes category = Encode(Category(2, 2));
  category[1] = (u8)(category[1] + 2);
  category.insert(category.end(), {0, 0});
  EXPECT_EQ(Decode(category, &out), LX5_ERR_RANGE);
  Bytes count = Encode(Count(LX5SyncWordUsed));
  count[1] = 19;
  count.push_back(0);
  EXPECT_EQ(Decode(count, &out), LX5_ERR_FAIL);

  // A name of 33 units is refused both ways.
  Encode(Category(33, 0), LX5_ERR_RANGE);
  Bytes name = Encode(Category(32, 0));
  name[23] = 33;
  // Puts a 33rd unit before the final byte, the description length. The event grows from 89 to 91
  // bytes and its length byte is set after the insertion, so the count of 33 is the one thing
  // wrong with it.
  name.insert(name.end() - 1, {0, 'x'});
  name[1] = (u8)name.size();
  EXPECT_EQ(Decode(name, &out), LX5_ERR_RANGE);
  Encode(Category(0, 65), LX5_ERR_RANGE);
  LX5SyncEvent longWord = Word(LX5SyncAddWord, 0, 0, u"a");
  longWord.u.word.bLength = 65;
  Encode(longWord, LX5_ERR_RANGE);
  Encode(Phrase(33, 0), LX5_ERR_RANGE);
  Encode(Phrase(0, 161), LX5_ERR_RANGE);
  LX5SyncEvent nested = Blank(LX5SyncNested);
  // With at least two header bytes the event would need 256 bytes or more, which the one-byte
  // length cannot express.
  nested.u.nested.bLength = 254;
  Encode(nested, LX5_ERR_RANGE);
  Encode(Blank(99), LX5_ERR_FAIL);
  EXPECT_EQ(Decode({99, 2}, &out), LX5_ERR_FAIL);

  // A word count of 65 with a matching length byte still answers 7.
  Bytes longBytes = {21, 140, 0, 0, 1, 9, 0, 1, 0, 65};
  // Ten leading bytes and 65 units of two bytes make exactly 140, so the length agrees with the
  // count and the limit on the count has to catch it.
  longBytes.resize(140, 'a');
  EXPECT_EQ(Decode(longBytes, &out), LX5_ERR_RANGE);

  u8 small[254];
  u32 length;
  LX5SyncEvent reset = Blank(LX5SyncReset);
  // A reset needs two bytes, yet 254 are refused: the encoder checks the buffer against the
  // largest event, not against the one at hand.
  EXPECT_EQ(LX5_SYNC_ConvertStructToEvent(&reset, small, sizeof(small), &length), LX5_ERR_PARAM);
  EXPECT_EQ(LX5_SYNC_ConvertStructToEvent(nullptr, small, 255, &length), LX5_ERR_PARAM);
  EXPECT_EQ(LX5_SYNC_ConvertEventToStruct(nullptr, 2, &out), LX5_ERR_PARAM);
  EXPECT_EQ(Decode({40}, &out), LX5_ERR_PARAM);
}

TEST(SyncCodec, EventQueries) {
  const u8 reset[] = {40, 2};
  // The type is the first byte, but the query wants two bytes before it answers. 203 stands for no
  // readable event here, as 0 does for the size.
  EXPECT_EQ(LX5_SYNC_GetEventType(reset, 1), 203);
  EXPECT_EQ(LX5_SYNC_GetEventType(nullptr, 2), 203);
  EXPECT_EQ(LX5_SYNC_GetEventType(reset, 2), 40);
  EXPECT_EQ(LX5_SYNC_GetEventSize(reset, 1), 0);
  EXPECT_EQ(LX5_SYNC_GetEventSize(reset, 2), 2);

  // The word cases differ in one property at a time: category 0 with class 1 is high, while
  // another category, class 3 or the non-additive type makes the word low. Category 256 has a zero
  // low byte, so a test of that byte alone would take it for category 0.
  struct Case {
    const char *name;
    Bytes event;
    bool high;
  } cases[] = {
      {"delete", Encode(EveryType()[4]), true},
      {"category word", Encode(Word(LX5SyncAddWord, 256, 1, u"ab")), false},
      {"user word", Encode(Word(LX5SyncAddWord, 0, 1, u"ab")), true},
      {"known word", Encode(Word(LX5SyncAddWord, 0, 3, u"ab")), false},
      {"non-additive word", Encode(Word(LX5SyncAddWordMax, 0, 1, u"ab")), false},
      {"user class", Encode(EveryType()[9]), true},
      {"phrase", Encode(Phrase(1, 1)), true},
      {"count", Encode(Count(LX5SyncWordUsed)), false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(LX5_SYNC_IsHighPriorityEvent(c.event.data(), (u32)c.event.size()), c.high)
        << c.name;
  }
  Bytes cut = Encode(Word(LX5SyncAddWord, 0, 1, u"ab"));
  // The same bytes are high priority at their full 14 bytes; given as 13 the event is incomplete
  // and counts as low.
  EXPECT_FALSE(LX5_SYNC_IsHighPriorityEvent(cut.data(), (u32)cut.size() - 1));
  EXPECT_FALSE(LX5_SYNC_IsHighPriorityEvent(cut.data(), 1));
}

TEST(SyncCodec, StreamsConvertBetweenAdditiveAndNonAdditive) {
  Bytes stream = Encode(Word(LX5SyncAddWord, 0, 0, u"ab"));
  // The first event is 14 bytes long, so the second one's type byte is at offset 14. The
  // conversion reaches it through the first event's length byte and rewrites types in place, 21 to
  // 27 and 23 to 28.
  size_t second = stream.size();
  Bytes count = Encode(Count(LX5SyncWordUsed));
  stream.insert(stream.end(), count.begin(), count.end());
  ASSERT_EQ(LX5_SYNC_ConvertEventsFromAdditiveToNonAdditive(stream.data(), (u32)stream.size()),
            LX5_OK);
  EXPECT_EQ(stream[0], 27);
  EXPECT_EQ(stream[second], 28);
  ASSERT_EQ(LX5_SYNC_ConvertEventsFromNonAdditiveToAdditive(stream.data(), (u32)stream.size()),
            LX5_OK);
  EXPECT_EQ(stream[0], 21);
  EXPECT_EQ(stream[second], 23);

  // The last event runs past the given length; a zero length byte ends the walk.
  EXPECT_EQ(LX5_SYNC_ConvertEventsFromAdditiveToNonAdditive(stream.data(),
                                                            (u32)stream.size() - 1),
            LX5_ERR_FAIL);
  // The first event stays converted although the call failed on the second: the walk rewrites as
  // it goes and does not roll back, so after an error a stream may hold both kinds.
  EXPECT_EQ(stream[0], 27);
  // A length of 0 would leave the walk on the same event for ever, so it has to be an error.
  Bytes zero = {23, 0, 40, 2};
  EXPECT_EQ(LX5_SYNC_ConvertEventsFromAdditiveToNonAdditive(zero.data(), 4), LX5_ERR_FAIL);
  EXPECT_EQ(LX5_SYNC_ConvertEventsFromAdditiveToNonAdditive(nullptr, 4), LX5_ERR_PARAM);
}

// Every event cut short, and every length byte on the full bytes, decodes without reading
// past the buffer (AddressSanitizer) and refuses what does not fit.
TEST(SyncCodec, CutAndMutatedEventsStayInsideTheirBytes) {
  for (const LX5SyncEvent &event : EveryType()) {
    SCOPED_TRACE(event.dwType);
    Bytes bytes = Encode(event);
    LX5SyncEvent out;
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      Bytes part(bytes.begin(), bytes.begin() + cut);
      // The length byte still states the full size, so a prefix of two bytes or more claims more
      // than it has, and a shorter one lacks the length byte itself.
      EXPECT_EQ(Decode(part, &out), LX5_ERR_PARAM) << "cut at " << cut;
    }
    for (u32 size = 0; size < 256; ++size) {
      Bytes mutated = bytes;
      mutated[1] = (u8)size;
      LX5STATUS status = Decode(mutated, &out);
      // Lengths from 2 up to just below the real size get no expected status, because the answer
      // depends on the type's layout; for those the sanitizer alone judges.
      if (size == bytes.size()) {
        EXPECT_EQ(status, LX5_OK);
      } else if (size < 2 || size > bytes.size()) {
        EXPECT_EQ(status, LX5_ERR_PARAM) << size;
      }
    }
    // Each payload byte at its extremes, within the event's own length.
    for (size_t at = 2; at < bytes.size(); ++at) {
      for (u8 value : {0x00, 0x01, 0x41, 0x80, 0xFF}) {
        Bytes mutated = bytes;
        mutated[at] = value;
        // The status is ignored on purpose, since many of these values still make a valid event.
        // Lengths and counts inside the payload are what could lead a read astray.
        Decode(mutated, &out);
        LX5_SYNC_IsHighPriorityEvent(mutated.data(), (u32)mutated.size());
      }
    }
  }
}
