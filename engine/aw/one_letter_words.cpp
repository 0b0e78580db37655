// The legal one-letter words of each language, in their fixed order; a language not listed
// has none.
#include "aw/aw_internal.h"

namespace {

// Answers how many one-letter words a language has, which one stands at an index, and whether a
// given unit is one of them. All three queries go through one lookup that reduces the language to
// its low byte and scans a constant table, so an LDB number and its bare id give the same answer.
// A language without an entry yields 0 from each query. Nothing here is written at run time and
// the handle is not read.
struct OneLetterWords {
  u8 language;
  const u16 *units;
  u8 count;
};

const u16 kArabicScript[] = {0x0648};
const u16 kBulgarian[] = {0x0435, 0x0430, 0x0438, 0x045D, 0x0432, 0x043E, 0x0441, 0x0443, 0x044F};
const u16 kCatalan[] = {u'a', u'i', u'o', u'u'};
const u16 kCzech[] = {u'a', u'k', u'o', u'z', u's', u'i', u'v', u'u'};
const u16 kDanish[] = {u'i', 0x00E5, 0x00F8, u'I'};
const u16 kGreek[] = {u'o', 0x03B7, 0x03AE};
const u16 kEnglish[] = {u'a', u'I'};
const u16 kSpanish[] = {u'a', u'o', u'y', u'u', u'e'};
const u16 kFrench[] = {0x00E0, u'a', u'y'};
const u16 kHungarian[] = {u'a', u'e', u'o', 0x0151, u's'};
const u16 kIcelandic[] = {0x00E1, 0x00ED};
const u16 kItalian[] = {u'e', u'a', 0x00E8, u'i', u'o'};
const u16 kDutch[] = {u'u'};
const u16 kNorwegian[] = {u'i', 0x00E5};
const u16 kPolish[] = {u'a', u'o', u'i', u'u', u'w', u'z'};
const u16 kPortuguese[] = {0x00E9, u'e', u'o', u'a', 0x00E0, 0x00E1};
const u16 kRomanian[] = {u'a', u'e', u'i', u'o'};
const u16 kRussian[] = {0x044F, 0x0432, 0x0438, 0x0430, 0x043E, 0x043A, 0x0441, 0x0443};
const u16 kSlovak[] = {u'a', u'v', u'z', u'o', u's', u'k', u'i'};
const u16 kAlbanian[] = {u'i', u'e', u'u', u'a', u'o'};
const u16 kSwedish[] = {u'i', 0x00E5, 0x00F6};
const u16 kThai[] = {0x0E13, 0x0E18, 0x0E2F, 0x0E46};
const u16 kTurkish[] = {u'o', u'e', u'h'};
const u16 kUkrainian[] = {0x0439, 0x0437, 0x0456, 0x0432, 0x0430, 0x0454, 0x044F, 0x043E};
const u16 kSlovenian[] = {u'z', u'v', u's', u'o', u'a', u'k', u'h'};
const u16 kLatvian[] = {u'o'};
const u16 kLithuanian[] = {0x012F, u'o', u'a', u'e', 0x0117};
const u16 kFarsi[] = {0x0648, 0x0632};
const u16 kVietnamese[] = {u'u'};
const u16 kBasque[] = {u'a', u'e'};
const u16 kHindi[] = {0x0906, 0x0928, 0x0913};
const u16 kMalay[] = {u'x'};
const u16 kAzerbaijani[] = {u'o', 0x0259};
const u16 k85[] = {u'a', 0x00E1, u'e', u'o', 0x00E9};
const u16 k89[] = {u'u', u'i', u'o', u'a', u's', u'k'};
const u16 kArmenian[] = {0x0567, 0x0587};
const u16 k109[] = {0x0935, 0x0928, 0x0908, 0x0912};
const u16 kMyanmar[] = {0x1000, 0x100A, 0x101C, 0x1025, 0x1019};
const u16 k128[] = {u'u', u'i', u'o', u'a', u's'};
const u16 kTamil[] = {0x0B88};
const u16 k137[] = {u'o'};
const u16 k192[] = {0x0443, 0x0438, 0x043E, 0x0430};

// Takes the count from the array itself, so a list can grow without a second edit; units must be
// the array's name, since a pointer would give a wrong size. The count has to fit in a u8.
#define LIST(language, units) {language, units, (u8)(sizeof(units) / sizeof(units[0]))}

// Each id may appear once only, as the scan stops at the first match. Languages can share an
// array: 1 and 32 do, and so do 110 and 196.
const OneLetterWords kLists[] = {
    LIST(1, kArabicScript), LIST(2, kBulgarian),   LIST(3, kCatalan),     LIST(5, kCzech),
    LIST(6, kDanish),       LIST(8, kGreek),       LIST(9, kEnglish),     LIST(10, kSpanish),
    LIST(12, kFrench),      LIST(14, kHungarian),  LIST(15, kIcelandic),  LIST(16, kItalian),
    LIST(19, kDutch),       LIST(20, kNorwegian),  LIST(21, kPolish),     LIST(22, kPortuguese),
    LIST(24, kRomanian),    LIST(25, kRussian),    LIST(27, kSlovak),     LIST(28, kAlbanian),
    LIST(29, kSwedish),     LIST(30, kThai),       LIST(31, kTurkish),    LIST(32, kArabicScript),
    LIST(34, kUkrainian),   LIST(36, kSlovenian),  LIST(38, kLatvian),    LIST(39, kLithuanian),
    LIST(41, kFarsi),       LIST(42, kVietnamese), LIST(45, kBasque),     LIST(57, kHindi),
    LIST(62, kMalay),       LIST(71, kAzerbaijani), LIST(85, k85),        LIST(89, k89),
    LIST(90, kArmenian),    LIST(109, k109),       LIST(110, kMyanmar),   LIST(128, k128),
    LIST(132, kTamil),      LIST(137, k137),       LIST(192, k192),       LIST(196, kMyanmar),
};

#undef LIST

// Only the low byte is compared, so 0x109 and 9 both find the English list. Returns null for an
// unlisted id, which each caller has to test.
const OneLetterWords *listOf(u32 language) {
  const u8 id = (u8)(language & 0xFF);
  for (const OneLetterWords &list : kLists) {
    if (list.language == id) return &list;
  }
  return nullptr;
}

}  // namespace

u32 _LX5AWOneLetterWordCount(LX5AWHandle *handle, u32 language) {
  (void)handle;
  const OneLetterWords *list = listOf(language);
  return list != nullptr ? list->count : 0;
}

u16 _LX5AWGetOneLetterWord(LX5AWHandle *handle, u32 language, u32 index) {
  (void)handle;
  const OneLetterWords *list = listOf(language);
  if (list == nullptr) return 0;
  return list->units[index < list->count ? index : 0];
}

u8 _LX5AWIsOneLetterWord(LX5AWHandle *handle, u32 language, u16 unit) {
  (void)handle;
  const OneLetterWords *list = listOf(language);
  if (list == nullptr) return 0;
  for (u8 i = 0; i < list->count; ++i) {
    if (list->units[i] == unit) return 1;
  }
  return 0;
}
