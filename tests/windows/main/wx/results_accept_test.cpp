// Accept and Undo Accept on the results toolbar, and the drawing's Insert
// piece command, on the example project run from the window: the lists,
// the tables and the stock file after each, across a restart, and the
// edited sheet checked by the layout checker.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "controller/run_controller.h"
#include "dialogs/wx/insert_piece_window.h"
#include "drawing/pixel_mapping.h"
#include "drawing/results_view.h"
#include "foundation/compare.h"
#include "foundation/number_text.h"
#include "layout_editor/layout_editor.h"
#include "layout_editor/layout_transfer.h"
#include "project/parts_stock_xml.h"
#include "project/summary_lists.h"
#include "settings/interface_settings.h"
#include "statistics/statistics_tables.h"
#include "statistics/wx/statistics_ktro_window.h"
#include "support/layout_editor/layout_invariants.h"
#include "texts/message_table.h"
#include "windows/main/wx/main_window_fixture.h"
#include "windows/main/wx/results_page.h"
#include "windows/main/wx/statistics_answers.h"

namespace {

// Every cell of a table, row by row.
std::vector<std::string> cells(const wxGrid& grid)
{
  std::vector<std::string> all;
  for (int r = 0; r < grid.GetNumberRows(); ++r)
    for (int c = 0; c < grid.GetNumberCols(); ++c)
      all.push_back(grid.GetCellValue(r, c).utf8_string());
  return all;
}

int filled_rows(const wxGrid& grid, int length_column)
{
  int filled = 0;
  for (int r = 0; r < grid.GetNumberRows(); ++r)
    if (!grid.GetCellValue(r, length_column).empty())
      ++filled;
  return filled;
}

// A list as its file holds it, byte for byte.
template <class t_list>
std::string file_text(const t_list& list, bool (*save)(t_list&, const std::string&), const char* name)
{
  t_list copy;
  copy.assign(list);
  const std::string path = test_home() + "/" + name;
  EXPECT_TRUE(save(copy, path));
  return read_text_file(path);
}

std::string parts_text(const t_parts_list& parts)
{
  return file_text(parts, &save_parts_file, "compare_parts.xml");
}

std::string stock_text(const t_stock_list& stock)
{
  return file_text(stock, &save_stock_file, "compare_stock.xml");
}

std::string stock_file()
{
  return read_text_file(window_program.folders.stock_file_path());
}

class ResultsAccept : public t_main_window_test<> {
protected:
  // The example project run from the window at the lowest level, so that it
  // is quick under the sanitizers.
  void start_and_run(std::vector<std::string> arguments = {KETRANO_EXAMPLE_PROJECT})
  {
    start(std::move(arguments));
    the_project->technical_parameters.rectangular.optimization_level = 1;
    dialogs.then([](wxDialog&) { return static_cast<int>(wxID_NONE); });
    press(window->start_page->start_button);
    reporter.messages.clear();
    ASSERT_FALSE(the_project->sheet_results.empty());
    ASSERT_EQ(view_drawing.results_state, run_results_shown);
  }

