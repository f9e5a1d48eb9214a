// The project reader: whatever it accepts must save, and the saved file
// must load back with the same parts and stock.
#include "fuzz_input.h"

#include "project/project_document.h"
#include "project/project_file.h"
#include "settings/project_header.h"
#include "texts/message_table.h"

namespace {

// One selection with parts, stock, parameters and results all switched on serves both loads and
// the save, so a section cannot go missing from the comparison merely because one step did not ask
// for it.
t_project_sections every_input_section()
{
  t_project_sections sections;
  sections.parts_chosen = sections.stock_chosen = sections.parameters_chosen = sections.results_chosen = 1;
  return sections;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  // The comma expression loads the texts and yields true; being a function-local static, it runs
  // on the first input only, not once per fuzz iteration.
  static const bool texts = (load_texts_english(), true);
  (void)texts;
  static const std::string input = fuzz_file("project_in.xml");
  static const std::string output = fuzz_file("project_out.xml");
  write_fuzz_file(input, data, size);

  t_project_document project;
  t_project_header header;
  // Rejecting the input is a valid outcome, so the run ends here without a finding. The round trip
  // applies to accepted projects only.
  if (!load_project_xml(input, every_input_section(), project, &header))
    return 0;
  std::string error;
  FUZZ_CHECK(save_project_xml(output, every_input_section(), project, &header, nullptr, &error));
  t_project_document again;
  FUZZ_CHECK(load_project_xml(output, every_input_section(), again, nullptr, &error));
  // Sizes are compared before the loops because those index the reloaded lists with the first
  // project's row numbers.
  FUZZ_CHECK(again.parts.size() == project.parts.size());
  FUZZ_CHECK(again.stock.size() == project.stock.size());
  for (int i = 0; i < project.parts.size(); ++i) {
    const auto k = static_cast<std::size_t>(i);
    FUZZ_CHECK(again.parts.parts[k].equals(project.parts.parts[k]));
    FUZZ_CHECK(again.parts.parts[k].quantity == project.parts.parts[k].quantity);
  }
  for (int i = 0; i < project.stock.size(); ++i) {
    const auto k = static_cast<std::size_t>(i);
    FUZZ_CHECK(again.stock.stock[k].equals(project.stock.stock[k]));
    FUZZ_CHECK(again.stock.stock[k].quantity == project.stock.stock[k].quantity);
  }
  return 0;
}
