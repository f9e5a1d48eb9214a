/*
 * Checks the XML reading and writing of the rectangular engine by passing small documents through
 * pugixml. Parameters are read from hand-built nodes, a piece goes out and back through its own
 * node, and a whole job is saved to a temporary file and parsed again. Each test builds its own
 * documents and objects, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engines/rectangular/rect_xml.h"
#include "engines/rectangular/rectangular_optimizer.h"

namespace {

TEST(RectXml, ParameterReaderDefaultsAndFirstCharacterFields)
{
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(
      "<p><first_direction_multi_stages>2x</first_direction_multi_stages><number_of_stages>0</number_of_stages></p>"));
  t_cut_parameters parameters;
  read_cut_parameters_xml(document.child("p"), parameters);
  EXPECT_EQ(parameters.first_direction_multi_stages, 2);
  EXPECT_EQ(parameters.number_of_stages, 1);
  EXPECT_EQ(parameters.optimization_level, 1);

  // The same parameters object is read into again: the 2 and 1 left by the first read must give
  // way to the defaults 0 and 3.
  pugi::xml_document empty;
  read_cut_parameters_xml(empty.append_child("p"), parameters);
  EXPECT_EQ(parameters.number_of_stages, 3);
  EXPECT_EQ(parameters.first_direction_multi_stages, 0);
}

TEST(RectXml, PieceKeepsItsSixtyFourBitIdAndUnsetBytesReadAsMinusOne)
{
  pugi::xml_document document;
  t_layout_piece piece;
  piece.x1 = 3;
  piece.x2 = 40;
  // Needs 33 bits; cut to 32 it would come back as 0x23456789.
  piece.id = 0x123456789LL;
  write_layout_piece_xml(document.append_child("piece"), piece);
  t_layout_piece back;
  read_layout_piece_xml(document.child("piece"), back);
  EXPECT_EQ(back.id, piece.id);
  EXPECT_EQ(back.x2, 40);

  t_rect_part part;  // grain not set
  write_rect_part_xml(document.append_child("part"), part);
  EXPECT_STREQ(document.child("part").child("grain").text().get(), "-1");
}

TEST(RectXml, JobFileHoldsPartsStockAndParameters)
{
  t_rectangular_optimizer o;
  set_rect_part_count(o, 2);
  set_rect_part_with_rotation(o, 0, 300, 200, 1, 7);
  set_rect_part_with_grain(o, 1, 100, 50, 2, 8);
  // With no stock the file must still hold a stock element, just without rows.
  set_rect_stock_count(o, 0);
  set_rect_cutter_thickness(o, 4);
  const auto path = (std::filesystem::temp_directory_path() / "ketrano_rect_job_test.xml").string();
  ASSERT_TRUE(save_rect_job_xml(o, path));
  pugi::xml_document document;
  ASSERT_TRUE(document.load_file(path.c_str()));
  // The parsed document lives in memory, so the file can go before the checks below.
  std::remove(path.c_str());
  const auto data = document.child("data");
  t_rect_part_list parts;
  read_rect_part_rows(data.child("parts"), parts);
  EXPECT_EQ(parts.count(), 2);
  EXPECT_TRUE(data.child("stock"));
  EXPECT_FALSE(data.child("stock").child("row"));
  t_cut_parameters parameters;
  read_cut_parameters_xml(data.child("technical_parameters").child("rectangular"), parameters);
  EXPECT_EQ(parameters.cutter_thickness, 4);
  EXPECT_FALSE(save_rect_job_xml(o, "/nonexistent-folder/job.xml"));
}

}  // namespace
