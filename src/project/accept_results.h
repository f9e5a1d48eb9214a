#pragma once
// Accepting the results of a run into the document's lists, and undoing
// that until the next run starts: the used stock and the cut pieces are taken
// out of the stock and parts lists, and the reusable offcuts are added as
// stock. Both lists are then marked changed.

struct t_project_document;

// Takes the results into the lists, and debits the inventories by the
// edge-band usage and the extra-component usage list; false when some stock
// entry held less than the results used (it is then emptied, never made
// negative). Nothing happens, and true is returned, while an earlier
// acceptance is in force.
bool accept_results(t_project_document& project);
// Puts the lists and the inventories back as they were before the
// acceptance in force; nothing when there is none.
void undo_accept(t_project_document& project);

// As accept and undo, without the inventories. Each piece is taken from the
// part at its recorded position, true-shape results are not taken, and bar
// offcuts get no width.
bool accept_results_by_row(t_project_document& project);
void undo_accept_basic(t_project_document& project);
