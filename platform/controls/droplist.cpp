// The drop-down list: a borderless modal form of rows with an optional scroll bar.
#include "controls/droplist.h"

#include <algorithm>

#include "controls/controlpaint.h"
#include "controls/forms.h"
#include "controls/screen.h"
#include "graphics/colors.h"

namespace zef {

namespace {

// Rows the wheel scrolls per notch (a notch is a WheelDelta of 120).
constexpr int kWheelRows = 3;

// Holds a reference to the caller's request for the whole modal run, so the request must outlive
// the form. FTop is the first visible row, FIndex the highlighted row (-1 for none) and FChosen is
// set only by Choose.
class TDropListForm : public TForm {
public:
  TDropListForm(TControl& Control, const TDropDownRequest& Request)
      : TForm(nullptr), FRequest(Request), FScroll(sbVertical) {
    SetBorderStyle(bsNone);
    SetColor(clWindow);
    Font().Assign(Request.Font ? *Request.Font : Control.Font());
    TCanvas& C = Canvas();
    C.Font().Assign(Font());
    // With no ItemHeight, a row is the text height of "Ag" plus 2 pixels.
    FRowHeight = Request.ItemHeight > 0 ? Request.ItemHeight : C.TextHeight("Ag") + 2;
    // DropDownList never builds the form for an empty list, so Count() is at least 1 and the clamp
    // bounds are ordered. For example, 20 items with DropDownCount 8 give 8 rows, and with
    // 16-pixel rows H is 8 * 16 + 2 = 130, the 2 being the frame.
    FRows = std::clamp(Request.DropDownCount, 1, Count());
    const int32_t W = Request.Width > 0 ? Request.Width : Control.Width();
    const int32_t H = FRows * FRowHeight + 2;
    // Under the control, or above it when the screen ends first; never off the right edge.
    TPoint P = Control.ClientToScreen({0, Control.Height()});
    // The list moves above the control only when it fits there whole; otherwise it stays below
    // even if it runs off the bottom.
    if (P.Y + H > Screen().Height()) {
      const int32_t Above = Control.ClientToScreen({0, 0}).Y - H;
      if (Above >= 0) P.Y = Above;
    }
    // For example, on a 1024-pixel screen a 200-wide list at X 900 moves to 824; a list wider than
    // the screen is pinned at 0.
    P.X = std::max(0, std::min(P.X, Screen().Width() - W));
    SetBounds(P.X, P.Y, W, H);

    if (Count() > FRows) {
      // The bar sits inside the one-pixel frame, against its right side.
      FScroll.SetBounds({W - 1 - TScrollBarArea::Size, 1, W - 1, H - 1});
      // The bar's range is the item indexes and its page is the visible rows, so its position is
      // the same number as FTop.
      FScroll.SetParams(0, 0, Count() - 1, FRows);
      FScroll.OnScroll = [this](TScrollCode Code, int32_t Pos) {
        ScrollTo(FScroll.ScrolledPosition(Code, Pos));
      };
    }
    FIndex = Request.ItemIndex >= 0 && Request.ItemIndex < Count() ? Request.ItemIndex : -1;
    // Centres the preselected row where possible. Item 15 with 8 rows asks for top 11, which
    // ScrollTo then clamps to at most Count() - FRows.
    if (FIndex >= 0) ScrollTo(FIndex - FRows / 2);
  }

