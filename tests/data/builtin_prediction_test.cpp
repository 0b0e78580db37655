// Next-word prediction with the built-in English database: the text before the cursor is
// handed over as the hosts hand it, and the list built with empty input shows the words
// its n-gram model expects next.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "aw/lx5_aw.h"
#include "builtin_list.h"
#include "ldb/lx5_ldb.h"
#include "lx5_ldb_data.h"
#include "userdata/lx5_userdata.h"

namespace {

const u32 kEnglish = 0x109;

class BuiltinPrediction : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(LX5AWSysInit(&handle_, state_.get(), symb_.get(), 1, 16, 0), LX5_OK);
    ASSERT_EQ(LX5AWLdbInit(&handle_, LX5AWLdbReadData), LX5_OK);
    ASSERT_EQ(LX5AWLdbSetLanguage(&handle_, kEnglish, 0), LX5_OK);
  }

  // The words shown (list positions 0 on) with nothing typed after the text; an empty
  // list builds with status 4.
  std::vector<std::u16string> After(const std::u16string &text, LX5STATUS expected = LX5_OK) {
    EXPECT_EQ(LX5AWFillContextBuffer(&handle_, (const u16 *)text.data(), (u32)text.size()),
              LX5_OK);
    return BuildShownWords(&handle_, expected, true);
  }

  static bool AmongFirst(const std::vector<std::u16string> &shown, const std::u16string &word,
                         size_t n) {
    return std::find(shown.begin(), shown.begin() + std::min(n, shown.size()), word) !=
           shown.begin() + std::min(n, shown.size());
  }

  LX5AWHandle handle_ = {};
  std::unique_ptr<LX5AWEngineState> state_ = std::make_unique<LX5AWEngineState>();
  std::unique_ptr<LX5WordSymbInfo> symb_ = std::make_unique<LX5WordSymbInfo>();
};

}  // namespace

TEST_F(BuiltinPrediction, NewIsFollowedByYork) {
  for (const char16_t *text : {u"New ", u"I moved to New "}) {
    std::vector<std::u16string> shown = After(text);
    EXPECT_TRUE(AmongFirst(shown, u"York", 3)) << "shown: " << JoinedWords(shown);
  }
}

// The list keeps its own order of the predicted words (by frequency); among them stand the
// verbs the text has after "like to".
TEST_F(BuiltinPrediction, VerbsFollowIWouldLikeTo) {
  std::vector<std::u16string> shown = After(u"I would like to ");
  int verbs = 0;
  for (const char16_t *verb : {u"use", u"be", u"make", u"see", u"go", u"edit"}) {
    verbs += AmongFirst(shown, verb, shown.size()) ? 1 : 0;
  }
  EXPECT_GE(verbs, 3) << "shown: " << JoinedWords(shown);
}

TEST_F(BuiltinPrediction, WithoutContextBasedPredictionNothingIsPredicted) {
  ASSERT_EQ(LX5AWClearContextBasedPrediction(&handle_), LX5_OK);
  EXPECT_TRUE(After(u"I moved to New ", LX5_ERR_NO_MORE_ENTRIES).empty());
}
