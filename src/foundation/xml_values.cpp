/*
 * Turns numbers into text and back without the locale, writes and reads them as child elements,
 * and loads XML files with an optional stop. All number reading goes through two scanners that
 * take the longest leading number, ignore what follows it and report whether they found one. The
 * read functions ending in _xml leave the caller's variable alone when the element is missing but
 * store 0 for unreadable numbers, while those ending in _element return a fallback in both cases.
 * A stoppable load works through pugixml's allocator: per-thread state set around the parse makes
 * an allocation fail once the stop function says so.
 */
#include "foundation/xml_values.h"

#include <charconv>
#include <filesystem>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace {

bool is_blank(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Blanks and one sign before a number, as strtol and strtod take them;
// from_chars alone would refuse '+' and take a second sign after it.
std::string_view skip_to_digits(std::string_view text, bool& negative)
{
  while (!text.empty() && is_blank(text.front()))
    text.remove_prefix(1);
  negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  return text;
}

// Longest leading base-10 integer; beyond 64 bits the value is held at the
// nearer end of the range.
t_number_scan scan_integer(std::string_view text, std::int64_t& value)
{
  value = 0;
  bool negative = false;
  text = skip_to_digits(text, negative);
  // from_chars is given digits only from here on, so "--5", "abc" and a lone sign all count as no
  // number.
  if (text.empty() || text.front() < '0' || text.front() > '9')
    return t_number_scan::none;
  std::uint64_t magnitude = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude, 10);
  constexpr std::uint64_t largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  // The negative side reaches one further: "-9223372036854775808" is a number, but the same digits
  // without the sign are out of range and held at the maximum.
  if (result.ec == std::errc::result_out_of_range || magnitude > largest + (negative ? 1 : 0)) {
    value = negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    return t_number_scan::out_of_range;
  }
  // -(largest + 1) is the smallest int64; negate in unsigned arithmetic.
  value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  return t_number_scan::number;
}

// Longest leading decimal number; overflow, underflow, infinity and
// not-a-number are out of range and leave the value 0.
t_number_scan scan_double(std::string_view text, double& value)
{
  value = 0;
  bool negative = false;
  text = skip_to_digits(text, negative);
  // from_chars would accept a '-' here itself, so a second sign has to be refused before the call.
  if (text.empty() || text.front() == '+' || text.front() == '-')
    return t_number_scan::none;
  double magnitude = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude, std::chars_format::general);
  if (result.ec == std::errc::invalid_argument)
    return t_number_scan::none;
  // from_chars also reads "inf" and "nan" successfully, which is why the result is tested for
  // being finite.
  if (result.ec != std::errc() || !std::isfinite(magnitude))
    return t_number_scan::out_of_range;
  value = negative ? -magnitude : magnitude;
  return t_number_scan::number;
}

// A string_view must not be built from a null pointer; null becomes an empty text, which the
// scanners report as no number.
std::string_view text_of(const char* text)
{
  return text == nullptr ? std::string_view() : std::string_view(text);
}

}  // namespace

// When the result is out_of_range, value holds the nearer end of the 64-bit range.
t_number_scan scan_leading_integer(std::string_view text, std::int64_t& value)
{
  return scan_integer(text, value);
}

t_number_scan scan_leading_double(std::string_view text, double& value)
{
  return scan_double(text, value);
}

std::string format_int_text(long long value)
{
  // The longest value, the smallest 64-bit integer, takes 20 characters.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Tries six decimals first and falls back to the shortest exact form. 0.1 gives "0.100000", which
// reads back equal; a third would give "0.333333", which does not, so it is written as
// "0.3333333333333333". 1e20 needs 28 characters in fixed form and becomes "1e+20".
std::string format_lf_double(double value)
{
  // Large enough for any fixed six-decimal double (up to ~1e308).
  char buffer[400];
  const auto fixed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  // Six decimals as long as they are exact and the text stays within the 24
  // characters files have always had for a number; huge values would
  // otherwise spell out hundreds of digits.
  if (fixed.ec == std::errc() && fixed.ptr - buffer <= 24) {
    // Reading the text back is the test for exactness: the fixed form is used only if it gives the
    // same double again.
    double back = 0;
    const auto parsed = std::from_chars(buffer, fixed.ptr, back);
    if (parsed.ec == std::errc() && back == value)
      return std::string(buffer, fixed.ptr);
  }
  const auto shortest = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, shortest.ptr);
}

