#include "windows/main/wx/main_window.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/display.h>

#include <algorithm>

#include "controller/run_controller.h"
#include "dialogs/message_reporter.h"
#include "drawing/render.h"
#include "drawing/results_view.h"
#include "drawing/wx/dc_canvas.h"
#include "project/layout_order.h"
#include "settings/interface_settings.h"
#include "settings/wx/font_conversions.h"
#include "texts/message_table.h"
#include "windows/main/wx/application.h"
#include "windows/main/wx/main_window_tables.h"
#include "windows/main/wx/pictures.h"

t_main_ktro_window* the_main_window = nullptr;

namespace {

t_interface_layout& layout()
{
  return *the_settings->interface_layout;
}

// A stored sash position held between the least the first pane needs and
// the most that leaves the second pane what it needs, when the two panes
// share this length; too short for both, the first pane gets its least.
int held_sash_position(int stored, int first_least, int length, int second_least)
{
  return std::max(first_least, std::min(stored, length - second_least));
}

}  // namespace

t_main_ktro_window::t_main_ktro_window(const wxString& title, const wxPoint& position, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, position, size, wxDEFAULT_FRAME_STYLE, "frame"), run_timer(this, id_run_timer),
      run_coordinator(std::make_unique<t_project_run_job>(*the_project))
{
  view_drawing.shown_shaped_sheet_result = nullptr;
  view_drawing.shown_sheet_result = nullptr;
  view_drawing.shown_bar_result = nullptr;
  create_main_layout();
  update_parts_save_button();

  measure_picture_margin();

  Bind(wxEVT_CLOSE_WINDOW, &t_main_ktro_window::on_main_window_close, this);
  Bind(wxEVT_SIZE, &t_main_ktro_window::on_main_window_size, this);
  Bind(wxEVT_TIMER, &t_main_ktro_window::on_optimization_timer, this, id_run_timer);
}

t_main_ktro_window::~t_main_ktro_window()
{
  run_timer.Stop();
  // A running update check ends within its time limit; what it would have
  // shown goes with the window's pending events.
  if (update_check_thread.joinable())
    update_check_thread.join();
  if (the_main_window == this)
    the_main_window = nullptr;
  // The dialogs are the frame's children and go with it.
  language_dialog = nullptr;
  progress_dialog = nullptr;
  technical_settings_dialog = nullptr;
  interface_settings_dialog = nullptr;
  print_direction_dialog = nullptr;
  save_images_choice_dialog = nullptr;
  image_size_dialog = nullptr;
}

void t_main_ktro_window::create_main_layout()
{
  if (app_icon != nullptr)
    SetIcon(*app_icon);
  main_splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D, "splitter");
  main_splitter->SetSplitMode(wxSPLIT_VERTICAL);
  main_splitter->SetMinimumPaneSize(100);
  data_panel = new wxPanel(main_splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
  create_parts_and_stock_panels();
  create_results_panel();

  start_page = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
  create_start_page();

  page_images = std::make_unique<wxImageList>(16, 16, true, 2);
  page_images->Add(make_picture(t_picture::data_sheet, 16));
  page_images->Add(make_picture(t_picture::list, 16));
  main_splitter->SplitVertically(data_panel, results_panel, layout().BasicDataWidth);
  main_notebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "notebook");
  main_notebook->SetImageList(page_images.get());
  main_notebook->Hide();
  main_notebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &t_main_ktro_window::on_notebook_page_changed, this);

  auto* frame_sizer = new wxBoxSizer(wxVERTICAL);
  frame_sizer->Add(start_page, 0, wxEXPAND, 0);
  // Proportion 1: in the notebook layout the notebook is what fills the
  // window; hidden, it takes no room.
  frame_sizer->Add(main_notebook, 1, wxEXPAND | wxTOP, 1);
  frame_sizer->Add(main_splitter, 1, wxEXPAND, 0);
  SetSizer(frame_sizer);

  view_drawing.results_state = no_results_shown;
  update_accept_button();
  update_results_buttons();
}

