// The gallery in a window: the list of pages on the left, the chosen page on the right.
// Pages with live controls show them; the others show their picture. Up and Down (or a
// click in the list) change the page. A page larger than the window scrolls with the wheel,
// sideways with Shift held.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "controls/application.h"
#include "controls/forms.h"
#include "controls/screen.h"
#include "gallery.h"
#include "graphics/canvas.h"
#include "graphics/colors.h"
#include "host/host.h"

using namespace zef;

namespace gallery {

namespace {

constexpr int32_t kListWidth = 180;
constexpr int32_t kRowHeight = 28;

// Shows one page: its picture, or its title with the live controls below.
class TPageView : public TCustomControl {
public:
  explicit TPageView(TComponent* Owner) : TCustomControl(Owner) {
    SetColor(RGB(250, 250, 248));
    SetTabStop(false);
  }

  void ShowPage(const TPage& Page) {
    while (ControlCount() > 0) delete Controls(0);
    for (int I = ComponentCount() - 1; I >= 0; --I) delete Components(I);
    FArea = nullptr;
    FScrollX = FScrollY = 0;
    FPageWidth = Page.Width;
    FPageHeight = Page.Height;
    FPage = &Page;
    DrawPicture(PixelRatio());
    if (Page.Live) {
      FArea = new TCustomControl(this);
      FArea->SetTabStop(false);
      FArea->SetColor(RGB(250, 250, 248));
      FArea->SetParent(this);
      FArea->SetBounds(0, FAreaTop, Page.Width, Page.Height - FAreaTop);
      Page.Live(*FArea);
    }
    Invalidate();
  }

protected:
  // The picture is drawn at the screen's pixel ratio (again when that changes), so that its
  // text and lines are as sharp as the live controls'.
  void Paint() override {
    if (FPage != nullptr && FPicture.PixelRatio() != Canvas().PixelRatio()) DrawPicture(Canvas().PixelRatio());
    Canvas().Draw(-FScrollX, -FScrollY, FPicture);
  }

  // A page taller than the window scrolls with the wheel wherever no control takes it; one
  // wider than the window (a small window, or a large pixel ratio) with the wheel and Shift.
  bool DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) override {
    if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
    const int32_t Step = WheelDelta / 120 * 60;
    if (Shift.Contains(ssShift)) {
      if (FPageWidth <= Width()) return false;
      ScrollTo(FScrollX - Step, FScrollY);
      return true;
    }
    if (FPageHeight <= Height()) return false;
    ScrollTo(FScrollX, FScrollY - Step);
    return true;
  }

  void Resize() override {
    TCustomControl::Resize();
    ScrollTo(FScrollX, FScrollY);
  }

private:
  // The page's picture, or its title above the live controls, at pixel ratio Ratio.
  void DrawPicture(double Ratio) {
    const TPage& Page = *FPage;
    if (Page.Live) {
      FPicture.SetLogicalSize(Page.Width, 50, Ratio);
      FAreaTop = DrawPageFrame(FPicture, Page.Title);
    } else {
      FPicture.SetLogicalSize(Page.Width, Page.Height, Ratio);
      Page.Draw(FPicture);
    }
  }

  void ScrollTo(int32_t X, int32_t Y) {
    X = std::clamp(X, 0, std::max(0, FPageWidth - Width()));
    Y = std::clamp(Y, 0, std::max(0, FPageHeight - Height()));
    if (X == FScrollX && Y == FScrollY) return;
    FScrollX = X;
    FScrollY = Y;
    if (FArea) FArea->SetBounds(-FScrollX, FAreaTop - FScrollY, FArea->Width(), FArea->Height());
    Invalidate();
  }

