// The main window's rules that need no window: the messages of a finished
// run, the results list's index and labels, file names and the command line.
#include <gtest/gtest.h>

#include "controller/run_controller.h"
#include "project/solution_totals.h"
#include "texts/languages.h"
#include "texts/message_table.h"
#include "windows/main/file_names.h"
#include "windows/main/results_list.h"
#include "windows/main/run_outcome.h"

namespace {

// Feeds fixed inputs to plain functions and compares the texts, positions and start modes they
// return, mostly through tables of cases whose names appear in a failure's trace. The fixture
// loads the English texts before each test, because the expected strings are either written in
// English or read from that shared message table. The last test instead fills a project by hand
// with parts and results, and checks which parts come out short.
class WindowRules : public ::testing::Test {
protected:
  void SetUp() override { load_texts_english(); }
};

// The defaults, 0 over 1, stand for a value without a fraction: fraction(12.125) is shown as
// "12.125", while fraction(10, 3, 16) is shown as "10 3/16".
t_fraction fraction(double whole, std::int64_t numerator = 0, std::int64_t denominator = 1)
{
  t_fraction f;
  f.whole = whole;
  f.numerator = numerator;
  f.denominator = denominator;
  return f;
}

TEST_F(WindowRules, RunOutcomeMessagesByStatus)
{
  const std::string not_all = message_texts[msg_not_all_pieces_have_been_optimized];
  const std::string too_big = message_texts[msg_the_number_is_too_big_or];
  struct t_case {
    const char* name;
    t_run_status status;
    t_fraction value;
    std::string expected;
  };
  const t_case cases[] = {
      {"success says nothing", t_run_status::ok, {}, ""},
      {"a stopped run says nothing", t_run_status::stopped, {}, ""},
      {"an unknown status says nothing", static_cast<t_run_status>(99), {}, ""},
      {"not all placed", t_run_status::not_all_placed, {}, not_all},
      {"too big, a decimal", t_run_status::number_too_big, fraction(12.125), too_big + ": 12.125"},
      {"too big, a fraction", t_run_status::number_too_big, fraction(10, 3, 16), too_big + ": 10 3/16"},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_solution_totals totals;
    totals.status = c.status;
    totals.offending_value = c.value;
    // 3 and 2 are the numbers of parts and stock rows. They serve to turn place codes into row
    // names, which only the mixed notation message needs.
    EXPECT_EQ(run_outcome_message(totals, 3, 2), c.expected);
  }
  // Far beyond any integer (301 digits): quoted by its first 20 digits, so
  // that the message stays narrower than the screen.
  t_solution_totals huge;
  huge.status = t_run_status::number_too_big;
  // 1e300 has no exact double. The nearest one begins 10000000000000000525, which is why the
  // expected digits do not end in zeros.
  huge.offending_value = fraction(1e300);
  const std::string message = run_outcome_message(huge, 3, 2);
  EXPECT_EQ(message, too_big + ": 10000000000000000525\u2026");
}

TEST_F(WindowRules, FractionMixTextNamesBothPlaces)
{
  const std::string sentence = "You cannot mix fractional values with real values! ";
  struct t_case {
    const char* name;
    // first is the place holding the real number, second the place holding the fraction; the
    // message names them in that order.
    int first, second;
    std::string expected;
  };
  // Three parts and two stock entries: codes 0-2 are parts rows, 3-4 stock
  // rows, 5 and above technical parameters.
  const t_case cases[] = {
      {"cut thickness and the second parts row", -1, 1, sentence + "Cut thickness=2.500000 PIECES Row # 2=10 3/16 "},
      {"a code without label adds nothing", -8, 1, sentence + "PIECES Row # 2=10 3/16 "},
      {"stock rows count from one", 4, 3, sentence + "STOCK Row # 2=2.500000 STOCK Row # 1=10 3/16 "},
      {"parameters beyond the rows", 5, 7,
       sentence + "An optimization parameter is a real number.=2.500000 "
                  "An optimization parameter is a fractional number.=10 3/16 "},
      {"the waste range and the second cut thickness", -13, -11,
       sentence + "The range for waste=2.500000 Cut thickness=10 3/16 "},
      {"nothing found on either side", -100, -15, sentence},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(describe_fraction_mix_error(c.first, c.second, fraction(10, 3, 16), 3, 2, 2.5), c.expected);
  }
  // The same places and values, now carried by the totals of a run, must give the same sentence as
  // the direct call in the first case.
  t_solution_totals totals;
  totals.status = t_run_status::mixed_notation;
  totals.real_place = -1;
  totals.fraction_place = 1;
  totals.real_value = 2.5;
  totals.offending_value = fraction(10, 3, 16);
  EXPECT_EQ(run_outcome_message(totals, 3, 2), cases[0].expected);
}

TEST_F(WindowRules, LayoutIndexPutsNestedSheetsFirstAndBarsLast)
{
  using k = t_layout_position::t_kind;
  struct t_case {
    int index, shaped, rectangular, bars;
    t_layout_position expected;
  };
  // The index runs through the shaped sheets, then the rectangular ones, then the bars. Index 4 of
  // 2+1+2 is 4 - 2 - 1 = 1, the second bar. An index below zero, or equal to the total, finds no
  // layout.
  const t_case cases[] = {
      {0, 2, 1, 0, {k::shaped, 0}},
      {1, 2, 1, 0, {k::shaped, 1}},
      {2, 2, 1, 0, {k::rectangular, 0}},
      {3, 2, 1, 0, {k::none, -1}},
      {-1, 2, 1, 0, {}},
      {0, 0, 0, 0, {}},
      {0, 0, 3, 0, {k::rectangular, 0}},
      {2, 0, 3, 0, {k::rectangular, 2}},
      // Bars come after every sheet, in their own list's order.
      {3, 2, 1, 2, {k::bar, 0}},
      {4, 2, 1, 2, {k::bar, 1}},
      {5, 2, 1, 2, {}},
      {0, 0, 0, 4, {k::bar, 0}},
      {3, 0, 0, 4, {k::bar, 3}},
      {0, 0, 0, -1, {}},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index << " of " << c.shaped << "+" << c.rectangular << "+" << c.bars);
    EXPECT_EQ(locate_layout(c.index, c.shaped, c.rectangular, c.bars), c.expected);
  }
  // The label counts from one while the index counts from zero, so index 2 is "# 3"; the quantity
  // follows in brackets.
  EXPECT_EQ(result_toggle_label(0, 1), "# 1 (1x)");
  EXPECT_EQ(result_toggle_label(2, 2), "# 3 (2x)");
  EXPECT_EQ(result_toggle_tooltip(3), "Quantity:3");
}

