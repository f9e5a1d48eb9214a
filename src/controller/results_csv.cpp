// The rectangular results as a delimited text table.
#include "controller/run_controller.h"

#include "project/result_xml.h"
#include "texts/message_ids.h"
#include "texts/message_table.h"

#include <cstdio>

bool t_run_controller::export_results_csv(const char* path, char list_separator, char decimal_separator,
                                          bool with_pieces, bool with_wastes, bool with_cuts, int sheet_index)
{
  std::FILE* file = std::fopen(path, "w");
  if (file == nullptr)
    return false;
  // Numbers are formatted with the decimal separator asked for, whatever
  // the process locale is, so no locale is switched here.
  bool ok = std::fputs("\xEF\xBB\xBF", file) >= 0;
  const bool one_sheet = sheet_index >= 0 && sheet_index < sheet_results.length;
  int number = 0;
  for (const t_pointer_node* node = sheet_results.head; node != nullptr && ok; node = node->next, ++number) {
    if (one_sheet && number != sheet_index)
      continue;
    const auto& sheet = *static_cast<const t_sheet_result*>(node->item);
    ok = std::fprintf(file, "\n%s;%d;\n", message_texts[msg_sheet], number + 1) >= 0 &&
         write_sheet_result_csv(sheet, file, with_pieces, with_wastes, with_cuts, list_separator, decimal_separator);
  }
  ok = std::fflush(file) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  return ok;
}
