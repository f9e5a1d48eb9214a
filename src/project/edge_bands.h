#pragma once

// Edge bands: the strips glued onto the sides of a panel. The run controller
// keeps one usage list, in which it sums after every rectangular run how much
// of each band the placed pieces need, and one inventory, the amount on hand
// per band name, which accepting results debits and undoing restores.
// Bands are matched by the whole name, case-sensitively, without trimming.

#include "foundation/fraction.h"
#include "foundation/wide_string.h"

#include <cstdint>
#include <vector>

struct t_edge_band_sides;

struct t_edge_band {
  std::uint8_t valid = 0;  // 1 once assigned from another band
  t_wide_string name;
  t_fraction quantity;  // in the usage list: the length of band needed
  t_fraction thickness;
  double price = 0;
  t_wide_string label;
  t_wide_string default_image_file_name;

  void init() { *this = t_edge_band{}; }
  // Copies the other band's values and marks this one valid.
  t_edge_band& assign(const t_edge_band& other);
};

// Bands in the order they were first added.
struct t_edge_band_list {
  std::vector<t_edge_band> bands;

  void init() { bands.clear(); }
  void clear() { bands.clear(); }
  int count() const { return static_cast<int>(bands.size()); }

  // A new band at the end with the name and quantity, otherwise as after
  // init; the earlier bands are marked valid.
  void append_band(const t_wide_string& name, const t_fraction& quantity);
  // The band lengths one placed piece needs, `quantity` times: top and bottom
  // take the length, left and right the width, handled in the order top,
  // bottom, left, right. A band met for the first time is appended with the
  // exact product; one already listed grows by the product as a decimal.
  // Sides without a band name add nothing.
  void add_part_edges(const t_edge_band_sides& sides, const t_fraction& length, const t_fraction& width, int quantity);
};

struct t_edge_band_stock_entry {
  t_wide_string name;   // the key
  t_fraction quantity;  // on hand; may become negative
  t_fraction thickness;
  double price = 0;
  std::uint8_t saved = 1;  // 0 once the quantity has been changed

  void init() { *this = t_edge_band_stock_entry{}; }
};

// The edge-band inventory. Copies are exact (entries, flags and all), so a
// copy kept before an acceptance restores the inventory as it was.
struct t_edge_band_stock_list {
  std::vector<t_edge_band_stock_entry> entries;
  std::uint8_t changed = 0;  // 1 once an entry has been appended

  void init() { *this = t_edge_band_stock_list{}; }
  void clear() { init(); }
  int count() const { return static_cast<int>(entries.size()); }

  // Index of the first entry of that name, or -1.
  int find(const t_wide_string& name) const;
  // Takes the amount off the entry of that name (exactly) and marks it not
  // saved; a name not in the inventory gets a new entry holding minus the
  // amount, and the list is marked changed.
  void subtract_quantity(const t_wide_string& name, const t_fraction& amount);
};
