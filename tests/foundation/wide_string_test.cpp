/*
 * Tests t_wide_string and the UTF-8 conversions it uses: building from wide, multibyte and numeric
 * input, appending, comparing and CSV quoting. Multibyte text means UTF-8 whatever LC_CTYPE says,
 * so one test repeats the same conversion under several locales. Damaged input is reported by a
 * false result, with U+FFFD standing in for what could not be converted. Random code points and
 * random bytes then play the two directions against each other.
 */
#include "foundation/wide_string.h"

#include <gtest/gtest.h>

#include <clocale>
#include <random>
#include <string>

namespace {

t_wide_string text(const wchar_t* w)
{
  t_wide_string s;
  s.init_from_wide(w);
  return s;
}

// Sets LC_CTYPE for one test and restores "C" afterwards.
struct ctype_locale {
  // For a locale that is not installed setlocale changes nothing, so the test simply runs under
  // the current one.
  explicit ctype_locale(const char* name) { std::setlocale(LC_CTYPE, name); }
  ~ctype_locale() { std::setlocale(LC_CTYPE, "C"); }
};

}  // namespace

TEST(WideString, ConstructionAndAssignment)
{
  t_wide_string s;
  EXPECT_EQ(s.length(), 0u);
  s.init_empty();
  EXPECT_STREQ(s.c_str(), L"");
  // Null pointers count as empty text, here as well as in the assign calls and in equals_wide.
  s.init_from_wide(nullptr);
  EXPECT_EQ(s.length(), 0u);
  s.init_from_int(-42);
  EXPECT_EQ(s.str(), L"-42");
  s.init_from_double(2.5);
  EXPECT_EQ(s.str(), L"2.500000");
  s.init_from_double(-1e300);
  EXPECT_EQ(s.length(), 1u + 301u + 7u);  // sign, digits, six decimals

  t_wide_string a = text(L"label");
  a.assign(a);
  EXPECT_EQ(a.str(), L"label");
  t_wide_string b;
  b.copy_construct(a);
  EXPECT_TRUE(wide_strings_equal(a, b));
  b.assign_wide(nullptr);
  EXPECT_EQ(b.length(), 0u);
  b.assign_multibyte(nullptr);
  EXPECT_EQ(b.length(), 0u);
  b.assign_multibyte("x");
  a.destroy();
  EXPECT_EQ(a.length(), 0u);
  // A destroyed string is empty but still usable, so it can be assigned to again.
  a.assign(b);
  EXPECT_EQ(a.str(), L"x");
}

TEST(WideString, AppendConcatAndCompare)
{
  t_wide_string s = text(L"ab");
  s.append(t_wide_string());
  EXPECT_EQ(s.str(), L"ab");
  // Source and target are the same object, so the characters must be read correctly while the
  // string grows.
  s.append(s);
  EXPECT_EQ(s.str(), L"abab");

  t_wide_string r;
  concat_wide_strings(r, text(L"ab"), text(L"cd"));
  EXPECT_EQ(r.str(), L"abcd");
  concat_wide_strings(r, r, r);  // result is an operand
  EXPECT_EQ(r.str(), L"abcdabcd");
  // The two bytes C3 A4 form one character, U+00E4, so the result is three wide characters long.
  concat_wide_and_multibyte(r, text(L"ab"), "\xC3\xA4");
  EXPECT_EQ(r.str(), L"ab\u00e4");
  concat_wide_and_multibyte(r, text(L"ab"), nullptr);
  EXPECT_EQ(r.str(), L"ab");

  EXPECT_LT(compare_wide_strings(text(L"abc"), text(L"abd")), 0);
  // The first differing character decides, not the length: b sorts after abc.
  EXPECT_GT(compare_wide_strings(text(L"b"), text(L"abc")), 0);
  EXPECT_EQ(compare_wide_strings(text(L"abc"), text(L"abc")), 0);
  EXPECT_LT(compare_wide_strings(text(L""), text(L"a")), 0);

  EXPECT_TRUE(text(L"abc").equals_wide(L"abc"));
  EXPECT_FALSE(text(L"abc").equals_wide(L"ab"));
  EXPECT_TRUE(text(L"").equals_wide(nullptr));
  EXPECT_TRUE(text(L"\u00e4\u4e2d").equals_multibyte("\xC3\xA4\xE4\xB8\xAD"));
  EXPECT_TRUE(text(L"a").differs_from_multibyte("b"));

  EXPECT_EQ(text(L"abc").find_char(L'z'), -1);
  EXPECT_EQ(text(L"abc").find_char(L'a'), 0);
  EXPECT_EQ(text(L"abc").find_char(L'c'), 2);
}

