/*
 * Shows a delimited text file as a preview table, lets the user map its columns onto part fields,
 * and turns the ticked rows into parts on OK. Each showing runs on_show, which sets the texts and
 * then has reload_file fill `file`; `table` is a reference into it, so the preview list, the
 * separator handler and the final check see the same rows. The column menu writes field keys into
 * `titles`, which the list displays and parse_import_data hands to the core. The file path and
 * set_columns must come before the showing, and `parts` counts only while parts_ready is set.
 */
#include "dialogs/wx/import_data_window.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/utils.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>

#include "foundation/compiler_quirks.h"
#include "messages/message_reporter.h"
#include "texts/message_table.h"

namespace {

// The suffix is added after the translated word, so one message can serve two boxes: msg_comma
// with " (,)" labels an item of both the list box and the decimal box.
wxString text(int message, const char* suffix = "")
{
  return wxString::FromUTF8(message_texts[message]) + wxString::FromUTF8(suffix);
}

// The characters of the separator boxes' items, by position.
constexpr char list_separators[] = {';', ',', ' ', '\t'};
// Both arrays are indexed by a radio box selection, so their order must stay that of the items
// built in the constructor and relabelled in set_texts. The comma is at position 1 in both, which
// on_separator_changed relies on.
constexpr char decimal_separators[] = {'.', ','};

}  // namespace

t_import_data_window::t_import_data_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                                           const wxSize& size, const wxIcon& icon)
    : wxDialog(parent, wxID_ANY, title, position, size, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "dialog")
{
  SetIcon(icon);
  Bind(wxEVT_SHOW, &t_import_data_window::on_show, this);

  const wxString list_items[] = {"Semicolon (;)", "Comma (,)", "Space ( )", "Tab"};
  list_separator_box = new wxRadioBox(this, wxID_ANY, "List separator", wxDefaultPosition, wxDefaultSize, 4, list_items,
                                      4, wxRA_SPECIFY_COLS);
  list_separator_box->Bind(wxEVT_RADIOBOX, &t_import_data_window::on_separator_changed, this);
  list_separator_box->SetSelection(0);

  const wxString decimal_items[] = {"Dot (.)", "Comma (,)"};
  decimal_separator_box = new wxRadioBox(this, wxID_ANY, "Decimal separator", wxDefaultPosition, wxDefaultSize, 2,
                                         decimal_items, 2, wxRA_SPECIFY_COLS);
  decimal_separator_box->Bind(wxEVT_RADIOBOX, &t_import_data_window::on_separator_changed, this);
  // The user's own habit, read once: only reading the locale, never setting it.
  const std::lconv* numbers = std::localeconv();
  // A locale that writes 3,5 starts on the comma (item 1), while one that writes 3.5, or gives no
  // answer, starts on the dot. The list separator starts at the semicolon, so the two cannot clash
  // at the start.
  decimal_separator_box->SetSelection(
      numbers != nullptr && numbers->decimal_point != nullptr && std::strcmp(numbers->decimal_point, ",") == 0 ? 1 : 0);

  preview_label = new wxStaticText(this, wxID_ANY, "Preview");
  // The list is given the addresses of `table` and `titles`, so later code changes those objects
  // in place and then calls rebuild instead of handing over new ones.
  preview_list = new t_list_view_data_with_checkboxes(this, &table, &titles, nullptr);
  preview_list->Bind(wxEVT_LIST_COL_CLICK, &t_import_data_window::on_column_click, this);
  preview_list->Bind(wxEVT_LIST_COL_RIGHT_CLICK, &t_import_data_window::on_column_click, this);
  // However small the user makes the dialog, the preview keeps a few rows
  // and a few columns in view.
  preview_list->SetMinSize(wxSize(preview_list->GetCharWidth() * 40, preview_list->GetCharHeight() * 8));

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(list_separator_box, 0, wxLEFT | wxRIGHT | wxTOP, 5);
  sizer->Add(decimal_separator_box, 0, wxLEFT, 5);
  sizer->Add(preview_label, 0, wxLEFT | wxTOP, 5);
  sizer->Add(preview_list, 1, wxEXPAND, 0);
  sizer->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
  SetSizer(sizer);
  // The preview takes what the given size leaves; never less than the
  // controls need.
  SetMinSize(sizer->GetMinSize());
  // Width and height are raised separately: a request of 500 x 50 with a minimum of 300 x 400
  // gives 500 x 400. A width of 0 or less, as in wxDefaultSize, drops the given height too and
  // uses the minimum.
  SetSize(size.GetWidth() > 0 ? wxSize(std::max(size.GetWidth(), sizer->GetMinSize().GetWidth()),
                                       std::max(size.GetHeight(), sizer->GetMinSize().GetHeight()))
                              : sizer->GetMinSize());
  Layout();
  // on_ok does not skip the event, so the toolkit's own OK handling does not close the dialog; a
  // refused import can therefore keep it open.
  Bind(wxEVT_BUTTON, &t_import_data_window::on_ok, this, wxID_OK);
  // Every id the mapping menu can have, whatever field list comes.
  Bind(wxEVT_MENU, &t_import_data_window::on_column_menu, this, id_import_no_field, id_import_last_field);

  pop_up_menu = [this](wxMenu& menu) { PopupMenu(&menu); };
}

