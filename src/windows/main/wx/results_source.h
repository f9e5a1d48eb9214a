#pragma once
// Where the results page and the objects behind it (hand editing, file
// outputs) find the results: the project whose result lists they show, and
// whether a run is writing those lists now.
//
// GUI thread only.

struct t_project_document;

class t_results_source {
public:
  virtual ~t_results_source() = default;
  // The project whose results are listed, drawn, edited and written out.
  virtual t_project_document& results_project() = 0;
  // True while a run goes on: its worker writes the result lists then, so
  // nothing reads them.
  virtual bool results_run_in_progress() const = 0;
};

// Some layout to list (a nested sheet, a rectangular sheet or a bar) and no
// run writing the results: what every results command needs before it acts.
bool has_result_layouts(t_results_source& source);