  t_dialog_answers dialogs;
};

TEST_F(ResultsAccept, AcceptThenUndoGivesBackTheStockAndThePartsByteForByte)
{
  start_and_run();
  const std::string parts_before = parts_text(the_project->parts);
  const std::string stock_before = stock_text(the_project->stock);
  const std::vector<std::string> stock_cells = cells(*window->stock_page->stock_grid);
  window->parts_page->parts_modified = false;
  window->update_parts_save_button();

  press(window->results_panel->accept_button);
  EXPECT_EQ(view_drawing.results_state, results_accepted);
  EXPECT_EQ(window->results_panel->accept_button->GetLabel().utf8_string(), message_texts[msg_undo_accept]);
  EXPECT_TRUE(window->results_panel->accept_button->IsEnabled());
  // The run used stock: the lists, the tables and the stock file say so.
  const std::string stock_accepted = stock_text(the_project->stock);
  EXPECT_NE(stock_accepted, stock_before);
  EXPECT_NE(cells(*window->stock_page->stock_grid), stock_cells);
  EXPECT_EQ(stock_file(), stock_accepted);
  EXPECT_TRUE(window->parts_page->parts_modified);
  EXPECT_TRUE(window->parts_page->save_parts_button->IsEnabled());
  EXPECT_TRUE(reporter.messages.empty());
  // The tables show the lists (what a run would read from them).
  t_stock_list from_table;
  window->stock_page->stock_grid->grid_to_stock_list(from_table);
  EXPECT_EQ(stock_text(from_table), stock_accepted);

  window->parts_page->parts_modified = false;
  press(window->results_panel->accept_button);
  EXPECT_EQ(view_drawing.results_state, no_results_shown);
  EXPECT_EQ(window->results_panel->accept_button->GetLabel().utf8_string(), message_texts[msg_accept]);
  EXPECT_FALSE(window->results_panel->accept_button->IsEnabled()) << "a run's results are accepted once";
  EXPECT_EQ(parts_text(the_project->parts), parts_before);
  EXPECT_EQ(stock_text(the_project->stock), stock_before);
  // The tables show the lists again (a grain the run's check wrote as a
  // blank comes back empty, which reads the same).
  t_parts_list parts_from_table;
  window->parts_page->parts_grid->grid_to_parts_list(parts_from_table);
  EXPECT_EQ(parts_text(parts_from_table), parts_before);
  EXPECT_EQ(filled_rows(*window->parts_page->parts_grid, window->parts_page->parts_grid->columns().Length),
            the_project->parts.size());
  EXPECT_EQ(cells(*window->stock_page->stock_grid), stock_cells);
  // Written after the lists were put back: the file holds the stock as it
  // was before the Accept.
  EXPECT_EQ(stock_file(), stock_before);
  EXPECT_TRUE(window->parts_page->parts_modified);
  EXPECT_TRUE(reporter.messages.empty());

  // A disabled Accept, pressed all the same, changes nothing.
  press(window->results_panel->accept_button);
  EXPECT_EQ(stock_text(the_project->stock), stock_before);
  EXPECT_EQ(view_drawing.results_state, no_results_shown);
}

TEST_F(ResultsAccept, TheAcceptedStockIsTheStockOfTheNextStart)
{
  start_and_run();
  press(window->results_panel->accept_button);
  ASSERT_EQ(view_drawing.results_state, results_accepted);
  const std::string accepted = stock_text(the_project->stock);
  const std::vector<std::string> accepted_cells = cells(*window->stock_page->stock_grid);
  reporter.answer_next(t_message_answer::no);  // the changed parts are not saved
  ASSERT_TRUE(close());
  finish_window_program();

  start({});
  EXPECT_EQ(stock_text(the_project->stock), accepted);
  EXPECT_EQ(cells(*window->stock_page->stock_grid), accepted_cells);
}

TEST_F(ResultsAccept, AStockFileThatCannotBeWrittenIsReported)
{
  start_and_run();
  // A folder where the stock file goes: the file cannot be written.
  const std::string path = window_program.folders.stock_file_path();
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  press(window->results_panel->accept_button);
  EXPECT_EQ(view_drawing.results_state, results_accepted);
  ASSERT_FALSE(reporter.messages.empty());
  EXPECT_NE(reporter.messages[0].text.find(path), std::string::npos) << reporter.messages[0].text;
  EXPECT_EQ(reporter.messages[0].caption, message_texts[msg_error]);
  std::filesystem::remove(path);
}

// ---- Insert piece --------------------------------------------------------------

// The sheet as written back loads again into an editor of its own and holds
// every invariant, the rectangular layout checker's among them.
std::string sheet_failures(t_sheet_result& sheet, const t_results_view& view)
{
  t_layout_editor editor;
  t_layout_edit_view edit_view;
  edit_view.layout_edit_scale = view.layout_edit_scale;
  edit_view.layout_edit_digits = view.layout_edit_digits;
  t_layout_transfer transfer;
  transfer.editor = &editor;
  transfer.project = the_project;
  transfer.view = &edit_view;
  if (!load_sheet_into_layout_editor(transfer, sheet))
    return "does not load";
  t_invariant_options options;
  options.no_loose_cuts = false;
  return layout_invariant_failures(editor, options);
}

// The statistics the edit maintains equal the ones made afresh from the
// sheets.
bool statistics_match(const t_project_document& project)
{
  t_material_summary_list fresh;
  for (const t_sheet_result& sheet : project.sheet_results)
    fresh.add_sheet_result(sheet);
  const auto& kept = project.sheet_material_summary;
  if (kept.size() != fresh.size())
    return false;
  for (int i = 0; i < kept.size(); ++i) {
    const auto& a = kept.entries[static_cast<std::size_t>(i)];
    const auto& b = fresh.entries[static_cast<std::size_t>(i)];
    if (a.piece_count != b.piece_count || !nearly_equal(a.covered_area.to_double(), b.covered_area.to_double(), 1e-6))
      return false;
  }
  return true;
}

t_fraction text_fraction(const std::string& text)
{
  t_fraction f;
  parse_fraction_text(f, text.c_str());
  return f;
}

int red_pixels(const wxImage& image)
{
  int red = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      if (image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 0 && image.GetBlue(x, y) == 0)
        ++red;
  return red;
}

int largest_waste(const t_sheet_result& sheet)
{
  int best = -1;
  double area = -1;
  for (int i = 0; i < sheet.num_wastes(); ++i) {
    const auto& w = sheet.wastes[static_cast<std::size_t>(i)];
    if (w.length.to_double() * w.width.to_double() > area) {
      area = w.length.to_double() * w.width.to_double();
      best = i;
    }
  }
  return best;
}

class InsertPiece : public ResultsAccept {
protected:
  void SetUp() override
  {
    ResultsAccept::SetUp();
    start_and_run();
    // The first rectangular layout shown, a right click on its largest waste.
    window->show_result_layout(static_cast<int>(the_project->shaped_sheet_results.size()));
    ASSERT_NE(view_drawing.shown_layout.sheet(), nullptr);
    sheet = view_drawing.shown_layout.sheet();
    waste = largest_waste(*sheet);
    ASSERT_GE(waste, 0);
    aim_at_waste(waste, 0.2, 0.2);
  }

