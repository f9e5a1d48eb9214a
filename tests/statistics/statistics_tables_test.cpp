// The statistics tables as text, from summaries made by hand: which entries
// go where, in which order, and how every value reads, with a '.' and with a
// decimal comma, and whatever the process's numeric locale is.

#include "statistics/statistics_tables.h"

#include "project/project_document.h"
#include "project/summarize_results.h"
#include "texts/message_table.h"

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

using t_rows = std::vector<std::vector<std::string>>;
using t_figures = std::vector<t_statistics_figure>;

// The overall figures of the sheets or of the bars, then those of the whole
// job.
t_figures sheet_figures(const char* used, const char* area, const char* share, const char* reused, const char* scrap,
                        const char* cut_length)
{
  return {{{msg_total_used_area}, used},        {{msg_area_of_utilized_sheets}, area},
          {{msg_total_used_area, true}, share}, {{msg_all_reused_waste}, reused},
          {{msg_all_discarded_scrap}, scrap},   {{msg_the_length_of_the_cut}, cut_length}};
}

t_figures bar_figures(const char* used, const char* length, const char* share, const char* reused, const char* scrap,
                      const char* cuts)
{
  return {{{msg_total_used_length}, used},
          {{msg_length_of_utilized_bars}, length},
          {{msg_total_used_length, true}, share},
          {{msg_all_reused_waste_of_the_bars}, reused},
          {{msg_all_discarded_scrap_of_the_bars}, scrap},
          {{msg_number_of_cuts}, cuts}};
}

t_figures job_figures(t_figures figures, const char* price, const char* parts, const char* time)
{
  figures.push_back({{msg_price}, price});
  figures.push_back({{msg_number_of_utilized_parts}, parts});
  figures.push_back({{msg_running_time}, time});
  return figures;
}

