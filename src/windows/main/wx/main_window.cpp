#include "windows/main/wx/main_window.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/display.h>

#include <algorithm>

#include "controller/run_controller.h"
#include "messages/message_reporter.h"
#include "settings/project_header.h"
#include "drawing/render.h"
#include "drawing/results_view.h"
#include "drawing/wx/dc_canvas.h"
#include "project/layout_order.h"
#include "settings/interface_settings.h"
#include "settings/wx/font_conversions.h"
#include "texts/message_table.h"
#include "windows/main/pane_room.h"
#include "windows/main/wx/application.h"
#include "windows/main/wx/main_window_hosts.h"
#include "windows/main/wx/main_window_tables.h"
#include "windows/main/wx/pictures.h"

t_main_ktro_window* the_main_window = nullptr;

namespace {

t_interface_layout& layout()
{
  return *the_settings->interface_layout;
}

}  // namespace

t_main_ktro_window::t_main_ktro_window(const wxString& title, const wxPoint& position, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, position, size, wxDEFAULT_FRAME_STYLE, "frame"), run_timer(this, id_run_timer),
      run_coordinator(std::make_unique<t_project_run_job>(*the_project))
{
  view_drawing.shown_layout = {};
  create_main_layout();

  measure_picture_margin();

  Bind(wxEVT_CLOSE_WINDOW, &t_main_ktro_window::on_main_window_close, this);
  Bind(wxEVT_SIZE, &t_main_ktro_window::on_main_window_size, this);
  Bind(wxEVT_TIMER, &t_main_ktro_window::on_optimization_timer, this, id_run_timer);
}

