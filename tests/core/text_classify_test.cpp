// Tests of the word classifiers: numbers, invalid characters, listed prefixes, phone
// numbers, tags and mentions, repeated runs and emoticons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/lx5_emoticon_texts.h"
#include "core/lx5_text_classify.h"

namespace {

using Classifier = LX5Bool (*)(const u16 *, u32);

// Runs the word classifiers, which share one signature of units and a count, over tables of words
// with the expected answer. checkAll walks a table and hands each word over in a buffer of its
// exact size, without a terminator, so a classifier has to rely on the count. Most tables pair
// accepted words with near misses that break one rule. The last test instead takes its words from
// the emoticon list itself.
struct WordCase {
  std::u16string text;
  bool expected;
};

void checkAll(Classifier classify, const std::vector<WordCase> &cases) {
  for (const WordCase &c : cases) {
    // An exactly sized copy, so reading past the word shows under the sanitizer.
    const size_t n = c.text.size();
    // For an empty word this is a zero-length array with a non-null pointer, so these cases test
    // the count. Null pointers get checks of their own in two of the tests.
    std::unique_ptr<u16[]> units(new u16[n]);
    for (size_t i = 0; i < n; ++i) units[i] = c.text[i];
    // The message narrows each unit to char, which garbles non-ASCII words; the unit count beside
    // it helps to tell which case failed.
    EXPECT_EQ(classify(units.get(), (u32)n), c.expected)
        << "word of " << n << " units: " << std::string(c.text.begin(), c.text.end());
  }
}

TEST(NumberWord, DigitsOnly) {
  // The whole word must consist of number units, so this is not a number parser: the point in
  // "1.5" and the leading space in " 1" are enough to refuse them. An empty word has no digit and
  // is refused too.
  checkAll(_LX5_IsNumberWord, {
                                  {u"7", true},
                                  {u"2013", true},
                                  {u"\u0663\u0664", true},  // Arabic-Indic digits
                                  {u"\u00BD", true},        // a fraction is a number
                                  {u"", false},
                                  {u"12a", false},
                                  {u"1.5", false},
                                  {u" 1", false},
                              });
  EXPECT_FALSE(_LX5_IsNumberWord(nullptr, 0));
}

TEST(InvalidSymb, ZeroBlankUnassignedAndFunctionKeys) {
  checkAll(_LX5_WordHasInvalidSymb, {
                                        {u"", false},
                                        {u"word", false},
                                        {u"caf\u00E9", false},
                                        {u"\uE000", false},  // private use is a letter
                                        {u"a-b.", false},
                                        {u"a b", true},      // the space is blank
                                        {std::u16string(u"a\0b", 3), true},
                                        {u"a\tb", true},
                                        {u"a\u00A0", true},
                                        {u"a\u0378", true},  // unassigned
                                        {std::u16string{u'a', (char16_t)0xD800}, true},  // surrogate
                                        {u"\u07B2", true},   // function key
                                        {u"\uAA3F", true},
                                    });
  // The count says 4 but there are no units, so the pointer has to be tested before the loop.
  EXPECT_FALSE(_LX5_WordHasInvalidSymb(nullptr, 4));
}

TEST(ListedPrefix, AddressPrefixesInAnyCase) {
  // "www" and "http" count on their own, while "ftp" does not and "ftps" does not either, so the
  // ftp entry reaches beyond its letters. A word that ends inside a prefix, such as "ww" or "htt",
  // is no match, and the comparison must not read on past its end.
  checkAll(_LX5_HasListedPrefix, {
                                     {u"www", true},
                                     {u"WWW.example.org", true},
                                     {u"http", true},
                                     {u"Https://x", true},
                                     {u"ftp://host", true},
                                     {u"ww", false},
                                     {u"wwx", false},
                                     {u"ftp", false},
                                     {u"ftps", false},
                                     {u"htt", false},
                                     {u"html", false},
                                     {u"", false},
                                 });
}

TEST(PhoneNumber, Shapes) {
  // The accepted words mark the limits: seven digits are enough, three dots are allowed and so are
  // seven letters as in FLOWERS. The words with one matched pair of brackets all have 12 units and
  // 10 digits, so just the place or content of the brackets decides: "(" may stand at index 0, 1
  // or 2 but not 3, and must enclose three digits.
  checkAll(_LX5_IsPhoneNumberWord, {
                                       {u"555-123-4567", true},
                                       {u"555.123.4567", true},
                                       {u"555.123-4567", false},  // dots and dashes
                                       {u"5551234a", false},      // lower-case letter
                                       {u"1234567", true},
                                       {u"123456", false},        // too short
                                       {u"+12345678901", true},
                                       {u"12345+678901", false},
                                       {u"+1234+567890", false},
                                       {u"(555)1234567", true},
                                       {u"1(555)123456", true},
                                       {u"12(555)12345", true},
                                       {u"123(555)1234", false},  // "(" too late
                                       {u"(55)51234567", false},  // not three inside
                                       {u"(555)(123)45", false},  // two pairs
                                       {u"(5551234567", false},
                                       {u"1-800-FLOWERS", true},
                                       {u"1-800-FLOWERSX", false},  // eight letters
                                       {u"CALL1234567", false},     // letter first
                                       {u"12.34.56.78", true},
                                       {u"1.2.3.4.5678", false},    // four dots
                                       {u"12-34-56-78-9", false},   // four dashes
                                       {u"12AB-CD-EFG", false},     // two digits only
                                       {u"555 1234567", false},
                                   });
}

TEST(TagOrMention, HashOrAtThenWordUnits) {
  // The mark must come first and be followed by at least one unit, each of them a letter, digit or
  // underscore in the accepted words. A second mark is no such unit, so "@@" fails.
  checkAll(_LX5_IsTagOrMentionWord, {
                                        {u"#", false},
                                        {u"@", false},
                                        {u"#hello_world", true},
                                        {u"@user1", true},
                                        {u"#caf\u00E9", true},
                                        {u"#2013", true},
                                        {u"@.", false},
                                        {u"#a-b", false},
                                        {u"@@", false},
                                        {u"a#b", false},
                                        {u"# a", false},
                                    });
}

TEST(RepeatedRun, FourInARow) {
  // The run must be unbroken: "zzzaaazzz" has six z but in runs of three, and "abababab" has four
  // of each letter but no two alike side by side.
  checkAll(_LX5_HasRepeatedSymbRun, {
                                        {u"aaaa", true},
                                        {u"aaa", false},
                                        {u"abbbbc", true},
                                        {u"zzzaaazzz", false},
                                        {u"!!!!", true},
                                        {u"abababab", false},
                                        {u"", false},
                                    });
}

TEST(Emoticon, ShapeRulesAndTheList) {
  // Letters may fill half of the word but no more. ":D" has one in two and goes on to the list,
  // ":Q" passes the same rule but is not listed, and "o_O" has two in three and is refused. A
  // single mark is too short, though two make an emoticon without a lookup.
  checkAll(_LX5_IsEmoticon, {
                                {u"::", true},  // punctuation only: no lookup
                                {u":)", true},
                                {u":-)", true},
                                {u"\u00AF\\_(\u30C4)_/\u00AF", true},
                                {u":D", true},
                                {u"<3", true},
                                {u"o.0", true},
                                {u":", false},
                                {u"", false},
                                {u": )", false},    // blank
                                {u":-)\u0378", false},
                                {u"hi", false},     // letters above half
                                {u"xD", false},
                                {u"o_O", false},
                                {u":Q", false},     // not listed
                                {u"12", false},
                                {u"a:-", false},
                            });
}

TEST(Emoticon, EveryListedTextIsRecognised) {
  // Being listed is not enough, because the shape rules apply as well. A text added to the list
  // with a blank or too many letters could not be recognised, and this loop would report it.
  for (const char16_t *text : kLX5EmoticonTexts) {
    std::u16string s(text);
    std::vector<u16> units(s.begin(), s.end());
    EXPECT_TRUE(_LX5_IsEmoticon(units.data(), (u32)units.size()))
        << "listed emoticon of " << units.size() << " units";
  }
}

}  // namespace
