// The thumbnail strip: layout and fractional scrolling, the slide under a point, image
// requests and who owns their bitmaps, the painted slides, hovering and selection by mouse.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ZEF_Thumbnails.h"
#include "graphics/canvas.h"
#include "graphics/colors.h"
#include "support/form_fixture.h"

using namespace zef;

namespace {

// A 300 x 400 strip at the form's origin: pitch 120 + 2 + 2 * 7 = 136, two columns, slide
// boxes at x 10..144 and 146..280.
class Thumbnails : public test::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    Form->SetBounds(0, 0, 400, 500);
    T = Add<TThumbnails>({0, 0, 300, 400});
  }
  TColor At(int32_t X, int32_t Y) {
    T->DrawTo(B);
    return B.Canvas().Pixels(X, Y);
  }
  std::vector<int32_t> Requested() {
    std::vector<int32_t> Ids;
    T->OnImageRequest = [&](TObject*, int32_t Id, TImageRequestProcessing&, int32_t&, TBitmap*&) {
      Ids.push_back(Id);
    };
    T->DrawTo(B);
    T->OnImageRequest = nullptr;
    return Ids;
  }
  TThumbnails* T = nullptr;
  TBitmap B;
};

TEST_F(Thumbnails, ColumnsFollowTheWidth) {
  EXPECT_EQ(T->NumSlidesHoriz(), 2);
  EXPECT_EQ(T->NumSlidesVert(), 0);
  EXPECT_EQ(T->Pitch(), 136);
  T->SetBounds(0, 0, 260, 400);
  T->DrawTo(B);
  EXPECT_EQ(T->NumSlidesHoriz(), 1); // (260 + 2 - 20) div 136
  T->SetBounds(0, 0, 440, 400);
  T->DrawTo(B);
  EXPECT_EQ(T->NumSlidesHoriz(), 3);
  EXPECT_EQ(T->NumSlidesVert(), 3);
}

TEST_F(Thumbnails, FirstIndexAlignsToRowsAndScrollsByFractions) {
  T->DrawTo(B);
  T->SetFirstThumbIdx(4);
  EXPECT_DOUBLE_EQ(T->FirstThumbIdx(), 3.5); // row of slides 3 and 4, half a row down
  T->SetFirstThumbIdx(0);
  EXPECT_DOUBLE_EQ(T->FirstThumbIdx(), 1);
  T->SetFirstThumbIdx(1000);
  EXPECT_DOUBLE_EQ(T->FirstThumbIdx(), 99.5);

  // At 3.5 the rows start at y = 2 - 68 + 10 = -56, 80, 216 and 352.
  T->SetFirstThumbIdx(4);
  int32_t X = 0, Y = 0;
  T->CalcSlidePos(6, X, Y);
  EXPECT_EQ(X, 146);
  EXPECT_EQ(Y, 80);
  struct Case {
    int32_t X, Y, Slide;
  };
  const Case Cases[] = {{20, 20, 3},   {150, 70, 4}, {20, 100, 5}, {280, 214, 6},
                        {20, 79, 0},   // gap rows
                        {145, 100, 0}, // gap cols
                        {9, 100, 0},   {20, 391, 0}, {20, 385, 9}, {295, 100, 0}};
  for (const Case& C : Cases) EXPECT_EQ(T->CalcSlideIndex(C.X, C.Y), C.Slide) << C.X << "," << C.Y;

  // Slides scrolled past Max give 0.
  T->SetMax(6);
  EXPECT_EQ(T->CalcSlideIndex(20, 385), 0);
}

