// Keyboard state: init, the four-page cache, keyboard and page selection, validation, the
// version text and the checks every keyboard call runs.
#include <string.h>

#include <string>

#include "kdb_fixture.h"

namespace {

// The low byte is the primary id, here 0, which marks the dynamic keyboard. The second byte is the
// secondary id, 7.
const u32 kKbd = 0x0700;
const u32 kOther = 0x0709;  // ids 0x09, 0x07

std::u16string Text(const u16 *text, u16 length) { return std::u16string((const char16_t *)text, length); }

TEST_F(KdbTest, InitLoadsPageZeroAndPublishesIt) {
  host_.pages[{kKbd, 0}] = LetterPage(kKbd);
  ASSERT_EQ(Init(kKbd), 0);
  // Init selects page 0 by itself, with exactly one load.
  EXPECT_EQ(host_.loads, (std::vector<std::pair<u32, u16>>{{kKbd, 0}}));
  ASSERT_EQ(host_.requests.size(), 1u);
  EXPECT_EQ(host_.requests[0].type, 2u);
  EXPECT_EQ(host_.requests[0].page.kdbNumber, kKbd);
  EXPECT_EQ(host_.requests[0].page.page, 0);
  EXPECT_EQ(kdb()->modeFlags, 1u);
  EXPECT_EQ(kdb()->marker, LX5InitMarker);
  EXPECT_EQ(kdb()->pageMarker, LX5InitMarker);
  EXPECT_EQ(kdb()->currentKeyCount, 26);
  // All bits set means that no tap is armed; 0 would be a real coordinate.
  EXPECT_EQ(kdb()->armedTapX, 0xFFFFFFFFu);
  EXPECT_EQ(buffer()->marker, LX5InitMarker) << "the buffer is set up by the keyboard init";

  const LX5PublishedKdb &published = buffer()->published;
  EXPECT_EQ(published.owner, kdb());
  EXPECT_EQ(published.page.valid, 1);
  EXPECT_EQ(published.width, 300);
  EXPECT_EQ(published.height, 90);
  // The copy's character lists point into the copy, not into the cache.
  for (u32 i = 0; i < published.page.keyCount; ++i) {
    const LX5KDBKey &key = published.page.keys[i];
    // Both lists of each key must lie inside the published pool. Pointers left aimed at the cache
    // slot would change their contents as soon as another page is loaded into it.
    EXPECT_GE(key.chars.chars, published.page.pool);
    EXPECT_LT(key.chars.chars, published.page.pool + LX5KDBMaxPageChars);
    EXPECT_GE(key.shiftedChars.chars, published.page.pool);
    EXPECT_LT(key.shiftedChars.chars, published.page.pool + LX5KDBMaxPageChars);
    EXPECT_EQ(key.chars.chars[0], Current().keys[i].chars.chars[0]);
  }
}

TEST_F(KdbTest, InitRefusesNullsAndKeepsMarkerWhenSelectionFails) {
  EXPECT_EQ(LX5KDB_Init(nullptr, buffer(), kKbd, 0, 0, 0, KdbHost::Load, nullptr, &host_), 9);
  EXPECT_EQ(LX5KDB_Init(kdb(), nullptr, kKbd, 0, 0, 0, KdbHost::Load, nullptr, &host_), 9);
  EXPECT_EQ(LX5KDB_Init(kdb(), buffer(), kKbd, 0, 0, 0, nullptr, nullptr, &host_), 9);
  // No page described: the callback's status comes back, the record stays usable.
  EXPECT_EQ(Init(kKbd), 10);
  // A failed selection leaves the mode flags at 0, whereas a successful Init sets them to 1. The
  // marker is set in both cases, which is why the calls below answer 41, no keyboard selected,
  // instead of 2.
  EXPECT_EQ(kdb()->modeFlags, 0u);
  EXPECT_EQ(kdb()->marker, LX5InitMarker);
  u32 primary = 0;
  EXPECT_EQ(LX5KDB_GetKdbNum(kdb(), &primary, nullptr), 41);
  host_.pages[{kKbd, 0}] = LetterPage(kKbd);
  // Once the page can be loaded, selecting the keyboard is enough to recover; no second Init is
  // needed.
  EXPECT_EQ(LX5KDB_SetKdbNum(kdb(), kKbd, 0, 0, 0), 0);
  EXPECT_EQ(LX5KDB_GetKdbNum(kdb(), &primary, nullptr), 0);
  EXPECT_EQ(primary, kKbd);
  // Keyboard number 0 is refused with its own status.
  EXPECT_EQ(Init(0), 50);
  // Without a request callback nothing is sent and nothing breaks.
  ASSERT_EQ(LX5KDB_Init(kdb(), buffer(), kKbd, 0, 0, 0, KdbHost::Load, nullptr, &host_), 0);
  EXPECT_EQ(LX5KDB_SetKeyboardSize(kdb(), 600, 180), 0);
}

TEST_F(KdbTest, CachedPageSwitchSendsRequestWithoutLoading) {
  for (u16 p = 0; p < 2; ++p) host_.pages[{kKbd, p}] = LetterPage(kKbd, 2);
  ASSERT_EQ(Init(kKbd), 0);
  ASSERT_EQ(LX5KDB_SetPageNum(kdb(), 1, 0), 0);
  EXPECT_EQ(host_.loads.size(), 2u);
  // Clears the requests of Init and of the first switch, so that each check below sees only its
  // own call.
  host_.requests.clear();

  // The current page again: no load, no request.
  ASSERT_EQ(LX5KDB_SetPageNum(kdb(), 1, 0), 0);
  EXPECT_TRUE(host_.requests.empty());
  // A cached page: request type 2, no load.
  ASSERT_EQ(LX5KDB_SetPageNum(kdb(), 0, 0), 0);
  EXPECT_EQ(host_.loads.size(), 2u);
  ASSERT_EQ(host_.requests.size(), 1u);
  EXPECT_EQ(host_.requests[0].type, 2u);
  EXPECT_EQ(host_.requests[0].page.page, 0);
  EXPECT_EQ(buffer()->published.page.pageNumber, 0);
  // Plants an entry in the key cache. Characters may sit on other keys on the next page, so
  // entries must not outlive a page switch, even one served from the cache.
  buffer()->keyCache.chars['a'] = 'a';
  ASSERT_EQ(LX5KDB_SetPageNum(kdb(), 1, 0), 0);
  EXPECT_EQ(buffer()->keyCache.chars['a'], 0) << "publishing empties the key cache";
  ASSERT_EQ(LX5KDB_SetPageNum(kdb(), 0, 0), 0);
  u16 primary = 9;
  EXPECT_EQ(LX5KDB_GetPageNum(kdb(), &primary, nullptr), 0);
  EXPECT_EQ(primary, 0);
}

TEST_F(KdbTest, FifthPageReplacesThePageLoadedFourLoadsEarlier) {
  for (u16 p = 0; p < 5; ++p) host_.pages[{kKbd, p}] = LetterPage(kKbd, 5);
  ASSERT_EQ(Init(kKbd), 0);
  // Init puts page 0 in the first slot, and pages 1, 2 and 3 fill the others. Selecting 0 is then
  // a hit. Page 4 takes the first slot, page 0 the second and page 1 the third, so eight
  // selections make seven loads. Slots are replaced strictly in turn, and a hit does not protect a
  // page.
  for (u16 p : {1, 2, 3, 0, 4, 0, 1}) ASSERT_EQ(LX5KDB_SetPageNum(kdb(), p, 0), 0) << p;
  // Page 0 was just used when page 4 came, yet its slot was the next in turn; reloading
  // page 0 then took page 1's slot.
  const std::vector<std::pair<u32, u16>> expected = {{kKbd, 0}, {kKbd, 1}, {kKbd, 2}, {kKbd, 3},
                                                     {kKbd, 4}, {kKbd, 0}, {kKbd, 1}};
  EXPECT_EQ(host_.loads, expected);
}

TEST_F(KdbTest, FailedLoadsAreReportedAndNeverHit) {
  host_.pages[{kKbd, 0}] = LetterPage(kKbd, 3);
  host_.pages[{kKbd, 1}] = [](LX5KDBInfo *k) {
    // Declares properties but adds no key, which is refused with 56 although the callback itself
    // returns 0.
    return LX5KDB_Load_SetProperties(k, 3, 0, 0x00, 0x07, 100, 100, 3);
  };
  // This page describes itself with the ids of the other keyboard, so it is refused with 72.
  host_.pages[{kKbd, 2}] = LetterPage(kOther, 3);
  ASSERT_EQ(Init(kKbd), 0);
  EXPECT_EQ(LX5KDB_SetPageNum(kdb(), 1, 0), 56);
  EXPECT_EQ(LX5KDB_SetPageNum(kdb(), 2, 0), 72);
  // The failed page is loaded again; page 0, selected again after each failure, was cached.
  EXPECT_EQ(LX5KDB_SetPageNum(kdb(), 2, 0), 72);
  // Page 2 appears twice because its failed load left nothing that the second request could hit.
  // Page 0 appears once, as each return to it came from the cache.
  EXPECT_EQ(host_.loads, (std::vector<std::pair<u32, u16>>{{kKbd, 0}, {kKbd, 1}, {kKbd, 2}, {kKbd, 2}}));
  EXPECT_EQ(kdb()->primaryPage, 0);
  EXPECT_EQ(kdb()->pageMarker, LX5InitMarker);
}

TEST_F(KdbTest, LoadedPageMustDeclareBothIdsOfItsNumber) {
  const struct {
    u32 requested;
    u32 declared;  // primary id in the low byte, secondary id in the second byte
    LX5STATUS status;
  } cases[] = {
      {0x0709, 0x0709, 0},  {0x0709, 0x0809, 72}, {0x0709, 0x0708, 72},
      {0x0700, 0x0900, 72}, {0x0700, 0x0700, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.requested << " as " << c.declared);
    host_.pages.clear();
    host_.pages[{c.requested, 0}] = LetterPage(c.declared);
    // The second case asks for the number that the first one loaded successfully. It still gets
    // 72, so Init must not reuse pages cached before it.
    EXPECT_EQ(Init(c.requested), c.status);
    EXPECT_EQ(kdb()->pageMarker, c.status == 0 ? LX5InitMarker : 0);
  }
}

TEST_F(KdbTest, CallsInsideAndOutsideTheLoadCallback) {
  LX5STATUS inside = -1;
  LX5STATUS init = -1;
  LX5STATUS validate = -1;
  host_.pages[{kKbd, 0}] = [&](LX5KDBInfo *k) {
    u32 n = 0;
    // Even a plain getter is refused with 65 during a load, because the page is still being
    // described.
    inside = LX5KDB_GetKdbNum(k, &n, nullptr);
    if (validate == -1) {
      validate = LX5KDB_Validate(k, kKbd, KdbHost::Load);
      init = LX5KDB_Init(k, buffer(), kKbd, 0, 0, 0, KdbHost::Load, nullptr, &host_);
    }
    // The description goes on after the refused calls. The 26 keys counted below show that they
    // left the open load intact.
    return LetterPage(kKbd)(k);
  };
  ASSERT_EQ(Init(kKbd), 0);
  EXPECT_EQ(inside, 65);
  // Both would reset or reload the page being described.
  EXPECT_EQ(validate, 65);
  EXPECT_EQ(init, 65);
  EXPECT_EQ(kdb()->currentKeyCount, 26);
  const u16 a = 'a';
  // The reverse rule: the functions that describe a page answer 66 when no load is running. A null
  // record still gives 9.
  EXPECT_EQ(LX5KDB_Load_Reset(kdb()), 66);
  EXPECT_EQ(LX5KDB_Load_SetProperties(kdb(), 3, 0, 0, 7, 10, 10, 1), 66);
  EXPECT_EQ(LX5KDB_Load_AddKey(kdb(), 1, 0, 0, 0, 1, 1, 1, &a), 66);
  EXPECT_EQ(LX5KDB_Load_AttachShiftedChars(kdb(), 1, &a), 66);
  EXPECT_EQ(LX5KDB_Load_AttachMultitapInfo(kdb(), 1, &a, 0, nullptr), 66);
  EXPECT_EQ(LX5KDB_Load_SetTapmemo(kdb(), 1, 0.5f), 66);
  EXPECT_EQ(LX5KDB_Load_Reset(nullptr), 9);
}

TEST_F(KdbTest, RecordAndBufferChecks) {
  u32 n = 0;
  EXPECT_EQ(LX5KDB_GetKdbNum(nullptr, &n, nullptr), 9);
  // Before Init the record has no marker, so the call ends with 2.
  EXPECT_EQ(LX5KDB_GetKdbNum(kdb(), &n, nullptr), 2);
  host_.pages[{kKbd, 0}] = LetterPage(kKbd);
  ASSERT_EQ(Init(kKbd), 0);
  // The buffer's marker is checked along with the record's own, so losing it makes the keyboard
  // calls fail too.
  buffer()->marker = 0;
  EXPECT_EQ(LX5KDB_GetKdbNum(kdb(), &n, nullptr), 2);
  buffer()->marker = LX5InitMarker;
  // The primary output is required. The secondary one may be null, as in the calls above, while no
  // secondary keyboard is set.
  EXPECT_EQ(LX5KDB_GetKdbNum(kdb(), nullptr, nullptr), 9);
}

TEST_F(KdbTest, FixedLocaleChangeRebuildsThePages) {
  host_.pages[{kKbd, 0}] = LetterPage(kKbd);
  ASSERT_EQ(Init(kKbd), 0);
  buffer()->locale = 31;
  buffer()->localeFixed = 1;
  u32 n = 0;
  // The getter's own checks find that the fixed locale differs from the copy kept in the record,
  // and reload the page before answering. That makes two loads, one by Init and one here.
  ASSERT_EQ(LX5KDB_GetKdbNum(kdb(), &n, nullptr), 0);
  EXPECT_EQ(host_.loads.size(), 2u);
  EXPECT_EQ(kdb()->localeCopy, 31u);
  ASSERT_EQ(LX5KDB_GetKdbNum(kdb(), &n, nullptr), 0);
  EXPECT_EQ(host_.loads.size(), 2u) << "the same locale keeps the pages";

  // A reload that fails is the check's answer, not a silent 0 on a dropped page.
  host_.pages.clear();
  buffer()->locale = 7;
  // The first call reports the failed reload with the callback's status. After that no keyboard is
  // selected, so the second call answers 41.
  EXPECT_EQ(LX5KDB_GetKdbNum(kdb(), &n, nullptr), 10);
  EXPECT_EQ(LX5KDB_GetKdbNum(kdb(), &n, nullptr), 41);
}

TEST_F(KdbTest, SecondaryKeyboardMustShareTheLayout) {
  const u32 kA = 0x0701;
  const u32 kNarrow = 0x0708;
  for (u32 number : {kA, kOther, kKbd}) host_.pages[{number, 0}] = LetterPage(number);
  // The top row has nine letters instead of ten, which makes 25 keys against 26.
  host_.pages[{kNarrow, 0}] = LetterPage(kNarrow, 1, u"qwertyuio");
  ASSERT_EQ(Init(kA), 0);

  // Both pages are loaded and compared before the numbers are accepted.
  ASSERT_EQ(LX5KDB_SetKdbNum(kdb(), kA, 0, kOther, 0), 0);
  u32 primary = 0;
  u32 secondary = 0;
  ASSERT_EQ(LX5KDB_GetKdbNum(kdb(), &primary, &secondary), 0);
  EXPECT_EQ(primary, kA);
  EXPECT_EQ(secondary, kOther);
  EXPECT_EQ(kdb()->currentKdb, kA) << "the primary page is current";
  // With a secondary keyboard set, the output for it is required.
  EXPECT_EQ(LX5KDB_GetKdbNum(kdb(), &primary, nullptr), 9);

  EXPECT_EQ(LX5KDB_SetKdbNum(kdb(), kA, 0, kNarrow, 0), 48);
  ASSERT_EQ(LX5KDB_GetKdbNum(kdb(), &primary, &secondary), 0);
  EXPECT_EQ(secondary, kOther) << "the previous numbers stay";
  EXPECT_EQ(kdb()->currentKdb, kA);
  // The dynamic keyboard (low byte 0) is never compared.
  EXPECT_EQ(LX5KDB_SetKdbNum(kdb(), kKbd, 0, kNarrow, 0), 0);

  // A secondary number with low byte 0 counts as none.
  EXPECT_EQ(LX5KDB_SetKdbNum(kdb(), kA, 0, 0x0500, 1), 51);
  ASSERT_EQ(LX5KDB_SetKdbNum(kdb(), kA, 0, 0x0500, 0), 0);
  EXPECT_EQ(kdb()->secondaryKdb, 0u);
  EXPECT_EQ(LX5KDB_SetPageNum(kdb(), 0, 1), 51);
  EXPECT_EQ(LX5KDB_GetKdbNum(kdb(), &primary, nullptr), 0);
}

// The letter page of a keyboard whose last key, "m", is replaced by another one.
PageWriter LetterPageEndingIn(u32 number, u16 keyId, u32 type, const char16_t *chars) {
  // The writer runs later, at load time, so it captures by value. Only the pointer to the
  // characters is copied, so they must outlive the writer, as string literals do.
  return [=](LX5KDBInfo *k) {
    LX5STATUS s = LX5KDB_Load_SetProperties(k, 3, 0, (u8)number, (u8)(number >> 8), 300, 90, 1);
    if (s == 0) s = AddRow(k, 0, 0, 30, 30, Letters(u"qwertyuiop"));
    if (s == 0) s = AddRow(k, 15, 30, 30, 30, Letters(u"asdfghjkl"));
    if (s == 0) s = AddRow(k, 45, 60, 30, 30, Letters(u"zxcvbn"));
    // Six keys of width 30 from x 45 end where this one starts: 45 + 6 * 30 = 225. The corners are
    // inclusive, so 225 to 254 is 30 units. The rows hold 10 + 9 + 6 keys, and this one makes 26.
    if (s == 0) s = LX5KDB_Load_AddKey(k, keyId, type, 225, 60, 254, 89, 1, (const u16 *)chars);
    return s;
  };
}

TEST_F(KdbTest, SecondaryKeyboardOfEqualKeyCountMustMatchKeyForKey) {
  const u32 kA = 0x0701;
  host_.pages[{kA, 0}] = LetterPage(kA);
  // Each secondary keyboard has the 26 keys of the primary one, all but one point alike.
  const struct {
    const char *name;
    u32 number;
    PageWriter page;
    LX5STATUS status;
  } cases[] = {
      {"the same layout", 0x0709, LetterPageEndingIn(0x0709, 25, 0, u"m"), 0},
      {"another key id", 0x070A, LetterPageEndingIn(0x070A, 40, 0, u"m"), 48},
      {"another kind", 0x070B, LetterPageEndingIn(0x070B, 25, 4, u"\b"), 48},
      {"not regional", 0x070C, LetterPageEndingIn(0x070C, 25, 1, u"m"), 48},
      {"another page count", 0x070D, LetterPage(0x070D, 2), 48},
  };
  for (const auto &c : cases) host_.pages[{c.number, 0}] = c.page;
  ASSERT_EQ(Init(kA), 0);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LX5KDB_SetKdbNum(kdb(), kA, 0, c.number, 0), c.status);
    EXPECT_EQ(kdb()->currentKeyCount, 26);
    // A refused keyboard leaves the earlier secondary number, 0x0709, in place. The matching case
    // has to come first, since it is the one that sets that number.
    EXPECT_EQ(kdb()->secondaryKdb, c.status == 0 ? c.number : 0x0709u);
    // Selects the accepted pair again, so that each case starts from the same state.
    ASSERT_EQ(LX5KDB_SetKdbNum(kdb(), kA, 0, 0x0709, 0), 0);
  }
}

