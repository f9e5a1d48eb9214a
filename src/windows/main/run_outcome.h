#pragma once
// What the main window tells the user when an optimisation run has ended:
// the message for a run whose status says a number was too big (8), not
// every piece was placed (9) or fractions were mixed with decimals (10), in
// the language loaded at that moment. Other statuses have no message.

#include <string>
#include <vector>

#include "foundation/fraction.h"
// The parts a run left short (unplaced_part_positions): the rule the parts
// table marks its red rows by.
#include "grids/unplaced_parts.h"

struct t_solution_totals;
struct t_project_document;

// The message for the run's totals, or empty. `parts_count` and
// `stock_count` are the sizes of the lists the run read (they tell the rows
// of the parts table from those of the stock table in status 10).
std::string run_outcome_message(const t_solution_totals& totals, int parts_count, int stock_count);

// The status-10 text: "You cannot mix fractional values with real values!"
// and a blank, then the place of the real value (label "=" value " ") and
// the place of the fractional value. A place code 0 .. P-1 is a parts row,
// P .. P+S-1 a stock row, P+S or more a technical parameter, and the codes
// -1 to -14 name single parameters; a code without a label adds nothing.
std::string describe_fraction_mix_error(int first_place, int second_place, const t_fraction& fractional_value,
                                        int parts_count, int stock_count, double real_value);
