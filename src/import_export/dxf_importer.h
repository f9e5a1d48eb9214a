#pragma once
// The DXF importer its owner keeps (the shape editor): the settings of an
// import, one import at a time, and its status. import_file runs the import
// synchronously and returns its result, shapes included.
//
// An end-of-import callback may also be set: it runs before import_file
// returns, also when the file was not read, and sees the layers too; they
// leave the importer with the returned result. import_file called from
// within the callback does nothing.

#include <functional>
#include <string>
#include <vector>

#include "import_export/dxf_contours.h"
#include "import_export/dxf_import.h"

class t_dxf_importer {
public:
  // The result of the last import, as its owner sees it.
  enum : int {
    status_done = 0,        // read; shapes were made, or the file held none
    status_not_read = 1,    // the file could not be read or was refused
    status_open_chain = 3,  // closing mode 2: a chain stayed open (see gap)
  };

  t_dxf_importer() = default;

  // ---- settings (kept between imports)
  void set_linking_distance(double distance) { options_.assembly.linking_distance = distance; }
  double get_linking_distance() const { return options_.assembly.linking_distance; }
  // 2: a chain that does not close ends the import with status 3 and no
  // shapes; 0 and 1: such chains are dropped.
  void set_closing_mode(int mode) { options_.assembly.closing_mode = mode; }
  int get_closing_mode() const { return options_.assembly.closing_mode; }
  // 1: pieces of different layers may be joined and nested; any value other
  // than 0 and 1 is taken as 0. Ignored while an import runs.
  void set_all_layers(unsigned int all_layers);
  int get_all_layers() const { return options_.assembly.all_layers ? 1 : 0; }

  // ---- one import
  // Called at the end of every import; the status, the gap and the layers
  // can be read during the call. Nothing in the program sets it: the shape
  // editor takes import_file's result.
  std::function<void()> on_import_finished;
  // Runs one import of the file at path (UTF-8), calls on_import_finished
  // (also when the file was not read) and returns the result, its layers
  // with it: no shapes with a status other than done or no_closed_contour.
  // From within the callback it runs nothing and returns reader_failed.
  t_dxf_import_result import_file(const std::string& path);
  bool is_idle() const { return idle_; }

  // ---- the last import
  void get_status(int& status, double& gap) const
  {
    status = status_;
    gap = gap_;
  }
  int status() const { return status_; }
  // The distance between the ends of the open chain reported with status 3;
  // 0 after an import that ended otherwise.
  double gap() const { return gap_; }
  // The full account of the last import: why a file was not read, what was
  // left out, and whether it held no closed contour at all. Its layers are
  // those of layers().
  const t_dxf_import_result& result() const { return result_; }
  // What the user is told of the last import, in the loaded language.
  std::string description() const { return result_.description(); }
  // The shapes of every layer during the end-of-import callback; empty
  // otherwise (import_file returned them).
  const std::vector<t_assembled_layer>& layers() const { return result_.layers; }

private:
  t_dxf_import_options options_;
  t_dxf_import_result result_;
  int status_ = status_done;
  double gap_ = 0;
  bool idle_ = true;
};
