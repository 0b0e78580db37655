// The known category and language ids, their bits in a 32-bit category mask, and the
// translation of a category selection into a category mask and a language mask.
#include "hwr_internal.h"

namespace {

// Known category ids; ranges are written out as first and last id.
struct IdRange {
  i32 first;
  i32 last;
};

// Being known does not make an id selectable: 100 is listed here but has no entry in
// kCategoryBits, so selecting it yields VARNEK_ERR_CATEGORY_UNUSABLE. Ranges must not overlap, or
// CountIds would count the shared ids twice.
constexpr IdRange kKnownCategories[] = {
    {100, 105}, {110, 110}, {150, 154}, {160, 160}, {200, 202}, {210, 212}, {220, 222},
    {230, 232}, {240, 243}, {250, 253}, {255, 255}, {260, 260}, {500, 501}, {1000, 1002},
    {1010, 1014}, {1020, 1022}, {1101, 1101}, {1200, 1201}, {1210, 1211}, {1220, 1221},
    {1230, 1230}, {1240, 1242}, {1250, 1253}, {1255, 1258}, {1260, 1262}, {1300, 1300},
    {2000, 2000}, {2010, 2010}, {2040, 2040}, {2050, 2050}, {2100, 2100}, {2200, 2200},
    {2210, 2210}, {2220, 2220}, {2230, 2230}, {2300, 2300}, {2350, 2350}, {2400, 2400},
    {2500, 2500}, {2550, 2550}, {2620, 2621}, {2630, 2630}, {2640, 2640}, {2650, 2650},
    {3000, 3002}, {3010, 3012}, {4000, 4002}, {5000, 5003}, {5010, 5016}, {5020, 5020},
    {5030, 5030}, {5040, 5040}, {5050, 5050}, {5060, 5062}, {6000, 6022}, {6030, 6032},
    {6040, 6047}, {10000000, 10000002}, {10000010, 10000013}, {10000020, 10000024},
    {10001000, 10001001}, {10001010, 10001012}, {10002000, 10002001}, {10002010, 10002013},
    {10002020, 10002023}, {10002030, 10002032}, {10002050, 10002050}, {10002052, 10002052},
    {10002100, 10002100}, {10002110, 10002110}, {10002120, 10002120}, {10003012, 10003013},
    {10003020, 10003020}, {10003022, 10003023}, {10003030, 10003032}, {10003040, 10003043},
    {10003050, 10003050}, {10003052, 10003053}, {10003060, 10003061}, {10004010, 10004011},
    {10004020, 10004021}, {10004050, 10004050}, {10004052, 10004053}, {10004062, 10004063},
    {10004072, 10004073},
};

constexpr IdRange kKnownLanguages[] = {
    {0, 6}, {8, 16}, {18, 45}, {47, 49}, {53, 59}, {63, 92}, {1004, 1005}, {2000, 2000},
    {2100, 2100},
};

// Both ends belong to a range, hence the + 1: {100, 105} counts as 6 ids.
constexpr i32 CountIds(const IdRange *ranges, size_t count) {
  i32 total = 0;
  for (size_t i = 0; i < count; ++i) total += ranges[i].last - ranges[i].first + 1;
  return total;
}
// Adding or removing an id stops the build until this total is changed too, which catches a
// mistyped range.
static_assert(CountIds(kKnownCategories, sizeof(kKnownCategories) / sizeof(IdRange)) == 214,
              "214 category ids are known");
static_assert(CountIds(kKnownLanguages, sizeof(kKnownLanguages) / sizeof(IdRange)) == 88,
              "88 language ids are known");

struct IdMask {
  i32 id;
  u32 mask;
};

// Some ids stand for a union of others: 1002 is 1000 with 1001, and 6044 (0x380) is 6001, 6002 and
// 6003 together. mapChineseVariant tests 0x380 and 0xC00 through constants of its own, so these
// bits must be changed in both places.
const IdMask kCategoryBits[] = {
    {105, 0x00000010},  {1000, 0x00000001}, {1001, 0x00000002}, {1002, 0x00000003},
    {1101, 0x00000004}, {1250, 0x00000008}, {1258, 0x00000040}, {6000, 0x00000020},
    {6001, 0x00000100}, {6002, 0x00000080}, {6003, 0x00000200}, {6004, 0x00000400},
    {6005, 0x00000800}, {6006, 0x00002000}, {6007, 0x00004000}, {6008, 0x00008000},
    {6009, 0x00010000}, {6010, 0x00020000}, {6011, 0x00040000}, {6012, 0x00080000},
    {6013, 0x00100000}, {6014, 0x00001000}, {6015, 0x08200000}, {6016, 0x00400000},
    {6017, 0x00800000}, {6018, 0x01000000}, {6019, 0x02000000}, {6020, 0x04000000},
    {6021, 0x00200000}, {6022, 0x08000000}, {6030, 0x20000000}, {6031, 0x80000000},
    {6032, 0x40000000}, {6040, 0x00C00000}, {6041, 0x00000C00}, {6042, 0x0001E000},
    {6043, 0x00000280}, {6044, 0x00000380}, {6045, 0x0821EF80}, {6046, 0x03000380},
    {6047, 0x07000380},
};

// These values use the same bit layout as kCategoryBits: language 1 is the mask of 6047 plus the
// bits of 6030 and 6032, and 88 is 87 plus the bits of 6015.
const IdMask kLanguageMasks[] = {
    {1, 0x67000380}, {3, 0x0000007F}, {16, 0x001FE000},
    {18, 0x00C00000}, {87, 0xA0001C00}, {88, 0xA8201C00},
};

bool InRanges(const IdRange *ranges, size_t count, i32 id) {
  for (size_t i = 0; i < count; ++i) {
    if (id >= ranges[i].first && id <= ranges[i].last) return true;
  }
  return false;
}

// A linear search, so the tables need no particular order. On a miss the output is not written and
// must not be read.
bool FindMask(const IdMask *masks, size_t count, i32 id, u32 *mask) {
  for (size_t i = 0; i < count; ++i) {
    if (masks[i].id == id) {
      *mask = masks[i].mask;
      return true;
    }
  }
  return false;
}

// Ids above this (as unsigned) are refused before the tables are consulted.
const u32 kLargestId = 0xEFFFFFFF;

}  // namespace

