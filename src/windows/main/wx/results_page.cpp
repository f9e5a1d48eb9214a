#include "windows/main/wx/results_page.h"

#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/utils.h>
#include <wx/wrapsizer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "messages/message_reporter.h"
#include "dialogs/wx/export_csv_options_windows.h"
#include "dialogs/wx/export_dxf_options_window.h"
#include "dialogs/wx/file_choice.h"
#include "dialogs/wx/image_saving_dialogs.h"
#include "dialogs/wx/insert_piece_window.h"
#include "dialogs/wx/print_direction_selector_window.h"
#include "foundation/number_text.h"
#include "drawing/pixel_mapping.h"
#include "project/sheet_result.h"
#include "project/shaped_result.h"
#include "drawing/results_view.h"
#include "drawing/wx/print_preview.h"
#include "drawing/wx/sheet_pictures.h"
#include "drawing/wx/sheet_printouts.h"
#include "checks/shaped_sheet_check.h"
#include "import_export/dxf_export.h"
#include "layout_editor/layout_editor.h"
#include "layout_editor/shaped_sheet_edits.h"
#include "project/accept_results.h"
#include "project/integer_scale.h"
#include "project/layout_order.h"
#include "project/part.h"
#include "project/project_document.h"
#include "project/results_csv.h"
#include "settings/interface_settings.h"
#include "statistics/wx/statistics_ktro_window.h"
#include "texts/message_table.h"
#include "windows/main/file_names.h"
#include "windows/main/results_list.h"
#include "windows/main/wx/application.h"
#include "windows/main/wx/main_window.h"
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

// ---- Pop-up menus of the drawing: one item each ----------------------------------------
// Shown by the hand editing of the layouts, which comes later; their
// commands say so until then. "Delete cut" keeps the text it is made with.
struct t_popup_item {
  std::unique_ptr<wxMenu> t_results_page::*menu;
  int id;
  t_text created;
  t_text shown;
  t_picture picture;
  t_handler handler;
};

const t_popup_item popup_items[] = {
    // on_delete_piece_clicked
    {&t_results_page::delete_piece_menu, id_delete_piece, fixed("Delete piece"), message(msg_delete_piece),
     t_picture::red_cross, &t_results_page::on_delete_piece_clicked},
    {&t_results_page::insert_piece_menu, id_insert_piece, fixed("Insert piece"), message(msg_insert_piece),
     t_picture::green_plus, &t_results_page::on_insert_piece_clicked},
    // on_delete_cut_clicked
    {&t_results_page::delete_cut_menu, id_delete_cut, fixed("Delete cut"), fixed("Delete cut"), t_picture::red_cross,
     &t_results_page::on_delete_cut_clicked},
    // on_change_cut_direction_clicked
    {&t_results_page::change_direction_menu, id_change_direction, fixed("Change direction"),
     message(msg_change_cut_direction), t_picture::turning_arrow, &t_results_page::on_change_cut_direction_clicked},
};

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

  create_popup_menus();

  the_layout_editor = std::make_unique<t_layout_editor>();
  layout_transfer.editor = the_layout_editor.get();
  layout_transfer.view = &layout_edit_view;
  // A run writes the result lists on its worker: no sheet is loaded then.
  layout_transfer.run_in_progress = [this] { return host_.results_run_in_progress(); };
  results_drawing_panel->set_editing(this);
  pop_up_menu = [this](wxMenu& menu) { results_drawing_panel->PopupMenu(&menu); };
}

t_results_page::~t_results_page()
{
  // The panel goes after the page's members: it must not call back.
  results_drawing_panel->set_editing(nullptr);
}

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

void t_results_page::create_popup_menus()
{
  for (const t_popup_item& row : popup_items) {
    auto& menu = this->*row.menu;
    menu = std::make_unique<wxMenu>();
    auto* item = new wxMenuItem(menu.get(), row.id, row.created.get());
    item->SetBitmap(make_picture(row.picture, 16));
    menu->Append(item);
    // The drawing pops them up on the page, so their commands come here.
    Bind(wxEVT_MENU, row.handler, this, row.id);
  }
}

// ---- Results list and view ---------------------------------------------------------

bool t_results_page::has_sheet_results() const
{
  if (host_.results_run_in_progress())
    return false;
  return result_layout_count(host_.results_project()) > 0;
}

namespace {

constexpr std::size_t toggles_per_row = 64;

}  // namespace

