#pragma once

// Element values of the project's XML files that hold program values:
// fraction texts ("12.5", "10 3/16") and UTF-8 texts. Numbers never go
// through the process locale.

#include "foundation/fraction.h"
#include "foundation/wide_string.h"
#include "foundation/xml_values.h"

// Fraction text of a dimension.
std::string fraction_xml_text(const t_fraction& value);
void append_fraction_element(pugi::xml_node parent, const char* key, const t_fraction& value);
// Missing key, empty text or a text that is no finite fraction: `missing`.
t_fraction read_fraction_element(const pugi::xml_node& parent, const char* key, const t_fraction& missing);
// Parses a fraction text; false (value untouched) for anything but a finite
// fraction. An empty text is not a fraction here.
bool parse_fraction_value_text(const char* text, t_fraction& value);

// Texts are stored as UTF-8 whatever the locale; an empty text gives an
// empty element.
void append_wide_text_element(pugi::xml_node parent, const char* key, const t_wide_string& text);
// A present key replaces `text` (an element without text gives an empty
// text) and returns true; a missing key leaves it and returns false.
bool read_wide_text_element(const pugi::xml_node& parent, const char* key, t_wide_string& text);

// UTF-8 form of a text, and a text from UTF-8, whatever LC_CTYPE is.
std::string utf8_text(const t_wide_string& text);
t_wide_string wide_text(std::string_view utf8);
// A CSV field: quoted (inner quotes doubled) when it holds the separator, a
// quote or a line break.
std::string csv_quoted(std::string_view utf8, char separator);
