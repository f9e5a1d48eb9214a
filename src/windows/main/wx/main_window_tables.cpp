/*
 * Describes the buttons, check box and menus of the start, parts and stock areas as constant rows,
 * and turns those rows into controls and captions. A row holds message numbers instead of finished
 * text, so a caption is looked up in message_texts when make() runs, first at creation and again
 * at relabelling. The span functions lend the rows to the header's templates, which create the
 * controls, bind the commands and later replace the texts. Columns items are joined on first use,
 * by position, from the ids here and the column lists' flags and titles. Controls must exist
 * before a relabelling reaches them.
 */
#include "windows/main/wx/main_window_tables.h"

#include <algorithm>
#include <array>
#include <tuple>

#include "grids/column_layout.h"
#include "texts/message_table.h"
#include "windows/main/wx/mark_room.h"
#include "windows/main/wx/parts_page.h"
#include "windows/main/wx/start_page.h"
#include "windows/main/wx/stock_page.h"

// Joins the pieces with no space between them: message_text(msg_open, "+", msg_append_641) gives
// the first message, a plus sign and the second message as one run. no_text gives an empty string.
// Nothing is kept between calls, so a changed message table shows at the next call.
wxString t_window_text::make() const
{
  wxString text;
  // k_no_message is -1 and would index before the start of message_texts, so both message numbers
  // are tested before use.
  if (message != k_no_message)
    text += wxString::FromUTF8(message_texts[message]);
  if (fixed != nullptr)
    text += wxString::FromUTF8(fixed);
  if (then != k_no_message)
    text += wxString::FromUTF8(message_texts[then]);
  return text;
}

