/*
 * Checks that a list of rectangular materials survives being written to XML and read back, and
 * that reading replaces the old contents.
 */
#include "project/rectangular_materials.h"

#include "project_test_support.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

TEST(RectangularMaterials, RoundTripReplacesTheListAndEmptyElementsGiveDefaults)
{
  t_rectangular_material_list list;
  t_rectangular_material board;
  board.name = text(L"MDF 18 ä");
  board.label = text(L"a;b \"c\"");
  board.thickness = mixed(3, 1, 2);
  list.materials.push_back(board);
  // A default record next to the filled one shows that empty fields survive too.
  list.materials.push_back(t_rectangular_material());

  pugi::xml_document document;
  pugi::xml_node element = document.append_child("rectangular");
  ASSERT_TRUE(write_rectangular_materials_xml(list, element));
  EXPECT_STREQ(element.first_child().child("thickness").text().get(), "3 1/2");

  t_rectangular_material_list read;
  // Five stale entries must give way to the two in the file, while the modified flag set below
  // must stay as it was.
  read.materials.resize(5);
  read.modified = 1;
  ASSERT_TRUE(read_rectangular_materials_xml(read, element));
  ASSERT_EQ(read.count(), 2);
  EXPECT_EQ(read.modified, 1);
  EXPECT_EQ(read.materials[0].name.str(), L"MDF 18 ä");
  EXPECT_EQ(read.materials[0].label.str(), L"a;b \"c\"");
  EXPECT_EQ(read.materials[0].thickness.numerator, 1);
  EXPECT_EQ(read.materials[0].thickness.denominator, 2);
  EXPECT_EQ(read.materials[1].name.length(), 0u);

  // A material element without children still counts as one record, with empty texts and zero
  // thickness.
  pugi::xml_node bare = document.append_child("rectangular");
  bare.append_child("material");
  read_rectangular_materials_xml(read, bare);
  ASSERT_EQ(read.count(), 1);
  EXPECT_EQ(read.materials[0].label.length(), 0u);
  EXPECT_DOUBLE_EQ(read.materials[0].thickness.to_double(), 0);

  read_rectangular_materials_xml(read, document.append_child("rectangular"));
  EXPECT_EQ(read.count(), 0);
}

}  // namespace