void t_import_data_window::get_separators(char& list_separator, char& decimal_separator) const
{
  const int list = list_separator_box->GetSelection();
  const int decimal = decimal_separator_box->GetSelection();
  // GetSelection gives -1 when nothing is selected; the range check turns that into the semicolon,
  // and a decimal selection other than 1 into the dot.
  list_separator = list >= 0 && list < 4 ? list_separators[list] : ';';
  decimal_separator = decimal == 1 ? decimal_separators[1] : decimal_separators[0];
}

void t_import_data_window::set_columns(const t_import_field_list* import_fields, const t_column_titles* start_titles)
{
  // Only the pointer is kept, so the field list must live as long as the dialog may use it. The
  // titles are copied instead, so mapping columns here leaves the caller's titles alone.
  fields = import_fields;
  preview_list->set_fields(fields);
  if (start_titles != nullptr)
    titles.assign(*start_titles);
  else
    titles.clear();
  preview_list->set_titles(&titles);

  mapping_menu = std::make_unique<wxMenu>();
  mapping_menu->AppendCheckItem(id_import_no_field, " ");
  // Ids 1141 to 1399 leave room for 259 fields; from a longer list only the first 259 are offered.
  // The cap keeps every entry inside the id range bound to on_column_menu.
  const unsigned count =
      std::min(fields != nullptr ? fields->count() : 0u, unsigned{id_import_last_field - id_import_first_field + 1});
  for (unsigned k = 0; k < count; ++k) {
    // A field without a label still gets an entry, an empty one, so that id minus
    // id_import_first_field remains the field's index.
    const char* label = fields->label_at(k);
    mapping_menu->AppendCheckItem(id_import_first_field + static_cast<int>(k),
                                  wxString::FromUTF8(label != nullptr ? label : ""));
  }
}

std::uint32_t t_import_data_window::row_line(std::uint32_t row) const
{
  return file.row_line(row);
}

// GCC 12 warns falsely of overlapping std::string copies here (see compiler_quirks.h).
KETRANO_GCC12_RESTRICT_OFF
void t_import_data_window::reload_file()
{
  wxBusyCursor busy;
  // Cleared before the read, so parts from an earlier check cannot pass as those of the new table,
  // even when the read fails.
  parts_ready = false;
  char list_separator = ';';
  char decimal_separator = '.';
  get_separators(list_separator, decimal_separator);
  if (file_path.empty()) {
    // Assigning into `file` keeps its address, so the `table` reference and the preview list stay
    // bound to it. The empty table still gets the chosen separator, because on_separator_changed
    // compares the choice with table.separator().
    file = t_import_table();
    file.table.set_separator(list_separator);
  } else if (const t_import_table_read read = read_import_table(file_path, list_separator, file); !read) {
    report_message(import_read_refusal(file_path, read), message_texts[msg_error], t_message_icon::error);
  }
  // Runs after a refused read too, so the list never goes on showing rows that `file` no longer
  // holds.
  preview_list->rebuild();
}
KETRANO_GCC12_RESTRICT_ON

void t_import_data_window::set_texts()
{
  SetTitle(text(msg_import));
  preview_label->SetLabel(text(msg_preview_80));
  list_separator_box->SetLabel(text(msg_list_separator));
  list_separator_box->SetString(0, text(msg_semicolon, " (;)"));
  list_separator_box->SetString(1, text(msg_comma, " (,)"));
  list_separator_box->SetString(2, text(msg_space, " ( )"));
  decimal_separator_box->SetLabel(text(msg_decimal_separator));
  decimal_separator_box->SetString(0, text(msg_dot, " (.)"));
  decimal_separator_box->SetString(1, text(msg_comma, " (,)"));
  Layout();
}

void t_import_data_window::on_show(wxShowEvent& event)
{
  if (event.IsShown()) {
    set_texts();
    reload_file();
  }
  event.Skip();
}