  // The pixel at this share of the waste's length and width.
  wxPoint waste_pixel(int index, double at_x, double at_y) const
  {
    const t_waste& w = sheet->wastes[static_cast<std::size_t>(index)];
    const t_results_view& v = view_drawing;
    const int height = window->results_panel->results_drawing_panel->GetClientSize().y;
    const bool mirror = the_settings->interface_options.mirror != 0;
    const double x = w.top_corner.x.to_double() + at_x * w.length.to_double();
    const double y = w.top_corner.y.to_double() + at_y * w.width.to_double();
    return {drawing_to_screen_x(x, v.view_zoom, v.view_offset_x),
            drawing_to_screen_y(y, v.view_zoom, v.view_offset_y, height, mirror)};
  }

  // What a right click there leaves for the command: the waste and the point.
  void aim_at_waste(int index, double at_x, double at_y)
  {
    const wxPoint at = waste_pixel(index, at_x, at_y);
    view_drawing.mouse_down_x = at.x;
    view_drawing.mouse_down_y = at.y;
    view_drawing.clicked_waste_index = index;
  }

  // The user's right click there, with Manual arrange on: the drawing
  // offers Insert piece, and nothing else.
  void right_click_in_waste(int index, double at_x, double at_y)
  {
    the_settings->interface_options.move_pieces = 1;
    t_results_page* page = window->results_panel;
    std::vector<wxMenu*> popped;
    page->editing->pop_up_menu = [&popped](wxMenu& menu) { popped.push_back(&menu); };
    const wxPoint at = waste_pixel(index, at_x, at_y);
    wxMouseEvent event(wxEVT_RIGHT_UP);
    event.SetEventObject(page->results_drawing_panel);
    event.SetPosition(at);
    page->results_drawing_panel->ProcessWindowEvent(event);
    page->editing->pop_up_menu = [](wxMenu&) {};
    ASSERT_EQ(popped.size(), 1u);
    EXPECT_EQ(popped[0], page->editing->insert_piece_menu.get());
    EXPECT_EQ(view_drawing.clicked_waste_index, index);
  }

