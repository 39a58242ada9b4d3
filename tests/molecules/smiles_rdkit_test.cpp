// WriteSmiles checked by an independent reader: RDKit reads the strings written for the
// reference molecules (aromatic and Kekulé form) to the molecule it reads from the original
// (scripts/check_smiles_rdkit.py). Skipped where Debian's python3-rdkit is not installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "ZEF_cstruct.h"
#include "support/temp_dir.h"

namespace zef {
namespace {

using SmilesRDKit = test::TempDirTest;

TEST_F(SmilesRDKit, WrittenStringsReadBackInRDKit) {
  if (std::system("/usr/bin/python3 -c 'import rdkit' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "RDKit for /usr/bin/python3 is not installed (Debian: python3-rdkit)";
  const std::string Data = ZEF_TEST_DATA_DIR;
  std::ifstream In(Data + "/molecules/smiles_reference.txt");
  ASSERT_TRUE(In) << "smiles_reference.txt not found";
  const std::string Pairs = Path("written.txt");
  std::ofstream Out(Pairs);
  std::string Line;
  int32_t Written = 0;
  while (std::getline(In, Line)) {
    const std::string Smiles = Line.substr(0, Line.find('\t'));
    TCTab T(nullptr);
    TSmilesError Error;
    if (Smiles.empty() || !ReadSmiles(Smiles, T, Error)) continue;
    Out << Smiles << '\t' << WriteSmiles(T) << '\t' << WriteSmiles(T, sfKekule) << '\n';
    ++Written;
  }
  Out.close();
  EXPECT_GT(Written, 3000);
  const std::string Report = Path("report.txt");
  const std::string Command = "/usr/bin/python3 '" + Data + "/../scripts/check_smiles_rdkit.py' '" + Pairs +
                              "' > '" + Report + "' 2>&1";
  EXPECT_EQ(std::system(Command.c_str()), 0) << Get("report.txt");
}

} // namespace
} // namespace zef