template <class T>
std::vector<T> operator+(std::vector<T> a, const std::vector<T>& b)
{
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct t_case {
  const char* name;
  std::function<void(t_project_document&)> fill;
  t_rows sheets, parts, cuts, reused, scrap, materials;
  std::vector<std::int32_t> colors;
  bool bar_titles;     // the Materials table is titled with the bars' figures
  int bar_titles_row;  // the row of the bars' titles in the Materials table, -1 none
  t_figures misc;
};

const std::vector<std::string> oak_sheet = {"2000", "1000.5", "3", "Oak", "=", "L", "12.25", "2"};
const std::vector<std::string> steel_sheet = {"1200", "600", "1", "Steel", "||", "L", "0.1", "2"};
const std::vector<std::string> alu_bar = {"1000", "40", "3", "Alu", " ", "R", "0", "0"};
const std::vector<std::string> oak_part = {"300", "100", "4", "Oak", " ", "P", "Çlient", ""};
const std::vector<std::string> steel_part = {"50", "100", "7", "Steel", " ", "P", "Çlient", ""};
const t_rows alu_parts = {{"300", "40", "2", "Alu", " ", "", "", ""},
                          {"400", "40", "2", "Alu", " ", "", "", ""},
                          {"990", "40", "1", "Alu", " ", "", "", ""}};
const std::vector<std::string> oak_material = {"Oak", "750", "75", "10", "2.5", "1000", "40 1/2", "2.5e+06", "4"};
const std::vector<std::string> steel_material = {"Steel", "250", "25", "0", "0", "1000", "0", "0.5", "7"};
// The bars' material: the length cut off the bars of the length bought,
// their remainders and the number of cuts.
const std::vector<std::string> alu_material = {"Alu", "2390", "79.6667", "572", "10", "3000", "5", "15", "5"};
const std::vector<std::string> bar_titles = {"Material",
                                             "Total used length",
                                             "Total used length %",
                                             "Reused waste",
                                             "Disposed scrap",
                                             "Length of utilized bars",
                                             "Number of cuts",
                                             "Price",
                                             "Number of utilized parts"};
const std::vector<std::string> oak_cuts = {"2000", "1000 1/2", "3", "Oak", "B1", "(0#12.5#2000#12 1/2)"};
const t_rows alu_cuts = {{"1000", "40", "2", "Alu", "R", "(310#0#310#40)(714#0#714#40)"},
                         {"1000", "40", "1", "Alu", "R", "(990#0#990#40)"}};

const t_case cases[] = {
    {"rectangular_only",
     add_rectangular,
     {oak_sheet},
     {oak_part},
     {oak_cuts},
     {{"500", "250 1/4", "2", "Oak", ""}},
     {{"5.5", "250 1/4", "2", "Oak", ""}},
     {oak_material},
     {0x0000FF},
     false,
     -1,
     job_figures(sheet_figures("750", "1000", "75", "10", "2.5", "40 1/2"), "2.5e+06", "4", "2.5s")},
    {"true_shape_only",
     add_true_shape,
     {steel_sheet},
     {steel_part},
     {},
     {},
     {},
     {steel_material},
     {0xFFFFFF},
     false,
     -1,
     job_figures(sheet_figures("250", "1000", "25", "0", "0", "0"), "0.5", "7", "0s")},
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
     {oak_cuts},
     {{"500", "250 1/4", "2", "Oak", ""}},
     {{"5.5", "250 1/4", "2", "Oak", ""}},
     {oak_material, steel_material},
     {0xFFFFFF, 0x0000FF},
     false,
     -1,
     job_figures(sheet_figures("1000", "2000", "50", "10", "2.5", "40 1/2"), "2.5e+06", "11", "3.5s")},
    // A job of bars alone: every figure is titled as a length or a count.
    {"bar_job",
     add_bars,
     {alu_bar},
     alu_parts,
     alu_cuts,
     {{"286", "40", "2", "Alu", ""}},
     {{"10", "40", "1", "Alu", ""}},
     {alu_material},
     {0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
     true,
     -1,
     job_figures(bar_figures("2390", "3000", "79.6667", "572", "10", "5"), "15", "5", "1.25s")},
    // Sheets and bars: the bars' rows follow a row of their own titles; the
    // overall figures have both kinds, and the pieces, the price and the
    // time of the whole job.
    {"mixed_job",
     [](t_project_document& d) {
       add_rectangular(d);
       add_bars(d);
     },
     {oak_sheet, alu_bar},
     t_rows{oak_part} + alu_parts,
     t_rows{oak_cuts} + alu_cuts,
     {{"500", "250 1/4", "2", "Oak", ""}, {"286", "40", "2", "Alu", ""}},
     {{"5.5", "250 1/4", "2", "Oak", ""}, {"10", "40", "1", "Alu", ""}},
     {oak_material, bar_titles, alu_material},
     {0x0000FF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
     false,
     1,
     job_figures(sheet_figures("750", "1000", "75", "10", "2.5", "40 1/2") +
                     bar_figures("2390", "3000", "79.6667", "572", "10", "5"),
                 "2.50002e+06", "9", "3.75s")},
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
     false,
     -1,
     job_figures(sheet_figures("0", "0", "", "10", "2.5", "40 1/2"), "0", "0", "0s")},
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

t_figures with_comma(t_figures figures)
{
  for (t_statistics_figure& f : figures)
    f.value = with_comma(f.value);
  return figures;
}

void expect_case(const t_case& c, char separator)
{
  SCOPED_TRACE(std::string(c.name) + " with '" + separator + "'");
  load_texts_english();
  t_project_document d;
  c.fill(d);
  const t_statistics_texts t = build_statistics_texts(d, separator);
  const auto expected = [separator](const auto& rows) { return separator == ',' ? with_comma(rows) : rows; };
  EXPECT_EQ(t.utilized_sheets, expected(c.sheets));
  EXPECT_EQ(t.utilized_parts, expected(c.parts));
  EXPECT_EQ(t.part_colors, c.colors);
  EXPECT_EQ(t.cuts, expected(c.cuts));
  EXPECT_EQ(t.reused_waste, expected(c.reused));
  EXPECT_EQ(t.disposed_scrap, expected(c.scrap));
  EXPECT_EQ(t.materials, expected(c.materials));
  EXPECT_EQ(t.materials_titles, c.bar_titles ? bar_materials_titles() : sheet_materials_titles());
  EXPECT_EQ(t.materials_bar_titles_row, c.bar_titles_row);
  EXPECT_EQ(t.misc, expected(c.misc));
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
