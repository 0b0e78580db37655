// The key lookup cache over a published keyboard page written by hand into the buffer.
#include <string>

#include "core/lx5_symb_lookup.h"
#include "symb_fixture.h"

namespace {

class KeyCacheTest : public SymbBufferTest {
 protected:
  // Appends a key whose character list points into the published copy's pool.
  const LX5KDBKey *AddKey(const std::u16string &chars) {
    LX5KDBPage &page = info()->published.page;
    page.valid = 1;
    LX5KDBKey &key = page.keys[page.keyCount];
    key.keyId = static_cast<u16>(page.keyCount++);
    key.chars.count = static_cast<u32>(chars.size());
    key.chars.chars = &page.pool[page.poolCount];
    for (char16_t c : chars) page.pool[page.poolCount++] = c;
    return &key;
  }

  // The key found for the character, null for none; checks that the status agrees.
  const LX5KDBKey *Find(u16 character, u32 *freeKind = nullptr) {
    const LX5KDBKey *key = nullptr;
    LX5STATUS status = _LX5FindKeyForSymb(info(), character, &key, freeKind);
    EXPECT_EQ(status, key != nullptr ? 0 : 1) << character;
    return key;
  }
};

}  // namespace

TEST_F(KeyCacheTest, WithoutAPublishedPageNothingIsFoundAndNothingWritten) {
  const LX5KDBKey sentinelKey{};
  const LX5KDBKey *key = &sentinelKey;
  u32 freeKind = 77;
  EXPECT_EQ(_LX5FindKeyForSymb(info(), u'a', &key, &freeKind), 1);
  EXPECT_EQ(key, &sentinelKey);
  EXPECT_EQ(freeKind, 77u);
  EXPECT_EQ(info()->keyCache.chars[u'a'], 0);
  EXPECT_EQ(_LX5FindKeyForSymb(nullptr, u'a', &key, &freeKind), 1);
  auto unset = std::make_unique<LX5WordSymbInfo>();
  unset->published.page.valid = 1;
  EXPECT_EQ(_LX5FindKeyForSymb(unset.get(), u'a', &key, &freeKind), 1);
  EXPECT_EQ(key, &sentinelKey);
}

TEST_F(KeyCacheTest, AMainCharacterWinsOtherwiseTheLastKeyThatCarriesIt) {
  const LX5KDBKey *xa = AddKey(u"xa");
  const LX5KDBKey *ab = AddKey(u"ab");
  const LX5KDBKey *ya = AddKey(u"ya");
  const LX5KDBKey *oz = AddKey(u"oz");
  const LX5KDBKey *pz = AddKey(u"pz");
  const LX5KDBKey *dot = AddKey(u".,");
  (void)oz;
  struct Case {
    char16_t character;
    const LX5KDBKey *key;
    u32 freeKind;
  };
  const Case cases[] = {
      {u'a', ab, 1},   // main character of a key, though a key behind carries it too
      {u'A', ab, 1},   // found by its lower-case form
      {u'x', xa, 1},
      {u'Y', ya, 1},
      {u'z', pz, 1},   // only later positions: the last key
      {u',', dot, 2},  // not a letter
      {u'q', nullptr, 1},
      {u'!', nullptr, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(static_cast<int>(c.character));
    u32 freeKind = 0;
    EXPECT_EQ(Find(c.character, &freeKind), c.key);
    EXPECT_EQ(freeKind, c.freeKind);
    EXPECT_EQ(info()->keyCache.chars[c.character & 0xFF], c.character);
  }
  // The free-kind output may be left out.
  EXPECT_EQ(Find(u'b'), ab);
}

TEST_F(KeyCacheTest, HitsComeFromTheCacheAndALowByteCollisionReplacesTheEntry) {
  const LX5KDBKey *xa = AddKey(u"xa");
  const LX5KDBKey *ab = AddKey(u"ab");
  const LX5KDBKey *sh = AddKey(u"\u0161");  // š, low byte 0x61 like 'a'
  EXPECT_EQ(Find(u'a'), ab);

  // The page changes behind the cache's back (as it never does between publications): a
  // hit still answers from the cache, misses included.
  info()->published.page.pool[2] = u'c';  // "ab" becomes "cb"
  EXPECT_EQ(Find(u'q'), nullptr);
  info()->published.page.pool[0] = u'q';  // "xa" becomes "qa"
  EXPECT_EQ(Find(u'a'), ab);
  EXPECT_EQ(Find(u'q'), nullptr);

  // š takes entry 0x61; 'a' is then searched again and finds the changed page.
  u32 freeKind = 0;
  EXPECT_EQ(Find(u'\u0161', &freeKind), sh);
  EXPECT_EQ(freeKind, 1u);
  EXPECT_EQ(info()->keyCache.chars[0x61], 0x161);
  EXPECT_EQ(info()->keyCache.keys[0x61], sh);
  EXPECT_EQ(Find(u'a'), xa);
  EXPECT_EQ(info()->keyCache.chars[0x61], u'a');

  // Upper and lower case are cached apart, each by its own low byte.
  EXPECT_EQ(Find(u'A'), xa);
  EXPECT_EQ(info()->keyCache.keys[u'A'], xa);
}
