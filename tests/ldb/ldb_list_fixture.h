// An engine with a list ready for candidates and one image written from a word list, for
// the tests of the database searches and the word lookups.
#ifndef KV4_TESTS_LDB_LIST_FIXTURE_H
#define KV4_TESTS_LDB_LIST_FIXTURE_H

#include <string>
#include <vector>

#include "aw/sellst_fixture.h"

class LdbListTest : public SelLstFixture {
 protected:
  static constexpr u32 kEnglish = 0x109;

  void SetUp() override {
    SelLstFixture::SetUp();
    ASSERT_EQ(engine_.Bind(), LX5_OK);
  }

  // Writes the image of the words (most frequent first) and activates it.
  void Load(const std::vector<std::u16string> &words, u8 id = 9) {
    engine_.images[0x100u | id] = AwEngine::BuildWords(id, words);
    ASSERT_EQ(_LX5AWLdbActivate(h(), 0x100u | id), LX5_OK);
  }

  // Replaces the input by one key per string, its letters the alternatives.
  void Keys(std::initializer_list<std::u16string> keys) {
    info()->symbCount = 0;
    SearchTest::Keys(keys);
  }

  // Runs the database search over the whole input into an empty list; the words the list
  // took, in the order it took them.
  std::vector<std::u16string> Search(u8 correction = 0, u8 flags = 0) {
    _LX5AWSelLstClear(h());
    header()->iInsertionCounter = 0;
    st()->bBuildSearchFlags = flags;
    added_ = 0;
    _LX5AWLdbSearch(h(), kEnglish, 0, (u16)info()->symbCount, &added_, 0, correction, 0);
    return Stored();
  }

  u8 added_ = 0;
};

typedef std::vector<std::u16string> Words;

#endif
