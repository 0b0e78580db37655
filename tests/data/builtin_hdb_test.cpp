// The built-in handwriting databases as the hosts find them: both pass the reader, the simplified
// one holds GB2312, digits and ASCII letters, and characters written anew or by hand come first.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hwr/hwr_fixture.h"
#include "hwr_input_modes.h"
#include "ink_session.h"
#include "stroke_source.h"

namespace {

const uint64_t kTestSalt = 0x6275696C74696E31ull;  // apart from the databases' own writings

// A built-in database as the hosts find it, with the stroke source it was made from.
struct Builtin {
  explicit Builtin(const char *modeName) : mode(findHwrInputMode(modeName)) {
    const std::string path = hwrDatabasePath(*mode);
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    EXPECT_FALSE(bytes.empty()) << "cannot read " << path;
    image.reset(new ExactImage(bytes));
    VarnekSessionSettings settings = {};
    selectHwrInputMode(*mode, &settings);
    selection = settings.selection;
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    sourceError = kv4hdb::ReadStrokeSource(folder + modeName + ".strokes", &source);
  }
  const HwrInputMode *mode;
  std::vector<uint8_t> bytes;
  std::unique_ptr<ExactImage> image;
  VarnekCategorySelection selection;
  kv4hdb::StrokeSource source;
  std::string sourceError;
};

// The 6,763 hanzi of GB2312 (rows 16 to 87), decoded by the C library.
std::vector<u16> Gb2312Hanzi() {
  std::vector<u16> out;
  iconv_t convert = iconv_open("UTF-16LE", "GB2312");
  EXPECT_NE(convert, (iconv_t)-1);
  if (convert == (iconv_t)-1) return out;
  for (int row = 16; row <= 87; ++row) {
    for (int cell = 1; cell <= 94; ++cell) {
      char in[2] = {(char)(0xA0 + row), (char)(0xA0 + cell)};
      unsigned char unit[4];
      char *from = in, *to = (char *)unit;
      size_t left = 2, room = sizeof(unit);
      iconv(convert, nullptr, nullptr, nullptr, nullptr);
      if (iconv(convert, &from, &left, &to, &room) == (size_t)-1 || room != 2) continue;
      out.push_back((u16)(unit[0] | unit[1] << 8));
    }
  }
  iconv_close(convert);
  return out;
}

// Strokes drawn by hand as "x,y x,y ... / x,y ..." in the square of 1024 units that the
// writer draws from, y downwards.
kv4hdb::StrokePaths HandDrawn(const char *text) {
  kv4hdb::StrokePaths paths(1);
  for (const char *at = text; *at != '\0';) {
    if (*at == '/') {
      paths.emplace_back();
      ++at;
    } else if (*at == ' ') {
      ++at;
    } else {
      char *end = nullptr;
      const double x = strtod(at, &end);
      const double y = strtod(end + 1, &end);
      paths.back().push_back({x, y});
      at = end;
    }
  }
  return paths;
}

bool Includes(const Builtin &db, u16 unit) {
  const u16 symbol[2] = {unit, 0};
  i32 included = 0;
  EXPECT_EQ(varnekCJKDatabaseIncludesSymbol(db.image->bytes.get(), db.image->size, &db.selection, symbol, &included), 0);
  return included != 0;
}

}  // namespace

