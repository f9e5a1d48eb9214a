#include "project/import_data_check.h"

#include "foundation/compiler_quirks.h"
#include "project/import_fields.h"
#include "project/part.h"
#include "project/parts_stock_csv.h"
#include "project/value_checks.h"
#include "texts/message_table.h"

#include <string_view>

namespace {

// The cell as the value checks read numbers ('.' as decimal point): with a
// decimal comma the two separators trade places, so "12,5" reads as 12.5
// and "12.5" is refused, as it is with the comma chosen.
std::string number_form(const char* cell, char decimal_separator)
{
  std::string text = cell != nullptr ? cell : "";
  if (decimal_separator == ',')
    for (char& c : text)
      c = c == ',' ? '.' : (c == '.' ? ',' : c);
  return text;
}

bool cell_passes(const char* cell, int type, int required, char decimal_separator)
{
  if (type == k_value_any_text)
    return true;
  const std::string text = number_form(cell, decimal_separator);
  return validate_import_value(text.c_str(), static_cast<std::uint8_t>(type), required > 0);
}

}  // namespace

t_import_data_check parse_import_data(const t_text_table& table, const char* row_flags, const t_column_titles& titles,
                                      const t_import_field_list& fields, char decimal_separator, t_parts_list* parts)
{
  t_import_data_check check;
  const std::uint32_t columns = table.column_count();
  if (table.row_count() == 0 || columns == 0) {
    if (parts != nullptr)
      *parts = t_parts_list();
    return check;
  }

  // Only the titles of the table's columns count, whatever slots the title
  // table keeps beyond them.
  t_column_titles mapping;
  mapping.assign(titles);
  mapping.resize(static_cast<int>(columns));

  for (unsigned k = 0; k < fields.count(); ++k) {
    const char* key = fields.key_at(k);
    if (key == nullptr || fields.required_at(k) == 0)
      continue;
    bool mapped = false;
    for (std::uint32_t i = 0; i < columns && !mapped; ++i)
      mapped = std::string_view(mapping.title(static_cast<int>(i))) == key;
    if (!mapped) {
      check.status = t_import_data_status::field_not_mapped;
      check.key = key;
      return check;
    }
  }
  if (row_flags == nullptr) {
    if (parts != nullptr)
      *parts = t_parts_list();
    return check;
  }

  // What the parts list refuses beyond the value types (ranges, the total
  // quantity): a trial import names the first such row.
  t_parts_column_map map;
  map_column_titles(mapping, map);
  t_parts_list trial;
  const t_csv_import_result refused =
      trial.load_from_table(table, row_flags, parts_table_columns(map), decimal_separator);
  const bool range_fault = refused.status == t_csv_import_status::invalid_value;
  const std::uint32_t last_row = range_fault ? static_cast<std::uint32_t>(refused.line - 1) : table.row_count() - 1;

  for (std::uint32_t row = 0; row <= last_row; ++row) {
    if (row_flags[row] == 0)
      continue;
    for (std::uint32_t i = 0; i < columns; ++i) {
      const char* key = mapping.title(static_cast<int>(i));
      const int type = *key != '\0' ? fields.type_of(key) : -1;
      if (type < 0)
        continue;
      if (!cell_passes(table.cell(row, i), type, fields.required_of(key), decimal_separator)) {
        check.status = t_import_data_status::invalid_value;
        check.row = row;
        check.column = static_cast<int>(i);
        check.key = key;
        return check;
      }
    }
  }
  if (range_fault) {
    check.status = t_import_data_status::invalid_value;
    check.row = static_cast<std::uint32_t>(refused.line - 1);
    check.column = refused.column;
    check.key = refused.column >= 0 ? mapping.title(refused.column) : "";
    return check;
  }
  // The trial is the import: the rows are read once. No row ticked gives
  // no part.
  if (parts != nullptr)
    *parts = refused.status == t_csv_import_status::ok ? std::move(trial) : t_parts_list();
  return check;
}

// GCC 12 warns falsely of overlapping std::string copies here (see compiler_quirks.h).
KETRANO_GCC12_RESTRICT_OFF
std::string import_data_check_message(const t_import_data_check& check, const t_text_table& table,
                                      const t_import_field_list& fields)
{
  const char* label = check.key.empty() ? nullptr : fields.label_of(check.key.c_str());
  const std::string name = label != nullptr ? label : check.key;
  switch (check.status) {
  case t_import_data_status::ok: return std::string();
  case t_import_data_status::field_not_mapped:
    return "[" + std::string(message_texts[msg_column]) + "=" + name + "] " + message_texts[msg_cannot_be_empty];
  case t_import_data_status::invalid_value: {
    const char* cell = check.column >= 0 ? table.cell(check.row, static_cast<std::uint32_t>(check.column)) : nullptr;
    return std::string(message_texts[msg_incorrect_value]) + "[" + message_texts[msg_row] + "=" +
           std::to_string(check.row + 1) + "][" + message_texts[msg_column] + "=" + name +
           "]:" + (cell != nullptr ? cell : "");
  }
  }
  return std::string();
}
KETRANO_GCC12_RESTRICT_ON
