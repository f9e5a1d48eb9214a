/*
 * Pins the exact version text, so a version change must update it here.
 */
#include <gtest/gtest.h>

#include "foundation/program_version.h"

TEST(ProgramVersion, CarriesThePreReleaseMark)
{
  EXPECT_STREQ(program_version_text(), "2023.4.8.4.beta");
}
