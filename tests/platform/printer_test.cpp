#include "graphics/printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "graphics/fonts.h"
#include "rtl/streams.h"
#include "support/pdf_tools.h"
#include "support/temp_dir.h"

// Cairo 1.16 leaks a buffer of its own while it embeds a subset of a CID-keyed OpenType font
// (the CJK fonts) as it finishes a page; the stack holds no frame of ours below
// cairo_surface_finish. Only leaks allocated inside cairo are waived; every other leak of this
// program is still reported.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libcairo.so\n";
}

namespace zef {
namespace {

TEST(Printer, PageSizeFollowsPaperResolutionAndOrientation) {
  struct Case {
    double Wmm, Hmm;
    int Dpi;
    TPrinterOrientation O;
    int W, H;
  };
  const Case Cases[] = {
      {210, 297, 300, poPortrait, 2480, 3508}, // A4, the default
      {210, 297, 300, poLandscape, 3508, 2480},
      {210, 297, 72, poPortrait, 595, 842},
      {215.9, 279.4, 100, poPortrait, 850, 1100}, // letter
      {1, 1, 1, poPortrait, 1, 1},                // never below one pixel
  };
  for (const Case& K : Cases) {
    TPrinter P;
    P.SetPaperSize(K.Wmm, K.Hmm);
    P.SetResolution(K.Dpi);
    P.SetOrientation(K.O);
    EXPECT_EQ(P.PageWidth(), K.W) << K.Wmm << " mm at " << K.Dpi;
    EXPECT_EQ(P.PageHeight(), K.H) << K.Hmm << " mm at " << K.Dpi;
  }
  TPrinter D;
  EXPECT_EQ(D.Resolution(), 300);
  EXPECT_EQ(D.PaperWidth(), 210);
  EXPECT_EQ(D.PaperHeight(), 297);
  EXPECT_EQ(D.FileName(), "zef-print.pdf");
  EXPECT_THROW(D.SetResolution(0), EPrinter);
  EXPECT_THROW(D.SetPaperSize(0, 100), EPrinter);
}

TEST(Printer, CanvasFontKeepsItsPointSizeAtTheResolution) {
  TPrinter P;
  EXPECT_TRUE(P.Canvas().IsPrinterCanvas());
  P.Canvas().Font().SetSize(12);
  P.SetResolution(600);
  EXPECT_EQ(P.Canvas().Font().PixelsPerInch(), 600);
  EXPECT_EQ(P.Canvas().Font().Size(), 12);
  EXPECT_EQ(P.Canvas().Font().Height(), -100);
}

class PrinterDoc : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    P.SetResolution(20); // 165 x 234 pixels on A4: small and quick
    P.SetFileName(Path("out.pdf"));
  }
  TPrinter P;
};

std::size_t Count(const std::string& Text, const std::string& Key) {
  std::size_t N = 0;
  for (std::size_t I = Text.find(Key); I != std::string::npos; I = Text.find(Key, I + 1)) ++N;
  return N;
}

TEST_F(PrinterDoc, WritesOnePdfPagePerPageOfThePaperSize) {
  P.SetTitle("Report (draft)");
  P.BeginDoc();
  EXPECT_TRUE(P.Printing());
  EXPECT_EQ(P.PageNumber(), 1);
  EXPECT_EQ(P.Canvas().Width(), P.PageWidth());
  EXPECT_EQ(P.Canvas().Height(), P.PageHeight());
  EXPECT_EQ(P.Canvas().ClipRect(), TRect(0, 0, P.PageWidth(), P.PageHeight()));
  P.Canvas().Brush().SetColor(clRed);
  P.Canvas().Rectangle(10, 10, 60, 40);
  P.NewPage();
  EXPECT_EQ(P.PageNumber(), 2);
  P.NewPage(); // an empty page is a page too
  P.EndDoc();
  EXPECT_FALSE(P.Printing());
  EXPECT_EQ(P.PageNumber(), 0);
  EXPECT_FALSE(P.Canvas().HasDocument());

  const std::string Pdf = Get("out.pdf");
  ASSERT_EQ(Pdf.rfind("%PDF-", 0), 0u);
  EXPECT_NE(Pdf.find("%%EOF"), std::string::npos);
  EXPECT_EQ(Count(Pdf, "/Type /Page "), 3u);
  EXPECT_EQ(Count(Pdf, "/MediaBox [ 0 0 595.27"), 3u); // A4 in points
  EXPECT_EQ(Pdf.find("/Subtype /Image"), std::string::npos); // drawing, not a picture
  EXPECT_NE(Pdf.find("/Title <FEFF005200650070006F0072007400200028006400720061006600740029>"),
            std::string::npos); // "Report (draft)" in UTF-16
}

