/*
 * Converts numbers to and from text with to_chars and from_chars, which ignore the locale. Two
 * reading styles live side by side. The parse functions accept a number followed by other text and
 * reset value to 0 first, while the word readers demand that the whole word is a number and leave
 * value untouched on failure.
 */
#include "foundation/geometry/number_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

const char* skip_blanks_and_plus(const char* text)
{
    // from_chars accepts neither leading blanks nor a plus sign, so both are stepped over here.
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' || *text == '\v')
        ++text;
    // The plus stays in front of a minus, so "+-5" is not read as -5.
    if (*text == '+' && text[1] != '-')
        ++text;
    return text;
}

}  // namespace

std::string format_fixed6(double value)
{
    // The longest finite value takes a sign, 309 digits, the point and six decimals: 317
    // characters.
    char buffer[400];  // room for the widest fixed-point double
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (result.ec != std::errc())
        return "0.000000";
    return std::string(buffer, result.ptr);
}

std::string format_integer(long long value)
{
    // The longest value has 19 digits and a sign, so the conversion cannot run out of room.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

bool parse_leading_double(const char* text, double& value)
{
    value = 0;
    if (text == nullptr)
        return true;
    text = skip_blanks_and_plus(text);
    double parsed = 0;
    const auto result = std::from_chars(text, text + std::strlen(text), parsed);
    if (result.ec == std::errc::result_out_of_range)
        return false;
    // No number at all is not an error: value stays 0 and the result is true. "12.5mm" gives 12.5.
    if (result.ec != std::errc())
        return true;
    if (!std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

bool parse_leading_long(const char* text, long long& value)
{
    value = 0;
    if (text == nullptr)
        return true;
    text = skip_blanks_and_plus(text);
    long long parsed = 0;
    const auto result = std::from_chars(text, text + std::strlen(text), parsed, 10);
    if (result.ec == std::errc::result_out_of_range)
        return false;
    // Reading stops at the first non-digit, so "42.9" gives 42.
    if (result.ec == std::errc())
        value = parsed;
    return true;
}

void append_xml_value(pugi::xml_node parent, const char* name, const std::string& text)
{
    // A repeated name adds another element and does not replace the earlier one.
    parent.append_child(name).text().set(text.c_str());
}

namespace {

bool read_word(std::FILE* file, char (&word)[64])
{
    // 63 characters plus the terminator fill the array; the rest of a longer word is left for the
    // next read.
    return std::fscanf(file, "%63s", word) == 1;
}

}  // namespace

bool read_double_word(std::FILE* file, double& value)
{
    char word[64];
    if (!read_word(file, word))
        return false;
    const char* text = skip_blanks_and_plus(word);
    const char* end = word + std::strlen(word);
    double parsed = 0;
    const auto result = std::from_chars(text, end, parsed);
    // Stopping before the end of the word means trailing text, so "12.5mm" is refused here.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

bool read_long_word(std::FILE* file, long long& value)
{
    char word[64];
    if (!read_word(file, word))
        return false;
    const char* text = skip_blanks_and_plus(word);
    const char* end = word + std::strlen(word);
    long long parsed = 0;
    const auto result = std::from_chars(text, end, parsed, 10);
    if (result.ec != std::errc() || result.ptr != end)
        return false;
    value = parsed;
    return true;
}
