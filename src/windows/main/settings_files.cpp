/*
 * Loads the interface and technical settings at start-up and writes them back at exit. Each loader
 * tries its own file first and turns to the shared legacy file only when the first is missing; a
 * file that fails to load is set aside instead. The loaders' may_overwrite result has to reach the
 * save at exit, because that flag alone protects an unreadable file still in place.
 */
#include "windows/main/settings_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "project/import_fields.h"
#include "project/technical_parameters.h"
#include "settings/interface_settings.h"
#include "texts/message_table.h"

namespace {

bool file_exists(const std::string& path)
{
  // Any failure of stat counts as a missing file, and a directory counts as existing.
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// Renames an unreadable file to its ".bad" name and says so.
void keep_aside(const std::string& path, const char* what, t_settings_file_outcome& outcome)
{
  outcome.unreadable = true;
  const std::string bad = path + ".bad";
  if (std::rename(path.c_str(), bad.c_str()) == 0) {
    outcome.message = std::string("The ") + what + " file " + path + " cannot be read. It was renamed to " + bad +
                      "; the defaults are used.";
    // may_overwrite stays true here: the original name is free again, so the exit can write a new
    // file there.
    return;
  }
  outcome.may_overwrite = false;
  outcome.message = std::string("The ") + what + " file " + path + " cannot be read and cannot be renamed (" +
                    std::strerror(errno) + "). The defaults are used and the file is left as it is.";
}

}  // namespace

t_settings_file_outcome load_interface_settings_at_start(t_interface_settings& settings,
                                                         const t_program_folders& folders)
{
  t_settings_file_outcome outcome;
  const std::string path = folders.interface_settings_path();
  if (file_exists(path)) {
    // A damaged own file does not lead to the legacy one: the function returns before that branch,
    // with source still at defaults.
    if (!load_interface_settings_file(settings, path.c_str())) {
      keep_aside(path, "interface settings", outcome);
      return outcome;
    }
    outcome.source = t_settings_file_outcome::t_source::own_file;
    // A file can load well and still leave a title table without slots. A table with at least one
    // slot is kept as read.
    if (settings.parts_import_titles.slots() == 0)
      settings.parts_import_titles.set_from_import_fields(&parts_import_fields);
    if (settings.stock_import_titles.slots() == 0)
      settings.stock_import_titles.set_from_import_fields(&stock_import_fields);
    return outcome;
  }
  const std::string legacy = folders.legacy_settings_path();
  // A failed legacy read changes nothing in the outcome: there is no message, and may_overwrite
  // stays true because it concerns the own file, which the exit may then create.
  if (file_exists(legacy) && load_interface_settings_file(settings, legacy.c_str()))
    outcome.source = t_settings_file_outcome::t_source::legacy_file;
  return outcome;
}

t_settings_file_outcome load_technical_parameters_at_start(t_technical_parameters& parameters,
                                                           const t_program_folders& folders)
{
  t_settings_file_outcome outcome;
  const std::string path = folders.technical_settings_path();
  if (file_exists(path)) {
    if (!load_technical_parameters_file(parameters, path)) {
      keep_aside(path, "technical settings", outcome);
      return outcome;
    }
    outcome.source = t_settings_file_outcome::t_source::own_file;
    return outcome;
  }
  const std::string legacy = folders.legacy_settings_path();
  if (file_exists(legacy) && load_technical_parameters_file(parameters, legacy))
    outcome.source = t_settings_file_outcome::t_source::legacy_file;
  return outcome;
}

std::string save_settings_at_exit(const t_interface_settings& settings, bool interface_may_overwrite,
                                  const t_technical_parameters& parameters, bool technical_may_overwrite,
                                  const t_program_folders& folders)
{
  std::string messages;
  // The two files are handled independently, so a failure to write the first does not keep the
  // second from being tried.
  if (interface_may_overwrite) {
    const std::string path = folders.interface_settings_path();
    std::string reason;
    if (!save_interface_settings_file(settings, path.c_str(), false, true, true, &reason))
      messages += std::string(message_texts[msg_cannot_save_interface_settings]) + " " + path +
                  (reason.empty() ? "" : ": " + reason) + "\n";
  }
  if (technical_may_overwrite) {
    const std::string path = folders.technical_settings_path();
    if (!save_technical_parameters_file(parameters, path, true, true, true))
      messages += std::string(message_texts[msg_cannot_save_technical_settings]) + " " + path + "\n";
  }
  // Drops the line break after the last message. The test is needed because pop_back on an empty
  // string is undefined.
  if (!messages.empty())
    messages.pop_back();
  return messages;
}
