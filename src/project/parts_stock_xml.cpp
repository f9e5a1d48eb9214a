/*
 * Turns parts and stock records into XML rows and back, and saves or loads whole lists of them as
 * files. The writers append children to an element the caller has made, so the order of their
 * calls is the order in the file; the readers look children up by name and do not depend on it.
 * Lists are read through read_rows, which collects checked records in a vector of its own and
 * replaces the caller's entries only after the last row has passed. The file loaders put parsing
 * and the search for the list element in front of that and turn the position of a failed row into
 * a status.
 */
#include "project/parts_stock_xml.h"
#include "foundation/xml_values.h"

#include "foundation/compare.h"
#include "foundation/atomic_file.h"
#include "project/shape_tests.h"
#include "project/xml_fields.h"
#include "texts/message_table.h"

#include <pugixml.hpp>

namespace {

// ---- writing ----

void write_shape_if_any(const std::unique_ptr<t_shape_with_holes>& shape, bool has_outer, pugi::xml_node element)
{
  // The flag stands in for a null test: the pointer is dereferenced whenever has_outer is true, so
  // a caller may pass true only for a shape that exists.
  if (has_outer)
    write_shape_with_holes_xml(*shape, element.append_child("shape"));
}

void write_rotation_table(const t_part& part, pugi::xml_node element)
{
  // No element for an empty table; read_part_xml clears the table before looking for one, so the
  // part comes back with an empty table again.
  if (part.rotation_table.empty())
    return;
  // Every angle followed by one blank, as older files hold them.
  std::string text;
  for (double angle : part.rotation_table) {
    text += format_xml_double(angle);
    text += ' ';
  }
  append_text_element(element, "rotation_table", text);
}

void write_text_if_any(pugi::xml_node element, const char* key, const t_wide_string& text)
{
  // An empty text adds no child at all, rather than an empty element.
  if (text.length() > 0)
    append_wide_text_element(element, key, text);
}

void write_bands_and_grinding(const t_part& part, pugi::xml_node element)
{
  // Both elements are created for every part, unlike the shape and the texts, which appear only
  // when there is something to store.
  write_edge_band_sides_xml(part.edge_band, element.append_child("edge_band"));
  write_grinding_xml(part.grinding, element.append_child("grinding"));
}

void write_true_shape_settings(const t_part& part, pugi::xml_node element)
{
  append_int_element(element, "allow_mirror", part.allow_mirror);
  append_double_element(element, "rotation_step", part.rotation_step);
  write_rotation_table(part, element);
}

void write_part_tail(const t_part& part, pugi::xml_node element)
{
  append_double_element(element, "angle_1", part.angle_1);
  append_double_element(element, "angle_2", part.angle_2);
  append_int_element(element, "color", part.color);
  append_int_element(element, "id", part.id);
  append_int_element(element, "use_it", part.use_it);
  append_int_element(element, "utilized_in_optimization", part.utilized_in_optimization);
}

// ---- reading ----

// Steps shared by parts and stock: an outer contour decides the sizes;
// without one, "length" and "width", or in older files "width" and "height".
// False for a shape whose contour is damaged.
bool read_shape_and_sizes(std::unique_ptr<t_shape_with_holes>& shape, t_fraction& length, t_fraction& width,
                          const pugi::xml_node& element)
{
  // With the old shape dropped first, the pointer stays null on every path but the one that
  // accepts a contour, the failing return included.
  shape.reset();
  if (const pugi::xml_node shape_element = element.child("shape")) {
    auto read = std::make_unique<t_shape_with_holes>();
    // This return comes before the sizes are touched, so length and width still hold what the
    // caller passed in.
    if (!read_shape_with_holes_xml(*read, shape_element))
      return false;
    double extent_x = 0;
    double extent_y = 0;
    // A shape that reads well but has no outer contour, or no extents, is dropped here without an
    // error, and the stored sizes below are used instead.
    if (has_outer_contour(read.get()) && outer_contour_extents(*read, extent_x, extent_y)) {
      shape = std::move(read);
      // The contour's box decides; a stored size that agrees with it keeps
      // its written form (an inch fraction stays a fraction).
      const t_fraction stored_length = read_fraction_element(element, "length", t_fraction());
      const t_fraction stored_width = read_fraction_element(element, "width", t_fraction());
      // The extents go in first and each stored size may then replace its own, independently of
      // the other. With an extent of 12.5, a stored 12 1/2 is kept as written, while a stored 12.4
      // is overruled and the length becomes 12.5.
      length.set_double(extent_x);
      width.set_double(extent_y);
      if (nearly_equal(stored_length.to_double(), extent_x, 1e-6))
        length = stored_length;
      if (nearly_equal(stored_width.to_double(), extent_y, 1e-6))
        width = stored_width;
      return true;
    }
  }
  // The presence of "height" changes the meaning of "width": a row with width 800 and height 300
  // gives length 800 and width 300. Reading "width" as the width here would swap the two sides of
  // older entries.
  if (element.child("height")) {
    width = read_fraction_element(element, "height", t_fraction());
    length = read_fraction_element(element, "width", t_fraction());
  } else {
    length = read_fraction_element(element, "length", t_fraction());
    width = read_fraction_element(element, "width", t_fraction());
  }
  return true;
}

pugi::xml_node use_it_element(const pugi::xml_node& element)
{
  // The current key wins when both are present. With neither, the result is a null node, which the
  // callers test before they use its name.
  if (const pugi::xml_node child = element.child("use_it"))
    return child;
  return element.child("useit");
}

std::vector<double> parse_rotation_table(std::string_view text)
{
  // Numbers separated by blanks, up to the end or the first piece that is
  // not a number.
  std::vector<double> angles;
  // Each pass skips blanks, takes one piece and cuts it off the front of the view. For "0 90 x
  // 180" the result is 0 and 90: the pass that meets "x" ends the loop, and the angles found so
  // far are kept.
  while (true) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
      ++i;
    text.remove_prefix(i);
    if (text.empty())
      break;
    // For the last piece `end` is npos, and substr then takes everything that is left.
    const std::size_t end = text.find_first_of(" \t\n\r");
    const std::string_view piece = text.substr(0, end);
    const auto value = parse_leading_double(piece);
    if (!value)
      break;
    angles.push_back(*value);
    // Must come before the cut below, since remove_prefix may not be given more than the view
    // holds.
    if (end == std::string_view::npos)
      break;
    text.remove_prefix(end);
  }
  return angles;
}

}  // namespace

