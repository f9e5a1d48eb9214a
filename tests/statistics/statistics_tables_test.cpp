// The statistics tables as text, from summaries made by hand: which entries
// go where, in which order, and how every value reads, with a '.' and with a
// decimal comma, and whatever the process's numeric locale is.

#include "statistics/statistics_tables.h"

#include "project/project_document.h"
#include "project/summarize_results.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <memory>
#include <string>

namespace {

t_fraction fraction(double whole, std::int64_t numerator = 0, std::int64_t denominator = 1)
{
  t_fraction f;
  f.whole = whole;
  f.numerator = numerator;
  f.denominator = denominator;
  return f;
}

t_wide_string wide(const char* utf8)
{
  t_wide_string s;
  s.init_from_multibyte(utf8);
  return s;
}

t_stock sheet(double length, double width, int quantity, const char* material, std::uint8_t grain, double price)
{
  t_stock s;
  s.length = fraction(length);
  s.width = fraction(width);
  s.quantity = quantity;
  s.material = wide(material);
  s.grain = grain;
  s.label = wide("L");
  s.price = price;
  s.priority = 2;
  return s;
}

t_part part(double length, int quantity, const char* material, std::uint8_t grain, std::int32_t color)
{
  t_part p;
  p.length = fraction(length);
  p.width = fraction(100);
  p.quantity = quantity;
  p.material = wide(material);
  p.grain = grain;
  p.label = wide("P");
  p.customer = wide("Çlient");
  p.color = color;
  return p;
}

t_material_summary_entry material(const char* name, double used, double sheet_area, double cost, int pieces)
{
  t_material_summary_entry e;
  e.material = wide(name);
  e.covered_area = fraction(used);
  e.stock_area = fraction(sheet_area);
  e.reusable_waste = fraction(10);
  e.garbage_waste = fraction(2.5);
  e.cut_length = fraction(40, 1, 2);
  e.cost = cost;
  e.piece_count = pieces;
  return e;
}

// A rectangular result: one layout cut on three sheets, its used sheet and
// parts, a remainder, a scrap piece and its material.
void add_rectangular(t_project_document& d)
{
  auto layout = std::make_unique<t_sheet_result>();
  layout->board.length = fraction(2000);
  layout->board.width = fraction(1000, 1, 2);
  layout->board.material = wide("Oak");
  layout->board.label = wide("B1");
  layout->quantity = 3;
  t_cut cut;
  cut.top_x = fraction(0);
  cut.top_y = fraction(12.5);
  cut.bottom_x = fraction(2000);
  cut.bottom_y = fraction(12, 1, 2);
  layout->cuts.push_back(cut);
  d.sheet_results.append(std::move(layout));
  d.used_sheets.stock.push_back(sheet(2000, 1000.5, 3, "Oak", 1, 12.25));
  d.used_sheet_parts.parts.push_back(part(300, 4, "Oak", 255, 0x0000FF));
  t_waste_summary_entry waste;
  waste.length = fraction(500);
  waste.width = fraction(250, 1, 4);
  waste.quantity = 2;
  waste.material = wide("Oak");
  waste.grain = 1;
  d.sheet_reusable_wastes.entries.push_back(waste);
  waste.length = fraction(5.5);
  d.sheet_scrap.entries.push_back(waste);
  d.sheet_material_summary.entries.push_back(material("Oak", 750, 1000, 2500000, 4));
  d.rectangular_seconds = 2.5;
}

// A true-shape result: its used sheet, parts and material; it has no cuts,
// remainders or scrap.
void add_true_shape(t_project_document& d)
{
  d.used_shaped_sheets.stock.push_back(sheet(1200, 600, 1, "Steel", 2, 0.1));
  d.used_shaped_parts.parts.push_back(part(50, 7, "Steel", 0, 0xFFFFFF));
  t_material_summary_entry steel = material("Steel", 250, 1000, 0.5, 7);
  steel.reusable_waste = fraction(0);
  steel.garbage_waste = fraction(0);
  steel.cut_length = fraction(0);
  d.shaped_material_summary.entries.push_back(steel);
}

using t_rows = std::vector<std::vector<std::string>>;

struct t_case {
  const char* name;
  std::function<void(t_project_document&)> fill;
  t_rows sheets, parts, cuts, reused, scrap, materials;
  std::vector<std::int32_t> colors;
  std::array<std::string, misc_rows> misc;
};

const std::vector<std::string> oak_sheet = {"2000", "1000.5", "3", "Oak", "=", "L", "12.25", "2"};
const std::vector<std::string> steel_sheet = {"1200", "600", "1", "Steel", "||", "L", "0.1", "2"};
const std::vector<std::string> oak_part = {"300", "100", "4", "Oak", " ", "P", "Çlient", ""};
const std::vector<std::string> steel_part = {"50", "100", "7", "Steel", " ", "P", "Çlient", ""};
const std::vector<std::string> oak_material = {"Oak", "750", "", "10", "2.5", "1000", "40 1/2", "2.5e+06", "4"};
const std::vector<std::string> steel_material = {"Steel", "250", "", "0", "0", "1000", "0", "0.5", "7"};

const t_case cases[] = {
    {"rectangular_only",
     add_rectangular,
     {oak_sheet},
     {oak_part},
     {{"2000", "1000 1/2", "3", "Oak", "B1", "(0#12.5#2000#12 1/2)"}},
     {{"500", "250 1/4", "2", "Oak", ""}},
     {{"5.5", "250 1/4", "2", "Oak", ""}},
     {oak_material},
     {0x0000FF},
     {"750", "1000", "75", "10", "2.5", "40 1/2", "2.5e+06", "4", "2.5s"}},
    {"true_shape_only",
     add_true_shape,
     {steel_sheet},
     {steel_part},
     {},
     {},
     {},
     {steel_material},
     {0xFFFFFF},
     {"250", "1000", "25", "0", "0", "0", "0.5", "7", "0s"}},
    // True-shape entries lead the used lists; in Materials the rectangular
    // rows come first.
    {"both_kinds",
     [](t_project_document& d) {
       add_rectangular(d);
       add_true_shape(d);
       d.true_shape_seconds = 1;
     },
     {steel_sheet, oak_sheet},
     {steel_part, oak_part},
     {{"2000", "1000 1/2", "3", "Oak", "B1", "(0#12.5#2000#12 1/2)"}},
     {{"500", "250 1/4", "2", "Oak", ""}},
     {{"5.5", "250 1/4", "2", "Oak", ""}},
     {oak_material, steel_material},
     {0xFFFFFF, 0x0000FF},
     {"1000", "2000", "50", "10", "2.5", "40 1/2", "2.5e+06", "11", "3.5s"}},
    // No sheet area: the share has nothing to divide by and stays empty.
    {"zero_sheet_area",
     [](t_project_document& d) { d.sheet_material_summary.entries.push_back(material("Oak", 0, 0, 0, 0)); },
     {},
     {},
     {},
     {},
     {},
     {{"Oak", "0", "", "10", "2.5", "0", "40 1/2", "0", "0"}},
     {},
     {"0", "0", "", "10", "2.5", "40 1/2", "0", "0", "0s"}},
};

std::string with_comma(std::string text)
{
  for (char& c : text)
    if (c == '.')
      c = ',';
  return text;
}

t_rows with_comma(t_rows rows)
{
  for (auto& row : rows)
    for (auto& cell : row)
      cell = with_comma(cell);
  return rows;
}

void expect_case(const t_case& c, char separator)
{
  SCOPED_TRACE(std::string(c.name) + " with '" + separator + "'");
  t_project_document d;
  c.fill(d);
  const t_statistics_texts t = build_statistics_texts(d, separator);
  const auto expected = [separator](const t_rows& rows) { return separator == ',' ? with_comma(rows) : rows; };
  EXPECT_EQ(t.utilized_sheets, expected(c.sheets));
  EXPECT_EQ(t.utilized_parts, expected(c.parts));
  EXPECT_EQ(t.part_colors, c.colors);
  EXPECT_EQ(t.cuts, expected(c.cuts));
  EXPECT_EQ(t.reused_waste, expected(c.reused));
  EXPECT_EQ(t.disposed_scrap, expected(c.scrap));
  EXPECT_EQ(t.materials, expected(c.materials));
  for (int row = 0; row < misc_rows; ++row)
    EXPECT_EQ(t.misc[static_cast<std::size_t>(row)], separator == ','
                                                         ? with_comma(c.misc[static_cast<std::size_t>(row)])
                                                         : c.misc[static_cast<std::size_t>(row)])
        << "misc row " << row;
}

// Switches LC_NUMERIC to a decimal-comma locale for its lifetime.
class t_comma_locale {
public:
  t_comma_locale() : previous_(std::setlocale(LC_NUMERIC, nullptr))
  {
    active_ =
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr || std::setlocale(LC_NUMERIC, "de_DE.utf8") != nullptr;
  }
  ~t_comma_locale() { std::setlocale(LC_NUMERIC, previous_.c_str()); }
  bool active() const { return active_; }

private:
  std::string previous_;
  bool active_ = false;
};

}  // namespace

