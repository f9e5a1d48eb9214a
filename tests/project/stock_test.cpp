#include "project/stock.h"

#include "project_shapes.h"
#include "project_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

t_stock sheet(double length, double width)
{
  t_stock entry;
  entry.length = mixed(length);
  entry.width = mixed(width);
  return entry;
}

TEST(Stock, KindTests)
{
  const t_stock bar = sheet(2800, 0);
  EXPECT_TRUE(bar.is_bar());
  EXPECT_FALSE(bar.is_rectangular());
  const t_stock board = sheet(2800, 2070);
  EXPECT_TRUE(board.is_rectangular());
  EXPECT_FALSE(board.is_true_shape());
  EXPECT_FALSE(board.is_bar());

  t_stock round = sheet(100, 100);
  round.shape = circle_shape(50);
  EXPECT_TRUE(round.is_true_shape());
  EXPECT_FALSE(round.is_rectangular());
  round.kind = 1;  // a bar, whatever its shape
  EXPECT_TRUE(round.is_bar());
  EXPECT_FALSE(round.is_true_shape());
  EXPECT_FALSE(round.is_true_shape_or_rectangular());

  t_stock shaped_board = sheet(0, 0);
  shaped_board.shape = rectangle_shape(300, 200, 3, true);
  EXPECT_TRUE(shaped_board.is_rectangular());
  EXPECT_FALSE(shaped_board.is_bar());  // the contour decides, not the sizes
}

TEST(Stock, EqualityAndTheList)
{
  t_stock a = sheet(2800, 2070);
  t_stock b = a;
  b.quantity = 9;
  b.id = 4;
  b.row_index = 2;
  EXPECT_TRUE(a.equals(b));
  b.kind = 1;
  EXPECT_FALSE(a.equals(b));
  b = a;
  b.trim.left_thick = mixed(5);
  EXPECT_FALSE(a.equals(b));

  t_stock_list list;
  list.add_or_increase(a, 2);
  list.add_or_increase(a, 3);
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list.stock[0].quantity, 5);
  // More distinct entries than any list was prepared for: the list grows.
  for (int i = 0; i < 20; ++i)
    list.add_or_increase(sheet(100 + i, 50), 1);
  EXPECT_EQ(list.size(), 21);
  EXPECT_EQ(list.up_to_date, 0);

  t_stock_list other;
  other.up_to_date = 1;
  other.append_list(t_stock_list());
  EXPECT_EQ(other.up_to_date, 0);  // cleared even for an empty list
  other.append_list(list);
  other.append_list(other);
  EXPECT_EQ(other.size(), 42);
  other.clear();
  EXPECT_EQ(other.size(), 0);
}

// The used sheets and bars of a run of thousands of bars go through the
// index: it must merge into the same first equal entry as the search of the
// whole list, whichever field tells two entries apart.
TEST(Stock, TheIndexAddsToTheSameEntriesAsTheSearchOfTheWholeList)
{
  std::vector<t_stock> variants(9, sheet(6000, 0));
  variants[1].material = text(L"alu");
  variants[2].label = text(L"rest");
  variants[3].priority = 2;
  variants[4].price = 3.5;
  variants[5].price = 0.0000004;             // within the price tolerance of variant 0
  variants[6].length = mixed(5999.9999996);  // within the length tolerance, one step lower
  variants[7].length = mixed(6000.001);
  variants[8].width = mixed(40);
  std::vector<t_stock> start = {variants[2], variants[0], variants[2]};

  t_stock_list searched, indexed;
  searched.stock = start;
  indexed.stock = start;
  indexed.up_to_date = 1;
  t_stock_list_index index(indexed);
  for (int round = 0; round < 40; ++round) {
    for (std::size_t v = 0; v < variants.size(); ++v) {
      const int amount = 1 + static_cast<int>((round + v) % 3);
      searched.add_or_increase(variants[v], amount);
      index.add_or_increase(variants[v], amount);
    }
  }
  EXPECT_EQ(indexed.up_to_date, 0);
  ASSERT_EQ(indexed.size(), searched.size());
  for (std::size_t i = 0; i < searched.stock.size(); ++i) {
    EXPECT_EQ(indexed.stock[i].quantity, searched.stock[i].quantity) << "entry " << i;
    EXPECT_TRUE(indexed.stock[i].equals(searched.stock[i])) << "entry " << i;
  }
}

}  // namespace
