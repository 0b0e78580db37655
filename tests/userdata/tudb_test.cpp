// The user-data exchange stream: sizes, the exact bytes of the ASDB's records, exports in one
// call and resumed over many, imports with their skip rules, damaged streams and the host's
// I/O callback.
#include <string.h>

#include <algorithm>
#include <functional>

#include "asdb_fixture.h"
#include "tudb_bytes.h"

namespace {

// Lays the four fields down in ascending tag order, which matters because an import refuses tag 2
// when it comes before tag 1. a and c count UTF-16 units, while the lengths AppendField writes
// count bytes; they are passed apart from the texts so that a test can make them disagree. The
// fixed cost is 16 bytes, four 3-byte field headers and two 2-byte values, and Record adds 3 more:
// the 19 in the size sums below.
Bytes EntryBody(u16 a, const Bytes &shortcut, u16 c, const Bytes &substitution) {
  Bytes body;
  AppendField(body, 1, Value16(a));
  AppendField(body, 2, shortcut);
  AppendField(body, 3, Value16(c));
  AppendField(body, 4, substitution);
  return body;
}

// A 64-unit text of three-byte characters, different for each i.
std::u16string Wide(int i) {
  // Each unit takes three bytes in UTF-8, so one text is 192 bytes and an entry of two such texts
  // is 19 + 192 + 192 = 403 bytes.
  std::u16string text(64, u'\u4E00');
  // The remainder and the quotient together identify i: 0 and 200 share the first unit, but their
  // second units are U+4F00 and U+4F01.
  text[0] = (char16_t)(0x4E00 + i % 200);
  text[1] = (char16_t)(0x4F00 + i / 200);
  return text;
}

class TudbTest : public AsdbTest {
 protected:
  void SetUp() override {
    AsdbTest::SetUp();
    // The order of the words fixes their bits in the language bitmap: brb is bit 0, lol bit 1 and
    // afaik bit 2. The bitmaps 0xFD and 0x04 in the tests depend on it.
    AddLanguage(9, {{u"brb", u"be right back"},
                    {u"lol", u"laughing out loud"},
                    {u"afaik", u"as far as I know"}});
    UseLanguage(9);
  }

  std::pair<u32, u32> Size() {
    // Starting from 7 makes an expected 0 prove that the call stored it.
    u32 size = 7;
    u32 records = 7;
    EXPECT_EQ(LX5AWTUDBGetSize(h(), &size, &records), LX5_OK);
    return {size, records};
  }

  LX5STATUS ExportOnce(u32 capacity, LX5AWTUDBExportState *state, Bytes *out, u16 *records) {
    return ExportInto(h(), capacity, state, out, records);
  }
  Bytes ExportAll(u32 capacity = 200000) {
    // A state of zeros starts at the first record. The capacity has to hold the whole stream,
    // because an export that stops early leaves a phase other than 0 and fails the check below.
    LX5AWTUDBExportState state = {0, 0};
    Bytes out;
    u16 records = 0;
    EXPECT_EQ(ExportOnce(capacity, &state, &out, &records), LX5_OK);
    EXPECT_EQ(state.bPhase, 0) << "one call ran to the end";
    return out;
  }

