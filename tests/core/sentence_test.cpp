// Sentence punctuation, sentence boundaries and automatic capitalisation.
#include <vector>

#include "symb_fixture.h"

TEST(SentencePunct, OpeningAndEnding) {
  for (u16 c : {0x0022, 0x0028, 0x005B, 0x00BF, 0x201E, 0x301D}) {
    EXPECT_TRUE(LX5IsSentenceInitPunct(c, 9)) << c;
  }
  // The closing partners 0x0029 and 0x301E open nothing. Neither does 0x201C, although 0x201E in
  // the list above does.
  for (u16 c : {0x0029, 0x0021, 0x201C, 0x0041, 0x301E}) EXPECT_FALSE(LX5IsSentenceInitPunct(c, 9)) << c;

  // The language decides for the full stop, colon and semicolon. 0x15A is 346, and its low byte
  // 0x5A is 90, so it is treated like language 90, where a full stop ends no sentence but a colon
  // does.
  const struct {
    u16 c;
    LX5LanguageId language;
    bool term;
  } cases[] = {
      {u'.', 9, true},      {u'.', 90, false},    {u'.', 0x15A, false},  // low byte 90
      {u':', 90, true},     {u':', 9, false},     {u';', 8, true},
      {u';', 9, false},     {u'!', 90, true},     {u'?', 0, true},
      {0x0701, 9, true},    {0x0703, 9, false},   {0x1367, 9, true},
      {0x2048, 9, true},    {0xFF61, 9, true},    {0xFF62, 9, false},
      {u',', 9, false},     {u'a', 9, false},
  };
  for (const auto &c : cases) EXPECT_EQ(LX5IsSentenceTermPunct(c.c, c.language), c.term) << c.c;
}

TEST(SentencePunct, SentenceBoundary) {
  // The position is the index of the unit that would start the sentence, so only the text before
  // it counts. For "Hi. there" and 4 that is "Hi. ", and the t begins a sentence.
  const struct {
    const char16_t *text;
    u16 position;
    bool boundary;
  } cases[] = {
      {u"Hi there", 0, true},   {u"Hi. there", 4, true},  {u"Hi there", 3, false},
      {u"Hi\n there", 4, true}, {u"   x", 3, true},       {u"Hi (there", 4, true},
      {u"Hi, there", 4, false},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(_LX5IsAtSentenceBoundary((const u16 *)c.text, c.position, 9), c.boundary)
        << c.position;
  }
}

TEST_F(SymbBufferTest, AutoCapContext) {
  // Here the whole text lies before the cursor. The rule is stricter than the boundary test above:
  // "Word (" does not start a sentence, though position 4 of "Hi (there" is a boundary. An opening
  // mark counts only at the start of the text or after an ended sentence, and just one of them, as
  // "((" shows.
  const struct {
    const char16_t *text;
    bool starts;
  } cases[] = {
      {u"", true},          {u"Word. ", true},    {u"(", true},       {u"  ", true},
      {u" (", true},        {u"Word.) (", true},  {u"Word!\" ", true},
      {u"Word.", false},    {u"Word (", false},   {u"Word ", false},  {u")", false},
      {u"((", false},       {u"Word, ", false},   {u"A. b ", false},  {u". ,", false},
  };
  for (const auto &c : cases) {
    // The copy supplies the length, since the function takes a count of units and not a terminated
    // string.
    const std::u16string text = c.text;
    EXPECT_EQ(_LX5IsAutoCapContext(info(), (const u16 *)text.data(), (u16)text.size()), c.starts)
        << text.size();
  }
}

namespace {

// What the host's context callback answers; one host at a time.
struct Context {
  std::u16string text;
  u16 reported = 0xFFFF;  // 0xFFFF: the number of units written
  // Returned as it is, so a test can make the host fail.
  LX5STATUS status = 0;
  // Counts the questions, which lets a test prove that the host was not asked.
  int calls = 0;
  u16 capacity = 0;
  u32 user = 0;
};
// The callback reaches its answers through this global, because its user argument is only a number
// that the tests check.
Context g_context;

LX5STATUS ContextCallback(u32 user, u16 capacity, u16 *text, u16 *length) {
  Context &c = g_context;
  ++c.calls;
  c.capacity = capacity;
  c.user = user;
  // Like a proper host, the callback writes no more than the capacity. Only the length it reports
  // may be made larger.
  const size_t n = std::min<size_t>(capacity, c.text.size());
  for (size_t i = 0; i < n; ++i) text[i] = c.text[i];
  *length = c.reported == 0xFFFF ? (u16)n : c.reported;
  return c.status;
}

}  // namespace