TEST(statistics_tables, fill_under_the_c_locale)
{
  ASSERT_EQ(numeric_locale_decimal_separator(), '.');
  for (const t_case& c : cases) {
    expect_case(c, '.');
    expect_case(c, ',');
  }
}

// The user's decimal comma reaches the tables through the separator the
// window passes; nothing else in them depends on the locale.
TEST(statistics_tables, fill_under_a_decimal_comma_locale)
{
  t_comma_locale locale;
  if (!locale.active())
    GTEST_SKIP() << "no decimal-comma locale installed";
  EXPECT_EQ(numeric_locale_decimal_separator(), ',');
  for (const t_case& c : cases) {
    expect_case(c, ',');
    expect_case(c, '.');
  }
}

TEST(statistics_tables, texts_of_single_values)
{
  struct {
    double value;
    const char* text;
  } const doubles[] = {{2500000, "2.5e+06"},       {2.5, "2.5"},  {0, "0"}, {1.0 / 3, "0.333333"}, {1e-5, "1e-05"},
                       {123456789, "1.23457e+08"}, {-0.5, "-0.5"}};
  for (const auto& d : doubles)
    EXPECT_EQ(format_double_g(d.value, '.'), d.text) << d.value;
  EXPECT_EQ(format_double_g(0.5, ','), "0,5");
  EXPECT_STREQ(statistics_grain_text(0), " ");
  EXPECT_STREQ(statistics_grain_text(1), "=");
  EXPECT_STREQ(statistics_grain_text(2), "||");
  EXPECT_STREQ(statistics_grain_text(3), " ");
  EXPECT_STREQ(statistics_grain_text(255), " ");
}