  // The dialog answered: these texts, then OK (or the given code).
  void answer(std::string length, std::string width, int code = wxID_OK)
  {
    dialogs.then([length, width, code](wxDialog& dialog) {
      auto* insert = dynamic_cast<t_insert_piece_rectangular_window*>(&dialog);
      EXPECT_NE(insert, nullptr);
      if (insert == nullptr)
        return static_cast<int>(wxID_CANCEL);
      EXPECT_TRUE(insert->length_text->GetValue().empty()) << "reset before every showing";
      EXPECT_EQ(insert->colour_value(), 0xffffff);
      insert->length_text->SetValue(wxString::FromUTF8(length));
      insert->width_text->SetValue(wxString::FromUTF8(width));
      insert->label_text->SetValue("Inserted");
      insert->customer_text->SetValue("Smith");
      insert->colour_panel->SetBackgroundColour(wxColour(255, 0, 0));
      if (code != wxID_OK)
        return code;
      wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
      insert->on_ok(ok);
      return insert->GetReturnCode();
    });
  }

  void choose_insert_piece()
  {
    wxCommandEvent event(wxEVT_MENU, id_insert_piece);
    event.SetEventObject(window->results_panel);
    window->results_panel->ProcessWindowEvent(event);
  }

  int filled_part_rows() const
  {
    return filled_rows(*window->parts_page->parts_grid, window->parts_page->parts_grid->columns().Length);
  }