  std::pair<u16, u16> Import(const Bytes &stream, LX5STATUS expected = LX5_OK) {
    return ImportStream(h(), stream, expected);
  }
};

TEST_F(TudbTest, SizeIsZeroWithoutDataAndAtLeast256WithSome) {
  EXPECT_EQ(Size(), std::make_pair(0u, 0u)) << "no ASDB";
  // A language without words adds no language record, so the one record counted after the add is
  // the entry itself.
  AddLanguage(9, {});
  UseLanguage(9);
  ASSERT_EQ(Attach(), LX5_OK);
  EXPECT_EQ(Size(), std::make_pair(0u, 0u)) << "an empty ASDB";
  ASSERT_EQ(Add(u"k", u"ok"), LX5_OK);
  // The entry takes only 19 + 1 + 2 = 22 bytes; the size is raised to 256, the smallest capacity
  // an export accepts.
  EXPECT_EQ(Size(), std::make_pair(256u, 1u));
  u32 null32 = 0;
  EXPECT_EQ(LX5AWTUDBGetSize(h(), nullptr, &null32), LX5_ERR_NULL);
}

TEST_F(TudbTest, RecordsAreWrittenByteForByte) {
  ASSERT_EQ(Attach(), LX5_OK);
  ASSERT_EQ(Delete(u"lol"), LX5_OK);  // bit 1 of English's bitmap cleared
  ASSERT_EQ(Add(u"Tmrw", u"tomorrow"), LX5_OK);
  Bytes expected;
  Bytes language;
  AppendField(language, 1, Value16(9));
  // Tag 2 holds how many words the language has, tag 3 how many are still on: 3 and 2 once lol is
  // deleted.
  AppendField(language, 2, Value16(3));
  AppendField(language, 3, Value16(2));
  // Only the deleted word's bit is cleared, 0xFF without 0x02 being 0xFD; the bits beyond the
  // third word stay set.
  Bytes bitmap(32, 0xFF);
  bitmap[0] = 0xFD;
  AppendField(language, 4, bitmap);
  Bytes first = Record(5, language);
  // 3 bytes of record header, three 5-byte number fields and a 35-byte bitmap field make 53.
  ASSERT_EQ(first.size(), 53u);
  expected.insert(expected.end(), first.begin(), first.end());
  Bytes entry = Record(6, EntryBody(4, Ascii("Tmrw"), 8, Ascii("tomorrow")));
  ASSERT_EQ(entry.size(), 19u + 4 + 8);
  expected.insert(expected.end(), entry.begin(), entry.end());

  // The two records take 53 + 31 = 84 bytes, which is again reported as 256, and a buffer of just
  // that size then takes them all.
  EXPECT_EQ(Size(), std::make_pair(256u, 2u));
  Bytes out = ExportAll(256);
  EXPECT_EQ(out, expected);
}

TEST_F(TudbTest, ExportRefusesBadArgumentsAndPlacesOutOfRange) {
  ASSERT_EQ(Attach(), LX5_OK);
  ASSERT_EQ(Add(u"brb", u"be right back"), LX5_OK);
  u8 buffer[512];
  u32 written = 9;
  u16 records = 9;
  LX5AWTUDBExportState state = {0, 0};
  EXPECT_EQ(LX5AWTUDBExport(h(), buffer, 255, &written, nullptr, &state, &records),
            LX5_ERR_OUTPUT_SMALL);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(LX5AWTUDBExport(h(), nullptr, 512, &written, nullptr, &state, &records), LX5_ERR_NULL);
  EXPECT_EQ(LX5AWTUDBExport(h(), buffer, 512, &written, nullptr, nullptr, &records), LX5_ERR_NULL);
  // Each phase has its own limit for the position: phase 2 takes 9 but not 10, phase 3 takes 9767
  // but not 9768. An unknown phase answers with a different status from a position out of range.
  struct Case {
    LX5AWTUDBExportState state;
    LX5STATUS expected;
  } cases[] = {
      {{4, 0}, LX5_ERR_FAIL}, {{2, 10}, LX5_ERR_PARAM}, {{3, 9768}, LX5_ERR_PARAM},
      {{3, 9767}, LX5_OK},  // not an entry's start: the walk comes round without it
      {{2, 9}, LX5_OK},
  };
  for (const Case &c : cases) {
    state = c.state;
    // Seeded again before each call, so that the 0 after a refusal comes from that call and not
    // from an earlier one.
    written = 9;
    EXPECT_EQ(LX5AWTUDBExport(h(), buffer, 512, &written, nullptr, &state, &records), c.expected)
        << (int)c.state.bPhase << "/" << c.state.wPosition;
    if (c.expected != LX5_OK) {
      EXPECT_EQ(written, 0u);
    }
  }
  // Set afresh because the calls in the loop were free to move the state.
  state = {3, 9767};
  ASSERT_EQ(LX5AWTUDBExport(h(), buffer, 512, &written, nullptr, &state, &records), LX5_OK);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(records, 0);
}

TEST_F(TudbTest, AResumedExportEqualsAOneShotExportPast64KiB) {
  buffer_.assign(49624, 0);
  ASSERT_EQ(LX5AWASDBInit(h(), buffer_.data(), 49624, nullptr), LX5_OK);
  int added = 0;
  while (Add(Wide(added), Wide(added + 1000)) == LX5_OK) ++added;
  // The loop above adds until the buffer refuses another entry, so the number is whatever fits;
  // this bound only makes sure that a failure of the first adds is noticed.
  ASSERT_GT(added, 150);
  asdb::ExpectConsistent(buffer_);
  std::pair<u32, u32> size = Size();
  EXPECT_EQ(size.second, (u32)added + 1);
  EXPECT_EQ(size.first, 53u + 403u * added);
  // This needs at least 163 entries: 53 + 403 * 163 = 65742, while 162 entries give only 65339.
  ASSERT_GT(size.first, 65535u) << "wider than a 16-bit position";

  Bytes oneShot = ExportAll(size.first);
  EXPECT_EQ(oneShot.size(), size.first);

  // 512-byte buffers hold at least one record each: the state moves until the last call.
  Bytes resumed;
  LX5AWTUDBExportState state = {0, 0};
  u32 totalRecords = 0;
  for (int call = 0; call < 1000; ++call) {
    LX5AWTUDBExportState before = state;
    Bytes part;
    u16 records = 0;
    // The first call has room for the language record and one entry, 53 + 403 = 456 bytes; two
    // entries would need 806, so the later calls carry one each.
    ASSERT_EQ(ExportOnce(512, &state, &part, &records), LX5_OK);
    resumed.insert(resumed.end(), part.begin(), part.end());
    totalRecords += records;
    // The end shows as a state that did not move. The part is appended before this test because
    // such a call may still have written records, just as ExportAll goes from phase 0 to phase 0
    // with the whole stream.
    if (state.bPhase == before.bPhase && state.wPosition == before.wPosition) break;
  }
  EXPECT_EQ(resumed, oneShot);
  EXPECT_EQ(totalRecords, size.second);

  // The whole stream comes back in a fresh buffer.
  std::vector<u8> fresh(49624, 0);
  // From here on the engine works on the fresh buffer, and buffer_ keeps the exported entries for
  // the comparison below.
  ASSERT_EQ(LX5AWASDBInit(h(), fresh.data(), 49624, nullptr), LX5_OK);
  ASSERT_EQ(Delete(u"lol"), LX5_OK);  // the import brings the stored bit back
  EXPECT_EQ(Import(oneShot), std::make_pair((u16)(added + 1), (u16)0));
  asdb::ExpectConsistent(fresh);
  EXPECT_EQ(asdb::Shortcuts(fresh), asdb::Shortcuts(buffer_));
  EXPECT_EQ(Find(u"lol"), LX5_OK);
}

TEST_F(TudbTest, ABufferSmallerThanTheNextRecordWritesNothingAndKeepsTheState) {
  ASSERT_EQ(Attach(), LX5_OK);
  ASSERT_EQ(Add(Wide(1), Wide(2)), LX5_OK);
  LX5AWTUDBExportState state = {0, 0};
  Bytes part;
  u16 records = 0;
  // The language record fits, but the entry after it would bring the total to 456 bytes. Records
  // are not split, so the call ends between the two and still answers success.
  ASSERT_EQ(ExportOnce(300, &state, &part, &records), LX5_OK);
  EXPECT_EQ(part.size(), 53u) << "the language record only";
  EXPECT_EQ(state.bPhase, 3);
  LX5AWTUDBExportState stuck = state;
  ASSERT_EQ(ExportOnce(300, &state, &part, &records), LX5_OK);
  EXPECT_EQ(part.size(), 0u);
  // Success with nothing written and the same place means that repeating the call with this
  // capacity gets no further; the caller has to bring a larger buffer.
  EXPECT_EQ(state.bPhase, stuck.bPhase);
  EXPECT_EQ(state.wPosition, stuck.wPosition);
  // Exactly the size of the entry is enough, and the export resumes from the kept state without
  // writing the language record again.
  ASSERT_EQ(ExportOnce(403, &state, &part, &records), LX5_OK);
  EXPECT_EQ(part.size(), 403u);
  EXPECT_EQ(records, 1);
}

TEST_F(TudbTest, NonAsciiUnitsTravelAsTwoOrThreeBytesAndComeBack) {
  ASSERT_EQ(Attach(), LX5_OK);
  const std::u16string shortcut = u"\u00E9t\u4E2D";  // é t 中
  const std::u16string substitution = u"\u00E9t\u00E9 \u4E2D\u6587";
  ASSERT_EQ(Add(shortcut, substitution), LX5_OK);
  Bytes out = ExportAll(512);
  // The shortcut has 3 units but 2 + 1 + 3 = 6 bytes, the substitution 6 units but 12 bytes. The
  // number fields carry the units, the field headers the bytes.
  Bytes entry = Record(
      6, EntryBody(3, Bytes{0xC3, 0xA9, 't', 0xE4, 0xB8, 0xAD}, 6,
                   Bytes{0xC3, 0xA9, 't', 0xC3, 0xA9, ' ', 0xE4, 0xB8, 0xAD, 0xE6, 0x96, 0x87}));
  ASSERT_GE(out.size(), 53u + entry.size());
  // The entry follows the 53-byte language record directly and ends the stream, with no padding
  // after it.
  EXPECT_EQ(Bytes(out.begin() + 53, out.end()), entry);

  ASSERT_EQ(Attach(), LX5_OK);
  EXPECT_EQ(Import(out), std::make_pair((u16)2, (u16)0));
  std::u16string found;
  EXPECT_EQ(Find(shortcut, &found), LX5_OK);
  EXPECT_EQ(found, substitution);
  EXPECT_EQ(asdb::Shortcuts(buffer_), std::vector<std::u16string>{shortcut});
}

TEST_F(TudbTest, ImportSkipsWhatItCannotUseAndStopsAtACutRecord) {
  ASSERT_EQ(Attach(), LX5_OK);
  Bytes good = Record(6, EntryBody(3, Ascii("omw"), 9, Ascii("on my way")));
  Bytes stream;
  // The first two records have types the import does not take, and they are stepped over by their
  // length, even with an empty body. OMW repeats omw in another case, so the first substitution
  // stays.
  for (const Bytes &r : {Record(2, Ascii("whatever")), Record(7, Bytes{}), good,
                         Record(6, EntryBody(3, Ascii("OMW"), 2, Ascii("ok")))}) {
    stream.insert(stream.end(), r.begin(), r.end());
  }
  Bytes cut = Record(6, EntryBody(2, Ascii("ty"), 9, Ascii("thank you")));
  // The header announces the full body but the last byte is missing. The record counts as skipped,
  // the third after the two unknown types, and the call still answers success.
  stream.insert(stream.end(), cut.begin(), cut.end() - 1);
  // The repeated shortcut counts as imported: it is there.
  EXPECT_EQ(Import(stream), std::make_pair((u16)2, (u16)3));
  EXPECT_EQ(Find(u"ty"), LX5_ERR_NO_MORE_ENTRIES);
  std::u16string found;
  EXPECT_EQ(Find(u"omw", &found), LX5_OK);
  EXPECT_EQ(found, u"on my way");

  // Entries while user auto-substitution is off, and a language record of another count.
  ASSERT_EQ(LX5AWClearUserDefinedAutoSubstitution(h()), LX5_OK);
  Bytes language;
  AppendField(language, 1, Value16(9));
  AppendField(language, 2, Value16(4));
  AppendField(language, 3, Value16(0));
  AppendField(language, 4, Bytes(32, 0));
  stream = Record(6, EntryBody(2, Ascii("ty"), 9, Ascii("thank you")));
  Bytes other = Record(5, language);
  stream.insert(stream.end(), other.begin(), other.end());
  stream.insert(stream.end(), good.begin(), good.end());
  // All three are skipped: both entries, even omw which is already stored, and the language
  // record, whose count of 4 differs from the 3 words the language has.
  EXPECT_EQ(Import(stream), std::make_pair((u16)0, (u16)3));
  ASSERT_EQ(LX5AWSetUserDefinedAutoSubstitution(h()), LX5_OK);
  EXPECT_EQ(Find(u"brb"), LX5_OK) << "English's bits are untouched";

  // A language record of the same count replaces the bits.
  language.clear();
  AppendField(language, 1, Value16(9));
  AppendField(language, 2, Value16(3));
  AppendField(language, 3, Value16(1));
  // 0x04 is bit 2, afaik. Bits 0 and 1 become 0, which switches brb and lol off.
  AppendField(language, 4, Bytes{0x04});  // only afaik; missing bytes are 0
  EXPECT_EQ(Import(Record(5, language)), std::make_pair((u16)1, (u16)0));
  EXPECT_EQ(Find(u"brb"), LX5_ERR_NO_MORE_ENTRIES);
  EXPECT_EQ(Find(u"afaik"), LX5_OK);
  EXPECT_EQ(Count(), 2);  // omw and afaik
  asdb::ExpectConsistent(buffer_);

  // A record header takes 3 bytes. A shorter rest is not counted as skipped, unlike a record whose
  // header is whole and whose body is cut.
  EXPECT_EQ(Import(Bytes{6, 0}), std::make_pair((u16)0, (u16)0)) << "too short for a header";
  u16 n = 0;
  EXPECT_EQ(LX5AWTUDBImport(h(), nullptr, 3, nullptr, &n, &n), LX5_ERR_NULL);
}

TEST_F(TudbTest, MalformedBodiesAreSkipped) {
  ASSERT_EQ(Attach(), LX5_OK);
  // The unedited body is the omw entry that the test above imports, so a refusal here is due to
  // the edit alone. Its 28 bytes end with the substitution field, 3 bytes of header and 9 of text,
  // which makes b[size - 10] the low byte of that field's length.
  auto entryWith = [](std::function<void(Bytes &)> edit) {
    Bytes body = EntryBody(3, Ascii("omw"), 9, Ascii("on my way"));
    edit(body);
    return Record(6, body);
  };
  auto languageWith = [](std::function<void(Bytes &)> edit) {
    Bytes body;
    AppendField(body, 1, Value16(9));
    AppendField(body, 2, Value16(3));
    AppendField(body, 3, Value16(3));
    AppendField(body, 4, Bytes(32, 0));
    edit(body);
    return Record(5, body);
  };
  // Every record has a correct outer length, so the import can step over it and the fault lies in
  // the fields alone. The limit of 65 sits just above the 64 units that the Wide texts use.
  struct Case {
    const char *what;
    Bytes record;
  } cases[] = {
      {"a field past the body", entryWith([](Bytes &b) { b[b.size() - 10] = 0x30; })},
      {"tag 0", entryWith([](Bytes &b) { b[0] = 0; })},
      {"a length field of one byte", Record(6,
                                            [] {
                                              Bytes b;
                                              AppendField(b, 1, Bytes{3});
                                              AppendField(b, 2, Ascii("omw"));
                                              AppendField(b, 3, Value16(2));
                                              AppendField(b, 4, Ascii("ok"));
                                              return b;
                                            }())},
      {"a length of 65", Record(6, EntryBody(65, Bytes(65, 'a'), 2, Ascii("ok")))},
      {"the text before its length", Record(6,
                                            [] {
                                              // The length has to be known before its text is
                                              // read, so the same four fields in this order are
                                              // refused.
                                              Bytes b;
                                              AppendField(b, 2, Ascii("omw"));
                                              AppendField(b, 1, Value16(3));
                                              AppendField(b, 3, Value16(2));
                                              AppendField(b, 4, Ascii("ok"));
                                              return b;
                                            }())},
      {"more characters than the length", Record(6, EntryBody(2, Ascii("omw"), 2, Ascii("ok")))},
      {"fewer characters than the length", Record(6, EntryBody(4, Ascii("omw"), 2, Ascii("ok")))},
      {"a continuation byte first", Record(6, EntryBody(1, Bytes{0x80}, 2, Ascii("ok")))},
      {"a character beyond the BMP",
       Record(6, EntryBody(1, Bytes{0xF0, 0x9F, 0x98, 0x80}, 2, Ascii("ok")))},
      {"a cut sequence", Record(6, EntryBody(1, Bytes{0xE4, 0xB8}, 2, Ascii("ok")))},
      {"no substitution", Record(6,
                                 [] {
                                   Bytes b;
                                   AppendField(b, 1, Value16(3));
                                   AppendField(b, 2, Ascii("omw"));
                                   return b;
                                 }())},
      {"lengths of 0", Record(6, EntryBody(0, Bytes{}, 0, Bytes{}))},
      {"a blank in the shortcut", Record(6, EntryBody(3, Ascii("o w"), 2, Ascii("ok")))},
      {"a bitmap of 33 bytes", languageWith([](Bytes &b) {
         // The bitmap field is the last 35 bytes, 3 of header and 32 of bits; cutting it off
         // leaves the three number fields in place.
         b.resize(b.size() - 35);
         AppendField(b, 4, Bytes(33, 0));
       })},
      {"language 0", languageWith([](Bytes &b) { b[4] = 0; })},
      {"count 0", languageWith([](Bytes &b) { b[9] = 0; })},
      {"no bitmap", languageWith([](Bytes &b) { b.resize(b.size() - 35); })},
      {"a count field of 3 bytes", languageWith([](Bytes &b) {
         // The body already holds a valid tag 2; the second one has the wrong width and is enough
         // to refuse the whole record.
         b.resize(b.size() - 35);
         AppendField(b, 2, Bytes{0, 0, 3});
         AppendField(b, 4, Bytes(32, 0));
       })},
  };
  // The whole buffer is compared after each case, so a refused record may not leave even a partly
  // stored entry or a changed count behind.
  std::vector<u8> before = buffer_;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Import(c.record), std::make_pair((u16)0, (u16)1));
    EXPECT_EQ(buffer_, before);
  }
}

