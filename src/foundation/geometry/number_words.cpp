/*
 * Reads blank-separated numbers from a text file, one word per call, and converts them with
 * from_chars so that the locale has no say. A refused word has still been consumed, so a caller
 * cannot retry it as another type.
 */
#include "foundation/geometry/number_words.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

const char* skip_blanks_and_plus(const char* text)
{
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' || *text == '\v')
    ++text;
  if (*text == '+' && text[1] != '-')
    ++text;
  return text;
}

}  // namespace

namespace {

bool read_word(std::FILE* file, char (&word)[64])
{
  // The width leaves one place in the array for the terminator.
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
  // The whole word must be used up, and "inf" or "nan" is refused although from_chars accepts
  // them.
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
  // "12.0" fails here, because conversion stops at the point.
  if (result.ec != std::errc() || result.ptr != end)
    return false;
  value = parsed;
  return true;
}