TEST_F(PrinterDoc, LandscapePagesSwapThePaperSides) {
  P.SetOrientation(poLandscape);
  P.BeginDoc();
  P.EndDoc();
  EXPECT_NE(Get("out.pdf").find("/MediaBox [ 0 0 841.8"), std::string::npos);
  EXPECT_GT(P.PageWidth(), P.PageHeight());
}

struct TSpot {
  int X, Y;
  TColor Color;
};

// The rendered page has these colours at these pixels.
void ExpectSpots(const TBitmap& Page, std::initializer_list<TSpot> Spots) {
  for (const TSpot& S : Spots)
    EXPECT_EQ(Page.GetPixel(S.X, S.Y), S.Color) << S.X << ", " << S.Y;
}

// A 100 x 50 mm page at 72 dpi: 283 x 142 pixels, one pixel per point.
class PrinterDrawing : public PrinterDoc {
protected:
  void SetUp() override {
    PrinterDoc::SetUp();
    P.SetResolution(72);
    P.SetPaperSize(100, 50);
    P.BeginDoc();
  }
  TCanvas& C() { return P.Canvas(); }
};

TEST_F(PrinterDrawing, ShapesTextAndPicturesAreVectorsTextAndImages) {
  C().Pen().SetColor(clBlack);
  C().Brush().SetColor(clRed);
  C().Rectangle(10, 10, 60, 40);
  C().Brush().SetColor(clLime);
  C().Ellipse(100, 10, 160, 60);
  C().Pen().SetColor(clBlue);
  C().Pen().SetWidth(3);
  C().MoveTo(10, 120);
  C().LineTo(150, 120);
  C().LineTo(150, 100);
  TBitmap Picture(4, 4);
  Picture.Canvas().Brush().SetColor(clYellow);
  Picture.Canvas().FillRect({0, 0, 4, 4});
  C().StretchDraw({200, 10, 240, 50}, Picture);
  C().Pen().SetWidth(1);
  C().Brush().SetColor(clFuchsia);
  C().Pie(170, 70, 230, 130, 230, 100, 200, 70); // counter-clockwise from east to north
  C().Pen().SetStyle(psClear);
  C().Brush().SetStyle(bsHorizontal); // every eighth row of the page
  C().Brush().SetColor(clNavy);
  C().FillRect({240, 60, 280, 100});
  C().Font().SetSize(12);
  C().Brush().SetStyle(bsClear);
  C().TextOut(10, 70, "Printed text 123");
  P.NewPage();
  C().TextOut(10, 10, "Second page");
  P.EndDoc();

  const std::string Pdf = Get("out.pdf");
  // Images: the picture at its own 4 x 4 pixels and the hatch cells; no raster of the page.
  EXPECT_NE(Pdf.find("/Width 4"), std::string::npos);
  EXPECT_EQ(Pdf.find("/Width " + std::to_string(P.PageWidth())), std::string::npos);
  EXPECT_NE(Pdf.find("/FontFile"), std::string::npos); // an embedded font

  ZEF_REQUIRE_TOOL("pdftotext");
  const std::string Text = test::PdfText(Path("out.pdf"));
  EXPECT_NE(Text.find("Printed text 123"), std::string::npos) << Text;
  EXPECT_NE(Text.find("Second page"), std::string::npos) << Text;

  ZEF_REQUIRE_TOOL("pdftoppm");
  TBitmap Page;
  ASSERT_TRUE(test::RenderPdfPage(Path("out.pdf"), 1, 72, Page));
  EXPECT_NEAR(Page.Width(), P.PageWidth(), 1);
  ExpectSpots(Page, {{35, 25, clRed}, {10, 10, clBlack}, {130, 35, clLime}, {220, 30, clYellow},
                     {80, 120, clBlue}, {150, 110, clBlue}, {5, 5, clWhite}, {80, 90, clWhite},
                     {210, 90, clFuchsia}, {190, 90, clWhite}, {210, 110, clWhite},
                     {260, 64, clNavy}, {260, 68, clWhite}});
}

