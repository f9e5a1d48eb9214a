#pragma once
// Saving the parts into the file they came from when that file is a whole
// project. Opening a project never makes it the parts' file, but the
// parts' own Open reads the parts of a project file, and Save as may name
// one; writing a bare parts file over it would throw away its stock,
// technical parameters, results and comment. So the parts go into the
// project's own "parts" section and the rest stays as it was.

#include <string>

#include "project/part.h"

// Saves the list to `path`. When the file there reads as XML whose root
// "data" holds anything besides "parts", only its "parts" section is
// replaced (in its place, or first when there was none); otherwise a parts
// file is written as save_parts_file writes it. Either way the file is
// written to a temporary file and renamed over the target. The list's
// up_to_date flag becomes the result. False, with the reason in `error`
// when given, when nothing was written.
bool save_parts_keeping_project(t_parts_list& list, const std::string& path, std::string* error = nullptr);
