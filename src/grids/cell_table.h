#pragma once
// The seam between the table rules and whatever shows the table. The rules
// (transfer to and from the parts and stock lists, validation, paste,
// sorting) see a table of text cells with a background colour and a text
// colour per cell, and one remembered record per row. The toolkit grid is
// one implementation (grids/wx); t_memory_cell_table is another, used by the
// tests and the benchmark, and the toolkit grid keeps its cells in one.

#include "project/part.h"
#include "project/stock.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Text colours a row can have: in use, not in use, not placed completely.
enum class t_text_colour : std::uint8_t { normal, grey, red };

// The record a row was last written from. The table shows only some of a
// record's fields; a read-back starts from this copy, so the fields it does
// not show (ids, edge bands, grinding, end angles, trims, shapes, rotation
// steps) survive editing in the table. A row typed by hand holds none.
using t_row_record = std::variant<std::monostate, t_part, t_stock>;

// Colour value of a cell without a colour of its own: white, red in the low
// byte, then green, then blue.
inline constexpr std::int32_t k_white = 0xffffff;

class t_cell_table {
public:
  virtual ~t_cell_table() = default;

  virtual int row_count() const = 0;
  virtual int column_count() const = 0;
  // A cell outside the table reads as empty; writing one changes nothing.
  virtual const std::wstring& text(int row, int column) const = 0;
  virtual void set_text(int row, int column, std::wstring_view text) = 0;
  // Background as red + 256 * green + 65536 * blue; k_white when not set.
  virtual std::int32_t background(int row, int column) const = 0;
  virtual void set_background(int row, int column, std::int32_t colour) = 0;
  virtual t_text_colour text_colour(int row, int column) const = 0;
  virtual void set_text_colour(int row, int column, t_text_colour colour) = 0;
  // Adds empty rows at the end.
  virtual void append_rows(int count) = 0;
  // The row's remembered record; monostate for none (and outside the table).
  virtual const t_row_record& record(int row) const = 0;
  virtual void set_record(int row, t_row_record record) = 0;
};

// The table in memory: rows of cells, each row with its record.
class t_memory_cell_table : public t_cell_table {
public:
  t_memory_cell_table(int rows, int columns);

  int row_count() const override { return static_cast<int>(rows_.size()); }
  int column_count() const override { return columns_; }
  const std::wstring& text(int row, int column) const override;
  void set_text(int row, int column, std::wstring_view text) override;
  std::int32_t background(int row, int column) const override;
  void set_background(int row, int column, std::int32_t colour) override;
  t_text_colour text_colour(int row, int column) const override;
  void set_text_colour(int row, int column, t_text_colour colour) override;
  void append_rows(int count) override;
  const t_row_record& record(int row) const override;
  void set_record(int row, t_row_record record) override;

  // Whether the cell's background was set (the grid then paints it).
  bool has_background(int row, int column) const;
  // Rows in the middle of the table, with their cells and records; counts
  // are held within the table.
  void insert_rows(int position, int count);
  void delete_rows(int position, int count);

private:
  struct t_cell {
    std::wstring text;
    std::int32_t background = -1;  // -1: not set
    t_text_colour colour = t_text_colour::normal;
  };
  struct t_row {
    std::vector<t_cell> cells;
    std::unique_ptr<t_row_record> record;  // null: none
  };
  bool inside(int row, int column) const;
  t_row make_row() const;

  int columns_;
  std::vector<t_row> rows_;
};
