// zef-gallery: shows every component family of the suite, page by page.
//   zef-gallery                   a window on a desktop; without a display, PNG files in
//                                 ./gallery-out
//   zef-gallery --window [PAGE]   shows the pages in a window (starting with PAGE)
//   zef-gallery --png DIR         writes one PNG per page into DIR
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "controls/forms.h"
#include "gallery.h"
#include "graphics/canvas.h"
#include "graphics/colors.h"
#include "rtl/exceptions.h"
#include "rtl/files.h"

namespace gallery {

// The registry is a function-local static, created on first call, so AddPage works from the static
// initializers of the page files in whatever order they run.
std::vector<TPage>& Pages() {
  static std::vector<TPage> P;
  return P;
}

// Returns true only so that a page file can call it in the initializer of a namespace-scope
// constant and register itself before main runs.
bool AddPage(TPage Page) {
  Pages().push_back(std::move(Page));
  return true;
}

// Searches in this order: a non-empty ZEF_DATA_DIR, then share/zef/data one level above the
// executable's directory (taken only if it holds a molecules folder), then the build-time
// ZEF_GALLERY_DATA_DIR or else the relative "data".
std::string DataDir() {
  namespace fs = std::filesystem;
  if (const char* Env = std::getenv("ZEF_DATA_DIR"); Env != nullptr && *Env != 0) return Env;
  std::error_code Ec;
  // Failures land in Ec instead of throwing, so without /proc the search falls through to the
  // later choices.
  const fs::path Exe = fs::read_symlink("/proc/self/exe", Ec);
  if (!Ec) {
    const fs::path Installed = Exe.parent_path().parent_path() / "share" / "zef" / "data";
    if (fs::is_directory(Installed / "molecules", Ec)) return Installed.string();
  }
#ifdef ZEF_GALLERY_DATA_DIR
  return ZEF_GALLERY_DATA_DIR;
#else
  return "data";
#endif
}

// Clears the whole bitmap, writes the title, rules a line at y 40 and returns 50, the first free
// y. It leaves a regular 12 px font and a solid brush on the canvas for the caller.
int DrawPageFrame(zef::TBitmap& Bmp, const std::string& Title) {
  using namespace zef;
  TCanvas& C = Bmp.Canvas();
  C.Brush().SetColor(RGB(250, 250, 248));
  C.Brush().SetStyle(bsSolid);
  C.FillRect({0, 0, Bmp.LogicalWidth(), Bmp.LogicalHeight()});
  C.Font().SetName("DejaVu Sans");
  C.Font().SetHeight(-18);
  C.Font().SetStyle({fsBold});
  C.Font().SetColor(RGB(30, 40, 60));
  C.Brush().SetStyle(bsClear);
  C.TextOut(16, 10, Title);
  C.Pen().SetColor(RGB(180, 185, 195));
  C.MoveTo(16, 40);
  C.LineTo(Bmp.LogicalWidth() - 16, 40);
  C.Font().SetStyle({});
  C.Font().SetHeight(-12);
  C.Brush().SetStyle(bsSolid);
  return 50;
}

void DrawLivePage(zef::TBitmap& Bmp, const std::string& Title,
                  const std::function<void(zef::TWinControl& Area)>& Build) {
  using namespace zef;
  const int Top = DrawPageFrame(Bmp, Title);
  // A parentless form stands in for the window and fills the bitmap below the frame. The controls
  // that Build creates take it as their owner, and it is painted off-screen and copied in at Top.
  TForm Form(nullptr);
  Form.SetColor(RGB(250, 250, 248));
  Form.SetPixelRatio(Bmp.PixelRatio());
  Form.SetBounds(0, 0, Bmp.LogicalWidth(), Bmp.LogicalHeight() - Top);
  Build(Form);
  TBitmap Page;
  Page.SetPixelRatio(Bmp.PixelRatio());
  Form.PaintTo(Page);
  Bmp.Canvas().Draw(0, Top, Page);
}

} // namespace gallery

int main(int argc, char** argv) {
  std::string OutDir = "gallery-out";
  // With no arguments and a display, the window is tried first. kNoWindow means it could not open,
  // and the run goes on to write the PNG files into gallery-out.
  if (argc == 1 && (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))) {
    const int Result = gallery::RunWindow("");
    if (Result != gallery::kNoWindow) return Result;
    std::fprintf(stderr, "zef-gallery: writing PNG files instead\n");
  }
  // Arguments are read left to right. --window returns at once, taking the next argument as the
  // page. --png without a DIR, or any other argument, prints the usage and exits with 2.
  for (int I = 1; I < argc; ++I) {
    if (std::strcmp(argv[I], "--png") == 0 && I + 1 < argc) {
      OutDir = argv[++I];
    } else if (std::strcmp(argv[I], "--window") == 0) {
      const int Result = gallery::RunWindow(I + 1 < argc ? argv[I + 1] : "");
      return Result == gallery::kNoWindow ? 1 : Result;
    } else {
      std::fprintf(stderr, "usage: zef-gallery [--png DIR | --window [PAGE]]\n");
      return 2;
    }
  }
  try {
    if (!zef::ForceDirectories(OutDir)) {
      std::fprintf(stderr, "zef-gallery: cannot create %s\n", OutDir.c_str());
      return 1;
    }
    // Each page is drawn at its own registered size into a fresh bitmap and saved as Name.png. The
    // path is printed so a caller can collect the files.
    for (const auto& Page : gallery::Pages()) {
      zef::TBitmap Bmp(Page.Width, Page.Height);
      Page.Draw(Bmp);
      const std::string File = zef::IncludeTrailingPathDelimiter(OutDir) + Page.Name + ".png";
      Bmp.SaveToFile(File);
      std::printf("%s\n", File.c_str());
    }
  } catch (const zef::Exception& E) {
    std::fprintf(stderr, "zef-gallery: %s\n", E.Message().c_str());
    return 1;
  }
  return 0;
}
