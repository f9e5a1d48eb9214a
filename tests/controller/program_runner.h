#pragma once
// Runs the real program binary in a child process, without a display, and
// returns its exit status and what it wrote to standard error.
#include <string>
#include <vector>

struct t_program_run {
  int exit_status = -1;  // -1 when the program did not exit normally
  int signal = 0;        // the signal that ended it, when one did
  std::string errors;
};

// What a run may be given beside its arguments.
struct t_program_setting {
  std::vector<std::string> environment;  // entries added, "NAME=value"
  long long file_size_limit = 0;         // bytes (RLIMIT_FSIZE); 0: as the tests run
};

t_program_run run_program(const std::vector<std::string>& arguments, const t_program_setting& setting = {});

// A fresh folder for one test's files, removed with the object.
class t_scratch_folder {
public:
  t_scratch_folder();
  ~t_scratch_folder();
  t_scratch_folder(const t_scratch_folder&) = delete;
  t_scratch_folder& operator=(const t_scratch_folder&) = delete;
  std::string path(const std::string& name) const { return folder_ + "/" + name; }

private:
  std::string folder_;
};

bool file_exists(const std::string& path);
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& content);
