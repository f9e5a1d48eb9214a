#pragma once
// The start page, the parts and stock toolbars and the menus of the data
// side of the main window, one table per area. A row names its control (the
// window's member, or the menu id), the text it is created with, the text
// and tooltip the relabelling gives it, its picture and its command. The
// builders and the relabelling both loop over these tables, so a control's
// text lives in one place and a new command is one row.
//
// A row belongs to the object that owns its control and runs its command:
// the start page (t_start_page), the parts page (t_parts_page) or the stock
// page (t_stock_page). Where one dispatcher serves several rows, its comment
// names the handlers it stands for.
//
// GUI thread only.

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include <span>

#include "settings/interface_layout.h"
#include "windows/main/wx/main_window_ids.h"
#include "windows/main/wx/pictures.h"

class t_start_page;
class t_parts_page;
class t_stock_page;

inline constexpr int k_no_message = -1;

// A text the window shows: a message of the language loaded at the moment
// of use, followed by a fixed piece and then a second message where they
// are given ("Open" "+" "Append", "Additional" "..."); or a fixed word
// alone, the same in every language. A text with nothing given is no text.
struct t_window_text {
  int message;
  const char* fixed;
  int then;

  constexpr bool empty() const { return message == k_no_message && fixed == nullptr && then == k_no_message; }
  wxString make() const;
};

constexpr t_window_text message_text(int message, const char* fixed = nullptr, int then = k_no_message)
{
  return {message, fixed, then};
}
constexpr t_window_text fixed_text(const char* fixed)
{
  return {k_no_message, fixed, k_no_message};
}
inline constexpr t_window_text no_text = {k_no_message, nullptr, k_no_message};

// A command of the object that owns the control (t_owner).
template <class t_owner>
using t_window_command = void (t_owner::*)(wxCommandEvent&);

// A push button with a picture left of its label, bound with the button
// event on the button itself.
template <class t_owner>
struct t_button_row {
  wxButton* t_owner::*member;
  int row;                // which row of its toolbar it goes in (the parts toolbar has two)
  t_window_text created;  // read when the window is built
  t_window_text shown;    // set by the relabelling; no text: keeps the created one
  t_window_text tooltip;  // set with the shown text; no text: none
  bool fitted;            // made its new best size once relabelled
  t_picture picture;
  t_window_command<t_owner> command;
};

// A check box, bound with the check box event on itself.
template <class t_owner>
struct t_check_row {
  wxCheckBox* t_owner::*member;
  t_window_text created;
  t_window_text shown;
  t_window_command<t_owner> command;
};

// A normal menu item, bound on its owner with the menu event and its id
// (the owner pops the menu up).
template <class t_owner>
struct t_menu_row {
  int id;
  t_window_text created;
  t_window_text help;   // the item's help text, given at creation
  t_window_text shown;  // no text: keeps the created caption
  t_window_command<t_owner> command;
};

// A check item of a Columns menu. Item k of a menu shows and hides column k
// of its table's column list (parts_column_flags(), stock_column_flags()):
// its tick follows that column's flag and, once relabelled, it shows the
// column's title. The commands are on_columns_menu's.
struct t_columns_item {
  int id;
  const char* created;
  unsigned char t_interface_layout::*flag;
  int title;
};

// ---- The tables -------------------------------------------------------------------
std::span<const t_button_row<t_start_page>> start_page_buttons();
std::span<const t_check_row<t_start_page>> start_page_checks();
std::span<const t_button_row<t_parts_page>> parts_toolbar_buttons();
std::span<const t_button_row<t_stock_page>> stock_toolbar_buttons();
std::span<const t_menu_row<t_parts_page>> additional_menu_rows();
std::span<const t_menu_row<t_parts_page>> parts_context_menu_rows();
std::span<const t_menu_row<t_stock_page>> stock_context_menu_rows();
std::span<const t_columns_item> parts_columns_items();
std::span<const t_columns_item> stock_columns_items();

// ---- What the owners do with them ------------------------------------------------
// A button of the given style with its picture of this size, made in
// `parent`; the owner binds and places it.
wxButton* make_row_button(wxWindow* parent, const t_window_text& created, t_picture picture, long style,
                          int picture_size);
void set_row_button_texts(wxButton& button, const t_window_text& shown, const t_window_text& tooltip, bool fitted);

// Creates the buttons in `parent` with the given style and picture size,
// binds each to its owner's command and adds it to sizers[row] (proportion
// 0, expand, no border).
template <class t_owner>
void create_buttons(t_owner& owner, wxWindow* parent, std::span<const t_button_row<t_owner>> rows,
                    std::span<wxSizer* const> sizers, long style, int picture_size)
{
  for (const t_button_row<t_owner>& row : rows) {
    wxButton* button = make_row_button(parent, row.created, row.picture, style, picture_size);
    button->Bind(wxEVT_BUTTON, row.command, &owner);
    sizers[static_cast<std::size_t>(row.row)]->Add(button, 0, wxEXPAND, 0);
    owner.*row.member = button;
  }
}

template <class t_owner>
void set_button_texts(t_owner& owner, std::span<const t_button_row<t_owner>> rows)
{
  for (const t_button_row<t_owner>& row : rows)
    set_row_button_texts(*(owner.*row.member), row.shown, row.tooltip, row.fitted);
}

template <class t_owner>
void set_check_texts(t_owner& owner, std::span<const t_check_row<t_owner>> rows)
{
  for (const t_check_row<t_owner>& row : rows)
    (owner.*row.member)->SetLabel(row.shown.make());
}

template <class t_owner>
void create_menu(t_owner& owner, wxMenu& menu, std::span<const t_menu_row<t_owner>> rows)
{
  for (const t_menu_row<t_owner>& row : rows) {
    menu.Append(row.id, row.created.make(), row.help.make());
    owner.Bind(wxEVT_MENU, row.command, &owner, row.id);
  }
}

template <class t_owner>
void set_menu_texts(wxMenu& menu, std::span<const t_menu_row<t_owner>> rows)
{
  for (const t_menu_row<t_owner>& row : rows)
    if (!row.shown.empty())
      menu.SetLabel(row.id, row.shown.make());
}

// The check items, each bound on the owner to its on_columns_menu.
template <class t_owner>
void create_columns_menu(t_owner& owner, wxMenu& menu, std::span<const t_columns_item> items)
{
  for (const t_columns_item& item : items) {
    menu.AppendCheckItem(item.id, item.created);
    owner.Bind(wxEVT_MENU, &t_owner::on_columns_menu, &owner, item.id);
  }
}
void set_columns_menu_texts(wxMenu& menu, std::span<const t_columns_item> items);
// Ticks each item exactly when its column's flag is set.
void check_columns_menu(wxMenu& menu, std::span<const t_columns_item> items, const t_interface_layout& layout);
// The position of the item with this id, which is its column's position in
// the table's column list; -1 when the menu has no such item.
int columns_item_of(std::span<const t_columns_item> items, int id);
