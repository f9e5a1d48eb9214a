#include "windows/main/wx/results_page.h"

#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/wrapsizer.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "drawing/results_view.h"
#include "messages/message_reporter.h"
#include "project/integer_scale.h"
#include "project/accept_results.h"
#include "project/layout_order.h"
#include "project/project_document.h"
#include "settings/interface_settings.h"
#include "texts/message_table.h"
#include "windows/main/results_list.h"
#include "windows/main/wx/pictures.h"

namespace {

wxString text(int message)
{
  return wxString::FromUTF8(message_texts[message]);
}

// A text of a control: a message of the message table, read anew at every
// use, or a fixed text that is the same in every language. Neither: no text.
struct t_text {
  int message = -1;
  const char* fixed = nullptr;
  wxString get() const { return message >= 0 ? text(message) : wxString::FromUTF8(fixed != nullptr ? fixed : ""); }
  bool empty() const { return message < 0 && fixed == nullptr; }
};

constexpr t_text message(int id)
{
  return {id, nullptr};
}

constexpr t_text fixed(const char* words)
{
  return {-1, words};
}

using t_handler = void (t_results_page::*)(wxCommandEvent&);

// ---- Results toolbar: one row per button -------------------------------------------
// The builder and the relabelling both go over this table, so a button's
// texts live here only; a new command is one row. Buttons have 32 x 32
// pictures left of the label; the Accept button's picture follows the
// results state (update_accept_button), the XY button's the option "mirror"
// (restore_display_options).
struct t_toolbar_command {
  wxButton* t_results_page::*member;
  int id;
  t_text created;  // the label the button is made with
  t_text shown;    // the label and tooltip the relabelling gives it
  t_text tooltip;
  std::optional<t_picture> picture;
  t_handler handler;
};

const t_toolbar_command toolbar_commands[] = {
    {&t_results_page::accept_button,
     wxID_ANY,
     message(msg_accept),
     message(msg_accept),
     {},
     std::nullopt,
     &t_results_page::on_accept_results_clicked},
    {&t_results_page::save_image_button, wxID_ANY, message(msg_save), message(msg_save), message(msg_image),
     t_picture::landscape, &t_results_page::on_save_image_button_clicked},
    {&t_results_page::save_tabular_button, wxID_ANY, message(msg_save), message(msg_save), message(msg_tabular),
     t_picture::table, &t_results_page::on_save_tabular_button_clicked},
    {&t_results_page::save_dxf_button, wxID_ANY, message(msg_save), message(msg_save), fixed("DXF"),
     t_picture::dxf_document, &t_results_page::on_save_dxf_button_clicked},
    {&t_results_page::print_results_button,
     wxID_ANY,
     message(msg_print),
     message(msg_print),
     {},
     t_picture::printer,
     &t_results_page::on_print_preview_image_button_clicked},
    // on_statistics_button_clicked
    {&t_results_page::statistics_button,
     wxID_ANY,
     message(msg_statistics),
     message(msg_statistics),
     {},
     t_picture::pie_chart,
     &t_results_page::on_statistics_button_clicked},
    {&t_results_page::xy_button, wxID_ANY, fixed("XY"), fixed("XY"), message(msg_set_the_origin_and_the_direction),
     std::nullopt, &t_results_page::on_xy_button_clicked},
};

// ---- Display options row: one row per control ------------------------------------------
// Check boxes are made with their texts (an empty check box has no room for
// its mark); the Centering button with a blank and a 16 x 16 picture. The
// option column is the interface option a check box shows and sets.
using t_option = unsigned char& (*)(t_interface_options&);

struct t_display_control {
  wxCheckBox* t_results_page::*check;  // one of the two is set
  wxButton* t_results_page::*button;
  int id;
  t_text created;
  t_text shown;
  t_text tooltip;
  std::optional<t_picture> picture;
  int left_border;
  t_option option;  // null: the control sets no option of its own
  t_handler handler;
};

const t_display_control display_controls[] = {
    {&t_results_page::show_sizes_check,
     nullptr,
     wxID_ANY,
     message(msg_sizes),
     message(msg_sizes),
     {},
     std::nullopt,
     0,
     [](t_interface_options& o) -> unsigned char& { return o.show_info_2d.show_part_size_2d; },
     &t_results_page::on_show_option_checked},
    {&t_results_page::show_waste_check,
     nullptr,
     wxID_ANY,
     message(msg_waste),
     message(msg_waste),
     {},
     std::nullopt,
     0,
     [](t_interface_options& o) -> unsigned char& { return o.show_info_2d.show_waste_size_2d; },
     &t_results_page::on_show_option_checked},
    {&t_results_page::show_label_check,
     nullptr,
     wxID_ANY,
     message(msg_label),
     message(msg_label),
     {},
     std::nullopt,
     0,
     [](t_interface_options& o) -> unsigned char& { return o.show_info_2d.show_part_label_2d; },
     &t_results_page::on_show_option_checked},
    {&t_results_page::show_customer_check,
     nullptr,
     wxID_ANY,
     message(msg_customer),
     message(msg_customer),
     {},
     std::nullopt,
     0,
     [](t_interface_options& o) -> unsigned char& { return o.show_info_2d.show_customer_name_2d; },
     &t_results_page::on_show_option_checked},
    {&t_results_page::show_color_check,
     nullptr,
     wxID_ANY,
     message(msg_color),
     message(msg_color),
     {},
     std::nullopt,
     0,
     [](t_interface_options& o) -> unsigned char& { return o.show_info_2d.show_color_pieces_2d; },
     &t_results_page::on_show_option_checked},
    {nullptr,
     &t_results_page::centering_button,
     wxID_ANY,
     fixed(" "),
     message(msg_centering),
     {},
     t_picture::house,
     0,
     nullptr,
     &t_results_page::on_centering_button_clicked},
    {&t_results_page::manual_arrange_check,
     nullptr,
     wxID_ANY,
     message(msg_manual_arrange),
     message(msg_manual_arrange),
     {},
     std::nullopt,
     10,
     [](t_interface_options& o) -> unsigned char& { return o.move_pieces; },
     &t_results_page::on_manual_arrange_checked},
};

wxControl* control_of(const t_results_page& page, const t_display_control& row)
{
  return row.check != nullptr ? static_cast<wxControl*>(page.*row.check) : page.*row.button;
}

const t_interface_options& options()
{
  static const t_interface_options defaults;
  return the_settings != nullptr ? the_settings->interface_options : defaults;
}

}  // namespace

