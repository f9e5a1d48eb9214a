/*
 * Turns the rectangular sheet and bar results of a project into one delimited text and saves it.
 * results_csv_text chooses which results to include, writes a heading for each and passes the
 * shared t_csv_text to the matching append function, which adds its tables at the end;
 * export_results_csv then hands the finished text to the atomic file writer. The text is built
 * strictly in sequence: each field call adds one column and end_record closes the row. The titles
 * and the field calls below them are therefore two parallel lists that must change together.
 */
#include "project/results_csv.h"

#include "foundation/atomic_file.h"
#include "project/csv_text.h"
#include "project/project_document.h"
#include "project/xml_fields.h"
#include "texts/message_table.h"

#include <initializer_list>
#include <vector>

namespace {

// Returns a string of its own, so callers can append to it, as in the " X" and " Y" column titles.
std::string message(int id)
{
  return std::string(message_texts[id]);
}

}  // namespace

// The board table is written whatever the flags say; the flags add only the three tables after it.
// With all three off, the result is one title row and one value row.
void append_sheet_result_csv(t_csv_text& csv, const t_sheet_result& sheet, bool with_pieces, bool with_wastes,
                             bool with_cuts)
{
  const std::string top_x = message(msg_top) + " X";
  const std::string top_y = message(msg_top) + " Y";
  const std::string bottom_x = message(msg_bottom) + " X";
  const std::string bottom_y = message(msg_bottom) + " Y";
  // Writes one complete title row, including its end_record, so the next field call starts the
  // first data row.
  const auto titles = [&csv](std::initializer_list<std::string> texts) {
    for (const std::string& t : texts)
      csv.text_field(t);
    csv.end_record();
  };

  titles({message(msg_length_482), message(msg_width), message(msg_quantity), message(msg_material),
          message(msg_texture), message(msg_label), message(msg_priority)});
  // Seven values in the order of the seven titles above; the grain stands under the texture title.
  csv.fraction_field(sheet.board.length);
  csv.fraction_field(sheet.board.width);
  csv.int_field(sheet.quantity);
  csv.text_field(utf8_text(sheet.board.material));
  csv.int_field(sheet.board.grain);
  csv.text_field(utf8_text(sheet.board.label));
  csv.int_field(sheet.board.priority);
  csv.end_record();

  if (with_pieces) {
    csv.text_field(message(msg_pieces_647));
    // The count stands beside the table name, before the titles. An empty list still gives the
    // name, a 0, the titles and the closing empty line, so the layout stays the same.
    csv.int_field(sheet.num_pieces());
    csv.end_record();
    titles({message(msg_length_482), message(msg_width), top_x, top_y, bottom_x, bottom_y,
            message(msg_texture_direction), message(msg_rotation), message(msg_label), message(msg_customer),
            message(msg_color)});
    // Eleven columns per piece, matching the eleven titles; a field added here needs its title at
    // the same position in the list above.
    for (const t_placed_piece& p : sheet.pieces) {
      csv.fraction_field(p.length);
      csv.fraction_field(p.width);
      csv.fraction_field(p.top_corner.x);
      csv.fraction_field(p.top_corner.y);
      csv.fraction_field(p.bottom_corner.x);
      csv.fraction_field(p.bottom_corner.y);
      csv.int_field(p.grain);
      csv.int_field(p.rotated);
      csv.text_field(utf8_text(p.label));
      csv.text_field(utf8_text(p.customer));
      csv.int_field(p.color);
      csv.end_record();
    }
    // The last row is already closed, so this end_record has no fields and produces the empty line
    // that ends the table.
    csv.end_record();
  }
  if (with_wastes) {
    csv.text_field(message(msg_waste));
    csv.int_field(sheet.num_wastes());
    csv.end_record();
    titles({message(msg_length_482), message(msg_width), top_x, top_y, bottom_x, bottom_y});
    for (const t_waste& w : sheet.wastes) {
      csv.fraction_field(w.length);
      csv.fraction_field(w.width);
      csv.fraction_field(w.top_corner.x);
      csv.fraction_field(w.top_corner.y);
      csv.fraction_field(w.bottom_corner.x);
      csv.fraction_field(w.bottom_corner.y);
      csv.end_record();
    }
    csv.end_record();
  }
  if (with_cuts) {
    csv.text_field(message(msg_cuts));
    csv.int_field(sheet.num_cuts());
    csv.end_record();
    // Unlike the piece and waste tables, this one has no length and width: a cut is given by its
    // two end points and its thickness.
    titles({top_x, top_y, bottom_x, bottom_y, message(msg_thickness)});
    for (const t_cut& c : sheet.cuts) {
      csv.fraction_field(c.top_x);
      csv.fraction_field(c.top_y);
      csv.fraction_field(c.bottom_x);
      csv.fraction_field(c.bottom_y);
      csv.fraction_field(c.thickness);
      csv.end_record();
    }
    csv.end_record();
  }
}

