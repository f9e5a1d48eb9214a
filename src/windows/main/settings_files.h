#pragma once
// Reading the two settings files at start-up and writing them at exit.
//
// A settings file that exists but cannot be read (damaged, cut short by a
// crash of another program, not XML) is never overwritten: it is renamed
// with the suffix ".bad" so the user can look at it or send it in, the
// defaults are used, and the user is told. When even the rename fails, the
// file is left where it is and the exit does not write over it.

#include <string>

#include "windows/main/program_folders.h"

struct t_interface_settings;
struct t_technical_parameters;

// What start-up did with one settings file.
struct t_settings_file_outcome {
  enum class t_source {
    defaults,     // no file: the defaults stay
    own_file,     // read from interface.xml or technical.xml
    legacy_file,  // its own file is missing; read from qevo.xml
  };
  t_source source = t_source::defaults;
  // The file could not be read; it was renamed to the ".bad" name (or could
  // not even be renamed, see may_overwrite).
  bool unreadable = false;
  // False when the unreadable file is still in place: the exit must not
  // write over it.
  bool may_overwrite = true;
  std::string message;  // for the user; empty when there is nothing to say
};

// interface.xml, else qevo.xml when interface.xml is missing. After a good
// read of interface.xml, an import title table that has no slot is filled
// from the import fields (their keys). A legacy file that cannot be read is
// left alone (it is never written) and leaves the defaults.
t_settings_file_outcome load_interface_settings_at_start(t_interface_settings& settings,
                                                         const t_program_folders& folders);

// technical.xml, else qevo.xml when technical.xml is missing; the same rule
// for a file that cannot be read.
t_settings_file_outcome load_technical_parameters_at_start(t_technical_parameters& parameters,
                                                           const t_program_folders& folders);

// Writes interface.xml (with the interface layout's switches off, on, on)
// and technical.xml (every section: the bar optimiser's too, so that its
// cut survives a restart), each only when `may_overwrite` says so, each
// atomically.
// Returns the messages for the user about files that could not be written,
// one per line; empty when both were written or skipped.
std::string save_settings_at_exit(const t_interface_settings& settings, bool interface_may_overwrite,
                                  const t_technical_parameters& parameters, bool technical_may_overwrite,
                                  const t_program_folders& folders);