// The shortest text that reads back as the same double: 2.5 gives "2.5", where format_lf_double
// gives "2.500000".
std::string format_xml_double(double value)
{
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Values beyond int are held at its nearer end: "3000000000" gives 2147483647.
int parse_int_text(const char* text)
{
  const std::int64_t value = parse_int64_text(text);
  if (value > std::numeric_limits<int>::max())
    return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min())
    return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

std::int64_t parse_int64_text(const char* text)
{
  std::int64_t value = 0;
  // The scan result is not needed: value is already 0 when there was no number, and the nearer
  // limit when it was too large.
  scan_integer(text_of(text), value);
  return value;
}

// Unlike the integer readers, a number out of range gives 0 here, not the nearest limit.
double parse_double_text(const char* text)
{
  double value = 0;
  scan_double(text_of(text), value);
  return value;
}

// Out of range counts as no value, so the limit that scan_integer stores never reaches the caller.
std::optional<std::int64_t> parse_leading_integer(std::string_view text)
{
  std::int64_t value = 0;
  if (scan_integer(text, value) != t_number_scan::number)
    return std::nullopt;
  return value;
}

std::optional<double> parse_leading_double(std::string_view text)
{
  double value = 0;
  if (scan_double(text, value) != t_number_scan::number)
    return std::nullopt;
  return value;
}

pugi::xml_node append_text_element(pugi::xml_node parent, const char* key, std::string_view text)
{
  pugi::xml_node child = parent.append_child(key);
  // The copy supplies the terminating null that set() needs and a string_view need not have.
  child.text().set(std::string(text).c_str());
  return child;
}

void append_int_element(pugi::xml_node parent, const char* key, std::int64_t value)
{
  append_text_element(parent, key, format_int_text(value));
}

void append_lf_double_element(pugi::xml_node parent, const char* key, double value)
{
  append_text_element(parent, key, format_lf_double(value));
}

void append_double_element(pugi::xml_node parent, const char* key, double value)
{
  append_text_element(parent, key, format_xml_double(value));
}

// The byte is written as its signed value: 200 appears as "-56", which read_signed_byte_element
// turns back into 200.
void append_signed_byte_element(pugi::xml_node parent, const char* key, std::uint8_t value)
{
  append_int_element(parent, key, static_cast<std::int8_t>(value));
}

// Returns whether the element exists, not whether its text was a number: an empty or unreadable
// element stores 0 and still returns true.
bool read_int_xml(pugi::xml_node parent, const char* key, int& value)
{
  const pugi::xml_node child = parent.child(key);
  if (!child)
    return false;
  value = parse_int_text(child.child_value());
  return true;
}

bool read_int64_xml(pugi::xml_node parent, const char* key, std::int64_t& value)
{
  const pugi::xml_node child = parent.child(key);
  if (!child)
    return false;
  value = parse_int64_text(child.child_value());
  return true;
}

bool read_double_xml(pugi::xml_node parent, const char* key, double& value)
{
  const pugi::xml_node child = parent.child(key);
  if (!child)
    return false;
  value = parse_double_text(child.child_value());
  return true;
}

bool read_text_xml(pugi::xml_node parent, const char* key, std::string& value)
{
  const pugi::xml_node child = parent.child(key);
  if (!child)
    return false;
  value = child.child_value();
  return true;
}

// Only numbers above 0 set the flag: "7" gives 1, while "-1", "0" and "yes" give 0. A missing
// element leaves flag unchanged.
bool read_flag_xml(pugi::xml_node parent, const char* key, unsigned char& flag)
{
  int value = 0;
  if (!read_int_xml(parent, key, value))
    return false;
  flag = value > 0 ? 1 : 0;
  return true;
}

std::int32_t read_int_element(pugi::xml_node parent, const char* key, std::int32_t missing)
{
  const pugi::xml_node child = parent.child(key);
  if (!child)
    return missing;
  const auto value = parse_leading_integer(child.text().get());
  // A value outside 32 bits gives the fallback, where read_int_xml would hold it at the limit.
  if (!value || *value < std::numeric_limits<std::int32_t>::min() || *value > std::numeric_limits<std::int32_t>::max())
    return missing;
  return static_cast<std::int32_t>(*value);
}

std::int64_t read_int64_element(pugi::xml_node parent, const char* key, std::int64_t missing)
{
  const pugi::xml_node child = parent.child(key);
  if (!child)
    return missing;
  return parse_leading_integer(child.text().get()).value_or(missing);
}

double read_double_element(pugi::xml_node parent, const char* key, double missing)
{
  const pugi::xml_node child = parent.child(key);
  if (!child)
    return missing;
  return parse_leading_double(child.text().get()).value_or(missing);
}

std::uint8_t read_signed_byte_element(pugi::xml_node parent, const char* key, std::uint8_t missing)
{
  const pugi::xml_node child = parent.child(key);
  if (!child)
    return missing;
  const auto value = parse_leading_integer(child.text().get());
  // Takes both the signed and the unsigned spelling of a byte, so "-56" and "200" both give 200
  // after the mask.
  if (!value || *value < -128 || *value > 255)
    return missing;
  return static_cast<std::uint8_t>(*value & 0xff);
}

// Tells apart an absent element, which gives missing, and one present without text, which gives
// empty. Text that does not start with a number also gives missing.
std::uint8_t read_flag_element(pugi::xml_node parent, const char* key, std::uint8_t missing, std::uint8_t empty)
{
  const pugi::xml_node child = parent.child(key);
  if (!child)
    return missing;
  const char* text = child.text().get();
  if (*text == '\0')
    return empty;
  const auto value = parse_leading_integer(text);
  if (!value)
    return missing;
  return *value > 0 ? 1 : 0;
}

namespace {

// The stop that the parse on this thread asks, or none. Every other thread
// and every parse without a stop allocates as pugixml's own functions do.
thread_local const std::function<bool()>* parse_stop = nullptr;
// Stays set until the load ends, so after the first yes the stop is not asked again and later
// allocations fail as well.
thread_local bool parse_stopped = false;

// The stop is asked at each allocation during the parse. Returning null makes pugixml give up as
// if memory had run out, which ends the parse from inside.
void* allocate_unless_stopped(size_t size)
{
  if (parse_stop != nullptr && !parse_stopped && (*parse_stop)())
    parse_stopped = true;
  return parse_stopped && parse_stop != nullptr ? nullptr : std::malloc(size);
}

// pugixml's defaults are malloc and free as well, so memory allocated before
// these were set is freed correctly by them. They are set during static
// initialisation, before main starts a thread or makes a document.
[[maybe_unused]] const bool allocation_set = [] {
  pugi::set_memory_management_functions(allocate_unless_stopped, std::free);
  return true;
}();

}  // namespace

pugi::xml_parse_result load_xml_file_or_stop(pugi::xml_document& document, const char* path,
                                             const std::function<bool()>& stop, bool& stopped, unsigned options)
{
  stopped = false;
  if (!stop)
    return load_xml_file(document, path, options);
  // Asked once before the file is touched, so a stop already requested costs no reading.
  if (stop()) {
    stopped = true;
    document.reset();
    pugi::xml_parse_result refused;
    // The same status a failed allocation gives; callers tell a stop from a real lack of memory by
    // the stopped argument.
    refused.status = pugi::status_out_of_memory;
    return refused;
  }
  // Points at the caller's function object, which outlives the load because the parse runs within
  // this call.
  parse_stop = &stop;
  parse_stopped = false;
  pugi::xml_parse_result result = load_xml_file(document, path, options);
  // Must be copied before the thread's state is cleared below.
  stopped = parse_stopped;
  // From here on, allocations on this thread for other documents no longer consult the stop.
  parse_stop = nullptr;
  parse_stopped = false;
  // What a stopped parse built is not a document.
  if (stopped)
    document.reset();
  return result;
}

pugi::xml_parse_result load_xml_file(pugi::xml_document& document, const char* path, unsigned options)
{
  std::error_code error;
  // The overload with an error code reports failure without throwing. Directories and other
  // non-regular files are refused like missing ones, and the document is emptied so that no
  // earlier content remains.
  if (path == nullptr || !std::filesystem::is_regular_file(path, error)) {
    document.reset();
    pugi::xml_parse_result refused;
    refused.status = pugi::status_file_not_found;
    return refused;
  }
  return document.load_file(path, options);
}
