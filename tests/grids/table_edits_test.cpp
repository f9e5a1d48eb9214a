// Rules behind what the user does in the tables: the check of a typed cell,
// the shortened quotes in messages, the Delete key's clearing, and which
// parts a run left short.
#include "grids/grid_columns.h"
#include "grids/grid_validation.h"
#include "grids/record_rows.h"
#include "grids/unplaced_parts.h"

#include "project/project_document.h"
#include "table_fixtures.h"
#include "texts/message_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

const t_parts_column_map parts = standard_parts_columns();
const t_stock_column_map stock = standard_stock_columns();

// ---- Typed cells ---------------------------------------------------------------------------

TEST(TypedCell, DimensionsWithinWhatARunTakesAndTheOtherColumnsAsBefore)
{
  load_texts_english();
  const std::string length_range = " (0 < Length \u2264 214748364)";
  const std::string width_range = " (0 \u2264 Width \u2264 214748364)";
  struct t_case {
    const char* name;
    bool stock_table;
    int column;
    std::wstring typed;
    std::optional<std::string> message;
  };
  const t_case cases[] = {
      {"Empty", false, parts.Length, L"", std::nullopt},
      {"Fraction", false, parts.Length, L"10 3/16", std::nullopt},
      {"TrailingBlanks", false, parts.Length, L"12  ", std::nullopt},
      {"Largest", false, parts.Length, L"214748364", std::nullopt},
      {"JustAbove", false, parts.Length, L"214748364.01", "The number is too big! Length: 214748364.01" + length_range},
      {"AboveEveryRun", false, parts.Width, L"1e308", "The number is too big! Width: 1e308" + width_range},
      // Beyond a double, still a number and still too big.
      {"AboveEveryDouble", true, stock.Length, L"1e400", "The number is too big! Length: 1e400" + length_range},
      {"Infinite", false, parts.Length, L"inf", "Invalid number:inf"},
      {"NotANumber", true, stock.Width, L"nan", "Invalid number:nan"},
      {"Text", false, parts.Length, L"12abc", "Invalid number:12abc"},
      {"Negative", false, parts.Length, L"-1", "Invalid number: Length: -1" + length_range},
      {"NegativeBeyondDouble", false, parts.Length, L"-1e400", "Invalid number: Length: -1e400" + length_range},
      // The minimum here is 0.001: a Length of 0 is below it, a Width of 0
      // is a bar, a Width above 0 but below the minimum is neither.
      {"LengthZero", false, parts.Length, L"0", "Invalid number: Length: 0" + length_range},
      {"BarPart", false, parts.Width, L"0", std::nullopt},
      {"BarStock", true, stock.Width, L"0", std::nullopt},
      {"WidthBelowMinimum", true, stock.Width, L"0.0001", "Invalid number: Width: 0.0001" + width_range},
      {"QuantityZero", false, parts.Quantity, L"0", "Invalid number:0"},
      {"QuantityAboveInt", true, stock.Quantity, L"3000000000", "Invalid number:3000000000"},
      {"NegativePrice", true, stock.Price, L"-1", "Invalid number:-1"},
      {"PriorityZero", true, stock.Priority, L"0", std::nullopt},
      {"Label", false, parts.Label, L"1e308", std::nullopt},
      {"LongText", false, parts.Quantity, std::wstring(300, L'x'), "Invalid number:" + std::string(20, 'x') + "\u2026"},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto message = c.stock_table ? typed_stock_cell_problem(c.typed, c.column, stock, 0.001)
                                       : typed_parts_cell_problem(c.typed, c.column, parts, 0.001);
    EXPECT_EQ(message, c.message);
  }
}

TEST(TypedCell, QuotesAreShortenedByCharactersNotBytes)
{
  const std::string umlauts_20 = [] {
    std::string s;
    for (int k = 0; k < 20; ++k)
      s += "\u00fc";
    return s;
  }();
  struct t_case {
    const char* name;
    std::string text;
    std::string quoted;
  };
  const t_case cases[] = {
      {"Short", "1e308", "1e308"},
      {"Twenty", std::string(20, '9'), std::string(20, '9')},
      {"TwentyOne", std::string(21, '9'), std::string(20, '9') + "\u2026"},
      {"TwentyUmlauts", umlauts_20, umlauts_20},
      {"MoreUmlauts", umlauts_20 + "\u00fc\u00fc", umlauts_20 + "\u2026"},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(shortened_for_message(c.text), c.quoted);
  }
}