TEST(BuiltinHdb, BothFilesPassTheReaderAndStartTheHostsSessions) {
  const struct {
    const char *mode;
    u8 kind;
    i32 language;
  } modes[] = {{"simplified", 'S', 1}, {"traditional", 'H', 88}};
  for (const auto &m : modes) {
    SCOPED_TRACE(m.mode);
    Builtin db(m.mode);
    ASSERT_FALSE(db.bytes.empty());
    VarnekBoundDatabase bound;
    ASSERT_EQ(parseStaticDatabase(&bound, db.image->bytes.get(), db.image->size), 0);
    EXPECT_EQ(bound.kind, m.kind);
    EXPECT_GT(bound.prototypeCount, 6000u);
    EXPECT_LE(bound.prototypeCount, (u32)HwrSubsetPrototypes);
    EXPECT_NE(bound.sections[HdbTrad2Simp], 0u);
    EXPECT_NE(bound.sections[HdbSimp2Trad], 0u);
    EXPECT_NE(bound.sections[HdbBox], 0u);
    EXPECT_NE(bound.sections[HdbDerotationMean], 0u);
    char version[VarnekVersionTextMin];
    ASSERT_EQ(varnekCJKDatabaseGetVersion(db.image->bytes.get(), db.image->size, version, sizeof(version)), 0);
    EXPECT_NE(std::string(version).find("hanzi-writer-data"), std::string::npos) << version;
    EXPECT_NE(std::string((const char *)bound.image + bound.sections[HdbCopyright]).find("Arphic Public License"),
              std::string::npos);
    i32 mask = 0;
    ASSERT_EQ(varnekCJKDatabaseIsLanguageSupported(db.image->bytes.get(), db.image->size, m.language, &mask), 0);
    EXPECT_NE(mask, 0);
    kv4hdb::InkSession session(db.image->bytes.get(), db.image->size, db.selection);
    EXPECT_EQ(session.status(), 0);
    EXPECT_EQ(db.sourceError, "");
  }
}

TEST(BuiltinHdb, SimplifiedHoldsAllOfGb2312AndTheDigitsAndAsciiLetters) {
  Builtin db("simplified");
  ASSERT_FALSE(db.bytes.empty());
  const std::vector<u16> hanzi = Gb2312Hanzi();
  ASSERT_EQ(hanzi.size(), 6763u);
  // Every character with the category bits of its GB2312 level (6001 or 6003).
  VarnekBoundDatabase bound;
  ASSERT_EQ(parseStaticDatabase(&bound, db.image->bytes.get(), db.image->size), 0);
  std::vector<u32> categories(65536, 0);
  for (u32 p = 0; p < bound.prototypeCount; ++p)
    categories[hdbU16(bound.image, bound.sections[HdbUnicode] + 2 * p)] |= hdbPrototypeCategory(&bound, p);
  size_t missing = 0;
  for (u16 unit : hanzi) {
    if ((categories[unit] & 0x300) == 0 && missing++ < 10) ADD_FAILURE() << "GB2312 " << std::hex << unit << " missing";
  }
  EXPECT_EQ(missing, 0u);
  // The public query under the hosts' selection, for a sample of them and the rest.
  for (size_t i = 0; i < hanzi.size(); i += 97) EXPECT_TRUE(Includes(db, hanzi[i])) << std::hex << hanzi[i];
  for (u16 unit = '0'; unit <= '9'; ++unit) EXPECT_TRUE(Includes(db, unit)) << (char)unit;
  for (u16 unit = 'A'; unit <= 'Z'; ++unit) EXPECT_TRUE(Includes(db, unit)) << (char)unit;
  for (u16 unit = 'a'; unit <= 'z'; ++unit) EXPECT_TRUE(Includes(db, unit)) << (char)unit;
  for (u16 unit : {u'.', u',', u'?', u'。', u'，', u'、'}) EXPECT_TRUE(Includes(db, unit)) << std::hex << unit;
}

TEST(BuiltinHdb, TraditionalHoldsHongKongCharactersLettersAndDigits) {
  Builtin db("traditional");
  ASSERT_FALSE(db.bytes.empty());
  for (u16 unit : {u'國', u'體', u'學', u'龍', u'說', u'個', u'們'}) EXPECT_TRUE(Includes(db, unit)) << std::hex << unit;
  for (u16 unit : {u'7', u'K', u'q', u'?', u'。'}) EXPECT_TRUE(Includes(db, unit)) << std::hex << unit;
  // Simplified forms that no traditional set has.
  EXPECT_FALSE(Includes(db, u'们'));
  EXPECT_FALSE(Includes(db, u'说'));
}

