#include "project/results_csv.h"

#include "project/project_document.h"
#include "project/result_xml.h"
#include "texts/message_ids.h"
#include "texts/message_table.h"

#include <cstdio>

bool export_results_csv(const t_project_document& project, const char* path, char list_separator,
                        char decimal_separator, bool with_pieces, bool with_wastes, bool with_cuts, int sheet_index)
{
  std::FILE* file = std::fopen(path, "w");
  if (file == nullptr)
    return false;
  // Numbers are formatted with the decimal separator asked for, whatever
  // the process locale is, so no locale is switched here.
  bool ok = std::fputs("\xEF\xBB\xBF", file) >= 0;
  const bool one_sheet = sheet_index >= 0 && sheet_index < project.sheet_results.size();
  for (int number = 0; number < project.sheet_results.size() && ok; ++number) {
    if (one_sheet && number != sheet_index)
      continue;
    ok = std::fprintf(file, "\n%s;%d;\n", message_texts[msg_sheet], number + 1) >= 0 &&
         write_sheet_result_csv(project.sheet_results[number], file, with_pieces, with_wastes, with_cuts,
                                list_separator, decimal_separator);
  }
  ok = std::fflush(file) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  return ok;
}