// Follows the layout of the sheet tables, but pieces and remainder get only X positions, since
// they lie one after another along the bar. A piece's end and the remainder's start are not
// stored; they are worked out here.
void append_bar_result_csv(t_csv_text& csv, const t_bar_result& bar, bool with_pieces, bool with_wastes, bool with_cuts)
{
  const std::string top_x = message(msg_top) + " X";
  const std::string top_y = message(msg_top) + " Y";
  const std::string bottom_x = message(msg_bottom) + " X";
  const std::string bottom_y = message(msg_bottom) + " Y";
  const auto titles = [&csv](std::initializer_list<std::string> texts) {
    for (const std::string& t : texts)
      csv.text_field(t);
    csv.end_record();
  };

  // Six columns, one fewer than for a sheet: a bar row has no texture.
  titles({message(msg_length_482), message(msg_width), message(msg_quantity), message(msg_material), message(msg_label),
          message(msg_priority)});
  csv.fraction_field(bar.length);
  csv.fraction_field(bar.width);
  csv.int_field(bar.quantity);
  csv.text_field(utf8_text(bar.material));
  csv.text_field(utf8_text(bar.label));
  csv.int_field(bar.priority);
  csv.end_record();

  // The count and the rows of the cuts table both come from this one list, so they agree.
  const std::vector<t_fraction> cuts = bar.cut_positions();
  if (with_pieces) {
    csv.text_field(message(msg_pieces_647));
    csv.int_field(bar.num_pieces());
    csv.end_record();
    titles({message(msg_length_482), top_x, bottom_x, message(msg_angle) + " 1", message(msg_angle) + " 2",
            message(msg_label), message(msg_customer), message(msg_color)});
    for (const t_bar_piece& p : bar.pieces) {
      // add changes the fraction it is called on, so the sum is made in a copy and the piece keeps
      // its start. A piece starting at 100 with length 250 ends at 350.
      t_fraction end = p.start_x;
      end.add(p.length);
      csv.fraction_field(p.length);
      csv.fraction_field(p.start_x);
      csv.fraction_field(end);
      csv.double_field(p.a1);
      csv.double_field(p.a2);
      csv.text_field(utf8_text(p.label));
      csv.text_field(utf8_text(p.customer));
      csv.int_field(p.color);
      csv.end_record();
    }
    csv.end_record();
  }
  if (with_wastes) {
    // The remainder: what is left of the bar after its last piece.
    const bool remainder = bar.waste.is_greater_than_double(1e-6);
    csv.text_field(message(msg_waste));
    // A bar has at most one waste, so the count is 1 or 0. A remainder of 0.000001 or less counts
    // as none, and the table then holds only its name, the 0 and the titles.
    csv.int_field(remainder ? 1 : 0);
    csv.end_record();
    titles({message(msg_length_482), message(msg_width), top_x, bottom_x});
    if (remainder) {
      // The remainder lies at the far end of the bar, so its start is the bar length less the
      // waste: with length 6000 and waste 450 it runs from 5550 to 6000.
      t_fraction start = bar.length;
      start.subtract(bar.waste);
      csv.fraction_field(bar.waste);
      csv.fraction_field(bar.width);
      csv.fraction_field(start);
      csv.fraction_field(bar.length);
      csv.end_record();
    }
    csv.end_record();
  }
  if (with_cuts) {
    csv.text_field(message(msg_cuts));
    csv.int_field(static_cast<int>(cuts.size()));
    csv.end_record();
    titles({top_x, top_y, bottom_x, bottom_y});
    // Each cut goes straight across, so both ends share the same X while Y runs from the default
    // fraction to the bar width. A cut at 1200 on a bar 50 wide gives 1200, 0, 1200, 50.
    for (const t_fraction& x : cuts) {
      csv.fraction_field(x);
      csv.fraction_field(t_fraction{});
      csv.fraction_field(x);
      csv.fraction_field(bar.width);
      csv.end_record();
    }
    csv.end_record();
  }
}

