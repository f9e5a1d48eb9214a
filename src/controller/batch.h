#pragma once
// The batch optimisation: `ketrano INPUT OUTPUT.xml [STOPFILE]` reads a
// project, optimises it with all three engines and writes the project with
// every result (sheets, bars and nested sheets) to the output. It uses no
// window code, so it runs on a machine without a display.
//
// Exit status (t_batch_exit): 0 when every piece was placed; 1 when the run
// ended with a status (not all placed, stopped, a number too big or with too
// many decimals, fractions mixed with decimals); 2 when the input could not
// be read or holds a number out of range, no output is named, an error
// ended the run (nothing is written then) or the output could not be saved.
#include "controller/batch_arguments.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

struct t_project_document;
struct t_invalid_value;

// The project's input (parts, stock, technical parameters) from a project
// file, and its results when asked; false, with the reason in `error` when
// given, when the file cannot be read or holds a number out of range (that
// number then in `refused` when given).
// `stop`, when given, is asked while the file is read (see
// load_project_xml_or_stop); a read it ends is false too.
bool load_batch_project(const std::string& path, t_project_document& project, bool with_results = false,
                        std::string* error = nullptr, t_invalid_value* refused = nullptr,
                        const std::function<bool()>& stop = {});
// The project's input and every result of its last run (sheets, bars and
// nested sheets) into a project file; false, with the reason in `error`
// when given, when it was not saved.
bool save_batch_project(const std::string& path, const t_project_document& project, std::string* error = nullptr);

// The steps of a batch between which a signal is looked at.
enum class t_batch_step {
  loading,    // the input is about to be read
  reading,    // the input is being read: at each look at the signals
  run_ended,  // the run has ended; nothing is saved yet
  saving,     // the output is about to be written
};

// Holds SIGTERM and SIGINT for the batch that is to come, from the moment
// of the call to the program's end: meant for the program's very start (the
// executable's pre-initialisation, before any library's start-up code),
// where only the system's loader has run. Async-signal-safe state only; the
// next run_command_line_batch takes the signals over, with any that came,
// and leaves them held when it returns.
void hold_batch_signals_from_start();

// `arguments` are the command-line arguments after the program name (at
// least the input). Messages go to `errors`. Without an output named, or
// with an input that cannot be read, nothing is optimised. An input that
// cannot be read is never overwritten by the report, even when the output
// names the same file.
//
// SIGTERM and SIGINT are held from the start to the end (from the program's
// start when hold_batch_signals_from_start was called): one that comes
// while the input is read ends the read at its next look (before every row
// and result record, and either side of the parse) and the batch with the
// stopped status before anything is written; during the run it stops the run as a stop file
// does, and what was placed is saved; after the run or during the save
// the save finishes. Any of them ends with the stopped status (exit 1).
//
// `observer`, when given, is called at every progress report of the run,
// before the stop file is looked at; `step_observer` at each step.
// Returns the process exit status.
int run_command_line_batch(const std::vector<std::string>& arguments, std::FILE* errors,
                           const std::function<void()>& observer = {},
                           const std::function<void(t_batch_step)>& step_observer = {});