void t_results_page::build_results_list()
{
  if (!has_sheet_results())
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
  const t_layout_position where = readable ? locate_layout(project, index) : t_layout_position{};
  view_.shown_bar_result = nullptr;
  // Bars are never arranged by hand.
  manual_arrange_check->Enable(readable && where.kind != t_layout_position::t_kind::bar &&
                               where.kind != t_layout_position::t_kind::none);
  switch (where.kind) {
  case t_layout_position::t_kind::shaped:
    view_.shown_shaped_sheet_result = &project.shaped_sheet_results[static_cast<std::size_t>(where.position)];
    view_.shown_sheet_result = nullptr;
    view_.shown_result_index = where.position;
    // Sizes, wastes and customers are not written on nested sheets.
    show_sizes_check->Hide();
    show_waste_check->Hide();
    show_customer_check->Hide();
    display_options_sizer->Layout();
    break;
  case t_layout_position::t_kind::rectangular: {
    t_sheet_result& sheet = project.sheet_results[static_cast<std::size_t>(where.position)];
    view_.shown_sheet_result = &sheet;
    view_.shown_shaped_sheet_result = nullptr;
    view_.shown_result_index = where.position;
    t_fraction failing;
    compute_integer_scale_for_sheet(sheet, project.technical_parameters, view_.layout_edit_scale,
                                    view_.layout_edit_digits, failing);
    show_sizes_check->Show();
    show_waste_check->Show();
    show_customer_check->Show();
    display_options_sizer->Layout();
    break;
  }
  case t_layout_position::t_kind::bar:
    view_.shown_bar_result = &project.bar_results[static_cast<std::size_t>(where.position)];
    view_.shown_sheet_result = nullptr;
    view_.shown_shaped_sheet_result = nullptr;
    view_.shown_result_index = where.position;
    show_sizes_check->Show();
    show_waste_check->Show();
    show_customer_check->Show();
    display_options_sizer->Layout();
    break;
  case t_layout_position::t_kind::none:
    view_.shown_sheet_result = nullptr;
    view_.shown_shaped_sheet_result = nullptr;
    view_.shown_result_index = -1;
    break;
  }
  shown_combined_index = where.kind == t_layout_position::t_kind::none ? -1 : index;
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
  save_tabular_button->Enable(has_sheet_results() &&
                              (view_.shown_sheet_result != nullptr || view_.shown_bar_result != nullptr));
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
  view_.shown_sheet_result = nullptr;
  view_.shown_shaped_sheet_result = nullptr;
  view_.shown_bar_result = nullptr;
  view_.shown_result_index = -1;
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
  if (!edge_to_edge_layouts()) {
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
  if (the_settings == nullptr || host_.results_run_in_progress() || !layout_shown())
    return;
  t_choose_save_current_or_all_images_window& choice = images_choice_dialog_for(this);
  choice.CentreOnParent(wxBOTH);
  if (choice.ShowModal() != wxID_OK)
    return;
  t_image_size_window& size = image_size_dialog_for(this);
  size.CentreOnParent(wxBOTH);
  if (size.ShowModal() != wxID_OK)
    return;

  // The file types in the order of the dialog's list.
  static const char* const extensions[] = {"png", "jpeg", "bmp"};
  t_interface_options& options = the_settings->interface_options;
  if (!save_picture_dialog) {
    save_picture_dialog =
        std::make_unique<wxFileDialog>(wxGetTopLevelParent(this), wxString(), wxString(), wxString(),
                                       "PNG (.png)|*.png|JPEG (.jpeg)|*.jpeg|BMP (.bmp)|*.bmp",
                                       wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, "filedlg");
    save_picture_dialog->SetFilterIndex(std::clamp(options.save_image_filter_index, 0, 2));
  }
  open_in_file_dialog_folder(*save_picture_dialog);
  save_picture_dialog->SetMessage(wxString::FromUTF8(message_texts[msg_save_picture]));
  save_picture_dialog->SetFilename(
      wxString::FromUTF8(default_file_name(message_texts[msg_sheet], make_time_stamp_text())));
  if (show_file_dialog(*save_picture_dialog) != wxID_OK)
    return;
  const int type = std::clamp(save_picture_dialog->GetFilterIndex(), 0, 2);
  const std::string path = complete_file_name(chosen_path(*save_picture_dialog), extensions[type]);
  options.image_size_to_file = size.get_height();
  options.save_all_images = choice.is_all_images_chosen() ? 1 : 0;

  auto report_failure = [](const std::string& failed, const std::string& reason = std::string()) {
    report_message(std::string(message_texts[msg_cannot_save_the_file]) + ": " + failed +
                       (reason.empty() ? std::string() : "\n" + reason),
                   message_texts[msg_error], t_message_icon::error);
  };
  // Nothing is ever written relative to the current folder.
  if (path.empty() || path.front() != '/') {
    report_failure(path);
    return;
  }
  wxBusyCursor busy;
  if (options.save_all_images != 0) {
    const t_project_document& project = host_.results_project();
    const t_sheet_pictures_outcome outcome =
        save_all_sheet_images(path, project.shaped_sheet_results, project.sheet_results, project.bar_results, options);
    if (!outcome.ok)
      report_failure(outcome.failed_path, outcome.error);
    return;
  }
  std::string reason;
  const bool saved = view_.shown_shaped_sheet_result != nullptr
                         ? save_shaped_sheet_image(*view_.shown_shaped_sheet_result, path, options, &reason)
                     : view_.shown_bar_result != nullptr
                         ? save_bar_image(*view_.shown_bar_result, path, options, &reason)
                         : save_sheet_image(*view_.shown_sheet_result, path, options, &reason);
  if (!saved)
    report_failure(path, reason);
}

void t_results_page::on_save_dxf_button_clicked(wxCommandEvent&)
{
  if (the_settings == nullptr || host_.results_run_in_progress() || !layout_shown())
    return;
  t_project_document& project = host_.results_project();
  t_dxf_export_options& options = the_settings->interface_options.dxf_export_options;
  if (export_dxf_options_dialog == nullptr)
    export_dxf_options_dialog =
        new t_export_dxf_options_window(wxGetTopLevelParent(this), "DXF Options", wxPoint(50, 50), wxSize(450, 340),
                                        app_icon != nullptr ? *app_icon : wxNullIcon);
  export_dxf_options_dialog->set_options(options);
  export_dxf_options_dialog->enable_all_diagrams_choice(result_layout_count(project));
  export_dxf_options_dialog->CentreOnScreen(wxBOTH);
  if (export_dxf_options_dialog->ShowModal() != wxID_OK)
    return;
  // Kept even when no file is chosen next.
  export_dxf_options_dialog->get_options(options);

  if (!save_dxf_dialog)
    save_dxf_dialog = std::make_unique<wxFileDialog>(wxGetTopLevelParent(this), wxString(), wxString(), wxString(),
                                                     "AutoCad DXF(.dxf)|*.dxf", wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                                                     wxDefaultPosition, wxDefaultSize, "filedlg");
  open_in_file_dialog_folder(*save_dxf_dialog);
  save_dxf_dialog->SetMessage(wxString::FromUTF8(message_texts[msg_save_dxf]));
  save_dxf_dialog->SetFilename(wxString::FromUTF8(default_file_name("DXF", make_time_stamp_text())));
  if (show_file_dialog(*save_dxf_dialog) != wxID_OK)
    return;
  const std::string path = complete_file_name(chosen_path(*save_dxf_dialog), "dxf");
  const std::string caption = message_texts[msg_error];
  // Nothing is ever written relative to the current folder.
  if (path.empty() || path.front() != '/') {
    report_message(std::string(message_texts[msg_cannot_create_file]) + " " + path, caption, t_message_icon::error);
    return;
  }
  wxBusyCursor busy;
  if (options.export_all_diagrams != 0) {
    // The files are named after the chosen one, without its extension.
    const std::filesystem::path chosen(path);
    const std::string base = (chosen.parent_path() / chosen.stem()).string();
    const t_dxf_export_outcome outcome =
        export_results_dxf(base, project.shaped_sheet_results, project.sheet_results, project.bar_results, options);
    if (!outcome.ok)
      report_message(std::string(message_texts[msg_cannot_create_file]) + " " + outcome.failed_path +
                         (outcome.error.empty() ? std::string() : "\n" + outcome.error),
                     caption, t_message_icon::error);
    return;
  }
  t_dxf_writer writer;
  if (view_.shown_shaped_sheet_result != nullptr)
    add_shaped_sheet_to_dxf(writer, *view_.shown_shaped_sheet_result, options);
  else if (view_.shown_bar_result != nullptr)
    add_bar_to_dxf(writer, *view_.shown_bar_result, options);
  else
    add_sheet_to_dxf(writer, *view_.shown_sheet_result, options);
  std::string reason;
  if (!writer.write_file(path, &reason))
    report_message(std::string(message_texts[msg_cannot_create_file]) + " " + path +
                       (reason.empty() ? std::string() : "\n" + reason),
                   caption, t_message_icon::error);
}

void t_results_page::on_print_preview_image_button_clicked(wxCommandEvent&)
{
  if (the_settings == nullptr || host_.results_run_in_progress() || !layout_shown())
    return;
  // The main window's child, whichever command asks first: the shape
  // editor's print commands reuse it.
  if (print_direction_dialog == nullptr)
    print_direction_dialog =
        new t_print_direction_selector_window(the_main_window, text(msg_print), wxDefaultPosition, wxDefaultSize,
                                              app_icon != nullptr ? *app_icon : wxNullIcon);
  print_direction_dialog->CentreOnParent(wxBOTH);
  if (print_direction_dialog->ShowModal() != wxID_OK)
    return;
  const int direction = print_direction_dialog->get_direction();
  const t_project_document& project = host_.results_project();
  const t_interface_options& options = the_settings->interface_options;
  // One printout is shown, the other prints from the preview.
  if (show_print_preview(wxGetTopLevelParent(this),
                         std::make_unique<t_printout_sheets_window>("My printout", direction, project, options),
                         std::make_unique<t_printout_sheets_window>("My printout", direction, project, options),
                         wxString::FromUTF8(message_texts[msg_print_preview]), [] {
                           report_message(message_texts[msg_there_was_a_problem_printing], message_texts[msg_error],
                                          t_message_icon::error);
                         }) == nullptr)
    report_message(std::string(message_texts[msg_error]) + "!", message_texts[msg_error], t_message_icon::error);
}

void t_results_page::on_save_tabular_button_clicked(wxCommandEvent&)
{
  // Rectangular sheets and bars have tables; the button is disabled on a
  // true-shape layout.
  if (host_.results_run_in_progress() || (view_.shown_sheet_result == nullptr && view_.shown_bar_result == nullptr))
    return;
  if (export_results_csv_options_dialog == nullptr)
    export_results_csv_options_dialog =
        new t_export_results_csv_options_window(wxGetTopLevelParent(this), "Options", wxPoint(50, 50), wxSize(450, 340),
                                                app_icon != nullptr ? *app_icon : wxNullIcon);
  t_results_csv_export_options options;
  init_results_csv_options(options);
  export_results_csv_options_dialog->set_content_choices(options);
  export_results_csv_options_dialog->CentreOnScreen(wxBOTH);
  if (export_results_csv_options_dialog->ShowModal() != wxID_OK)
    return;
  export_results_csv_options_dialog->get_options(options);

  if (!save_table_dialog)
    save_table_dialog = std::make_unique<wxFileDialog>(wxGetTopLevelParent(this), wxString(), wxString(), wxString(),
                                                       "Excel (.csv)|*.csv", wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                                                       wxDefaultPosition, wxDefaultSize, "filedlg");
  open_in_file_dialog_folder(*save_table_dialog);
  save_table_dialog->SetMessage(wxString::FromUTF8(message_texts[msg_save_files]));
  save_table_dialog->SetFilename(
      wxString::FromUTF8(default_file_name(message_texts[msg_sheet], make_time_stamp_text())));
  if (show_file_dialog(*save_table_dialog) != wxID_OK)
    return;
  const std::string path = complete_file_name(chosen_path(*save_table_dialog), "csv");
  const std::string failed = std::string(message_texts[msg_cannot_save_the_file]) + ": " + path;
  // Nothing is ever written relative to the current folder.
  if (path.empty() || path.front() != '/') {
    report_message(failed, message_texts[msg_error], t_message_icon::error);
    return;
  }
  // All results, or the shown sheet or bar alone.
  const bool one = options.all_results == 0;
  const int sheet_index = one && view_.shown_sheet_result != nullptr ? view_.shown_result_index : -1;
  const int bar_index = one && view_.shown_bar_result != nullptr ? view_.shown_result_index : -1;
  std::string reason;
  if (!export_results_csv(host_.results_project(), path.c_str(), options.list_separator, options.decimal_separator,
                          options.pieces != 0, options.waste != 0, options.cuts != 0, sheet_index, &reason, bar_index))
    report_message(failed + "\n" + reason, message_texts[msg_error], t_message_icon::error);
}

void t_results_page::on_statistics_button_clicked(wxCommandEvent&)
{
  if (!has_sheet_results())
    return;
  const t_project_document& project = host_.results_project();
  if (statistics_window == nullptr)
    statistics_window = new t_statistics_ktro_window(wxGetTopLevelParent(this), project, "Statistics", wxPoint(50, 50),
                                                     wxSize(450, 340), app_icon != nullptr ? *app_icon : wxNullIcon);
  statistics_window->use_project(project);
  statistics_window->CentreOnScreen(wxBOTH);
  if (statistics_window->ShowModal() == wxID_OK && the_settings != nullptr && the_settings->interface_layout != nullptr)
    statistics_window->save_column_widths(*the_settings->interface_layout);
}

void t_results_page::on_accept_results_clicked(wxCommandEvent&)
{
  t_project_document& project = host_.results_project();
  switch (view_.results_state) {
  case run_results_shown:
    if (!has_sheet_results())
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

void t_results_page::on_insert_piece_clicked(wxCommandEvent&)
{
  // Pieces go by hand onto rectangular sheets only, never while a run
  // writes the results, nor onto results read from a file or accepted.
  t_sheet_result* sheet = view_.shown_sheet_result;
  if (sheet == nullptr || host_.results_run_in_progress() || view_.results_from_file || sheet->accepted != 0 ||
      view_.clicked_waste_index < 0) {
    view_.clicked_waste_index = -1;
    return;
  }
  t_project_document& project = host_.results_project();
  if (insert_piece_dialog == nullptr)
    insert_piece_dialog =
        new t_insert_piece_rectangular_window(wxGetTopLevelParent(this), project, "Insert piece", wxPoint(50, 50),
                                              wxSize(450, 340), app_icon != nullptr ? *app_icon : wxNullIcon);
  insert_piece_dialog->CentreOnParent(wxBOTH);
  insert_piece_dialog->reset();
  if (insert_piece_dialog->ShowModal() != wxID_OK) {
    view_.clicked_waste_index = -1;
    return;
  }
  t_part part;
  insert_piece_dialog->get_part(part);
  const int waste = view_.clicked_waste_index;
  const t_waste clicked = waste < sheet->num_wastes() ? sheet->wastes[static_cast<std::size_t>(waste)] : t_waste();

  transfer();
  layout_edit_view.clicked_piece_index = -1;
  layout_edit_view.dragged_piece_index = -1;
  layout_edit_view.clicked_waste_index = waste;
  std::int32_t row = -1;
  // The piece goes into the corner of the free area nearest the click.
  const t_layout_insert_status status = insert_part_at_clicked_waste(
      layout_transfer, *sheet, part, sheet_x(view_.mouse_down_x), sheet_y(view_.mouse_down_y), row);
  // Counted once in the statistics, whatever the editor did.
  return_sheet_to_statistics(layout_transfer);
  // The scale chosen for the sheet with the new piece is the view's now.
  view_.layout_edit_scale = layout_edit_view.layout_edit_scale;
  view_.layout_edit_digits = layout_edit_view.layout_edit_digits;
  view_.clicked_waste_index = -1;
  switch (status) {
  case t_layout_insert_status::done:
    // The results differ from the run's now: they can no longer be
    // accepted as a run's.
    view_.results_state = no_results_shown;
    update_accept_button();
    host_.results_part_inserted(row);
    host_.results_parts_modified();
    results_drawing_panel->rebuild_drawing();
    break;
  case t_layout_insert_status::no_scale:
    report_message("Scale out of range!", message_texts[msg_error], t_message_icon::error);
    break;
  case t_layout_insert_status::no_room:
    // Nothing changed, so the results stay as acceptable as they were; the
    // user is told why the sheet shows no new piece.
    report_message(insert_piece_no_room_text(part.length, part.width, clicked.length, clicked.width),
                   message_texts[msg_insert_piece], t_message_icon::warning);
    break;
  default:
    report_message(message_texts[msg_the_sheet_cannot_be_edited], message_texts[msg_insert_piece],
                   t_message_icon::warning);
    break;
  }
}

std::string t_results_page::insert_piece_no_room_text(const t_fraction& length, const t_fraction& width,
                                                      const t_fraction& free_length, const t_fraction& free_width)
{
  return std::string(message_texts[msg_the_piece_does_not_fit_into_the_free_area]) + " " +
         fraction_to_narrow_text(length) + " x " + fraction_to_narrow_text(width) + "; " +
         fraction_to_narrow_text(free_length) + " x " + fraction_to_narrow_text(free_width);
}

bool t_results_page::layout_shown() const
{
  return view_.shown_sheet_result != nullptr || view_.shown_shaped_sheet_result != nullptr ||
         view_.shown_bar_result != nullptr;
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
  const bool enabled = has_sheet_results();
  for (const t_toolbar_command& row : toolbar_commands)
    if (row.member != &t_results_page::accept_button && row.member != &t_results_page::xy_button)
      (this->*row.member)->Enable(enabled);
  enable_save_tabular_button();
  for (const t_display_control& row : display_controls)
    control_of(*this, row)->Enable(enabled);
  // Bars are never arranged by hand.
  manual_arrange_check->Enable(enabled && view_.shown_bar_result == nullptr);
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
  for (const t_popup_item& row : popup_items)
    (this->*row.menu)->SetLabel(row.id, row.shown.get());
  for (std::size_t i = 0; i < result_toggles.size(); ++i)
    if (result_toggles[i] != nullptr)
      result_toggles[i]->SetToolTip(wxString::FromUTF8(result_toggle_tooltip(result_quantities[i])));
}

// ---- Hand editing of the shown sheet --------------------------------------------------------

bool t_results_page::results_exist()
{
  return has_sheet_results();
}

bool t_results_page::edge_to_edge_layouts() const
{
  return host_.results_project().technical_parameters.rectangular.which_optimization_engine == 0;
}

bool t_results_page::editing_allowed()
{
  return has_sheet_results() && options().move_pieces != 0 && !view_.results_from_file &&
         view_.shown_bar_result == nullptr &&
         (view_.shown_sheet_result == nullptr || view_.shown_sheet_result->accepted == 0);
}

t_layout_transfer& t_results_page::transfer()
{
  layout_transfer.project = &host_.results_project();
  layout_edit_view.layout_edit_scale = view_.layout_edit_scale;
  layout_edit_view.layout_edit_digits = view_.layout_edit_digits;
  return layout_transfer;
}

double t_results_page::sheet_x(int x) const
{
  return screen_to_drawing_x(x, view_.view_offset_x, view_.view_zoom);
}

double t_results_page::sheet_y(int y) const
{
  return screen_to_drawing_y(y, view_.view_offset_y, results_drawing_panel->GetClientSize().y, options().mirror != 0,
                             view_.view_zoom);
}

void t_results_page::edited()
{
  results_drawing_panel->rebuild_drawing();
  host_.results_edited();
}

int t_results_page::shaped_piece_at(int x, int y, bool innermost) const
{
  const t_shaped_sheet_result* sheet = view_.shown_shaped_sheet_result;
  if (sheet == nullptr)
    return -1;
  const int height = results_drawing_panel->GetClientSize().y;
  const bool mirror = options().mirror != 0;
  int found = -1;
  for (int i = 0; i < sheet->num_pieces(); ++i) {
    const t_shaped_piece& piece = sheet->pieces[static_cast<std::size_t>(i)];
    if (!point_in_shaped_piece(x, y, piece, view_.view_offset_x, view_.view_offset_y, height, view_.view_zoom, mirror))
      continue;
    if (!innermost)
      return i;
    // A piece lying in another's hole is the one the user points at.
    if (found < 0 || piece.inside_other_part > sheet->pieces[static_cast<std::size_t>(found)].inside_other_part)
      found = i;
  }
  return found;
}

bool t_results_page::begin_shaped_piece_drag(int x, int y)
{
  const int index = shaped_piece_at(x, y, true);
  if (index < 0)
    return false;
  const t_shaped_piece& piece = view_.shown_shaped_sheet_result->pieces[static_cast<std::size_t>(index)];
  const int height = results_drawing_panel->GetClientSize().y;
  const bool mirror = options().mirror != 0;
  if (piece.main_shape.polygon)
    make_screen_polygon(view_.dragged_piece_shape, *piece.main_shape.polygon, view_.view_offset_x, view_.view_offset_y,
                        height, mirror, view_.view_zoom);
  else if (piece.main_shape.circle)
    make_screen_circle(view_.dragged_piece_shape, *piece.main_shape.circle, view_.view_offset_x, view_.view_offset_y,
                       height, mirror, view_.view_zoom);
  else
    return false;
  view_.dragged_piece_index = index;
  return true;
}

void t_results_page::drop_shaped_piece()
{
  t_shaped_sheet_result* sheet = view_.shown_shaped_sheet_result;
  const int index = view_.dragged_piece_index;
  if (sheet == nullptr || view_.dragged_piece_shape == nullptr || index < 0 || index >= sheet->num_pieces() ||
      !(view_.view_zoom > 0))
    return;
  const bool mirror = options().mirror != 0;
  // The pointer's travel in sheet units, kept exact: in a metre or inch
  // project a whole unit is far more than a pixel.
  const double dx = (view_.mouse_last_x - view_.mouse_down_x) / view_.view_zoom;
  const double travel_y = (view_.mouse_last_y - view_.mouse_down_y) / view_.view_zoom;
  const double dy = mirror ? -travel_y : travel_y;
  const double turned = view_.dragged_piece_shape->rotation;
  const double angle = mirror ? turned : -turned;
  if (dx == 0 && dy == 0 && std::fmod(angle, 360.0) == 0)
    return;
  const t_point centre{sheet_x(view_.mouse_down_x), sheet_y(view_.mouse_down_y)};
  if (!move_shaped_piece(host_.results_project(), *sheet, index, centre, angle, dx, dy))
    return;
  // The view stays where it is, even when the piece went beyond the sheet.
  const t_bounds kept = view_.drawing.bounds;
  edited();
  view_.drawing.bounds = kept;
  // The piece stays where it was put, but it cannot be cut there.
  if (!check_shaped_piece_on_sheet(*sheet, index).empty())
    report_message(message_texts[msg_the_piece_overlaps_another_piece], "Message", t_message_icon::warning);
}

bool t_results_page::begin_piece_drag(int x, int y)
{
  view_.dragged_piece_index = -1;
  view_.dragged_piece = nullptr;
  if (view_.shown_shaped_sheet_result != nullptr)
    return editing_allowed() && begin_shaped_piece_drag(x, y);
  t_sheet_result* sheet = view_.shown_sheet_result;
  if (!editing_allowed() || sheet == nullptr || !edge_to_edge_layouts())
    return false;
  const int height = results_drawing_panel->GetClientSize().y;
  const bool mirror = options().mirror != 0;
  for (int i = 0; i < sheet->num_pieces(); ++i) {
    const t_placed_piece& piece = sheet->pieces[static_cast<std::size_t>(i)];
    if (!point_in_placed_piece(x, y, piece, view_.view_offset_x, view_.view_offset_y, height, view_.view_zoom, mirror))
      continue;
    // A sheet that does not load (a value beyond the editor's integers)
    // cannot be edited.
    if (!load_sheet_into_layout_editor(transfer(), *sheet))
      return false;
    view_.dragged_piece_index = i;
    view_.dragged_piece = &sheet->pieces[static_cast<std::size_t>(i)];
    view_.dragged_piece->manually_rotated = 0;
    view_.dragged_piece_rectangle =
        placed_piece_screen_rectangle(piece, view_.view_offset_x, view_.view_offset_y, height, mirror, view_.view_zoom);
    return true;
  }
  return false;
}

void t_results_page::turn_dragged_piece()
{
  const t_shaped_sheet_result* shaped = view_.shown_shaped_sheet_result;
  const int index = view_.dragged_piece_index;
  if (shaped != nullptr && view_.dragged_piece_shape != nullptr && index >= 0 && index < shaped->num_pieces()) {
    // Each click turns the outline once more by the part's step, about the
    // point where the drag began.
    const double step = shaped->pieces[static_cast<std::size_t>(index)].rotation_step;
    view_.dragged_piece_shape->rotate(view_.mouse_down_x, view_.mouse_down_y, -step);
    view_.dragged_piece_shape->rotation += step;
    return;
  }
  t_placed_piece* piece = view_.dragged_piece;
  if (piece != nullptr && piece->allow_rotation != 0)
    piece->manually_rotated = piece->manually_rotated == 0 ? 1 : 0;
}

void t_results_page::drop_piece()
{
  if (view_.shown_shaped_sheet_result != nullptr) {
    drop_shaped_piece();
    return;
  }
  t_sheet_result* sheet = view_.shown_sheet_result;
  t_placed_piece* piece = view_.dragged_piece;
  if (sheet == nullptr || piece == nullptr)
    return;
  // The dropped outline's upper-left screen corner picks the free area and
  // the corner of it the piece goes into.
  const int x = view_.dragged_piece_rectangle.x + view_.mouse_last_x - view_.mouse_down_x;
  const int y = view_.dragged_piece_rectangle.y + view_.mouse_last_y - view_.mouse_down_y;
  const bool turn = piece->manually_rotated != 0;
  const bool moved = move_piece_to_point(transfer(), *sheet, view_.dragged_piece_index, sheet_x(x), sheet_y(y), turn);
  piece->manually_rotated = 0;
  if (moved)
    edited();
}

bool t_results_page::context_click(int x, int y)
{
  if (!editing_allowed())
    return true;
  view_.clicked_piece_index = -1;
  view_.clicked_waste_index = -1;
  if (view_.shown_shaped_sheet_result != nullptr) {
    // Nothing can be inserted into a nested sheet, so only a piece offers a
    // command.
    view_.clicked_piece_index = shaped_piece_at(x, y, false);
    if (view_.clicked_piece_index >= 0) {
      view_.mouse_down_x = x;
      view_.mouse_down_y = y;
      pop_up_menu(*delete_piece_menu);
    }
    return true;
  }
  t_sheet_result* sheet = view_.shown_sheet_result;
  if (sheet == nullptr)
    return true;
  const int height = results_drawing_panel->GetClientSize().y;
  const bool mirror = options().mirror != 0;
  if (edge_to_edge_layouts()) {
    // One click, one menu: a piece deleted from its menu leaves a free area
    // under the pointer, which must not offer a piece in its place.
    switch (cut_or_piece_menu(*sheet, x, y, height, mirror)) {
    case t_context_hit::cut: return false;
    case t_context_hit::piece: return true;
    case t_context_hit::nothing: break;
    }
  }
  // A piece can be inserted into a waste whichever engine made the sheet.
  for (int i = 0; i < sheet->num_wastes() && view_.clicked_waste_index < 0; ++i)
    if (point_in_waste(x, y, sheet->wastes[static_cast<std::size_t>(i)], view_.view_offset_x, view_.view_offset_y,
                       height, view_.view_zoom, mirror))
      view_.clicked_waste_index = i;
  if (view_.clicked_waste_index >= 0) {
    view_.mouse_down_x = x;
    view_.mouse_down_y = y;
    pop_up_menu(*insert_piece_menu);
  }
  return true;
}

t_results_page::t_context_hit t_results_page::cut_or_piece_menu(t_sheet_result& sheet_result, int x, int y, int height,
                                                                bool mirror)
{
  t_sheet_result* sheet = &sheet_result;
  view_.clicked_cut_index = -1;
  for (int i = 0; i < sheet->num_cuts() && view_.clicked_cut_index < 0; ++i)
    if (point_near_cut(x, y, sheet->cuts[static_cast<std::size_t>(i)], view_.view_offset_x, view_.view_offset_y, height,
                       view_.view_zoom, mirror))
      view_.clicked_cut_index = i;
  if (view_.clicked_cut_index >= 0) {
    // A cut under the pointer wins over the piece beside it.
    switch (cut_offer_at(transfer(), *sheet, view_.clicked_cut_index, sheet_x(x), sheet_y(y))) {
    case t_cut_offer::delete_cut: pop_up_menu(*delete_cut_menu); break;
    case t_cut_offer::change_direction:
      view_.mouse_last_x = x;
      view_.mouse_last_y = y;
      pop_up_menu(*change_direction_menu);
      break;
    case t_cut_offer::none: view_.clicked_cut_index = -1; break;
    }
    return t_context_hit::cut;
  }
  for (int i = 0; i < sheet->num_pieces() && view_.clicked_piece_index < 0; ++i)
    if (point_in_placed_piece(x, y, sheet->pieces[static_cast<std::size_t>(i)], view_.view_offset_x,
                              view_.view_offset_y, height, view_.view_zoom, mirror))
      view_.clicked_piece_index = i;
  if (view_.clicked_piece_index < 0)
    return t_context_hit::nothing;
  view_.mouse_down_x = x;
  view_.mouse_down_y = y;
  pop_up_menu(*delete_piece_menu);
  return t_context_hit::piece;
}

void t_results_page::on_delete_piece_clicked(wxCommandEvent&)
{
  const int index = view_.clicked_piece_index;
  view_.clicked_piece_index = -1;
  if (t_shaped_sheet_result* shaped = view_.shown_shaped_sheet_result; shaped != nullptr) {
    if (editing_allowed() && !host_.results_run_in_progress() &&
        remove_shaped_piece(host_.results_project(), *shaped, index))
      edited();
    return;
  }
  t_sheet_result* sheet = view_.shown_sheet_result;
  if (sheet == nullptr || !editing_allowed() || !edge_to_edge_layouts())
    return;
  if (remove_piece_at(transfer(), *sheet, index))
    edited();
}

void t_results_page::on_delete_cut_clicked(wxCommandEvent&)
{
  const int cut = view_.clicked_cut_index;
  view_.clicked_cut_index = -1;
  t_sheet_result* sheet = view_.shown_sheet_result;
  if (sheet == nullptr || !editing_allowed() || !edge_to_edge_layouts())
    return;
  if (delete_cut_at(transfer(), *sheet, cut))
    edited();
}

void t_results_page::on_change_cut_direction_clicked(wxCommandEvent&)
{
  const int cut = view_.clicked_cut_index;
  view_.clicked_cut_index = -1;
  t_sheet_result* sheet = view_.shown_sheet_result;
  if (sheet == nullptr || !editing_allowed() || !edge_to_edge_layouts())
    return;
  if (change_cut_direction_at(transfer(), *sheet, cut, sheet_x(view_.mouse_last_x), sheet_y(view_.mouse_last_y)))
    edited();
}