// Here customer, bands and grinding come before the true-shape settings; write_shaped_part_xml
// puts them after. A new field has to be added to both writers, or one of the two files loses it.
bool write_part_xml(const t_part& part, pugi::xml_node element)
{
  write_shape_if_any(part.shape, part.has_outer_shape(), element);
  append_fraction_element(element, "length", part.length);
  append_fraction_element(element, "width", part.width);
  append_int_element(element, "quantity", part.quantity);
  append_signed_byte_element(element, "grain", part.grain);
  append_signed_byte_element(element, "allow_rotation", part.allow_rotation);
  write_text_if_any(element, "label", part.label);
  write_text_if_any(element, "material", part.material);
  write_text_if_any(element, "customer", part.customer);
  write_bands_and_grinding(part, element);
  write_true_shape_settings(part, element);
  write_part_tail(part, element);
  return true;
}

bool write_shaped_part_xml(const t_part& part, pugi::xml_node element)
{
  write_shape_if_any(part.shape, part.has_outer_shape(), element);
  append_fraction_element(element, "length", part.length);
  append_fraction_element(element, "width", part.width);
  append_int_element(element, "quantity", part.quantity);
  append_signed_byte_element(element, "grain", part.grain);
  append_signed_byte_element(element, "allow_rotation", part.allow_rotation);
  write_text_if_any(element, "label", part.label);
  write_text_if_any(element, "material", part.material);
  write_true_shape_settings(part, element);
  write_text_if_any(element, "customer", part.customer);
  write_bands_and_grinding(part, element);
  write_part_tail(part, element);
  return true;
}

bool write_shaped_stock_xml(const t_stock& stock, pugi::xml_node element)
{
  write_shape_if_any(stock.shape, stock.has_outer_shape(), element);
  append_fraction_element(element, "length", stock.length);
  append_fraction_element(element, "width", stock.width);
  append_int_element(element, "quantity", stock.quantity);
  write_text_if_any(element, "label", stock.label);
  write_text_if_any(element, "material", stock.material);
  append_double_element(element, "price", stock.price);
  append_int_element(element, "priority", stock.priority);
  append_int_element(element, "id", stock.id);
  append_int_element(element, "use_it", stock.use_it);
  append_signed_byte_element(element, "grain", stock.grain);
  // Written for every entry, so read_stock_xml takes its "trim" branch for these rows and does not
  // look at the separate older keys.
  write_trim_xml(stock.trim, element.append_child("trim"));
  return true;
}

