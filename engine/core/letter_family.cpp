// Letter families: a base letter with its accented forms, one list per case, found through
// a sorted member index built at compile time.
#include <stddef.h>

#include <algorithm>

#include "core/lx5_text_classify.h"

namespace {

// Lower-case families, base letter first.
constexpr u16 kLa[] = {0x0061, 0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x0101, 0x0103, 0x0105, 0};
// The closing 0 ends each list, since the loops below stop there; a list without it would be read
// past its end, and unit 0 can never be a member.
constexpr u16 kLb[] = {0x0062, 0x0253, 0};
constexpr u16 kLc[] = {0x0063, 0x00E7, 0x0107, 0x0109, 0x010B, 0x010D, 0};
constexpr u16 kLd[] = {0x0064, 0x00F0, 0x010F, 0x0111, 0x0257, 0};
constexpr u16 kLe[] = {0x0065, 0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x0113, 0x0115, 0x0117, 0x0119, 0x011B, 0x025B, 0x1EB9, 0};
constexpr u16 kLf[] = {0x0066, 0x0192, 0};
constexpr u16 kLg[] = {0x0067, 0x011D, 0x011F, 0x0121, 0x0123, 0};
constexpr u16 kLh[] = {0x0068, 0x0125, 0x0127, 0};
// Dotless i (0x0131) stands only here: its capital is the plain I, already the base of kUi. The
// two lists therefore differ in length, and a position in one can't be used as a position in the
// other.
constexpr u16 kLi[] = {0x0069, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x0129, 0x012B, 0x012D, 0x012F, 0x0131, 0x0133, 0x1ECB, 0};
constexpr u16 kLj[] = {0x006A, 0x0135, 0};
constexpr u16 kLk[] = {0x006B, 0x0137, 0x0138, 0x0199, 0};
constexpr u16 kLl[] = {0x006C, 0x013A, 0x013C, 0x013E, 0x0140, 0x0142, 0};
constexpr u16 kLn[] = {0x006E, 0x00F1, 0x0144, 0x0146, 0x0148, 0x0149, 0x014B, 0x1E45, 0};
constexpr u16 kLo[] = {0x006F, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F8, 0x014D, 0x014F, 0x0151, 0x0153, 0x01A1, 0x0254, 0x1ECD, 0};
constexpr u16 kLr[] = {0x0072, 0x0155, 0x0157, 0x0159, 0};
constexpr u16 kLs[] = {0x0073, 0x00DF, 0x015B, 0x015D, 0x015F, 0x0161, 0x017F, 0x1E63, 0x0219, 0};
constexpr u16 kLt[] = {0x0074, 0x00FE, 0x0163, 0x0165, 0x0167, 0x021B, 0};
constexpr u16 kLu[] = {0x0075, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0169, 0x016B, 0x016D, 0x016F, 0x0171, 0x0173, 0x01B0, 0x1EE5, 0};
constexpr u16 kLw[] = {0x0077, 0x0175, 0};
constexpr u16 kLy[] = {0x0079, 0x00FD, 0x00FF, 0x0177, 0x01B4, 0};
constexpr u16 kLz[] = {0x007A, 0x017A, 0x017C, 0x017E, 0};
constexpr u16 kLalpha[] = {0x03B1, 0x03AC, 0};
constexpr u16 kLepsilon[] = {0x03B5, 0x03AD, 0};
constexpr u16 kLeta[] = {0x03B7, 0x03AE, 0};
// 0x0390, iota with dialytika and tonos, has no single-unit capital, so kUiota is one member
// shorter; 0x03B0 in kLupsilon is the same case.
constexpr u16 kLiota[] = {0x03B9, 0x03AF, 0x03CA, 0x0390, 0};
constexpr u16 kLomicron[] = {0x03BF, 0x03CC, 0};
constexpr u16 kLupsilon[] = {0x03C5, 0x03CD, 0x03CB, 0x03B0, 0};
constexpr u16 kLomega[] = {0x03C9, 0x03CE, 0};

// Upper-case families, base letter first.
constexpr u16 kUa[] = {0x0041, 0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x0100, 0x0102, 0x0104, 0};
constexpr u16 kUb[] = {0x0042, 0x0181, 0};
constexpr u16 kUc[] = {0x0043, 0x00C7, 0x0106, 0x0108, 0x010A, 0x010C, 0};
constexpr u16 kUd[] = {0x0044, 0x00D0, 0x010E, 0x0110, 0x018A, 0};
constexpr u16 kUe[] = {0x0045, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x0112, 0x0114, 0x0116, 0x0118, 0x011A, 0x0190, 0x1EB8, 0};
constexpr u16 kUf[] = {0x0046, 0x0191, 0};
constexpr u16 kUg[] = {0x0047, 0x011C, 0x011E, 0x0120, 0x0122, 0};
constexpr u16 kUh[] = {0x0048, 0x0124, 0x0126, 0};
constexpr u16 kUi[] = {0x0049, 0x00CC, 0x00CD, 0x00CE, 0x00CF, 0x0128, 0x012A, 0x012C, 0x012E, 0x0132, 0x1ECA, 0};
constexpr u16 kUj[] = {0x004A, 0x0134, 0};
// 0x0138 has no capital in Unicode, so the same unit stands in both k lists; 0x0149 in the n lists
// is treated alike. Uniqueness is checked per case, which allows this.
constexpr u16 kUk[] = {0x004B, 0x0136, 0x0138, 0x0198, 0};
constexpr u16 kUl[] = {0x004C, 0x0139, 0x013B, 0x013D, 0x013F, 0x0141, 0};
constexpr u16 kUn[] = {0x004E, 0x00D1, 0x0143, 0x0145, 0x0147, 0x0149, 0x014A, 0x1E44, 0};
constexpr u16 kUo[] = {0x004F, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D8, 0x014C, 0x014E, 0x0150, 0x0152, 0x01A0, 0x0186, 0x1ECC, 0};
constexpr u16 kUr[] = {0x0052, 0x0154, 0x0156, 0x0158, 0};
// Sharp s (0x00DF) is kept in the upper-case list as well, so a lookup in either case finds an s
// family for it.
constexpr u16 kUs[] = {0x0053, 0x00DF, 0x015A, 0x015C, 0x015E, 0x0160, 0x1E62, 0x0218, 0};
constexpr u16 kUt[] = {0x0054, 0x00DE, 0x0162, 0x0164, 0x0166, 0x021A, 0};
constexpr u16 kUu[] = {0x0055, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x0168, 0x016A, 0x016C, 0x016E, 0x0170, 0x0172, 0x01AF, 0x1EE4, 0};
constexpr u16 kUw[] = {0x0057, 0x0174, 0};
constexpr u16 kUy[] = {0x0059, 0x00DD, 0x0178, 0x0176, 0x01B3, 0};
constexpr u16 kUz[] = {0x005A, 0x0179, 0x017B, 0x017D, 0};
constexpr u16 kUalpha[] = {0x0391, 0x0386, 0};
constexpr u16 kUepsilon[] = {0x0395, 0x0388, 0};
constexpr u16 kUeta[] = {0x0397, 0x0389, 0};
constexpr u16 kUiota[] = {0x0399, 0x038A, 0x03AA, 0};
constexpr u16 kUomicron[] = {0x039F, 0x038C, 0};
constexpr u16 kUupsilon[] = {0x03A5, 0x038E, 0x03AB, 0};
constexpr u16 kUomega[] = {0x03A9, 0x038F, 0};

// Devanagari consonants with their nukta forms; caseless, so both cases share the lists.
constexpr u16 kKa[] = {0x0915, 0x0958, 0};
constexpr u16 kKha[] = {0x0916, 0x0959, 0};
constexpr u16 kGa[] = {0x0917, 0x095A, 0};
constexpr u16 kJa[] = {0x091C, 0x095B, 0};
constexpr u16 kDdda[] = {0x0921, 0x095C, 0};
constexpr u16 kRha[] = {0x0922, 0x095D, 0};
constexpr u16 kFa[] = {0x092B, 0x095E, 0};
constexpr u16 kYya[] = {0x092F, 0x095F, 0};

// The position in this array is the family number stored in the index. The letters m, p, q, v and
// x have no list, so a lookup for them gives nullptr.
constexpr const u16 *kLowerFamilies[] = {
    kLa, kLb, kLc, kLd, kLe, kLf, kLg, kLh, kLi, kLj, kLk, kLl, kLn, kLo, kLr, kLs,
    kLt, kLu, kLw, kLy, kLz, kLalpha, kLepsilon, kLeta, kLiota, kLomicron, kLupsilon,
    kLomega, kKa, kKha, kGa, kJa, kDdda, kRha, kFa, kYya,
};

constexpr const u16 *kUpperFamilies[] = {
    kUa, kUb, kUc, kUd, kUe, kUf, kUg, kUh, kUi, kUj, kUk, kUl, kUn, kUo, kUr, kUs,
    kUt, kUu, kUw, kUy, kUz, kUalpha, kUepsilon, kUeta, kUiota, kUomicron, kUupsilon,
    kUomega, kKa, kKha, kGa, kJa, kDdda, kRha, kFa, kYya,
};

constexpr size_t kFamilyCount = sizeof(kLowerFamilies) / sizeof(kLowerFamilies[0]);
// One count serves the loops over both arrays, so they must have the same number of lists.
static_assert(kFamilyCount == sizeof(kUpperFamilies) / sizeof(kUpperFamilies[0]), "");

// Leaves out the closing zeros; the result becomes the array size N, so it has to match the number
// of units buildIndex stores.
constexpr size_t memberCount(const u16 *const *families) {
  size_t n = 0;
  for (size_t f = 0; f < kFamilyCount; ++f)
    for (const u16 *p = families[f]; *p != 0; ++p) ++n;
  return n;
}

// Two parallel arrays: family[i] belongs to unit[i]. Keeping the units together lets
// std::lower_bound search them directly, and u8 is enough for the 36 family numbers.
template <size_t N>
struct MemberIndex {
  u16 unit[N];
  u8 family[N];
};

// Every member with its family, sorted by unit for a binary search.
template <size_t N>
constexpr MemberIndex<N> buildIndex(const u16 *const *families) {
  MemberIndex<N> index{};
  size_t n = 0;
  for (size_t f = 0; f < kFamilyCount; ++f) {
    for (const u16 *p = families[f]; *p != 0; ++p) {
      size_t i = n++;
      // Insertion sort, moving both arrays together. When 0x0062 arrives after the eleven members
      // of kLa, ten of them move up and it lands at position 1 with family 1.
      while (i > 0 && index.unit[i - 1] > *p) {
        index.unit[i] = index.unit[i - 1];
        index.family[i] = index.family[i - 1];
        --i;
      }
      index.unit[i] = *p;
      index.family[i] = (u8)f;
    }
  }
  return index;
}

// Relies on the sorted order: equal units would be neighbours, so one pass is enough.
template <size_t N>
constexpr bool membersAreUnique(const MemberIndex<N> &index) {
  for (size_t i = 1; i < N; ++i)
    if (index.unit[i - 1] == index.unit[i]) return false;
  return true;
}

constexpr size_t kLowerMembers = memberCount(kLowerFamilies);
constexpr size_t kUpperMembers = memberCount(kUpperFamilies);
constexpr MemberIndex<kLowerMembers> kLowerIndex = buildIndex<kLowerMembers>(kLowerFamilies);
constexpr MemberIndex<kUpperMembers> kUpperIndex = buildIndex<kUpperMembers>(kUpperFamilies);
// A unit listed twice in one case would let the search reach only one of its families, so
// compilation stops instead.
static_assert(membersAreUnique(kLowerIndex), "a letter belongs to one lower-case family");
static_assert(membersAreUnique(kUpperIndex), "a letter belongs to one upper-case family");

template <size_t N>
const u16 *findFamily(const MemberIndex<N> &index, const u16 *const *families, u16 unit) {
  const u16 *at = std::lower_bound(index.unit, index.unit + N, unit);
  // lower_bound gives the first unit not below the one sought, which may be another letter or the
  // end, hence both tests.
  return at != index.unit + N && *at == unit ? families[index.family[at - index.unit]] : nullptr;
}

}  // namespace

// For 0x00E9 this gives kLe, whose first unit is the base 0x0065; for the capital 0x00C9 it gives
// nullptr. The list is constant, ends with 0 and isn't the caller's to free.
const u16 *_LX5_GetLetterFamilyLower(u16 unit) {
  return findFamily(kLowerIndex, kLowerFamilies, unit);
}

// The Devanagari lists stand in both arrays, so 0x0958 gives kKa here as in the lower-case lookup.
const u16 *_LX5_GetLetterFamilyUpper(u16 unit) {
  return findFamily(kUpperIndex, kUpperFamilies, unit);
}
