#pragma once

// One line of the stock list (`quantity` sheets or bars of one size,
// material and price) and the owned list of them. The kind tests decide which
// optimiser may use an entry.

#include "foundation/first_equal_index.h"
#include "foundation/fraction.h"
#include "foundation/geometry/shape.h"
#include "foundation/wide_string.h"
#include "project/four_side_records.h"

#include <cstdint>
#include <memory>
#include <vector>

struct t_stock {
  std::uint8_t kind = 2;  // 1 marks a bar for the bar optimiser
  t_fraction length;
  t_fraction width;           // 0 for a bar
  std::int32_t quantity = 1;  // sheets or bars on hand
  std::uint8_t grain = 255;   // as for parts: 0 none, 1 and 2 directions, 255 not set
  t_wide_string label;
  std::int64_t id = -1;         // identifier kept in files
  std::int32_t row_index = -1;  // position in the list; never stored
  t_wide_string material;
  double price = 0;
  t_trim trim;
  std::int32_t priority = 0;                  // priority of use
  std::uint8_t use_it = 1;                    // 1: the entry may be used
  std::unique_ptr<t_shape_with_holes> shape;  // shape of a true-shape sheet, or none
  std::uint8_t length_number_form = 2;        // marker copied and compared, never stored
  std::uint8_t width_number_form = 2;

  t_stock();
  ~t_stock();
  t_stock(const t_stock& other);
  t_stock& operator=(const t_stock& other);
  t_stock(t_stock&& other) noexcept;
  t_stock& operator=(t_stock&& other) noexcept;

  bool has_outer_shape() const;
  // Same entry apart from quantity, id and row index.
  bool equals(const t_stock& other) const;

  bool is_bar() const;
  bool is_rectangular() const;
  bool is_true_shape() const;
  bool is_true_shape_or_rectangular() const;
};

struct t_stock_list {
  std::vector<t_stock> stock;
  std::uint8_t up_to_date = 1;  // 1 after saving; cleared by every change

  int size() const { return static_cast<int>(stock.size()); }

  void clear();
  void assign(const t_stock_list& other);
  // Its own entries followed by copies of the other's; clears the flag.
  void append_list(const t_stock_list& other);
  // Adds `amount` to the first equal entry, or appends a copy with quantity
  // `amount`. The list grows as needed: a summary may meet more distinct
  // entries (a bar turned back into stock, results loaded without their
  // stock) than the project's stock list holds.
  void add_or_increase(const t_stock& entry, int amount);
  bool has_used_true_shape_of_material(const t_wide_string& material) const;
};

// add_or_increase for many calls in a row on one list (a summary of millions
// of bars): the same first equal entry and the same list, but the search only
// looks at entries with the same exactly compared fields and lengths in the
// same or neighbouring steps. The list must change only through the index
// while it is in use.
class t_stock_list_index {
public:
  // Indexes the entries the list already holds.
  explicit t_stock_list_index(t_stock_list& list);

  void add_or_increase(const t_stock& entry, int amount);

private:
  static std::uint64_t exact_key(const t_stock& entry);

  t_stock_list& list_;
  t_first_equal_index index_;
};