// Characters the text's font lacks are embedded from the font that has them, and come back
// when the text is copied.
TEST_F(PrinterDrawing, CharactersTheFontLacksAreDrawnFromAFallbackFont) {
  C().Font().SetName("DejaVu Sans");
  C().Font().SetSize(12);
  if (FallbackFontFile("DejaVu Sans", false, false, U'\u6F22').Path.empty())
    GTEST_SKIP() << "no installed font has CJK characters";
  C().Brush().SetStyle(bsClear);
  C().TextOut(10, 10, "Plot \u6F22\u5B57 \u03B1\u03B2");
  P.EndDoc();

  ZEF_REQUIRE_TOOL("pdffonts");
  std::set<std::string> Fonts; // the embedded fonts' names, without the subset prefix
  FILE* Out = popen(("pdffonts '" + Path("out.pdf") + "' 2>/dev/null").c_str(), "r");
  ASSERT_NE(Out, nullptr);
  char Line[512];
  for (int N = 0; std::fgets(Line, sizeof Line, Out) != nullptr; ++N) {
    if (N < 2) continue; // the heading and its rule
    std::string Name(Line, std::strcspn(Line, " "));
    if (const auto Plus = Name.find('+'); Plus != std::string::npos) Name.erase(0, Plus + 1);
    Fonts.insert(Name);
  }
  pclose(Out);
  EXPECT_GE(Fonts.size(), 2u) << "one font drew every character";

  ZEF_REQUIRE_TOOL("pdftotext");
  const std::string Text = test::PdfText(Path("out.pdf"));
  EXPECT_NE(Text.find("Plot \u6F22\u5B57 \u03B1\u03B2"), std::string::npos) << Text;
}

TEST_F(PrinterDrawing, AViewPlacesADrawingScaledAndClippedToItsRectangle) {
  {
    // 50 x 25 view pixels onto 100 x 50 page pixels at (100, 50).
    TPdfCanvas View(P.Canvas(), {100, 50, 200, 100}, 50, 25);
    EXPECT_FALSE(View.IsPrinterCanvas());
    EXPECT_EQ(View.ClipRect(), TRect(0, 0, 50, 25));
    View.Brush().SetColor(clRed);
    View.FillRect({-1000, -1000, 1000, 1000});
    View.Brush().SetColor(clBlue);
    View.FillRect({0, 0, 10, 5});
  }
  C().Pen().SetColor(clGreen);
  C().Brush().SetStyle(bsClear);
  C().Rectangle(20, 20, 40, 40); // the page canvas draws on after the view
  P.EndDoc();
  ZEF_REQUIRE_TOOL("pdftoppm");
  TBitmap Page;
  ASSERT_TRUE(test::RenderPdfPage(Path("out.pdf"), 1, 72, Page));
  ExpectSpots(Page, {{110, 55, clBlue}, {125, 60, clRed}, {195, 95, clRed}, {95, 75, clWhite},
                     {205, 75, clWhite}, {150, 45, clWhite}, {150, 105, clWhite}, {20, 30, clGreen}});
}

TEST_F(PrinterDrawing, FarCoordinatesAreCutAsTheRasterCanvasClipsThem) {
  constexpr int32_t Far = 2000000000; // far beyond what the page's number format holds
  C().MoveTo(10, 20);
  C().LineTo(Far, 20);
  C().Pen().SetColor(clRed);
  C().MoveTo(100, -Far);
  C().LineTo(100, Far);
  C().Pen().SetStyle(psClear);
  C().Brush().SetColor(clBlue);
  C().Rectangle(150, 60, Far, Far);
  C().Brush().SetColor(clLime);
  const TPoint Wedge[] = {{10, 130}, {-Far, 130}, {10, -Far}}; // up and left of (10, 130)
  C().Polygon(Wedge, 3);
  P.EndDoc();
  ZEF_REQUIRE_TOOL("pdftoppm");
  TBitmap Page;
  ASSERT_TRUE(test::RenderPdfPage(Path("out.pdf"), 1, 72, Page));
  ExpectSpots(Page, {{50, 20, clBlack}, {150, 20, clBlack}, {100, 5, clRed}, {100, 120, clRed},
                     {200, 100, clBlue}, {140, 100, clWhite}, {5, 100, clLime}, {15, 100, clWhite},
                     {50, 40, clWhite}});
}

