#pragma once
// Command line and stop file of the batch optimisation:
//   ketrano INPUT OUTPUT.xml [STOPFILE]
// The first argument is the input project. Every later argument whose file
// name has the extension "xml" (any case) is the output, every other one the
// stop file; when several fall into one class the last one wins. Nothing is
// ever written to an argument that does not end in "xml", so a misplaced stop
// file or input can never be overwritten.
#include <atomic>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// Process exit status of the batch optimisation.
enum class t_batch_exit : int {
  all_placed = 0,         // the run ended normally and every piece was placed
  ended_with_status = 1,  // the run ended with a status: not all placed,
                          // stopped, a number too big or with too many
                          // decimals, or fractions mixed with decimals
  failure = 2,            // input unreadable, output not saved, or bad arguments
};

struct t_batch_arguments {
  std::string input;      // first argument
  std::string output;     // last later argument with the extension "xml"; may be empty
  std::string stop_file;  // last later argument without it; may be empty
};

// True when the file name (the part after the last '/') has an extension,
// the text after its last dot, equal to "xml" without regard to case. A name
// that only starts with a dot (".xml") has no extension.
bool has_xml_extension(std::string_view path);

// Sorts the arguments after the program name; `arguments[0]` is the input.
t_batch_arguments sort_batch_arguments(const std::vector<std::string>& arguments);

// Watches the stop file of a batch run. A file already there when the
// watcher is made is left over from an earlier run and does not stop this
// one; it counts only once it has disappeared and come back, or has been
// replaced by another file. Safe to poll from several threads at once.
class t_stop_file_watcher {
public:
  explicit t_stop_file_watcher(std::string path);
  // True when a stop file appeared since the watcher was made.
  bool stop_requested();

private:
  std::string path_;
  bool existed_at_start_ = false;
  dev_t start_device_ = 0;
  ino_t start_inode_ = 0;
  std::atomic<bool> seen_absent_{false};
};
