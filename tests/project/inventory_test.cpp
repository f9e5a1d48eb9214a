/*
 * Exercises the booking of used edge bands and extra components against the inventories. Accepting
 * results first keeps copies of the inventories and the component usage, then subtracts the usage;
 * undo puts the copies back, and release drops them so that the debit becomes final. The debit is
 * in force between accept and undo or release, and a second accept in that span changes nothing.
 */
#include "project/inventory.h"

#include "project_test_support.h"

#include <gtest/gtest.h>

namespace {

struct t_books {
  t_edge_band_stock_list bands;
  t_extra_component_stock_list components;
  t_extra_component_usage_list usage;
  t_edge_band_list band_usage;
  t_inventory_debit debit;

  t_books()
  {
    band_usage.append_band(text(L"A"), mixed(1000));
    band_usage.append_band(text(L"B"), mixed(600, 1, 8));
  }
  // The inventories go in as pointers because either may be missing. Undo needs no band usage,
  // since accepting leaves that list as it is.
  void accept() { debit.accept(&components, usage, &bands, band_usage); }
  bool undo() { return debit.undo(&components, usage, &bands); }
};

void add_band(t_edge_band_stock_list& list, const wchar_t* name, t_fraction quantity, std::uint8_t saved)
{
  t_edge_band_stock_entry e;
  e.name = text(name);
  e.quantity = quantity;
  e.saved = saved;
  list.entries.push_back(e);
}

void expect_same(const t_edge_band_stock_list& a, const t_edge_band_stock_list& b)
{
  // Stops here on different counts, because the loop indexes both lists by the size of the first.
  ASSERT_EQ(a.count(), b.count());
  EXPECT_EQ(a.changed, b.changed);
  for (std::size_t i = 0; i < a.entries.size(); ++i) {
    EXPECT_EQ(a.entries[i].name.str(), b.entries[i].name.str());
    // Whole, numerator and denominator are compared one by one, so an undo that gave 2/4 for 1/2
    // would fail although the value is equal.
    EXPECT_EQ(a.entries[i].quantity.whole, b.entries[i].quantity.whole);
    EXPECT_EQ(a.entries[i].quantity.numerator, b.entries[i].quantity.numerator);
    EXPECT_EQ(a.entries[i].quantity.denominator, b.entries[i].quantity.denominator);
    EXPECT_EQ(a.entries[i].saved, b.entries[i].saved);
  }
}

TEST(InventoryDebit, EmptyInventoryGoesNegativeAndUndoEmptiesIt)
{
  t_books books;
  books.accept();
  // Names the inventory does not know are added with a negative quantity: 0 - 1000 for A and 0 -
  // 600 1/8 for B.
  ASSERT_EQ(books.bands.count(), 2);
  EXPECT_EQ(books.bands.entries[0].name.str(), L"A");
  EXPECT_EQ(books.bands.entries[0].quantity.to_double(), -1000);
  EXPECT_EQ(books.bands.entries[1].quantity.to_double(), -600.125);
  EXPECT_EQ(books.band_usage.count(), 2);  // the usage itself stays
  EXPECT_TRUE(books.undo());
  EXPECT_EQ(books.bands.count(), 0);
  EXPECT_EQ(books.bands.changed, 0);
  // The first undo used up the kept copies, so there is nothing left to put back.
  EXPECT_FALSE(books.undo());
}

TEST(InventoryDebit, UndoRestoresQuantitiesAndFlagsExactly)
{
  t_books books;
  // B stands before A here but after it in the usage, so the debit has to match by name and not by
  // position.
  add_band(books.bands, L"B", mixed(700, 3, 16), 1);
  add_band(books.bands, L"A", mixed(5000), 1);
  t_extra_component_stock_entry screws;
  screws.name = text(L"screw");
  screws.quantity = mixed(100);
  books.components.entries.push_back(screws);
  t_extra_component_usage_entry use;
  use.name = text(L"screw");
  use.quantity = mixed(30, 1, 2);
  books.usage.entries.push_back(use);
  const t_edge_band_stock_list bands_before = books.bands;
  const t_extra_component_stock_list components_before = books.components;

  books.accept();
  EXPECT_EQ(books.bands.entries[1].quantity.to_double(), 4000);
  // A debited entry loses its saved mark; the undo must bring that back too.
  EXPECT_EQ(books.bands.entries[1].saved, 0);
  // 700 3/16 less 600 1/8 is 100 1/16.
  EXPECT_DOUBLE_EQ(books.bands.entries[0].quantity.to_double(), 100.0625);
  EXPECT_DOUBLE_EQ(books.components.entries[0].quantity.to_double(), 69.5);
  // Acceptance empties the component usage, which is why its copy is kept for the undo.
  EXPECT_EQ(books.usage.count(), 0);

  books.accept();  // already in force: nothing more is debited
  EXPECT_EQ(books.bands.entries[1].quantity.to_double(), 4000);

  ASSERT_TRUE(books.undo());
  expect_same(books.bands, bands_before);
  EXPECT_EQ(books.components.entries[0].quantity.to_double(), 100);
  EXPECT_EQ(books.components.entries[0].saved, components_before.entries[0].saved);
  EXPECT_EQ(books.components.changed, components_before.changed);
  ASSERT_EQ(books.usage.count(), 1);
  EXPECT_EQ(books.usage.entries[0].name.str(), L"screw");

  // Accept, undo, accept ends as after a single acceptance.
  books.accept();
  ASSERT_TRUE(books.undo());
  books.accept();
  EXPECT_EQ(books.bands.entries[1].quantity.to_double(), 4000);
  EXPECT_DOUBLE_EQ(books.components.entries[0].quantity.to_double(), 69.5);
}

TEST(InventoryDebit, ANewRunKeepsTheDebitAndEndsTheUndo)
{
  t_books books;
  books.accept();
  // Drops the copies but not the debit: the quantities stay reduced, and the next acceptance
  // subtracts another 1000.
  books.debit.release();
  EXPECT_FALSE(books.undo());
  EXPECT_EQ(books.bands.entries[0].quantity.to_double(), -1000);
  books.accept();  // the same results accepted again debit again
  EXPECT_EQ(books.bands.entries[0].quantity.to_double(), -2000);
}

TEST(InventoryDebit, EmptyUsageKeepsCopiesAndMissingInventoriesAreSkipped)
{
  t_books books;
  books.debit.accept(&books.components, books.usage, nullptr, books.band_usage);
  EXPECT_TRUE(books.debit.kept_components != nullptr);
  EXPECT_TRUE(books.debit.kept_usage != nullptr);
  // A missing inventory leaves no copy, and the band usage is then booked nowhere.
  EXPECT_TRUE(books.debit.kept_edge_bands == nullptr);
  EXPECT_EQ(books.components.count(), 0);
  EXPECT_EQ(books.bands.count(), 0);
  EXPECT_TRUE(books.debit.undo(&books.components, books.usage, nullptr));
  EXPECT_EQ(books.usage.up_to_date, 1);
}

}  // namespace
