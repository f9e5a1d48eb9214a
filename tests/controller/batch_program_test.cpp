#include "program_runner.h"

#include <gtest/gtest.h>

namespace {

TEST(BatchProgram, WithoutTwoArgumentsNoWindowIsOpened)
{
  EXPECT_EQ(run_program({}).exit_status, 0);
  EXPECT_EQ(run_program({"project.xml"}).exit_status, 0);
}

}  // namespace
