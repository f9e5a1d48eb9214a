#include "windows/main/wx/results_editing.h"

#include <cmath>

#include "checks/shaped_sheet_check.h"
#include "dialogs/wx/insert_piece_window.h"
#include "drawing/pixel_mapping.h"
#include "drawing/results_view.h"
#include "foundation/number_text.h"
#include "layout_editor/layout_editor.h"
#include "layout_editor/shaped_sheet_edits.h"
#include "messages/message_reporter.h"
#include "project/part.h"
#include "project/project_document.h"
#include "project/summarize_results.h"
#include "settings/interface_settings.h"
#include "texts/message_table.h"
#include "windows/main/wx/application.h"
#include "windows/main/wx/pictures.h"

namespace {

const t_interface_options& options()
{
  static const t_interface_options defaults;
  return the_settings != nullptr ? the_settings->interface_options : defaults;
}

using t_handler = void (t_results_editing::*)(wxCommandEvent&);

// ---- Pop-up menus of the drawing: one item each ----------------------------------------
// "Delete cut" keeps the text it is made with.
struct t_popup_item {
  std::unique_ptr<wxMenu> t_results_editing::*menu;
  int id;
  const char* created;
  int shown;  // a message, or -1: the created text stays
  t_picture picture;
  t_handler handler;
};

const t_popup_item popup_items[] = {
    // on_delete_piece_clicked
    {&t_results_editing::delete_piece_menu, id_delete_piece, "Delete piece", msg_delete_piece, t_picture::red_cross,
     &t_results_editing::on_delete_piece_clicked},
    // on_insert_piece_clicked
    {&t_results_editing::insert_piece_menu, id_insert_piece, "Insert piece", msg_insert_piece, t_picture::green_plus,
     &t_results_editing::on_insert_piece_clicked},
    // on_delete_cut_clicked
    {&t_results_editing::delete_cut_menu, id_delete_cut, "Delete cut", -1, t_picture::red_cross,
     &t_results_editing::on_delete_cut_clicked},
    // on_change_cut_direction_clicked
    {&t_results_editing::change_direction_menu, id_change_direction, "Change direction", msg_change_cut_direction,
     t_picture::turning_arrow, &t_results_editing::on_change_cut_direction_clicked},
};

}  // namespace

t_results_editing::t_results_editing(wxWindow& page, t_sheet_view_panel& panel, t_results_editing_host& host,
                                     t_results_view& view)
    : page_(page), panel_(panel), host_(host), view_(view)
{
  create_popup_menus();
  the_layout_editor = std::make_unique<t_layout_editor>();
  layout_transfer.editor = the_layout_editor.get();
  layout_transfer.view = &layout_edit_view;
  // A run writes the result lists on its worker: no sheet is loaded then.
  layout_transfer.run_in_progress = [this] { return host_.results_run_in_progress(); };
  pop_up_menu = [this](wxMenu& menu) { panel_.PopupMenu(&menu); };
  panel_.set_editing(this);
}

t_results_editing::~t_results_editing()
{
  // The panel and the page may outlive this object: they must not call back.
  panel_.set_editing(nullptr);
  for (const t_popup_item& row : popup_items)
    page_.Unbind(wxEVT_MENU, row.handler, this, row.id);
}

void t_results_editing::create_popup_menus()
{
  for (const t_popup_item& row : popup_items) {
    auto& menu = this->*row.menu;
    menu = std::make_unique<wxMenu>();
    auto* item = new wxMenuItem(menu.get(), row.id, wxString::FromUTF8(row.created));
    item->SetBitmap(make_picture(row.picture, 16));
    menu->Append(item);
    // The drawing pops them up, so their commands come up to the page.
    page_.Bind(wxEVT_MENU, row.handler, this, row.id);
  }
}

void t_results_editing::set_texts()
{
  for (const t_popup_item& row : popup_items)
    if (row.shown >= 0)
      (this->*row.menu)->SetLabel(row.id, wxString::FromUTF8(message_texts[row.shown]));
}

// ---- Conditions and units --------------------------------------------------------------

bool t_results_editing::results_exist()
{
  return has_result_layouts(host_);
}

