#pragma once
// The adhesive labels of the parts list without a device: one label per
// piece demanded, labels per page from the layout's rows and columns, the
// page count, which labels a page holds, where each label's text starts and
// which lines it carries. The printout (wx/label_printout.h) only measures
// and draws what this says.
//
// Counts are 64-bit: quantities up to the 32-bit range summed over many
// parts overflow an int.

#include <cstdint>
#include <string>
#include <vector>

#include "settings/label_layout.h"

struct t_parts_list;

// What a label of one part shows besides the date: its size line and its
// texts (UTF-8), and how many pieces of it are demanded.
struct t_label_part {
  std::int64_t quantity = 0;  // above 0
  std::string size;           // "600 x 400"
  std::string label;
  std::string customer;
  std::string material;
};

// The parts that get labels, in list order: a part whose quantity is 0 or
// less gets none (such a quantity never passes the table's check; a list
// read elsewhere must not make the count smaller than the labels drawn).
std::vector<t_label_part> label_parts(const t_parts_list& parts);
std::int64_t count_labels(const std::vector<t_label_part>& parts);

// The layout can place labels on a page: at least one row and one column,
// every margin a finite number of 0 or more, top + bottom and left + right
// below 100 percent, the label margin below 100 percent (it is a share of
// the page width, so at 100 every text would start beyond the page).
bool label_layout_usable(const t_label_layout& layout);
// Why a layout is not usable, for the labels window: the field to point at.
enum class t_label_margin_fault { none, top_and_bottom, left_and_right, label_margin };
t_label_margin_fault label_margin_fault(double top, double bottom, double left, double right, double label_margin);

// rows x columns (each held to at least 1).
std::int64_t labels_per_page(const t_label_layout& layout);
// Pages for `labels` labels: 0 when there are none or the layout is not
// usable, so that no blank page is ever printed.
std::int64_t count_label_pages(std::int64_t labels, const t_label_layout& layout);

// The labels of page `page` (counted from 1): the first label's number in
// the sequence and how many follow (0 for a page outside the job).
struct t_page_labels {
  std::int64_t first = 0;
  std::int64_t count = 0;
};
t_page_labels labels_on_page(std::int64_t labels, const t_label_layout& layout, std::int64_t page);

// A label's place in the sequence: the index into the label parts and the
// piece of that part. `part` equals the number of parts past the end.
struct t_label_position {
  std::size_t part = 0;
  std::int64_t piece = 0;
};
t_label_position locate_label(const std::vector<t_label_part>& parts, std::int64_t index);
void step_to_next_label(const std::vector<t_label_part>& parts, t_label_position& position);

// The cells of one page in device pixels, each value truncated towards
// zero as the page computes it: paper margins from the page height (top,
// bottom) and width (left, right), the text inset from the page width,
// then cell width (W - left - right) / columns and cell height
// (H - top - bottom) / rows.
struct t_label_cells {
  int left = 0;
  int top = 0;
  int cell_width = 0;
  int cell_height = 0;
  int inset = 0;
  int columns = 1;
};
t_label_cells label_cells(const t_label_layout& layout, int page_width, int page_height);

struct t_label_origin {
  int x = 0;
  int y = 0;
};
// Where the text of the i-th label of a page starts: labels run left to
// right along a row, rows top to bottom.
t_label_origin label_origin(const t_label_cells& cells, std::int64_t i);

// The lines of one label in the order they are printed: the size always,
// then the label, customer, date, material and free text where the layout
// shows them and they are not empty. `date` is the date as the locale
// writes it.
std::vector<std::string> label_lines(const t_label_part& part, const t_label_layout& layout, const std::string& date);
