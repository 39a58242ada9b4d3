// Container growth, removal, queries, bulk edits, data sharing, joint layers and labels.
#include <gtest/gtest.h>

#include <functional>

#include <limits>
#include <memory>

#include "ZEF_rirove.h"
#include "host/headless.h"

using namespace zef;

namespace {

// Each test gets a fresh fixture: Host is installed as the host before the test and removed
// afterwards, so nothing is left pointing at the destroyed member. Host also records messages,
// which SharingData checks. C is built with a null argument.
class RIroveContainer : public ::testing::Test {
protected:
  void SetUp() override { SetHost(&Host); }
  void TearDown() override { SetHost(nullptr); }
  THeadlessHost Host;
  TRIrove C{nullptr};
};

TEST_F(RIroveContainer, GrowsByAllocSize) {
  EXPECT_EQ(C.DataAllocated(), 0);
  C.SetAllocSize(0);  // ignored
  C.SetAllocSize(1000001);  // ignored
  // Both values above were refused, so the default step of 1000 records is still in force.
  EXPECT_EQ(C.AllocSize(), 1000);
  std::vector<int32_t> Seen;
  for (int I = 0; I < 2500; ++I) {
    C.MarkAt(1.0 * I, 0.0, 1);
    // Records DataAllocated only when it changes, so Seen lists the growth steps: 1000 after the
    // 1st mark, 2000 after the 1001st, 3000 after the 2001st.
    if (Seen.empty() || Seen.back() != C.DataAllocated()) Seen.push_back(C.DataAllocated());
  }
  EXPECT_EQ(Seen, (std::vector<int32_t>{1000, 2000, 3000}));
  EXPECT_EQ(C.NumItems(), 2500);
  EXPECT_EQ(C.ItemCount(tkMarkAt), 2500);
}

// A million appends with the default AllocSize: the allocated length steps by 1000 records
// as promised, the storage beneath it grows geometrically (a few dozen reallocations, not a
// thousand), in both containers.
TEST_F(RIroveContainer, StorageGrowsGeometricallyWhateverAllocSize) {
  for (bool Anno : {false, true}) {
    SCOPED_TRACE(Anno ? "annotations" : "data");
    C.SetAnnoMode(Anno);
    int64_t Last = -1;
    int Growths = 0;
    // One MoveTo plus 999999 DrawTo calls gives exactly 1000000 items per container.
    C.MoveTo(0.0, 0.0);
    for (int I = 1; I < 1000000; ++I) {
      C.DrawTo(1.0 * I, 1.0);
      const int64_t Now = Anno ? C.AnnoStorage() : C.DataStorage();
      // Counts each change in the size of the underlying storage; the bounds below allow at most
      // 40 reallocations and a final capacity between 1 and 2 times the item count.
      if (Now != Last) ++Growths, Last = Now;
    }
    EXPECT_EQ(Anno ? C.NumAnnos() : C.NumItems(), 1000000);
    EXPECT_EQ(Anno ? C.AnnoAllocated() : C.DataAllocated(), 1000000);
    EXPECT_LE(Growths, 40);
    EXPECT_GE(Last, 1000000);
    EXPECT_LE(Last, 2000000);
  }
}

// On an empty container index 0 is already out of range.
TEST_F(RIroveContainer, ReadsOutsideGiveNoneAndWritesAreIgnored) {
  EXPECT_EQ(C.DataContainer(0).ItemKind, tkNone);
  EXPECT_EQ(C.TypeOfFirstItem(), tkNone);
  EXPECT_EQ(C.TypeOfLastItem(), tkNone);
  TrcChartItem It;
  It.ItemKind = tkLine;
  C.SetDataContainer(0, It);
  C.SetAnnoContainer(-1, It);
  EXPECT_EQ(C.NumItems(), 0);
  // -1 means no item was found.
  EXPECT_EQ(C.SearchDataItem(0, 0, 0, 255, tkEverything), -1);
}

// The items start as [MarkAt, Line, MoveTo]. Removal must also lower the per-kind counter of each
// item it drops.
TEST_F(RIroveContainer, RemovingKeepsCountersRight) {
  C.MarkAt(1.0, 1.0, 1);
  C.Line(0.0, 0.0, 1.0, 1.0);
  C.MoveTo(2.0, 2.0);
  C.RemoveItem(0);
  EXPECT_EQ(C.ItemCount(tkMarkAt), 0);
  EXPECT_EQ(C.TypeOfFirstItem(), tkLine);
  C.RemoveItem(7);  // ignored
  C.RemoveLastItem();
  EXPECT_EQ(C.ItemCount(tkMoveTo), 0);
  EXPECT_EQ(C.NumItems(), 1);
  C.RemoveFirstItem();  // the only item: the container empties
  EXPECT_EQ(C.NumItems(), 0);
  EXPECT_EQ(C.DataAllocated(), 0);
  EXPECT_EQ(C.ItemCount(tkLine), 0);
  // Regression: removing the last item of an empty container used index -1.
  C.RemoveLastItem();
  EXPECT_EQ(C.NumItems(), 0);
  EXPECT_EQ(C.ItemCount(tkNone), 0);
}

// Classes alternate 0,1,0,1,0,1 and layers are 1,1,1,2,2,2, so class 1 holds I = 1, 3, 5 and layer
// 2 holds I = 3, 4, 5.
TEST_F(RIroveContainer, RemoveByClassAndLayerCompactInOrder) {
  for (int I = 0; I < 6; ++I) {
    C.SetClassDefault(static_cast<uint8_t>(I % 2));
    C.SetActiveLayer(I < 3 ? 1 : 2);
    C.MarkAt(1.0 * I, 0.0, 1);
  }
  EXPECT_EQ(C.RemoveItemsByClass(1), 3);
  EXPECT_EQ(C.NumItems(), 3);
  // The survivors I = 0, 2, 4 keep their order, so index 1 is the mark at x = 2. Of them only I =
  // 4 lies on layer 2.
  EXPECT_EQ(C.DataContainer(1).x, 2.0);
  EXPECT_EQ(C.ItemCount(tkMarkAt), 3);
  EXPECT_EQ(C.FindUsedLayers(), (TLayerSet{liLayer1, liLayer2}));
  EXPECT_EQ(C.RemoveItemsByLayer(2), 1);
  EXPECT_EQ(C.FindUsedLayers(), (TLayerSet{liLayer1}));
  C.ClearGraf();
  EXPECT_EQ(C.NumItems(), 0);
  EXPECT_EQ(C.ItemCount(tkMarkAt), 0);
}

// SetItemParams moves an item from one kind's counter to another's and refuses tkEverything as a
// kind.
TEST_F(RIroveContainer, SetItemParamsMovesCounts) {
  C.MarkAt(1.0, 1.0, 1);
  TrcChartItem It = C.GetItemParams(0);
  It.ItemKind = tkLine;
  C.SetItemParams(0, It);
  EXPECT_EQ(C.ItemCount(tkMarkAt), 0);
  EXPECT_EQ(C.ItemCount(tkLine), 1);
  It.ItemKind = tkEverything;
  C.SetItemParams(0, It);  // ignored
  EXPECT_EQ(C.TypeOfFirstItem(), tkLine);
  // Writing the container directly leaves the counters alone.
  It.ItemKind = tkRect;
  C.SetDataContainer(0, It);
  EXPECT_EQ(C.ItemCount(tkLine), 1);
}

// Rows give tags 0x10, 0x11, 0x21, 0x30 with classes 1, 2, 1, 1. Class 255 acts as any class and a
// tag mask of 0 matches any tag.
TEST_F(RIroveContainer, SearchAndCount) {
  C.SetAnnoMode(true);
  struct TRow { int32_t Tag; uint8_t Class; bool Mark; };
  const TRow Rows[] = {{0x10, 1, true}, {0x11, 2, false}, {0x21, 1, true}, {0x30, 1, false}};
  for (const TRow& R : Rows) {
    C.SetDataTag(R.Tag);
    C.SetClassDefault(R.Class);
    if (R.Mark) C.MarkAt(0.0, 0.0, 1);
    else C.MoveTo(0.0, 0.0);
  }
  EXPECT_EQ(C.SearchAnnoItem(0, 0, 0, 255, tkEverything), 0);
  // Searching starts at index 1, which skips the mark at 0.
  EXPECT_EQ(C.SearchAnnoItem(1, 0, 0, 255, tkMarkAt), 2);
  EXPECT_EQ(C.SearchAnnoItem(0, 0x01, 0x0F, 255, tkEverything), 1);  // low nibble 1
  // High nibble 2, class 1 and kind MarkAt together match only the 0x21 row at index 2.
  EXPECT_EQ(C.SearchAnnoItem(0, 0x20, 0xF0, 1, tkMarkAt), 2);
  EXPECT_EQ(C.SearchAnnoItem(-1, 0, 0, 255, tkEverything), -1);
  EXPECT_EQ(C.SearchAnnoItem(0, 0, 0, 3, tkEverything), -1);
  EXPECT_EQ(C.CountAnnos(0, 0, 1, tkEverything), 3);
  // Only tags 0x10 and 0x11 have high nibble 1.
  EXPECT_EQ(C.CountAnnos(0x10, 0xF0, 255, tkEverything), 2);
  // Classes are counted once per list entry: 3 (class 1) + 1 (class 2) + 3 (class 1 again) = 7.
  EXPECT_EQ(C.CountAnnoByClass({1, 2, 1}), 7);
}

// Items: 0 MoveTo(0,0), 1 Line(1,1,9,9), 2 MarkAt(10,10), 3 MarkAt(11,5).
TEST_F(RIroveContainer, MarkRecolourAndScale) {
  C.MoveTo(0.0, 0.0);
  C.Line(1.0, 1.0, 9.0, 9.0);
  C.MarkAt(10.0, 10.0, 1);
  C.MarkAt(11.0, 5.0, 1);
  // The window [0,10] x [0,10] includes its edges, so items 0, 1 and 2 get class 3, while item 3
  // at x = 11 is left out.
  EXPECT_EQ(C.MarkItemsInWindow(10, 10, 0, 0, tkEverything, 3), 3);  // bounds swapped
  // Class 255 and kind tkNone mark nothing.
  EXPECT_EQ(C.MarkItemsInWindow(0, 0, 20, 20, tkEverything, 255), 0);
  EXPECT_EQ(C.MarkItemsInWindow(0, 0, 20, 20, tkNone, 4), 0);
  // Item 0 is a MoveTo, so it keeps class 3 while items 1 to 3 take class 7.
  C.MarkAllItems(tkNotMoveTo, 7);
  EXPECT_EQ(C.DataContainer(0).ItemClass, 3);
  EXPECT_EQ(C.DataContainer(3).ItemClass, 7);
  C.NewColorOfClassItems(0xABCDEF, 7);
  EXPECT_EQ(C.DataContainer(0).Color, 0u);
  EXPECT_EQ(C.DataContainer(1).Color, 0xABCDEFu);
  // The arguments act as x*2+1 and y*3-1 on class 7 items, so the line's end (9,9) becomes (19,26)
  // and mark 2 becomes (21,29).
  C.ScaleSelectedItems(2, 1, 3, -1, 7);
  EXPECT_EQ(C.DataContainer(1).x2, 19.0);  // line: second point too
  EXPECT_EQ(C.DataContainer(1).y2, 26.0);
  EXPECT_EQ(C.DataContainer(0).x, 0.0);  // class 3 untouched
  C.ScaleItem(99, 2, 0, 2, 0);  // ignored
  // Item 2's y goes from 29 to 29*1+5 = 34.
  C.ScaleItem(2, 1, 0, 1, 5);
  EXPECT_EQ(C.DataContainer(2).y, 34.0);
}

// With nothing inside the window the outputs keep their sentinels: the minimum stays at the
// largest double and the maximum at its negative.
TEST_F(RIroveContainer, FindMinMaxUsesPointsStrictlyInside) {
  double MinX, MinY, MaxX, MaxY;
  C.FindMinMax(0, 0, 0, 10, 10, MinX, MinY, MaxX, MaxY);
  EXPECT_EQ(MinX, std::numeric_limits<double>::max());
  EXPECT_EQ(MaxY, -std::numeric_limits<double>::max());
  C.Line(1.0, 2.0, 8.0, 9.0);
  C.MarkAt(10.0, 5.0, 1);  // on the window edge: excluded
  C.DrawToRelPix(int32_t{3}, int32_t{3});  // relative pixels never count
  C.SetActiveLayer(2);
  C.MarkAt(0.5, 0.5, 1);
  // Layer 1 leaves out the layer-2 mark, so only the line's ends (1,2) and (8,9) count.
  C.FindMinMax(1, 0, 0, 10, 10, MinX, MinY, MaxX, MaxY);
  EXPECT_EQ(MinX, 1.0);
  EXPECT_EQ(MinY, 2.0);
  EXPECT_EQ(MaxX, 8.0);
  EXPECT_EQ(MaxY, 9.0);
  // Layer 0 also takes in the layer-2 mark at (0.5,0.5).
  C.FindMinMax(0, 0, 0, 10, 10, MinX, MinY, MaxX, MaxY);
  EXPECT_EQ(MinX, 0.5);
}

// Once B uses A's data, appends through either object land in one store and in A's counters.
TEST_F(RIroveContainer, SharingData) {
  TRIrove A(nullptr), B(nullptr), D(nullptr), E(nullptr), F(nullptr), G(nullptr);
  B.SetUseDataOf(&A);
  A.MarkAt(1.0, 1.0, 1);
  B.MarkAt(2.0, 2.0, 1);
  EXPECT_EQ(A.NumItems(), 2);
  EXPECT_EQ(B.NumItems(), 2);
  EXPECT_EQ(A.ItemCount(tkMarkAt), 2);
  // A user of a user becomes a user of the owner.
  D.SetUseDataOf(&B);
  EXPECT_EQ(D.UseDataOf(), &A);
  E.SetUseDataOf(&A);
  F.SetUseDataOf(&A);
  // B, D, E and F are A's four users; G, a fifth, is refused with the first message below.
  EXPECT_EQ(A.NumDataUsers(), 4);
  G.SetUseDataOf(&A);
  EXPECT_EQ(G.UseDataOf(), nullptr);
  // Both calls are refused: A cannot become a user while it has users of its own, and G cannot use
  // itself.
  A.SetUseDataOf(&G);
  G.SetUseDataOf(&G);
  const std::vector<std::string> Expected = {
      "RIrove: Max. number of data shares exceeded",
      "RIrove: Cannot use foreign data. Other RIroves are using my own data.",
      "RIrove: Cannot share data with myself"};
  EXPECT_EQ(Host.MessageTexts(), Expected);
  // Leaving keeps a copy of the shared items, independent of the owner.
  B.SetUseDataOf(nullptr);
  EXPECT_EQ(A.NumDataUsers(), 3);
  EXPECT_EQ(B.NumItems(), 2);
  B.MarkAt(3.0, 3.0, 1);
  EXPECT_EQ(A.NumItems(), 2);
}

// Regression: a user of a destroyed owner kept a reference to the freed chart.
TEST_F(RIroveContainer, UsersFallBackWhenTheOwnerIsDestroyed) {
  // User's own item is kept aside while it shares, and it comes back once the owner is gone.
  TRIrove User(nullptr);
  User.MarkAt(5.0, 5.0, 3);
  {
    TRIrove Owner(nullptr);
    Owner.MarkAt(1.0, 1.0, 1);
    Owner.MarkAt(2.0, 2.0, 1);
    User.SetUseDataOf(&Owner);
    EXPECT_EQ(User.NumItems(), 2);
  }
  EXPECT_EQ(User.UseDataOf(), nullptr);
  EXPECT_EQ(User.NumItems(), 1);
  // The one item left is User's own mark, recognised by its Param3 of 3.
  EXPECT_EQ(User.DataContainer(0).Param3, 3);
  User.MarkAt(6.0, 6.0, 3);
  EXPECT_EQ(User.NumItems(), 2);
  // And an owner outlives a destroyed user without a dangling entry.
  TRIrove Owner2(nullptr);
  {
    TRIrove Temp(nullptr);
    Temp.SetUseDataOf(&Owner2);
    EXPECT_EQ(Owner2.NumDataUsers(), 1);
  }
  // Destroying Temp takes it off Owner2's list of users.
  EXPECT_EQ(Owner2.NumDataUsers(), 0);
}

// SetRange takes the layer, then low x, low y, high x, high y.
TEST_F(RIroveContainer, JointLayers) {
  C.SetRange(1, 0, 0, 10, 100);
  C.SetRange(2, 50, 5, 60, 6);
  TJointLayers& J = C.JointLayers();
  J.SetL02xControlledBy(1);
  EXPECT_EQ(J.L02xControlledBy(), 1);
  // Joining copies layer 1's x range at once; layer 2's y range (5 to 6) stays unchanged.
  EXPECT_EQ(C.ScalePropsX(2).RangeLow(), 0.0);
  EXPECT_EQ(C.ScalePropsX(2).RangeHigh(), 10.0);
  EXPECT_EQ(C.ScalePropsY(2).RangeHigh(), 6.0);
  // A controlled axis follows its controller.
  C.SetRange(1, 20, 0, 30, 100);
  EXPECT_EQ(C.ScalePropsX(2).RangeLow(), 20.0);
  // Runs Call and returns the message of any EZEFRIroveError it throws, or "no error" if it throws
  // none.
  const auto Message = [&](auto Call) {
    try {
      Call();
    } catch (const EZEFRIroveError& E) {
      return E.Message();
    }
    return std::string("no error");
  };
  // Layer 1 cannot be controlled by layer 2 while layer 2 follows layer 1. Layer numbers above 2
  // are refused.
  EXPECT_EQ(Message([&] { J.SetL01xControlledBy(2); }), "Destination layer 2 is already joined");
  EXPECT_EQ(Message([&] { J.SetL02xControlledBy(3); }), "Destination layer 3 is out of range");
  J.SetL02xControlledBy(2);  // controls itself again
  J.SetL02yControlledBy(1);
  EXPECT_EQ(Message([&] { J.SetL01yControlledBy(2); }), "Destination layer 2 is already joined");
  TJointLayers Free;
  Free.SetL01yControlledBy(2);
  EXPECT_EQ(Message([&] { Free.SetL02yControlledBy(1); }), "Destination layer 1 is already joined");
  TJointLayers Joined;
  Joined.SetL02xControlledBy(1);
  // A layer controlled by itself raises no conflict.
  Joined.SetL01xControlledBy(1);
  EXPECT_EQ(Joined.L01xControlledBy(), 1);
}

// AddTextLabel returns a 1-based label index and 0 when no slot is free. There are 30 slots, and
// clearing them makes numbering start again at 1.
TEST_F(RIroveContainer, TextLabels) {
  EXPECT_EQ(C.AddTextLabel(1, 2, 0x0000FF, "first", 0), 1);
  const TTextLabel& L = C.TextLabels(1);
  EXPECT_EQ(L.Mode(), tlsimple);
  EXPECT_TRUE(L.Visible());
  EXPECT_EQ(L.Caption(), "first");
  EXPECT_EQ(L.Font().Color(), 0x0000FFu);
  EXPECT_EQ(L.ColorBkg(), C.ChartColor());
  C.TextLabels(1).SetTxtLblMode(tlShadow);
  C.TextLabels(1).SetTxtLblShadowDx(5);
  // With a last argument of 1 the new label takes the shadow mode and offset that were set on
  // label 1.
  EXPECT_EQ(C.AddTextLabel(3, 4, 0, "second", 1), 2);
  EXPECT_EQ(C.TextLabels(2).Mode(), tlShadow);
  EXPECT_EQ(C.TextLabels(2).ShadowDx(), 5);
  for (int I = 3; I <= 30; ++I) EXPECT_EQ(C.AddTextLabel(0, 0, 0, "x", 0), I);
  EXPECT_EQ(C.AddTextLabel(0, 0, 0, "no room", 0), 0);
  C.ClearAllTextLabels();
  EXPECT_EQ(C.AddTextLabel(0, 0, 0, "again", 0), 1);
  C.SetName("Chart1");
  try {
    // The error names the component, which is why SetName is called first.
    C.TextLabels(31);
    FAIL();
  } catch (const EZEFRIroveError& E) {
    EXPECT_EQ(E.Message(), "Component \"Chart1\": invalid index into TextLabel array");
  }
}

// C uses Owner's data, so its two items and long text are stored in Owner. The copy takes them
// over as its own items and is not a user of Owner.
TEST_F(RIroveContainer, AssignCopiesItemsButNotSharing) {
  TRIrove Owner(nullptr);
  C.SetUseDataOf(&Owner);
  C.MarkAt(1.0, 1.0, 1);
  C.Text(0.0, 0.0, 10, "a text of more than fifteen");
  C.SetAnnoMode(true);
  C.Line(0.0, 0.0, 1.0, 1.0);
  C.SetAnnoMode(false);
  C.SetGridStyle(gsLines);
  C.SetRange(1, 2, 3, 4, 5);
  TRIrove Copy(nullptr);
  Copy.Assign(C);
  EXPECT_EQ(Copy.NumItems(), 2);
  EXPECT_EQ(Copy.NumAnnos(), 1);
  EXPECT_EQ(Copy.DataLongText(1), "a text of more than fifteen");
  EXPECT_EQ(Copy.GridStyle(), gsLines);
  EXPECT_EQ(Copy.ScalePropsX(1).RangeLow(), 2.0);
  EXPECT_EQ(Copy.UseDataOf(), nullptr);
  Copy.MarkAt(2.0, 2.0, 1);
  // Copy's append does not reach C's items, which are stored in Owner.
  EXPECT_EQ(C.NumItems(), 2);
  // The copy's settings objects report to the copy, not to the original.
  Copy.ScalePropsX(1).SetRangeLow(0);
  EXPECT_EQ(C.ScalePropsX(1).RangeLow(), 2.0);
}

} // namespace
