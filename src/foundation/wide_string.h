#pragma once
// The text type of the data model (labels, materials, customers, file names,
// comments), held as wide characters. Multibyte text is always UTF-8,
// converted explicitly, whatever LC_CTYPE says: files written under one
// locale must read back the same under another.

#include <cstddef>
#include <string>
#include <string_view>

static_assert(sizeof(wchar_t) == 4, "wide texts hold one code point per character");

struct t_fraction;

// Strict UTF-8 decoding: false for any invalid sequence (bad lead or
// continuation byte, overlong form, surrogate, beyond U+10FFFF, cut off at the
// end), in which case out holds the text with each bad byte replaced by
// U+FFFD.
bool utf8_to_wide(std::string_view text, std::wstring& out);
// UTF-8 encoding: false when a character is not a Unicode scalar value
// (surrogate or beyond U+10FFFF); such characters are written as U+FFFD.
bool wide_to_utf8(std::wstring_view text, std::string& out);

class t_wide_string {
public:
  t_wide_string() = default;
  t_wide_string(const t_wide_string&) = default;
  t_wide_string(t_wide_string&&) noexcept = default;
  t_wide_string& operator=(const t_wide_string&) = default;
  t_wide_string& operator=(t_wide_string&&) noexcept = default;
  ~t_wide_string() = default;

  // ---- construction: each replaces whatever the string held --------------
  void init_empty() { text_.clear(); }
  void copy_construct(const t_wide_string& other) { assign(other); }
  // Empty for a null text.
  void init_from_wide(const wchar_t* text) { assign_wide(text); }
  // UTF-8 text; empty for null. False when the text was not valid UTF-8
  // (bad bytes then read as U+FFFD).
  bool init_from_multibyte(const char* text);
  // "-42"
  void init_from_int(int k);
  // Six decimals with a '.' ("2.500000"), whatever the numeric locale.
  void init_from_double(double x);
  // This string's text becomes the fraction's text ("10 3/16").
  void assign_fraction_text(const t_fraction& f);

  // ---- assignment and change ---------------------------------------------
  t_wide_string& assign(const t_wide_string& other);
  t_wide_string& assign_wide(const wchar_t* text);
  // UTF-8 text; bad bytes read as U+FFFD.
  t_wide_string& assign_multibyte(const char* text);
  t_wide_string& append(const t_wide_string& other);
  // Encloses the text in double quotes, doubling every inner double quote.
  void quote();
  // Quotes the text (RFC 4180) when it holds a line feed, a carriage
  // return, the separator or a double quote.
  void quote_for_csv(wchar_t separator);
  // Leaves an empty text.
  void destroy()
  {
    text_.clear();
    text_.shrink_to_fit();
  }

  // ---- reading ------------------------------------------------------------
  std::size_t length() const { return text_.size(); }
  const wchar_t* c_str() const { return text_.c_str(); }
  const std::wstring& str() const { return text_; }
  // A null text counts as empty.
  bool equals_wide(const wchar_t* text) const;
  // The UTF-8 text decoded and compared.
  bool equals_multibyte(const char* text) const;
  bool differs_from_multibyte(const char* text) const { return !equals_multibyte(text); }
  // Index of the first c, or -1.
  int find_char(wchar_t c) const;
  // The text as UTF-8 (characters that are not code points become U+FFFD).
  std::string to_multibyte() const;

private:
  std::wstring text_;
};

void concat_wide_strings(t_wide_string& result, const t_wide_string& a, const t_wide_string& b);
void concat_wide_and_multibyte(t_wide_string& result, const t_wide_string& a, const char* text);
bool wide_strings_equal(const t_wide_string& a, const t_wide_string& b);
// Negative, 0 or positive as the texts order by character value.
int compare_wide_strings(const t_wide_string& a, const t_wide_string& b);