TEST_F(KdbTest, PageSwitchOfTwoKeyboardsMustShareTheLayout) {
  const u32 kA = 0x0701;
  for (u16 p = 0; p < 2; ++p) host_.pages[{kA, p}] = LetterPage(kA, 2);
  host_.pages[{kOther, 0}] = LetterPage(kOther, 2);
  host_.pages[{kOther, 1}] = LetterPage(kOther, 2, u"qwertyuio");
  ASSERT_EQ(Init(kA, 0, kOther, 0), 0);
  // Page 1 has 26 keys on the primary keyboard and 25 on the secondary one, so neither page number
  // changes.
  EXPECT_EQ(LX5KDB_SetPageNum(kdb(), 1, 1), 48);
  EXPECT_EQ(kdb()->primaryPage, 0);
  EXPECT_EQ(kdb()->secondaryPage, 0);
  // Putting the old pages back leaves the secondary page current, unlike a successful selection,
  // which ends on the primary page.
  EXPECT_EQ(kdb()->currentKdb, kOther) << "the secondary page is selected last";
  EXPECT_EQ(kdb()->currentPageNumber, 0);
  // Each keyboard has its own page number. Page 1 of one and page 0 of the other both have 26
  // keys, so this pair is accepted.
  ASSERT_EQ(LX5KDB_SetPageNum(kdb(), 1, 0), 0);
  EXPECT_EQ(kdb()->primaryPage, 1);
  u16 primary = 0;
  u16 secondary = 9;
  ASSERT_EQ(LX5KDB_GetPageNum(kdb(), &primary, &secondary), 0);
  EXPECT_EQ(primary, 1);
  EXPECT_EQ(secondary, 0);
  EXPECT_EQ(LX5KDB_GetPageNum(kdb(), &primary, nullptr), 9);
}