  int Chosen() const { return FChosen; }

  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override {
    TForm::MouseDown(Button, Shift, X, Y);
    // A click outside the client area arrives here during the modal run and dismisses the list.
    if (!PtInRect(ClientRect(), {X, Y})) {
      SetModalResult(mrCancel);
      return;
    }
    // A press on the bar starts a drag; moves and the release then go to the bar instead of the
    // rows until the button comes up.
    if (HasScrollBar() && FScroll.MouseDown({X, Y})) {
      FScrolling = true;
      Invalidate();
    }
  }
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override {
    TForm::MouseMove(Shift, X, Y);
    if (FScrolling) {
      FScroll.MouseMove({X, Y});
      return;
    }
    const int Row = RowAt({X, Y});
    if (Row >= 0) SetHighlight(Row);
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override {
    TForm::MouseUp(Button, Shift, X, Y);
    if (FScrolling) {
      FScrolling = false;
      FScroll.MouseUp({X, Y});
      Invalidate();
      return;
    }
    const int Row = RowAt({X, Y});
    if (Button == mbLeft && Row >= 0) Choose(Row);
  }
  bool DoMouseWheel(TShiftState, int32_t WheelDelta, TPoint) override {
    // Deltas smaller than a full notch still count as one notch in their direction. A delta of 240
    // gives 2 notches, and a positive delta moves 6 rows toward the top.
    const int Notches = WheelDelta / 120 != 0 ? WheelDelta / 120 : (WheelDelta > 0 ? 1 : -1);
    ScrollTo(FTop - Notches * kWheelRows);
    return true;
  }
  void KeyDown(uint16_t& Key, TShiftState Shift) override {
    const int Last = Count() - 1;
    // Paging keeps one row of the old page in view, and it is at least 1 when only one row shows.
    const int Page = std::max(1, FRows - 1);
    switch (Key) {
      case VK_UP:
        if (Shift.Contains(ssAlt)) Finish(FIndex);
        else MoveHighlight(FIndex < 0 ? 0 : FIndex - 1);
        break;
      case VK_DOWN: MoveHighlight(FIndex + 1); break;
      case VK_PRIOR: MoveHighlight(FIndex - Page); break;
      // With no highlight, Page Down lands on row Page rather than on Page - 1.
      case VK_NEXT: MoveHighlight(FIndex < 0 ? Page : FIndex + Page); break;
      case VK_HOME: MoveHighlight(0); break;
      case VK_END: MoveHighlight(Last); break;
      case VK_RETURN:
      case VK_F4: Finish(FIndex); break;
      case VK_ESCAPE: SetModalResult(mrCancel); break;
      default: TForm::KeyDown(Key, Shift); return;
    }
    // Keys handled here are marked as used; the default branch returns before this line so the
    // form still sees the others.
    Key = 0;
  }

protected:
  void Paint() override {
    TCanvas& C = Canvas();
    const TRect Inner = DrawFlatBorder(C, ClientRect());
    const int32_t Right = HasScrollBar() ? FScroll.Bounds().Left : Inner.Right;
    // Only the visible rows are painted. Each row is filled and clipped before an owner-drawn row
    // is handed to DrawItem.
    for (int Row = FTop; Row < std::min(Count(), FTop + FRows); ++Row) {
      const TRect R = RowRect(Row, Right);
      const bool Selected = Row == FIndex;
      const TClipScope Clip(C, R);
      C.Font().Assign(Font());
      C.Font().SetColor(Selected ? clHighlightText : clWindowText);
      C.Brush().SetStyle(bsSolid);
      C.Brush().SetColor(Selected ? clHighlight : clWindow);
      C.FillRect(R);
      if (FRequest.DrawItem) {
        FRequest.DrawItem(C, Row, R, Selected);
      } else {
        const std::string& Text = FRequest.Items[static_cast<std::size_t>(Row)];
        // The text is indented 2 pixels and centred vertically in the row.
        C.TextOut(R.Left + 2, R.Top + (R.Height() - C.TextHeight(Text)) / 2, Text);
      }
    }
    if (HasScrollBar()) FScroll.Paint(C);
  }

private:
  int Count() const { return static_cast<int>(FRequest.Items.size()); }
  bool HasScrollBar() const { return Count() > FRows; }
  TRect RowRect(int Row, int32_t Right) const {
    const int32_t Top = 1 + (Row - FTop) * FRowHeight;
    return {1, Top, Right, Top + FRowHeight};
  }
  // The row under P, or -1 outside the rows (on the frame or the scroll bar).
  int RowAt(TPoint P) const {
    const int32_t Right = HasScrollBar() ? FScroll.Bounds().Left : Width() - 1;
    // Points on the frame, on the scroll bar or below the last visible row are not rows.
    if (P.X < 1 || P.X >= Right || P.Y < 1 || P.Y >= 1 + FRows * FRowHeight) return -1;
    const int Row = FTop + (P.Y - 1) / FRowHeight;
    return Row < Count() ? Row : -1;
  }
  void ScrollTo(int Top) {
    // The top is clamped to 0 through Count() - FRows; 20 items in 8 rows allow tops 0 to 12. The
    // bar's position is set even when the top does not change, so a dragged thumb snaps back to a
    // valid row.
    Top = std::clamp(Top, 0, std::max(0, Count() - FRows));
    if (HasScrollBar()) FScroll.SetPosition(Top);
    if (Top == FTop) return;
    FTop = Top;
    Invalidate();
  }
  void SetHighlight(int Row) {
    if (Row == FIndex) return;
    FIndex = Row;
    Invalidate();
  }
  // Moves the highlight (clamped to the list) and scrolls it into view.
  void MoveHighlight(int Row) {
    // Clamps to the list, then scrolls only as far as needed to show the new highlight at the top
    // or bottom edge.
    SetHighlight(std::clamp(Row, 0, Count() - 1));
    if (FIndex < FTop) ScrollTo(FIndex);
    else if (FIndex >= FTop + FRows) ScrollTo(FIndex - FRows + 1);
  }
  void Choose(int Row) {
    FChosen = Row;
    SetModalResult(mrOk);
  }
  // Ends the run with Row chosen, or dismissed when nothing is highlighted.
  void Finish(int Row) {
    if (Row >= 0) Choose(Row);
    else SetModalResult(mrCancel);
  }

  const TDropDownRequest& FRequest;
  TScrollBarArea FScroll;
  int32_t FRowHeight = 16;
  int FRows = 1;
  int FTop = 0;
  int FIndex = -1;
  int FChosen = -1;
  bool FScrolling = false;
};

} // namespace

int DropDownList(TControl& Control, const TDropDownRequest& Request) {
  if (Request.Items.empty()) return -1;
  TDropListForm Form(Control, Request);
  // Any result other than mrOk, including a cancel from a click outside, gives -1.
  return Form.ShowModal() == mrOk ? Form.Chosen() : -1;
}

} // namespace zef
