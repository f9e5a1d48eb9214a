// The parts text reader: whatever it imports must export, and the export
// must import back into the same parts.
#include "fuzz_input.h"

#include "project/parts_stock_csv.h"
#include "texts/message_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static const bool texts = (load_texts_english(), true);
  (void)texts;
  static const std::string input = fuzz_file("parts_in.csv");
  static const std::string output = fuzz_file("parts_out.csv");
  write_fuzz_file(input, data, size);
  // The separator comes from the input's first byte, so both are tried.
  const char separator = size > 0 && (data[0] & 1) != 0 ? ',' : ';';

  t_parts_list parts;
  if (!import_parts_csv_file(parts, input, separator))
    return 0;
  FUZZ_CHECK(export_parts_csv(parts, output, separator, '.', false));
  t_parts_list again;
  const t_csv_import_result reimport = import_parts_csv_file(again, output, separator);
  FUZZ_CHECK(static_cast<bool>(reimport));
  FUZZ_CHECK(again.size() == parts.size());
  for (int i = 0; i < parts.size(); ++i) {
    const auto k = static_cast<std::size_t>(i);
    FUZZ_CHECK(again.parts[k].equals(parts.parts[k]));
    FUZZ_CHECK(again.parts[k].quantity == parts.parts[k].quantity);
  }
  return 0;
}
