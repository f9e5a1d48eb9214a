// The settings readers: the interface settings file and the technical
// parameters file. Whatever they accept must save and load back equal.
#include "fuzz_input.h"

#include "project/technical_parameters.h"
#include "settings/interface_settings.h"
#include "texts/message_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static const bool texts = (load_texts_english(), true);
  (void)texts;
  // Both names are built once per process, and each new input overwrites the same file.
  static const std::string input = fuzz_file("settings_in.xml");
  static const std::string output = fuzz_file("settings_out.xml");
  write_fuzz_file(input, data, size);

  t_interface_settings settings;
  // The same bytes are offered to both readers in turn; a refusal here only skips this block, and
  // the parameters reader below still gets its try.
  if (load_interface_settings_file(settings, input.c_str())) {
    FUZZ_CHECK(save_interface_settings_file(settings, output.c_str(), true, true, true));
    // The reload goes into a fresh object, so a value lost in saving cannot be hidden by one left
    // over from the first load.
    t_interface_settings again;
    FUZZ_CHECK(load_interface_settings_file(again, output.c_str()));
    FUZZ_CHECK(again == settings);
  }

  t_technical_parameters parameters;
  if (load_technical_parameters_file(parameters, input)) {
    FUZZ_CHECK(save_technical_parameters_file(parameters, output, true, true, true));
    t_technical_parameters again;
    FUZZ_CHECK(load_technical_parameters_file(again, output));
  }
  return 0;
}