namespace {

using W = t_start_page;
using P = t_parts_page;
using S = t_stock_page;

// ---- Start page (32 x 32 pictures) -------------------------------------------------

// "Start" and "Language" read the same in every language.
constexpr t_button_row<W> start_page_button_table[] = {
    {&W::start_button, 0, fixed_text("Start"), fixed_text("Start"), no_text, false, t_picture::start,
     &W::on_start_button_clicked},
    {&W::project_button, 0, fixed_text("Project"), message_text(msg_project), no_text, false, t_picture::project,
     &W::on_project_clicked},
    {&W::settings_button, 0, fixed_text("Settings"), message_text(msg_settings), no_text, false, t_picture::settings,
     &W::on_technical_settings_clicked},
    {&W::interface_button, 0, fixed_text("Interface"), message_text(msg_interface), no_text, false,
     t_picture::interface, &W::on_interface_settings_clicked},
    {&W::language_button, 0, fixed_text("Language"), fixed_text("Language"), no_text, false, t_picture::language,
     &W::on_language_clicked},
    {&W::about_button, 0, fixed_text("About"), message_text(msg_about), no_text, false, t_picture::about,
     &W::on_about_clicked},
    {&W::updates_button, 0, fixed_text("Update"), message_text(msg_updates), no_text, false, t_picture::updates,
     &W::on_check_updates_clicked},
};

// set_check_texts sets the shown text without testing for no_text, so a row here must give one;
// no_text would blank the caption instead of keeping the created one.
constexpr t_check_row<W> start_page_check_table[] = {
    {&W::two_panels_check, fixed_text("2 Panels"), message_text(msg_n_2_panels), &W::on_two_panels_checked},
};

// ---- Parts toolbar (16 x 16 pictures; rows 0 and 1) --------------------------------

// "Export", "Label", "Sort", "Columns" and "Additional" are created with the
// message texts as the table holds them while the window is built.
constexpr t_button_row<P> parts_toolbar_table[] = {
    {&P::open_parts_button, 0, fixed_text("Load"), message_text(msg_open), fixed_text("xml"), false,
     t_picture::open_folder, &P::on_load_parts_button_clicked},
    {&P::import_parts_button, 0, fixed_text("Import"), message_text(msg_import), fixed_text("csv"), false,
     t_picture::table, &P::on_import_parts_button_clicked},
    {&P::save_parts_button, 0, fixed_text("Save"), message_text(msg_save), fixed_text("xml"), false, t_picture::floppy,
     &P::on_save_parts_button_clicked},
    {&P::clear_parts_button, 0, fixed_text("New"), message_text(msg_clear), no_text, false, t_picture::blank_page,
     &P::on_new_parts_button_clicked},
    {&P::print_parts_button, 0, fixed_text("Print"), message_text(msg_print), no_text, false, t_picture::printer,
     &P::on_print_parts_button_clicked},
    {&P::export_parts_button, 1, message_text(msg_export), message_text(msg_export), fixed_text("csv"), false,
     t_picture::table, &P::on_export_parts_button_clicked},
    {&P::labels_button, 1, message_text(msg_label), message_text(msg_label), no_text, false, t_picture::tag,
     &P::on_adhesive_labels_clicked},
    {&P::sort_parts_button, 1, message_text(msg_sort), message_text(msg_sort), no_text, false, t_picture::up_down,
     &P::on_sort_parts_button_clicked},
    {&P::parts_columns_button, 1, message_text(msg_columns), message_text(msg_columns), no_text, false,
     t_picture::columns, &P::on_columns_button},
    {&P::additional_button, 1, message_text(msg_additional), message_text(msg_additional, "..."), no_text, false,
     t_picture::dots, &P::on_parts_additional_button_clicked},
};

// ---- Stock toolbar (16 x 16 pictures) ---------------------------------------------

// Clear, Print and Export take their new best size when relabelled.
constexpr t_button_row<S> stock_toolbar_table[] = {
    {&S::clear_stock_button, 0, fixed_text("Clear"), message_text(msg_clear), no_text, true, t_picture::blank_page,
     &S::on_clear_stock_button_clicked},
    {&S::print_stock_button, 0, fixed_text("Print"), message_text(msg_print), no_text, true, t_picture::printer,
     &S::on_print_stock_button_clicked},
    {&S::export_stock_button, 0, message_text(msg_export), message_text(msg_export), fixed_text("csv"), true,
     t_picture::table, &S::on_export_stock_button_clicked},
    {&S::stock_columns_button, 0, message_text(msg_columns), message_text(msg_columns), no_text, false,
     t_picture::columns, &S::on_columns_button},
};

// ---- Menus -----------------------------------------------------------------------------

constexpr t_menu_row<P> additional_menu_table[] = {
    {id_append_parts, message_text(msg_open, "+", msg_append_641), fixed_text("xml"),
     message_text(msg_open, "+", msg_append_641), &P::on_append_parts_clicked},
    {id_save_parts_as, message_text(msg_save_as), no_text, message_text(msg_save_as), &P::on_save_parts_as_clicked},
    {id_append_more_rows, message_text(msg_append_more_rows), no_text, message_text(msg_append_more_rows),
     &P::on_append_more_rows_clicked},
};

// Copy and Paste keep the captions they are created with. Shape opens the
// shape editor on the row's part.
constexpr t_menu_row<P> parts_context_menu_table[] = {
    {id_delete_parts_row, fixed_text("Delete row"), no_text, message_text(msg_delete_row), &P::on_grid_menu},
    {id_copy_parts, fixed_text("Copy"), no_text, no_text, &P::on_grid_menu},
    {id_paste_parts, fixed_text("Paste"), no_text, no_text, &P::on_grid_menu},
    {id_shape_parts, fixed_text("Shape"), no_text, message_text(msg_shape), &P::on_grid_menu},
};

// The rows share one handler, which has to tell them apart by the id in the event. Copy and Paste
// have no shown text, so set_menu_texts passes over them.
constexpr t_menu_row<S> stock_context_menu_table[] = {
    {id_delete_stock_row, fixed_text("Delete row"), no_text, message_text(msg_delete_row), &S::on_grid_menu},
    {id_copy_stock, fixed_text("Copy"), no_text, no_text, &S::on_grid_menu},
    {id_paste_stock, fixed_text("Paste"), no_text, no_text, &S::on_grid_menu},
};

// The Columns menus: id and created caption of item k, whose column, flag
// and shown title are entry k of the table's column list.
struct t_columns_entry {
  // Must be the id the item is appended with: relabelling, ticking and columns_item_of all find
  // the item by it.
  int id;
  // Copied as a bare pointer into t_columns_item, so it has to point at text that lives as long as
  // the joined items do; the literals below do.
  const char* created;
};

// The order matters: entry k is paired with entry k of parts_column_flags(). Material, at position
// 3, takes flag and title 3. A column inserted in one list has to go in at the same place in the
// other.
constexpr t_columns_entry parts_columns_table[] = {
    {id_parts_length, "Length"},     {id_parts_width, "Width"}, {id_parts_quantity, "Quantity"},
    {id_parts_material, "Material"}, {id_parts_grain, "Grain"}, {id_parts_label, "Label"},
    {id_parts_customer, "Customer"}, {id_parts_color, "Color"}, {id_parts_use_it, "Use it"},
};

// The grain column's item is created as "Quantity" and shows "Texture" once
// relabelled.
constexpr t_columns_entry stock_columns_table[] = {
    {id_stock_length, "Length"},     {id_stock_width, "Width"},       {id_stock_quantity, "Quantity"},
    {id_stock_material, "Material"}, {id_stock_grain, "Quantity"},    {id_stock_label, "Label"},
    {id_stock_price, "Price"},       {id_stock_priority, "Priority"}, {id_stock_use_it, "Use It"},
};

// Stops the build when a column is added to one list and not to the other. It compares counts
// only, so two swapped entries still pass. The reference is stripped because std::tuple_size is
// not defined for reference types.
static_assert(std::size(parts_columns_table) == std::tuple_size_v<std::remove_cvref_t<decltype(parts_column_flags())>>);
// join_columns runs to the length of the entries and reads flags at the same positions, so equal
// lengths also keep it from reading past the end of the flags.
static_assert(std::size(stock_columns_table) == std::tuple_size_v<std::remove_cvref_t<decltype(stock_column_flags())>>);

// N is deduced from the entries array, so the result has exactly one item for each entry, in the
// same order. That order is what lets columns_item_of return a column position.
template <std::size_t N, class Flags>
std::array<t_columns_item, N> join_columns(const t_columns_entry (&entries)[N], const Flags& flags)
{
  std::array<t_columns_item, N> items{};
  for (std::size_t k = 0; k < N; ++k)
    items[k] = {entries[k].id, entries[k].created, flags[k].flag, flags[k].title};
  return items;
}

}  // namespace

