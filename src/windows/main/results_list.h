#pragma once
// The results page's toggles, in the layouts' one order (locate_layout).

#include <string>

#include "project/layout_order.h"

// The label of a layout's toggle: "# n (qx)" with n the combined index plus
// one, q the number of identical sheets cut with it: "# 3 (2x)".
std::string result_toggle_label(int combined_index, int quantity);

// Its tooltip: the message "Quantity", ":" and q, without blanks.
std::string result_toggle_tooltip(int quantity);
