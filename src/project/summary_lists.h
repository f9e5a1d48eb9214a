#pragma once

// Summaries of a run's results that the statistics window shows: reusable
// remainders and disposed scrap, each merged by size and material, and the
// totals per material. The run controller clears a kind's lists and rebuilds
// them from that kind's results after every run and every hand edit.
//
// Fractions compare with the tolerance 1e-6 throughout. Entries keep the
// order in which they were first added; the lists grow as needed.

#include "foundation/first_equal_index.h"
#include "foundation/fraction.h"
#include "foundation/wide_string.h"

#include <cstdint>
#include <vector>

struct t_waste;
struct t_sheet_result;
struct t_bar_result;
struct t_shaped_sheet_result;

struct t_waste_summary_entry {
  t_fraction length;  // bars: the left-over length
  t_fraction width;   // bars: the bar's width
  std::int32_t quantity = 0;
  t_wide_string material;
  std::uint8_t grain = 0;  // of the sheet the waste comes from; 0 for bars
  double value = 0;        // width x price x length (sheets), length x price (bars)

  void init() { *this = t_waste_summary_entry{}; }
  // Length and width of the waste; everything else as after init.
  void init_from_waste(const t_waste& waste);
  bool same_size(const t_waste& waste) const;
};

// What the summary lists search for the entry to add to: an index over their
// entries, brought up to date before each search (entries are only appended
// or the list emptied), so that summaries of millions of bars do not search
// the whole list for each of them. Which entries are equal depends on what is
// added (a sheet waste compares its width, a bar left-over does not), so the
// index is remade when the kind of search changes.
struct t_summary_lookup {
  t_first_equal_index index;
  std::size_t indexed = 0;
  int kind = 0;

  void clear() { *this = t_summary_lookup{}; }
};

// The adding operations of both waste lists: a waste of the size and material
// of an existing entry raises its quantity, whether or not the waste itself
// would qualify; otherwise a qualifying waste becomes a new entry at the end
// and any other waste is dropped.

// Remainders large enough to be used again: a sheet waste whose length and
// width reach the minimal useful size (a width of 0 counts too), a bar
// left-over from the minimal useful size on.
struct t_reused_waste_list {
  std::vector<t_waste_summary_entry> entries;

  t_summary_lookup lookup;

  void init() { clear(); }
  void clear()
  {
    entries.clear();
    lookup.clear();
  }
  int size() const { return static_cast<int>(entries.size()); }
  void add_sheet_waste(const t_waste& waste, const t_fraction& minimal_useful_size, const t_wide_string& material,
                       std::uint8_t grain, int quantity, double price);
  void add_bar_waste(const t_fraction& length, const t_fraction& minimal_useful_size, const t_wide_string& material,
                     int quantity, const t_fraction& bar_width, double price);
};

// Scrap: a sheet waste shorter than the minimal useful size, or narrower
// without being of width 0; a bar left-over shorter than it but not 0.
struct t_disposed_scrap_list {
  std::vector<t_waste_summary_entry> entries;

  t_summary_lookup lookup;

  void init() { clear(); }
  void clear()
  {
    entries.clear();
    lookup.clear();
  }
  int size() const { return static_cast<int>(entries.size()); }
  void add_sheet_waste(const t_waste& waste, const t_fraction& minimal_useful_size, const t_wide_string& material,
                       std::uint8_t grain, int quantity, double price);
  void add_bar_waste(const t_fraction& length, const t_fraction& minimal_useful_size, const t_wide_string& material,
                     int quantity, const t_fraction& bar_width, double price);
};

struct t_material_summary_entry {
  t_wide_string material;     // the key
  t_fraction covered_area;    // bars: utilized length
  t_fraction reusable_waste;  // waste that is not garbage
  t_fraction garbage_waste;
  t_fraction stock_area;  // bars: total bar length
  t_fraction cut_length;  // sheets only
  t_fraction bar_width;   // bars only; part of the key
  double cost = 0;
  std::int32_t piece_count = 0;

  void init() { *this = t_material_summary_entry{}; }
};

struct t_material_summary_list {
  std::vector<t_material_summary_entry> entries;

  t_summary_lookup lookup;

  void init() { clear(); }
  void clear()
  {
    entries.clear();
    lookup.clear();
  }
  int size() const { return static_cast<int>(entries.size()); }

  // Adds the sheet's totals, times its quantity, to its board material's
  // entry (made when missing). Fractions stay exact.
  void add_sheet_result(const t_sheet_result& sheet);
  // Takes the same amounts off the board material's entry, which stays even
  // at 0; nothing when there is no such entry.
  void remove_sheet_result(const t_sheet_result& sheet);
  // Keyed by material and bar width.
  void add_bar_result(const t_bar_result& bar);
  // Stock area and covered area from the sheet contour's true area (arcs
  // included, whatever its orientation) and the covered ratio, as decimals.
  void add_shaped_sheet_result(const t_shaped_sheet_result& shaped);
  // Takes the same amounts off the sheet material's entry, which stays even
  // at 0; nothing when there is no such entry.
  void remove_shaped_sheet_result(const t_shaped_sheet_result& shaped);
};
