/*
 * Writes parts and stock as delimited text and reads parts back, from a file or from a table whose
 * columns the user has mapped. Both exports build the whole text in memory and hand it over in one
 * write. Both imports share the cell readers and range checks, collect the parts in a local vector
 * and replace the list once the last row has passed, so a refusal leaves the list as it was. The
 * column order of the parts export and the field numbers in fill_part must change together, or
 * written files no longer load.
 */
#include "project/parts_stock_csv.h"

#include "project/csv_text.h"
#include "project/delimited_text.h"
#include "foundation/atomic_file.h"
#include "project/value_checks.h"
#include "project/value_ranges.h"
#include "project/xml_fields.h"
#include "texts/message_table.h"

#include <cstdio>
#include <limits>

namespace {

// ---- writing ----

std::string title(int message)
{
  return message_texts[message];
}

std::string side_title(int message, int side)
{
  // Top, left, bottom, right is also the order in which the export writes the values and fill_part
  // reads them, so side 1 is the left one in all three places.
  static const int sides[4] = {msg_top, msg_left, msg_bottom, msg_right};
  return title(message) + " " + title(sides[side]);
}

// ---- reading ----

struct t_csv_record {
  int line = 0;  // 1-based line where the record starts
  std::vector<std::string> fields;
};

// The cells of a parts text file as the delimited-text reader hands them
// over: untrimmed, so that a label keeps its spaces.
class t_csv_records : public t_setter_data_base {
public:
  std::vector<t_csv_record> records;

