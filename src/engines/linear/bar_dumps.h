#pragma once
// Diagnostic text dumps of the bar optimiser. The writers return false when
// the file cannot be opened or a write fails.

#include "engines/linear/bar_optimizer.h"
#include "engines/lp/pattern_lp.h"

#include <cstdio>

// The input (and, inside the finished notification, the results) as a text
// that replays the calls on an object named Varolin1.
bool write_bar_sample_code(const t_bar_optimizer& e, const char* path, bool save_input, bool save_parameters,
                           bool save_results);
void print_solution_bar(std::FILE* f, const t_solution_bar& bar);
void print_cutting_pattern(std::FILE* f, const t_cutting_pattern& p, const char* title);
