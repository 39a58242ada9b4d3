// Poppler's command-line tools for tests of PDF output: the text of a file (pdftotext) and a
// page rendered to a picture (pdftoppm). Tests skip these checks where the tools are not
// installed (scripts/setup installs them).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "graphics/bitmap.h"

namespace zef::test {

inline bool HaveTool(const std::string& Name) {
  return std::system(("command -v " + Name + " >/dev/null 2>&1").c_str()) == 0;
}

// The text pdftotext reads from the file, in reading order ("" when it fails).
inline std::string PdfText(const std::string& Pdf) {
  std::string Text;
  FILE* Out = popen(("pdftotext -q '" + Pdf + "' - 2>/dev/null").c_str(), "r");
  if (Out == nullptr) return Text;
  char Buf[4096];
  for (std::size_t N; (N = std::fread(Buf, 1, sizeof Buf, Out)) > 0;) Text.append(Buf, N);
  pclose(Out);
  return Text;
}

// Page Page (1-based) of the file rendered by pdftoppm at Dpi into Picture; false when it
// fails.
inline bool RenderPdfPage(const std::string& Pdf, int Page, int Dpi, TBitmap& Picture) {
  const std::string Base = Pdf + ".page";
  const std::string Cmd = "pdftoppm -q -png -singlefile -f " + std::to_string(Page) + " -l " +
                          std::to_string(Page) + " -r " + std::to_string(Dpi) + " '" + Pdf +
                          "' '" + Base + "'";
  if (std::system(Cmd.c_str()) != 0) return false;
  Picture.LoadFromFile(Base + ".png");
  std::remove((Base + ".png").c_str());
  return true;
}

} // namespace zef::test

// Skips the rest of the test when a poppler tool is missing.
#define ZEF_REQUIRE_TOOL(Name)                                                                  \
  if (!::zef::test::HaveTool(Name)) GTEST_SKIP() << Name << " is not installed"
