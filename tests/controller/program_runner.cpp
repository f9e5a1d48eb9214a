/*
 * Starts the program as a child process with posix_spawn, waits for it to end and hands back its
 * exit status or signal together with its standard error. That text travels through a file in a
 * scratch folder which lives only as long as the call. Arguments, environment, redirections and
 * signal settings are all made ready before the spawn, while the file size limit is changed in
 * this process around it.
 */
#include "program_runner.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

t_program_run run_program(const std::vector<std::string>& arguments, const t_program_setting& setting)
{
  t_program_run run;
  t_scratch_folder folder;
  const std::string errors_path = folder.path("stderr.txt");

  std::vector<std::string> words{KETRANO_PROGRAM};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // The pointers lead into the strings of words, so words must not grow or change from here until
  // the spawn.
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);

  // The environment without any display (batch mode must not need one),
  // with the setting's entries in place of any of the same name.
  const auto named_by_setting = [&setting](const std::string& entry) {
    // The name is compared with its '=': for a given "TZ=UTC" only "TZ=" counts, so an inherited
    // "TZDIR=x" stays. A given entry must therefore contain '='.
    for (const std::string& given : setting.environment)
      if (entry.compare(0, given.find('=') + 1, given, 0, given.find('=') + 1) == 0)
        return true;
    return false;
  };
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("WAYLAND_DISPLAY=", 0) != 0 && !named_by_setting(entry))
      environment.push_back(entry);
  }
  environment.insert(environment.end(), setting.environment.begin(), setting.environment.end());
  std::vector<char*> envp;
  for (std::string& entry : environment)
    envp.push_back(entry.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These opens happen in the child before the program starts; this process keeps its own streams.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // The child inherits the limit: this process holds it only while it
  // starts the child, and writes nothing meanwhile.
  struct rlimit limit {};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  if (setting.file_size_limit > 0) {
    struct rlimit lowered = limit;
    // Only the soft limit goes down. The hard limit stays, so the old value can be set again
    // without privileges.
    lowered.rlim_cur = static_cast<rlim_t>(setting.file_size_limit);
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  // The stop signals do in the child what they do by default, whatever
  // this process was started with.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGINT);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // Without this flag the set of default signals is not applied.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t child = 0;
  // The error comes back as the return value, not in errno, and argv[0] is taken as a path without
  // a PATH search.
  const int spawned = posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), envp.data());
  if (setting.file_size_limit > 0)
    ::setrlimit(RLIMIT_FSIZE, &limit);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(spawned);
    return run;
  }
  int status = 0;
  // A signal to this process can interrupt the wait, so it is repeated until the child has really
  // ended.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status))
    run.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status))
    run.signal = WTERMSIG(status);
  run.errors = read_file(errors_path);
  return run;
}

t_scratch_folder::t_scratch_folder()
{
  // mkdtemp writes the chosen name over the six X's, so pattern holds the real path afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "ketrano_controller_XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr)
    ADD_FAILURE() << "cannot make a scratch folder";
  folder_ = pattern;
}

t_scratch_folder::~t_scratch_folder()
{
  std::error_code ignored;
  // The overload with an error code does not report a failed removal by throwing, which a
  // destructor must not let out.
  std::filesystem::remove_all(folder_, ignored);
}

bool file_exists(const std::string& path)
{
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

std::string read_file(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // A file that cannot be opened gives an empty string, just as an empty file does.
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::string& path, const std::string& content)
{
  // The temporary stream is closed at the end of the statement, so the content is written out
  // before the function returns.
  std::ofstream(path, std::ios::binary) << content;
}
