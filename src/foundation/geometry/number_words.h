#pragma once
// Numbers of the contour text forms, read without the process locale, so a
// decimal-comma locale never changes what a file means. The XML forms use
// foundation/xml_values.h; numbers are written with format_double_text.

#include <cstdio>

// One blank-separated number from a text file; false at the end of the file or when
// the word is not wholly a finite number.
bool read_double_word(std::FILE* file, double& value);
bool read_long_word(std::FILE* file, long long& value);