bool read_part_xml(t_part& part, const pugi::xml_node& element)
{
  // A damaged shape does not end the read: the other fields are still filled, and the failure is
  // reported by the return value at the end.
  const bool shape_read = read_shape_and_sizes(part.shape, part.length, part.width, element);
  part.quantity = read_int_element(element, "quantity", 1);

  // A stored rotation permission is taken as it is. Older files hold none:
  // there a grain means "not set" and no grain means "may rotate".
  const pugi::xml_node grain = element.child("grain");
  part.grain = read_signed_byte_element(element, "grain", 255);
  // pugixml gives an empty string, not null, for an element without text, so its first character
  // can be tested directly. An empty "grain" thus counts as not set.
  if (grain && *grain.text().get() == '\0')
    part.grain = 255;
  const pugi::xml_node rotation = element.child("allow_rotation");
  const bool has_rotation = rotation && *rotation.text().get() != '\0';
  // The choice looks at the grain element and not at its text: an empty "grain" without a stored
  // permission gives 255, while a row with no grain element gives 1.
  if (has_rotation)
    part.allow_rotation = read_signed_byte_element(element, "allow_rotation", grain ? 255 : 1);
  else
    part.allow_rotation = grain ? 255 : 1;

  read_wide_text_element(element, "label", part.label);
  read_wide_text_element(element, "material", part.material);
  read_wide_text_element(element, "customer", part.customer);
  if (const pugi::xml_node bands = element.child("edge_band"))
    read_edge_band_sides_xml(part.edge_band, bands);
  if (const pugi::xml_node grinding = element.child("grinding"))
    read_grinding_xml(part.grinding, grinding);

  part.allow_mirror = read_flag_element(element, "allow_mirror", 0, 0);
  part.rotation_step = read_double_element(element, "rotation_step", 0);
  // A step of 90 overrides the grain rule above, but not a stored permission. A row with grain 1,
  // rotation_step 90 and no allow_rotation ends with allow_rotation 1 instead of 255.
  if (!has_rotation && element.child("rotation_step") && nearly_equal(part.rotation_step, 90, 1e-6))
    part.allow_rotation = 1;
  // Cleared even when the row has no table, so that angles already in the record do not remain.
  part.rotation_table.clear();
  if (const pugi::xml_node table = element.child("rotation_table"))
    part.rotation_table = parse_rotation_table(table.text().get());

  part.angle_1 = read_double_element(element, "angle_1", 90);
  part.angle_2 = read_double_element(element, "angle_2", 90);
  part.color = read_int_element(element, "color", 0xffffff);
  part.id = read_int64_element(element, "id", -1);
  const pugi::xml_node use_it = use_it_element(element);
  // The name of the node that was found is passed on, so the value is read under whichever of the
  // two spellings the row uses.
  part.use_it = use_it ? read_flag_element(element, use_it.name(), 1, 1) : 1;
  part.utilized_in_optimization = read_flag_element(element, "utilized_in_optimization", 0, 0);
  return shape_read;
}

bool read_stock_xml(t_stock& stock, const pugi::xml_node& element)
{
  const bool shape_read = read_shape_and_sizes(stock.shape, stock.length, stock.width, element);
  stock.quantity = read_int_element(element, "quantity", 1);
  const pugi::xml_node grain = element.child("grain");
  stock.grain = (grain && *grain.text().get() != '\0') ? read_signed_byte_element(element, "grain", 255) : 255;
  read_wide_text_element(element, "label", stock.label);
  read_wide_text_element(element, "material", stock.material);
  stock.price = read_double_element(element, "price", 0);
  // The "trim" element decides by its presence alone: once it is there, the four separate keys are
  // ignored and not used to fill gaps.
  if (const pugi::xml_node trim = element.child("trim")) {
    read_trim_xml(stock.trim, trim);
  } else {
    stock.trim.top_thick = read_fraction_element(element, "trim_top", t_fraction());
    stock.trim.left_thick = read_fraction_element(element, "trim_left", t_fraction());
    stock.trim.bottom_thick = read_fraction_element(element, "trim_bottom", t_fraction());
    stock.trim.right_thick = read_fraction_element(element, "trim_right", t_fraction());
  }
  stock.priority = read_int_element(element, "priority", 0);
  stock.id = read_int64_element(element, "id", -1);
  const pugi::xml_node use_it = use_it_element(element);
  stock.use_it = use_it ? read_flag_element(element, use_it.name(), 1, 0) : 1;
  return shape_read;
}

