// The calendar and thumbnail cell of the "Input" page: two calendars of the current month
// (English weeks from Monday with a holiday of the gallery's own, German weeks from Sunday
// with long month names) and a strip of thumbnails of the gallery's other pages, drawn the
// first time a slide is shown.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "ZEF_MiniCal.h"
#include "ZEF_Thumbnails.h"
#include "controls/panels.h"
#include "gallery.h"
#include "graphics/canvas.h"
#include "input.h"

using namespace zef;

namespace gallery {

namespace {

constexpr int kCalW = 290;
constexpr int kCalH = 180;
constexpr int kStatusH = 20;
constexpr int kThumbW = 260;
// Pages are kept at this width once drawn: enough for a sharp 120-pixel slide.
constexpr int kPictureW = 240;

// The pages a slide may show: all but the page this cell lives on.
std::vector<const TPage*> PicturePages() {
  std::vector<const TPage*> List;
  for (const TPage& P : Pages())
    if (P.Name != "input") List.push_back(&P);
  return List;
}

// Draws a page once and keeps it reduced to kPictureW pixels wide; the strip copies it for
// each paint.
class TPageThumbs {
public:
  explicit TPageThumbs(std::vector<const TPage*> List) : FPages(std::move(List)) {}
  int32_t Count() const { return static_cast<int32_t>(FPages.size()); }
  const std::string& Title(int32_t Slide) const { return FPages[Slide - 1]->Title; }
  TBitmap* Picture(int32_t Slide) {
    std::unique_ptr<TBitmap>& Small = FCache[Slide];
    if (Small) return Small.get();
    const TPage& P = *FPages[Slide - 1];
    TBitmap Full;
    Full.SetSize(P.Width, P.Height);
    P.Draw(Full);
    Small = std::make_unique<TBitmap>();
    Small->SetSize(kPictureW, std::max(1, kPictureW * P.Height / std::max(P.Width, 1)));
    Small->Canvas().SetStretchMode(smAreaAverage);
    Small->Canvas().StretchDraw({0, 0, Small->Width(), Small->Height()}, Full);
    return Small.get();
  }

private:
  std::vector<const TPage*> FPages;
  std::map<int32_t, std::unique_ptr<TBitmap>> FCache;
};

TLabel* AddStatus(TWinControl& Parent, int Left, int Top, int Width) {
  auto* L = new TLabel(&Parent);
  L->SetParent(&Parent);
  L->SetBounds(Left, Top, Width, kStatusH - 4);
  return L;
}

// The caption of the selected day: its date and holiday, if any.
std::string DayText(const TMiniCal& Cal) {
  std::string Holiday;
  Cal.CheckHoliday(Cal.Year(), Cal.Month(), Cal.Day(), Holiday);
  std::string Text = FormatDateTime("yyyy-mm-dd", Cal.Date());
  return Holiday.empty() ? Text : Text + ": " + Holiday;
}

TMiniCal* AddCalendar(TWinControl& Parent, int Left, int Top) {
  auto* Cal = new TMiniCal(&Parent);
  Cal->SetParent(&Parent);
  Cal->SetBounds(Left, Top, kCalW, kCalH);
  TLabel* Status = AddStatus(Parent, Left + 2, Top + kCalH + 4, kCalW);
  Status->SetCaption(DayText(*Cal));
  Cal->OnChange = [Cal, Status](TObject*) { Status->SetCaption(DayText(*Cal)); };
  return Cal;
}

} // namespace

void BuildCalendarAndThumbnails(TWinControl& Parent, const TRect& Cell) {
  TMiniCal* English = AddCalendar(Parent, Cell.Left, Cell.Top);
  English->AddHoliday(15, English->Month(), English->Year(), "Gallery day");
  English->SetDate(English->Date());

  TMiniCal* German = AddCalendar(Parent, Cell.Left, Cell.Top + kCalH + kStatusH + 14);
  German->SetLanguage(lgGerman);
  German->SetFirstDayOfWeek(dwSun);
  German->SetShowMonthShort(false);

  auto Thumbs = std::make_shared<TPageThumbs>(PicturePages());
  const int StripLeft = Cell.Right - kThumbW;
  auto* Strip = new TThumbnails(&Parent);
  Strip->SetParent(&Parent);
  Strip->SetBounds(StripLeft, Cell.Top, kThumbW, Cell.Height() - kStatusH);
  Strip->SetMax(std::max(Thumbs->Count(), 1));
  TLabel* Status = AddStatus(Parent, StripLeft + 2, Cell.Bottom - kStatusH + 4, kThumbW);
  Status->SetCaption("Click a slide; the wheel scrolls by half a row.");
  Strip->OnMouseWheel = [Strip](TObject*, TShiftState, int32_t WheelDelta, TPoint, bool& Handled) {
    // FirstThumbIdx is set as a slide number: half a row on from the stored index F is
    // slide c + (F + 0.5 - c) columns, c being the first slide of F's row.
    const double Target = Strip->FirstThumbIdx() + (WheelDelta < 0 ? 0.5 : -0.5);
    const double RowStart = std::floor(Target);
    Strip->SetFirstThumbIdx(RowStart + (Target - RowStart) * Strip->NumSlidesHoriz());
    Handled = true;
  };
  Strip->OnImageRequest = [Thumbs](TObject*, int32_t Id, TImageRequestProcessing& How,
                                   int32_t& MarkIt, TBitmap*& Img) {
    if (Id > Thumbs->Count()) return;
    How = irpShowSlide;
    Img = Thumbs->Picture(Id);
    if (Id == 1) MarkIt = mkStar;
  };
  Strip->OnImageClick = [Thumbs, Status](TObject*, int32_t, int32_t, int32_t Id) {
    Status->SetCaption(Id == 0 || Id > Thumbs->Count()
                           ? std::string("No slide")
                           : "Slide " + std::to_string(Id) + ": " + Thumbs->Title(Id));
  };
}

} // namespace gallery