void t_main_ktro_window::create_parts_and_stock_panels()
{
  parts_stock_splitter =
      new wxSplitterWindow(data_panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D, "splitter");
  parts_stock_splitter->SetSplitMode(wxSPLIT_HORIZONTAL);
  parts_stock_splitter->SetMinimumPaneSize(100);
  parts_panel = new wxPanel(parts_stock_splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
  stock_panel = new wxPanel(parts_stock_splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");

  parts_title = new wxStaticText(parts_panel, wxID_ANY, "Parts");
  parts_title->SetFont(parts_title->GetFont().Bold());
  parts_title->SetToolTip(wxString());
  create_parts_toolbar();
  create_parts_columns_menu();
  create_parts_additional_menu();
  parts_file_label = new wxStaticText(parts_panel, wxID_ANY, " ");

  parts_header_sizer = new wxBoxSizer(wxHORIZONTAL);
  parts_header_sizer->Add(parts_title, 0, wxRIGHT, 15);
  auto* parts_toolbar_column = new wxBoxSizer(wxVERTICAL);
  parts_toolbar_column->Add(parts_toolbar_row1, 0, wxEXPAND);
  parts_toolbar_column->Add(parts_toolbar_row2, 0, wxEXPAND);
  parts_toolbar_column->Add(parts_file_label, 0, wxEXPAND);
  parts_header_sizer->Add(parts_toolbar_column, 1, 0);

  stock_title = new wxStaticText(stock_panel, wxID_ANY, "Stock");
  stock_title->SetFont(stock_title->GetFont().Bold());
  create_stock_toolbar();
  create_stock_columns_menu();
  stock_header_sizer = new wxBoxSizer(wxHORIZONTAL);
  stock_header_sizer->Add(stock_title, 0, wxRIGHT, 15);
  stock_toolbar_column = new wxBoxSizer(wxVERTICAL);
  stock_toolbar_column->Add(stock_toolbar_row, 0, wxEXPAND);
  stock_header_sizer->Add(stock_toolbar_column, 1, 0);
  create_grids();

  auto* parts_sizer = new wxBoxSizer(wxVERTICAL);
  parts_sizer->Add(parts_header_sizer, 0, wxEXPAND, 0);
  parts_sizer->Add(parts_grid, 1, wxEXPAND | wxALL, 0);
  parts_panel->SetSizer(parts_sizer);
  auto* stock_sizer = new wxBoxSizer(wxVERTICAL);
  stock_sizer->Add(stock_header_sizer, 0, wxEXPAND, 0);
  stock_sizer->Add(stock_grid, 1, wxEXPAND | wxALL, 0);
  stock_panel->SetSizer(stock_sizer);
  parts_stock_splitter->SplitHorizontally(parts_panel, stock_panel, layout().PartsPanelHeight);
  auto* data_sizer = new wxBoxSizer(wxVERTICAL);
  // Proportion 1: the two tables fill the pane's height.
  data_sizer->Add(parts_stock_splitter, 1, wxEXPAND, 0);
  data_panel->SetSizer(data_sizer);

  parts_context_menu = std::make_unique<wxMenu>();
  create_menu(*this, *parts_context_menu, parts_context_menu_rows());
  stock_context_menu = std::make_unique<wxMenu>();
  create_menu(*this, *stock_context_menu, stock_context_menu_rows());
}

void t_main_ktro_window::create_start_page()
{
  start_page_row = new wxBoxSizer(wxHORIZONTAL);
  wxSizer* const rows[] = {start_page_row};
  create_buttons(*this, start_page, start_page_buttons(), rows, 0, 32);
  for (const t_check_row& row : start_page_checks()) {
    auto* check = new wxCheckBox(start_page, wxID_ANY, row.created.make(), wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, "check");
    check->Bind(wxEVT_CHECKBOX, row.command, this);
    // A gap sets the layout switch apart from the commands.
    start_page_row->Add(check, 0, wxEXPAND | wxLEFT, 10);
    this->*row.member = check;
  }
  start_page->SetSizer(start_page_row);
}

// ---- One-time set-up -----------------------------------------------------------

void t_main_ktro_window::prepare_first_show()
{
  set_texts();
  restore_table_layout();
  restore_display_options();
  fill_tables_from_project();
  // A project named on the command line is the parts' file, unchanged; the
  // example of a first start is in no file yet.
  parts_modified = parts_file_path.empty() && !the_project->parts.parts.empty();
  stock_modified = false;
  show_parts_file();
  update_accept_button();
  bool build = true;
  if (main_notebook->GetPageCount() == 2) {
    const bool has_results = result_layout_count(*the_project) > 0;
    main_notebook->SetSelection(has_results ? 1 : 0);
    build = has_results;
  }
  if (build)
    build_results_list();
  view_drawing.results_state = no_results_shown;
  update_accept_button();
  update_results_buttons();
  update_parts_save_button();
}

void t_main_ktro_window::apply_stored_sash_positions()
{
  if (sash_positions_applied)
    return;
  // Positions stored on a bigger screen may not fit this window. The stock
  // pane keeps its title and toolbar and the first row of its table below
  // the sash, the results pane its widest control (its rows wrap below
  // their full width); the splitter does not let the user drag them away
  // either.
  if (!layout().two_panels) {
    const int results_least = results_panel->minimum_width();
    main_splitter->SetMinimumPaneSize(std::max(main_splitter->GetMinimumPaneSize(), results_least));
    const int length = main_splitter->GetClientSize().GetWidth() - main_splitter->GetSashSize();
    main_splitter->SetSashPosition(
        held_sash_position(layout().BasicDataWidth, main_splitter->GetMinimumPaneSize(), length, results_least), true);
  }
  // The data pane has its width now: the stock toolbar's rows are known.
  const int stock_least =
      stock_header_sizer->GetMinSize().GetHeight() + stock_grid->GetColLabelSize() + stock_grid->GetDefaultRowSize();
  parts_stock_splitter->SetMinimumPaneSize(std::max(parts_stock_splitter->GetMinimumPaneSize(), stock_least));
  const int height = parts_stock_splitter->GetClientSize().GetHeight() - parts_stock_splitter->GetSashSize();
  parts_stock_splitter->SetSashPosition(
      held_sash_position(layout().PartsPanelHeight, parts_stock_splitter->GetMinimumPaneSize(), height, stock_least),
      true);
  sash_positions_applied = true;
}

// ---- Frame handlers ---------------------------------------------------------------

void t_main_ktro_window::on_main_window_size(wxSizeEvent& event)
{
  event.Skip();
  if (IsMaximized() && !sash_positions_applied) {
    // The frame lays out its children after this handler; the sashes are
    // set once the panes have their new size.
    CallAfter([this] { apply_stored_sash_positions(); });
  }
}

void t_main_ktro_window::on_notebook_page_changed(wxBookCtrlEvent& event)
{
  event.Skip();
  // The page comes into view at its own size: the pressed toggle's layout
  // is fitted to it again, and stays the one pressed.
  if (event.GetSelection() == 1)
    results_panel->show_pressed_result();
}

void t_main_ktro_window::on_main_window_close(wxCloseEvent& event)
{
  if (run_coordinator.in_progress()) {
    // The progress dialog is in front while a run goes on: its Stop comes
    // first. A close that cannot wait stops the run, and the window waits
    // for it as it goes.
    if (event.CanVeto()) {
      event.Veto();
      return;
    }
    run_coordinator.stop();
  }
  if (!ask_to_save_parts()) {
    // The user cancelled, or the parts could not be saved: nothing is lost
    // by staying open. A close that cannot be vetoed (the session ends)
    // goes on.
    if (event.CanVeto()) {
      event.Veto();
      return;
    }
  }
  // The stock the user worked with is kept for the next start. Edits that
  // could not reach the stock file are not let go silently: the user
  // chooses whether to close all the same. (A dated copy that fails loses
  // nothing the stock file does not hold.)
  const bool stock_edited = stock_modified || stock_grid->modified;
  const std::string stock_path = window_program.folders.stock_file_path();
  const std::vector<std::string> not_written = save_used_stock_file();
  if (stock_edited && !not_written.empty() && not_written.front() == stock_path) {
    const std::string text = std::string(message_texts[msg_cannot_save_the_file]) + ": " + stock_path;
    if (!event.CanVeto()) {
      report_message(text, message_texts[msg_error], t_message_icon::error);
    } else if (ask_question(text + "\n\n" + message_texts[msg_close_window] + "?", message_texts[msg_error],
                            t_message_buttons::yes_no) != t_message_answer::yes) {
      event.Veto();
      return;
    }
  }
  store_table_layout();
  invalidate_results();
  Destroy();
}

void t_main_ktro_window::measure_picture_margin()
{
  wxBitmap bitmap(1, 1);
  wxMemoryDC dc(bitmap);
  t_dc_text_metrics metrics(dc);
  t_drawing_text w;
  w.text = L"W";
  w.font = the_settings->interface_options.font;
  w.height = -1;
  the_settings->interface_options.image_margin_2d = text_height_on_dc(metrics, w, 1.0) + 10;
}

// ---- State operations ------------------------------------------------------------

void t_main_ktro_window::invalidate_results()
{
  // The page lets go of the sheets before they go.
  results_panel->invalidate_results();
  the_project->clear_results();
  the_project->technical_parameters.true_shape.random_seed = 0;
  if (parts_grid != nullptr)
    parts_grid->grey_rows_not_in_use();
}

void t_main_ktro_window::restore_table_layout()
{
  const t_interface_layout& l = layout();
  check_columns_menu(*parts_columns_menu, parts_columns_items(), l);
  check_columns_menu(*stock_columns_menu, stock_columns_items(), l);
  restore_table_columns();
  two_panels_check->SetValue(l.two_panels != 0);
  set_two_panels_layout(l.two_panels != 0);
}

void t_main_ktro_window::store_table_layout()
{
  t_interface_layout& l = layout();
  if (main_splitter->IsSplit())
    l.BasicDataWidth = main_splitter->GetSashPosition();
  if (parts_stock_splitter->IsSplit())
    l.PartsPanelHeight = parts_stock_splitter->GetSashPosition();
  l.two_panels = two_panels_check->GetValue() ? 1 : 0;
  store_table_columns();
}

void t_main_ktro_window::update_parts_save_button()
{
  save_parts_button->Enable(parts_modified);
}

void t_main_ktro_window::on_not_implemented(wxCommandEvent&)
{
  report_message(message_texts[msg_this_function_is_not_implemented_yet], message_texts[msg_info]);
}
