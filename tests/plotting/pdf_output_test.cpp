// Charts and scales as PDF: saved on a page of their own size and printed, as vector drawing
// whose labels are text and whose page looks like the chart's bitmap.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ZEF_Scale.h"
#include "ZEF_rirove.h"
#include "graphics/printer.h"
#include "host/headless.h"
#include "support/pdf_tools.h"
#include "support/temp_dir.h"

using namespace zef;

namespace {

// The largest difference of one colour channel between the averages of corresponding
// Block x Block squares: small when two pictures look alike from a distance, whatever their
// antialiasing and fonts.
int CoarseDifference(const TBitmap& A, const TBitmap& B, int Block) {
  const int W = std::min(A.Width(), B.Width()), H = std::min(A.Height(), B.Height());
  int Worst = 0;
  for (int Y0 = 0; Y0 + Block <= H; Y0 += Block)
    for (int X0 = 0; X0 + Block <= W; X0 += Block)
      for (int Shift : {0, 8, 16}) {
        long Sum[2] = {0, 0};
        for (int Y = Y0; Y < Y0 + Block; ++Y)
          for (int X = X0; X < X0 + Block; ++X) {
            Sum[0] += (A.ScanLine(Y)[X] >> Shift) & 0xFF;
            Sum[1] += (B.ScanLine(Y)[X] >> Shift) & 0xFF;
          }
        Worst = std::max<int>(Worst, int(std::labs(Sum[0] - Sum[1]) / (Block * Block)));
      }
  return Worst;
}

class ChartPdf : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    SetHost(&Host);
    C.SetBounds(0, 0, 300, 220);
    C.SetRange(1, 0, 0, 10, 100);
    C.Scale1X().SetCaption("Elapsed");
    C.Scale1Y().SetCaption("Voltage");
    C.SetDataColor(clRed);
    C.SetLineWidth(3);
    C.Line(1.0, 10.0, 9.0, 90.0);
    C.MarkAt(5.0, 20.0, 3);
  }
  void TearDown() override {
    SetHost(nullptr);
    TempDirTest::TearDown();
  }
  THeadlessHost Host;
  TRIrove C{nullptr};
};

TEST_F(ChartPdf, SavedPageHoldsTheLabelsAsTextAndLooksLikeTheBitmap) {
  C.SavePDF(Path("chart.pdf"));
  const std::string Pdf = Get("chart.pdf");
  ASSERT_EQ(Pdf.rfind("%PDF-", 0), 0u);
  EXPECT_NE(Pdf.find("/MediaBox [ 0 0 225 165 ]"), std::string::npos); // 300 x 220 px
  EXPECT_EQ(Pdf.find("/Subtype /Image"), std::string::npos);

  ZEF_REQUIRE_TOOL("pdftotext");
  const std::string Text = test::PdfText(Path("chart.pdf"));
  for (const char* Label : {"Elapsed", "Voltage", "100", "10"})
    EXPECT_NE(Text.find(Label), std::string::npos) << Label << " in:\n" << Text;

  ZEF_REQUIRE_TOOL("pdftoppm");
  TBitmap Page, Screen;
  ASSERT_TRUE(test::RenderPdfPage(Path("chart.pdf"), 1, 96, Page));
  C.CopyToBitmap(Screen, false);
  EXPECT_NEAR(Page.Width(), Screen.Width(), 1);
  EXPECT_NEAR(Page.Height(), Screen.Height(), 1);
  EXPECT_LE(CoarseDifference(Page, Screen, 10), 20);
  // The red data line crosses the data area at world (5, 50) in both.
  int32_t X, Y;
  C.R2M(1, 5, 50, X, Y);
  EXPECT_EQ(Screen.Canvas().Pixels(X, Y), clRed);
  EXPECT_EQ(Page.Canvas().Pixels(X, Y), clRed);
}

TEST_F(ChartPdf, PrintingDrawsTheChartAsVectorsAtItsSizeOnPaper) {
  auto Mine = std::make_unique<TPrinter>();
  Mine->SetFileName(Path("print.pdf"));
  Mine->SetResolution(150);
  auto Previous = SetPrinter(std::move(Mine));
  C.PrintIt(2.0, false);
  SetPrinter(std::move(Previous));
  const std::string Pdf = Get("print.pdf");
  EXPECT_EQ(Pdf.find("/Subtype /Image"), std::string::npos); // no bitmap copy of the chart

  ZEF_REQUIRE_TOOL("pdftotext");
  const std::string Text = test::PdfText(Path("print.pdf"));
  for (const char* Label : {"Elapsed", "Voltage", "100"})
    EXPECT_NE(Text.find(Label), std::string::npos) << Label << " in:\n" << Text;

  ZEF_REQUIRE_TOOL("pdftoppm");
  // At 48 dpi the page shows the chart at its screen size (scale 2 at 96 dpi), half an inch
  // in from the top left corner.
  TBitmap Page, Screen;
  ASSERT_TRUE(test::RenderPdfPage(Path("print.pdf"), 1, 48, Page));
  C.CopyToBitmap(Screen, false);
  TBitmap Placed(Screen.Width(), Screen.Height());
  Placed.Canvas().CopyRect({0, 0, Screen.Width(), Screen.Height()}, Page.Canvas(),
                           {24, 24, 24 + Screen.Width(), 24 + Screen.Height()});
  EXPECT_LE(CoarseDifference(Placed, Screen, 10), 20);
}

class ScalePdf : public test::TempDirTest {};

TEST_F(ScalePdf, SavedScaleHoldsItsLabelsAsText) {
  TScale S{nullptr};
  S.SetBounds(0, 0, 300, 50);
  S.SetRange(0, 100);
  S.SetScaleInscript("Pressure");
  S.SetColorBackGnd(clYellow);
  const std::string File = Path("scale.pdf");
  S.SavePDF(File);
  ZEF_REQUIRE_TOOL("pdftotext");
  const std::string Text = test::PdfText(File);
  for (const char* Label : {"Pressure", "40", "100"})
    EXPECT_NE(Text.find(Label), std::string::npos) << Label << " in:\n" << Text;
  ZEF_REQUIRE_TOOL("pdftoppm");
  TBitmap Page;
  ASSERT_TRUE(test::RenderPdfPage(File, 1, 96, Page));
  // Below the ticks: the labels' glyphs stand at sub-pixel positions and may touch any pixel
  // of their own rows.
  EXPECT_EQ(Page.Canvas().Pixels(150, 40), clYellow);
}

} // namespace