TEST(WideString, QuoteForCsv)
{
  struct row {
    const wchar_t* in;
    const wchar_t* out;
  };
  // The separator passed in, a double quote or a line end makes the field quoted, and inner quotes
  // are doubled. With ';' as the separator a comma needs no quoting.
  const row rows[] = {
      {L"a;b", L"\"a;b\""},
      {L"0;5", L"\"0;5\""},
      {L"a\"b", L"\"a\"\"b\""},
      {L"line\nbreak", L"\"line\nbreak\""},
      {L"cr\r", L"\"cr\r\""},
      {L"plain", L"plain"},
      {L"a,b", L"a,b"},  // not the separator
      {L"", L""},
  };
  for (const row& r : rows) {
    t_wide_string s = text(r.in);
    s.quote_for_csv(L';');
    EXPECT_EQ(s.str(), r.out);
  }
  t_wide_string q = text(L"a\"b");
  q.quote();
  EXPECT_EQ(q.str(), L"\"a\"\"b\"");
  // Three characters, one of them doubled, plus the two enclosing quotes: 3 + 1 + 2 = 6.
  EXPECT_EQ(q.length(), 6u);
}

TEST(WideString, Utf8WhateverTheLocale)
{
  // The same bytes must give the same text under "C" and under a UTF-8
  // LC_CTYPE (when the machine has one).
  const char* utf8 = "M\xC3\xA4rz \xE4\xB8\xAD \xF0\x9F\x98\x80";
  // The sample covers UTF-8 sequences of two, three and four bytes.
  const std::wstring expected = L"M\u00e4rz \u4e2d \U0001F600";
  for (const char* locale : {"C", "C.UTF-8", "en_US.UTF-8"}) {
    ctype_locale scope(locale);
    SCOPED_TRACE(locale);
    t_wide_string s;
    EXPECT_TRUE(s.init_from_multibyte(utf8));
    EXPECT_EQ(s.str(), expected);
    EXPECT_EQ(s.to_multibyte(), utf8);
  }
  EXPECT_EQ(t_wide_string().to_multibyte(), "");
}

TEST(WideString, InvalidBytesAreReportedNotFatal)
{
  struct row {
    const char* name;
    std::string bytes;
    std::wstring decoded;
  };
  // Each offending byte gets its own U+FFFD, so the cut-off E4 B8 gives two. Decoding then goes on
  // with the next byte, which is why the A after the lone C3 survives. Overlong forms are refused
  // although their bits would give a character: C0 AF would otherwise pass as a slash.
  const row rows[] = {
      {"lone continuation", "a\x80z", L"a\uFFFDz"},
      {"cut off at the end", "a\xE4\xB8", L"a\uFFFD\uFFFD"},
      {"overlong slash", "\xC0\xAF", L"\uFFFD\uFFFD"},
      {"overlong three bytes", "\xE0\x80\xAF", L"\uFFFD\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"invalid lead",
       "\xFF"
       "b",
       L"\uFFFDb"},
      {"lead then ASCII",
       "\xC3"
       "A",
       L"\uFFFDA"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::wstring out;
    EXPECT_FALSE(utf8_to_wide(r.bytes, out));
    EXPECT_EQ(out, r.decoded);
    t_wide_string s;
    EXPECT_FALSE(s.init_from_multibyte(r.bytes.c_str()));
    EXPECT_EQ(s.str(), r.decoded);
  }
  std::wstring ok;
  EXPECT_TRUE(utf8_to_wide("\xF4\x8F\xBF\xBF", ok));  // U+10FFFF is the last valid one
  // The expected length of 1 presumes a wchar_t wide enough to hold any code point in one element.
  EXPECT_EQ(ok, std::wstring(1, static_cast<wchar_t>(0x10FFFF)));

  // Wide characters that are not code points encode as U+FFFD.
  std::string bytes;
  EXPECT_FALSE(wide_to_utf8(
      std::wstring{L'a', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), static_cast<wchar_t>(-1)},
      bytes));
  EXPECT_EQ(bytes, "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
  // bytes still holds the previous result, so this also shows that the output is replaced and not
  // appended to.
  EXPECT_TRUE(wide_to_utf8(L"\u00e4", bytes));
  EXPECT_EQ(bytes, "\xC3\xA4");
}

TEST(WideString, Utf8RoundTripOfRandomCodePoints)
{
  std::mt19937 gen(5);
  for (int i = 0; i < 500; ++i) {
    std::wstring text;
    for (int k = 0; k < 8; ++k) {
      char32_t c = gen() % 0x110000;
      // UTF-8 cannot carry surrogates and the encoder would return false for them, so a plain
      // letter takes their place.
      if (c >= 0xD800 && c <= 0xDFFF)
        c = 0x41;
      text.push_back(static_cast<wchar_t>(c));
    }
    std::string bytes;
    ASSERT_TRUE(wide_to_utf8(text, bytes));
    std::wstring back;
    ASSERT_TRUE(utf8_to_wide(bytes, back));
    EXPECT_EQ(back, text);
  }
  // Random bytes decode without fault, and what they decode to encodes again.
  for (int i = 0; i < 2000; ++i) {
    std::string bytes;
    for (int k = 0; k < 10; ++k)
      bytes.push_back(static_cast<char>(gen() & 0xFF));
    std::wstring decoded;
    // The result is ignored because random bytes are rarely valid. What matters is that the
    // decoded text, replacement characters included, holds only code points that can be encoded.
    utf8_to_wide(bytes, decoded);
    std::string again;
    EXPECT_TRUE(wide_to_utf8(decoded, again));
  }
}
