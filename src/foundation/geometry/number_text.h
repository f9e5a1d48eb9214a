#pragma once
// Numbers in the contour XML and text forms: written and read without the process
// locale, so a decimal-comma locale never changes a file.

#include <cstdio>
#include <string>

#include <pugixml.hpp>

// Six decimals, '.' as the decimal point ("123.456000").
std::string format_fixed6(double value);
std::string format_integer(long long value);

// The number at the start of text (leading blanks and '+' allowed); a text that does
// not start with a number reads as 0. Non-finite values ("inf", "nan") are refused:
// the result is false and value is 0.
bool parse_leading_double(const char* text, double& value);
// Base-10 integer at the start of text; 0 when there is none; false when out of range.
bool parse_leading_long(const char* text, long long& value);

// Appends <name>text</name> to parent.
void append_xml_value(pugi::xml_node parent, const char* name, const std::string& text);

// One blank-separated number from a text file; false at the end of the file or when
// the word is not wholly a finite number.
bool read_double_word(std::FILE* file, double& value);
bool read_long_word(std::FILE* file, long long& value);