void t_import_data_window::on_separator_changed(wxCommandEvent&)
{
  // Whichever box was clicked, the decimal separator gives way: with a decimal comma set, picking
  // the comma as list separator moves the decimal back to the dot. SetSelection sends no event, so
  // this handler is not entered again.
  if (list_separator_box->GetSelection() == 1 && decimal_separator_box->GetSelection() == 1) {
    report_message(message_texts[msg_comma_cannot_be_both_separators], message_texts[msg_error], t_message_icon::error);
    decimal_separator_box->SetSelection(0);
  }
  // Needed even when the table stays: parts already read took their numbers under the former
  // decimal separator.
  parts_ready = false;
  // Only another list separator makes another table; the decimal separator
  // changes how the cells read, and the user's ticks stay.
  char list_separator = ';';
  char decimal_separator = '.';
  get_separators(list_separator, decimal_separator);
  if (list_separator != table.separator())
    reload_file();
}

void t_import_data_window::open_column_menu(int column)
{
  // Stored before the checks, so apply_column_menu works on the column of the latest click. A
  // click outside the columns (-1) or on "#" (0) gives a negative data column there and is
  // ignored.
  clicked_column = column;
  if (column <= 0 || mapping_menu == nullptr || column > static_cast<int>(table.column_count()))
    return;
  // Preview column 0 is "#", so preview column c shows table column c - 1. An unmapped column has
  // an empty title, which skips the search and leaves "no field" ticked.
  const std::string title = titles.title(column - 1);
  int ticked = id_import_no_field;
  const unsigned count = fields != nullptr ? fields->count() : 0;
  // Titles hold field keys, not the labels shown, so a mapping does not depend on the language. A
  // title equal to the key at index 2 ticks id 1143; with equal keys the first wins.
  for (unsigned k = 0; k < count && !title.empty(); ++k) {
    const char* key = fields->key_at(k);
    if (key != nullptr && title == key) {
      ticked = id_import_first_field + static_cast<int>(k);
      break;
    }
  }
  // One menu serves all columns, so each entry is set or cleared to remove the tick left by the
  // column opened before.
  for (wxMenuItem* item : mapping_menu->GetMenuItems())
    item->Check(item->GetId() == ticked);
  pop_up_menu(*mapping_menu);
}

// Turns the menu id back into a field index and stores that field's key as the column's title: id
// 1142 after a click on preview column 3 gives table column 2 the key of field 1. The column is
// checked again against the table as it is now.
void t_import_data_window::apply_column_menu(int id)
{
  const int data_column = clicked_column - 1;
  if (data_column < 0 || data_column >= static_cast<int>(table.column_count()))
    return;
  if (id == id_import_no_field) {
    titles.set_title(data_column, nullptr);
  } else {
    const int k = id - id_import_first_field;
    if (fields == nullptr || k < 0 || k >= static_cast<int>(fields->count()))
      return;
    titles.set_title(data_column, fields->key_at(static_cast<unsigned>(k)));
  }
  preview_list->rebuild();
  preview_list->Refresh();
}

void t_import_data_window::on_column_click(wxListEvent& event)
{
  open_column_menu(event.GetColumn());
}

void t_import_data_window::on_column_menu(wxCommandEvent& event)
{
  apply_column_menu(event.GetId());
}

bool t_import_data_window::parse_import_data()
{
  char list_separator = ';';
  char decimal_separator = '.';
  get_separators(list_separator, decimal_separator);
  // Stands in when no field list was set, so the core always gets a real list. It must be declared
  // in this function, as `offered` may refer to it until the end.
  const t_import_field_list no_fields;
  const t_import_field_list& offered = fields != nullptr ? *fields : no_fields;
  parts_ready = false;
  const t_import_data_check check =
      import_parts_from_table(file, get_row_checks(), titles, offered, decimal_separator, parts);
  if (check) {
    parts_ready = true;
    return true;
  }
  report_message(import_data_check_message(check, table, offered), "Message");
  // Only this status leads to a row being shown. The table row serves directly as the list item
  // number, so the preview must keep its items in table order.
  if (check.status == t_import_data_status::invalid_value) {
    const long row = static_cast<long>(check.row);
    // Earlier selections are removed first, so that the faulty row ends as the only one selected.
    for (long item = preview_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item >= 0;
         item = preview_list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
      preview_list->SetItemState(item, 0, wxLIST_STATE_SELECTED);
    preview_list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                               wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    preview_list->EnsureVisible(row);
  }
  return false;
}

void t_import_data_window::on_ok(wxCommandEvent&)
{
  if (!parse_import_data())
    return;
  // EndModal may only be called during a modal showing; otherwise the result is left as the return
  // code and the dialog is hidden.
  if (IsModal()) {
    EndModal(wxID_OK);
  } else {
    SetReturnCode(wxID_OK);
    Hide();
  }
}