bool t_results_editing::edge_to_edge_layouts()
{
  return host_.results_project().technical_parameters.rectangular.which_optimization_engine == 0;
}

bool t_results_editing::editing_allowed()
{
  const t_shown_layout& shown = view_.shown_layout;
  return has_result_layouts(host_) && options().move_pieces != 0 && !view_.results_from_file &&
         shown.bar() == nullptr && (shown.sheet() == nullptr || shown.sheet()->accepted == 0);
}

t_layout_transfer& t_results_editing::transfer()
{
  layout_transfer.project = &host_.results_project();
  layout_edit_view.layout_edit_scale = view_.layout_edit_scale;
  layout_edit_view.layout_edit_digits = view_.layout_edit_digits;
  return layout_transfer;
}

double t_results_editing::sheet_x(int x) const
{
  return screen_to_drawing_x(x, view_.view_offset_x, view_.view_zoom);
}

double t_results_editing::sheet_y(int y) const
{
  return screen_to_drawing_y(y, view_.view_offset_y, panel_.GetClientSize().y, options().mirror != 0, view_.view_zoom);
}

void t_results_editing::summarize()
{
  // What the statistics show (the parts used, the remainders and scrap, the
  // edge bands) follows the sheets as they are now. The edit has put its
  // sheet back into the material statistics already, so the summaries are
  // made from the results alone.
  t_project_document& project = host_.results_project();
  if (view_.shown_layout.shaped_sheet() != nullptr) {
    summarize_true_shape_results(project);
    return;
  }
  summarize_rectangular_results(project);
  summarize_edge_band_usage(project);
}

void t_results_editing::edited()
{
  summarize();
  panel_.rebuild_drawing();
  host_.editing_sheet_edited();
}

// ---- Dragging and turning pieces ---------------------------------------------------------

