#pragma once
// The version of the program: one text for every place that shows or writes
// it (the About window, the update check, project files, batch reports).

// "year.release.minor.build" followed by the pre-release mark of this build.
// The first four dot-separated numbers are what the update check compares.
const char* program_version_text();