TEST_F(WindowRules, FileNamesAndTheCommandLine)
{
  // std::tm counts years from 1900 and months from zero, so 124 and 2 mean March 2024. Single
  // digits are padded to two.
  std::tm time{};
  time.tm_year = 124;
  time.tm_mon = 2;
  time.tm_mday = 5;
  time.tm_hour = 14;
  time.tm_min = 7;
  time.tm_sec = 9;
  EXPECT_EQ(time_stamp_text(time), "2024_03_05_14_07_09");
  EXPECT_EQ(default_file_name("PIECES", "2024_03_05_14_07_09"), "PIECES_2024_03_05_14_07_09");
  // The slash and the line break each become an underscore, and the separator adds one more, hence
  // two before the "t".
  EXPECT_EQ(default_file_name("A/B\n", "t"), "A_B__t") << "a translation must not make a path";

  struct t_name_case {
    const char* path;
    const char* completed;
    bool is_xml;
  };
  // An extension already present is kept, even a different one such as .csv, and letter case does
  // not matter. A dot in a folder name does not count, nor does one that starts the file name, so
  // "/tmp/.xml" still gets an extension.
  const t_name_case names[] = {
      {"/tmp/parts", "/tmp/parts.xml", false},     {"/tmp/parts.xml", "/tmp/parts.xml", true},
      {"/tmp/PARTS.XML", "/tmp/PARTS.XML", true},  {"/tmp/parts.csv", "/tmp/parts.csv", false},
      {"/tmp.d/parts", "/tmp.d/parts.xml", false}, {"/tmp/.xml", "/tmp/.xml.xml", false},
  };
  for (const t_name_case& c : names) {
    SCOPED_TRACE(c.path);
    // The extension is given without its dot; has_extension below is asked about the original
    // path, not the completed one.
    EXPECT_EQ(complete_file_name(c.path, "xml"), c.completed);
    EXPECT_EQ(has_extension(c.path, "xml"), c.is_xml);
  }

  EXPECT_EQ(classify_command_line(1), t_start_mode::window);
  EXPECT_EQ(classify_command_line(2), t_start_mode::window_with_project);
  EXPECT_EQ(classify_command_line(3), t_start_mode::batch);
  EXPECT_EQ(classify_command_line(7), t_start_mode::batch);
}

TEST_F(WindowRules, UnplacedPartsCountEveryResultByItsQuantity)
{
  t_run_controller project;
  // Only the third part has use_it changed; the others rely on the default, which counts as asked
  // for.
  project.parts.parts.resize(4);
  project.parts.parts[0].quantity = 4;  // placed on a sheet cut twice: 2 x 2
  project.parts.parts[1].quantity = 3;  // one of three placed
  project.parts.parts[2].quantity = 5;
  project.parts.parts[2].use_it = 0;    // not asked for
  project.parts.parts[3].quantity = 1;  // placed on a nested sheet
  auto sheet = std::make_unique<t_sheet_result>();
  sheet->quantity = 2;
  sheet->pieces.resize(3);
  sheet->pieces[0].row_index = 0;
  sheet->pieces[1].row_index = 0;
  sheet->pieces[2].row_index = 7;  // outside the list: ignored
  project.sheet_results.append(std::move(sheet));
  auto other = std::make_unique<t_sheet_result>();
  // This sheet is cut once and holds one piece of the second part, so 1 of the 3 wanted is placed.
  other->quantity = 1;
  other->pieces.resize(1);
  other->pieces[0].row_index = 1;
  project.sheet_results.append(std::move(other));
  auto nested = std::make_unique<t_shaped_sheet_result>();
  nested->quantity = 1;
  nested->pieces.resize(1);
  // Pieces on nested sheets name their part through index, those on plain sheets through
  // row_index; both must be counted.
  nested->pieces[0].index = 3;
  project.shaped_sheet_results.append(std::move(nested));
  // Position 0 reaches 4 of 4, position 2 is not asked for and position 3 is met by the nested
  // sheet, which leaves position 1 alone.
  EXPECT_EQ(unplaced_part_positions(project), std::vector<int>{1});
}

}  // namespace
