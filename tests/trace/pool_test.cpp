// Tests of the trace pool and context: the system start's zeroed context, block headers and
// alignment, allocation up to the pool's end and past it, and a second system start.
#include <gtest/gtest.h>

#include "trace_fixture.h"

namespace {

// Both helpers read the pool state at the time of the call, so Remaining shrinks with every
// successful allocation. It counts from the next free byte, so the header of the next block must
// come out of it too.
class TracePoolTest : public TraceTest {
 protected:
  u8 *PoolEnd() { return st()->tracePool + LX5AWTracePoolBytes; }
  u32 Remaining() { return (u32)(PoolEnd() - st()->pTracePoolNext); }
};

TEST_F(TracePoolTest, SystemStartCarvesAZeroedContextFirst) {
  // Leftovers of an earlier use of the memory must not show through.
  memset(st()->tracePool, 0xA5, 64 + sizeof(TraceContext));
  ASSERT_EQ(engine_.Start(), 0);
  TraceContext *c = ctx();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ((u8 *)c, st()->tracePool + KQPoolHeaderBytes);
  EXPECT_EQ(st()->pTracePoolNext, st()->tracePool + KQPoolBlockBytes(sizeof(TraceContext)));
  EXPECT_EQ(c->pHandle, engine_.h());
  EXPECT_EQ(c->pArena, nullptr);
  EXPECT_EQ(c->pPath, nullptr);
  EXPECT_EQ(c->pSearchDB, nullptr);
  EXPECT_EQ(c->dwKdbNumber, 0u);
  EXPECT_EQ(c->bPoolExhausted, 0);
  EXPECT_EQ(c->wKeyCount, 0);
  // The last entry of the pair table shows that the clearing reaches deep into the context, not
  // just its leading fields.
  EXPECT_EQ(c->pairTable[KQMaxKeys * KQMaxKeys - 1].direction, 0);
  // Header: the requested size's low 16 bits, tag 10, then zeros.
  const u8 *h = st()->tracePool;
  // The size is stored low byte first: a size of 0x12345 would leave 0x45 and 0x23 here, and its
  // higher bits are dropped.
  EXPECT_EQ(h[0] | (h[1] << 8), (int)(sizeof(TraceContext) & 0xFFFF));
  EXPECT_EQ(h[2], 10);
  EXPECT_EQ(h[3], 0);
}

TEST_F(TracePoolTest, BlocksRoundUpAndStayPointerAligned) {
  ASSERT_EQ(engine_.Start(), 0);
  u8 *before = st()->pTracePoolNext;
  void *a = _KQArena_Alloc(st(), 5);
  void *b = _KQArena_Alloc(st(), 1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ((u8 *)a, before + KQPoolHeaderBytes);
  // Each block has its header in front, so two neighbouring data pointers lie one whole block
  // apart, the header and rounding of the first included.
  EXPECT_EQ((u8 *)b - (u8 *)a, (long)KQPoolBlockBytes(5));
  EXPECT_EQ((uintptr_t)a % alignof(void *), 0u);
  EXPECT_EQ((uintptr_t)b % alignof(void *), 0u);
  EXPECT_EQ(KQPoolBlockBytes(5) % alignof(void *), 0u);
}

TEST_F(TracePoolTest, AllocationMayEndExactlyAtThePoolsEnd) {
  ASSERT_EQ(engine_.Start(), 0);
  // The header is taken off first, so that header and data together use up exactly what is left.
  const u32 last = Remaining() - KQPoolHeaderBytes;
  void *block = _KQArena_Alloc(st(), last);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ((u8 *)block + last, PoolEnd());
  EXPECT_EQ(st()->pTracePoolNext, PoolEnd());
  EXPECT_EQ(ctx()->bPoolExhausted, 0);
  // Nothing more fits, not even an empty block.
  EXPECT_EQ(_KQArena_Alloc(st(), 0), nullptr);
  // A request for 0 bytes still needs a header, and that alone would pass the end.
  EXPECT_EQ(ctx()->bPoolExhausted, 1);
  EXPECT_EQ(st()->pTracePoolNext, PoolEnd());
}

TEST_F(TracePoolTest, OneByteBeyondThePoolIsRefused) {
  ASSERT_EQ(engine_.Start(), 0);
  u8 *next = st()->pTracePoolNext;
  EXPECT_EQ(_KQArena_Alloc(st(), Remaining() - KQPoolHeaderBytes + 1), nullptr);
  EXPECT_EQ(ctx()->bPoolExhausted, 1);
  EXPECT_EQ(st()->pTracePoolNext, next);
  // Adding a header to the largest 32-bit size would wrap to a small number in 32-bit arithmetic,
  // so this request must not pass as one that fits.
  EXPECT_EQ(_KQArena_Alloc(st(), 0xFFFFFFFFu), nullptr);
  EXPECT_EQ(st()->pTracePoolNext, next);
}

TEST_F(TracePoolTest, PreparationCarvesTheFourObjectsOnceInTheirOrder) {
  BindQwerty();
  TraceContext *c = ctx();
  ASSERT_NE(c->pSearchDB, nullptr);
  EXPECT_EQ(c->pArena, st());
  EXPECT_EQ((u8 *)c->pKeyboard, (u8 *)c + KQPoolBlockBytes(sizeof(TraceContext)));
  EXPECT_LT((u8 *)c->pKeyboard, (u8 *)c->pIPTableObj);
  EXPECT_LT((u8 *)c->pIPTableObj, (u8 *)c->pPath);
  EXPECT_LT((u8 *)c->pPath, (u8 *)c->pSearchDB);
  // One past the last object is the end of its data, so this checks that the whole object lies
  // inside the pool, not just its start.
  EXPECT_LE((u8 *)(c->pSearchDB + 1), PoolEnd());
  EXPECT_EQ(c->pKeyboard->pContext, c);
  EXPECT_EQ(c->pIPTableObj->pContext, c);
  EXPECT_EQ(c->pPath->pContext, c);
  EXPECT_EQ(c->pSearchDB->searchContext, c);
  EXPECT_EQ(c->bPoolExhausted, 0);
  EXPECT_EQ(_KQCKeyboard_Context(c->pKeyboard), c);

  // A rebuild for another page carves nothing.
  u8 *next = st()->pTracePoolNext;
  page().pageNumber = 1;
  EXPECT_EQ(Prepare(), 1);
  EXPECT_EQ(st()->pTracePoolNext, next);
}

TEST_F(TracePoolTest, SecondSystemStartDiscardsTheObjects) {
  BindQwerty();
  ASSERT_NE(ctx()->pPath, nullptr);
  ASSERT_EQ(engine_.Start(), 0);
  // The pool restarts right after the context, so a pointer kept from before would refer to memory
  // that the next preparation hands out again.
  EXPECT_EQ(ctx()->pPath, nullptr);
  EXPECT_EQ(ctx()->dwKdbNumber, 0u);
  EXPECT_EQ(st()->pTracePoolNext, st()->tracePool + KQPoolBlockBytes(sizeof(TraceContext)));
  EXPECT_EQ(Prepare(), 1);
  EXPECT_NE(ctx()->pPath, nullptr);
  EXPECT_EQ(ctx()->pPath->pContext, ctx());
}

}  // namespace