// ---- Delete --------------------------------------------------------------------------------

TEST(ClearCells, EmptiesTheChosenTextCellsAndLetsAnEmptiedRecordGo)
{
  t_memory_cell_table table = make_table({{L"600", L"400", L"2", L"oak", L"=", L"door", L"", L"", L"1"},
                                          {L"700", L"300", L"1", L"", L"", L"side", L"", L"", L"1"}});
  t_part remembered;
  remembered.id = 77;
  table.set_record(1, remembered);
  table.set_background(0, parts.Color, 0x00ff00);
  // Row 0 from Quantity to "Use it" (the colour cell among them), and the
  // two dimensions of row 1.
  const bool changed = clear_cells(table, row_columns(parts), parts_grid_columns(parts), [](int row, int column) {
    return row == 0 ? column >= parts.Quantity : column == parts.Length || column == parts.Width;
  });
  EXPECT_TRUE(changed);
  EXPECT_EQ(row_texts(table, 0), (t_row_texts{L"600", L"400", L"", L"", L"", L"", L"", L"", L"1"}));
  EXPECT_EQ(table.background(0, parts.Color), 0x00ff00);
  EXPECT_EQ(row_texts(table, 1), (t_row_texts{L"", L"", L"1", L"", L"", L"side", L"", L"", L"1"}));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(table.record(1))) << "what is typed there next starts afresh";

  // Cells already empty (and check boxes) are no change.
  EXPECT_FALSE(clear_cells(table, row_columns(parts), parts_grid_columns(parts),
                           [](int row, int column) { return row == 0 && column >= parts.Quantity; }));
}

// ---- Parts a run left short ------------------------------------------------------------------

struct t_part_demand {
  int quantity;
  bool in_use;
};

struct t_unplaced_case {
  const char* name;
  std::vector<t_part_demand> parts;
  // Each result: its quantity and the positions of its pieces.
  std::vector<std::pair<int, std::vector<int>>> sheets, bars, nested;
  std::vector<int> unplaced;
};

void fill_project(const t_unplaced_case& c, t_project_document& project)
{
  for (const t_part_demand& d : c.parts) {
    t_part part;
    part.length.set_double(100);
    part.width.set_double(d.in_use ? 50 : 60);
    part.quantity = d.quantity;
    part.use_it = d.in_use ? 1 : 0;
    project.parts.parts.push_back(std::move(part));
  }
  for (const auto& [quantity, pieces] : c.sheets) {
    auto sheet = std::make_unique<t_sheet_result>();
    sheet->quantity = quantity;
    for (int p : pieces) {
      t_placed_piece piece;
      piece.row_index = p;
      sheet->pieces.push_back(piece);
    }
    project.sheet_results.append(std::move(sheet));
  }
  for (const auto& [quantity, pieces] : c.bars) {
    auto bar = std::make_unique<t_bar_result>();
    bar->quantity = quantity;
    for (int p : pieces) {
      t_bar_piece piece;
      piece.part_index = p;
      bar->pieces.push_back(piece);
    }
    project.bar_results.append(std::move(bar));
  }
  for (const auto& [quantity, pieces] : c.nested) {
    auto sheet = std::make_unique<t_shaped_sheet_result>();
    sheet->quantity = quantity;
    for (int p : pieces) {
      t_shaped_piece piece;
      piece.index = p;
      sheet->pieces.push_back(std::move(piece));
    }
    project.shaped_sheet_results.append(std::move(sheet));
  }
}