// ---- Building ------------------------------------------------------------------------

t_results_page::t_results_page(wxWindow* parent, t_results_page_host& host, t_results_view& view)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"), host_(host), view_(view)
{
  results_toolbar_panel = new wxPanel(this, wxID_ANY);
  display_options_panel = new wxPanel(this, wxID_ANY);
  results_strip =
      new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 40), wxHSCROLL | wxVSCROLL, "panel");
  results_drawing_panel = new t_sheet_view_panel(this, view_, wxID_ANY, wxBORDER_SUNKEN);

  coordinates_panel = new wxPanel(this, wxID_ANY);
  coordinates_label =
      new wxStaticText(coordinates_panel, wxID_ANY, "         ", wxDefaultPosition, wxDefaultSize, 0, "staticText");
  auto* coordinates_sizer = new wxBoxSizer(wxHORIZONTAL);
  coordinates_sizer->Add(coordinates_label, 0, wxEXPAND);
  coordinates_panel->SetSizer(coordinates_sizer);
  results_drawing_panel->set_coordinates_label(coordinates_label);

  create_results_toolbar(results_toolbar_panel);
  create_results_display_options(display_options_panel);
  create_results_strip();

  auto* results_sizer = new wxBoxSizer(wxVERTICAL);
  results_sizer->Add(results_toolbar_panel, 0, wxEXPAND);
  results_sizer->Add(results_strip, 0, wxEXPAND | wxTOP, 10);
  results_sizer->Add(display_options_panel, 0, wxEXPAND);
  results_sizer->Add(results_drawing_panel, 1, wxEXPAND);
  results_sizer->Add(coordinates_panel, 0, wxEXPAND);
  SetSizer(results_sizer);

  t_results_editing_host& editing_host = *this;
  editing = std::make_unique<t_results_editing>(*this, *results_drawing_panel, editing_host, view_);
  outputs = std::make_unique<t_results_outputs>(*this, host_, view_);
}

