/*
 * Converts between UTF-8 bytes and wide characters, and builds the operations of the string type
 * on these two converters. Both converters carry on past bad input by writing U+FFFD and report it
 * only through their result, so damaged text still yields a usable string. Members that take
 * multibyte text decode it first and then work on wide characters alone. A null pointer counts as
 * empty text wherever a raw pointer is accepted.
 */
#include "foundation/wide_string.h"

#include <charconv>
#include <cstring>
#include <utility>

namespace {

constexpr char32_t k_replacement = 0xFFFD;

bool is_continuation(unsigned char c)
{
  return (c & 0xC0) == 0x80;
}

// The surrogate range D800 to DFFF is refused as well as everything past the last code point. A
// negative wchar_t becomes a huge value when cast to char32_t, so the upper bound catches it too.
bool is_scalar_value(char32_t c)
{
  return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// Drops the validity result, for callers that accept U+FFFD in place of bad bytes.
std::wstring decode_or_replace(const char* text)
{
  std::wstring out;
  if (text)
    utf8_to_wide(text, out);
  return out;
}

}  // namespace

bool utf8_to_wide(std::string_view text, std::wstring& out)
{
  out.clear();
  // One byte gives at most one character, so this room is enough.
  out.reserve(text.size());
  bool valid = true;
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    char32_t c = 0;
    // Smallest value that needs this sequence length; a smaller result is an overlong form. E0 80
    // 80 decodes to 0, which is below 0x800 and so refused.
    char32_t minimum = 0;
    if (lead < 0x80) {
      out.push_back(static_cast<wchar_t>(lead));
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
      c = lead & 0x1F;
      minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      c = lead & 0x0F;
      minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      c = lead & 0x07;
      minimum = 0x10000;
    } else {  // continuation byte, overlong lead C0/C1, or F5..FF
      out.push_back(static_cast<wchar_t>(k_replacement));
      valid = false;
      ++i;
      continue;
    }
    // Reaches extra + 1 only when every expected continuation byte was present. For E2 82 AC, c
    // goes from 2 to 0x82 to 0x20AC.
    std::size_t k = 1;
    for (; k <= extra && i + k < n && is_continuation(static_cast<unsigned char>(text[i + k])); ++k)
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    if (k <= extra || c < minimum || !is_scalar_value(c)) {
      // Replace the lead byte alone; the following bytes are read anew.
      out.push_back(static_cast<wchar_t>(k_replacement));
      // Advancing by one byte means a cut-off E2 82 gives two U+FFFD: one for E2, and one for 82,
      // which is then read as a lead byte.
      valid = false;
      ++i;
      continue;
    }
    out.push_back(static_cast<wchar_t>(c));
    i += extra + 1;
  }
  return valid;
}

bool wide_to_utf8(std::wstring_view text, std::string& out)
{
  out.clear();
  out.reserve(text.size());
  bool valid = true;
  for (wchar_t w : text) {
    char32_t c = static_cast<char32_t>(w);
    if (!is_scalar_value(c)) {
      c = k_replacement;
      valid = false;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      // Four bits go into the lead byte and six into each of the two that follow: 0x20AC becomes
      // E2 82 AC.
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return valid;
}

// ---- t_wide_string ------------------------------------------------------------

bool t_wide_string::init_from_multibyte(const char* text)
{
  if (!text) {
    text_.clear();
    return true;
  }
  // Decoded into a local, so text_ is replaced only once the whole text has been converted.
  std::wstring decoded;
  const bool valid = utf8_to_wide(text, decoded);
  text_ = std::move(decoded);
  return valid;
}

void t_wide_string::init_from_int(int k)
{
  text_ = std::to_wstring(k);
}

void t_wide_string::init_from_double(double x)
{
  // Room for the largest double in fixed notation (309 digits + 7).
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 6);
  text_.assign(buffer, result.ptr);  // ASCII only
}

t_wide_string& t_wide_string::assign(const t_wide_string& other)
{
  if (&other != this)
    text_ = other.text_;
  return *this;
}

t_wide_string& t_wide_string::assign_wide(const wchar_t* text)
{
  if (text)
    text_.assign(text);
  else
    text_.clear();
  return *this;
}

t_wide_string& t_wide_string::assign_multibyte(const char* text)
{
  text_ = decode_or_replace(text);
  return *this;
}

t_wide_string& t_wide_string::append(const t_wide_string& other)
{
  const std::wstring copy = other.text_;  // other may be *this
  text_ += copy;
  return *this;
}

void t_wide_string::quote()
{
  std::wstring quoted;
  // Worst case: every character is a double quote and gets doubled, plus the two enclosing quotes.
  quoted.reserve(2 * text_.size() + 2);
  quoted.push_back(L'"');
  for (wchar_t c : text_) {
    if (c == L'"')
      quoted.push_back(L'"');
    quoted.push_back(c);
  }
  quoted.push_back(L'"');
  text_ = std::move(quoted);
}

void t_wide_string::quote_for_csv(wchar_t separator)
{
  for (wchar_t c : text_) {
    if (c == L'\n' || c == L'\r' || c == L'"' || c == separator) {
      // Must be followed by the return: quote() replaces text_, which this loop is walking
      // through.
      quote();
      return;
    }
  }
}

bool t_wide_string::equals_wide(const wchar_t* text) const
{
  return text_ == (text ? std::wstring_view(text) : std::wstring_view());
}

// Bad bytes compare as U+FFFD, so an invalid text can equal a string that holds that character.
bool t_wide_string::equals_multibyte(const char* text) const
{
  return text_ == decode_or_replace(text);
}

int t_wide_string::find_char(wchar_t c) const
{
  const std::size_t at = text_.find(c);
  return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

std::string t_wide_string::to_multibyte() const
{
  std::string out;
  wide_to_utf8(text_, out);
  return out;
}

// Joins into a separate string first, so result may be the same object as a or b.
void concat_wide_strings(t_wide_string& result, const t_wide_string& a, const t_wide_string& b)
{
  t_wide_string joined = a;
  joined.append(b);
  result = std::move(joined);
}

void concat_wide_and_multibyte(t_wide_string& result, const t_wide_string& a, const char* text)
{
  t_wide_string tail;
  tail.assign_multibyte(text);
  t_wide_string joined = a;
  joined.append(tail);
  result = std::move(joined);
}

bool wide_strings_equal(const t_wide_string& a, const t_wide_string& b)
{
  return a.str() == b.str();
}

// Reduces the order to -1, 0 or 1; a text that is a prefix of the other comes first.
int compare_wide_strings(const t_wide_string& a, const t_wide_string& b)
{
  const int order = a.str().compare(b.str());
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}