const t_unplaced_case unplaced_cases[] = {
    {"NothingPlaced", {{2, true}, {1, true}}, {}, {}, {}, {0, 1}},
    // Row 1 cannot be cut, row 2 is switched off: only row 1 is short.
    {"NotInUseIsNeverShort", {{1, true}, {3, true}, {5, false}}, {{1, {0}}}, {}, {}, {1}},
    {"BarsOnlyAllCut", {{3, true}, {2, true}}, {}, {{1, {0, 0, 0, 1}}, {1, {1}}}, {}, {}},
    {"BarsOnlyOneShort", {{3, true}, {2, true}}, {}, {{1, {0, 0, 1, 1}}}, {}, {0}},
    {"BarCountedByItsQuantity", {{4, true}}, {}, {{2, {0, 0}}}, {}, {}},
    {"MixedEngines", {{2, true}, {1, true}, {1, true}, {2, true}}, {{2, {0}}}, {{1, {1}}}, {{1, {2}}}, {3}},
    {"SheetCountedByItsQuantity", {{4, true}, {3, true}}, {{2, {0, 0, 1}}}, {}, {}, {1}},
    {"PiecesOutsideTheListSkipped", {{1, true}}, {{1, {7, -1}}}, {{1, {3}}}, {{1, {9}}}, {0}},
    {"MorePlacedThanAsked", {{1, true}}, {{3, {0}}}, {}, {}, {}},
    {"NoneAskedFor", {{0, true}, {2, false}}, {}, {}, {}, {}},
};

TEST(UnplacedPartsRule, InUseAndSomeOfItsQuantityNotPlacedByAnyEngine)
{
  for (const t_unplaced_case& c : unplaced_cases) {
    SCOPED_TRACE(c.name);
    t_project_document project;
    fill_project(c, project);
    EXPECT_EQ(unplaced_part_positions(project), c.unplaced);
  }
}

// Bar pieces read from a file that did not keep their parts' positions
// count for the bar parts in use they match: same material, length, texts,
// end angles and colour, first come first, identical rows in turn.
TEST(UnplacedPartsRule, BarPiecesThatNameNoPartCountForThePartsTheyMatch)
{
  struct t_bar_part {
    double length;
    const wchar_t* material;
    int quantity;
    bool in_use;
  };
  const t_bar_part demand[] = {
      {1000, L"tube", 2, true},  // 0: both cut
      {1000, L"rod", 1, true},   // 1: a tube piece is not a rod piece
      {500, L"tube", 2, true},   // 2: one of two cut
      {700, L"tube", 1, true},   // 3, 4: identical rows, both cut by
      {700, L"tube", 1, true},   //       one pattern cut twice
      {800, L"tube", 1, false},  // 5: not asked for, cut all the same
  };
  t_project_document project;
  for (const t_bar_part& d : demand) {
    t_part part;
    part.length.set_double(d.length);
    part.material.assign_wide(d.material);
    part.quantity = d.quantity;
    part.use_it = d.in_use ? 1 : 0;
    project.parts.parts.push_back(std::move(part));
  }
  const auto add_bar = [&](const wchar_t* material, int quantity, std::vector<double> lengths) {
    auto bar = std::make_unique<t_bar_result>();
    bar->material.assign_wide(material);
    bar->quantity = quantity;
    for (double length : lengths) {
      t_bar_piece piece;
      piece.length.set_double(length);
      bar->pieces.push_back(piece);
    }
    project.bar_results.append(std::move(bar));
  };
  add_bar(L"tube", 1, {1000, 1000, 500, 800});
  add_bar(L"tube", 2, {700});
  EXPECT_EQ(unplaced_part_positions(project), (std::vector<int>{1, 2}));

  // A piece that names its part counts for that part only.
  project.bar_results[0].pieces[0].part_index = 2;
  EXPECT_EQ(unplaced_part_positions(project), (std::vector<int>{0, 1}));
}

// The table marks exactly the rows of those parts, filled rows counted
// past a free one.
TEST(UnplacedPartsRule, TheTableMarksTheSameParts)
{
  for (const t_unplaced_case& c : unplaced_cases) {
    SCOPED_TRACE(c.name);
    t_project_document project;
    fill_project(c, project);
    t_memory_cell_table table(static_cast<int>(c.parts.size()) + 1, k_grid_columns);
    // A free row after the first part.
    for (std::size_t k = 0; k < c.parts.size(); ++k)
      set_part_row(table, parts, project.parts.parts[k], k == 0 ? 0 : static_cast<int>(k) + 1);
    mark_unplaced_parts(table, parts, project);
    std::vector<int> red;
    for (int r = 0; r < table.row_count(); ++r)
      if (table.text_colour(r, parts.Length) == t_text_colour::red) {
        red.push_back(list_position_of_row(table, row_columns(parts), r));
        EXPECT_NE(table.text_colour(r, parts.Color), t_text_colour::red);
      }
    EXPECT_EQ(red, c.unplaced);
  }
}

}  // namespace
