#pragma once
// What the results page gives out of the program: pictures, delimited-text
// tables and DXF drawings of the layouts, the printout of every layout and
// the statistics window. Each command asks its options, then a file, and
// writes or shows what the view names or every layout of the project. The
// dialogs are children of the page's top window, made on first use and
// kept.
//
// Nothing is done while a run writes the results. GUI thread only.

#include <wx/filedlg.h>
#include <wx/window.h>

#include <memory>

struct t_results_view;
class t_export_dxf_options_window;
class t_export_results_csv_options_window;
class t_results_source;
class t_statistics_ktro_window;

class t_results_outputs {
public:
  // `page` is the results page; `source` and `view` must outlive this.
  t_results_outputs(wxWindow& page, t_results_source& source, const t_results_view& view);
  ~t_results_outputs();
  t_results_outputs(const t_results_outputs&) = delete;
  t_results_outputs& operator=(const t_results_outputs&) = delete;

  // Save (Image): whether the shown layout or every layout, the picture
  // height, a file dialog; then the picture of the shown layout into the
  // chosen file, or one picture per layout named after it (name_1.png ...,
  // true-shape layouts first). The height and the choice are stored only
  // once a file was chosen. A name without an extension gets the one of the
  // file type chosen in the dialog; a picture that cannot be written, or a
  // name whose extension is no picture format, is reported with its path.
  void save_image();
  // Save (DXF): the options dialog (kept in the interface settings), a file
  // dialog, then the shown layout into the chosen file, or every layout into
  // one file or one file per layout named after the chosen one. A file that
  // cannot be written is reported with its path.
  void save_dxf();
  // Print: the print direction dialog (centred; the main window's child,
  // kept for the program), then a preview frame over the page's top window
  // of every layout, one per page, true-shape sheets first, from which the
  // user prints. Nothing while no layout is shown or
  // after Cancel; a preview the toolkit cannot make is reported.
  void print_preview();
  // Save (Tabular): with a rectangular layout or a bar shown, the options
  // (Pieces, Waste and Cuts ticked again every time; the separators and the
  // choice of the shown layout or all results as last chosen in this run), a
  // file dialog, then the shown layout or every rectangular sheet and bar
  // written as delimited text to the file exactly as chosen. A file that
  // cannot be written is reported with its path.
  void save_tabular();
  // Statistics: the statistics window of the project's results, centred on
  // the screen and run modally; after OK its column widths go into the
  // interface layout. Nothing without results.
  void show_statistics();

  // Made on first use and kept (children of the page's top window): the
  // DXF options and the file dialog of Save (DXF), the options and the file
  // dialog of Save (Tabular), the file dialog of Save (Image) and the
  // statistics window.
  t_export_dxf_options_window* export_dxf_options_dialog = nullptr;
  std::unique_ptr<wxFileDialog> save_dxf_dialog;
  t_export_results_csv_options_window* export_results_csv_options_dialog = nullptr;
  std::unique_ptr<wxFileDialog> save_table_dialog;
  std::unique_ptr<wxFileDialog> save_picture_dialog;
  t_statistics_ktro_window* statistics_window = nullptr;

private:
  // The view names a layout to write, and no run goes on.
  bool layout_to_write() const;
  wxWindow* top_window() const;

  wxWindow& page_;
  t_results_source& source_;
  const t_results_view& view_;
};