  // Grows the records and fields on demand; cells skipped in between become empty fields, and a
  // null text is stored as an empty one.
  void set_cell(std::uint32_t row, std::uint32_t column, const char* text) override
  {
    if (row >= records.size())
      records.resize(std::size_t{row} + 1);
    std::vector<std::string>& fields = records[row].fields;
    if (column >= fields.size())
      fields.resize(std::size_t{column} + 1);
    fields[column] = text != nullptr ? text : "";
  }
  // Unlike set_cell, this adds no record: a cell for a row that does not exist yet is dropped.
  void set_cell_in_row(std::uint32_t row, std::uint32_t column, const char* text) override
  {
    if (row < records.size())
      set_cell(row, column, text);
  }
};

// The result is a view into the caller's text and must not outlive it. A carriage return is taken
// off at the end, which covers a last cell left with one by CRLF line ends.
std::string_view trimmed(std::string_view text)
{
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// A number cell with either '.' or ',' as decimal point (a fraction text
// never holds a comma).
std::string number_text(std::string_view cell, char decimal_separator)
{
  // Works on a copy because the characters are replaced in place: " 12,5 " becomes "12.5".
  std::string text(trimmed(cell));
  for (char& c : text)
    if (c == decimal_separator || c == ',')
      c = '.';
  return text;
}

bool read_fraction_cell(std::string_view cell, char decimal_separator, t_fraction& value)
{
  const std::string text = number_text(cell, decimal_separator);
  return parse_fraction_value_text(text.c_str(), value);
}

// Both bounds are inclusive. The number is parsed in 64 bits and checked before the callers narrow
// it, so 3000000000 is refused for a 32-bit field instead of wrapping. On failure `value` keeps
// what it held.
bool read_int_cell(std::string_view cell, std::int64_t low, std::int64_t high, std::int64_t& value)
{
  const std::string text(trimmed(cell));
  std::int64_t parsed = 0;
  if (text.empty() || !parse_integer_text(text.c_str(), &parsed) || parsed < low || parsed > high)
    return false;
  value = parsed;
  return true;
}

bool all_empty(const t_csv_record& record)
{
  for (const std::string& field : record.fields)
    if (!trimmed(field).empty())
      return false;
  return true;
}

// The untrimmed cell, for texts whose outer spaces belong to them; empty for an unmapped column or
// a null cell.
std::string_view raw_cell(const t_text_table& table, std::uint32_t row, int column)
{
  const char* text = column >= 0 ? table.cell(row, static_cast<std::uint32_t>(column)) : nullptr;
  return text != nullptr ? std::string_view(text) : std::string_view();
}

constexpr std::int64_t k_int32_max = std::numeric_limits<std::int32_t>::max();

// A length the files keep and the integer scale holds; zero too when allowed.
bool length_in_range(const t_fraction& value, bool zero_allowed)
{
  // Zero needs its own way out, as it lies below smallest_stored_length and would fail the test
  // that follows.
  if (zero_allowed && value.to_double() == 0.0)
    return true;
  // The range is tested on the text the XML form would hold, so a value accepted here is also one
  // the files can keep.
  return number_text_in_range(fraction_xml_text(value).c_str(), t_number_range::length) &&
         value.to_double() >= smallest_stored_length;
}

// Fills `part` from one record; the index of the first invalid field, or -1.
int fill_part(t_part& part, const t_csv_record& record)
{
  const auto& f = record.fields;
  // A field missing at the end of a short record and a field of blanks are treated alike: both
  // leave the constructor's value in place.
  const auto has = [&](std::size_t k) { return k < f.size() && !trimmed(f[k]).empty(); };
  std::int64_t integer = 0;
  if (has(0) && (!read_fraction_cell(f[0], '.', part.length) || !length_in_range(part.length, false)))
    return 0;
  // An empty length is refused under the same index as an unreadable one; import_parts_csv_file
  // looks at the cell itself to tell a title from a missing length.
  if (!has(0))
    return 0;
  if (has(1) && (!read_fraction_cell(f[1], '.', part.width) || !length_in_range(part.width, true)))
    return 1;
  if (has(2)) {
    if (!read_int_cell(f[2], 1, max_row_quantity, integer))
      return 2;
    part.quantity = static_cast<std::int32_t>(integer);
  }
  // Texts depend on the field being there, not on has(), and are taken untrimmed, so a label of
  // spaces survives.
  if (f.size() > 3)
    part.material = wide_text(f[3]);
  if (has(4)) {
    if (!read_int_cell(f[4], -1, 2, integer))
      return 4;
    // -1 becomes 255 (not set), 0 stays 0, and both 1 and 2 become 1.
    part.allow_rotation = integer < 0 ? 255 : (integer > 0 ? 1 : 0);
  }
  if (f.size() > 5)
    part.label = wide_text(f[5]);
  t_wide_string* names[4] = {&part.edge_band.top_name, &part.edge_band.left_name, &part.edge_band.bottom_name,
                             &part.edge_band.right_name};
  for (std::size_t k = 0; k < 4; ++k)
    if (f.size() > 6 + k)
      *names[k] = wide_text(f[6 + k]);
  t_fraction* grinding[4] = {&part.grinding.top_thick, &part.grinding.left_thick, &part.grinding.bottom_thick,
                             &part.grinding.right_thick};
  // Field 10 + k belongs to side k, so a bad bottom thickness (k = 2) is reported as column 12.
  for (std::size_t k = 0; k < 4; ++k)
    if (has(10 + k) && (!read_fraction_cell(f[10 + k], '.', *grinding[k]) || !length_in_range(*grinding[k], true)))
      return static_cast<int>(10 + k);
  if (f.size() > 14)
    part.customer = wide_text(f[14]);
  if (has(15)) {
    if (!read_int_cell(f[15], -1, 2, integer))
      return 15;
    // Masking maps -1 to 255, the "not set" value, and leaves 0, 1 and 2 as they are.
    part.grain = static_cast<std::uint8_t>(integer & 0xff);
  }
  if (has(16)) {
    if (!read_int_cell(f[16], 0, k_int32_max, integer))
      return 16;
    part.color = static_cast<std::int32_t>(integer);
  }
  return -1;
}

}  // namespace

bool export_parts_csv(const t_parts_list& list, const std::string& path, char separator, char decimal_separator,
                      bool header, std::string* error)
{
  t_csv_text out(separator, decimal_separator);
  out.byte_order_mark();
  if (header) {
    // The titles follow the field order of the records written below, and a reader of the file
    // relies on that order alone.
    for (int message : {msg_length_482, msg_width, msg_quantity, msg_material, msg_allow_rotation, msg_label})
      out.text_field(title(message));
    for (int side = 0; side < 4; ++side)
      out.text_field(side_title(msg_edge_bands, side));
    for (int side = 0; side < 4; ++side)
      out.text_field(side_title(msg_grinding, side));
    for (int message : {msg_customer, msg_texture, msg_color})
      out.text_field(title(message));
    out.end_record();
  }
  for (const t_part& part : list.parts) {
    out.fraction_field(part.length);
    out.fraction_field(part.width);
    out.int_field(part.quantity);
    out.text_field(utf8_text(part.material));
    // The byte is written as signed so that 255 (not set) appears as -1, which fill_part turns
    // back into 255. Written unsigned, it would fall outside the range -1 to 2 and the file would
    // not load. The grain below is written the same way.
    out.int_field(static_cast<std::int8_t>(part.allow_rotation));
    out.text_field(utf8_text(part.label));
    for (const t_wide_string* name :
         {&part.edge_band.top_name, &part.edge_band.left_name, &part.edge_band.bottom_name, &part.edge_band.right_name})
      out.text_field(utf8_text(*name));
    for (const t_fraction* thick :
         {&part.grinding.top_thick, &part.grinding.left_thick, &part.grinding.bottom_thick, &part.grinding.right_thick})
      out.fraction_field(*thick);
    out.text_field(utf8_text(part.customer));
    out.int_field(static_cast<std::int8_t>(part.grain));
    out.int_field(part.color);
    out.end_record();
  }
  // Nothing reaches the file before the whole text is built; the result and the reason come
  // straight from the write.
  return write_file_atomically(path, out.text(), error);
}

bool export_stock_csv(const t_stock_list& list, const std::string& path, char separator, char decimal_separator,
                      bool header, std::string* error)
{
  t_csv_text out(separator, decimal_separator);
  out.byte_order_mark();
  if (header) {
    for (int message :
         {msg_length_482, msg_width, msg_quantity, msg_material, msg_texture, msg_label, msg_price, msg_priority})
      out.text_field(title(message));
    out.end_record();
  }
  for (const t_stock& entry : list.stock) {
    out.fraction_field(entry.length);
    out.fraction_field(entry.width);
    out.int_field(entry.quantity);
    out.text_field(utf8_text(entry.material));
    // Signed for the same reason as in the parts export: a grain of 255 is written as -1.
    out.int_field(static_cast<std::int8_t>(entry.grain));
    out.text_field(utf8_text(entry.label));
    out.double_field(entry.price);
    out.int_field(entry.priority);
    out.end_record();
  }
  return write_file_atomically(path, out.text(), error);
}

// Reads the whole file into records first and converts them afterwards. Three stages can refuse:
// opening, splitting into cells and checking the values. Each returns before `list` is touched.
t_csv_import_result import_parts_csv_file(t_parts_list& list, const std::string& path, char separator)
{
  t_csv_import_result result;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    result.status = t_csv_import_status::cannot_open;
    return result;
  }
  t_csv_records read;
  std::vector<std::uint32_t> lines;
  const t_delimited_text_result text = read_delimited_text(file, separator, read, &lines);
  std::fclose(file);
  if (!text) {
    // A read error is reported as cannot_open, because its reason comes from the system and not
    // from the text; `text` still tells the two apart.
    result.status = text.status == t_delimited_text_status::read_error ? t_csv_import_status::cannot_open
                                                                       : t_csv_import_status::malformed_text;
    result.text = text.status;
    result.line = static_cast<int>(text.line);
    return result;
  }
  for (std::size_t row = 0; row < read.records.size() && row < lines.size(); ++row)
    read.records[row].line = static_cast<int>(lines[row]);