  t_sheet_result* sheet = nullptr;
  int waste = -1;
};

TEST_F(InsertPiece, ThePieceGoesIntoTheClickedWasteAndItsPartIntoTheTable)
{
  const t_waste target = sheet->wastes[static_cast<std::size_t>(waste)];
  const int pieces = sheet->num_pieces();
  const int parts = the_project->parts.size();
  const double covered = sheet->area_covered.to_double();
  // Half the waste each way, in whole units: it fits.
  const int length = static_cast<int>(target.length.to_double() / 2);
  const int width = static_cast<int>(target.width.to_double() / 2);
  ASSERT_GT(length, 0);
  ASSERT_GT(width, 0);
  // Pieces drawn in their colours: the new one is the only red one.
  the_settings->interface_options.show_info_2d.show_color_pieces_2d = 1;
  window->results_panel->results_drawing_panel->rebuild_drawing();
  EXPECT_EQ(red_pixels(capture_window(*window->results_panel->results_drawing_panel)), 0);
  // The capture lets the panel take the size the toolkit gives it, which
  // fits the sheet again: the click is aimed with the mapping the panel
  // shows now, as a user's click always is. A fifth into the waste each
  // way, the piece takes the waste's top corner, the one nearest the click.
  aim_at_waste(waste, 0.2, 0.2);
  answer(std::to_string(length), std::to_string(width));
  choose_insert_piece();
  EXPECT_EQ(dialogs.unanswered(), 0u);
  EXPECT_TRUE(reporter.messages.empty());
  // Drawn again at once.
  const wxImage picture = capture_window(*window->results_panel->results_drawing_panel);
  EXPECT_GT(red_pixels(picture), 100);
  save_screenshot(picture, "results_inserted_piece");

  ASSERT_EQ(sheet->num_pieces(), pieces + 1);
  const t_placed_piece& piece = sheet->pieces.back();
  EXPECT_TRUE(piece.label.equals_multibyte("Inserted"));
  EXPECT_EQ(piece.color, 255);
  EXPECT_DOUBLE_EQ(piece.length.to_double(), length);
  EXPECT_DOUBLE_EQ(piece.width.to_double(), width);
  EXPECT_DOUBLE_EQ(piece.top_corner.x.to_double(), target.top_corner.x.to_double());
  EXPECT_DOUBLE_EQ(piece.top_corner.y.to_double(), target.top_corner.y.to_double());
  EXPECT_DOUBLE_EQ(sheet->area_covered.to_double(), covered + static_cast<double>(length) * width);
  EXPECT_EQ(sheet_failures(*sheet, view_drawing), "");
  EXPECT_TRUE(statistics_match(*the_project));

  // The part joined the list at the piece's row, and the table shows it.
  ASSERT_EQ(the_project->parts.size(), parts + 1);
  ASSERT_EQ(piece.row_index, parts);
  const t_part& part = the_project->parts.parts.back();
  EXPECT_TRUE(part.customer.equals_multibyte("Smith"));
  EXPECT_EQ(part.quantity, sheet->quantity);
  EXPECT_EQ(filled_part_rows(), parts + 1);
  t_parts_list from_table;
  window->parts_page->parts_grid->grid_to_parts_list(from_table);
  EXPECT_EQ(parts_text(from_table), parts_text(the_project->parts));
  EXPECT_TRUE(window->parts_page->parts_modified);
  // The results are no longer a run's: nothing to accept.
  EXPECT_EQ(view_drawing.results_state, no_results_shown);
  EXPECT_FALSE(window->results_panel->accept_button->IsEnabled());
  EXPECT_EQ(view_drawing.clicked_waste_index, -1);

  // A second piece of the same part raises its quantity in the same row.
  aim_at_waste(largest_waste(*sheet), 0.2, 0.2);
  answer(std::to_string(std::min(length, 10)), std::to_string(std::min(width, 10)));
  choose_insert_piece();
  EXPECT_EQ(sheet_failures(*sheet, view_drawing), "");
  window->parts_page->parts_grid->grid_to_parts_list(from_table);
  EXPECT_EQ(parts_text(from_table), parts_text(the_project->parts));
}

// Nothing inserted: the sheet, the parts and the Accept button stay as they
// were, and a piece refused says why.
TEST_F(InsertPiece, ACancelOrAPieceThatDoesNotGoInLeavesTheSheet)
{
  const t_waste target = sheet->wastes[static_cast<std::size_t>(waste)];
  struct t_case {
    const char* name;
    std::string length;
    std::string width;
    int code;
    std::string message;  // empty: none
    std::string caption;
  };
  const std::string longer = std::to_string(static_cast<long long>(target.length.to_double()) + 1);
  const std::string wide = std::to_string(static_cast<long long>(target.width.to_double()));
  const t_case cases[] = {
      {"cancelled", "10", "10", wxID_CANCEL, "", ""},
      {"longer than the free area", longer, wide, wxID_OK,
       t_results_editing::insert_piece_no_room_text(text_fraction(longer), text_fraction(wide), target.length,
                                                    target.width),
       message_texts[msg_insert_piece]},
      {"larger than the sheet", "100000", "10", wxID_OK,
       t_results_editing::insert_piece_no_room_text(text_fraction("100000"), text_fraction("10"), target.length,
                                                    target.width),
       message_texts[msg_insert_piece]},
      {"too many decimals for a scale", "1.23456789", "10", wxID_OK, "Scale out of range!", message_texts[msg_error]},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    view_drawing.results_state = run_results_shown;
    window->update_accept_button();
    ASSERT_TRUE(window->results_panel->accept_button->IsEnabled());
    aim_at_waste(waste, 0.2, 0.2);
    reporter.messages.clear();
    const t_sheet_result before = *sheet;
    const std::string parts_before = parts_text(the_project->parts);
    answer(c.length, c.width, c.code);
    choose_insert_piece();
    EXPECT_EQ(dialogs.unanswered(), 0u);
    EXPECT_TRUE(sheet->equals(before, 1e-9));
    EXPECT_EQ(sheet->num_pieces(), before.num_pieces());
    EXPECT_EQ(parts_text(the_project->parts), parts_before);
    if (c.message.empty()) {
      EXPECT_TRUE(reporter.messages.empty());
    } else {
      ASSERT_EQ(reporter.messages.size(), 1u);
      EXPECT_EQ(reporter.messages[0].text, c.message);
      EXPECT_EQ(reporter.messages[0].caption, c.caption);
    }
    // The results are still the run's: they may be accepted as before.
    EXPECT_EQ(view_drawing.results_state, run_results_shown);
    EXPECT_TRUE(window->results_panel->accept_button->IsEnabled());
    EXPECT_EQ(view_drawing.clicked_waste_index, -1);
    EXPECT_TRUE(statistics_match(*the_project));
  }
}

// A right click picks the corner of the free area the new piece takes: the
// one nearest the click. The new part has no grain of its own, whatever the
// board's, so a later run may turn it.
TEST_F(InsertPiece, ThePieceTakesTheCornerNearestTheClickAndNoGrain)
{
  struct t_case {
    const char* name;
    double at_x, at_y;
    bool right, bottom;  // the corner, as the sheet's coordinates name it
  };
  const t_case cases[] = {
      {"top left", 0.2, 0.2, false, false},
      {"top right", 0.8, 0.2, true, false},
      {"bottom right", 0.8, 0.8, true, true},
      {"bottom left", 0.2, 0.8, false, true},
  };
  sheet->board.grain = 1;
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    const int index = largest_waste(*sheet);
    const t_waste target = sheet->wastes[static_cast<std::size_t>(index)];
    const int length = static_cast<int>(target.length.to_double() / 3);
    const int width = static_cast<int>(target.width.to_double() / 3);
    ASSERT_GT(length, 0);
    ASSERT_GT(width, 0);
    right_click_in_waste(index, c.at_x, c.at_y);
    answer(std::to_string(length), std::to_string(width));
    choose_insert_piece();
    EXPECT_EQ(dialogs.unanswered(), 0u);
    EXPECT_TRUE(reporter.messages.empty());
    const t_placed_piece& piece = sheet->pieces.back();
    ASSERT_DOUBLE_EQ(piece.length.to_double(), length);
    if (c.right)
      EXPECT_DOUBLE_EQ(piece.bottom_corner.x.to_double(), target.bottom_corner.x.to_double());
    else
      EXPECT_DOUBLE_EQ(piece.top_corner.x.to_double(), target.top_corner.x.to_double());
    if (c.bottom)
      EXPECT_DOUBLE_EQ(piece.bottom_corner.y.to_double(), target.bottom_corner.y.to_double());
    else
      EXPECT_DOUBLE_EQ(piece.top_corner.y.to_double(), target.top_corner.y.to_double());
    EXPECT_EQ(the_project->parts.parts[static_cast<std::size_t>(piece.row_index)].grain, 0);
    EXPECT_EQ(sheet_failures(*sheet, view_drawing), "");
  }
}

