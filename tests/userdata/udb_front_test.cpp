// The user-dictionary front: a word added to and removed from every learning store, and
// whose status it answers with.
#include "dlm_fixture.h"
#include "userdata/lx5_userdata.h"

namespace {

const u16 *U(const char16_t *text) { return (const u16 *)text; }

TEST(UdbFrontTest, TheLearnedModelAnswersWhileItIsInUse) {
  DlmEngine dlm;
  dlm.st()->dwPrimaryLdb = 0x109;
  EXPECT_EQ(LX5AWUDBAddWord(dlm.h(), U(u"zorblat"), 7), LX5_OK);
  EXPECT_EQ(LX5AWDLMFindWord(dlm.h(), U(u"zorblat"), 7), LX5_OK);
  EXPECT_EQ(LX5AWUDBAddWord(dlm.h(), U(u"z"), 1), LX5_ERR_PARAM) << "the model's own answer";
  EXPECT_EQ(LX5AWUDBDeleteWord(dlm.h(), U(u"zorblat"), 7), LX5_OK);
  EXPECT_EQ(LX5AWDLMFindWord(dlm.h(), U(u"zorblat"), 7), LX5_ERR_NO_MORE_ENTRIES);

  // Without the model in use the user dictionary answers, and none is attached.
  ASSERT_EQ(LX5AWDisableDBs(dlm.h(), 0x02), LX5_OK);
  EXPECT_EQ(LX5AWUDBAddWord(dlm.h(), U(u"zorblat"), 7), LX5_ERR_NO_UDB);
  EXPECT_EQ(LX5AWUDBDeleteWord(dlm.h(), U(u"zorblat"), 7), LX5_ERR_NO_UDB);
  ASSERT_EQ(LX5AWDLMInit(dlm.h(), nullptr, 0), LX5_OK);
  EXPECT_EQ(LX5AWUDBAddWord(dlm.h(), U(u"zorblat"), 7), LX5_ERR_NO_UDB);
  EXPECT_EQ(LX5AWUDBAddWord(nullptr, U(u"zorblat"), 7), LX5_ERR_NULL);
}

}  // namespace
