/*
 * Tests the singly linked t_pointer_list and the doubly linked t_double_list by comparing each
 * list with the item order expected after a step. The two expect_list overloads walk the nodes and
 * check head, tail, length and links together, so a stale tail or count shows up at once.
 * Hand-written cases cover the ends, bad indices and moves; the last test applies random
 * operations to both lists and to std::vector models side by side.
 */
#include "foundation/lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Only the addresses are used: they give sixteen distinct item pointers, and subtracting the array
// start recovers an index.
int items[16];
void* item(int i)
{
  return &items[i];
}

// Checks head/tail/length/links against the expected item order.
void expect_list(const t_pointer_list& l, const std::vector<void*>& expected)
{
  ASSERT_EQ(l.length, static_cast<int>(expected.size()));
  if (expected.empty()) {
    EXPECT_EQ(l.head, nullptr);
    EXPECT_EQ(l.tail, nullptr);
    return;
  }
  const t_pointer_node* node = l.head;
  const t_pointer_node* last = nullptr;
  for (void* e : expected) {
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(t_pointer_list::item_of_node(node), e);
    last = node;
    node = node->next;
  }
  EXPECT_EQ(node, nullptr);
  // The last node visited must be the tail. A removal that forgot to move the tail would leave it
  // on a node outside the list.
  EXPECT_EQ(l.tail, last);
}

void expect_list(const t_double_list& l, const std::vector<void*>& expected)
{
  ASSERT_EQ(l.count, static_cast<int>(expected.size()));
  if (expected.empty()) {
    EXPECT_EQ(l.head, nullptr);
    EXPECT_EQ(l.tail, nullptr);
    return;
  }
  const t_double_node* node = l.head;
  const t_double_node* prev = nullptr;
  for (void* e : expected) {
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->item, e);
    // Each back link must name the node visited just before; for the head that is null.
    EXPECT_EQ(node->prev, prev);
    prev = node;
    node = node->next;
  }
  EXPECT_EQ(node, nullptr);
  EXPECT_EQ(l.tail, prev);
}

}  // namespace

TEST(PointerList, AppendAndRemove)
{
  t_pointer_list l;
  t_pointer_node* n0 = l.append(item(0));
  EXPECT_EQ(l.head, n0);
  EXPECT_EQ(l.tail, n0);
  l.remove_first();
  expect_list(l, {});
  l.remove_first();  // empty: nothing

  for (int i = 0; i < 4; ++i)
    l.append(item(i));
  l.remove_at(4);   // index == length
  l.remove_at(-1);  // negative
  expect_list(l, {item(0), item(1), item(2), item(3)});
  l.remove_at(3);  // the tail moves to its predecessor
  expect_list(l, {item(0), item(1), item(2)});
  l.append(item(9));  // links after the new tail
  expect_list(l, {item(0), item(1), item(2), item(9)});
  l.remove_at(1);
  l.remove_at(0);
  expect_list(l, {item(2), item(9)});
}

TEST(PointerList, IndexedAccess)
{
  t_pointer_list l;
  EXPECT_EQ(l.item_at(0), nullptr);
  EXPECT_EQ(l.first_item(), nullptr);
  EXPECT_EQ(l.last_item(), nullptr);
  for (int i = 0; i < 3; ++i)
    l.append(item(i));
  // The accessors differ on negative indices: item_at gives the first item, node_at gives null.
  // Past the end both give null.
  EXPECT_EQ(l.item_at(-3), item(0));
  EXPECT_EQ(l.node_at(-1), nullptr);
  EXPECT_EQ(l.item_at(2), item(2));
  EXPECT_EQ(l.item_at(3), nullptr);
  EXPECT_EQ(l.node_at(3), nullptr);
  EXPECT_EQ(l.first_item(), item(0));
  EXPECT_EQ(l.last_item(), item(2));
  EXPECT_EQ(t_pointer_list::item_of_node(nullptr), nullptr);
}

TEST(PointerList, RemoveNodeWhileWalking)
{
  t_pointer_list l;
  t_pointer_node* only = l.append(item(0));
  // A null predecessor marks the head; removing the only node returns null because there is no
  // successor.
  EXPECT_EQ(l.remove_node(only, nullptr), nullptr);
  expect_list(l, {});

  for (int i = 0; i < 6; ++i)
    l.append(item(i));
  // Remove the even items in one walk, as callers do.
  t_pointer_node* prev = nullptr;
  t_pointer_node* node = l.head;
  while (node) {
    const int value = static_cast<int>(static_cast<int*>(node->item) - items);
    if (value % 2 == 0) {
      // prev stays put after a removal, since it is also the predecessor of the returned
      // successor. It advances only past a node that is kept.
      node = l.remove_node(node, prev);
    } else {
      prev = node;
      node = node->next;
    }
  }
  expect_list(l, {item(1), item(3), item(5)});

  // Middle node: returns its successor. Tail: returns null, tail moves.
  EXPECT_EQ(l.remove_node(l.head->next, l.head), l.tail);
  EXPECT_EQ(l.remove_node(l.tail, l.head), nullptr);
  expect_list(l, {item(1)});
  l.append(item(7));
  expect_list(l, {item(1), item(7)});

  // A wrong predecessor must not cut the list.
  l.append(item(8));
  // Null claims that this node is the head, though it is the third. It is still taken out, and
  // items 1 and 7 stay linked.
  EXPECT_EQ(l.remove_node(l.tail, nullptr), nullptr);
  expect_list(l, {item(1), item(7)});
  // This node belongs to no list and lives on the stack, so it must be neither unlinked nor freed.
  t_pointer_node stranger{item(4), nullptr};
  EXPECT_EQ(l.remove_node(&stranger, l.head), nullptr);
  expect_list(l, {item(1), item(7)});
}

