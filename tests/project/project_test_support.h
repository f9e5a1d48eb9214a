#pragma once

// Small builders shared by the project model tests.

#include "foundation/fraction.h"
#include "foundation/wide_string.h"

#include <cstdint>
#include <string>

struct t_parts_list;
struct t_stock_list;
struct t_technical_parameters;

inline t_fraction mixed(double whole, std::int64_t numerator = 0, std::int64_t denominator = 1)
{
  t_fraction f;
  f.whole = whole;
  f.numerator = numerator;
  f.denominator = denominator;
  return f;
}

inline t_wide_string text(const wchar_t* value)
{
  t_wide_string s;
  s.assign_wide(value);
  return s;
}

// A fresh file name in the temporary folder, removed by the destructor.
class t_temporary_path {
public:
  explicit t_temporary_path(const std::string& name);
  ~t_temporary_path();
  const std::string& path() const { return path_; }

private:
  std::string folder_;
  std::string path_;
};

std::string read_whole_file(const std::string& path);
void write_whole_file(const std::string& path, const std::string& content);

// The lists and the technical parameters as the project file writes them:
// two records compare equal field for field when their texts do.
std::string parts_text(const t_parts_list& parts);
std::string stock_text(const t_stock_list& stock);
std::string parameters_text(const t_technical_parameters& parameters);
