// Deleting and moving ranges of symbols.
#include "symb_fixture.h"

TEST_F(SymbBufferTest, DeleteMovesTheRestDownAndClearsTheFreedRecords) {
  FakeEngineState *engine = Register(0);
  Type(u"abc");
  info()->symbs[2].lockEnd = 1;
  info()->symbs[2].lockedChar = u'c';
  ClearMarks();
  ASSERT_EQ(LX5DeleteSymbs(info(), 1, 1), 0);
  EXPECT_EQ(Certain(), u"ac");
  EXPECT_EQ(info()->symbs[1].lockedChar, u'c');
  EXPECT_EQ(engine->flags.symbChanged[1], 1);
  EXPECT_EQ(engine->flags.symbChanged[0], 0);
  EXPECT_EQ(engine->flags.symbChanged[2], 0);
  EXPECT_EQ(engine->flags.listRebuild, 1);
  EXPECT_EQ(info()->symbsEdited, 1);
  // The freed record holds nothing of the symbol that was copied down from it.
  EXPECT_EQ(info()->symbs[2].lockEnd, 0);
  EXPECT_EQ(info()->symbs[2].lockedChar, 0);
  EXPECT_EQ(info()->symbs[2].altCount, 0);

  ASSERT_EQ(LX5DeleteSymbs(info(), 0, 2), 0);  // everything: the input is cleared
  EXPECT_EQ(info()->symbCount, 0);
  EXPECT_EQ(info()->symbsEdited, 0);
}

TEST_F(SymbBufferTest, DeleteRefusals) {
  info()->autoCapState = 1;
  info()->shiftState = 1;
  EXPECT_EQ(LX5DeleteSymbs(info(), 0, 1), 6);
  EXPECT_EQ(info()->autoCapState, 0u);
  EXPECT_EQ(info()->shiftState, 0u);

  Type(u"ab");
  TypeGroup(u"cde", 4, 2);  // a trace run at 2..4
  Type(u"f");
  const struct {
    u8 first;
    u8 count;
    LX5STATUS status;
  } cases[] = {
      {6, 0, 27}, {5, 2, 27}, {0, 7, 27}, {1, 0, 0},
      {3, 1, 27},  // starts inside the trace run
      {1, 2, 27},  // ends inside it
      {2, 3, 0},   // the whole run
  };
  for (const auto &c : cases) {
    EXPECT_EQ(LX5DeleteSymbs(info(), c.first, c.count), c.status) << (int)c.first << "+" << (int)c.count;
  }
  EXPECT_EQ(Certain(), u"abf");

  info()->reselUnchanged = 1;
  EXPECT_EQ(LX5DeleteSymbs(info(), 0, 1), 34);
  EXPECT_EQ(LX5DeleteSymbs(info(), 0, 3), 0);  // the whole input may go
}

TEST_F(SymbBufferTest, DeleteUpToTheEndOfATraceRunThatEndsTheInput) {
  const struct {
    u8 first;
    u8 count;
    LX5STATUS status;
    const char16_t *left;
  } cases[] = {
      {3, 2, 27, u"abcde"},  // from inside the run to the end of the input
      {4, 1, 27, u"abcde"},  // its last symbol alone
      {2, 3, 0, u"ab"},      // the whole run
      {1, 4, 0, u"a"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << (int)c.first << "+" << (int)c.count);
    ASSERT_EQ(LX5ClearAllSymbs(info()), 0);
    Type(u"ab");
    TypeGroup(u"cde", 4, 2);  // a trace run at 2..4, the last symbols of the input
    EXPECT_EQ(LX5DeleteSymbs(info(), c.first, c.count), c.status);
    EXPECT_EQ(Certain(), c.left);
  }
}

TEST_F(SymbBufferTest, MoveRotatesTheBlock) {
  const struct {
    u8 from;
    u8 to;
    u8 count;
    const char16_t *result;
    u8 firstMarked;
  } cases[] = {
      {0, 3, 2, u"cdeabf", 0},
      {4, 1, 2, u"aefbcd", 1},
      {5, 0, 1, u"fabcde", 0},
      {2, 3, 1, u"abdcef", 2},
  };
  FakeEngineState *engine = Register(2);
  for (const auto &c : cases) {
    ASSERT_EQ(LX5ClearAllSymbs(info()), 0);
    Type(u"abcdef");
    ClearMarks();
    ASSERT_EQ(_LX5MoveSymbs(info(), c.from, c.to, c.count), 0);
    EXPECT_EQ(Certain(), c.result);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(engine->flags.symbChanged[i], i >= c.firstMarked ? 1 : 0);
    EXPECT_EQ(info()->symbsEdited, 1);
  }
}

TEST_F(SymbBufferTest, MoveRefusals) {
  EXPECT_EQ(_LX5MoveSymbs(info(), 0, 1, 1), 6);
  Type(u"abcdef");
  const struct {
    u8 from;
    u8 to;
    u8 count;
    LX5STATUS status;
  } cases[] = {
      {6, 0, 1, 27}, {0, 6, 1, 27}, {4, 0, 3, 27}, {0, 4, 3, 27},
      {1, 1, 2, 0},  {1, 3, 0, 0},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(_LX5MoveSymbs(info(), c.from, c.to, c.count), c.status);
  }
  EXPECT_EQ(Certain(), u"abcdef");
  EXPECT_EQ(info()->symbsEdited, 0);

  info()->symbs[2].lockEnd = 1;  // a locked word on 0..2
  EXPECT_EQ(_LX5MoveSymbs(info(), 3, 1, 2), 1);
  EXPECT_EQ(_LX5MoveSymbs(info(), 4, 3, 2), 0);
  EXPECT_EQ(Certain(), u"abcefd");

  info()->reselUnchanged = 1;
  EXPECT_EQ(_LX5MoveSymbs(info(), 4, 3, 1), 34);
}