TEST(PointerList, TakeAllAndMove)
{
  t_pointer_list a, b;
  a.append(item(0));
  a.take_all(b);  // from empty: unchanged
  expect_list(a, {item(0)});
  expect_list(b, {});

  b.take_all(a);  // into empty
  expect_list(b, {item(0)});
  expect_list(a, {});

  a.append(item(1));
  a.append(item(2));
  b.take_all(a);
  expect_list(b, {item(0), item(1), item(2)});
  expect_list(a, {});
  b.append(item(3));  // the tail came along
  expect_list(b, {item(0), item(1), item(2), item(3)});

  t_pointer_list c(std::move(b));
  expect_list(c, {item(0), item(1), item(2), item(3)});
  // b is read after the move on purpose: moving from a list must leave it empty.
  expect_list(b, {});
  // The target holds an item beforehand, which the move assignment must drop instead of joining
  // the two lists.
  a.append(item(5));
  a = std::move(c);
  expect_list(a, {item(0), item(1), item(2), item(3)});
  a.free_nodes();
  expect_list(a, {});
}

TEST(DoubleList, InsertAndCycle)
{
  t_double_list l;
  l.append(item(0));
  l.append(item(1));
  l.insert_at(0, item(2));
  expect_list(l, {item(2), item(0), item(1)});
  l.insert_at(1, item(3));
  expect_list(l, {item(2), item(3), item(0), item(1)});
  // Index 5 lies past the end of four items, so the insertion becomes an append.
  l.insert_at(5, item(4));
  expect_list(l, {item(2), item(3), item(0), item(1), item(4)});

  // After the tail the cycle wraps round to the head; a null node yields null instead of the first
  // item.
  EXPECT_EQ(l.next_item_cyclic(l.tail), item(2));
  EXPECT_EQ(l.next_item_cyclic(l.head), item(3));
  EXPECT_EQ(l.next_item_cyclic(nullptr), nullptr);
  EXPECT_EQ(l.first_item(), item(2));
  EXPECT_EQ(t_double_list::item_of_node(l.tail), item(4));

  l.remove_at(4);  // last: predecessor becomes the tail
  expect_list(l, {item(2), item(3), item(0), item(1)});
  l.remove_at(1);
  expect_list(l, {item(2), item(0), item(1)});
  // Three items are left, so 3 and -1 are both out of range and change nothing; only remove_first
  // takes an item away.
  l.remove_at(3);
  l.remove_at(-1);
  l.remove_first();
  expect_list(l, {item(0), item(1)});
  l.free_nodes();
  expect_list(l, {});
  l.insert_at(3, item(5));  // into an empty list
  expect_list(l, {item(5)});
}

TEST(Lists, RandomScriptsKeepInvariants)
{
  std::mt19937 gen(99);
  t_pointer_list p;
  t_double_list d;
  std::vector<void*> pm, dm;
  for (int step = 0; step < 2000; ++step) {
    const int op = static_cast<int>(gen() % 5);
    const int size_p = static_cast<int>(pm.size());
    const int size_d = static_cast<int>(dm.size());
    // The indices run from -1 to the size, so the positions just outside the list come up too: for
    // size 3, gen() % 5 - 1 gives -1 to 3.
    const int ip = static_cast<int>(gen() % static_cast<unsigned>(size_p + 2)) - 1;
    const int id = static_cast<int>(gen() % static_cast<unsigned>(size_d + 2)) - 1;
    void* it = item(static_cast<int>(gen() % 16));
    switch (op) {
    // Two of the five operations add an item, to offset the removals.
    case 0:
    case 1:
      p.append(it);
      pm.push_back(it);
      d.insert_at(id, it);
      // insert_at pulls its index into range, so -1 inserts at the front. The vector has no such
      // rule, so the model clamps explicitly.
      dm.insert(dm.begin() + std::clamp(id, 0, size_d), it);
      break;
    case 2:
      p.remove_at(ip);
      if (ip >= 0 && ip < size_p)
        pm.erase(pm.begin() + ip);
      d.remove_at(id);
      if (id >= 0 && id < size_d)
        dm.erase(dm.begin() + id);
      break;
    case 3:
      p.remove_first();
      if (!pm.empty())
        pm.erase(pm.begin());
      d.remove_first();
      if (!dm.empty())
        dm.erase(dm.begin());
      break;
    case 4:
      if (ip >= 0 && ip < size_p) {
        // For index 0, node_at(-1) gives null, which is just the predecessor that remove_node
        // needs for the head.
        p.remove_node(p.node_at(ip), p.node_at(ip - 1));
        pm.erase(pm.begin() + ip);
      }
      break;
    }
    expect_list(p, pm);
    expect_list(d, dm);
    // A failed ASSERT in expect_list ends only that helper, so the loop has to stop itself.
    // Otherwise the first broken step would be buried under the failures that follow from it.
    if (testing::Test::HasFailure())
      FAIL() << "after step " << step << ", operation " << op;
  }
}
