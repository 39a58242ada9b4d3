// The "Chart family" page: colour scale, contour plot, box plot, gauges and Smith chart, each
// built by its own part (family_*.cpp) in a cell of a 3 x 2 grid. In the window every part is
// live; the PNG file shows them painted once.
#include <algorithm>
#include <string>
#include <vector>

#include "controls/forms.h"
#include "controls/panels.h"
#include "family.h"
#include "gallery.h"

using namespace zef;

namespace gallery {

namespace {

constexpr int kMargin = 16;
constexpr int kGap = 16;
constexpr int kTitleH = 22;
constexpr int kPageW = 2 * kMargin + 3 * kFamilyCellW + 2 * kGap;
constexpr int kPageH = 2 * (kTitleH + kFamilyCellH) + kGap + 60;

std::vector<TFamilyPart>& Parts() {
  static std::vector<TFamilyPart> List;
  return List;
}

// The cell of a slot in the coordinates of the live area (below the page title).
TRect SlotCell(TFamilySlot Slot) {
  const int Col = static_cast<int>(Slot) % 3;
  const int Row = static_cast<int>(Slot) / 3;
  const int Left = kMargin + Col * (kFamilyCellW + kGap);
  const int Top = 8 + kTitleH + Row * (kTitleH + kFamilyCellH + kGap);
  return {Left, Top, Left + kFamilyCellW, Top + kFamilyCellH};
}

void BuildParts(TWinControl& Area) {
  std::vector<TFamilyPart> Sorted = Parts();
  std::sort(Sorted.begin(), Sorted.end(),
            [](const TFamilyPart& A, const TFamilyPart& B) { return A.Slot < B.Slot; });
  for (const TFamilyPart& Part : Sorted) {
    const TRect Cell = SlotCell(Part.Slot);
    auto* Title = new TLabel(&Area);
    Title->SetParent(&Area);
    Title->SetCaption(Part.Title);
    Title->Font().SetStyle({fsBold});
    Title->SetBounds(Cell.Left, Cell.Top - kTitleH + 2, kFamilyCellW, kTitleH - 4);
    Part.Build(Area, Cell);
  }
}

void DrawPage(TBitmap& Bmp) {
  DrawLivePage(Bmp, "Chart family: colour scale, contour plot, box plot, gauges, Smith chart",
               BuildParts);
}

const bool Registered = AddPage({"family", "Chart family", kPageW, kPageH, DrawPage, BuildParts});

} // namespace

bool AddFamilyPart(TFamilyPart Part) {
  Parts().push_back(std::move(Part));
  return true;
}

} // namespace gallery
