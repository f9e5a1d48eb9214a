/*
 * Checks the bookkeeping of edge band and extra component amounts. Usage lists add up what parts
 * consume, one entry per name, while stock lists are debited by name and may go below zero.
 * Amounts are mixed fractions, and the tests watch both their value and whether the fraction
 * survives the arithmetic. The flags for validity, saving and change are checked along the way,
 * because they follow different rules for appending and for updating.
 */
#include "project/edge_bands.h"

#include "foundation/number_text.h"
#include "project/extra_components.h"
#include "project/four_side_records.h"
#include "project_test_support.h"

#include <gtest/gtest.h>

namespace {

// Takes the names in the order top, left, bottom, right; an empty name means no band on that side.
// Thicknesses keep their defaults, as usage does not depend on them here.
t_edge_band_sides sides(const wchar_t* top, const wchar_t* left, const wchar_t* bottom, const wchar_t* right)
{
  t_edge_band_sides s;
  s.top_name = text(top);
  s.left_name = text(left);
  s.bottom_name = text(bottom);
  s.right_name = text(right);
  return s;
}

TEST(EdgeBandUsage, SidesAddTheirLengthTimesTheSheetCount)
{
  t_edge_band_list usage;
  usage.add_part_edges(sides(L"", L"", L"", L""), mixed(500), mixed(300), 2);
  EXPECT_EQ(usage.count(), 0);

  // Appended exactly for the top side, then raised as a decimal for the bottom.
  usage.add_part_edges(sides(L"A", L"", L"A", L""), mixed(500), mixed(300), 2);
  ASSERT_EQ(usage.count(), 1);
  // Top and bottom take the first length, left and right the second: 500 * 2 + 500 * 2 = 2000.
  EXPECT_EQ(usage.bands[0].quantity.to_double(), 2000);
  EXPECT_EQ(usage.bands[0].quantity.numerator, 0);

  t_edge_band_list exact;
  exact.add_part_edges(sides(L"A", L"B", L"", L""), mixed(10, 1, 2), mixed(4), 3);
  ASSERT_EQ(exact.count(), 2);
  // 10 1/2 * 3 is kept as a fraction because A was appended once and not raised.
  EXPECT_EQ(fraction_to_narrow_text(exact.bands[0].quantity), "31 1/2");
  EXPECT_EQ(exact.bands[1].name.str(), L"B");
  EXPECT_EQ(exact.bands[1].quantity.to_double(), 12);
  EXPECT_EQ(exact.bands[0].valid, 1);  // re-assigned when B was appended
  EXPECT_EQ(exact.bands[1].valid, 0);

  // A later piece adds to A; names differing in case are different bands.
  exact.add_part_edges(sides(L"", L"a", L"", L"A"), mixed(1), mixed(2), 1);
  ASSERT_EQ(exact.count(), 3);
  // The right side adds 2 * 1 to the earlier 31 1/2.
  EXPECT_EQ(exact.bands[0].quantity.to_double(), 33.5);
  EXPECT_EQ(exact.bands[2].name.str(), L"a");
}

TEST(EdgeBandInventory, SubtractAppendsNegativeEntriesAndDebitsExisting)
{
  t_edge_band_stock_list inventory;
  inventory.subtract_quantity(text(L"A"), mixed(1000));
  ASSERT_EQ(inventory.count(), 1);
  // Using a band that is not in stock records a debt instead of being refused.
  EXPECT_EQ(inventory.entries[0].quantity.to_double(), -1000);
  EXPECT_EQ(inventory.entries[0].saved, 0);
  EXPECT_EQ(inventory.changed, 1);

  t_edge_band_stock_list stock;
  t_edge_band_stock_entry a;
  a.name = text(L"A");
  a.quantity = mixed(2500);
  stock.entries.push_back(a);
  stock.subtract_quantity(text(L"A"), mixed(1000));
  EXPECT_EQ(stock.entries[0].quantity.to_double(), 1500);
  EXPECT_EQ(stock.entries[0].saved, 0);
  // Debiting an existing entry clears its saved flag but leaves the list's changed flag alone;
  // that one is set when an entry is appended, as above.
  EXPECT_EQ(stock.changed, 0);
  EXPECT_EQ(stock.find(text(L"a")), -1);
}

TEST(EdgeBandInventory, InchAmountsStayExactBelowZero)
{
  t_edge_band_stock_list stock;
  t_edge_band_stock_entry a;
  a.name = text(L"A");
  a.quantity = mixed(5);
  stock.entries.push_back(a);
  stock.subtract_quantity(text(L"A"), mixed(10, 1, 2));
  // 5 - 10 1/2 = -5 1/2: the fraction has to be carried across zero with the right sign.
  EXPECT_DOUBLE_EQ(stock.entries[0].quantity.to_double(), -5.5);
  stock.subtract_quantity(text(L"A"), mixed(0, 3, 4));
  EXPECT_DOUBLE_EQ(stock.entries[0].quantity.to_double(), -6.25);
  // The fraction of a negative amount extends away from zero, so this is -7 1/4 and the result is
  // -6 1/4 + 7 1/4 = 1.
  stock.subtract_quantity(text(L"A"), mixed(-7, 1, 4));  // a negative debit adds
  EXPECT_DOUBLE_EQ(stock.entries[0].quantity.to_double(), 1);
}

TEST(EdgeBandInventory, GrowsPastAnyNumberOfEntriesAndCopiesExactly)
{
  t_edge_band_stock_list stock;
  // The first debit is 0 and still creates an entry, hence 25 entries and not 24.
  for (int i = 0; i < 25; ++i)
    stock.subtract_quantity(text(std::to_wstring(i).c_str()), mixed(i));
  ASSERT_EQ(stock.count(), 25);
  for (int i = 0; i < 25; ++i)
    EXPECT_EQ(stock.entries[static_cast<std::size_t>(i)].name.str(), std::to_wstring(i));
  const t_edge_band_stock_list copy = stock;
  EXPECT_EQ(copy.count(), 25);
  EXPECT_EQ(copy.changed, 1);
  EXPECT_EQ(copy.entries[24].quantity.to_double(), -24);
}

TEST(ExtraComponents, InventorySubtractAndUsageClear)
{
  t_extra_component_stock_list stock;
  stock.subtract_quantity(text(L"screw"), mixed(20));
  ASSERT_EQ(stock.count(), 1);
  EXPECT_EQ(stock.entries[0].quantity.to_double(), -20);
  EXPECT_EQ(stock.entries[0].unit.length(), 0u);
  EXPECT_EQ(stock.entries[0].price, 0);
  EXPECT_EQ(stock.entries[0].saved, 0);
  EXPECT_EQ(stock.changed, 1);
  // Set up as a stocked, saved entry, so that the debit below has a saved flag to clear.
  stock.entries[0].quantity = mixed(100);
  stock.entries[0].saved = 1;
  stock.subtract_quantity(text(L"screw"), mixed(20));
  EXPECT_EQ(stock.entries[0].quantity.to_double(), 80);
  EXPECT_EQ(stock.entries[0].saved, 0);

  t_extra_component_usage_list usage;
  // clear() returns how many entries it removed. On an empty list up_to_date is 1 afterwards; once
  // entries were removed it is 0.
  EXPECT_EQ(usage.clear(), 0);
  EXPECT_EQ(usage.up_to_date, 1);
  for (const wchar_t* name : {L"a", L"b", L"c"}) {
    t_extra_component_usage_entry e;
    e.name = text(name);
    e.quantity = mixed(2);
    usage.entries.push_back(e);
  }
  t_extra_component_usage_list before;
  before.assign(usage);
  // The flag is not copied: the source still has 1 here, since pushing into its entries directly
  // does not touch it.
  EXPECT_EQ(before.up_to_date, 0);
  EXPECT_EQ(before.entries[0].valid, 1);
  EXPECT_EQ(usage.clear(), 3);
  EXPECT_EQ(usage.count(), 0);
  EXPECT_EQ(usage.up_to_date, 0);
  usage.assign(before);
  ASSERT_EQ(component_list_count(usage), 3);
  EXPECT_EQ(usage.entries[2].name.str(), L"c");
}

}  // namespace