// ---- The tables -------------------------------------------------------------------

std::span<const t_button_row<t_start_page>> start_page_buttons()
{
  // The span only points at the table; it stays valid after the return because the table has
  // static storage.
  return start_page_button_table;
}

std::span<const t_check_row<t_start_page>> start_page_checks()
{
  return start_page_check_table;
}

// The rows name toolbar rows 0 and 1, so create_buttons must be given at least two sizers for
// them.
std::span<const t_button_row<t_parts_page>> parts_toolbar_buttons()
{
  return parts_toolbar_table;
}

// All rows here name toolbar row 0, so a single sizer is enough.
std::span<const t_button_row<t_stock_page>> stock_toolbar_buttons()
{
  return stock_toolbar_table;
}

std::span<const t_menu_row<t_parts_page>> additional_menu_rows()
{
  return additional_menu_table;
}

std::span<const t_menu_row<t_parts_page>> parts_context_menu_rows()
{
  return parts_context_menu_table;
}

std::span<const t_menu_row<t_stock_page>> stock_context_menu_rows()
{
  return stock_context_menu_table;
}

std::span<const t_columns_item> parts_columns_items()
{
  // Joined on the first call and kept, since a span over an ordinary local array would dangle once
  // the function returned. Keeping it does not freeze the language: the items hold message
  // numbers, not texts.
  static const auto items = join_columns(parts_columns_table, parts_column_flags());
  return items;
}

std::span<const t_columns_item> stock_columns_items()
{
  // What is kept is a pointer to a member, not a flag's value, so the same items serve whichever
  // layout is passed to check_columns_menu.
  static const auto items = join_columns(stock_columns_table, stock_column_flags());
  return items;
}

// ---- Buttons ---------------------------------------------------------------------------

wxButton* make_row_button(wxWindow* parent, const t_window_text& created, t_picture picture, long style,
                          int picture_size)
{
  // Any id will do, because the command is bound on the button itself and not looked up by id. The
  // parent window owns the button and deletes it.
  auto* button = new wxButton(parent, wxID_ANY, created.make(), wxDefaultPosition, wxDefaultSize, style,
                              wxDefaultValidator, "button");
  // The picture goes in before the room is measured, so that the best size taken there counts it.
  button->SetBitmap(make_picture(picture, picture_size), wxLEFT);
  give_room_to_label(*button);
  return button;
}

// Sets the least size only and leaves the current size alone; a caller that wants the button to
// change at once must resize it, as set_row_button_texts does for fitted rows.
void give_room_to_label(wxButton& button)
{
  // A button fitted exactly has no padding: its picture and its text run
  // into its rounded border, which cuts the text's last letter. A little
  // room on each side keeps the whole text inside the border; the row
  // lays the buttons out at this least size (and wraps where they do not
  // fit). Marks that reach past the label's box (Hindi, Vietnamese) get
  // their room on top of that.
  make_room_for_marks(button, button.HasFlag(wxBU_EXACTFIT) ? button.GetCharWidth() : 0);
}

// The order counts: the new label first, then the least size measured from it, then the resize
// that uses that least size. Resizing earlier would fit the button to the old word.
void set_row_button_texts(wxButton& button, const t_window_text& shown, const t_window_text& tooltip, bool fitted)
{
  // An empty text means keep the created caption, so it must not reach SetLabel, which would blank
  // the button.
  if (!shown.empty())
    button.SetLabel(shown.make());
  give_room_to_label(button);
  // The effective least size combines the minimum just set with the best size for a direction left
  // at default, so a label without overhang still gets a proper height.
  if (fitted)
    button.SetSize(button.GetEffectiveMinSize());
  if (!tooltip.empty())
    button.SetToolTip(tooltip.make());
}

// ---- Menus -----------------------------------------------------------------------------

void set_columns_menu_texts(wxMenu& menu, std::span<const t_columns_item> items)
{
  // The items must already have been appended to this menu by create_columns_menu. Titles are used
  // as indexes with no test for k_no_message, so each needs a real message.
  for (const t_columns_item& item : items)
    menu.SetLabel(item.id, wxString::FromUTF8(message_texts[item.title]));
}

void check_columns_menu(wxMenu& menu, std::span<const t_columns_item> items, const t_interface_layout& layout)
{
  // item.flag picks the member and layout supplies the value; any nonzero value ticks the item.
  // The layout is only read, so call this again after a flag changes.
  for (const t_columns_item& item : items)
    menu.Check(item.id, layout.*item.flag != 0);
}

// For the parts items id_parts_quantity gives 2, the third entry. Test for -1 before using the
// result as an index. Ids must differ within a menu, as the first match wins.
int columns_item_of(std::span<const t_columns_item> items, int id)
{
  const auto found =
      std::find_if(items.begin(), items.end(), [id](const t_columns_item& item) { return item.id == id; });
  return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}
