/*
 * Exercises the records that hold one value for each of four sides: edge bands, grinding and trim.
 * Turning moves the values round by one side, and a rotated flag remembers the state, but edge
 * bands and grinding treat that flag differently. Equality also differs from record to record,
 * from names alone to thicknesses within a tolerance. The last test writes the records to XML and
 * reads them back, including elements that have been removed.
 */
#include "project/four_side_records.h"

#include "project_test_support.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

// Every side gets its own letter and thickness, so a value that lands on the wrong side shows up.
t_edge_band_sides sample_bands()
{
  t_edge_band_sides bands;
  bands.top_name = text(L"T");
  bands.left_name = text(L"L");
  bands.bottom_name = text(L"B");
  bands.right_name = text(L"R");
  bands.top_thick = mixed(1);
  bands.left_thick = mixed(2);
  bands.bottom_thick = mixed(3);
  bands.right_thick = mixed(0, 1, 2);
  return bands;
}

// Joins the names as top, left, bottom, right, so the unturned sample reads TLBR and one turn
// makes it RTLB.
std::wstring names(const t_edge_band_sides& b)
{
  return b.top_name.str() + b.left_name.str() + b.bottom_name.str() + b.right_name.str();
}

TEST(FourSideRecords, TurningMovesEverySideOnePlaceAndFourTurnsRestore)
{
  t_edge_band_sides bands = sample_bands();
  bands.turn();
  // new top = old right, left = old top, bottom = old left, right = old bottom
  EXPECT_EQ(names(bands), L"RTLB");
  // The thickness travels with its name: top now has the 1/2 that belonged to the right side.
  EXPECT_DOUBLE_EQ(bands.top_thick.to_double(), 0.5);
  EXPECT_DOUBLE_EQ(bands.left_thick.to_double(), 1);
  bands.turn_back_one_side();
  EXPECT_EQ(names(bands), L"TLBR");
  for (int i = 0; i < 4; ++i)
    bands.turn();
  EXPECT_EQ(names(bands), L"TLBR");
  EXPECT_DOUBLE_EQ(bands.right_thick.to_double(), 0.5);
}

TEST(FourSideRecords, EdgeBandSetRotatedTurnsOnlyOnAChangeOfFlag)
{
  t_edge_band_sides bands = sample_bands();
  // The flag acts as a state here: repeating the same value must not move the bands a second time.
  bands.set_rotated(true);
  EXPECT_EQ(names(bands), L"RTLB");
  bands.set_rotated(true);  // already rotated: nothing
  EXPECT_EQ(names(bands), L"RTLB");
  bands.set_rotated(false);  // turns back
  EXPECT_EQ(names(bands), L"TLBR");
  EXPECT_EQ(bands.rotated, 0);

  const t_edge_band_sides turned = t_edge_band_sides::init_turned(sample_bands(), true);
  EXPECT_EQ(names(turned), L"RTLB");
  EXPECT_EQ(turned.rotated, 1);
  t_edge_band_sides back = turned;
  // The argument decides whether the sides move and is also stored as the flag, so turning back
  // with true leaves rotated at 1. With false just the flag is cleared.
  back.turn_back(true);
  EXPECT_EQ(names(back), L"TLBR");
  EXPECT_EQ(back.rotated, 1);
  back.turn_back(false);
  EXPECT_EQ(names(back), L"TLBR");
  EXPECT_EQ(back.rotated, 0);
}

TEST(FourSideRecords, GrindingSetRotatedTurnsOnEverySetFlagAndNeverBack)
{
  t_grinding g = t_grinding::init_turned(mixed(1), mixed(2), mixed(3), mixed(4), false);
  g.set_rotated(true);
  // Unlike edge bands, grinding turns on each call with true: 1, 2, 3, 4 becomes 4, 1, 2, 3 and
  // then 3, 4, 1, 2. Calling this twice for one rotation therefore gives wrong sides.
  g.set_rotated(true);  // turns again
  EXPECT_DOUBLE_EQ(g.top_thick.to_double(), 3);
  EXPECT_DOUBLE_EQ(g.left_thick.to_double(), 4);
  g.set_rotated(false);  // only clears the flag
  EXPECT_DOUBLE_EQ(g.top_thick.to_double(), 3);
  EXPECT_EQ(g.rotated, 0);
  // One turn back from 3, 4, 1, 2 gives 4, 1, 2, 3, and the flag is set although the sides moved
  // backwards.
  g.turn_back(true);
  EXPECT_DOUBLE_EQ(g.top_thick.to_double(), 4);
  EXPECT_EQ(g.rotated, 1);
}

