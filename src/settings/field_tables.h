// Tables of the stored members of settings records: every value is the text
// of its element, read by the C-library rule of foundation/xml_values.h.
#pragma once

#include "foundation/xml_values.h"

#include <pugixml.hpp>

#include <string>
#include <string_view>
#include <variant>

// Parse options for every settings reader: a text element that holds only
// blanks keeps them, so such a text survives saving and loading.
inline constexpr unsigned int settings_parse_options = pugi::parse_default | pugi::parse_ws_pcdata_single;

// One stored member of a record: its key, the member, and what a reader
// gives when the key is absent from a present parent element.
template <class R>
struct t_xml_field {
  const char* key;
  std::variant<unsigned char R::*, int R::*, double R::*, std::string R::*> member;
  double missing = 0;              // flags, integers and doubles
  const char* missing_text = "";   // texts
  bool keep_when_missing = false;  // absent key leaves the member as it is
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
      append_int_element(parent, f.key, record.**m);
    else if (auto i = std::get_if<int R::*>(&f.member))
      append_int_element(parent, f.key, record.**i);
    else if (auto d = std::get_if<double R::*>(&f.member))
      append_lf_double_element(parent, f.key, record.**d);
    else if (auto t = std::get_if<std::string R::*>(&f.member))
      append_text_element(parent, f.key, record.**t);
  }
}

// Reads every field of the table from its child, or gives it its missing value.
template <class R, class Table>
void read_xml_fields(R& record, pugi::xml_node parent, const Table& fields)
{
  for (const t_xml_field<R>& f : fields) {
    if (auto m = std::get_if<unsigned char R::*>(&f.member)) {
      if (!read_flag_xml(parent, f.key, record.**m) && !f.keep_when_missing)
        record.** m = static_cast<unsigned char>(f.missing);
    } else if (auto i = std::get_if<int R::*>(&f.member)) {
      if (!read_int_xml(parent, f.key, record.**i) && !f.keep_when_missing)
        record.** i = static_cast<int>(f.missing);
    } else if (auto d = std::get_if<double R::*>(&f.member)) {
      if (!read_double_xml(parent, f.key, record.**d) && !f.keep_when_missing)
        record.** d = f.missing;
    } else if (auto t = std::get_if<std::string R::*>(&f.member)) {
      if (!read_text_xml(parent, f.key, record.**t) && !f.keep_when_missing)
        record.** t = f.missing_text;
    }
  }
}
