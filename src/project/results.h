#pragma once

// The result records of the three optimisers, their owning lists, their
// summaries and the run status, for code that handles all of them.

#include "project/bar_result.h"
#include "project/result_list.h"
#include "project/summary_lists.h"
#include "project/shaped_result.h"
#include "project/sheet_result.h"
#include "project/solution_totals.h"

using t_sheet_result_list = t_result_list<t_sheet_result>;
using t_bar_result_list = t_result_list<t_bar_result>;
using t_shaped_sheet_result_list = t_result_list<t_shaped_sheet_result>;
