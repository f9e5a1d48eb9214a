#include "foundation/program_version.h"

const char* program_version_text()
{
  // The release number, with the pre-release mark every run carries.
  return "2023.4.8.4.beta";
}
