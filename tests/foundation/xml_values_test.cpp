/*
 * Pins down how numbers and texts pass between C++ values and XML elements, in both directions and
 * under two reading rules. One rule follows the C library and makes 0 of a text without a number;
 * the other reports that nothing was read, so the caller's default stays. The early tests call the
 * text functions directly, a later one goes through pugixml nodes built in memory, and the last
 * parses a file of 20000 rows that a callback may stop midway.
 */
#include "foundation/xml_values.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

#include "support/project_numeric_locale.h"

namespace {

TEST(XmlValues, IntegerTextReadsItsLeadingNumber)
{
  // A value outside int is held at the nearer end of the range, not wrapped: keeping just the low
  // 32 bits of 4294967295 would give -1, and the row expects INT_MAX.
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"42", 42},
      {"  -17", -17},
      {"+8", 8},
      {"12abc", 12},
      {"3.9", 3},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"4294967295", INT_MAX},
      {"99999999999999999999999", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-99999999999999", INT_MIN},
      {"1e9", 1},  // not an integer text beyond its first digit
  };
  for (const auto& c : cases)
    EXPECT_EQ(parse_int_text(c.text), c.value) << '"' << c.text << '"';
  // A null pointer counts as a text without a number.
  EXPECT_EQ(parse_int_text(nullptr), 0);
}

TEST(XmlValues, DoubleTextReadsItsLeadingNumberAndRefusesNonFinite)
{
  // What does not give a finite double counts as no number. The C library would read nan and inf
  // as such and turn 1e999 into infinity, yet all three expect 0.0; the integer reader, by
  // contrast, holds an overflow at the end of its range.
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"12.5", 12.5},  {" -0.25", -0.25}, {"+3", 3.0},
      {"1e3", 1000.0}, {"7.5mm", 7.5},    {"12,5", 12.0},  // a comma is not a decimal separator in these files
      {"abc", 0.0},    {"", 0.0},         {"nan", 0.0},
      {"inf", 0.0},    {"-inf", 0.0},     {"1e999", 0.0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parse_double_text(c.text), c.value) << '"' << c.text << '"';
}

TEST(XmlValues, DoubleTextKeepsSixDecimalsWhereExactAndLosesNothingElsewhere)
{
  // Six decimals stay where they read back to the same double, as 0.100000 does for 0.1.
  EXPECT_EQ(format_lf_double(0.1), "0.100000");
  EXPECT_EQ(format_lf_double(100.0), "100.000000");
  EXPECT_EQ(format_lf_double(-2.5), "-2.500000");
  // Six decimals would spoil each of these: 1.0 / 3.0 cut to 0.333333 is another double, -1e-300
  // would print as -0.000000, and 1e300 would need 301 digits before the point. The text must read
  // back to the identical value, so the comparison has no tolerance.
  for (double v : {0.1234567891, 1e300, -1e-300, DBL_MAX, DBL_MIN, 1.0 / 3.0}) {
    const std::string text = format_lf_double(v);
    // 24 characters are enough for the shortest exact form of a double: a sign, 17 digits, a point
    // and an exponent such as e-308.
    EXPECT_LE(text.size(), 24u) << text;
    EXPECT_EQ(parse_double_text(text.c_str()), v) << text;
  }
  // The shortest form is exact too and never pads.
  EXPECT_EQ(format_xml_double(0.1), "0.1");
  EXPECT_EQ(format_xml_double(100.0), "100");
  EXPECT_EQ(format_xml_double(1e-7), "1e-07");
  EXPECT_EQ(parse_double_text(format_xml_double(1.0 / 3.0).c_str()), 1.0 / 3.0);
}

TEST(XmlValues, NumbersIgnoreADecimalCommaLocale)
{
  t_scoped_decimal_comma_locale comma;
  // Whether such a locale is installed depends on the machine, so its absence skips the test
  // instead of failing it.
  if (!comma.active())
    GTEST_SKIP() << "no decimal-comma locale available";
  // With such a locale active, printf would write 12,5 and strtod would stop at the point and read
  // 12.
  EXPECT_EQ(format_lf_double(12.5), "12.500000");
  EXPECT_EQ(format_xml_double(12.5), "12.5");
  EXPECT_EQ(parse_double_text("12.5"), 12.5);
  // A locale may also group digits; seven of them leave room for two separators to show up.
  EXPECT_EQ(format_int_text(-1234567), "-1234567");
}

