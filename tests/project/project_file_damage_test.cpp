// Project files from a damaged or hostile source: element-level mutations of
// a complete project, each loaded under the sanitizers. Every load must end
// with true or false, never a crash, an overrun or a hang.

#include "project/project_file.h"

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

}  // namespace
