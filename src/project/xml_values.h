#pragma once

// Element-text values of the project's XML files, formatted and parsed
// without the process locale so that every file holds '.' as its decimal
// point whatever LC_NUMERIC says.
//
// Readers follow one rule for every key: a missing element gives the key's
// default; a present element whose text is not a number of the key's type
// (no digits, beyond the type's range, infinite or not a number) also gives
// the default, so a damaged value never becomes a wrapped or invented one.

#include <pugixml.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Shortest text that reads back as exactly the same double ("0.1", "1e-07").
std::string format_xml_double(double value);

// Leading integer of a text: optional blanks, an optional sign, decimal
// digits; characters after the digits are ignored. nullopt without digits or
// beyond the 64-bit range.
std::optional<std::int64_t> parse_leading_integer(std::string_view text);

// Leading finite decimal number of a text ("12.5", "1e-07", " -3"); nullopt
// without a number, for infinity, not-a-number and overflow.
std::optional<double> parse_leading_double(std::string_view text);

// Appending children.
pugi::xml_node append_text_element(pugi::xml_node parent, const char* key, std::string_view text);
void append_int_element(pugi::xml_node parent, const char* key, std::int64_t value);
void append_double_element(pugi::xml_node parent, const char* key, double value);
// An eight-bit code written as a signed byte, so the not-set value 255 is -1.
void append_signed_byte_element(pugi::xml_node parent, const char* key, std::uint8_t value);

// Reading children; see the rule above.
std::int32_t read_int_element(pugi::xml_node parent, const char* key, std::int32_t missing);
std::int64_t read_int64_element(pugi::xml_node parent, const char* key, std::int64_t missing);
double read_double_element(pugi::xml_node parent, const char* key, double missing);
// Signed byte back to its code: -1 gives 255; values outside -128..255 give `missing`.
std::uint8_t read_signed_byte_element(pugi::xml_node parent, const char* key, std::uint8_t missing);
// A 0/1 flag: 1 when the number is above 0, else 0; `missing` for a missing
// key; `empty` for an element without text.
std::uint8_t read_flag_element(pugi::xml_node parent, const char* key, std::uint8_t missing,
                               std::uint8_t empty);
