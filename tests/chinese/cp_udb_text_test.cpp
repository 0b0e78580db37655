// User phrases added with a spelling, the CP MDB priority, and the CP TUDB text: its export
// (whole, empty, continued), its import with the lines it refuses, and a round trip.
#include "chinese/cp_udb_text.h"
#include "cp_udb_fixture.h"

namespace {

LX5CPPhrase Phrase(const std::u16string &text) {
  LX5CPPhrase phrase;
  phrase.length = (u8)text.size();
  for (size_t i = 0; i < text.size(); ++i) phrase.chars[i] = text[i];
  return phrase;
}

LX5CPSpell Spell(const std::u16string &units) {
  LX5CPSpell spell;
  spell.length = (u8)units.size();
  for (size_t i = 0; i < units.size(); ++i) spell.units[i] = units[i];
  return spell;
}

class CpUdbTextTest : public CpUdbTest {
 protected:
  // Builds the header from the open database, so that the expected texts below don't depend on its
  // exact wording.
  std::string Header() {
    u8 bytes[LX5CPTudbHeaderBytes];
    u32 length = _LX5_CP_TudbHeader(e.rec(), bytes);
    return std::string(bytes, bytes + length);
  }
  // The buffer starts out as zeros, so the text ends at the first zero byte. If the export fills
  // the buffer to the last byte there is none, and the whole buffer is returned.
  std::string Export(u32 size = 4096, u32 skip = 0, u32 *written = nullptr) {
    std::vector<u8> buffer(size, 0);
    u32 lines = 0;
    EXPECT_EQ(LX5CPUdbExport(e.rec(), buffer.data(), size, skip, &lines), LX5_OK);
    if (written != nullptr) *written = lines;
    std::string text(buffer.begin(), buffer.end());
    return text.substr(0, text.find('\0'));
  }
  LX5STATUS Import(const std::string &text, u32 *imported, u32 *rejected) {
    return LX5CPUdbImport(e.rec(), (const u8 *)text.data(), (u32)text.size(), imported, rejected);
  }
  // Without a spelling the call gets a spell of length 0, not a null pointer.
  LX5STATUS Add(const std::u16string &text, const std::u16string &spelling = u"") {
    LX5CPPhrase phrase = Phrase(text);
    LX5CPSpell spell = Spell(spelling);
    return LX5CPUdbAddPhrase(e.rec(), &phrase, &spell);
  }
};

}  // namespace

TEST_F(CpUdbTextTest, AddedPhrasesTakeTheReadingsTheirSpellingNames) {
  // 行 reads xing as the spelling says; without a spelling each character takes its first
  // reading (hang).
  u16 xing = LX5_CP_UnicodeSylToPid(e.rec(), u'行', (const u8 *)"Xing", 4);
  // Guards the test: if both readings had the same PID, the check below could not tell which one
  // was stored.
  ASSERT_NE(xing, PidOf(e, u'行'));
  EXPECT_EQ(Add(u"行人", u"XingRen"), LX5_OK);
  EXPECT_EQ(Entry({xing, PidOf(e, u'人')}).type, 2);
  EXPECT_EQ(Add(u"行事"), LX5_OK);
  // One added phrase is stored in both forms, by PIDs for phonetic input and by SIDs for the shape
  // modes, each as type 2.
  EXPECT_EQ(Entry(Pids(u"行事")).type, 2);
  EXPECT_EQ(Entry(Sids(u"行事"), LX5CPUdbSystemShape).type, 2);

  struct Case {
    std::u16string text;
    std::u16string spelling;
  } refused[] = {
      {u"你们", u"NiMenHao"},      // three syllables for two characters
      {u"你们", u"niMen"},         // no syllable start first
      {u"你们", u"NiMennnnn"},     // a syllable of seven letters
      {u"你们", u"HaoMen"},        // 你 has no reading hao
      {u"你们", u"Ni?Men"},        // neither letter nor tone
      {u"", u""},                  // empty
      {std::u16string(17, u'你'), u""},  // longer than 16
  };
  for (const Case &c : refused) EXPECT_EQ(Add(c.text, c.spelling), LX5_ERR_PARAM);
  // A tone or apostrophe closes a syllable.
  EXPECT_EQ(Add(u"好人", u"Hao\u00B3Ren"), LX5_OK);
  EXPECT_EQ(LX5CPUdbAddPhrase(e.rec(), nullptr, nullptr), LX5_ERR_PARAM);
  ASSERT_EQ(LX5CPSetInputMode(e.rec(), LX5CPModeStroke), LX5_OK);
  // The same phrase and spelling are well formed, but a spelling is not accepted in stroke mode.
  EXPECT_EQ(Add(u"你们", u"NiMen"), LX5_ERR_PARAM);
  LX5CPPhrase phrase = Phrase(u"你们");
  EXPECT_EQ(LX5CPMdbAddPhrase(e.rec(), &phrase, nullptr, 0), LX5_ERR_NO_UDB);
}