// Accepted results, and results read from a file, are not edited: the
// command shows no dialog.
TEST_F(InsertPiece, NothingOnAcceptedSheetsOrResultsFromAFile)
{
  press(window->results_panel->accept_button);
  ASSERT_EQ(view_drawing.results_state, results_accepted);
  const int pieces = sheet->num_pieces();
  view_drawing.clicked_waste_index = waste;
  choose_insert_piece();
  EXPECT_EQ(sheet->num_pieces(), pieces);
  EXPECT_EQ(view_drawing.results_state, results_accepted);

  press(window->results_panel->accept_button);  // undone
  view_drawing.results_from_file = true;
  view_drawing.clicked_waste_index = waste;
  choose_insert_piece();
  EXPECT_EQ(sheet->num_pieces(), pieces);
  EXPECT_EQ(view_drawing.clicked_waste_index, -1);
  EXPECT_EQ(dialogs.unanswered(), 0u);
}

// After a piece is taken off and another put in by hand, the statistics
// show the sheets as they are now, without a save and a reopening: the
// parts used count the pieces placed (the inserted one among them), and
// the reused remainders add up to their total.
TEST_F(InsertPiece, TheStatisticsShowTheSheetsAsEditedByHand)
{
  the_settings->interface_options.move_pieces = 1;
  t_results_page* page = window->results_panel;
  // The right click on the first piece, and Delete piece from its menu.
  const t_placed_piece& first = sheet->pieces[0];
  const t_results_view& v = view_drawing;
  const int height = page->results_drawing_panel->GetClientSize().y;
  const bool mirror = the_settings->interface_options.mirror != 0;
  const double x = (first.top_corner.x.to_double() + first.bottom_corner.x.to_double()) / 2;
  const double y = (first.top_corner.y.to_double() + first.bottom_corner.y.to_double()) / 2;
  wxMouseEvent click(wxEVT_RIGHT_UP);
  click.SetEventObject(page->results_drawing_panel);
  click.SetPosition({drawing_to_screen_x(x, v.view_zoom, v.view_offset_x),
                     drawing_to_screen_y(y, v.view_zoom, v.view_offset_y, height, mirror)});
  std::vector<wxMenu*> popped;
  page->editing->pop_up_menu = [&popped](wxMenu& menu) { popped.push_back(&menu); };
  page->results_drawing_panel->ProcessWindowEvent(click);
  ASSERT_EQ(popped.size(), 1u);
  ASSERT_EQ(popped[0], page->editing->delete_piece_menu.get());
  const int pieces = sheet->num_pieces();
  wxCommandEvent remove(wxEVT_MENU, id_delete_piece);
  remove.SetEventObject(page);
  page->ProcessWindowEvent(remove);
  ASSERT_EQ(sheet->num_pieces(), pieces - 1);
  // A small piece into the largest free area.
  right_click_in_waste(largest_waste(*sheet), 0.2, 0.2);
  answer("50", "40");
  choose_insert_piece();
  ASSERT_EQ(sheet->num_pieces(), pieces);
  ASSERT_TRUE(sheet->pieces.back().label.equals_multibyte("Inserted"));

  long long placed = 0;
  for (const t_sheet_result& s : the_project->sheet_results)
    placed += static_cast<long long>(s.num_pieces()) * s.quantity;
  for (const t_shaped_sheet_result& s : the_project->shaped_sheet_results)
    placed += static_cast<long long>(s.num_pieces()) * s.quantity;

  open_statistics(*window, dialogs, [&](t_statistics_ktro_window& statistics) {
    const wxGrid& parts = *statistics.utilized_parts_grid;
    long long counted = 0;
    bool inserted = false;
    for (int r = 0; r < parts.GetNumberRows(); ++r) {
      counted += std::stoll(parts.GetCellValue(r, parts_quantity).utf8_string());
      inserted = inserted || parts.GetCellValue(r, parts_label) == "Inserted";
    }
    EXPECT_EQ(counted, placed);
    EXPECT_TRUE(inserted);
    const wxGrid& reused = *statistics.reused_waste_grid;
    double remainders = 0;
    for (int r = 0; r < reused.GetNumberRows(); ++r)
      remainders += std::stod(reused.GetCellValue(r, waste_length).utf8_string()) *
                    std::stod(reused.GetCellValue(r, waste_width).utf8_string()) *
                    std::stoi(reused.GetCellValue(r, waste_quantity).utf8_string());
    const wxGrid& misc = *statistics.misc_grid;
    int total_row = -1;
    for (int r = 0; r < misc.GetNumberRows(); ++r)
      if (misc.GetRowLabelValue(r) == wxString::FromUTF8(message_texts[msg_all_reused_waste]))
        total_row = r;
    EXPECT_GE(total_row, 0);
    if (total_row >= 0) {
      EXPECT_NEAR(remainders, std::stod(misc.GetCellValue(total_row, 0).utf8_string()), 1e-3);
    }
  });
}

}  // namespace