TEST_F(KdbTest, PageNumbersOutsideThePageCount) {
  host_.pages[{kKbd, 0}] = LetterPage(kKbd, 2);
  host_.pages[{kKbd, 2}] = LetterPage(kKbd, 2);
  ASSERT_EQ(Init(kKbd), 0);
  // The page declares a count of 2, so the valid numbers are 0 and 1. Page 2 can still be selected
  // because the host describes it; it is GetPageNum that reports 17 and sets the output to 0.
  ASSERT_EQ(LX5KDB_SetPageNum(kdb(), 2, 0), 0);
  u16 primary = 5;
  EXPECT_EQ(LX5KDB_GetPageNum(kdb(), &primary, nullptr), 17);
  EXPECT_EQ(primary, 0);
  // A page that cannot be loaded leaves the old page selected.
  EXPECT_EQ(LX5KDB_SetPageNum(kdb(), 1, 0), 10);
  EXPECT_EQ(kdb()->primaryPage, 2);
  EXPECT_EQ(kdb()->currentPageNumber, 2);
}

TEST_F(KdbTest, VersionText) {
  host_.pages[{kKbd, 0}] = LetterPage(kKbd, 2);
  host_.pages[{kKbd, 1}] = LetterPage(kKbd, 2);
  host_.pages[{kOther, 0}] = LetterPage(kOther, 2, u"qwertyuiop", 4, 2);
  host_.pages[{kOther, 1}] = LetterPage(kOther, 2, u"qwertyuiop", 4, 2);
  // Starts on page 1, so that a return to the right page can be told from simply staying on page
  // 0.
  ASSERT_EQ(Init(kKbd, 1), 0);
  u16 text[100];
  u16 length = 7;
  // The buffer must have room for 100 units even though this text takes only 31. A refusal also
  // sets the length to 0.
  EXPECT_EQ(LX5KDB_GetKdbVersion(kdb(), text, 99, &length), 8);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(LX5KDB_GetKdbVersion(kdb(), nullptr, 100, &length), 9);
  ASSERT_EQ(LX5KDB_GetKdbVersion(kdb(), text, 100, &length), 0);
  EXPECT_EQ(Text(text, length), u"KV4 KDB T00.00 L00.07.0F V03.00");
  EXPECT_EQ(kdb()->currentPageNumber, 1) << "back on the page it was on";

  ASSERT_EQ(LX5KDB_SetKdbNum(kdb(), kKbd, 1, kOther, 1), 0);
  ASSERT_EQ(LX5KDB_GetKdbVersion(kdb(), text, 100, &length), 0);
  // The secondary keyboard's part is appended after a blank. Its ids 09 and 07 and its version 4.2
  // come from its own page.
  EXPECT_EQ(Text(text, length), u"KV4 KDB T00.00 L00.07.0F V03.00 T00.00 L09.07.0F V04.02");
}

