#pragma once
// Two small linked lists of untyped item pointers. Both own their nodes and
// never their items: whoever puts an item in a list frees it. A list is
// changed by one thread at a time. Lists are moved, never copied (a copy
// would share nodes).

// Singly linked list. Callers walk it themselves from `head` along `next`.
struct t_pointer_node {
  void* item = nullptr;
  t_pointer_node* next = nullptr;
};

struct t_pointer_list {
  t_pointer_node* head = nullptr;  // first node or null
  t_pointer_node* tail = nullptr;  // last node or null
  int length = 0;                  // number of nodes

  t_pointer_list() = default;
  ~t_pointer_list() { clear(); }
  t_pointer_list(const t_pointer_list&) = delete;
  t_pointer_list& operator=(const t_pointer_list&) = delete;
  t_pointer_list(t_pointer_list&& other) noexcept;
  t_pointer_list& operator=(t_pointer_list&& other) noexcept;

  // Empties the list (releasing its nodes).
  void init() { clear(); }
  // New node holding item at the tail; returns it.
  t_pointer_node* append(void* item);
  void remove_first();
  // Ignored when index is negative or not below length.
  void remove_at(int index);
  // Removes node, whose predecessor is given (null for the head), and
  // returns the node to continue a walk with: the new head when node was
  // the head, null when it was the tail, else node's successor. A
  // predecessor that does not precede node is looked up; a node that is
  // not in the list changes nothing and gives null.
  t_pointer_node* remove_node(t_pointer_node* node, t_pointer_node* predecessor);
  void clear();
  // Same as clear: releases every node and leaves the list empty.
  void free_nodes() { clear(); }
  // Moves all of other's nodes to the end of this list; other is left empty.
  void take_all(t_pointer_list& other);
  // Null for an empty list; the head's item for index <= 0; null past the end.
  void* item_at(int index) const;
  // Null for a negative index or past the end.
  t_pointer_node* node_at(int index) const;
  void* first_item() const { return head ? head->item : nullptr; }
  void* last_item() const { return tail ? tail->item : nullptr; }
  static void* item_of_node(const t_pointer_node* node) { return node ? node->item : nullptr; }
};

// Doubly linked list.
struct t_double_node {
  void* item = nullptr;
  t_double_node* next = nullptr;
  t_double_node* prev = nullptr;
};

struct t_double_list {
  t_double_node* head = nullptr;  // first node or null
  t_double_node* tail = nullptr;  // last node or null
  int count = 0;                  // number of nodes

  t_double_list() = default;
  ~t_double_list() { free_nodes(); }
  t_double_list(const t_double_list&) = delete;
  t_double_list& operator=(const t_double_list&) = delete;
  t_double_list(t_double_list&& other) noexcept;
  t_double_list& operator=(t_double_list&& other) noexcept;

  // Empties the list (releasing its nodes).
  void init() { free_nodes(); }
  void append(void* item);
  // index >= count appends; index <= 0 makes a new head; otherwise the new
  // node goes between the nodes at index - 1 and index.
  void insert_at(int index, void* item);
  void remove_first();
  // Ignored when index is negative or not below count.
  void remove_at(int index);
  // Releases every node and leaves the list empty.
  void free_nodes();
  void* first_item() const { return head ? head->item : nullptr; }
  static void* item_of_node(const t_double_node* node) { return node ? node->item : nullptr; }
  // The item after node, wrapping from the last node to the head; null for
  // a null node. Closed chains are walked this way.
  void* next_item_cyclic(const t_double_node* node) const;
};