  std::vector<t_part> parts;
  std::int64_t pieces = 0;
  bool first = true;
  for (const t_csv_record& record : read.records) {
    // Skipped before `first` is cleared, so blank lines above the column titles do not stop them
    // from being recognised.
    if (all_empty(record))
      continue;
    t_part part;
    const int bad = fill_part(part, record);
    if (bad >= 0) {
      t_fraction probe;
      // Only the very first record may be the column titles.
      if (first && bad == 0 && !trimmed(record.fields[0]).empty() &&
          !read_fraction_cell(record.fields[0], '.', probe)) {
        first = false;
        continue;
      }
      result.status = t_csv_import_status::invalid_value;
      result.line = record.line;
      result.column = bad;
      return result;
    }
    first = false;
    // The sum is checked after each record and one record adds at most max_row_quantity, so the
    // 64-bit total stops just past the limit and cannot overflow.
    pieces += part.quantity;
    if (pieces > max_list_quantity) {
      result.status = t_csv_import_status::invalid_value;
      result.line = record.line;
      result.column = 2;
      return result;
    }
    // Skipped records leave no gaps: the index is the position in the new list, not the row in the
    // file.
    part.row_index = static_cast<std::int32_t>(parts.size());
    parts.push_back(std::move(part));
  }
  list.parts = std::move(parts);
  list.up_to_date = 0;
  return result;
}

