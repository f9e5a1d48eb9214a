#pragma once
// Number texts and element values of every XML file the program writes.
// Numbers are formatted and parsed with to_chars/from_chars, never through
// the process locale, so a file always holds '.' as its decimal point
// whatever LC_NUMERIC the user has.
//
// Two reading rules exist because the files have always differed in what a
// damaged number gives:
// - the C-library rule (parse_int_text, read_int_xml, ...): a text that does
//   not start with a number reads as 0, an integer beyond its type is held
//   at the type's ends, an infinite or undefined double reads as 0;
// - the keep-the-default rule (parse_leading_integer, read_int_element, ...):
//   such a text gives the caller's default, so a damaged value never
//   becomes a wrapped or invented one.
// Both read the longest leading number after blanks and one optional sign,
// as strtol/strtod do; what follows the number is ignored.

#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// ---- files ----------------------------------------------------------------

// Parses the XML file at `path` into `document` with pugixml's `options`.
// Only a regular file is read: given a folder or a device, pugixml takes
// its size as the bytes to read and asks for an absurd amount of memory.
// Anything else gives status_file_not_found.
pugi::xml_parse_result load_xml_file(pugi::xml_document& document, const char* path,
                                     unsigned options = pugi::parse_default);

// The same, asking `stop` (when given) while pugixml parses: the parse of a
// large file takes seconds and cannot be interrupted otherwise. pugixml
// allocates its node pages through the program's allocation functions, which
// on this thread refuse memory once `stop` has answered true, so the parse
// ends at its next page (status_out_of_memory). `stopped` tells the caller
// that a stop, not a damaged file, ended the read.
pugi::xml_parse_result load_xml_file_or_stop(pugi::xml_document& document, const char* path,
                                             const std::function<bool()>& stop, bool& stopped,
                                             unsigned options = pugi::parse_default);

// ---- number texts ---------------------------------------------------------

// Integer text ("%d", "%ld").
std::string format_int_text(long long value);

// Two double forms, both exact (the text reads back as the same value):
// - "%lf": six decimals when they read back as the same value within 24
//   characters, otherwise the shortest text that does, so no value is lost
//   and no number is cut ("0.100000", "1e-07"); settings, parameter and job
//   files;
// - shortest: the shortest text that reads back ("0.1", "1e-07"); the
//   project's part, stock and CSV files.
std::string format_lf_double(double value);
std::string format_xml_double(double value);

// The reader under both rules: how the leading number of a text was read.
// `value` is the number; 0 without one; beyond 64 bits an integer is held at
// the nearer end of the range; a double out of range, infinite or not a
// number leaves 0.
enum class t_number_scan { number, none, out_of_range };
t_number_scan scan_leading_integer(std::string_view text, std::int64_t& value);
t_number_scan scan_leading_double(std::string_view text, double& value);

// C-library rule.
int parse_int_text(const char* text);
std::int64_t parse_int64_text(const char* text);
double parse_double_text(const char* text);

// Keep-the-default rule: nullopt without a number, beyond 64 bits, for
// infinity, not-a-number and overflow.
std::optional<std::int64_t> parse_leading_integer(std::string_view text);
std::optional<double> parse_leading_double(std::string_view text);

// ---- writing elements -----------------------------------------------------

// Appends <key>text</key>; an empty text is written as <key></key>.
pugi::xml_node append_text_element(pugi::xml_node parent, const char* key, std::string_view text);
void append_int_element(pugi::xml_node parent, const char* key, std::int64_t value);
void append_lf_double_element(pugi::xml_node parent, const char* key, double value);  // "%lf" form
void append_double_element(pugi::xml_node parent, const char* key, double value);     // shortest form
// An eight-bit code written as a signed byte, so the not-set value 255 is -1.
void append_signed_byte_element(pugi::xml_node parent, const char* key, std::uint8_t value);

// ---- reading elements, C-library rule -------------------------------------
// Each reads the first child of that name, returns whether it is present and
// writes the value only then.

bool read_int_xml(pugi::xml_node parent, const char* key, int& value);
bool read_int64_xml(pugi::xml_node parent, const char* key, std::int64_t& value);
bool read_double_xml(pugi::xml_node parent, const char* key, double& value);
bool read_text_xml(pugi::xml_node parent, const char* key, std::string& value);
// A flag reads 1 when the integer value of its text is greater than 0, else 0.
bool read_flag_xml(pugi::xml_node parent, const char* key, unsigned char& flag);

// ---- reading elements, keep-the-default rule ------------------------------
// `missing` for a missing child and for a text that is no number of the type.

std::int32_t read_int_element(pugi::xml_node parent, const char* key, std::int32_t missing);
std::int64_t read_int64_element(pugi::xml_node parent, const char* key, std::int64_t missing);
double read_double_element(pugi::xml_node parent, const char* key, double missing);
// Signed byte back to its code: -1 gives 255; values outside -128..255 give `missing`.
std::uint8_t read_signed_byte_element(pugi::xml_node parent, const char* key, std::uint8_t missing);
// A 0/1 flag: 1 when the number is above 0, else 0; `empty` for an element
// without text.
std::uint8_t read_flag_element(pugi::xml_node parent, const char* key, std::uint8_t missing, std::uint8_t empty);