bool write_parts_list_xml(const t_parts_list& list, pugi::xml_node element)
{
  // The order of the rows is all that records a part's place: row_index is not written, and
  // read_rows sets it anew from the position.
  for (const t_part& part : list.parts)
    write_part_xml(part, element.append_child("row"));
  return true;
}

bool write_shaped_parts_list_xml(const t_parts_list& list, pugi::xml_node element)
{
  for (const t_part& part : list.parts)
    write_shaped_part_xml(part, element.append_child("row"));
  return true;
}

bool write_shaped_stock_list_xml(const t_stock_list& list, pugi::xml_node element)
{
  for (const t_stock& entry : list.stock)
    write_shaped_stock_xml(entry, element.append_child("row"));
  return true;
}

namespace {

// A list read from its rows, sized from the rows actually present (no stored
// count is trusted); one damaged row, or one holding a refused number, fails
// the whole list and leaves the target as it was. Returns the position of
// that row, or -1; `invalid` tells a refused number from a damaged contour.
template <typename t_record, typename t_read_row, typename t_check_row>
int read_rows(std::vector<t_record>& target, const pugi::xml_node& element, t_read_row read_row, t_check_row check_row,
              int table_word, t_invalid_value& invalid, const std::function<bool()>& stop = {})
{
  std::vector<t_record> records;
  // Held in 64 bits, to leave room for adding another row's quantity before the sum is compared
  // with the limit.
  std::int64_t pieces = 0;
  for (pugi::xml_node row = element.child("row"); row; row = row.next_sibling("row")) {
    t_record record;
    // Every earlier row was accepted, so the number of records is also the 0-based position of
    // this row.
    const int position = static_cast<int>(records.size());
    // A stop returns a position just as a damaged row does, with `invalid` left empty. A caller
    // that has to tell the two apart must ask its stop condition again.
    if (stop && stop())
      return position;
    t_invalid_value found;
    if (!read_row(record, row)) {
      // The reader's refusal of a damaged contour, named where the text
      // shows it.
      if (!check_row_shape_element(row, found)) {
        found.table = message_texts[table_word];
        found.row = position + 1;
        invalid = found;
      }
      return position;
    }
    const bool in_range = check_row(row, record, found);
    // Zero and negative quantities add nothing, so they cannot lower the total and hide an excess.
    if (in_range)
      pieces += record.quantity > 0 ? record.quantity : 0;
    if (!in_range || pieces > max_list_quantity) {
      // Nothing found means the row itself passed and the running total went over the limit, so
      // its quantity is named. Were the limit 100, rows of 60, 30 and 20 would put the blame on
      // the third, although its own number is the smallest.
      if (!found.found()) {
        found.field = "quantity";
        found.text = row.child("quantity").text().get();
      }
      found.table = message_texts[table_word];
      // Counted from 1 for the message, while the return value counts from 0: the third row is
      // reported as 3 and returned as 2.
      found.row = position + 1;
      invalid = found;
      return position;
    }
    record.row_index = static_cast<std::int32_t>(position);
    records.push_back(std::move(record));
  }
  // The only write to the target; every failing return lies before it.
  target = std::move(records);
  return -1;
}

int read_parts_rows(t_parts_list& list, const pugi::xml_node& element, t_invalid_value& invalid,
                    const std::function<bool()>& stop = {})
{
  return read_rows(
      list.parts, element, [](t_part& part, const pugi::xml_node& row) { return read_part_xml(part, row); },
      check_part_row, msg_pieces_434, invalid, stop);
}

int read_stock_rows(t_stock_list& list, const pugi::xml_node& element, t_invalid_value& invalid,
                    const std::function<bool()>& stop = {})
{
  return read_rows(
      list.stock, element, [](t_stock& entry, const pugi::xml_node& row) { return read_stock_xml(entry, row); },
      check_stock_row, msg_stock_502, invalid, stop);
}

// Parses a parts or stock file and reads the rows of its list element into
// the list; the list is untouched unless everything read.
template <typename t_list, typename t_read>
t_list_file_result load_list_file(t_list& list, const std::string& path, const char* list_name, t_read read)
{
  t_list_file_result result;
  pugi::xml_document document;
  // The extra flag keeps text made only of blanks when it is the sole content of an element;
  // pugixml's default would drop it, and a label of one blank would come back empty.
  const pugi::xml_parse_result parsed =
      load_xml_file(document, path.c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single);
  // These have to be tested before the general failure below, because a parse result is false for
  // every status but ok and they would be reported as not_xml.
  if (parsed.status == pugi::status_file_not_found || parsed.status == pugi::status_io_error ||
      parsed.status == pugi::status_out_of_memory) {
    result.status = t_list_file_status::cannot_open;
    return result;
  }
  if (!parsed) {
    result.status = t_list_file_status::not_xml;
    result.offset = parsed.offset;
    return result;
  }
  // child() of a null node is again a null node, so a missing root and a missing list element both
  // end in the test below.
  const pugi::xml_node element = document.child("data").child(list_name);
  if (!element) {
    result.status = t_list_file_status::wrong_content;
    return result;
  }
  // On success the row is -1 and the status keeps its initial ok.
  result.row = read(list, element, result.invalid);
  if (result.row >= 0)
    result.status = result.invalid.found() ? t_list_file_status::invalid_value : t_list_file_status::damaged_row;
  return result;
}

}  // namespace