// The drawing panel goes after the page's members: the editing, which
// leaves it first, tells it not to call back.
t_results_page::~t_results_page() = default;

void t_results_page::create_results_toolbar(wxPanel* panel)
{
  // The row wraps onto another line where the pane is too narrow for it,
  // instead of running off its right edge.
  results_toolbar_row = new wxWrapSizer(wxHORIZONTAL);
  accept_picture = make_picture(t_picture::check_mark, 32);
  undo_accept_picture = make_picture(t_picture::undo_arrow, 32);
  xy_picture_y_up = make_picture(t_picture::xy_y_up, 32);
  xy_picture_y_down = make_picture(t_picture::xy_y_down, 32);
  for (const t_toolbar_command& row : toolbar_commands) {
    auto* button = new wxButton(panel, row.id, row.created.get(), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "button");
    if (row.picture)
      button->SetBitmap(make_picture(*row.picture, 32), wxLEFT);
    button->Bind(wxEVT_BUTTON, row.handler, this);
    results_toolbar_row->Add(button, 0, wxEXPAND, 0);
    this->*row.member = button;
  }
  xy_button->SetBitmap(options().mirror ? xy_picture_y_up : xy_picture_y_down, wxLEFT);
  panel->SetSizer(results_toolbar_row);
}

void t_results_page::create_results_display_options(wxPanel* panel)
{
  // Wraps like the toolbar.
  display_options_sizer = new wxWrapSizer(wxHORIZONTAL);
  for (const t_display_control& row : display_controls) {
    wxControl* control = nullptr;
    if (row.check != nullptr) {
      auto* check = new wxCheckBox(panel, row.id, row.created.get(), wxDefaultPosition, wxDefaultSize, 0,
                                   wxDefaultValidator, "check");
      check->Bind(wxEVT_CHECKBOX, row.handler, this);
      this->*row.check = check;
      control = check;
    } else {
      auto* button = new wxButton(panel, row.id, row.created.get(), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT,
                                  wxDefaultValidator, "button");
      if (row.picture)
        button->SetBitmap(make_picture(*row.picture, 16), wxLEFT);
      button->Bind(wxEVT_BUTTON, row.handler, this);
      this->*row.button = button;
      control = button;
    }
    display_options_sizer->Add(control, 0, wxEXPAND | (row.left_border > 0 ? wxLEFT : 0), row.left_border);
  }
  panel->SetSizer(display_options_sizer);
}

void t_results_page::create_results_strip()
{
  // Only the horizontal scroll bar, and only when the toggles need it.
  results_strip->ShowScrollbars(wxSHOW_SB_DEFAULT, wxSHOW_SB_NEVER);
  constexpr int scroll_unit = 5;
  results_strip->SetScrollRate(scroll_unit, scroll_unit);
  results_strip->Bind(wxEVT_MOUSEWHEEL, &t_results_page::on_results_strip_wheel, this);
  // The strip is as high as one toggle plus a horizontal scroll bar; one
  // notch of the wheel moves it by about one toggle.
  results_list_sizer = new wxBoxSizer(wxHORIZONTAL);
  results_strip->SetSizer(results_list_sizer);
  auto* sample = new wxToggleButton(results_strip, wxID_ANY, "# 1 (1x)");
  results_list_sizer->Add(sample, 0, wxALL, 3);
  wxSize minimum = results_list_sizer->GetMinSize();
  wheel_step_ = std::max(1, sample->GetBestSize().GetWidth() / scroll_unit);
  toggle_padding_ = sample->GetBestSize().GetWidth() - sample->GetCharWidth() * 8;
  toggle_height_ = sample->GetBestSize().GetHeight();
  // Rows come into sight as the strip scrolls or grows.
  for (const wxEventTypeTag<wxScrollWinEvent>& type :
       {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
        wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
    results_strip->Bind(type, [this](wxScrollWinEvent& event) {
      event.Skip();
      CallAfter([this] { fill_visible_result_rows(); });
    });
  results_strip->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    CallAfter([this] { fill_visible_result_rows(); });
  });
  minimum.y += wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, results_strip);
  results_strip->SetMinClientSize(minimum);
  results_list_sizer->Clear(false);
  sample->Destroy();
}

