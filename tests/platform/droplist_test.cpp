// The drop-down list driven through the headless host: the scripted modal answer plays the
// user with keys, clicks and the wheel on the popup form.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "controls/application.h"
#include "controls/droplist.h"
#include "controls/forms.h"
#include "graphics/colors.h"
#include "host/headless.h"
#include "support/form_fixture.h"

using namespace zef;

namespace {

class DropListTest : public test::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    Form->SetBounds(100, 200, 300, 200);
    Box = Add<TCustomControl>(Rect(20, 30, 170, 52));
  }

  // Runs the list with Script as the user; returns the chosen index.
  int Run(const TDropDownRequest& Request, std::function<void(TForm&)> Script) {
    const int Rows = std::min<int>(Request.DropDownCount, static_cast<int>(Request.Items.size()));
    Host.PushModalAnswer([this, Script, Rows](TForm& F) {
      Popup = F.BoundsRect();
      RowHeight = (F.Height() - 2) / std::max(1, Rows);
      Script(F);
      Application().ProcessMessages();
      return F.ModalResult();
    });
    return DropDownList(*Box, Request);
  }
  // The client point in the middle of the text of visible row Row.
  TPoint RowPoint(int Row) const { return {10, 1 + Row * RowHeight + RowHeight / 2}; }

  static TDropDownRequest Numbers(int Count, int DropDownCount = 8) {
    TDropDownRequest R;
    for (int I = 0; I < Count; ++I) R.Items.push_back("Item " + std::to_string(I));
    R.DropDownCount = DropDownCount;
    return R;
  }

  TCustomControl* Box = nullptr;
  TRect Popup;
  int32_t RowHeight = 0;
};

TEST_F(DropListTest, KeysMoveTheHighlightAndChoose) {
  struct TCase {
    const char* Name;
    int Start;
    std::vector<uint16_t> Keys;
    int Expected;
  };
  const TCase Cases[] = {
      {"down twice from the start row", 1, {VK_DOWN, VK_DOWN, VK_RETURN}, 3},
      {"up from no highlight takes the first", -1, {VK_UP, VK_RETURN}, 0},
      {"down stops at the last", 4, {VK_DOWN, VK_DOWN, VK_RETURN}, 4},
      {"end then home", 2, {VK_END, VK_HOME, VK_RETURN}, 0},
      {"page down is clamped", 0, {VK_NEXT, VK_RETURN}, 4},
      {"F4 chooses like Return", 2, {VK_F4}, 2},
      {"escape dismisses", 2, {VK_DOWN, VK_ESCAPE}, -1},
      {"return without a highlight dismisses", -1, {VK_RETURN}, -1},
  };
  for (const TCase& C : Cases) {
    TDropDownRequest R = Numbers(5);
    R.ItemIndex = C.Start;
    EXPECT_EQ(Run(R,
                  [&](TForm& F) {
                    for (uint16_t K : C.Keys) Host.PressKey(F, K);
                  }),
              C.Expected)
        << C.Name;
  }
}

TEST_F(DropListTest, DropsUnderTheControlOrAboveNearTheScreenEnd) {
  TDropDownRequest R = Numbers(3);
  Run(R, [](TForm&) {});
  const TPoint Under = Box->ClientToScreen({0, Box->Height()});
  EXPECT_EQ(Popup.Left, Under.X);
  EXPECT_EQ(Popup.Top, Under.Y);
  EXPECT_EQ(Popup.Width(), Box->Width());
  EXPECT_EQ(Popup.Height(), 3 * RowHeight + 2);

  Host.SetScreenSize({1920, Under.Y + 10});
  R.Width = 300;
  Run(R, [](TForm&) {});
  EXPECT_EQ(Popup.Bottom, Box->ClientToScreen({0, 0}).Y);
  EXPECT_EQ(Popup.Width(), 300);
  // An empty list does not open.
  EXPECT_EQ(DropDownList(*Box, TDropDownRequest{}), -1);
}

TEST_F(DropListTest, TheMouseHighlightsAndAClickChooses) {
  const TDropDownRequest R = Numbers(5);
  EXPECT_EQ(Run(R, [&](TForm& F) { Host.Click(F, RowPoint(2).X, RowPoint(2).Y); }), 2);
  // Hovering moves the highlight that Return then takes.
  EXPECT_EQ(Run(R,
                [&](TForm& F) {
                  Host.MouseMove(F, RowPoint(3).X, RowPoint(3).Y);
                  Host.PressKey(F, VK_RETURN);
                }),
            3);
  // A click outside the list dismisses it.
  EXPECT_EQ(Run(R, [&](TForm& F) { Host.Click(F, F.Width() + 20, 5); }), -1);
}

TEST_F(DropListTest, LongListsScrollByBarKeysAndWheel) {
  TDropDownRequest R = Numbers(20, 5);
  // The highlight scrolls into view: End shows the last five rows.
  EXPECT_EQ(Run(R,
                [&](TForm& F) {
                  Host.PressKey(F, VK_END);
                  Host.Click(F, RowPoint(0).X, RowPoint(0).Y);
                }),
            15);
  // One wheel notch down scrolls three rows.
  EXPECT_EQ(Run(R,
                [&](TForm& F) {
                  Host.MouseWheel(F, 10, 10, -120);
                  Host.Click(F, RowPoint(0).X, RowPoint(0).Y);
                }),
            3);
  // The scroll bar's lower arrow scrolls a row and does not choose.
  EXPECT_EQ(Run(R,
                [&](TForm& F) {
                  Host.Click(F, F.Width() - 5, F.Height() - 5);
                  EXPECT_EQ(F.ModalResult(), mrNone);
                  Host.Click(F, RowPoint(1).X, RowPoint(1).Y);
                }),
            2);
  // The list opens with its start row in view.
  R.ItemIndex = 12;
  EXPECT_EQ(Run(R, [&](TForm& F) { Host.PressKey(F, VK_RETURN); }), 12);
}

TEST_F(DropListTest, OwnerDrawingGetsTheHighlightedRow) {
  TDropDownRequest R = Numbers(4);
  R.ItemIndex = 1;
  R.ItemHeight = 30;
  std::vector<std::string> Calls;
  R.DrawItem = [&](TCanvas& C, int Index, const TRect& Rect, bool Selected) {
    Calls.push_back(std::to_string(Index) + (Selected ? "s" : "") + " h" +
                    std::to_string(Rect.Height()));
    EXPECT_EQ(C.Brush().Color(), Selected ? clHighlight : clWindow);
  };
  TBitmap Shot;
  std::vector<std::string> OnePaint;
  Run(R, [&](TForm& F) {
    Calls.clear();
    Host.PaintTo(F, Shot);
    OnePaint = Calls;
  });
  EXPECT_EQ(OnePaint, (std::vector<std::string>{"0 h30", "1s h30", "2 h30", "3 h30"}));
  EXPECT_EQ(Shot.Height(), 4 * 30 + 2);
}

} // namespace
