/*
 * Builds records field by field: numbers become text, pass through number_field and end in
 * text_field, which quotes and separates them.
 */
#include "project/csv_text.h"

#include "project/xml_fields.h"

void t_csv_text::text_field(std::string_view utf8)
{
  if (!first_)
    text_ += separator_;
  first_ = false;
  text_ += csv_quoted(utf8, separator_);
}

void t_csv_text::number_field(std::string number)
{
  // Done before quoting, so 1,5 gets its quotes when the comma is also the separator.
  if (decimal_ != '.')
    for (char& c : number)
      if (c == '.')
        c = decimal_;
  text_field(number);
}

void t_csv_text::fraction_field(const t_fraction& value)
{
  number_field(fraction_xml_text(value));
}

void t_csv_text::int_field(long long value)
{
  number_field(std::to_string(value));
}

void t_csv_text::double_field(double value)
{
  number_field(format_xml_double(value));
}

void t_csv_text::end_record()
{
  text_ += '\n';
  first_ = true;
}
