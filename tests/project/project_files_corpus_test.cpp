// Files from outside: damaged or hostile files must load with a clean
// failure or with defaults, never a crash or an overrun (run under the
// sanitizers); files written by older versions must still load.

#include "project/part.h"
#include "project/parts_stock_csv.h"
#include "project/parts_stock_xml.h"
#include "project/project_document.h"
#include "project/project_file.h"
#include "project/technical_parameters.h"
#include "settings/project_header.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

std::string data_file(const std::string& name)
{
  return std::string(KETRANO_TEST_DATA_DIR) + "/project/" + name;
}

struct t_hostile_case {
  const char* file;
  bool loads;
  std::function<void(const t_parts_list&)> check;
};

TEST(ProjectFilesCorpus, HostilePartsFiles)
{
  const t_hostile_case cases[] = {
      {"hostile/parts_cut_short.xml", false, nullptr},
      {"hostile/parts_vertex_count_huge.xml", false, nullptr},
      {"hostile/parts_vertex_count_negative.xml", false, nullptr},
      {"hostile/parts_hole_contour_damaged.xml", false, nullptr},
      // Words, infinities and overflowing numbers are refused, not read as
      // defaults that a run would then optimise.
      {"hostile/parts_numbers_are_words.xml", false, nullptr},
  };
  for (const t_hostile_case& c : cases) {
    SCOPED_TRACE(c.file);
    t_parts_list list;
    list.parts.resize(2);
    EXPECT_EQ(static_cast<bool>(load_parts_file(list, data_file(c.file))), c.loads);
    if (c.check)
      c.check(list);
    else
      EXPECT_EQ(list.size(), 2);  // a failed load leaves the list
  }
}

TEST(ProjectFilesCorpus, HostileStockAndParameterFiles)
{
  t_stock_list stock;
  EXPECT_FALSE(load_stock_file(stock, data_file("hostile/stock_wrong_root.xml")));
  ASSERT_TRUE(load_stock_file(stock, data_file("hostile/stock_invalid_utf8.xml")));
  ASSERT_EQ(stock.size(), 1);
  EXPECT_NE(stock.stock[0].label.find_char(L'\xFFFD'), -1);

  t_technical_parameters parameters;
  parameters.rectangular.num_threads = 3;
  EXPECT_FALSE(load_technical_parameters_file(parameters, data_file("hostile/technical_numbers_are_words.xml")));
  EXPECT_EQ(parameters.rectangular.num_threads, 3);
  EXPECT_EQ(parameters.round_to_fractional_index, 3);
}

TEST(ProjectFilesCorpus, HostileDelimitedFiles)
{
  struct t_csv_case {
    const char* file;
    int parts;
  };
  for (const t_csv_case c : {t_csv_case{"hostile/parts_invalid_utf8.csv", 1}, {"hostile/parts_only_bom.csv", 0}}) {
    SCOPED_TRACE(c.file);
    t_parts_list list;
    ASSERT_TRUE(import_parts_csv_file(list, data_file(c.file), ';'));
    EXPECT_EQ(list.size(), c.parts);
  }
  // A quote never closed would swallow the rest of the file into one cell:
  // it is reported with the line where it opens, and nothing is imported.
  t_parts_list list;
  const t_csv_import_result unclosed = import_parts_csv_file(list, data_file("hostile/parts_unclosed_quote.csv"), ';');
  EXPECT_EQ(unclosed.status, t_csv_import_status::malformed_text);
  EXPECT_EQ(unclosed.text, t_delimited_text_status::unclosed_quote);
  EXPECT_EQ(unclosed.line, 1);
  EXPECT_EQ(list.size(), 0);
  // A line of 2005 cells is beyond the column cap.
  const t_csv_import_result wide = import_parts_csv_file(list, data_file("hostile/parts_long_line.csv"), ';');
  EXPECT_EQ(wide.text, t_delimited_text_status::too_many_columns);
  EXPECT_EQ(wide.line, 1);
  EXPECT_EQ(list.size(), 0);
}

// A hole whose "num_vertices" says 0 beside four vertices once read as an
// empty hole: the part was nested without it, and as an empty contour never
// equalled itself, accepting the results used the sheet up but left the
// part's quantity as it was. The vertices present are the hole.
TEST(ProjectFilesCorpus, AHoleIsTheVerticesItHoldsNotItsCount)
{
  t_project_document project;
  t_project_sections sections;
  sections.parts_chosen = sections.stock_chosen = 1;
  std::string error;
  ASSERT_TRUE(
      load_project_xml(data_file("hostile/project_hole_vertex_count_zero.xml"), sections, project, nullptr, &error))
      << error;
  ASSERT_EQ(project.parts.size(), 1);
  const t_part& part = project.parts.parts[0];
  ASSERT_TRUE(part.shape);
  ASSERT_TRUE(part.shape->has_holes());
  const t_shape* hole = part.shape->hole_at(0);
  ASSERT_TRUE(hole != nullptr && hole->polygon);
  EXPECT_EQ(hole->polygon->count, 4);
  EXPECT_NEAR(std::fabs(hole->polygon->area), 3600, 1e-9);
  const t_part copy = part;
  EXPECT_TRUE(part.equals(copy));
}

TEST(ProjectFilesCorpus, OlderFilesStillLoad)
{
  t_parts_list parts;
  ASSERT_TRUE(load_parts_file(parts, data_file("legacy/parts_grid_form.xml")));
  ASSERT_EQ(parts.size(), 2);
  const t_part& side = parts.parts[0];
  EXPECT_DOUBLE_EQ(side.width.to_double(), 396.5);
  EXPECT_EQ(side.grain, 1);
  EXPECT_EQ(side.allow_rotation, 0);
  EXPECT_EQ(side.edge_band.right_name.str(), L"ABS");
  EXPECT_DOUBLE_EQ(side.edge_band.right_thick.to_double(), 0.4);
  EXPECT_DOUBLE_EQ(side.grinding.left_thick.to_double(), 1.0625);
  EXPECT_EQ(side.id, 17);
  EXPECT_EQ(side.use_it, 1);
  const t_part& old = parts.parts[1];
  EXPECT_DOUBLE_EQ(old.length.to_double(), 1200);
  EXPECT_DOUBLE_EQ(old.width.to_double(), 500);
  EXPECT_EQ(old.rotation_step, 22.5);
  EXPECT_EQ(old.rotation_count(), 4);
  EXPECT_EQ(old.allow_mirror, 1);
  EXPECT_EQ(old.allow_rotation, 1);

  t_stock_list stock;
  ASSERT_TRUE(load_stock_file(stock, data_file("legacy/stock_older_keys.xml")));
  ASSERT_EQ(stock.size(), 1);
  const t_stock& rack = stock.stock[0];
  EXPECT_DOUBLE_EQ(rack.trim.left_thick.to_double(), 5);
  EXPECT_DOUBLE_EQ(rack.trim.top_thick.to_double(), 10);
  EXPECT_DOUBLE_EQ(rack.trim.right_thick.to_double(), 0);
  EXPECT_EQ(rack.use_it, 0);
  EXPECT_EQ(rack.grain, 255);
  EXPECT_EQ(rack.price, 35.5);
}

}  // namespace
