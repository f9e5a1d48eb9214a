#include "foundation/number_text.h"

#include "foundation/compare.h"
#include "foundation/fraction.h"
#include "foundation/wide_string.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <string_view>
#include <system_error>

namespace {

// Room for any double in fixed notation with six decimals (309 + 8).
constexpr std::size_t k_fixed_room = 400;

// The blanks trimmed around a fraction text.
bool is_blank(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
// The white space the C library's number readers skip before a number.
bool is_space(char c)
{
  return is_blank(c) || c == '\v' || c == '\f';
}
bool is_digit(char c)
{
  return c >= '0' && c <= '9';
}

enum class t_read { ok, none, bad };

// Skips leading white space and one sign; returns where the number proper
// should start.
const char* skip_space_and_sign(const char* p, const char* end, bool& negative)
{
  while (p < end && is_space(*p))
    ++p;
  negative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  return p;
}

// Reads a decimal number the way strtod does (leading white space, a sign,
// digits, '.', exponent), without the locale. "inf", "nan" and values out
// of range are bad. `after` is where reading stopped (`p` when nothing was
// read).
t_read read_double(const char* p, const char* end, double& out, const char*& after)
{
  out = 0;
  after = p;
  bool negative = false;
  const char* q = skip_space_and_sign(p, end, negative);
  if (q == end || *q == '+' || *q == '-')
    return t_read::none;
  double value = 0;
  const auto [ptr, ec] = std::from_chars(q, end, value, std::chars_format::general);
  if (ec == std::errc::invalid_argument)
    return t_read::none;
  after = ptr;
  if (ec == std::errc::result_out_of_range || !std::isfinite(value))
    return t_read::bad;
  out = negative ? -value : value;
  return t_read::ok;
}

// Reads a base-10 integer the way strtoll does; values beyond 64 bits are bad.
t_read read_integer(const char* p, const char* end, std::int64_t& out, const char*& after)
{
  out = 0;
  after = p;
  bool negative = false;
  const char* q = skip_space_and_sign(p, end, negative);
  if (q == end || !is_digit(*q))
    return t_read::none;
  std::uint64_t magnitude = 0;
  const auto [ptr, ec] = std::from_chars(q, end, magnitude, 10);
  after = ptr;
  const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (ec == std::errc::result_out_of_range || magnitude > limit)
    return t_read::bad;
  const auto value = static_cast<std::int64_t>(magnitude);
  out = negative ? -value : value;
  return t_read::ok;
}

std::string_view trim_trailing_blanks(std::string_view s)
{
  while (!s.empty() && is_blank(s.back()))
    s.remove_suffix(1);
  return s;
}

std::string fixed_text(double x, int decimals)
{
  char buffer[k_fixed_room];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, decimals);
  return std::string(buffer, result.ptr);
}

std::string adaptive_text(double x)
{
  const int k = count_needed_decimals(x, 1e-6);
  return fixed_text(x, k <= 6 ? k : 6);
}

std::string whole_part_text(double whole)
{
  // Within the 64-bit range the integral test is exact; beyond it every
  // double is integral anyway and prints the same through the formatter.
  if (std::fabs(whole) < 9.2e18) {
    const auto truncated = static_cast<std::int64_t>(whole);
    if (nearly_equal(whole, static_cast<double>(truncated), 1e-7))
      return std::to_string(truncated);
  }
  return adaptive_text(whole);
}

template <class Char>
int copy_bounded(const std::string& text, Char* buffer, std::size_t size)
{
  if (!buffer || size == 0)
    return 0;
  const std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
  for (std::size_t i = 0; i < n; ++i)
    buffer[i] = static_cast<Char>(text[i]);  // ASCII only
  buffer[n] = 0;
  return static_cast<int>(n);
}

}  // namespace

// ---- fraction text ----------------------------------------------------------------

std::string fraction_to_narrow_text(const t_fraction& f)
{
  std::string text = whole_part_text(f.whole);
  if (f.numerator != 0) {
    text += ' ';
    text += std::to_string(f.numerator);
    text += '/';
    text += std::to_string(f.denominator);
  }
  return text;
}

std::wstring fraction_to_text(const t_fraction& f)
{
  const std::string narrow = fraction_to_narrow_text(f);
  return std::wstring(narrow.begin(), narrow.end());  // ASCII only
}

void fraction_format_narrow(const t_fraction& f, char* buffer, std::size_t size)
{
  copy_bounded(fraction_to_narrow_text(f), buffer, size);
}

void t_wide_string::assign_fraction_text(const t_fraction& f)
{
  assign_wide(fraction_to_text(f).c_str());
}

bool parse_fraction_text(t_fraction& f, const char* text)
{
  if (!text)
    return true;
  std::string_view s = trim_trailing_blanks(text);
  while (!s.empty() && is_blank(s.front()))
    s.remove_prefix(1);
  if (s.empty())
    return true;

  f.init();
  const char* const end = s.data() + s.size();
  const std::size_t slash = s.find('/');
  if (slash == std::string_view::npos) {
    const char* after = nullptr;
    const t_read r = read_double(s.data(), end, f.whole, after);
    return r == t_read::ok && after == end;
  }

  bool ok = true;
  const char* after = nullptr;
  const t_read den = read_integer(s.data() + slash + 1, end, f.denominator, after);
  ok = den != t_read::bad && f.denominator != 0 && after == end;

  const std::string_view head = trim_trailing_blanks(s.substr(0, slash));
  const char* const head_end = head.data() + head.size();
  const std::size_t space = head.find(' ');
  const char* numerator_start = head.data();
  if (space != std::string_view::npos) {
    // The whole part is read from the start; what lies between the end of
    // that number and the blank is not examined.
    const char* ignored = nullptr;
    if (read_double(head.data(), head_end, f.whole, ignored) == t_read::bad)
      ok = false;
    numerator_start = head.data() + space + 1;
  }
  const t_read num = read_integer(numerator_start, head_end, f.numerator, after);
  ok = ok && num != t_read::bad && after == head_end;
  return ok;
}

// ---- numbers -----------------------------------------------------------------------

int count_needed_decimals(double x, double tolerance)
{
  if (!std::isfinite(x))
    return k_max_needed_decimals;
  double a = x;
  for (int k = 0; k < k_max_needed_decimals; ++k) {
    // From 2^53 on every double is an integer; stopping here also keeps
    // the rounding below from overflowing.
    if (std::fabs(a) >= 9007199254740992.0 || nearly_equal(a, round_to_decimals(0, a), tolerance))
      return k;
    a *= 10;
  }
  return k_max_needed_decimals;
}

int format_number_adaptive(char* buffer, std::size_t size, double x)
{
  return copy_bounded(adaptive_text(x), buffer, size);
}

int format_number_adaptive_wide(wchar_t* buffer, std::size_t size, double x)
{
  return copy_bounded(adaptive_text(x), buffer, size);
}

std::string format_double_text(double x)
{
  return fixed_text(x, 6);
}

std::string make_time_stamp()
{
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local))
    return std::string();
  char buffer[100] = {};
  const std::size_t n = std::strftime(buffer, sizeof buffer, "%Y_%m_%d_%H_%M_%S", &local);
  return std::string(buffer, n);
}