namespace {

// Two bars of 1000 x 40 cut alike (pieces of 300 and 400, cuts at 310 and
// 714, a remainder of 286) plus one bar of 1000 with a piece of 990: its
// remainder of 10 is scrap.
void add_bars(t_project_document& d)
{
  d.technical_parameters.linear.minimal_useful_size = fraction(100);
  auto bar = std::make_unique<t_bar_result>();
  bar->length = fraction(1000);
  bar->width = fraction(40);
  bar->quantity = 2;
  bar->material = wide("Alu");
  bar->label = wide("R");
  t_bar_piece piece;
  piece.start_x = fraction(10);
  piece.length = fraction(300);
  bar->pieces.push_back(piece);
  piece.start_x = fraction(314);
  piece.length = fraction(400);
  bar->pieces.push_back(piece);
  bar->utilized_length = fraction(700);
  bar->waste = fraction(286);
  bar->solution_cost = 5;
  t_bar_result short_left = *bar;
  d.bar_results.append(std::move(bar));
  short_left.quantity = 1;
  short_left.pieces.resize(1);
  short_left.pieces[0].start_x = fraction(0);
  short_left.pieces[0].length = fraction(990);
  short_left.utilized_length = fraction(990);
  short_left.waste = fraction(10);
  short_left.garbage_waste = fraction(10);
  d.bar_results.append(std::make_unique<t_bar_result>(short_left));
  summarize_linear_results(d);
  d.linear_seconds = 1.25;
}

}  // namespace

