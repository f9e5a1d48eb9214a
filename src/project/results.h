#pragma once

// The result records of the three optimisers, their summaries and the run
// status, for code that handles all of them.

#include "project/bar_result.h"
#include "project/result_summaries.h"
#include "project/shaped_result.h"
#include "project/sheet_result.h"
#include "project/solution_totals.h"
