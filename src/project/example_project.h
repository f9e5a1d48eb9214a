#pragma once
// The example projects: the one that fills an empty project at the first
// start, and three further sets (mixed sheets and bars, bars only, true
// shapes). Each replaces the document's parts and stock and marks both
// lists changed; everything else stays.

struct t_project_document;

void fill_example_project(t_project_document& project);
void fill_example_project_mixed(t_project_document& project);
void fill_example_project_linear(t_project_document& project);
void fill_example_project_true_shape(t_project_document& project);