// The host's stream, which the engine reaches only through the callback: the bytes kept
// for the buffer argument of the call, a call counter and the call that fails.
Bytes *gStream;
// Set to the buffer argument of the engine call before that call, since both callbacks measure
// their place from it.
const u8 *gStreamBase;
int gCalls = 0;
int gFailAt = -1;

// The place is the distance of base from the stream's start plus the offset, so it comes out right
// whichever of the two the engine advances. Gaps are filled with 0 and bytes written earlier are
// kept.
LX5STATUS HostWrite(u8 *bytes, u16 count, const u8 *base, u32 offset) {
  // The counter moves on the failing call too, so exactly one call fails and later ones succeed.
  // With -1 none fails, as the count starts at 0.
  if (gCalls++ == gFailAt) return LX5_ERR_FULL;
  size_t at = (size_t)(base - gStreamBase) + offset;
  if (gStream->size() < at + count) gStream->resize(at + count, 0);
  for (u16 i = 0; i < count; ++i) (*gStream)[at + i] = bytes[i];
  return LX5_OK;
}

// Works out the place as HostWrite does. A read beyond the kept bytes throws from at() instead of
// handing the engine stray data.
LX5STATUS HostRead(u8 *bytes, u16 count, const u8 *base, u32 offset) {
  if (gCalls++ == gFailAt) return LX5_ERR_FULL;
  size_t at = (size_t)(base - gStreamBase) + offset;
  for (u16 i = 0; i < count; ++i) bytes[i] = gStream->at(at + i);
  return LX5_OK;
}