TEST(BuiltinHdb, CharactersWrittenAnewFromTheirStrokesComeFirst) {
  const struct {
    const char *mode;
    std::vector<u16> characters;
  } cases[] = {{"simplified", {u'永', u'中', u'我'}}, {"traditional", {u'國'}}};
  for (const auto &c : cases) {
    Builtin db(c.mode);
    ASSERT_EQ(db.sourceError, "");
    kv4hdb::InkSession session(db.image->bytes.get(), db.image->size, db.selection);
    ASSERT_EQ(session.status(), 0);
    std::vector<std::u16string> candidates;
    for (u16 character : c.characters) {
      const std::vector<const kv4hdb::SourceGlyph *> glyphs = kv4hdb::GlyphsOf(db.source, character);
      ASSERT_EQ(glyphs.size(), 1u) << std::hex << character;
      for (uint32_t w = 0; w < 3; ++w) {
        const kv4hdb::Ink ink = kv4hdb::WriteStrokes(glyphs[0]->strokes, kv4hdb::WritingDeformations(),
                                                     kv4hdb::WritingSeed(character, w, kTestSalt), {});
        ASSERT_EQ(session.Recognise(ink, &candidates), 0);
        ASSERT_FALSE(candidates.empty());
        EXPECT_EQ(candidates[0], std::u16string(1, (char16_t)character))
            << c.mode << " " << std::hex << character << " writing " << w;
      }
    }
  }
}

// Characters drawn by hand, as drawn and written with the writer's deformations: each comes
// first, not a mark of its shape written small (、 . for a line, quotation marks for 人 and
// 八), not its speech-radical look-alike (讠 for 氵: 话 as frequent as 活), not a rarer
// character of its shape (囗 for 口).
TEST(BuiltinHdb, HandDrawnCharactersComeFirst) {
  // Written the size of the box, these are never the quotation marks of their shape.
  const std::u16string quotes = u"\"“”'‘’";
  const struct {
    u16 character;
    const char *strokes;
    std::u16string notAmongTheFirstFive;
  } cases[] = {
      {u'一', "60,520 300,508 520,500 760,506 964,512", u""},  // across the box
      {u'一', "200,500 500,494 820,504", u""},
      {u'一', "340,510 680,506", u""},
      {u'人', "500,120 486,300 420,520 300,700 120,880 / 480,440 640,640 780,780 900,870", quotes},
      {u'入', "520,380 440,580 290,760 120,860 / 330,200 430,260 520,400 700,680 930,820", quotes},
      {u'八', "360,340 330,520 240,700 120,830 / 540,230 600,440 730,650 920,780", quotes},
      {u'治', "190,150 270,220 / 130,370 220,420 / 160,850 220,720 300,570 / 590,120 480,330 460,380 "
              "760,340 / 700,220 790,330 / 480,500 490,860 / 480,500 800,490 790,860 / 490,830 790,830", u""},
      {u'江', "190,150 270,220 / 130,370 220,420 / 160,850 220,720 300,570 / 430,260 820,250 / "
              "620,260 620,780 / 380,800 900,790", u""},
      {u'活', "190,150 270,220 / 130,370 220,420 / 160,850 220,720 300,570 / 760,130 560,230 / "
              "470,340 900,320 / 680,230 690,560 / 530,580 540,860 / 530,580 840,570 830,860 / 540,830 830,830", u""},
      {u'口', "270,250 290,800 / 270,250 740,240 720,800 / 290,760 720,760", u""},
  };
  Builtin db("simplified");
  ASSERT_FALSE(db.bytes.empty());
  kv4hdb::InkSession session(db.image->bytes.get(), db.image->size, db.selection);
  ASSERT_EQ(session.status(), 0);
  std::vector<std::u16string> candidates;
  for (const auto &c : cases) {
    const kv4hdb::StrokePaths paths = HandDrawn(c.strokes);
    for (uint32_t w = 0; w < 4; ++w) {
      const uint64_t seed = w == 0 ? 0 : kv4hdb::WritingSeed(c.character, w, kTestSalt);
      const kv4hdb::Ink ink = kv4hdb::WriteStrokes(paths, kv4hdb::WritingDeformations(), seed, {});
      ASSERT_EQ(session.Recognise(ink, &candidates), 0);
      ASSERT_FALSE(candidates.empty());
      EXPECT_EQ(candidates[0], std::u16string(1, (char16_t)c.character))
          << std::hex << c.character << " writing " << w << ", first " << (u16)candidates[0][0] << " " << c.strokes;
      for (size_t i = 0; i < 5 && i < candidates.size(); ++i)
        EXPECT_EQ(c.notAmongTheFirstFive.find(candidates[i]), std::u16string::npos)
            << std::hex << c.character << " writing " << w << ": " << (u16)candidates[i][0] << " at " << i;
    }
  }
}