std::string results_csv_text(const t_project_document& project, char list_separator, char decimal_separator,
                             bool with_pieces, bool with_wastes, bool with_cuts, int sheet_index, int bar_index)
{
  t_csv_text csv(list_separator, decimal_separator);
  // The mark has to be the first thing in the text, ahead of the empty line that opens the first
  // result.
  csv.byte_order_mark();
  // A valid sheet position wins over a bar position. With three sheets, sheet_index 2 exports only
  // the third sheet and no bars; 3 or -1 is no valid position, so bar_index is tried, and if that
  // is out of range too, everything is exported.
  const bool one_sheet = sheet_index >= 0 && sheet_index < project.sheet_results.size();
  const bool one_bar = !one_sheet && bar_index >= 0 && bar_index < project.bar_results.size();
  for (int number = 0; number < project.sheet_results.size(); ++number) {
    if (one_bar || (one_sheet && number != sheet_index))
      continue;
    // An empty line, then the sheet's word and number and an empty field,
    // all with the chosen separator: a reader splitting on it keeps the
    // number in a column of its own.
    csv.end_record();
    csv.text_field(message(msg_sheet));
    // The number comes from the position in the full list, so a sheet exported alone keeps the
    // number it has in a complete export.
    csv.int_field(number + 1);
    csv.text_field("");
    csv.end_record();
    append_sheet_result_csv(csv, project.sheet_results[number], with_pieces, with_wastes, with_cuts);
  }
  for (int number = 0; number < project.bar_results.size(); ++number) {
    // Bars are skipped altogether when a single sheet was chosen, just as the loop above skips the
    // sheets for a single bar.
    if (one_sheet || (one_bar && number != bar_index))
      continue;
    csv.end_record();
    csv.text_field(message(msg_bar));
    csv.int_field(number + 1);
    csv.text_field("");
    csv.end_record();
    append_bar_result_csv(csv, project.bar_results[number], with_pieces, with_wastes, with_cuts);
  }
  return csv.text();
}

bool export_results_csv(const t_project_document& project, const char* path, char list_separator,
                        char decimal_separator, bool with_pieces, bool with_wastes, bool with_cuts, int sheet_index,
                        std::string* error, int bar_index)
{
  // A null or empty path is refused before any text is built; `error` may be null, so it is tested
  // before it is set.
  if (path == nullptr || *path == '\0') {
    if (error != nullptr)
      *error = "no file name";
    return false;
  }
  // The whole text is complete in memory before the writer is called, and the writer's own result
  // and error text go straight back to the caller.
  return write_file_atomically(path,
                               results_csv_text(project, list_separator, decimal_separator, with_pieces, with_wastes,
                                                with_cuts, sheet_index, bar_index),
                               error);
}
