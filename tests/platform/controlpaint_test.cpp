/*
 * Checks the paint helpers and the scroll-bar model on plain bitmaps and bounds, with no form
 * involved. Each scroll test gives a TScrollBarArea its bounds and then calls SetParams before any
 * hit test or mouse call, then reads back the thumb, the parts and the OnScroll codes. Only the
 * repeat test installs a headless host, because AdvanceTime together with
 * Application().ProcessMessages is what drives the bar's timer. That bar lives in an inner scope,
 * so it is destroyed before the host is removed.
 */
#include "controls/controlpaint.h"

#include <gtest/gtest.h>

#include <vector>

#include "controls/application.h"
#include "graphics/bitmap.h"
#include "host/headless.h"
#include "graphics/colors.h"

namespace zef {
namespace {

TEST(ControlPaint, FocusRectDrawnTwiceLeavesThePixelsAsTheyWere) {
  TBitmap B;
  B.SetSize(20, 12);
  B.Canvas().Brush().SetColor(clWhite);
  B.Canvas().FillRect(Rect(0, 0, 20, 12));
  // Besides a normal outline, the cases use a rectangle one pixel wide, one that is one pixel
  // tall, and a single corner pixel, where the edges coincide.
  for (const TRect R : {Rect(2, 2, 18, 10), Rect(5, 5, 6, 9), Rect(3, 3, 11, 4), Rect(0, 0, 1, 1)}) {
    DrawFocusRect(B.Canvas(), R);
    int Inverted = 0;
    for (int32_t Y = 0; Y < 12; ++Y)
      for (int32_t X = 0; X < 20; ++X) {
        // Right and Bottom are exclusive, so for Rect(2, 2, 18, 10) the outline is columns 2 and
        // 17 and rows 2 and 9. Any changed pixel must lie there, though not every outline pixel
        // has to change.
        const bool OnOutline = PtInRect(R, {X, Y}) && (X == R.Left || X == R.Right - 1 || Y == R.Top || Y == R.Bottom - 1);
        const TColor P = B.Canvas().Pixels(X, Y);
        if (P != clWhite) {
          ++Inverted;
          EXPECT_TRUE(OnOutline) << X << "," << Y;
        }
      }
    EXPECT_GT(Inverted, 0);
    // A second draw must invert the same pixels back, leaving the whole bitmap white again.
    DrawFocusRect(B.Canvas(), R);
    for (int32_t Y = 0; Y < 12; ++Y)
      for (int32_t X = 0; X < 20; ++X) ASSERT_EQ(B.Canvas().Pixels(X, Y), clWhite) << X << "," << Y;
  }
}

TEST(ControlPaint, SunkenBorderIsTwoPixelsOfShadowOutsideAndDarkInside) {
  TBitmap B;
  B.SetSize(10, 10);
  const TRect Inner = DrawSunkenBorder(B.Canvas(), Rect(0, 0, 10, 10));
  EXPECT_EQ(Inner, Rect(2, 2, 8, 8));
  EXPECT_EQ(B.Canvas().Pixels(0, 5), ColorToRGB(clBtnShadow));
  EXPECT_EQ(B.Canvas().Pixels(9, 5), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(B.Canvas().Pixels(1, 5), ColorToRGB(cl3DDkShadow));
  EXPECT_EQ(B.Canvas().Pixels(8, 5), ColorToRGB(cl3DLight));
}

struct TScrollLog {
  std::vector<std::pair<TScrollCode, int32_t>> Calls;
  void Attach(TScrollBarArea& Bar) {
    Bar.OnScroll = [this](TScrollCode Code, int32_t Pos) { Calls.emplace_back(Code, Pos); };
  }
};

TEST(ScrollBarArea, PartsAndCodesAlongTheTrack) {
  // A vertical bar 17 x 217: arrows of 17 pixels, a track of 183 pixels from y = 17.
  TScrollBarArea Bar(sbVertical);
  Bar.SetBounds(Bounds(0, 0, 17, 217));
  // The last position is 99 - 10 + 1 = 90, and the track is 217 - 2 * 17 = 183 pixels.
  Bar.SetParams(0, 0, 99, 10);  // 100 units, 10 shown: positions 0..90
  EXPECT_EQ(Bar.MaxPosition(), 90);
  EXPECT_EQ(Bar.ThumbRect(), Rect(0, 17, 17, 35));  // 183 * 10 / 100 = 18 pixels
  TScrollLog Log;
  Log.Attach(Bar);
  EXPECT_EQ(Bar.PartAt({5, 5}), spLineUp);
  EXPECT_EQ(Bar.PartAt({5, 20}), spThumb);
  EXPECT_EQ(Bar.PartAt({5, 100}), spPageDown);
  EXPECT_EQ(Bar.PartAt({5, 210}), spLineDown);
  EXPECT_EQ(Bar.PartAt({20, 100}), spNone);
  EXPECT_FALSE(Bar.MouseDown({20, 100}));
  EXPECT_TRUE(Bar.MouseDown({5, 210}));
  Bar.MouseUp({5, 210});
  ASSERT_EQ(Log.Calls.size(), 2u);
  EXPECT_EQ(Log.Calls[0].first, scLineDown);
  EXPECT_EQ(Log.Calls[1].first, scEndScroll);

  // Dragging the thumb to the end of the track reaches the last position exactly.
  Log.Calls.clear();
  ASSERT_TRUE(Bar.MouseDown({5, 20}));
  EXPECT_TRUE(Bar.Tracking());
  // y = 400 lies past the end of the bar, so the drag clamps to position 90. That puts the thumb's
  // bottom at 217 - 17 = 200, the end of the track.
  Bar.MouseMove({5, 400});
  Bar.MouseUp({5, 400});
  ASSERT_EQ(Log.Calls.size(), 3u);
  EXPECT_EQ(Log.Calls[0], std::make_pair(scTrack, 90));
  EXPECT_EQ(Log.Calls[1], std::make_pair(scPosition, 90));
  EXPECT_EQ(Bar.Position(), 90);
  EXPECT_EQ(Bar.ThumbRect().Bottom, 200);
  EXPECT_EQ(Bar.PartAt({5, 100}), spPageUp);
}

TEST(ScrollBarArea, TenMillionRowsKeepAUsableThumbAndExactEnds) {
  TScrollBarArea Bar(sbVertical);
  Bar.SetBounds(Bounds(0, 0, 17, 1000));
  // Over 966 track pixels, 40 of 10,000,000 units would give a thumb under one pixel, so MinThumb
  // sets its height. The last position is 9,999,999 - 40 + 1.
  Bar.SetParams(5'000'000, 0, 9'999'999, 40);
  EXPECT_EQ(Bar.ThumbRect().Height(), TScrollBarArea::MinThumb);
  EXPECT_EQ(Bar.PositionAtOffset(0), 0);
  EXPECT_EQ(Bar.PositionAtOffset(1000), 9'999'960);
  // The thumb's place reads back the position it came from, within one pixel's worth.
  const int32_t Offset = Bar.ThumbRect().Top - 17;
  // The number of positions per pixel of thumb travel (track length less thumb), plus one to round
  // up, bounds the error when a position is read back from the thumb.
  const int64_t PerPixel = 9'999'960 / (1000 - 34 - TScrollBarArea::MinThumb) + 1;
  EXPECT_NEAR(Bar.PositionAtOffset(Offset), 5'000'000, PerPixel);
}

TEST(ScrollBarArea, NoRoomToScrollDisablesTheBar) {
  TScrollBarArea Bar(sbHorizontal);
  Bar.SetBounds(Bounds(0, 0, 200, 17));
  // A page of 20 covers the whole range 0..9, so the bar disables itself and its position drops to
  // 0.
  Bar.SetParams(7, 0, 9, 20);
  EXPECT_FALSE(Bar.Enabled());
  EXPECT_EQ(Bar.Position(), 0);
  EXPECT_EQ(Bar.PartAt({100, 5}), spNone);
  TScrollLog Log;
  Log.Attach(Bar);
  EXPECT_TRUE(Bar.MouseDown({100, 5}));
  EXPECT_TRUE(Log.Calls.empty());
}

TEST(ScrollBarArea, HoldingAnArrowRepeatsWhileTheMouseStaysOnIt) {
  THeadlessHost Host;
  SetHost(&Host);
  {
    TScrollBarArea Bar(sbVertical);
    Bar.SetBounds(Bounds(0, 0, 17, 217));
    Bar.SetParams(0, 0, 99, 10);
    // Unlike the logging handler in the other tests, this one applies each code, so the position
    // actually moves.
    Bar.OnScroll = [&Bar](TScrollCode Code, int32_t Pos) { Bar.SetPosition(Bar.ScrolledPosition(Code, Pos)); };
    auto Wait = [&Host](uint64_t Ms) {
      Host.AdvanceTime(Ms);
      Application().ProcessMessages();
    };
    Bar.MouseDown({5, 210});
    EXPECT_EQ(Bar.Position(), 1);
    // The press steps once immediately. The repeat then waits RepeatDelay before its second step
    // and takes one step per RepeatInterval after that.
    Wait(TScrollBarArea::RepeatDelay - 1);
    EXPECT_EQ(Bar.Position(), 1);
    Wait(1);
    EXPECT_EQ(Bar.Position(), 2);
    Wait(TScrollBarArea::RepeatInterval);
    EXPECT_EQ(Bar.Position(), 3);
    Bar.MouseMove({40, 210});  // off the arrow: the repeat pauses
    Wait(TScrollBarArea::RepeatInterval);
    EXPECT_EQ(Bar.Position(), 3);
    Bar.MouseMove({5, 212});
    Wait(TScrollBarArea::RepeatInterval);
    EXPECT_EQ(Bar.Position(), 4);
    Bar.MouseUp({5, 212});
    Wait(1000);
    EXPECT_EQ(Bar.Position(), 4);

    // Holding the track pages until the thumb reaches the mouse.
    Bar.MouseDown({5, 120});
    // Twenty waits let the paging run on. It stops once the thumb lies under the mouse, which is
    // short of the end.
    for (int I = 0; I < 20; ++I) Wait(TScrollBarArea::RepeatDelay);
    Bar.MouseUp({5, 120});
    EXPECT_TRUE(PtInRect(Bar.ThumbRect(), {5, 120}));
    EXPECT_LT(Bar.Position(), Bar.MaxPosition());
  }
  SetHost(nullptr);
}

} // namespace
} // namespace zef
