#pragma once
// File names the main window proposes and completes, and the command line
// of the program.

#include <ctime>
#include <string>

// The local time as "%Y_%m_%d_%H_%M_%S": "2024_03_05_14_07_09".
std::string time_stamp_text(const std::tm& local_time);
// The same for now; empty when the local time cannot be had.
std::string make_time_stamp_text();

// The name a save or export dialog proposes: the prefix (a message text such
// as "PIECES" in the loaded language), "_" and the time stamp, without an
// extension. Characters that cannot stand in a file name ('/' and control
// characters) become '_'.
std::string default_file_name(const std::string& prefix, const std::string& stamp);

// The chosen path with "." and the extension added when its file name has
// none; a name with any extension stays as typed.
std::string complete_file_name(const std::string& path, const std::string& extension);

// True when the file name's extension equals the given one without regard
// to ASCII case ("PARTS.XML" has "xml").
bool has_extension(const std::string& path, const std::string& extension);

// What the command line asks for. The program name is counted, as in argc.
enum class t_start_mode {
  window,               // no argument: the window with the last settings
  window_with_project,  // one argument: the window, and that project opened
  batch,                // two or more: the batch optimisation, no window
};
t_start_mode classify_command_line(int argument_count);