bool read_parts_list_xml(t_parts_list& list, const pugi::xml_node& element, t_invalid_value* invalid,
                         const std::function<bool()>& stop)
{
  t_invalid_value found;
  const bool read = read_parts_rows(list, element, found, stop) < 0;
  // Assigned after a successful read too, which clears a refusal left in the caller's variable by
  // an earlier call.
  if (invalid != nullptr)
    *invalid = found;
  return read;
}

bool read_stock_list_xml(t_stock_list& list, const pugi::xml_node& element, t_invalid_value* invalid,
                         const std::function<bool()>& stop)
{
  t_invalid_value found;
  const bool read = read_stock_rows(list, element, found, stop) < 0;
  if (invalid != nullptr)
    *invalid = found;
  return read;
}

bool save_parts_file(t_parts_list& list, const std::string& path)
{
  return save_parts_file(list, path, nullptr);
}

bool save_parts_file(t_parts_list& list, const std::string& path, std::string* error)
{
  pugi::xml_document document;
  // The same data/parts path that load_parts_file searches; the two names must change together.
  write_parts_list_xml(list, document.append_child("data").append_child("parts"));
  const bool saved = save_xml_document_atomically(document, path, error);
  list.up_to_date = saved ? 1 : 0;
  return saved;
}

t_list_file_result load_parts_file(t_parts_list& list, const std::string& path)
{
  // Set here because the row reader replaces only the entries and leaves the flag alone.
  list.up_to_date = 1;
  return load_list_file(list, path, "parts", [](t_parts_list& l, const pugi::xml_node& e, t_invalid_value& i) {
    return read_parts_rows(l, e, i);
  });
}

bool save_stock_file(t_stock_list& list, const std::string& path)
{
  return save_stock_file(list, path, nullptr);
}

bool save_stock_file(t_stock_list& list, const std::string& path, std::string* error)
{
  pugi::xml_document document;
  write_shaped_stock_list_xml(list, document.append_child("data").append_child("stock"));
  const bool saved = save_xml_document_atomically(document, path, error);
  list.up_to_date = saved ? 1 : 0;
  return saved;
}

t_list_file_result load_stock_file(t_stock_list& list, const std::string& path)
{
  // The lambda supplies the three-argument call that load_list_file makes, as a default argument
  // is lost when a function is passed as a value. No stop is handed on, so the read ends only at
  // the last row or the first one that fails.
  return load_list_file(list, path, "stock", [](t_stock_list& l, const pugi::xml_node& e, t_invalid_value& i) {
    return read_stock_rows(l, e, i);
  });
}
