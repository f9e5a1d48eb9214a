// Project files from a damaged or hostile source: element-level mutations of
// a complete project, each loaded under the sanitizers (every load must end
// with true or false, never a crash, an overrun or a hang), and damaged
// files that must be refused with the place of their fault.

#include "project/project_file.h"

#include "project/project_document.h"
#include "project/value_ranges.h"
#include "texts/message_table.h"
#include "project/part.h"
#include "project/rectangular_materials.h"
#include "project/stock.h"
#include "project/technical_parameters.h"
#include "project_shapes.h"
#include "project_test_support.h"
#include "result_fixtures.h"
#include "settings/interface_options.h"
#include "settings/label_layout.h"
#include "settings/project_header.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct t_lists {
  t_sheet_result_list sheets;
  t_bar_result_list bars;
  t_shaped_sheet_result_list shaped;
};

void collect(pugi::xml_node node, std::vector<pugi::xml_node>& out)
{
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_element) {
      out.push_back(child);
      collect(child, out);
    }
  }
}

const char* const k_hostile_texts[] = {
    "-1",       "-2147483649", "99999999999999999999", "nan", "inf", "1e308", "", "abc", "0 1/0", "5 -3/4",
    "\xff\xfe", "2147483647"};

bool loads_every_section(const std::string& path)
{
  t_parts_list p;
  t_stock_list s;
  t_technical_parameters t;
  t_lists r;
  t_interface_options o;
  t_label_layout d, i;
  t_project_header h;
  t_rectangular_material_list m;
  return load_project_xml(path, p, true, s, true, t, true, &m, true, r.sheets, true, r.bars, true, r.shaped, true, o,
                          true, d, i, &h);
}

TEST(ProjectFileDamage, MutatedProjectsNeverCrash)
{
  t_parts_list parts;
  parts.parts.resize(2);
  parts.parts[0].shape = arched_shape_with_holes();
  parts.parts[0].rotation_table = {0, 90};
  parts.parts[1].length.set_double(700);
  t_stock_list stock;
  stock.stock.resize(2);
  stock.stock[0].length.set_double(2800);
  stock.stock[0].width.set_double(2070);
  stock.stock[1].shape = circle_shape(600);
  t_technical_parameters parameters;
  t_lists results;
  results.sheets.append(std::make_unique<t_sheet_result>(sample_sheet_result()));
  results.bars.append(std::make_unique<t_bar_result>(sample_bar_result()));
  results.shaped.append(std::make_unique<t_shaped_sheet_result>(sample_shaped_result()));
  t_interface_options options;
  t_label_layout demand, inventory;
  t_project_header header;
  t_temporary_path original("original.xml");
  ASSERT_TRUE(save_project_xml(original.path(), parts, true, stock, true, parameters, true, nullptr, &results.sheets,
                               &results.bars, &results.shaped, true, &header, &options, &demand, &inventory));
  const std::string text = read_whole_file(original.path());
  ASSERT_TRUE(loads_every_section(original.path()));

  std::mt19937 random(20231208);
  t_temporary_path damaged("damaged.xml");
  int loaded = 0;
  for (int round = 0; round < 300; ++round) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(text.c_str()));
    std::vector<pugi::xml_node> nodes;
    collect(doc.document_element(), nodes);
    for (int change = 0; change < 3; ++change) {
      pugi::xml_node target = nodes[random() % nodes.size()];
      if (!target)
        continue;
      switch (random() % 4) {
      case 0:  // a hostile value
        target.text().set(k_hostile_texts[random() % std::size(k_hostile_texts)]);
        break;
      case 1:  // an element removed (its children with it)
        target.parent().remove_child(target);
        target = pugi::xml_node();
        break;
      case 2:  // an element repeated
        target.parent().insert_copy_after(target, target);
        break;
      default:  // an element emptied
        while (target.first_child())
          target.remove_child(target.first_child());
        break;
      }
      nodes.clear();
      collect(doc.document_element(), nodes);
    }
    std::ostringstream out;
    doc.save(out);
    write_whole_file(damaged.path(), out.str());

    if (loads_every_section(damaged.path()))
      ++loaded;
  }
  EXPECT_GT(loaded, 0);  // damage outside the numbers is read past with defaults
}

