// Values of the settings elements: every value is the text of its element.
// Numbers are formatted and parsed without the process locale, so a file
// always uses '.' whatever LC_NUMERIC the user has.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>
#include <variant>

// Integer text as written: "%d".
std::string format_int_text(long long value);

// Double text as written: six decimals ("%lf") when they give back the same
// value within 24 characters, otherwise the shortest text that does, so no
// value is lost and no number is cut.
std::string format_settings_double(double value);

// Base-10 integer at the start of the text (after blanks, with an optional
// sign); 0 when the text starts with no number. Values beyond the int range
// are held at its ends.
int parse_int_text(const char* text);

// Decimal number at the start of the text; 0 when the text starts with no
// number or names a value that is not finite (inf, nan, out of range).
double parse_double_text(const char* text);

void write_int_xml(pugi::xml_node parent, const char* key, long long value);
void write_double_xml(pugi::xml_node parent, const char* key, double value);
void write_text_xml(pugi::xml_node parent, const char* key, std::string_view text);

// Readers of one child by name (the first child of that name). Each returns
// whether the child is present and writes the value only then.
bool read_int_xml(pugi::xml_node parent, const char* key, int& value);
bool read_double_xml(pugi::xml_node parent, const char* key, double& value);
bool read_text_xml(pugi::xml_node parent, const char* key, std::string& value);
// A flag reads 1 when the integer value of its text is greater than 0, else 0.
bool read_flag_xml(pugi::xml_node parent, const char* key, unsigned char& flag);

// One stored member of a record: its key, the member, and what a reader
// gives when the key is absent from a present parent element.
template <class R>
struct t_xml_field {
  const char* key;
  std::variant<unsigned char R::*, int R::*, double R::*, std::string R::*> member;
  double missing = 0;               // flags, integers and doubles
  const char* missing_text = "";    // texts
  bool keep_when_missing = false;   // absent key leaves the member as it is
};

template <class R>
t_xml_field<R> flag_field(const char* key, unsigned char R::*member, int missing)
{
  return {key, member, static_cast<double>(missing)};
}

template <class R>
t_xml_field<R> int_field(const char* key, int R::*member, int missing)
{
  return {key, member, static_cast<double>(missing)};
}

template <class R>
t_xml_field<R> kept_int_field(const char* key, int R::*member)
{
  return {key, member, 0.0, "", true};
}

template <class R>
t_xml_field<R> double_field(const char* key, double R::*member, double missing)
{
  return {key, member, missing};
}

template <class R>
t_xml_field<R> text_field(const char* key, std::string R::*member, const char* missing)
{
  return {key, member, 0.0, missing};
}

// Appends one child per field, in the table's order.
template <class R, class Table>
void write_xml_fields(const R& record, pugi::xml_node parent, const Table& fields)
{
  for (const t_xml_field<R>& f : fields) {
    if (auto m = std::get_if<unsigned char R::*>(&f.member))
      write_int_xml(parent, f.key, record.**m);
    else if (auto i = std::get_if<int R::*>(&f.member))
      write_int_xml(parent, f.key, record.**i);
    else if (auto d = std::get_if<double R::*>(&f.member))
      write_double_xml(parent, f.key, record.**d);
    else if (auto t = std::get_if<std::string R::*>(&f.member))
      write_text_xml(parent, f.key, record.**t);
  }
}

// Reads every field of the table from its child, or gives it its missing value.
template <class R, class Table>
void read_xml_fields(R& record, pugi::xml_node parent, const Table& fields)
{
  for (const t_xml_field<R>& f : fields) {
    if (auto m = std::get_if<unsigned char R::*>(&f.member)) {
      if (!read_flag_xml(parent, f.key, record.**m) && !f.keep_when_missing)
        record.**m = static_cast<unsigned char>(f.missing);
    } else if (auto i = std::get_if<int R::*>(&f.member)) {
      if (!read_int_xml(parent, f.key, record.**i) && !f.keep_when_missing)
        record.**i = static_cast<int>(f.missing);
    } else if (auto d = std::get_if<double R::*>(&f.member)) {
      if (!read_double_xml(parent, f.key, record.**d) && !f.keep_when_missing)
        record.**d = f.missing;
    } else if (auto t = std::get_if<std::string R::*>(&f.member)) {
      if (!read_text_xml(parent, f.key, record.**t) && !f.keep_when_missing)
        record.**t = f.missing_text;
    }
  }
}