int t_results_editing::shaped_piece_at(int x, int y, bool innermost) const
{
  const t_shaped_sheet_result* sheet = view_.shown_layout.shaped_sheet();
  if (sheet == nullptr)
    return -1;
  const int height = panel_.GetClientSize().y;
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

bool t_results_editing::begin_shaped_piece_drag(int x, int y)
{
  const int index = shaped_piece_at(x, y, true);
  if (index < 0)
    return false;
  const t_shaped_piece& piece = view_.shown_layout.shaped_sheet()->pieces[static_cast<std::size_t>(index)];
  const int height = panel_.GetClientSize().y;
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

void t_results_editing::drop_shaped_piece()
{
  t_shaped_sheet_result* sheet = view_.shown_layout.shaped_sheet();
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

bool t_results_editing::begin_piece_drag(int x, int y)
{
  view_.dragged_piece_index = -1;
  view_.dragged_piece = nullptr;
  if (view_.shown_layout.shaped_sheet() != nullptr)
    return editing_allowed() && begin_shaped_piece_drag(x, y);
  t_sheet_result* sheet = view_.shown_layout.sheet();
  if (!editing_allowed() || sheet == nullptr || !edge_to_edge_layouts())
    return false;
  const int height = panel_.GetClientSize().y;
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

void t_results_editing::turn_dragged_piece()
{
  const t_shaped_sheet_result* shaped = view_.shown_layout.shaped_sheet();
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

void t_results_editing::drop_piece()
{
  if (view_.shown_layout.shaped_sheet() != nullptr) {
    drop_shaped_piece();
    return;
  }
  t_sheet_result* sheet = view_.shown_layout.sheet();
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

// ---- Right clicks and the pop-up commands --------------------------------------------------

bool t_results_editing::context_click(int x, int y)
{
  if (!editing_allowed())
    return true;
  view_.clicked_piece_index = -1;
  view_.clicked_waste_index = -1;
  if (view_.shown_layout.shaped_sheet() != nullptr) {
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
  t_sheet_result* sheet = view_.shown_layout.sheet();
  if (sheet == nullptr)
    return true;
  const int height = panel_.GetClientSize().y;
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

t_results_editing::t_context_hit t_results_editing::cut_or_piece_menu(t_sheet_result& sheet, int x, int y, int height,
                                                                      bool mirror)
{
  view_.clicked_cut_index = -1;
  for (int i = 0; i < sheet.num_cuts() && view_.clicked_cut_index < 0; ++i)
    if (point_near_cut(x, y, sheet.cuts[static_cast<std::size_t>(i)], view_.view_offset_x, view_.view_offset_y, height,
                       view_.view_zoom, mirror))
      view_.clicked_cut_index = i;
  if (view_.clicked_cut_index >= 0) {
    // A cut under the pointer wins over the piece beside it.
    switch (cut_offer_at(transfer(), sheet, view_.clicked_cut_index, sheet_x(x), sheet_y(y))) {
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
  for (int i = 0; i < sheet.num_pieces() && view_.clicked_piece_index < 0; ++i)
    if (point_in_placed_piece(x, y, sheet.pieces[static_cast<std::size_t>(i)], view_.view_offset_x, view_.view_offset_y,
                              height, view_.view_zoom, mirror))
      view_.clicked_piece_index = i;
  if (view_.clicked_piece_index < 0)
    return t_context_hit::nothing;
  view_.mouse_down_x = x;
  view_.mouse_down_y = y;
  pop_up_menu(*delete_piece_menu);
  return t_context_hit::piece;
}

void t_results_editing::on_delete_piece_clicked(wxCommandEvent&)
{
  const int index = view_.clicked_piece_index;
  view_.clicked_piece_index = -1;
  if (t_shaped_sheet_result* shaped = view_.shown_layout.shaped_sheet(); shaped != nullptr) {
    if (editing_allowed() && remove_shaped_piece(host_.results_project(), *shaped, index))
      edited();
    return;
  }
  t_sheet_result* sheet = view_.shown_layout.sheet();
  if (sheet == nullptr || !editing_allowed() || !edge_to_edge_layouts())
    return;
  if (remove_piece_at(transfer(), *sheet, index))
    edited();
}

void t_results_editing::on_delete_cut_clicked(wxCommandEvent&)
{
  const int cut = view_.clicked_cut_index;
  view_.clicked_cut_index = -1;
  t_sheet_result* sheet = view_.shown_layout.sheet();
  if (sheet == nullptr || !editing_allowed() || !edge_to_edge_layouts())
    return;
  if (delete_cut_at(transfer(), *sheet, cut))
    edited();
}

void t_results_editing::on_change_cut_direction_clicked(wxCommandEvent&)
{
  const int cut = view_.clicked_cut_index;
  view_.clicked_cut_index = -1;
  t_sheet_result* sheet = view_.shown_layout.sheet();
  if (sheet == nullptr || !editing_allowed() || !edge_to_edge_layouts())
    return;
  if (change_cut_direction_at(transfer(), *sheet, cut, sheet_x(view_.mouse_last_x), sheet_y(view_.mouse_last_y)))
    edited();
}

void t_results_editing::on_insert_piece_clicked(wxCommandEvent&)
{
  // Pieces go by hand onto rectangular sheets only, never while a run
  // writes the results, nor onto results read from a file or accepted.
  t_sheet_result* sheet = view_.shown_layout.sheet();
  if (sheet == nullptr || host_.results_run_in_progress() || view_.results_from_file || sheet->accepted != 0 ||
      view_.clicked_waste_index < 0) {
    view_.clicked_waste_index = -1;
    return;
  }
  t_project_document& project = host_.results_project();
  if (insert_piece_dialog == nullptr)
    insert_piece_dialog =
        new t_insert_piece_rectangular_window(wxGetTopLevelParent(&page_), project, "Insert piece", wxPoint(50, 50),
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
    summarize();
    host_.editing_piece_inserted(row);
    panel_.rebuild_drawing();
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

std::string t_results_editing::insert_piece_no_room_text(const t_fraction& length, const t_fraction& width,
                                                         const t_fraction& free_length, const t_fraction& free_width)
{
  return std::string(message_texts[msg_the_piece_does_not_fit_into_the_free_area]) + " " +
         fraction_to_narrow_text(length) + " x " + fraction_to_narrow_text(width) + "; " +
         fraction_to_narrow_text(free_length) + " x " + fraction_to_narrow_text(free_width);
}