// ---- Results list and view ---------------------------------------------------------

namespace {

constexpr std::size_t toggles_per_row = 64;

}  // namespace

void t_results_page::build_results_list()
{
  if (!has_result_layouts(host_))
    return;
  t_project_document& project = host_.results_project();
  const int layouts = result_layout_count(project);
  result_toggles.assign(static_cast<std::size_t>(layouts), nullptr);
  const int char_width = results_strip->GetCharWidth();
  for (int k = 0; k < layouts; ++k) {
    const t_layout_position where = locate_layout(project, k);
    const std::size_t position = static_cast<std::size_t>(where.position);
    int quantity = 0;
    switch (where.kind) {
    case t_layout_position::t_kind::shaped: quantity = project.shaped_sheet_results[position].quantity; break;
    case t_layout_position::t_kind::rectangular: quantity = project.sheet_results[position].quantity; break;
    case t_layout_position::t_kind::bar: quantity = project.bar_results[position].quantity; break;
    case t_layout_position::t_kind::none: break;
    }
    result_quantities.push_back(quantity);
    const std::size_t k_in_row = static_cast<std::size_t>(k) % toggles_per_row;
    if (k_in_row == 0) {
      auto* row = new wxPanel(results_strip);
      row->SetSizer(new wxBoxSizer(wxHORIZONTAL));
      row->Bind(wxEVT_MOUSEWHEEL, &t_results_page::on_results_strip_wheel, this);
      row->SetMinSize(wxSize(0, toggle_height_));
      results_list_sizer->Add(row, 0, wxALL, 0);
      result_rows.push_back(row);
    }
    // Room for the toggle until it is made.
    wxPanel* row = result_rows.back();
    const int label_width = static_cast<int>(result_toggle_label(k, quantity).size()) * char_width;
    row->SetMinSize(wxSize(row->GetMinSize().GetWidth() + toggle_padding_ + label_width, toggle_height_));
  }
  results_strip->FitInside();
  results_strip->Layout();
  fill_visible_result_rows();
  show_result_layout(0);
}