t_main_ktro_window::~t_main_ktro_window()
{
  run_timer.Stop();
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
  page_hosts = std::make_unique<t_main_window_hosts>(*this);
  main_splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D, "splitter");
  main_splitter->SetSplitMode(wxSPLIT_VERTICAL);
  main_splitter->SetMinimumPaneSize(100);
  data_panel = new wxPanel(main_splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
  parts_stock_splitter =
      new wxSplitterWindow(data_panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D, "splitter");
  parts_stock_splitter->SetSplitMode(wxSPLIT_HORIZONTAL);
  parts_stock_splitter->SetMinimumPaneSize(100);
  parts_page = new t_parts_page(parts_stock_splitter, *page_hosts);
  stock_page = new t_stock_page(parts_stock_splitter, *page_hosts);
  // The stored positions are applied once the frame has its size
  // (apply_stored_sash_positions); until then the panes share the room.
  parts_stock_splitter->SplitHorizontally(parts_page, stock_page);
  auto* data_sizer = new wxBoxSizer(wxVERTICAL);
  // Proportion 1: the two tables fill the pane's height.
  data_sizer->Add(parts_stock_splitter, 1, wxEXPAND, 0);
  data_panel->SetSizer(data_sizer);
  results_panel = new t_results_page(main_splitter, *page_hosts, view_drawing);

  start_page = new t_start_page(this, *page_hosts);

  page_images = std::make_unique<wxImageList>(16, 16, true, 2);
  page_images->Add(make_picture(t_picture::data_sheet, 16));
  page_images->Add(make_picture(t_picture::list, 16));
  main_splitter->SplitVertically(data_panel, results_panel);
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

// ---- One-time set-up -----------------------------------------------------------

void t_main_ktro_window::prepare_first_show()
{
  set_texts();
  restore_table_layout();
  restore_display_options();
  fill_tables_from_project();
  // Whatever the tables start with is unchanged: the example of a first
  // start, though in no file, holds nothing the user typed, so neither
  // Clear nor closing asks to save it until the user changes it. Parts
  // read from a project named on the command line are marked afterwards.
  parts_page->parts_modified = false;
  stock_page->stock_modified = false;
  parts_page->show_parts_file();
  update_accept_button();
  bool build = true;
  if (main_notebook->GetPageCount() == 2) {
    const bool has_results = result_layout_count(*the_project) > 0;
    main_notebook->SetSelection(has_results ? 1 : 0);
    build = has_results;
  }
  if (build)
    build_results_list();
  // A project named at start shows the parts its plan leaves short.
  mark_results_left_short();
  view_drawing.results_state = no_results_shown;
  update_accept_button();
  update_results_buttons();
  update_parts_save_button();
}

t_split_room t_main_ktro_window::data_split_room(int data_width) const
{
  // The stock pane's least depends on how its toolbar wraps at the width.
  t_split_room room;
  room.length = parts_stock_splitter->GetClientSize().GetHeight() - parts_stock_splitter->GetSashSize();
  room.first_least = parts_page->least_height(data_width);
  room.second_least = stock_page->least_height(data_width);
  return room;
}

t_split_room t_main_ktro_window::main_split_room() const
{
  t_split_room room;
  room.length = main_splitter->GetClientSize().GetWidth() - main_splitter->GetSashSize();
  room.second_least = results_panel->minimum_width();
  // The data pane's least width: the narrowest at which both tables keep
  // their toolbars within two lines each, and their headers (which wrap
  // into more lines the narrower the pane) and some rows within the pane's
  // height. Where no width does, the widest the results pane allows.
  constexpr int step = 10;
  const int widest = std::max(room.length - room.second_least, 0);
  const int toolbars = std::max(parts_page->least_width(), stock_page->least_width());
  room.first_least = widest;
  for (int width = std::min(toolbars, widest); width <= widest; width += step) {
    const t_split_room data = data_split_room(width);
    if (data.holds_both()) {
      room.first_least = width;
      break;
    }
  }
  return room;
}

bool t_main_ktro_window::has_final_size() const
{
  if (IsMaximized())
    return true;
  const wxSize size = GetSize();
  return size.GetWidth() >= whole_screen_size.GetWidth() && size.GetHeight() >= whole_screen_size.GetHeight();
}

void t_main_ktro_window::apply_stored_sash_positions()
{
  if (sash_positions_applied)
    return;
  // Until the frame has its size (a window manager maximises it later, and
  // a first size may be the small one of construction) every pane looks too
  // small: a position squeezed now would be stored at the close and shown
  // on every later start. The next size event tries again.
  if (!has_final_size())
    return;
  Layout();
  // Positions stored on a bigger screen, or stored when a pane was squeezed,
  // may not leave a pane its least (a header, a toolbar and some rows): such
  // a position is not applied; the pane gets its default. The splitter does
  // not let the user drag the panes below their least either.
  const t_interface_layout defaults;
  if (!layout().two_panels) {
    const t_split_room room = main_split_room();
    const int sash = sash_to_apply(layout().BasicDataWidth, defaults.BasicDataWidth, room);
    main_splitter->SetMinimumPaneSize(
        std::max(100, std::min(std::max(room.first_least, room.second_least), room.length / 2)));
    main_splitter->SetSashPosition(sash, true);
    // What is shown is what the close keeps, unless the user moves it.
    if (room.fits(sash))
      layout().BasicDataWidth = sash;
    data_panel->Layout();
  }
  const int data_width = parts_stock_splitter->GetClientSize().GetWidth();
  const t_split_room room = data_split_room(data_width);
  parts_stock_splitter->SetMinimumPaneSize(std::max(100, std::min(room.second_least, room.length / 2)));
  const int sash = sash_to_apply(layout().PartsPanelHeight, defaults.PartsPanelHeight, room);
  parts_stock_splitter->SetSashPosition(sash, true);
  if (room.fits(sash))
    layout().PartsPanelHeight = sash;
  sash_positions_applied = true;
}

// ---- Frame handlers ---------------------------------------------------------------

void t_main_ktro_window::on_main_window_size(wxSizeEvent& event)
{
  event.Skip();
  if (!sash_positions_applied) {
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
  const bool stock_edited = stock_page->stock_modified || stock_page->stock_grid->modified;
  const std::string stock_path = window_program.folders.stock_file_path();
  const std::vector<t_unwritten_file> not_written = save_used_stock_file();
  if (stock_edited && !not_written.empty() && not_written.front().path == stock_path) {
    const std::string& reason = not_written.front().reason;
    const std::string text = std::string(message_texts[msg_cannot_save_the_file]) + ": " + stock_path +
                             (reason.empty() ? std::string() : "\n" + reason);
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
  if (parts_page != nullptr)
    parts_page->parts_grid->grey_rows_not_in_use();
}

void t_main_ktro_window::restore_table_layout()
{
  const t_interface_layout& l = layout();
  parts_page->check_columns_menu();
  stock_page->check_columns_menu();
  parts_page->restore_columns();
  stock_page->restore_columns();
  start_page->two_panels_check->SetValue(l.two_panels != 0);
  set_two_panels_layout(l.two_panels != 0);
}

void t_main_ktro_window::store_table_layout()
{
  t_interface_layout& l = layout();
  // A position that leaves a pane below its least is not kept: the next
  // start would show it so in any language and on any screen. Nor is one
  // the window never applied (a close before the frame had its size).
  if (sash_positions_applied && !l.two_panels && main_splitter->IsSplit()) {
    const int position = main_splitter->GetSashPosition();
    if (main_split_room().fits(position))
      l.BasicDataWidth = position;
  }
  if (sash_positions_applied && parts_stock_splitter->IsSplit()) {
    const int position = parts_stock_splitter->GetSashPosition();
    if (data_split_room(parts_stock_splitter->GetClientSize().GetWidth()).fits(position))
      l.PartsPanelHeight = position;
  }
  l.two_panels = start_page->two_panels_check->GetValue() ? 1 : 0;
  parts_page->store_columns();
  stock_page->store_columns();
}

void t_main_ktro_window::drop_results_for_table_change()
{
  invalidate_results();
  update_results_buttons();
  view_drawing.results_state = no_results_shown;
  update_accept_button();
}

void t_main_ktro_window::fill_tables_from_project()
{
  parts_page->fill_from_project();
  stock_page->fill_from_project();
}

// ---- Texts -------------------------------------------------------------------------

void t_main_ktro_window::set_texts()
{
  parts_page->set_texts();
  stock_page->set_texts();
  start_page->set_texts();
  results_panel->set_results_toolbar_texts();
  results_panel->set_results_view_texts();
  // Texts of another language are longer or shorter: the panels that hold
  // the rows place them again.
  for (wxWindow* panel :
       {static_cast<wxWindow*>(start_page), static_cast<wxWindow*>(parts_page), static_cast<wxWindow*>(stock_page),
        static_cast<wxWindow*>(results_panel->results_toolbar_panel),
        static_cast<wxWindow*>(results_panel->display_options_panel), static_cast<wxWindow*>(results_panel)})
    panel->Layout();
}

// ---- A project file read ---------------------------------------------------------------

// The project file never becomes the parts' file: it holds results made
// from these parts, which a parts save would leave behind.
void t_main_ktro_window::show_read_project(const std::string&, const t_project_sections& sections)
{
  wxBusyCursor busy;
  view_drawing.results_state = no_results_shown;
  update_accept_button();
  t_interface_options& options = the_settings->interface_options;
  validate_font_description(options.font);
  validate_font_description(options.font_print);
  validate_font_description(options.font_grid);

  if (sections.stock_chosen != 0) {
    stock_page->fill_from_project();
    // The list as read goes to the stock file, with what the table does not
    // show (trims, shapes).
    stock_page->save_stock_list_as_shown();
  }
  if (sections.parts_chosen != 0) {
    parts_page->fill_from_project();
    mark_unplaced_parts({});
    // Parts of no file, not yet saved anywhere but in the project: Save
    // asks for a name, and closing asks whether to save them.
    make_parts_file_current("");
    parts_page->mark_parts_modified();
  }
  if (sections.results_chosen != 0) {
    bool build = true;
    if (main_notebook->GetPageCount() == 2) {
      const bool has_sheets = result_layout_count(*the_project) > 0;
      main_notebook->SetSelection(has_sheets ? 1 : 0);
      build = has_sheets;
    }
    if (build)
      build_results_list();
    view_drawing.results_state = no_results_shown;
    update_accept_button();
    view_drawing.results_from_file = true;
    // The pieces name their parts by place in the list read with them.
    if (sections.parts_chosen != 0)
      mark_results_left_short();
  }
  update_results_buttons();
}

void t_main_ktro_window::mark_results_left_short()
{
  const t_project_document& project = *the_project;
  if (!project.sheet_results.empty() || !project.shaped_sheet_results.empty() || !project.bar_results.empty())
    mark_parts_left_short();
}