// Files damaged by hand or by another program, each named for its fault:
// read with every section chosen, as Project > Open and the batch read
// them, each is refused with the row or record and the element named, and
// the project read into stays as it was.
TEST(ProjectFileDamage, DamagedRowsAndRecordsAreRefusedWhereTheyStand)
{
  load_texts_english();
  struct t_case {
    const char* file;
    const char* refusal;  // what the error must hold; empty: the file loads
  };
  const t_case cases[] = {
      // A hole that would be nested as no hole at all.
      {"hole_radius_negative", "Invalid number: PIECES| Row 2| shape/holes/hole[1]/circle/radius: -20"},
      {"hole_radius_nan", "Invalid number: PIECES| Row 2| shape/holes/hole[1]/circle/radius: nan"},
      {"hole_radius_zero", "Invalid number: PIECES| Row 2| shape/holes/hole[1]/circle/radius: 0"},
      {"circle_radius_negative", "Invalid number: PIECES| Row 2| shape/main_shape/circle/radius: -50"},
      // Counts are never trusted: one above the vertices present is a file
      // cut short, and so are counts no file could mean.
      {"vertex_count_above_vertices", "Invalid number: PIECES| Row 2| shape/main_shape/polygon/num_vertices: 7"},
      {"vertex_count_negative", "Invalid number: PIECES| Row 2| shape/main_shape/polygon/num_vertices: -1"},
      {"vertex_count_huge", "Invalid number: PIECES| Row 2| shape/main_shape/polygon/num_vertices: 1000000000000"},
      {"vertex_nan", "Invalid number: PIECES| Row 2| shape/main_shape/polygon/vertex[3]/x: nan"},
      // Holes that enclose nothing, or lie where no hole can be cut.
      {"hole_collinear",
       "Invalid number: PIECES| Row 2| shape/holes/hole[1]: A contour needs at least three corners that are not on "
       "one line"},
      {"hole_point_repeated",
       "Invalid number: PIECES| Row 2| shape/holes/hole[1]: A contour needs at least three corners that are not on "
       "one line"},
      {"hole_outside_part",
       "Invalid number: PIECES| Row 2| shape/holes/hole[1]: A hole must lie within the outline it belongs to"},
      {"hole_larger_than_part",
       "Invalid number: PIECES| Row 2| shape/holes/hole[2]: A hole must lie within the outline it belongs to"},
      {"stock_hole_radius_negative", "Invalid number: STOCK| Row 1| shape/holes/hole[1]/circle/radius: -150"},
      // Results read back are drawn, exported and summed up as they stand.
      {"bar_piece_past_end",
       "Invalid number: results/linear| Bar 2| pieces/piece[3]: A piece must lie within its sheet or bar"},
      {"bar_length_negative", "Invalid number: results/linear| Bar 1| length: -6000"},
      {"bar_length_huge", "Invalid number: results/linear| Bar 1| length: 1e300"},
      {"bar_length_nan", "Invalid number: results/linear| Bar 1| length: nan"},
      {"bar_quantity_negative", "Invalid number: results/linear| Bar 2| quantity: -3"},
      {"sheet_piece_past_edge",
       "Invalid number: results/rectangular| Sheet 1| pieces/piece[2]: A piece must lie within its sheet or bar"},
      {"sheet_quantity_negative", "Invalid number: results/rectangular| Sheet 1| quantity: -1"},
      {"nested_hole_count_disagrees", "Invalid number: results/true_shape| Sheet 1| holes/count: 3"},
      {"nested_piece_vertex_nan",
       "Invalid number: results/true_shape| Sheet 1| pieces/piece[1]/main_shape/polygon/vertex[2]/y: nan"},
      // Accepting a plan takes used-up stock rows out of the stock while the
      // plan stays: its bars may name a material no stock row has.
      {"bar_stock_used_up", ""},
  };
  t_project_sections sections;
  sections.parts_chosen = sections.stock_chosen = sections.parameters_chosen = sections.results_chosen = 1;
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = std::string(KETRANO_TEST_DATA_DIR) + "/project/hostile/project_" + c.file + ".xml";
    t_project_document project;
    project.parts.parts.resize(3);
    project.bar_results.append(std::make_unique<t_bar_result>(sample_bar_result()));
    std::string error;
    t_invalid_value refused;
    const bool loaded = load_project_xml(path, sections, project, nullptr, &error, &refused);
    if (c.refusal[0] == '\0') {
      EXPECT_TRUE(loaded) << error;
      continue;
    }
    EXPECT_FALSE(loaded);
    EXPECT_EQ(error, path + ": " + c.refusal);
    EXPECT_EQ(invalid_value_message(refused), c.refusal);
    EXPECT_EQ(project.parts.size(), 3);
    EXPECT_EQ(project.bar_results.size(), 1);
  }
}

}  // namespace
