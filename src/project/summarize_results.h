#pragma once
// The summaries of a document's results that the statistics and the
// printouts read (project/summary_lists.h holds their records): per kind of
// result the stock and parts used, scrap and reusable remainders, and totals
// per material. Each call empties its kind's summaries and rebuilds them
// from that kind's results; the drivers call them after every run, the
// project commands after loading results, the layout editing after an edit.

struct t_project_document;

// Used sheets and parts, sheet scrap and remainders, per-material totals.
void summarize_rectangular_results(t_project_document& project);
// The band length the sheet results use, per band.
void summarize_edge_band_usage(t_project_document& project);
void summarize_linear_results(t_project_document& project);
// A nested sheet or piece that names no entry of the lists (they were edited
// since) leaves the used lists empty rather than wrong.
void summarize_true_shape_results(t_project_document& project);