TEST(FourSideRecords, EqualityComparesWhatEachRecordPromises)
{
  t_edge_band_sides a = sample_bands();
  t_edge_band_sides b = sample_bands();
  b.top_thick = mixed(9);
  b.rotated = 1;
  EXPECT_TRUE(a.equals(b));  // names only
  b.left_name = text(L"other");
  EXPECT_TRUE(a.differs(b));

  t_grinding g1 = t_grinding::init_turned(mixed(1), mixed(2), mixed(3), mixed(4), false);
  t_grinding g2 = g1;
  g2.rotated = 1;
  // A difference of 5e-7 counts as equal and one of 1e-5 does not; the flag is ignored.
  g2.top_thick = mixed(1.0000005);
  EXPECT_TRUE(g1.equals(g2));
  g2.top_thick = mixed(1.00001);
  EXPECT_TRUE(g1.differs(g2));

  t_trim t1;
  t_trim t2;
  t2.set_all(mixed(0, 1, 4));
  EXPECT_TRUE(t1.differs(t2));
  // A decimal 0.25 equals the fraction 1/4, so the value is compared and not its notation.
  t1.set_all(mixed(0.25));
  EXPECT_TRUE(t1.equals(t2));
}

TEST(FourSideRecords, XmlRoundTripAndMissingKeys)
{
  pugi::xml_document document;
  pugi::xml_node bands_element = document.append_child("edge_band");
  t_edge_band_sides bands = sample_bands();
  // Characters outside ASCII have to survive the conversion to XML text and back.
  bands.left_name = text(L"Kante ä 中");
  write_edge_band_sides_xml(bands, bands_element);
  t_edge_band_sides read;
  read_edge_band_sides_xml(read, bands_element);
  EXPECT_TRUE(read.equals(bands));
  EXPECT_TRUE(fraction_equals(read.right_thick, bands.right_thick));
  // The thickness returns as the fraction 1/2, not as a decimal 0.5 of the same value.
  EXPECT_EQ(read.right_thick.numerator, 1);
  EXPECT_EQ(read.right_thick.denominator, 2);

  // A missing name keeps the record's name; a missing thickness becomes 0.
  bands_element.remove_child("left_name");
  bands_element.remove_child("left_thick");
  t_edge_band_sides kept;
  kept.left_name = text(L"kept");
  kept.left_thick = mixed(7);
  read_edge_band_sides_xml(kept, bands_element);
  EXPECT_EQ(kept.left_name.str(), L"kept");
  EXPECT_DOUBLE_EQ(kept.left_thick.to_double(), 0);

  pugi::xml_node grinding_element = document.append_child("grinding");
  const t_grinding grinding = t_grinding::init_turned(mixed(1), mixed(2, 3, 8), mixed(3), mixed(4), false);
  write_grinding_xml(grinding, grinding_element);
  grinding_element.remove_child("left_thick");
  // Starting from the full record shows that the removed element overwrites 2 3/8 with 0 instead
  // of leaving it.
  t_grinding read_grinding = grinding;
  read_grinding_xml(read_grinding, grinding_element);
  EXPECT_DOUBLE_EQ(read_grinding.left_thick.to_double(), 0);
  EXPECT_DOUBLE_EQ(read_grinding.bottom_thick.to_double(), 3);

  pugi::xml_node trim_element = document.append_child("trim");
  t_trim trim;
  trim.top_thick = mixed(10, 3, 16);
  trim.right_thick = mixed(2.5);
  write_trim_xml(trim, trim_element);
  t_trim read_trim;
  read_trim_xml(read_trim, trim_element);
  EXPECT_TRUE(read_trim.equals(trim));
  // Fractions are stored as readable text, which files already written depend on.
  EXPECT_STREQ(trim_element.child("top_thick").text().get(), "10 3/16");
}

}  // namespace
