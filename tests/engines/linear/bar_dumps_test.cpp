#include "engines/linear/bar_dumps.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

TEST(BarDumps, SampleCodeReplaysTheInputWithRunsFolded)
{
  t_bar_optimizer e;
  init_bar_optimizer(e);
  set_NumberOfDemandPieces(e, 3);
  SetDemandPiece3(e, 0, 500, 90, 90, 0, 0, 0);
  SetDemandPiece3(e, 1, 500, 90, 90, 0, 0, 1);
  SetDemandPiece3(e, 2, 300, 45, 90, 1.5, 2, 2);
  set_NumberOfRepositoryPieces(e, 1);
  SetRepositoryPiece2(e, 0, 2000, 3.0, 1, 9);
  char path[] = "/tmp/ketrano_bar_dumpXXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  ASSERT_TRUE(write_bar_sample_code(e, path, true, false, false));
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::remove(path);
  const std::string expected = "//DO NOT EDIT!!!\n//FormatVersion 2\n//ComponentVersion 3.10.0.0\n//SaveInputData 1\n"
                               "void Example_(TVarolin * Varolin1)\n{\n//DEMAND PARTS\n"
                               "  Varolin1->set_NumberOfDemandPieces (3);\n  int k = 0;\n"
                               "  for (int i = 0; i < 2; i++, k++)\n"
                               "    Varolin1->SetDemandPiece3(k, 500, 90.000000, 90.000000, 0.000000, 0, k);\n"
                               "  Varolin1->SetDemandPiece3(k, 300, 45.000000, 90.000000, 1.500000, 2, k);\n  k++;\n"
                               "//REPOSITORY PARTS\n  Varolin1->set_NumberOfRepositoryPieces (1);\n  k = 0;\n"
                               "  Varolin1->SetRepositoryPiece2(k, 2000, 3.000000, 1, k);\n  k++;\n"
                               "//SaveParameters 0\n//PARAMETERS\n"
                               "  Varolin1->set_OptimizationLevel(1);\n  Varolin1->set_Width(0);\n"
                               "  Varolin1->set_BladeWidth(0);\n  Varolin1->set_RandomSeed(0);\n"
                               "  Varolin1->set_MaxPiecesPerBar(0);\n  Varolin1->set_OptimizationType(0);\n"
                               "  Varolin1->set_OxRotationAllowed(1);\n  Varolin1->set_OyRotationAllowed(1);\n"
                               "  Varolin1->set_OzRotationAllowed(1);\n  Varolin1->set_SpaceBetweenCuts(0.000000);\n"
                               "  Varolin1->set_CutNotMatchedAngles(0);\n  Varolin1->set_MaxGarbageWaste(0);\n"
                               "  Varolin1->set_MinReusedWaste(0);\n}\n//SaveResults 0\n";
  EXPECT_EQ(text.str(), expected);
  EXPECT_FALSE(write_bar_sample_code(e, "/nonexistent-folder/x.txt", true, true, true));
  free_bar_optimizer(e);
}
