#pragma once

// One line of the parts list (a demand for `quantity` pieces of one size,
// shape and finish) and the owned list of them. The kind tests decide which
// optimiser receives a part: the bar optimiser, the rectangular sheet
// optimiser or the true-shape nesting engine.

#include "foundation/first_equal_index.h"
#include "foundation/fraction.h"
#include "foundation/geometry/shape.h"
#include "foundation/wide_string.h"
#include "project/four_side_records.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

struct t_part {
  std::uint8_t kind = 2;  // 1 marks a bar part; every constructor sets 2
  t_fraction length;
  t_fraction width;                   // 0 for a bar part
  std::int32_t quantity = 1;          // pieces demanded
  std::uint8_t grain = 255;           // 0 none, 1 and 2 the two directions, 255 not set
  std::uint8_t allow_rotation = 255;  // 0 no, 1 yes, 255 not set (the grain decides)
  t_wide_string label;
  std::int32_t row_index = -1;  // position in its list or grid; never stored
  std::int64_t id = -1;         // identifier kept in files
  t_wide_string material;       // parts are grouped by it
  std::uint8_t use_it = 1;      // 1: the part takes part in optimisation
  t_wide_string customer;
  t_edge_band_sides edge_band;
  double angle_1 = 90;  // end-cut angles of a bar piece, degrees
  double angle_2 = 90;
  t_grinding grinding;
  std::unique_ptr<t_shape_with_holes> shape;  // true shape (outer contour and holes), or none
  double rotation_step = 0;                   // allowed rotation step of the nesting engine, degrees
  std::vector<double> rotation_table;         // allowed angles; when not empty it replaces the step
  std::uint8_t allow_mirror = 0;              // 1: the mirrored shape may be placed too
  std::uint8_t length_number_form = 2;        // marker copied and compared, never stored
  std::uint8_t width_number_form = 2;         // marker copied and compared, never stored
  std::int32_t color = 0xffffff;              // 24-bit colour, red in the lowest byte
  std::uint8_t utilized_in_optimization = 0;  // a bar piece was cut from the part

  t_part();
  ~t_part();
  t_part(const t_part& other);
  t_part& operator=(const t_part& other);
  t_part(t_part&& other) noexcept;
  t_part& operator=(t_part&& other) noexcept;

  int rotation_count() const { return static_cast<int>(rotation_table.size()); }
  // The outer contour of the true shape exists.
  bool has_outer_shape() const;

  // Same demand apart from kind, quantity, id, row index and the
  // utilisation mark (edge bands compare by name only).
  bool equals(const t_part& other) const;

  bool is_linear() const;
  bool is_rectangular() const;
  // As is_rectangular, but a part without a shape does not need a right-angle
  // rotation step.
  bool is_rectangle() const;
  // Neither linear nor rectangular; a part without an outer shape never is.
  bool is_true_shape() const;
  bool is_true_shape_or_rectangular() const;
};

struct t_rectangular_parameters;

// The size a sheet part is cut to: its length less its left and right edge
// bands and its width less its top and bottom ones when the parameters
// subtract band thickness, each plus the grinding of those sides when they
// add grinding. The optimiser receives parts at this size, and a part put on
// a sheet by hand takes the same room.
void rectangular_cutting_size(const t_part& part, const t_rectangular_parameters& parameters, t_fraction& length,
                              t_fraction& width);

class t_text_table;
struct t_csv_import_result;

// Table columns of the eight importable part fields; -1 for a field without
// a column.
struct t_parts_table_columns {
  int length = -1;
  int width = -1;
  int quantity = -1;
  int material = -1;
  int label = -1;
  int customer = -1;
  int grain = -1;
  int color = -1;
};

struct t_parts_list {
  std::vector<t_part> parts;
  std::uint8_t up_to_date = 1;  // 1 after loading or saving; cleared by every change

  int size() const { return static_cast<int>(parts.size()); }

  // Destroys every entry; returns the old size. The flag is cleared unless
  // the list was empty and up to date.
  int clear();
  // Copies of the other's entries; clears the flag.
  void assign(const t_parts_list& other);
  // Removes the entry at `index`; nothing for an index outside the list.
  void remove_at(int index);
  // Adds `amount` to the first equal entry, or appends a copy with quantity
  // `amount`; returns the entry's index.
  int add_or_increase(const t_part& part, int amount);
  // Appends copies of the other's entries; returns the new size (the other's
  // size, 0, when it is empty, and nothing changes then).
  int append_array(const t_parts_list& other);
  bool has_used_true_shape_of_material(const t_wide_string& material) const;

  // Replaces the list by the table rows whose flag byte is not 0 (one byte
  // per row), filled from the mapped columns; other fields keep their
  // defaults. Numbers use `decimal_separator` ('.' and ',' are both taken,
  // without any locale). Values are held to the ranges of the parts text
  // import (import_parts_csv_file): a length is required; a non-empty cell
  // that does not read as a finite number in its range refuses the whole
  // import with its row (1-based) and column, and so do quantities beyond
  // max_row_quantity per row or max_list_quantity together. An empty
  // quantity gives 1, an empty grain 0, an empty color white. On any fault,
  // and when no row is ticked, the list is left as it was; otherwise
  // up_to_date is cleared. Defined with the parts text import.
  t_csv_import_result load_from_table(const t_text_table& table, const char* row_flags,
                                      const t_parts_table_columns& columns, char decimal_separator);

  // Stable sorts by one key; a sort that moves an entry clears the flag.
  // Sizes compare within 1e-6, texts by character code.
  void sort_by_length_ascending();
  void sort_by_length_descending();
  void sort_by_width_ascending();
  void sort_by_width_descending();
  void sort_by_quantity_ascending();
  void sort_by_quantity_descending();
  void sort_by_material_ascending();
  void sort_by_material_descending();
  void sort_by_label_ascending();
  void sort_by_label_descending();
  void sort_by_customer_ascending();
  void sort_by_customer_descending();
};

// add_or_increase for many calls in a row on one list (a summary of millions
// of placed pieces): the same first equal entry and the same list, but the
// search only looks at the entries that can be equal to the part: those with
// the same exactly compared fields and a length in the same or a neighbouring
// step. The list must change only through the index while it is in use.
class t_parts_list_index {
public:
  // Indexes the entries the list already holds.
  explicit t_parts_list_index(t_parts_list& list);

  int add_or_increase(const t_part& part, int amount);

private:
  static std::uint64_t exact_key(const t_part& part);

  t_parts_list& list_;
  t_first_equal_index index_;
};