// A stream that fails every write after the first Budget bytes.
class TFailingStream : public TStream {
public:
  explicit TFailingStream(int64_t Budget) : FBudget(Budget) {}
  int64_t Read(void*, int64_t) override { return 0; }
  int64_t Write(const void*, int64_t Count) override {
    const int64_t N = std::min(Count, FBudget);
    FBudget -= N;
    return N;
  }
  int64_t Seek(int64_t, TSeekOrigin) override { return 0; }

private:
  int64_t FBudget;
};

TEST(PdfCanvas, AWriteErrorOfTheStreamIsRaisedAndEndsTheDocument) {
  TFailingStream Out(100);
  TPdfCanvas C;
  C.BeginDocument(Out, "", 100, 100, 72, 72);
  C.Rectangle(10, 10, 50, 50);
  C.TextOut(10, 60, "text");
  EXPECT_THROW(C.EndDocument(), EWriteError);
  EXPECT_FALSE(C.HasDocument());
  C.Rectangle(10, 10, 50, 50); // without a document: nothing happens
  EXPECT_EQ(C.Pixels(20, 20), clNone);
}

TEST_F(PrinterDoc, CallsOutOfOrderRaise) {
  const auto Message = [](const auto& Call) {
    try {
      Call();
    } catch (const EPrinter& E) { return E.Message(); }
    return std::string("no exception");
  };
  EXPECT_EQ(Message([&] { P.NewPage(); }), "Printing not in progress");
  EXPECT_EQ(Message([&] { P.EndDoc(); }), "Printing not in progress");
  EXPECT_EQ(Message([&] { P.Abort(); }), "Printing not in progress");
  P.BeginDoc();
  EXPECT_EQ(Message([&] { P.BeginDoc(); }), "Printing in progress");
  EXPECT_EQ(Message([&] { P.SetResolution(100); }), "Printing in progress");
  EXPECT_EQ(Message([&] { P.SetPaperSize(100, 100); }), "Printing in progress");
  EXPECT_EQ(Message([&] { P.SetOrientation(poLandscape); }), "Printing in progress");
  EXPECT_TRUE(P.Printing()); // the document goes on
  P.EndDoc();
}

TEST_F(PrinterDoc, AbortRemovesTheFile) {
  P.BeginDoc();
  P.NewPage();
  EXPECT_TRUE(std::filesystem::exists(Path("out.pdf")));
  P.Abort();
  EXPECT_FALSE(P.Printing());
  EXPECT_TRUE(P.Aborted());
  EXPECT_FALSE(std::filesystem::exists(Path("out.pdf")));
  P.BeginDoc();
  EXPECT_FALSE(P.Aborted());
  P.EndDoc();
  EXPECT_TRUE(std::filesystem::exists(Path("out.pdf")));
}

TEST_F(PrinterDoc, UnwritableFileRaisesTheStreamError) {
  P.SetFileName(Path("missing/out.pdf"));
  EXPECT_THROW(P.BeginDoc(), EFCreateError);
  EXPECT_FALSE(P.Printing());
  EXPECT_FALSE(P.Canvas().HasDocument());
}

TEST(Printer, GlobalPrinterCanBeReplaced) {
  TPrinter& Default = Printer();
  EXPECT_EQ(&Printer(), &Default);
  auto Mine = std::make_unique<TPrinter>();
  TPrinter* Raw = Mine.get();
  std::unique_ptr<TPrinter> Old = SetPrinter(std::move(Mine));
  EXPECT_EQ(Old.get(), &Default);
  EXPECT_EQ(&Printer(), Raw);
  EXPECT_TRUE(Printer().Canvas().IsPrinterCanvas());
  SetPrinter(std::move(Old));
  EXPECT_EQ(&Printer(), &Default);
}

} // namespace
} // namespace zef
