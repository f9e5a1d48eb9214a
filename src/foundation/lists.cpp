/*
 * Links, unlinks and walks the nodes of a singly and a doubly linked list. Each change keeps three
 * things in agreement: head, tail and the node count, with head and tail both null when the list
 * is empty. Removal by index sends index 0 to remove_first, so the general path can rely on a node
 * standing before the one removed. Items are only carried, so an owner must free them before the
 * nodes that lead to them are gone.
 */
#include "foundation/lists.h"

#include <utility>

// ---- t_pointer_list ---------------------------------------------------------

t_pointer_list::t_pointer_list(t_pointer_list&& other) noexcept
    : head(std::exchange(other.head, nullptr)), tail(std::exchange(other.tail, nullptr)),
      length(std::exchange(other.length, 0))
{}

t_pointer_list& t_pointer_list::operator=(t_pointer_list&& other) noexcept
{
  if (this != &other) {
    // This list's old nodes are freed before the other's are taken over; without the self test a
    // list moved onto itself would end up empty.
    clear();
    head = std::exchange(other.head, nullptr);
    tail = std::exchange(other.tail, nullptr);
    length = std::exchange(other.length, 0);
  }
  return *this;
}

t_pointer_node* t_pointer_list::append(void* item)
{
  // The node is allocated before any link changes, so a failed allocation leaves the list as it
  // was.
  auto* node = new t_pointer_node{item, nullptr};
  if (tail)
    tail->next = node;
  else
    head = node;
  tail = node;
  ++length;
  return node;
}

void t_pointer_list::remove_first()
{
  if (!head)
    return;
  t_pointer_node* old = head;
  head = old->next;
  delete old;
  --length;
  // When the last node goes, tail still points to it and must be reset, or the next append would
  // write into freed memory.
  if (!head) {
    tail = nullptr;
    length = 0;
  }
}

void t_pointer_list::remove_at(int index)
{
  if (!head || index < 0 || index >= length)
    return;
  if (index == 0) {
    remove_first();
    return;
  }
  // A node has no link back, so the walk stops one short. Removing index 2 of four nodes finds
  // node 1 and links it to node 3.
  t_pointer_node* predecessor = node_at(index - 1);
  if (!predecessor || !predecessor->next)
    return;
  t_pointer_node* node = predecessor->next;
  predecessor->next = node->next;
  if (node == tail)
    tail = predecessor;
  delete node;
  --length;
}

t_pointer_node* t_pointer_list::remove_node(t_pointer_node* node, t_pointer_node* predecessor)
{
  if (length <= 0 || !node)
    return nullptr;
  // The head needs no predecessor, so whatever was passed for it is ignored.
  if (node == head) {
    remove_first();
    return head;
  }
  if (!predecessor || predecessor->next != node) {
    // A wrong predecessor would cut the list; find the real one.
    predecessor = head;
    // Only addresses are compared, so a node from elsewhere is never read; the walk runs off the
    // end and the list stays unchanged.
    while (predecessor && predecessor->next != node)
      predecessor = predecessor->next;
    if (!predecessor)
      return nullptr;
  }
  // The successor is read before the node is deleted, as the caller continues its walk from it.
  t_pointer_node* after = node->next;
  predecessor->next = after;
  if (node == tail)
    tail = predecessor;
  delete node;
  --length;
  return after;
}

void t_pointer_list::clear()
{
  t_pointer_node* node = head;
  while (node) {
    t_pointer_node* next = node->next;
    delete node;
    node = next;
  }
  head = tail = nullptr;
  length = 0;
}

void t_pointer_list::take_all(t_pointer_list& other)
{
  // Joining a list to itself would link its tail to its own head and make an endless ring.
  if (&other == this || !other.head)
    return;
  if (tail)
    tail->next = other.head;
  else
    head = other.head;
  tail = other.tail;
  length += other.length;
  // The nodes now belong to this list; were other to keep its pointers, its destructor would free
  // them a second time.
  other.head = other.tail = nullptr;
  other.length = 0;
}

void* t_pointer_list::item_at(int index) const
{
  if (!head)
    return nullptr;
  // Unlike node_at, a negative index means the head here: item_at(-1) gives the first item,
  // node_at(-1) gives null.
  if (index <= 0)
    return head->item;
  return item_of_node(node_at(index));
}

t_pointer_node* t_pointer_list::node_at(int index) const
{
  if (index < 0)
    return nullptr;
  t_pointer_node* node = head;
  for (int i = 0; node && i < index; ++i)
    node = node->next;
  return node;
}

// ---- t_double_list ----------------------------------------------------------

t_double_list::t_double_list(t_double_list&& other) noexcept
    : head(std::exchange(other.head, nullptr)), tail(std::exchange(other.tail, nullptr)),
      count(std::exchange(other.count, 0))
{}

t_double_list& t_double_list::operator=(t_double_list&& other) noexcept
{
  if (this != &other) {
    free_nodes();
    head = std::exchange(other.head, nullptr);
    tail = std::exchange(other.tail, nullptr);
    count = std::exchange(other.count, 0);
  }
  return *this;
}

void t_double_list::append(void* item)
{
  auto* node = new t_double_node{item, nullptr, tail};
  if (tail)
    tail->next = node;
  else
    head = node;
  tail = node;
  ++count;
}

void t_double_list::insert_at(int index, void* item)
{
  // This also takes every insertion into an empty list, so head can be dereferenced below.
  if (index >= count || !head) {
    append(item);
    return;
  }
  if (index <= 0) {
    auto* node = new t_double_node{item, head, nullptr};
    head->prev = node;
    head = node;
    ++count;
    return;
  }
  t_double_node* at = head;
  for (int i = 0; at && i < index; ++i)
    at = at->next;
  if (!at) {  // fewer nodes than count says: keep the item anyway
    append(item);
    return;
  }
  // The new node reads at->prev before it is overwritten, and the next two lines must keep their
  // order for the same reason. Inserting X at index 2 of A, B, C stops at C and gives A, B, X, C.
  auto* node = new t_double_node{item, at, at->prev};
  at->prev->next = node;
  at->prev = node;
  ++count;
}

void t_double_list::remove_first()
{
  if (!head)
    return;
  t_double_node* old = head;
  head = old->next;
  delete old;
  --count;
  if (head) {
    // The new head must forget the deleted node, which it still names as its predecessor.
    head->prev = nullptr;
  } else {
    tail = nullptr;
    count = 0;
  }
}

void t_double_list::remove_at(int index)
{
  if (!head || index < 0 || index >= count)
    return;
  if (index == 0) {
    remove_first();
    return;
  }
  t_double_node* node = head;
  for (int i = 0; node && i < index; ++i)
    node = node->next;
  if (!node)
    return;
  // The index is at least 1 here, so a predecessor exists; only the successor can be missing, and
  // then tail moves back.
  node->prev->next = node->next;
  if (node->next)
    node->next->prev = node->prev;
  else
    tail = node->prev;
  delete node;
  --count;
}

void t_double_list::free_nodes()
{
  t_double_node* node = head;
  while (node) {
    t_double_node* next = node->next;
    delete node;
    node = next;
  }
  head = tail = nullptr;
  count = 0;
}

void* t_double_list::next_item_cyclic(const t_double_node* node) const
{
  if (!node)
    return nullptr;
  if (node->next)
    return node->next->item;
  // In a list of one node the wrap returns that node's own item, so a caller walking a closed
  // chain has to notice by itself that it is back at the start.
  return head ? head->item : nullptr;
}
