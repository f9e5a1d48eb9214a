#pragma once
// The parts and stock lists as plain text lines, one per entry: what the
// window shows, read-only, where the editable tables are not built yet.

#include <string>

struct t_parts_list;
struct t_stock_list;

// A header line of column names (message texts), then per part:
// "1 | 600 x 400 | 2 | Oak | Door" (row, length x width, quantity,
// material, label; a bar part shows its length alone).
std::string parts_summary_text(const t_parts_list& parts);
// The same for the stock: row, length x width, quantity, material, label.
std::string stock_summary_text(const t_stock_list& stock);
