// The smart editor on the built-in English database: a short text typed word by word, each
// word taken as the list's default, then checked; the two words typed wrong are reported in
// text order with the word the model expects as their first candidate.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "typing_host.h"
#include "userdata/lx5_userdata.h"

namespace {

struct WritingHost : LearnedTypingHost {
  // Types the word key by key after the text and takes the default with a space, as a host
  // does; the list shown and the word written.
  std::u16string Write(const std::u16string &word, std::vector<std::u16string> *shown) {
    EXPECT_EQ(LX5ClearAllSymbs(symb.get()), LX5_OK);
    EXPECT_EQ(LX5AWFillContextBuffer(&handle, (const u16 *)text.data(), (u32)text.size()),
              LX5_OK);
    for (char16_t c : word) *shown = Press(c);
    u8 count = 0, defaultIndex = 0;
    u16 gdb = 0;
    EXPECT_EQ(LX5AWSelLstBuild(&handle, &count, &defaultIndex, &gdb), LX5_OK);
    LX5AWWordInfo *chosen = nullptr;
    EXPECT_EQ(LX5AWSelLstGetWord(&handle, &chosen, defaultIndex), LX5_OK);
    const std::u16string written((const char16_t *)chosen->wUnits, chosen->wWordLen);
    (void)LX5AWSelLstSelWord(&handle, defaultIndex, 0);
    text += written + u" ";
    EXPECT_EQ(LX5AWNoteWordDone(&handle, (const u16 *)text.data(), (u32)text.size(),
                                (u32)text.size()),
              LX5_OK);
    return written;
  }
};

}  // namespace

TEST(BuiltinSmartEdit, FindNextErrorFindsBothTyposInOrder) {
  WritingHost host;
  host.Start();
  // "form" and "hone" are words, so each stays the default of its list; the lists also
  // offered "from" and "home".
  struct Typed {
    const char16_t *word;
    const char16_t *offered;
  } typed[] = {{u"i", nullptr},    {u"came", nullptr}, {u"form", u"from"}, {u"the", nullptr},
               {u"city", nullptr}, {u"and", nullptr},  {u"then", nullptr}, {u"went", nullptr},
               {u"hone", u"home"}, {u"to", nullptr},   {u"sleep", nullptr}};
  for (const Typed &t : typed) {
    std::vector<std::u16string> shown;
    host.Write(t.word, &shown);
    if (t.offered != nullptr) {
      EXPECT_NE(std::find(shown.begin(), shown.end(), t.offered), shown.end())
          << JoinedWords(shown);
    }
  }
  const std::u16string text = host.text;
  ASSERT_EQ(text, u"I came form the city and then went hone to sleep ");
  ASSERT_EQ(LX5AWSmartEditorCheckText(&host.handle, host.kdb.get(), (const u16 *)text.data(),
                                      (u32)text.size()),
            LX5_OK);
  struct Expected {
    const char16_t *word;
    const char16_t *correction;
  } expected[] = {{u"form", u"from"}, {u"hone", u"home"}};
  for (const Expected &e : expected) {
    i32 offset = -1;
    i16 length = 0;
    u8 count = 0, replaced = 0;
    ASSERT_EQ(LX5AWSmartEditorFindNextError(&host.handle, host.kdb.get(), &offset, &length,
                                            &count, &replaced),
              LX5_OK)
        << Utf8(e.word);
    EXPECT_EQ(text.substr(offset, length), e.word);
    EXPECT_EQ(replaced, 1);
    EXPECT_GT(count, 1);
    LX5AWWordInfo first = {};
    ASSERT_EQ(LX5AWSmartEditorSelListGetWord(&host.handle, 0, &first), LX5_OK);
    EXPECT_EQ(std::u16string((const char16_t *)first.wUnits, first.wWordLen), e.correction);
    LX5AWWordInfo second = {};
    ASSERT_EQ(LX5AWSmartEditorSelListGetWord(&host.handle, 1, &second), LX5_OK);
    EXPECT_EQ(std::u16string((const char16_t *)second.wUnits, second.wWordLen), e.word)
        << "the word as written comes next";
  }
  i32 offset = -1;
  i16 length = 0;
  u8 count = 0, replaced = 0;
  EXPECT_EQ(LX5AWSmartEditorFindNextError(&host.handle, host.kdb.get(), &offset, &length, &count,
                                          &replaced),
            LX5_ERR_RANGE)
      << Utf8(text.substr(offset, length));
}