TEST(XmlValues, BothRulesShareOneReaderOfTheLeadingNumber)
{
  // Keep-the-default rule: nullopt where the C-library rule gives 0 or holds
  // the value at the range's end.
  constexpr std::int64_t top = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t bottom = std::numeric_limits<std::int64_t>::min();
  // In " \t+8kg" the blanks are skipped, one sign is taken and reading ends at k, so both rules
  // give 8. The ends of the 64-bit range are still numbers to the strict rule; one step beyond the
  // top it gives nullopt.
  const struct {
    const char* text;
    std::optional<std::int64_t> strict;
    std::int64_t c_rule;
  } cases[] = {
      {"42", 42, 42},
      {" \t+8kg", 8, 8},
      {"-17", -17, -17},
      {"abc", std::nullopt, 0},
      {"", std::nullopt, 0},
      {"+-5", std::nullopt, 0},  // one sign only, as strtol reads it
      {"9223372036854775807", top, top},
      {"-9223372036854775808", bottom, bottom},
      {"9223372036854775808", std::nullopt, top},
      {"-99999999999999999999", std::nullopt, bottom},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_leading_integer(c.text), c.strict) << '"' << c.text << '"';
    EXPECT_EQ(parse_int64_text(c.text), c.c_rule) << '"' << c.text << '"';
  }
  const struct {
    const char* text;
    std::optional<double> strict;
  } doubles[] = {
      {"12.5", 12.5},        {" -0.25x", -0.25},    {"+1e-07", 1e-7},        {"abc", std::nullopt},
      {"inf", std::nullopt}, {"nan", std::nullopt}, {"1e999", std::nullopt}, {"+-1", std::nullopt},
  };
  for (const auto& c : doubles) {
    EXPECT_EQ(parse_leading_double(c.text), c.strict) << '"' << c.text << '"';
    // For doubles the lenient reader equals the strict one with 0.0 in place of nullopt, overflow
    // included: 1e999 gives nullopt and 0.0.
    EXPECT_EQ(parse_double_text(c.text), c.strict.value_or(0.0)) << '"' << c.text << '"';
  }
}

TEST(XmlValues, ElementsWriteTheirTextAndReadBackByEitherRule)
{
  pugi::xml_document document;
  pugi::xml_node parent = document.append_child("data");
  append_int_element(parent, "count", -1234567);
  // Too large for 32 bits, so this one element separates three readers below: the 64-bit one
  // returns it, the int one with a default falls back to 7, and the C-library one holds it at
  // INT_MAX.
  append_int_element(parent, "id", 9000000000LL);
  append_lf_double_element(parent, "ratio", 0.5);
  append_lf_double_element(parent, "tiny", 1e-7);
  append_double_element(parent, "short", 0.5);
  // The byte 255 is written as the signed value of the same bits, 255 - 256 = -1, and comes back
  // as 255.
  append_signed_byte_element(parent, "grain", 255);
  append_text_element(parent, "empty", "");
  append_text_element(parent, "name", "a < b");
  // Set through pugixml directly. A text that starts with a letter has no leading number, which is
  // where the two reading rules part.
  parent.append_child("damaged").text().set("x12");

  EXPECT_STREQ(parent.child("id").text().get(), "9000000000");
  EXPECT_STREQ(parent.child("ratio").text().get(), "0.500000");
  EXPECT_STREQ(parent.child("tiny").text().get(), "1e-07");  // six decimals would lose it
  EXPECT_STREQ(parent.child("short").text().get(), "0.5");
  EXPECT_STREQ(parent.child("grain").text().get(), "-1");

  // The defaults 7 and 3.0 match no stored value, so a fallback cannot be mistaken for a
  // successful read.
  EXPECT_EQ(read_int_element(parent, "count", 7), -1234567);
  EXPECT_EQ(read_int_element(parent, "id", 7), 7);  // beyond 32 bits: not wrapped
  EXPECT_EQ(read_int64_element(parent, "id", 7), 9000000000LL);
  EXPECT_EQ(read_double_element(parent, "tiny", 3.0), 1e-7);
  EXPECT_EQ(read_double_element(parent, "damaged", 3.0), 3.0);
  EXPECT_EQ(read_double_element(parent, "absent", 3.0), 3.0);
  EXPECT_EQ(read_signed_byte_element(parent, "grain", 0), 255);
  // A negative number reads as 0 even with 1 passed twice. With 1 and 0 passed, an empty element
  // gives 0 but the damaged text gives 1, so the two are told apart.
  EXPECT_EQ(read_flag_element(parent, "count", 1, 1), 0);
  EXPECT_EQ(read_flag_element(parent, "empty", 1, 0), 0);
  EXPECT_EQ(read_flag_element(parent, "damaged", 1, 0), 1);

  // The readers from here on fill a variable and return whether the element exists, not whether
  // its text was a number: absent leaves the 5 alone, damaged returns true and overwrites it with
  // 0.
  int count = 5;
  EXPECT_FALSE(read_int_xml(parent, "absent", count));
  EXPECT_EQ(count, 5);
  EXPECT_TRUE(read_int_xml(parent, "damaged", count));
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(read_int_xml(parent, "id", count));
  EXPECT_EQ(count, INT_MAX);
  std::int64_t id = 0;
  EXPECT_TRUE(read_int64_xml(parent, "id", id));
  EXPECT_EQ(id, 9000000000LL);
  // Starts at 9 so that the 0 expected below must have been written by the reader; the element
  // holds -1, which does not count as set.
  unsigned char flag = 9;
  EXPECT_TRUE(read_flag_xml(parent, "grain", flag));
  EXPECT_EQ(flag, 0);
  std::string text = "old";
  EXPECT_TRUE(read_text_xml(parent, "empty", text));
  EXPECT_EQ(text, "");
  // The document is not serialised here, so this compares the text held in the node, not its
  // escaped form.
  EXPECT_TRUE(read_text_xml(parent, "name", text));
  EXPECT_EQ(text, "a < b");
}

}  // namespace