bool isKnownCategory(i32 category) {
  return InRanges(kKnownCategories, sizeof(kKnownCategories) / sizeof(IdRange), category);
}

bool isKnownLanguage(i32 language) {
  return InRanges(kKnownLanguages, sizeof(kKnownLanguages) / sizeof(IdRange), language);
}

// False also for known languages that have no mask, such as 2.
bool languageMask(i32 language, u32 *mask) {
  return FindMask(kLanguageMasks, sizeof(kLanguageMasks) / sizeof(IdMask), language, mask);
}

// Adds to the bits already in the mask, so that several categories can be gathered by repeated
// calls; on failure the mask is unchanged.
int addCategoryBits(i32 category, u32 *mask) {
  u32 bits;
  if (!FindMask(kCategoryBits, sizeof(kCategoryBits) / sizeof(IdMask), category, &bits))
    return VARNEK_ERR_CATEGORY_UNUSABLE;
  *mask |= bits;
  return VARNEK_OK;
}

int buildSessionMasks(const VarnekCategorySelection *selection, u32 *categoryMask,
                      u32 *languageMaskOut) {
  // Pointers are checked before counts, so a null array is reported as such even when its count is
  // 0.
  if (selection == nullptr || selection->languages == nullptr || selection->categories == nullptr)
    return VARNEK_ERR_NULL_ARGUMENT;
  if (selection->languageCount == 0) return VARNEK_ERR_NO_LANGUAGES;
  if (selection->categoryCount == 0) return VARNEK_ERR_NO_CATEGORIES;

  u32 categories = 0;
  for (u32 i = 0; i < selection->categoryCount; ++i) {
    const i32 id = selection->categories[i];
    // The cast turns small negative ids into large values: -1 becomes 0xFFFFFFFF and is refused
    // here. Negative ids below -268435456 pass this test and are then refused as unknown.
    if ((u32)id > kLargestId) return VARNEK_ERR_CATEGORY_UNUSABLE;
    if (!isKnownCategory(id)) return VARNEK_ERR_CATEGORY_UNKNOWN;
    int status = addCategoryBits(id, &categories);
    if (status != VARNEK_OK) return status;
  }
  // The punctuation-like categories 6030, 6031, 6032 cannot stand on their own, except the
  // pair 6031 and 6032.
  switch (categories) {
    // Besides the three single bits, these are 6030 with 6032 (0x60000000) and 6030 with 6031
    // (0xA0000000). The match is on the whole mask, so one bit from another category is enough to
    // pass, and so are all three together.
    case 0x20000000: case 0x40000000: case 0x80000000: case 0x60000000: case 0xA0000000:
      return VARNEK_ERR_CATEGORY_UNUSABLE;
    default: break;
  }
  *categoryMask = categories;

  // The category mask has already been handed out here. A language error therefore returns with
  // *categoryMask written and *languageMaskOut untouched.
  u32 languages = 0;
  for (u32 i = 0; i < selection->languageCount; ++i) {
    const i32 id = selection->languages[i];
    if ((u32)id > kLargestId) return VARNEK_ERR_LANGUAGE_UNSUPPORTED;
    if (!isKnownLanguage(id)) return VARNEK_ERR_LANGUAGE_UNKNOWN;
    u32 mask;
    // Separates two failures: 7 lies in a gap between ranges and is unknown, while 2 is known but
    // has no mask and is unsupported.
    if (!languageMask(id, &mask)) return VARNEK_ERR_LANGUAGE_UNSUPPORTED;
    languages |= mask;
  }
  *languageMaskOut = languages;
  return VARNEK_OK;
}