// Works like the file import, but columns come from the user's mapping, unticked rows are passed
// over, and an unreadable length in the first row is refused instead of being taken for titles.
t_csv_import_result t_parts_list::load_from_table(const t_text_table& table, const char* row_flags,
                                                  const t_parts_table_columns& columns, char decimal_separator)
{
  t_csv_import_result result;
  // The trimmed cell for numbers; an unmapped column reads as empty, which lets the optional
  // fields below skip it without a test of their own.
  const auto cell = [&](std::uint32_t row, int column) -> std::string_view {
    if (column < 0)
      return {};
    const char* text = table.cell(row, static_cast<std::uint32_t>(column));
    return text != nullptr ? trimmed(text) : std::string_view();
  };
  // Reports the table row counted from 1, not the line of a file: row 0 gives 1. The column is
  // passed on as mapped, so a length without a column gives -1.
  const auto refuse = [&](std::uint32_t row, int column) {
    result.status = t_csv_import_status::invalid_value;
    result.line = static_cast<int>(row) + 1;
    result.column = column;
    return result;
  };
  std::vector<t_part> read;
  std::int64_t pieces = 0;
  // Null flags count as no row ticked and end in nothing_to_import.
  for (std::uint32_t row = 0; row_flags != nullptr && row < table.row_count(); ++row) {
    if (row_flags[row] == 0)
      continue;
    t_part part;
    std::int64_t integer = 0;
    // The same values as the parts text file refuses (fill_part).
    if (!read_fraction_cell(cell(row, columns.length), decimal_separator, part.length) ||
        !length_in_range(part.length, false))
      return refuse(row, columns.length);
    if (!cell(row, columns.width).empty() &&
        (!read_fraction_cell(cell(row, columns.width), decimal_separator, part.width) ||
         !length_in_range(part.width, true)))
      return refuse(row, columns.width);
    if (!cell(row, columns.quantity).empty()) {
      if (!read_int_cell(cell(row, columns.quantity), 1, max_row_quantity, integer))
        return refuse(row, columns.quantity);
      part.quantity = static_cast<std::int32_t>(integer);
    }
    // Added outside the test above, because a row with an empty or unmapped quantity still counts
    // as one piece.
    pieces += part.quantity;
    if (pieces > max_list_quantity)
      return refuse(row, columns.quantity);
    if (columns.grain >= 0) {
      // A mapped but empty cell means no grain (0), while without a mapped column the part keeps
      // 255, not set.
      part.grain = 0;
      if (!cell(row, columns.grain).empty()) {
        // -1 is "not set", as in the parts text file; nothing wraps into the byte.
        if (!read_int_cell(cell(row, columns.grain), -1, 2, integer))
          return refuse(row, columns.grain);
        part.grain = integer < 0 ? 255 : static_cast<std::uint8_t>(integer);
      }
    }
    // Texts use the raw cell, as the file import does, so their outer spaces are kept; the mapping
    // is tested first so that an unmapped field keeps its default.
    if (columns.material >= 0)
      part.material = wide_text(raw_cell(table, row, columns.material));
    if (columns.label >= 0)
      part.label = wide_text(raw_cell(table, row, columns.label));
    if (columns.customer >= 0)
      part.customer = wide_text(raw_cell(table, row, columns.customer));
    // An empty or unmapped colour leaves the constructor's white, 0xffffff.
    if (!cell(row, columns.color).empty()) {
      if (!read_int_cell(cell(row, columns.color), 0, k_int32_max, integer))
        return refuse(row, columns.color);
      part.color = static_cast<std::int32_t>(integer);
    }
    // Counts the rows accepted so far: if rows 0 and 3 are ticked, their parts get indexes 0 and
    // 1.
    part.row_index = static_cast<std::int32_t>(read.size());
    read.push_back(std::move(part));
  }
  // An unreadable file gives an empty table: that, or unticking every row,
  // must not wipe the parts the user has.
  if (read.empty()) {
    result.status = t_csv_import_status::nothing_to_import;
    return result;
  }
  // The first change to the list itself; the refusals above have all returned by now.
  parts = std::move(read);
  up_to_date = 0;
  return result;
}