namespace {

// A file of `rows` elements, large enough that pugixml allocates many pages.
std::filesystem::path write_rows_file(int rows)
{
  // The process id keeps test runs going on at the same time from writing to one file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("ketrano_rows_" + std::to_string(::getpid()) + ".xml");
  // The stream closes when the function returns, so the last rows are on disk before the caller
  // opens the path.
  std::ofstream out(path);
  out << "<data>";
  for (int i = 0; i < rows; ++i)
    out << "<row><length>" << i << "</length><label>part " << i << "</label></row>";
  out << "</data>";
  return path;
}

TEST(XmlValues, AStopEndsTheParseOfALargeFileAtItsNextPage)
{
  const std::filesystem::path path = write_rows_file(20000);
  // Removes the file on every way out of the test, including the early return of a failed ASSERT.
  struct t_remove {
    std::filesystem::path path;
    ~t_remove() { std::filesystem::remove(path); }
  } remove{path};

  // Without a stop answering true the whole file is read, and the parse
  // asks many times, not only before and after.
  int looks = 0;
  // Starts at true so that the false expected after the whole parse must come from the call.
  bool stopped = true;
  pugi::xml_document whole;
  ASSERT_TRUE(load_xml_file_or_stop(
      whole, path.c_str(), [&] { return ++looks, false; }, stopped));
  EXPECT_FALSE(stopped);
  EXPECT_EQ(std::distance(whole.child("data").begin(), whole.child("data").end()), 20000);
  // The next step rests on this: if a whole parse asked fewer than three times, a stop at the
  // third look would never come.
  ASSERT_GT(looks, 10);

  // A stop at the third look ends the parse there: the check is not asked
  // again, and what was half built is no document.
  int asked = 0;
  pugi::xml_document cut;
  const pugi::xml_parse_result result = load_xml_file_or_stop(
      cut, path.c_str(), [&] { return ++asked >= 3; }, stopped);
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(result);
  EXPECT_EQ(asked, 3);
  EXPECT_FALSE(cut.first_child());

  // A stop already set reads nothing; the allocation of a later parse on
  // this thread, and of one on another thread meanwhile, is not refused.
  pugi::xml_document none;
  EXPECT_FALSE(load_xml_file_or_stop(
      none, path.c_str(), [] { return true; }, stopped));
  EXPECT_TRUE(stopped);
  pugi::xml_document after;
  EXPECT_TRUE(load_xml_file(after, path.c_str()));
  EXPECT_EQ(std::distance(after.child("data").begin(), after.child("data").end()), 20000);
  bool other_read = false;
  pugi::xml_document beside;
  // The other thread writes other_read and beside, so neither may be read here before the join.
  std::thread other([&] { other_read = static_cast<bool>(load_xml_file(beside, path.c_str())); });
  int late = 0;
  pugi::xml_document stopped_here;
  // The result is dropped, since this parse is here just to be stopped at its second look beside
  // the other one. No expectation depends on how far the two overlap.
  load_xml_file_or_stop(
      stopped_here, path.c_str(), [&] { return ++late >= 2; }, stopped);
  other.join();
  EXPECT_TRUE(other_read);
  EXPECT_EQ(std::distance(beside.child("data").begin(), beside.child("data").end()), 20000);
}

}  // namespace