TEST_F(KdbTest, FailedVersionRequestKeepsTheKeyboardOnItsPage) {
  host_.pages[{kKbd, 1}] = LetterPage(kKbd, 2);
  ASSERT_EQ(Init(kKbd, 1), 0);
  u16 text[100];
  u16 length = 0;
  // The version is read from page 0, which the host does not describe here, so the load fails with
  // 10 and page 1 has to be selected again.
  EXPECT_EQ(LX5KDB_GetKdbVersion(kdb(), text, 100, &length), 10);
  EXPECT_EQ(kdb()->currentPageNumber, 1);
  EXPECT_EQ(kdb()->pageMarker, LX5InitMarker);
  EXPECT_EQ(buffer()->published.page.valid, 1);
  u32 n = 0;
  EXPECT_EQ(LX5KDB_GetKdbNum(kdb(), &n, nullptr), 0) << "still a usable keyboard";
}

// A second load callback over the same host, counting its own calls.
int validationLoads = 0;
// Forwards to the host's callback, so these loads are also entered in host_.loads. The counter is
// global and has to be set to 0 by the test that uses it.
LX5STATUS ValidationLoad(LX5KDBInfo *kdb, u32 number, u16 page) {
  ++validationLoads;
  return KdbHost::Load(kdb, number, page);
}