  TBitmap FPicture;
  const TPage* FPage = nullptr;
  TCustomControl* FArea = nullptr;
  int32_t FAreaTop = 0;
  int32_t FPageWidth = 0, FPageHeight = 0;
  int32_t FScrollX = 0, FScrollY = 0;
};

// The list of pages.
class TPageList : public TCustomControl {
public:
  TPageList(TComponent* Owner, std::function<void(int)> OnChoose) : TCustomControl(Owner), FOnChoose(std::move(OnChoose)) {
    SetColor(RGB(38, 44, 58));
  }
  void Choose(int Index) {
    const int N = static_cast<int>(Pages().size());
    if (N == 0) return;
    FIndex = std::clamp(Index, 0, N - 1);
    Invalidate();
    FOnChoose(FIndex);
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override {
    const int Row = (Y - 12) / kRowHeight;
    if (Row >= 0 && Row < static_cast<int>(Pages().size())) Choose(Row);
    TCustomControl::MouseDown(Button, Shift, X, Y);
  }

protected:
  void Paint() override {
    TCanvas& C = Canvas();
    C.Font().SetName("DejaVu Sans");
    C.Font().SetHeight(-14);
    for (std::size_t I = 0; I < Pages().size(); ++I) {
      const int32_t Y = 12 + static_cast<int32_t>(I) * kRowHeight;
      const bool Current = static_cast<int>(I) == FIndex;
      C.Brush().SetStyle(bsSolid);
      C.Brush().SetColor(Current ? RGB(70, 110, 190) : Color());
      C.FillRect(Rect(6, Y, Width() - 6, Y + kRowHeight - 4));
      C.Brush().SetStyle(bsClear);
      C.Font().SetColor(Current ? clWhite : RGB(200, 205, 215));
      C.TextOut(16, Y + 4, Pages()[I].Title);
    }
  }

private:
  std::function<void(int)> FOnChoose;
  int FIndex = -1;
};

class TGalleryForm : public TForm {
public:
  TGalleryForm() : TForm(nullptr) {
    SetCaption("ZEF gallery");
    SetKeyPreview(true);
    int32_t W = 640, H = 400;
    for (const TPage& P : Pages()) {
      W = std::max(W, P.Width);
      H = std::max(H, P.Height);
    }
    // The window fits the screen; a taller page scrolls with the wheel.
    if (Screen().Height() > 0) H = std::min(H, Screen().Height() - 80);
    if (Screen().Width() > 0) W = std::min(W, Screen().Width() - kListWidth);
    SetBounds(0, 0, kListWidth + W, H);
    FView = new TPageView(this);
    FView->SetParent(this);
    FView->SetAlign(alClient);
    FList = new TPageList(this, [this](int I) {
      SetCaption("ZEF gallery: " + Pages()[static_cast<std::size_t>(I)].Title);
      FView->ShowPage(Pages()[static_cast<std::size_t>(I)]);
    });
    FList->SetParent(this);
    FList->SetWidth(kListWidth);
    FList->SetAlign(alLeft);
    FList->SetTabStop(false);
  }
  void ShowPageNamed(const std::string& Name) {
    int Index = 0;
    for (std::size_t I = 0; I < Pages().size(); ++I)
      if (Pages()[I].Name == Name) Index = static_cast<int>(I);
    FCurrent = Index;
    FList->Choose(Index);
  }
  void KeyDown(uint16_t& Key, TShiftState Shift) override {
    // Ctrl+Page Up / Page Down turn the pages whatever has the focus; Page Up / Page Down do
    // unless the focused control pages itself (a grid, tree, memo or list takes the arrows).
    const bool ControlPages =
        ActiveControl() && (ActiveControl()->Perform(WM_GETDLGCODE) & (DLGC_WANTARROWS | DLGC_WANTALLKEYS));
    if ((Key == VK_PRIOR || Key == VK_NEXT) && (Shift.Contains(ssCtrl) || !ControlPages)) {
      FCurrent = std::clamp(FCurrent + (Key == VK_NEXT ? 1 : -1), 0, static_cast<int>(Pages().size()) - 1);
      FList->Choose(FCurrent);
      Key = 0;
    }
    TForm::KeyDown(Key, Shift);
  }

private:
  TPageView* FView;
  TPageList* FList;
  int FCurrent = 0;
};

} // namespace

int RunWindow(const std::string& StartPage) {
  std::string Error;
  std::unique_ptr<THost> Windowed = CreateWindowedHost(Error);
  if (!Windowed) {
    std::fprintf(stderr, "zef-gallery: no window: %s\n", Error.c_str());
    return kNoWindow;
  }
  SetHost(Windowed.get());
  {
    TGalleryForm Form;
    Form.ShowPageNamed(StartPage);
    Form.Show();
    Application().Run();
  }
  SetHost(nullptr);
  return 0;
}

} // namespace gallery
