// The delimited-text reader and the table it fills: whatever the bytes,
// no crash, and a table that was read obeys what its consumers rely on.
#include "fuzz_input.h"

#include "project/delimited_text.h"
#include "project/text_table.h"

#include <string_view>

namespace {

bool is_white(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  // The first byte picks one of the separators the program passes.
  static const char separators[4] = {';', ',', ' ', '\t'};
  const char separator = size > 0 ? separators[data[0] & 3] : ';';
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  t_text_table table;
  const t_delimited_text_result result = read_delimited_text(text, separator, table);
  if (!result)
    return 0;
  table.remove_empty_rows();
  FUZZ_CHECK(table.column_count() <= max_delimited_columns);
  FUZZ_CHECK(table.row_count() <= max_delimited_rows);
  for (std::uint32_t row = 0; row < table.row_count(); ++row) {
    bool has_text = false;
    // Every row has column_count() cells on access, and none beyond.
    FUZZ_CHECK(table.cell(row, table.column_count()) == nullptr);
    for (std::uint32_t column = 0; column < table.column_count(); ++column) {
      const char* cell = table.cell(row, column);
      if (cell == nullptr)
        continue;
      const std::string_view value(cell);
      FUZZ_CHECK(value.size() <= max_delimited_cell_bytes);
      FUZZ_CHECK(value.empty() || (!is_white(value.front()) && !is_white(value.back())));
      has_text = has_text || !value.empty();
    }
    FUZZ_CHECK(has_text);
  }

  // The file road reads the same bytes the same way.
  static const std::string path = fuzz_file("table.csv");
  write_fuzz_file(path, data, size);
  t_text_table loaded;
  FUZZ_CHECK(static_cast<bool>(loaded.load(path.c_str(), separator)));
  FUZZ_CHECK(loaded.row_count() == table.row_count());
  FUZZ_CHECK(loaded.column_count() == table.column_count());
  for (std::uint32_t row = 0; row < table.row_count(); ++row)
    for (std::uint32_t column = 0; column < table.column_count(); ++column) {
      const char* a = table.cell(row, column);
      const char* b = loaded.cell(row, column);
      FUZZ_CHECK((a == nullptr) == (b == nullptr));
      FUZZ_CHECK(a == nullptr || std::string_view(a) == std::string_view(b));
    }
  return 0;
}