TEST(statistics_tables, bars_stand_beside_the_sheets_and_make_the_totals_of_a_bar_job)
{
  t_project_document bars_only;
  add_bars(bars_only);
  const t_statistics_texts t = build_statistics_texts(bars_only, '.');
  // The bars used per stock length and the pieces cut.
  ASSERT_EQ(t.utilized_sheets.size(), 1u);
  EXPECT_EQ(t.utilized_sheets[0][sheets_length], "1000");
  EXPECT_EQ(t.utilized_sheets[0][sheets_width], "40");
  EXPECT_EQ(t.utilized_sheets[0][sheets_quantity], "3");
  EXPECT_EQ(t.utilized_parts.size(), 3u);
  // One row of cuts per bar layout, across the bar.
  ASSERT_EQ(t.cuts.size(), 2u);
  EXPECT_EQ(t.cuts[0][cuts_quantity], "2");
  EXPECT_EQ(t.cuts[0][cuts_cuts], "(310#0#310#40)(714#0#714#40)");
  EXPECT_EQ(t.cuts[1][cuts_cuts], "(990#0#990#40)");
  EXPECT_EQ(t.reused_waste.size(), 1u);
  EXPECT_EQ(t.disposed_scrap.size(), 1u);
  // The material: length used of length bought, remainders, and cuts.
  ASSERT_EQ(t.materials.size(), 1u);
  const std::vector<std::string>& alu = t.materials[0];
  EXPECT_EQ(alu[materials_material], "Alu");
  EXPECT_EQ(alu[materials_used_area], "2390");
  EXPECT_EQ(alu[materials_sheet_area], "3000");
  EXPECT_EQ(alu[materials_used_percent], "79.6667");
  EXPECT_EQ(alu[materials_reused_waste], "572");
  EXPECT_EQ(alu[materials_disposed_scrap], "10");
  EXPECT_EQ(alu[materials_cut_length], "5");
  EXPECT_EQ(alu[materials_parts], "5");
  // A job of bars alone: the totals are the bars'.
  EXPECT_EQ(t.misc[misc_used_area], "2390");
  EXPECT_EQ(t.misc[misc_sheet_area], "3000");
  EXPECT_EQ(t.misc[misc_used_percent], "79.6667");
  EXPECT_EQ(t.misc[misc_cut_length], "5");
  EXPECT_EQ(t.misc[misc_running_time], "1.25s");

  // With sheets the totals stay the sheets', the bars follow their rows,
  // and the running time is every optimiser's.
  t_project_document mixed;
  add_rectangular(mixed);
  add_bars(mixed);
  const t_statistics_texts m = build_statistics_texts(mixed, ',');
  EXPECT_EQ(m.utilized_sheets.size(), 2u);
  EXPECT_EQ(m.utilized_sheets[1][sheets_length], "1000");
  EXPECT_EQ(m.cuts.size(), 3u);
  ASSERT_EQ(m.materials.size(), 2u);
  EXPECT_EQ(m.materials[1][materials_material], "Alu");
  EXPECT_EQ(m.misc[misc_sheet_area], "1000");
  EXPECT_EQ(m.misc[misc_running_time], "3,75s");
}