void t_results_page::fill_result_row(std::size_t row)
{
  if (row >= result_rows.size() || result_rows[row]->GetSizer()->GetItemCount() > 0)
    return;
  wxPanel* panel = result_rows[row];
  const std::size_t first = row * toggles_per_row;
  const std::size_t last = std::min(result_toggles.size(), first + toggles_per_row);
  for (std::size_t k = first; k < last; ++k) {
    const int index = static_cast<int>(k);
    auto* toggle =
        new wxToggleButton(panel, index, wxString::FromUTF8(result_toggle_label(index, result_quantities[k])),
                           wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
    toggle->SetToolTip(wxString::FromUTF8(result_toggle_tooltip(result_quantities[k])));
    toggle->Bind(wxEVT_TOGGLEBUTTON, &t_results_page::on_result_toggle_clicked, this);
    // The wheel over a toggle scrolls the strip as it does over the gaps.
    toggle->Bind(wxEVT_MOUSEWHEEL, &t_results_page::on_results_strip_wheel, this);
    panel->GetSizer()->Add(toggle, 0, wxALL, 0);
    result_toggles[k] = toggle;
    if (index == shown_combined_index) {
      toggle->SetValue(true);
      pressed_result_toggle = toggle;
    }
  }
  panel->SetMinSize(panel->GetSizer()->GetMinSize());
  panel->Layout();
  results_strip->FitInside();
  results_strip->Layout();
}

void t_results_page::fill_visible_result_rows()
{
  if (results_strip == nullptr || result_rows.empty())
    return;
  const int width = results_strip->GetClientSize().GetWidth();
  int unit = 1, unused = 1, view = 0;
  results_strip->GetScrollPixelsPerUnit(&unit, &unused);
  results_strip->GetViewStart(&view, &unused);
  const int seen_from = view * unit - width, seen_to = view * unit + 2 * width;
  // The rows stand side by side from the strip's start, each as wide as
  // its toggles or the room kept for them.
  int left = 0;
  for (std::size_t row = 0; row < result_rows.size() && left <= seen_to; ++row) {
    const int right = left + result_rows[row]->GetMinSize().GetWidth();
    if (right >= seen_from)
      fill_result_row(row);
    left += result_rows[row]->GetMinSize().GetWidth();
  }
}

void t_results_page::on_result_toggle_clicked(wxCommandEvent& event)
{
  // The toggle that was clicked, by the object itself: ids of windows made
  // at run time may repeat elsewhere. A click on the pressed toggle, which
  // the toolkit has just released, presses it again.
  auto* clicked = dynamic_cast<wxToggleButton*>(event.GetEventObject());
  const auto found = std::find(result_toggles.begin(), result_toggles.end(), clicked);
  if (found == result_toggles.end())
    return;
  show_result_layout(static_cast<int>(found - result_toggles.begin()));
}

void t_results_page::show_result_layout(int index)
{
  t_project_document& project = host_.results_project();
  const bool readable = !host_.results_run_in_progress();
  view_.shown_layout = readable ? shown_layout_at(project, index) : t_shown_layout();
  const t_shown_layout& shown = view_.shown_layout;
  // Bars are never arranged by hand.
  manual_arrange_check->Enable(!shown.empty() && shown.bar() == nullptr);
  if (!shown.empty()) {
    // Sizes, wastes and customers are not written on nested sheets.
    const bool nested = shown.shaped_sheet() != nullptr;
    show_sizes_check->Show(!nested);
    show_waste_check->Show(!nested);
    show_customer_check->Show(!nested);
    display_options_sizer->Layout();
  }
  if (t_sheet_result* sheet = shown.sheet(); sheet != nullptr) {
    t_fraction failing;
    compute_integer_scale_for_sheet(*sheet, project.technical_parameters, view_.layout_edit_scale,
                                    view_.layout_edit_digits, failing);
  }
  shown_combined_index = shown.empty() ? -1 : index;
  // The pressed toggle follows the shown layout, whoever asked for it.
  if (shown_combined_index >= 0)
    fill_result_row(static_cast<std::size_t>(shown_combined_index) / toggles_per_row);
  wxToggleButton* pressed = shown_combined_index >= 0 && shown_combined_index < static_cast<int>(result_toggles.size())
                                ? result_toggles[static_cast<std::size_t>(shown_combined_index)]
                                : nullptr;
  if (pressed_result_toggle != nullptr && pressed_result_toggle != pressed)
    pressed_result_toggle->SetValue(false);
  pressed_result_toggle = pressed;
  if (pressed != nullptr)
    pressed->SetValue(true);
  enable_save_tabular_button();
  results_drawing_panel->show_sheet();
}

void t_results_page::enable_save_tabular_button()
{
  // Only rectangular sheets and bars have tables: on a nested layout there
  // is nothing to write.
  save_tabular_button->Enable(has_result_layouts(host_) &&
                              (view_.shown_layout.sheet() != nullptr || view_.shown_layout.bar() != nullptr));
}

void t_results_page::show_pressed_result()
{
  const int pressed = pressed_index();
  show_result_layout(pressed >= 0 ? pressed : 0);
}

int t_results_page::pressed_index() const
{
  const auto found = std::find(result_toggles.begin(), result_toggles.end(), pressed_result_toggle);
  return found == result_toggles.end() ? -1 : static_cast<int>(found - result_toggles.begin());
}

void t_results_page::add_shown_layout_texts()
{
  results_drawing_panel->relay_texts();
  results_drawing_panel->Refresh(false);
}

void t_results_page::invalidate_results()
{
  view_.shown_layout = {};
  view_.dragged_piece = nullptr;
  view_.dragged_piece_index = -1;
  view_.drawing.clear();
  shown_combined_index = -1;
  results_list_sizer->Clear(true);
  result_rows.clear();
  result_toggles.clear();
  result_quantities.clear();
  pressed_result_toggle = nullptr;
  results_strip->FitInside();
  results_drawing_panel->Refresh(true);
}

// ---- Display options and toolbar commands ----------------------------------------------

void t_results_page::on_show_option_checked(wxCommandEvent& event)
{
  const wxObject* source = event.GetEventObject();
  for (const t_display_control& row : display_controls)
    if (row.check != nullptr && row.option != nullptr && this->*row.check == source && the_settings != nullptr)
      row.option(the_settings->interface_options) = event.IsChecked() ? 1 : 0;
  // Redrawn at the current zoom and placement.
  results_drawing_panel->rebuild_drawing();
}

void t_results_page::on_manual_arrange_checked(wxCommandEvent& event)
{
  if (the_settings == nullptr)
    return;
  unsigned char& move_pieces = the_settings->interface_options.move_pieces;
  if (!event.IsChecked()) {
    move_pieces = 0;
    return;
  }
  // Layouts that follow the pieces' contours or stages cannot be edited.
  if (host_.results_project().technical_parameters.rectangular.which_optimization_engine != 0) {
    report_message(message_texts[msg_this_function_is_not_implemented_yet], message_texts[msg_info]);
    move_pieces = 0;
    manual_arrange_check->SetValue(false);
    return;
  }
  move_pieces = 1;
}

void t_results_page::on_centering_button_clicked(wxCommandEvent&)
{
  results_drawing_panel->fit_to_panel();
}

void t_results_page::on_xy_button_clicked(wxCommandEvent&)
{
  if (the_settings == nullptr)
    return;
  unsigned char& mirror = the_settings->interface_options.mirror;
  mirror = mirror ? 0 : 1;
  xy_button->SetBitmap(mirror ? xy_picture_y_up : xy_picture_y_down, wxLEFT);
  results_drawing_panel->Refresh(false);
}

void t_results_page::on_results_strip_wheel(wxMouseEvent& event)
{
  const int delta = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
  const int rotation = event.GetWheelRotation();
  if (rotation == 0)
    return;
  // Whole notches move by a toggle each; a fine-grained wheel at least one
  // scroll unit. Up (and left) goes towards the first sheet.
  const int notches = rotation / delta != 0 ? rotation / delta : (rotation > 0 ? 1 : -1);
  int x = 0, y = 0;
  results_strip->GetViewStart(&x, &y);
  const int step = std::abs(rotation) < delta ? 1 : wheel_step_;
  const int moved = event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL ? notches * step : -notches * step;
  results_strip->Scroll(std::max(0, x + moved), -1);
  fill_visible_result_rows();
}

void t_results_page::on_save_image_button_clicked(wxCommandEvent&)
{
  outputs->save_image();
}

void t_results_page::on_save_dxf_button_clicked(wxCommandEvent&)
{
  outputs->save_dxf();
}

void t_results_page::on_print_preview_image_button_clicked(wxCommandEvent&)
{
  outputs->print_preview();
}

void t_results_page::on_save_tabular_button_clicked(wxCommandEvent&)
{
  outputs->save_tabular();
}

void t_results_page::on_statistics_button_clicked(wxCommandEvent&)
{
  outputs->show_statistics();
}

void t_results_page::on_accept_results_clicked(wxCommandEvent&)
{
  t_project_document& project = host_.results_project();
  switch (view_.results_state) {
  case run_results_shown:
    if (!has_result_layouts(host_))
      return;
    {
      wxBusyCursor busy;
      // A stock entry that held less than the results used is emptied,
      // never made negative; that needs lists changed after the run, and
      // every such change drops the results first.
      accept_results(project);
      host_.results_fill_tables();
    }
    // The tables no longer show the parts' file, and the stock file is to
    // hold what is left.
    host_.results_save_stock();
    host_.results_parts_modified();
    view_.results_state = results_accepted;
    update_accept_button();
    break;
  case results_accepted:
    if (host_.results_run_in_progress())
      return;
    // A run's results are accepted once.
    view_.results_state = no_results_shown;
    update_accept_button();
    {
      wxBusyCursor busy;
      undo_accept(project);
      host_.results_fill_tables();
    }
    // Written after the lists are back: the stock file never holds the
    // accepted quantities once the user has undone them.
    host_.results_save_stock();
    host_.results_parts_modified();
    break;
  default: break;
  }
}

// ---- What the hand editing asks of the page ---------------------------------------------

void t_results_page::editing_piece_inserted(int position)
{
  // The results differ from the run's now: they can no longer be accepted
  // as a run's.
  view_.results_state = no_results_shown;
  update_accept_button();
  host_.results_part_inserted(position);
  host_.results_parts_modified();
}

void t_results_page::editing_sheet_edited()
{
  host_.results_edited();
}

// ---- State of the controls ----------------------------------------------------------

void t_results_page::update_accept_button()
{
  switch (view_.results_state) {
  case no_results_shown:
    accept_button->SetBitmap(accept_picture, wxLEFT);
    accept_button->Disable();
    accept_button->SetLabel(text(msg_accept));
    break;
  case run_results_shown:
    accept_button->SetBitmap(accept_picture, wxLEFT);
    accept_button->Enable();
    accept_button->SetLabel(text(msg_accept));
    break;
  case results_accepted:
    accept_button->SetBitmap(undo_accept_picture, wxLEFT);
    accept_button->Enable();
    accept_button->SetLabel(text(msg_undo_accept));
    break;
  default: break;
  }
  // A longer label may need another line of the toolbar.
  results_toolbar_row->Layout();
  Layout();
}

void t_results_page::update_results_buttons()
{
  update_display_option_controls();
}

void t_results_page::update_display_option_controls()
{
  const bool enabled = has_result_layouts(host_);
  for (const t_toolbar_command& row : toolbar_commands)
    if (row.member != &t_results_page::accept_button && row.member != &t_results_page::xy_button)
      (this->*row.member)->Enable(enabled);
  enable_save_tabular_button();
  for (const t_display_control& row : display_controls)
    control_of(*this, row)->Enable(enabled);
  // Bars are never arranged by hand.
  manual_arrange_check->Enable(enabled && view_.shown_layout.bar() == nullptr);
  const int engine = host_.results_project().technical_parameters.rectangular.which_optimization_engine;
  if (engine == 1 || engine == 2) {
    if (the_settings != nullptr)
      the_settings->interface_options.move_pieces = 0;
    manual_arrange_check->SetValue(false);
  }
}

void t_results_page::restore_display_options()
{
  t_interface_options& o = the_settings->interface_options;
  for (const t_display_control& row : display_controls)
    if (row.check != nullptr && row.option != nullptr)
      (this->*row.check)->SetValue(row.option(o) != 0);
  xy_button->SetBitmap(o.mirror ? xy_picture_y_up : xy_picture_y_down, wxLEFT);
}

int t_results_page::minimum_width() const
{
  int widest = 0;
  for (const t_toolbar_command& row : toolbar_commands)
    widest = std::max(widest, (this->*row.member)->GetBestSize().GetWidth());
  for (const t_display_control& row : display_controls)
    widest = std::max(widest, control_of(*this, row)->GetBestSize().GetWidth() + row.left_border);
  return widest + GetSize().GetWidth() - GetClientSize().GetWidth();
}

// ---- Texts -------------------------------------------------------------------------

void t_results_page::set_results_toolbar_texts()
{
  for (const t_toolbar_command& row : toolbar_commands) {
    wxButton* button = this->*row.member;
    button->SetLabel(row.shown.get());
    if (!row.tooltip.empty())
      button->SetToolTip(row.tooltip.get());
  }
  results_toolbar_row->Layout();
}

void t_results_page::set_results_view_texts()
{
  for (const t_display_control& row : display_controls) {
    wxControl* control = control_of(*this, row);
    control->SetLabel(row.shown.get());
    if (!row.tooltip.empty())
      control->SetToolTip(row.tooltip.get());
  }
  display_options_sizer->Layout();
  editing->set_texts();
  for (std::size_t i = 0; i < result_toggles.size(); ++i)
    if (result_toggles[i] != nullptr)
      result_toggles[i]->SetToolTip(wxString::FromUTF8(result_toggle_tooltip(result_quantities[i])));
}