TEST_F(CpUdbTextTest, TheMdbTakesDatabasePhrasesOnlyWhenForced) {
  std::vector<u8> mdb(kUdbBytes, 0);
  ASSERT_EQ(LX5CPMdbActivate(e.rec(), nullptr, mdb.data(), kUdbBytes), LX5_OK);
  LX5CPPhrase single = Phrase(u"你");
  // The last argument is the force flag. 你 is known to the database, so it is refused without the
  // flag; with it, the entry is stored as type 0.
  EXPECT_EQ(LX5CPMdbAddPhrase(e.rec(), &single, nullptr, 0), LX5_ERR_INPUT_INVALID);
  EXPECT_EQ(LX5CPMdbAddPhrase(e.rec(), &single, nullptr, 1), LX5_OK);
  EXPECT_EQ(Entry(Pids(u"你"), 0, &e.rec()->mdb).type, 0);

  // The priority: the stored value changes nothing; another one drops what was built.
  e.rec()->builtLength = 3;
  EXPECT_EQ(LX5CPMdbSetPriority(e.rec(), 0), LX5_OK);
  EXPECT_EQ(e.rec()->builtLength, 3);
  EXPECT_EQ(LX5CPMdbSetPriority(e.rec(), 1), LX5_OK);
  EXPECT_EQ(e.rec()->builtLength, 0);
  EXPECT_EQ(e.rec()->mdbPriority, 1);
}

TEST_F(CpUdbTextTest, AnEmptyStoreExportsItsHeaderAndE) {
  std::string header = Header();
  EXPECT_EQ(header.substr(0, 3), "01\n");
  EXPECT_NE(header.find("\nKV4 LDB T"), std::string::npos);
  u32 size = 0;
  ASSERT_EQ(LX5CPUdbGetExportSize(e.rec(), &size), LX5_OK);
  // The size counts the closing E but no terminating zero.
  EXPECT_EQ(size, header.size() + 1);
  EXPECT_EQ(Export(), header + "E");

  // One byte too few: the header fits, the closing E does not. An export that can't hold even an
  // empty text fails instead of returning a cut one.
  std::vector<u8> buffer(header.size(), 0);
  u32 written = 0;
  EXPECT_EQ(LX5CPUdbExport(e.rec(), buffer.data(), (u32)buffer.size(), 0, &written),
            LX5_ERR_OUTPUT_SMALL);
  EXPECT_EQ(LX5CPUdbExport(e.rec(), nullptr, 10, 0, &written), LX5_ERR_PARAM);
  EXPECT_EQ(LX5CPUdbGetExportSize(e.rec(), nullptr), LX5_ERR_PARAM);
  EXPECT_EQ(LX5CPMdbGetExportSize(e.rec(), &size), LX5_ERR_NO_UDB);
}

TEST_F(CpUdbTextTest, EntriesExportAsLinesAndComeBackOnImport) {
  // The three entries differ in type, form and frequency. In the lines below A stands for type 1
  // and U for type 2, then P for PIDs and S for SIDs. The frequency follows in hexadecimal, with
  // two digits up to 0xFF and four above, so 0x3C gives 3C and 0x190 gives 0190.
  ASSERT_TRUE(Learn(Pids(u"你民"), LX5CPSourceUdbType2, 0x190));
  ASSERT_TRUE(Learn(Pids(u"好人"), LX5CPSourceUdbType1, 0x3C));
  ASSERT_TRUE(Learn(Sids(u"民事"), LX5CPSourceUdbType2, 0x22, LX5CPUdbSystemShape));
  std::string text = Export();
  std::string lines = text.substr(Header().size());
  // Zones by the first letter: hao before ni; the shape zones last.
  EXPECT_EQ(lines, "AP3C\t好人\thao.ren\t\nUP0190\t你民\tni.min\t\nUS22\t民事\t\t\nE");
  u32 size = 0;
  ASSERT_EQ(LX5CPUdbGetExportSize(e.rec(), &size), LX5_OK);
  EXPECT_EQ(size, text.size());

  // Emptied first, so that everything in the second export must come from the imported text.
  ASSERT_EQ(LX5CPUdbReset(e.rec()), LX5_OK);
  u32 imported = 9, rejected = 9;
  EXPECT_EQ(Import(text, &imported, &rejected), LX5_OK);
  EXPECT_EQ(imported, 3u);
  EXPECT_EQ(rejected, 0u);
  // Equal texts show that types, frequencies, readings and zone order all survive the round trip.
  EXPECT_EQ(Export(), text);
}