TEST_F(Thumbnails, PaintsEveryPartlyVisibleRow) {
  T->DrawTo(B);
  T->SetFirstThumbIdx(4);
  EXPECT_EQ(Requested(), (std::vector<int32_t>{3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(T->NumSlidesVert(), 4);
  // Slide 9's box starts at y 352, 38 pixels above the lower band.
  EXPECT_EQ(At(40, 360), TColor(clSilver));
  EXPECT_EQ(At(40, 60), TColor(clSilver)); // slide 3, cut by the upper band
  T->SetFirstThumbIdx(1);
  EXPECT_EQ(Requested(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(Thumbnails, RequestsDecideWhatEachSlideShows) {
  std::vector<std::string> Log;
  T->SetMax(4);
  T->OnFirstImageRequest = [&](TObject*) { Log.push_back("first"); };
  T->OnLastImageRequest = [&](TObject*) { Log.push_back("last"); };
  T->OnSlideRendered = [&](TObject*, TCanvas&, int32_t X, int32_t Y, int32_t Id) {
    Log.push_back(std::to_string(Id) + "@" + std::to_string(X) + "," + std::to_string(Y));
  };
  T->OnImageRequest = [](TObject*, int32_t Id, TImageRequestProcessing& How, int32_t&,
                         TBitmap*& Img) {
    if (Id == 2) How = irpShowNothing;
    if (Id == 3) How = irpShowFrameOnly;
    if (Id == 4) {
      How = irpShowSlide;
      Img->SetSize(10, 30); // the scratch bitmap: high and narrow, fitted to 40 x 120
      Img->Canvas().Brush().SetColor(clBlue);
      Img->Canvas().FillRect({0, 0, 10, 30});
    }
  };
  EXPECT_EQ(At(40, 50), TColor(clWhite)); // slide 1: its number in a white field
  EXPECT_EQ(Log, (std::vector<std::string>{"first", "1@10,12", "3@10,148", "4@146,148", "last"}));
  EXPECT_EQ(At(213, 77), ColorToRGB(clBtnFace)); // slide 2: nothing
  EXPECT_EQ(At(77, 213), TColor(clSilver));      // slide 3: the face alone
  // Slide 4: picture from x 146 + 7 + 40 = 193 to 233, y 155 to 275.
  EXPECT_EQ(At(213, 213), TColor(clBlue));
  EXPECT_EQ(At(185, 213), TColor(clSilver));
}

TEST_F(Thumbnails, HandlerBitmapsStayTheHandlers) {
  // The handler's bitmap outlives the paint and is freed by its owner alone; under the
  // sanitizers a use after free, a double free or a leak fails the test.
  auto Own = std::make_unique<TBitmap>();
  Own->SetSize(40, 20);
  Own->Canvas().Brush().SetColor(clRed);
  Own->Canvas().FillRect({0, 0, 40, 20});
  int Requests = 0;
  T->OnImageRequest = [&](TObject*, int32_t, TImageRequestProcessing& How, int32_t&,
                          TBitmap*& Img) {
    ++Requests;
    How = irpShowSlide;
    Img = Own.get();
  };
  // Wide: 120 x 60, centred vertically in slide 1 (y 12 + 7 + 30 = 49 to 109).
  EXPECT_EQ(At(77, 77), TColor(clRed));
  EXPECT_EQ(At(77, 40), TColor(clSilver));
  T->DrawTo(B);
  EXPECT_GT(Requests, 0);
  EXPECT_EQ(Own->Width(), 40);
  EXPECT_EQ(Own->Canvas().Pixels(5, 5), TColor(clRed));
  Own.reset();
  T->OnImageRequest = [](TObject*, int32_t, TImageRequestProcessing& How, int32_t&, TBitmap*& Img) {
    How = irpShowSlide;
    Img = nullptr; // no picture: the slide shows its face
  };
  EXPECT_EQ(At(77, 77), TColor(clSilver));
}

TEST_F(Thumbnails, HoverHighlightsTheSlideUnderTheMouse) {
  Form->Repaint();
  int Changes = 0;
  T->OnFocusChange = [&](TObject*) { ++Changes; };
  Host.MouseMove(*Form, 77, 77);
  EXPECT_EQ(T->FocusedSlide(), 1);
  EXPECT_EQ(Pixel(12, 60), TColor(clBlue)); // the highlight's left line at XPos + 2
  Host.MouseMove(*Form, 80, 80);
  EXPECT_EQ(Changes, 1);
  Host.MouseMove(*Form, 145, 80); // the gap between the columns
  EXPECT_EQ(T->FocusedSlide(), 0);
  EXPECT_EQ(Changes, 2);
  EXPECT_EQ(Pixel(12, 60), TColor(clSilver));
  Host.MouseMove(*Form, 77, 77);
  Host.MouseExit(*Form);
  EXPECT_EQ(T->FocusedSlide(), 0);
  T->SetFocusLinewidth(0);
  Host.MouseMove(*Form, 213, 77);
  EXPECT_EQ(T->FocusedSlide(), 0);
}

TEST_F(Thumbnails, ClicksSelectByMode) {
  T->DrawTo(B);
  std::vector<int32_t> Clicked, Double;
  T->OnImageClick = [&](TObject*, int32_t, int32_t, int32_t Id) { Clicked.push_back(Id); };
  T->OnImageDblClick = [&](TObject*, int32_t, int32_t, int32_t Id) { Double.push_back(Id); };
  EXPECT_EQ(T->FirstSelectedSlide(), 0); // Min - 1
  Host.Click(*Form, 213, 213);           // slide 4
  EXPECT_TRUE(T->SlideSelected(4));
  EXPECT_EQ(T->FirstSelectedSlide(), 4);
  EXPECT_EQ(Pixel(213, 153), TColor(clNavy));
  Host.Click(*Form, 77, 77);
  EXPECT_EQ(T->NumSlidesSelected(), 1);
  EXPECT_EQ(T->FirstSelectedSlide(), 1);
  Host.Click(*Form, 145, 77); // a gap: nothing selected
  EXPECT_EQ(T->NumSlidesSelected(), 0);
  EXPECT_EQ(Clicked, (std::vector<int32_t>{4, 1, 0}));

  T->SetSlideSelectMode(ssmMultiple);
  Host.Click(*Form, 77, 77);
  Host.Click(*Form, 213, 77);
  Host.Click(*Form, 213, 213);
  Host.Click(*Form, 77, 77);
  EXPECT_EQ(T->NumSlidesSelected(), 2);
  EXPECT_EQ(T->FirstSelectedSlide(), 2);
  T->SetSlideSelectMode(ssmDisabled); // a change clears the selection
  EXPECT_EQ(T->NumSlidesSelected(), 0);
  Host.Click(*Form, 77, 77);
  EXPECT_EQ(T->NumSlidesSelected(), 0);

  Host.DoubleClick(*Form, 213, 77);
  EXPECT_EQ(Double, (std::vector<int32_t>{2}));
}

TEST_F(Thumbnails, SettersLimitTheirValues) {
  T->SetSlideSize(20);
  EXPECT_EQ(T->SlideSize(), 50);
  T->SetSlideSize(500);
  EXPECT_EQ(T->SlideSize(), 300);
  T->SetSlideMargin(150);
  EXPECT_EQ(T->SlideMargin(), 100);
  T->SetSlideDistance(-5);
  EXPECT_EQ(T->SlideDistance(), 0);
  T->SetFocusLinewidth(12);
  EXPECT_EQ(T->FocusLinewidth(), 10);
  T->SetMax(-3);
  EXPECT_EQ(T->Max(), 1);
  T->SetMin(-2); // slides -2..1
  T->SetSlideSelected(-2, true);
  T->SetSlideSelected(2, true); // outside: not stored
  EXPECT_EQ(T->NumSlidesSelected(), 1);
  EXPECT_EQ(T->FirstSelectedSlide(), -2);
  EXPECT_FALSE(T->SlideSelected(2));
}

TEST_F(Thumbnails, AssignCopiesLayoutLooksAndEvents) {
  auto* Other = Add<TThumbnails>({0, 0, 300, 400});
  int Requests = 0;
  Other->OnImageRequest = [&](TObject*, int32_t, TImageRequestProcessing&, int32_t&, TBitmap*&) {
    ++Requests;
  };
  Other->SetMax(3);
  Other->SetSlideMargin(3);
  Other->SetColorCover(clYellow);
  Other->SetColorScheme(csSystem);
  T->Assign(*Other);
  EXPECT_EQ(T->Max(), 3);
  EXPECT_EQ(T->SlideMargin(), 3);
  EXPECT_EQ(T->ColorScheme(), csSystem);
  EXPECT_EQ(At(60, 20), TColor(clYellow));
  EXPECT_EQ(Requests, 3);
}

} // namespace