TEST_F(KdbTest, ValidateLoadsEveryPage) {
  host_.pages[{kKbd, 0}] = LetterPage(kKbd, 2);
  for (u16 p = 0; p < 3; ++p) host_.pages[{kOther, p}] = LetterPage(kOther, 3);
  // The two pages of this keyboard disagree on the page count, 2 against 3, which is what Validate
  // reports as 73.
  host_.pages[{0x0708, 0}] = LetterPage(0x0708, 2);
  host_.pages[{0x0708, 1}] = LetterPage(0x0708, 3);
  ASSERT_EQ(Init(kKbd), 0);
  validationLoads = 0;
  EXPECT_EQ(LX5KDB_Validate(kdb(), kOther, ValidationLoad), 0);
  EXPECT_EQ(validationLoads, 3);
  EXPECT_EQ(LX5KDB_Validate(kdb(), kOther, ValidationLoad), 0);
  EXPECT_EQ(validationLoads, 3) << "cached pages are not loaded again";
  // After the first validation the four cache slots hold page 0 of the selected keyboard and three
  // validated pages. The two loads made here push that page 0 out, so it must be loaded again at
  // the end.
  EXPECT_EQ(LX5KDB_Validate(kdb(), 0x0708, ValidationLoad), 73);
  EXPECT_EQ(validationLoads, 5);
  // The previous page is selected again (reloaded through the stored callback).
  EXPECT_EQ(kdb()->loadCallback, &KdbHost::Load);
  EXPECT_EQ(host_.loads.back(), (std::pair<u32, u16>{kKbd, 0}));
  EXPECT_EQ(kdb()->currentKdb, kKbd);
  EXPECT_EQ(kdb()->pageMarker, LX5InitMarker);
  EXPECT_EQ(buffer()->published.page.valid, 1);
  EXPECT_EQ(buffer()->published.page.kdbNumber, kKbd);
  EXPECT_EQ(validationLoads, 5);
  EXPECT_EQ(LX5KDB_Validate(kdb(), kOther, nullptr), 9);
  EXPECT_EQ(LX5KDB_Validate(nullptr, kOther, KdbHost::Load), 9);
}

TEST_F(KdbTest, ValidateRefusesARecordWithoutMarker) {
  // Garbage where the page pointers would be must not be followed.
  memset(kdb(), 0xA5, sizeof(LX5KDBInfo));
  // The marker has to be checked before any other field is used, and the empty load list shows
  // that the callback was not reached.
  EXPECT_EQ(LX5KDB_Validate(kdb(), kKbd, KdbHost::Load), 2);
  EXPECT_TRUE(host_.loads.empty());
}

}  // namespace
