#pragma once

// Building delimited text: fields joined by the separator, quoted where they
// hold the separator, a quote or a line break; numbers formatted with '.'
// and given the caller's decimal separator by replacement.

#include "foundation/fraction.h"

#include <string>
#include <string_view>

class t_csv_text {
public:
  t_csv_text(char separator, char decimal_separator) : separator_(separator), decimal_(decimal_separator) {}

  void byte_order_mark() { text_ += "\xEF\xBB\xBF"; }
  void text_field(std::string_view utf8);
  void number_field(std::string number);
  void fraction_field(const t_fraction& value);
  void int_field(long long value);
  void double_field(double value);
  void end_record();
  const std::string& text() const { return text_; }

private:
  std::string text_;
  char separator_;
  char decimal_;
  bool first_ = true;
};
