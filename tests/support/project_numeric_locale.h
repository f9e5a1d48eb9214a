#pragma once

// Puts LC_NUMERIC into a locale whose decimal separator is ',' for the life
// of the object, so tests can show that files are written and read without
// the process locale. When no such locale can be made, active() is false and
// the test should skip.
class t_scoped_decimal_comma_locale {
public:
  t_scoped_decimal_comma_locale();
  ~t_scoped_decimal_comma_locale();
  t_scoped_decimal_comma_locale(const t_scoped_decimal_comma_locale&) = delete;
  t_scoped_decimal_comma_locale& operator=(const t_scoped_decimal_comma_locale&) = delete;

  bool active() const { return active_; }

private:
  bool active_ = false;
};