class AutoCapTest : public SymbBufferTest {
 protected:
  void SetUp() override {
    // The base class sets up the symbol record first. The context is then reset so that the call
    // count and answers of an earlier test do not carry over.
    SymbBufferTest::SetUp();
    g_context = Context{};
  }
  LX5STATUS Ask(u8 *out) { return LX5GetAutoCapSituation(info(), out, &ContextCallback, 77); }
};

TEST_F(AutoCapTest, AsksTheHostAndNotesTheSituation) {
  // The value 7 is neither of the two results 0 and 1, so finding it afterwards proves that the
  // field was not written.
  const u8 kept = 7;  // lower-after-context left as it was
  const struct {
    const char16_t *text;
    u8 autoCap;
    u8 lowerAfter;
  } cases[] = {
      {u"Hello. ", 1, kept}, {u"", 1, kept}, {u"Hello", 0, 1}, {u"Hello ", 0, 0}, {u"Hello.", 0, 1},
  };
  for (const auto &c : cases) {
    g_context.text = c.text;
    // Both fields are put back for each case, or the result of the case before could pass for this
    // one's.
    info()->autoCapState = 0;
    info()->lowerAfterContext = kept;
    u8 out = 9;
    EXPECT_EQ(Ask(&out), 0);
    EXPECT_EQ(out, c.autoCap);
    EXPECT_EQ(info()->autoCapState, c.autoCap ? 1u : 0u);
    EXPECT_EQ(info()->lowerAfterContext, c.lowerAfter);
    EXPECT_EQ(g_context.capacity, 20);
    EXPECT_EQ(g_context.user, 77u);
  }
}

TEST_F(AutoCapTest, WhenTheHostIsNotAskedOrFails) {
  u8 out = 9;
  // A missing output, callback or record gives 9. The call count checked further down covers these
  // three calls too.
  EXPECT_EQ(LX5GetAutoCapSituation(info(), nullptr, &ContextCallback, 0), 9);
  EXPECT_EQ(LX5GetAutoCapSituation(info(), &out, nullptr, 0), 9);
  EXPECT_EQ(LX5GetAutoCapSituation(nullptr, &out, &ContextCallback, 0), 9);

  g_context.text = u"Hello";
  // Caps lock settles the question without the host: the answer is 0 and the callback is not
  // called.
  info()->flags = LX5SymbFlagCapsLock;
  EXPECT_EQ(Ask(&out), 0);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(g_context.calls, 0);
  info()->flags = 0;

  // With two symbols typed the word is already under way, so the host is not asked.
  Type(u"ab");
  EXPECT_EQ(Ask(&out), 0);
  EXPECT_EQ(g_context.calls, 0);

  // One symbol typed: asked, but the lower-case hint is only for an empty input.
  ASSERT_EQ(LX5ClearOneSymb(info()), 0);
  EXPECT_EQ(Ask(&out), 0);
  EXPECT_EQ(g_context.calls, 1);
  EXPECT_EQ(info()->lowerAfterContext, 0);

  ASSERT_EQ(LX5ClearAllSymbs(info()), 0);
  // With an empty input and "Hello" before it, the table above expects a hint of 1. Post-shift
  // mode 1 holds it at 0.
  info()->postShiftMode = 1;
  EXPECT_EQ(Ask(&out), 0);
  EXPECT_EQ(info()->lowerAfterContext, 0);
  info()->postShiftMode = 3;

  // The host's own status is passed on. An empty context would otherwise give 1, so the zeros
  // below come from the failure and not from the text.
  g_context.status = 16;
  g_context.text = u"";
  EXPECT_EQ(Ask(&out), 16);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(info()->autoCapState, 0u);
}

TEST_F(AutoCapTest, AnOverlongReportedLengthIsCut) {
  g_context.text = u"Hello. ";
  // The length is cut to the capacity: 7 units of text and the 13 behind them are looked at.
  g_context.reported = 1000;  // more than the 20 units the host was given
  u8 out = 0;
  EXPECT_EQ(Ask(&out), 0);
  EXPECT_EQ(out, 1);  // the 20 units: the text and the zeros behind it
}