TEST_F(TudbTest, TheHostsCallbackCarriesEveryByte) {
  ASSERT_EQ(Attach(), LX5_OK);
  ASSERT_EQ(Add(u"omw", u"on my way"), LX5_OK);
  ASSERT_EQ(Add(u"\u00E9t\u00E9", u"summer"), LX5_OK);
  Bytes direct = ExportAll(1024);

  // Export: the engine hands the host each record; the host keeps them by place.
  u8 marker[1024];
  // The pattern shows afterwards whether the engine wrote to the buffer itself instead of going
  // through the callback.
  std::fill(marker, marker + sizeof(marker), 0xAB);
  Bytes stream;
  gStream = &stream;
  gStreamBase = marker;
  gCalls = 0;
  gFailAt = -1;
  LX5AWTUDBExportState state = {0, 0};
  u32 count = 0;
  u16 records = 0;
  ASSERT_EQ(LX5AWTUDBExport(h(), marker, sizeof(marker), &count, &HostWrite, &state, &records),
            LX5_OK);
  EXPECT_EQ(stream, direct);
  EXPECT_EQ(count, direct.size());
  EXPECT_TRUE(std::all_of(marker, marker + sizeof(marker), [](u8 b) { return b == 0xAB; }));

  // Import: the buffer argument only names the stream; the host reads it.
  ASSERT_EQ(Attach(), LX5_OK);
  u16 imported = 0;
  u16 skipped = 0;
  ASSERT_EQ(LX5AWTUDBImport(h(), marker, (u32)direct.size(), &HostRead, &imported, &skipped),
            LX5_OK);
  EXPECT_EQ(imported, 3);
  EXPECT_EQ(Find(u"\u00C9T\u00C9"), LX5_OK);

  // A failing host ends the export with its status, and the import when it fails on a
  // record's header; inside a body the record is skipped.
  gCalls = 0;
  // The first write is accepted and the second refused, yet the count comes back as 0: a failed
  // export reports nothing written.
  gFailAt = 1;
  state = {0, 0};
  EXPECT_EQ(LX5AWTUDBExport(h(), marker, sizeof(marker), &count, &HostWrite, &state, &records),
            LX5_ERR_FULL);
  EXPECT_EQ(count, 0u);
  gCalls = 0;
  gFailAt = 0;
  EXPECT_EQ(LX5AWTUDBImport(h(), marker, (u32)direct.size(), &HostRead, &imported, &skipped),
            LX5_ERR_FULL);
  gCalls = 0;
  // Only the language record is lost. The two entries behind it are still reached, and they count
  // as imported although the earlier import already stored them.
  gFailAt = 3;  // the first field header of the first record
  EXPECT_EQ(LX5AWTUDBImport(h(), marker, (u32)direct.size(), &HostRead, &imported, &skipped),
            LX5_OK);
  EXPECT_EQ(skipped, 1);
  EXPECT_EQ(imported, 2);
  gFailAt = -1;
}

}  // namespace
