/*
 * Builds the text shown when a run has ended, or an empty string when its status has none. The
 * status picks the wording; for mixed notation, each of two place codes is resolved to a label and
 * joined to its value. No state is kept here, and labels and sentences are read from message_texts
 * at the moment of the call.
 */
#include "windows/main/run_outcome.h"

#include "foundation/number_text.h"
#include "grids/grid_validation.h"
#include "project/project_document.h"
#include "project/solution_totals.h"
#include "texts/message_table.h"

namespace {

// The label of a place, or empty for a code that names nothing.
std::string place_label(int code, bool first_place, int parts_count, int stock_count)
{
  auto row = [](int table, int number) {
    return std::string(message_texts[table]) + " " + message_texts[msg_row] + " # " + std::to_string(number);
  };
  if (code >= 0) {
    if (code < parts_count)
      return row(msg_pieces_434, code + 1);
    // With 3 parts and 2 stock entries, code 2 is parts row 3 and code 4 is stock row 2 (4 - 3 +
    // 1). Code 5 fails both tests, since 5 - 3 is not below 2, and gets the parameter text.
    if (code - parts_count < stock_count)
      return row(msg_stock_502, code - parts_count + 1);
    return message_texts[first_place ? msg_an_optimization_parameter_is_a_real
                                     : msg_an_optimization_parameter_is_a_fractional];
  }
  // Two codes can share a label, as -1 and -11 do. Codes such as -7 fall to the empty label.
  switch (code) {
  case -1:
  case -11: return message_texts[msg_cut_thickness];
  case -2: return message_texts[msg_maximal_cut_length];
  case -3: return message_texts[msg_minimal_break_size];
  case -4:
  case -12: return message_texts[msg_minimal_useful_size];
  case -5: return message_texts[msg_tolerance_for_height];
  case -6: return message_texts[msg_tolerance_for_edge_bands];
  case -13:
  case -14: return message_texts[msg_the_range_for_waste];
  default: return {};
  }
}

std::string place_text(int code, bool first_place, int parts_count, int stock_count, const std::string& value)
{
  const std::string label = place_label(code, first_place, parts_count, stock_count);
  // An empty label drops the value too, so no bare "=5" appears. The trailing blank parts the
  // first place from the second.
  return label.empty() ? std::string() : label + "=" + value + " ";
}

}  // namespace

std::string describe_fraction_mix_error(int first_place, int second_place, const t_fraction& fractional_value,
                                        int parts_count, int stock_count, double real_value)
{
  return std::string(message_texts[msg_you_cannot_mix_fractional_values_with]) + " " +
         place_text(first_place, true, parts_count, stock_count, format_double_text(real_value)) +
         place_text(second_place, false, parts_count, stock_count, fraction_to_narrow_text(fractional_value));
}

std::string run_outcome_message(const t_solution_totals& totals, int parts_count, int stock_count)
{
  switch (totals.status) {
  case t_run_status::number_too_big:
    // A value read from a file may be written with hundreds of digits.
    return std::string(message_texts[msg_the_number_is_too_big_or]) + ": " +
           shortened_for_message(fraction_to_narrow_text(totals.offending_value));
  case t_run_status::not_all_placed: return message_texts[msg_not_all_pieces_have_been_optimized];
  case t_run_status::mixed_notation:
    // The real place must go first: the callee pairs the first place with real_value and the
    // second with the fraction.
    return describe_fraction_mix_error(totals.real_place, totals.fraction_place, totals.offending_value, parts_count,
                                       stock_count, totals.real_value);
  default: return {};
  }
}
