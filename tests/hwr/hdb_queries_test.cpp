// The static-database queries: whether a database serves a category or a language, and
// whether it holds a symbol, alone or under a category selection.
#include "hwr/hwr_fixture.h"

namespace {

// Builds a small database image of a chosen kind and puts the three query calls to it. A query
// returns a status and writes its answer through a pointer, so the tests check the two separately:
// an unsupported category is still status 0 with the answer 0. The tests end with the refused
// inputs, where a null database gives 3, a null answer pointer 10 and the dynamic header 21. The
// image must outlive the queries, as they read its bytes directly.
struct Image {
  explicit Image(uint8_t kind = 'S', uint32_t extraMask = 0) {
    kv4hdb::Database db = SmallDatabase();
    db.kind = kind;
    // The added bits go to one class and reach the database mask through it.
    db.classes[2].categoryMask |= extraMask;
    // Held by pointer because the database has to be edited before the image can be built from it.
    exact.reset(new ExactImage(Build(db)));
  }
  const void *db() const { return exact->bytes.get(); }
  u32 size() const { return exact->size; }
  std::unique_ptr<ExactImage> exact;
};

// The queries answer these eight bytes with 21, which sets them apart from a damaged image's 11.
const uint8_t kDynamic[8] = {0xEF, 0xBE, 0xAD, 0xDE, 0, 0, 0, 0};

}  // namespace

TEST(HdbQueries, CategoriesAreSupportedWhenTheirBitsLieInTheDatabaseMask) {
  Image s;
  struct Case {
    i32 category;
    i32 supported;
  } const cases[] = {{1000, 1}, {1002, 1}, {6001, 1}, {6044, 0}, {6004, 0}, {100, 0}, {999, 0}};
  for (const Case &c : cases) {
    // Starts at -1, which is never an answer, so a call that returns 0 without writing would fail
    // the row.
    i32 supported = -1;
    EXPECT_EQ(varnekCJKDatabaseIsCategorySupported(s.db(), s.size(), c.category, &supported), 0);
    EXPECT_EQ(supported, c.supported) << c.category;
  }
  // 6032 belongs to simplified databases, 6031 to the two traditional kinds.
  const uint32_t both = 0x40000000 | 0x80000000;
  // The images carry both top mask bits, so the mask cannot be the reason for a 0 here and the
  // kind letter alone decides. Category 6031 is answered 1 for T and H but 0 for S and J.
  const struct {
    uint8_t kind;
    i32 category;
    i32 supported;
  } kinds[] = {{'S', 6032, 1}, {'T', 6032, 0}, {'S', 6031, 0}, {'T', 6031, 1},
               {'H', 6031, 1}, {'J', 6031, 0}, {'P', 6032, 0}};
  for (const auto &k : kinds) {
    Image image(k.kind, both);
    i32 supported = -1;
    EXPECT_EQ(varnekCJKDatabaseIsCategorySupported(image.db(), image.size(), k.category, &supported), 0);
    EXPECT_EQ(supported, k.supported) << k.kind << " " << k.category;
  }
  i32 supported = -1;
  EXPECT_EQ(varnekCJKDatabaseIsCategorySupported(nullptr, 0, 1000, &supported), 3);
  EXPECT_EQ(varnekCJKDatabaseIsCategorySupported(s.db(), s.size(), 1000, nullptr), 10);
  EXPECT_EQ(varnekCJKDatabaseIsCategorySupported(kDynamic, 8, 1000, &supported), 21);
  // The answer reads 0, not its starting -1, once the refused calls have run.
  EXPECT_EQ(supported, 0);
  EXPECT_EQ(varnekCJKDatabaseIsCategorySupported(s.db(), s.size() - 1, 1000, &supported), 11);
}