TEST_F(CpUdbTextTest, AnExportThatRunsOutOfRoomEndsWithEAndCanContinue) {
  ASSERT_TRUE(Learn(Pids(u"好人"), LX5CPSourceUdbType2, 0x40));
  ASSERT_TRUE(Learn(Pids(u"你民"), LX5CPSourceUdbType2, 0x40));
  ASSERT_TRUE(Learn(Pids(u"人好"), LX5CPSourceUdbType2, 0x40));
  std::string header = Header();
  std::string first = "UP40\t好人\thao.ren\t\n";
  std::string second = "UP40\t你民\tni.min\t\n";
  u32 written = 0;
  // The room is exact: the header, two lines and one byte for the E. The third line is left out
  // whole and never cut, and the text is still a complete one that can be imported.
  EXPECT_EQ(Export((u32)(header.size() + first.size() + second.size() + 1), 0, &written),
            header + first + second + "E");
  EXPECT_EQ(written, 2u);
  // The number of lines written before is the number to skip now. The header is repeated, so each
  // part can be imported alone.
  EXPECT_EQ(Export(4096, 2, &written), header + "UP40\t人好\tren.hao\t\nE");
  EXPECT_EQ(written, 1u);
}

TEST_F(CpUdbTextTest, ImportRefusesBadHeadersAndCountsRefusedLines) {
  std::string header = Header();
  struct Case {
    const char *name;
    std::string text;
    // A bad header stops the import before any line is read. A line that is well formed but can't
    // be used is counted as rejected and the import goes on, still with LX5_OK. A malformed line
    // or a missing E gives a format error, but the lines imported before it stay in the store and
    // are counted.
    LX5STATUS status;
    u32 imported;
    u32 rejected;
  } cases[] = {
      {"version 2", "02" + header.substr(2) + "UP40\t你民\tni.min\t\nE", LX5_ERR_IMPORT_FORMAT, 0, 0},
      {"three digits", "001" + header.substr(2) + "E", LX5_ERR_IMPORT_FORMAT, 0, 0},
      {"frequency 0", header + "UP\t你民\tni.min\t\nE", LX5_OK, 1, 0},
      {"type letter", header + "XP40\t你民\tni.min\t\nUP40\t好人\thao.ren\t\nE", LX5_OK, 1, 1},
      {"empty spelling", header + "UP40\t你民\t\t\nE", LX5_OK, 0, 1},
      {"syllables", header + "UP40\t你民\tni\t\nE", LX5_OK, 0, 1},
      {"mixed scripts", header + "UP40\t你民\tni.m\u3123n\t\nE", LX5_OK, 0, 1},
      {"unknown character", header + "UP40\tA\ta\t\nE", LX5_OK, 0, 1},
      {"stroke line", header + "US40\t你民\t\t\nE", LX5_OK, 1, 0},
      {"no final E", header + "UP40\t你民\tni.min\t\n", LX5_ERR_IMPORT_FORMAT, 1, 0},
      {"malformed line", header + "UP40\t你民\tni.min\t\nUPxx\t好人\thao.ren\t\nE",
       LX5_ERR_IMPORT_FORMAT, 1, 1},
  };
  for (const Case &c : cases) {
    // Each case starts from an empty store, so no result depends on the cases before it.
    ASSERT_EQ(LX5CPUdbReset(e.rec()), LX5_OK);
    // Preset to a value no case expects, so both counters must be written even when the header is
    // refused.
    u32 imported = 9, rejected = 9;
    EXPECT_EQ(Import(c.text, &imported, &rejected), c.status) << c.name;
    EXPECT_EQ(imported, c.imported) << c.name;
    EXPECT_EQ(rejected, c.rejected) << c.name;
  }
  // Frequency 0 is read back as 0: the store gives the entry its type's default.
  ASSERT_EQ(LX5CPUdbReset(e.rec()), LX5_OK);
  u32 imported = 0, rejected = 0;
  ASSERT_EQ(Import(header + "UP\t你民\tni.min\t\nE", &imported, &rejected), LX5_OK);
  // The entry is compared with one of the same type learned with frequency 0, so the test holds
  // whatever the default is.
  LX5CPUdbEntryInfo stored = Entry(Pids(u"你民"));
  ASSERT_TRUE(Learn(Pids(u"好人"), LX5CPSourceUdbType2, 0));
  EXPECT_EQ(stored.frequency, Entry(Pids(u"好人")).frequency);

  EXPECT_EQ(LX5CPUdbImport(e.rec(), nullptr, 4, &imported, &rejected), LX5_ERR_PARAM);
  EXPECT_EQ(LX5CPMdbImport(e.rec(), (const u8 *)"E", 1, &imported, &rejected, 0), LX5_ERR_NO_UDB);
}