// The expected mask is the language's bits cut down to those of the database. The kind letter
// matters too: language 88 gives 0 on S but its own bits on H, and language 1 is refused with 11
// on P.
TEST(HdbQueries, LanguagesAnswerTheirMaskWithinTheDatabaseMask) {
  // Must agree with the class masks of the small database, whose union it repeats.
  const uint32_t dbMask = kBitsHanzi | kBitsLatin | kBitsPunct;
  const struct {
    uint8_t kind;
    i32 language;
    int status;
    uint32_t mask;
  } cases[] = {
      {'S', 1, 0, 0x67000380 & dbMask}, {'S', 3, 0, 0x7F & dbMask}, {'T', 3, 0, 0x7F & dbMask},
      {'S', 88, 0, 0},                  {'H', 88, 0, 0xA8201C00 & dbMask},
      {'S', 2, 0, 0},                   {'S', 4000, 0, 0},           {'P', 3, 0, 0x7F & dbMask},
      {'P', 1, 11, 0},                  {'J', 16, 0, 0x001FE000 & dbMask},
  };
  for (const auto &c : cases) {
    Image image(c.kind);
    i32 mask = -1;
    EXPECT_EQ(varnekCJKDatabaseIsLanguageSupported(image.db(), image.size(), c.language, &mask),
              c.status)
        << c.kind << " " << c.language;
    // Compared as unsigned because a mask can have its top bit set, as 0xA8201C00 does before it
    // is cut down, which would be negative in an i32.
    EXPECT_EQ((uint32_t)mask, c.mask) << c.kind << " " << c.language;
  }
  Image s;
  i32 mask = -1;
  EXPECT_EQ(varnekCJKDatabaseIsLanguageSupported(nullptr, 0, 1, &mask), 3);
  EXPECT_EQ(varnekCJKDatabaseIsLanguageSupported(s.db(), s.size(), 1, nullptr), 10);
  EXPECT_EQ(varnekCJKDatabaseIsLanguageSupported(kDynamic, 8, 1, &mask), 21);
  EXPECT_EQ(mask, 0);
}

TEST(HdbQueries, ASymbolIsIncludedWhenAPrototypeCarriesItUnderTheSelection) {
  Image s;
  // Symbols are zero-ended 16-bit strings. A string of two characters and an empty one are valid
  // questions with the answer 0, not errors.
  const u16 a[] = {'a', 0}, dot[] = {'.', 0}, z[] = {'z', 0}, ab[] = {'a', 'b', 0}, empty[] = {0};
  const u16 one[] = {0x4E00, 0};
  struct Case {
    const u16 *symbol;
    i32 included;
  } const alone[] = {{a, 1}, {dot, 1}, {one, 1}, {z, 0}, {ab, 0}, {empty, 0}};
  for (const Case &c : alone) {
    i32 included = -1;
    // Without a selection it is enough that some prototype carries the symbol.
    EXPECT_EQ(varnekCJKDatabaseIncludesSymbol(s.db(), s.size(), nullptr, c.symbol, &included), 0);
    EXPECT_EQ(included, c.included) << c.symbol[0];
  }
  // Under a selection, the category mask, the language mask and the prototype's class mask
  // must share a bit.
  const i32 latin[] = {1000}, hanzi[] = {6001}, english[] = {3}, chinese[] = {1};
  // The letter a is found with the Latin category and English. Changing either one to its Chinese
  // counterpart leaves no common bit and the answer turns to 0.
  const struct {
    const i32 *categories;
    const i32 *languages;
    const u16 *symbol;
    i32 included;
  } selected[] = {
      {latin, english, a, 1}, {hanzi, english, a, 0},    {hanzi, chinese, one, 1},
      {latin, chinese, a, 0}, {hanzi, chinese, a, 0},
  };
  for (const auto &c : selected) {
    // The last two numbers are the lengths of the category and language lists.
    VarnekCategorySelection selection = {c.categories, c.languages, 1, 1};
    i32 included = -1;
    EXPECT_EQ(varnekCJKDatabaseIncludesSymbol(s.db(), s.size(), &selection, c.symbol, &included), 0);
    EXPECT_EQ(included, c.included) << c.categories[0] << " " << c.languages[0];
  }
  VarnekCategorySelection unknown = {latin, nullptr, 1, 1};
  i32 included = -1;
  // The selection claims one language but has a null list, which is refused as a bad argument with
  // 10.
  EXPECT_EQ(varnekCJKDatabaseIncludesSymbol(s.db(), s.size(), &unknown, a, &included), 10);
  EXPECT_EQ(varnekCJKDatabaseIncludesSymbol(nullptr, 0, nullptr, a, &included), 3);
  EXPECT_EQ(varnekCJKDatabaseIncludesSymbol(s.db(), s.size(), nullptr, a, nullptr), 10);
  EXPECT_EQ(varnekCJKDatabaseIncludesSymbol(s.db(), s.size(), nullptr, nullptr, &included), 9);
  EXPECT_EQ(varnekCJKDatabaseIncludesSymbol(kDynamic, 8, nullptr, a, &included), 21);
}
