// Chart data and annotation files, copying annotations and the item listing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>

#include "ZEF_rirove.h"
#include "controls/application.h"
#include "controls/forms.h"
#include "host/headless.h"
#include "support/temp_dir.h"

using namespace zef;

namespace {

// Long enough that the chart keeps it apart from the 104-byte item record. A saved file carries it
// after the records, ending in CR LF, which the save and append tests check.
const std::string kLong = "a text far longer than a short string";

// Two unparented charts with the same size and layer-1 range, so a file saved from one and loaded
// into the other can be compared pixel for pixel. TempDirTest provides Path, Get and Put for the
// files.
class RIroveFiles : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    SetHost(&Host);
    // Both charts need identical bounds and ranges, or the same items would render to different
    // pixels and the comparisons would fail.
    for (TRIrove* X : {&A, &B}) {
      X->SetBounds(0, 0, 280, 200);
      X->SetRange(1, 0, 0, 10, 100);
    }
  }
  void TearDown() override {
    // Detached before the temporary directory goes, in the reverse order of SetUp.
    SetHost(nullptr);
    TempDirTest::TearDown();
  }
  // A line, a mark and a text item with a long text.
  void Fill(TRIrove& X) {
    // The three items below plus the header record give the 4 x 104 = 416 bytes that the file
    // tests cut and index by, before the long text.
    X.SetDataColor(0x0000FF);
    X.Line(1.0, 20.0, 9.0, 80.0);
    X.MarkAt(5.0, 50.0, 2);
    // kLong ends up as the file's tail after the records, not inside the text item's record.
    X.Text(2.0, 30.0, 10, kLong);
  }
  // The retained data area as it is, and as a full redraw (ShowGraf) makes it.
  static std::vector<uint32_t> Retained(const TRIrove& X) {
    // Reads the data-area bitmap as it stands, row by row through ScanLine, so the vector holds
    // Height x Width pixels in row order and two vectors compare whole pictures.
    const TBitmap& Bm = X.DataAreaBitmap();
    std::vector<uint32_t> P;
    for (int32_t Y = 0; Y < Bm.Height(); ++Y)
      P.insert(P.end(), Bm.ScanLine(Y), Bm.ScanLine(Y) + Bm.Width());
    return P;
  }
  static std::vector<uint32_t> Pixels(TRIrove& X) {
    // ShowGraf first, so the result is a complete redraw, unlike Retained, which returns whatever
    // was last painted.
    X.ShowGraf();
    return Retained(X);
  }
  THeadlessHost Host;
  TRIrove A{nullptr};
  TRIrove B{nullptr};
};

TEST_F(RIroveFiles, EmptyChartSavesAHeaderOnly) {
  A.SaveData(Path("e.dat"));
  const std::string Bytes = Get("e.dat");
  // Exactly one 104-byte record: the header, with no items and no long texts.
  ASSERT_EQ(Bytes.size(), 104u);
  uint8_t Raw[104];
  std::memcpy(Raw, Bytes.data(), 104);
  const TrcChartItem H = ChartItemFromBytes(Raw);
  EXPECT_EQ(ChartItemText(H), "[DATAFORMAT]");
  // LWid -2 is the header mark; BadFilesLeaveTheChartAlone zeroes it to get a refused file.
  EXPECT_EQ(H.LWid, -2);
  EXPECT_EQ(H.FillColor, 0x00FFFFFFu);
  EXPECT_EQ(H.ShadowColor, 0x00808080u);
  Fill(B);
  // A non-appending load replaces the chart's contents. B's three items from Fill go, although the
  // file holds none, and the result is 0 items loaded.
  EXPECT_EQ(B.LoadData(Path("e.dat"), false), 0);
  EXPECT_EQ(B.NumItems(), 0);
  EXPECT_EQ(B.ItemCount(tkLine), 0);
}

TEST_F(RIroveFiles, SavedChartLoadsIntoAnotherAndRendersTheSame) {
  Fill(A);
  A.SaveData(Path("a.dat"));
  const std::string Bytes = Get("a.dat");
  // 4 x 104 = 416 bytes of header and three item records, then the long text with CR LF.
  EXPECT_EQ(Bytes.substr(4 * 104), kLong + "\r\n");
  // The result counts items only, so the header record is not among the 3.
  EXPECT_EQ(B.LoadData(Path("a.dat"), false), 3);
  EXPECT_EQ(B.DataLongText(2), kLong);
  EXPECT_EQ(B.ItemCount(tkLine), 1);
  EXPECT_EQ(B.ItemCount(tkMarkAt), 1);
  EXPECT_EQ(Pixels(A), Pixels(B));
  // The counters follow the load, so removing keeps them right.
  B.RemoveItem(0);
  EXPECT_EQ(B.ItemCount(tkLine), 0);
}

TEST_F(RIroveFiles, AppendingRenumbersLongTexts) {
  Fill(A);
  A.SaveData(Path("a.dat"));
  // B holds two long texts of its own before the append.
  B.Text(1.0, 1.0, 10, kLong + " one");
  B.Text(1.0, 2.0, 10, kLong + " two");
  EXPECT_EQ(B.LoadData(Path("a.dat"), true), 3);
  // 2 own items + 3 loaded = 5, with the loaded ones at indexes 2 to 4.
  ASSERT_EQ(B.NumItems(), 5);
  // The appended text item is at index 4, and its LWid reads 3 with B already holding two long
  // texts. DataLongText still resolves it to kLong, and B's own first text is untouched.
  EXPECT_EQ(B.DataContainer(4).LWid, 3);
  EXPECT_EQ(B.DataLongText(4), kLong);
  EXPECT_EQ(B.DataLongText(0), kLong + " one");
}

// Loading file after file draws nothing at once: a chart on a form repaints in full once,
// when the loop runs, and so does a chart on the form that shows the same data; the
// pictures are those a full redraw gives. A chart without a parent is not painted at all
// (ShowGraf draws it).
TEST_F(RIroveFiles, LoadingFileAfterFileRepaintsOnceWhenTheLoopRuns) {
  Fill(A);
  A.SaveData(Path("a.dat"));
  TForm Form(nullptr);
  Form.SetBounds(0, 0, 600, 220);
  Form.Show();
  TRIrove OnForm(nullptr), User(nullptr);
  for (TRIrove* X : {&OnForm, &User}) {
    X->SetParent(&Form);
    X->SetBounds(X == &User ? 300 : 0, 0, 280, 200);
    X->SetRange(1, 0, 0, 10, 100);
  }
  // User draws OnForm's items, so loads into OnForm must also repaint User.
  User.SetUseDataOf(&OnForm);
  // Lets the initial paints happen before the counters are attached, so only renders caused by the
  // loads are counted.
  Application().ProcessMessages();
  std::map<const TObject*, int> Redraws;
  for (TRIrove* X : {&B, &OnForm, &User})
    X->OnBeforeRenderData = [&](TObject* Sender, TCanvas&, int32_t, int32_t) { ++Redraws[Sender]; };
  const auto Counts = [&] {
    return std::vector<int>{Redraws[&B], Redraws[&OnForm], Redraws[&User]};
  };

  // Five appending loads of 3 items each leave 15 items in B and in OnForm.
  for (int K = 0; K < 5; ++K) {
    ASSERT_EQ(B.LoadData(Path("a.dat"), true), 3);
    ASSERT_EQ(OnForm.LoadData(Path("a.dat"), true), 3);
  }
  // No load renders anything by itself, whether or not the chart is on a form.
  EXPECT_EQ(Counts(), (std::vector<int>{0, 0, 0}));
  Application().ProcessMessages();
  // One pass of the loop: B has no parent and stays at 0, while OnForm and its data user each
  // render once, not once per load.
  EXPECT_EQ(Counts(), (std::vector<int>{0, 1, 1}));
  Application().ProcessMessages();
  // The repaint request was used up by the first pass, so a second pass renders nothing.
  EXPECT_EQ(Counts(), (std::vector<int>{0, 1, 1}));
  for (TRIrove* X : {&OnForm, &User}) {
    ASSERT_EQ(X->NumItems(), 15);
    // Retained is taken before Pixels, because Pixels calls ShowGraf and would overwrite what the
    // loop painted.
    const std::vector<uint32_t> Painted = Retained(*X);
    EXPECT_TRUE(Painted == Pixels(*X)) << (X == &User ? "data user" : "data owner");
  }
}

TEST_F(RIroveFiles, AnnotationFilesAreSeparate) {
  // Annotation mode routes Text into the annotation container. It is switched off again to show
  // that SaveAnno writes annotations whatever the mode.
  A.SetAnnoMode(true);
  A.Text(1.0, 1.0, 10, kLong);
  A.SetAnnoMode(false);
  A.SaveAnno(Path("a.ann"));
  // A data load recognises an annotation file and refuses it with -2, the wrong-kind result.
  EXPECT_EQ(B.LoadData(Path("a.ann"), false), -2);
  EXPECT_EQ(B.LoadAnno(Path("a.ann"), false), 1);
  EXPECT_EQ(B.AnnoLongText(0), kLong);
}

TEST_F(RIroveFiles, BadFilesLeaveTheChartAlone) {
  Fill(A);
  A.SaveData(Path("a.dat"));
  const std::string Good = Get("a.dat");
  // B gets four items (Fill plus one extra mark); each failed or partial load below must leave
  // exactly these.
  Fill(B);
  B.MarkAt(7.0, 7.0, 1);
  // Taken with a full redraw so the final comparison shows no load left a trace in the picture.
  const std::vector<uint32_t> Before = Pixels(B);
  EXPECT_EQ(B.LoadData(Path("missing.dat"), false), -1);
  std::string NoMark = Good;
  for (int I = 56; I < 60; ++I) NoMark[static_cast<std::size_t>(I)] = 0;  // header LWid 0
  Put("nomark.dat", NoMark);
  // With the header mark gone, the file is refused as not a data file (-2).
  EXPECT_EQ(B.LoadData(Path("nomark.dat"), false), -2);
  std::string Huge = Good;
  // Bytes 88 to 91 are the header's item count, little endian.
  Huge[88] = Huge[89] = Huge[90] = '\xFF';  // Param1 = 0x7FFFFFFF, then negative
  Huge[91] = '\x7F';
  Put("huge.dat", Huge);
  EXPECT_EQ(B.LoadData(Path("huge.dat"), false), -1);
  // With the top byte 0xFF as well, the count reads as -1 in two's complement, which is refused
  // with -1 too.
  Huge[91] = '\xFF';
  Put("neg.dat", Huge);
  EXPECT_EQ(B.LoadData(Path("neg.dat"), false), -1);
  // Cut at every offset: either the load fails and nothing changed, or all items are there.
  for (std::size_t Cut = 0; Cut < Good.size(); ++Cut) {
    Put("cut.dat", Good.substr(0, Cut));
    const int32_t R = B.LoadData(Path("cut.dat"), true);
    if (Cut < 4 * 104) {
      ASSERT_EQ(R, -1) << Cut;
      ASSERT_EQ(B.NumItems(), 4) << Cut;
    } else {
      ASSERT_EQ(R, 3) << Cut;
      // The appended items sit at 4, 5 and 6. They are removed from the highest index down so
      // earlier indexes do not shift.
      B.RemoveItem(6);
      B.RemoveItem(5);
      B.RemoveItem(4);
    }
  }
  // After all the failed and undone loads, B renders exactly as before.
  EXPECT_EQ(Pixels(B), Before);
}

// Each failed load names the file and the cause; a good load clears the reason.
TEST_F(RIroveFiles, FailedLoadsSayWhy) {
  Fill(A);
  A.SaveData(Path("a.dat"));
  A.SaveAnno(Path("a.ann"));
  const std::string Good = Get("a.dat");
  // Only the count's top byte is set, which makes the count negative.
  std::string Neg = Good;
  Neg[91] = '\xFF';  // Param1 (the item count) negative
  std::string Huge = Good;
  Huge[88] = Huge[89] = Huge[90] = '\xFF';
  Huge[91] = '\x7F';  // 2147483647 items
  // 50 bytes is less than one header record.
  Put("short.dat", Good.substr(0, 50));
  // 3 x 104 = 312 bytes: the header and two items, while the header announces 3 items ending at 4
  // x 104 = 416.
  Put("cut.dat", Good.substr(0, 3 * 104));
  Put("neg.dat", Neg);
  Put("huge.dat", Huge);
  // Long enough to hold a header record, but it lacks the [DATAFORMAT] mark.
  Put("text.dat", std::string(200, 'x'));
  struct TCase {
    const char* File;
    int32_t Result;
    const char* Cause;
  } const Cases[] = {
      {"missing.dat", -1, "missing"},
      {"text.dat", -2, "not a chart data file (no [DATAFORMAT] header record)"},
      {"a.ann", -2, "not a chart data file (it is a chart annotation file)"},
      {"short.dat", -1, "truncated at byte 50"},
      {"cut.dat", -1, "truncated at byte 312, or its item count is too large: the header "
                      "announces 3 items, which would end at byte 416"},
      {"huge.dat", -1, "item count is too large: the header announces 2147483647 items"},
      {"neg.dat", -1, "invalid counts in the header"},
  };
  // Each case checks the result code, that the message starts with the file's path, that it names
  // the cause, and that B is still empty.
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.File);
    EXPECT_EQ(B.LoadData(Path(K.File), false), K.Result);
    EXPECT_NE(B.LastFileError().find("Chart file \"" + Path(K.File) + "\": "), std::string::npos)
        << B.LastFileError();
    EXPECT_NE(B.LastFileError().find(K.Cause), std::string::npos) << B.LastFileError();
    // B is never filled in this test, so every failed load must leave it with zero items.
    EXPECT_EQ(B.NumItems(), 0);
  }
  EXPECT_EQ(B.LoadAnno(Path("a.dat"), false), -2);
  EXPECT_NE(B.LastFileError().find("not a chart annotation file (it is a chart data file)"),
            std::string::npos);
  EXPECT_EQ(B.LoadData(Path("a.dat"), false), 3);
  // A successful load empties LastFileError left over from the failure just before.
  EXPECT_EQ(B.LastFileError(), "");
}

// A listing that cannot be written says so instead of failing silently.
TEST_F(RIroveFiles, SaveDataASCReportsWriteFailures) {
  Fill(A);
  // SaveDataASC reports success as a bool and writes the same ItemDescription listing, one entry
  // per item.
  ASSERT_TRUE(A.SaveDataASC(Path("list.txt")));
  EXPECT_EQ(A.LastFileError(), "");
  EXPECT_NE(Get("list.txt").find("elemtype: tkMarkAt"), std::string::npos);

  // A directory that does not exist: the file cannot be created, so the call returns false and the
  // message names the path.
  EXPECT_FALSE(A.SaveDataASC(Path("no/such/dir/list.txt")));
  EXPECT_NE(A.LastFileError().find("Cannot write the item listing \"" + Path("no/such/dir/list.txt")),
            std::string::npos) << A.LastFileError();

  // The device that is always full: creating works, every write fails.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // Opening succeeds here, so the error comes from the write and is reported as a stream write
  // error.
  EXPECT_FALSE(A.SaveDataASC("/dev/full"));
  EXPECT_NE(A.LastFileError().find("\"/dev/full\": Stream write error"), std::string::npos)
      << A.LastFileError();
}

TEST_F(RIroveFiles, CopyAnnoFromFiltersByClass) {
  A.SetAnnoMode(true);
  A.SetClassDefault(3);
  A.Text(1.0, 1.0, 10, kLong);
  A.SetClassDefault(4);
  A.MarkAt(2.0, 2.0, 1);
  // Only annotations of class 3 are copied; append false replaces B's annotations, leaving the one
  // text.
  B.CopyAnnoFrom(A, {3}, false);
  ASSERT_EQ(B.NumAnnos(), 1);
  EXPECT_EQ(B.AnnoLongText(0), kLong);
  // An empty class list copies every annotation. With append true, B keeps its first one, giving 1
  // + 2 = 3.
  B.CopyAnnoFrom(A, {}, true);
  EXPECT_EQ(B.NumAnnos(), 3);
  // Index 1 is the appended text. Its LWid reads 2 because B already holds one long text.
  EXPECT_EQ(B.AnnoContainer(1).LWid, 2);
}

TEST(RIroveItemDescription, ListsTheParts) {
  TrcChartItem L;
  L.ItemKind = tkLine;
  L.x = 1, L.y = 2, L.x2 = 3, L.y2 = 4;
  L.Color = 0x000000FF;
  L.LWid = 1;
  // Part -1 lists everything: coordinates with four decimals separated by a slash, and tag and
  // colour as eight hex digits. The end point appears again as the last line.
  EXPECT_EQ(ItemDescription(L, -1),
            "elemtype: tkLine\r\n startpnt: [1.0000/2.0000]\r\n endpoint: [3.0000/4.0000]\r\n"
            "      tag: 00000000\r\n    color: 000000FF\r\n penstyle: 00\r\n classnum: 0\r\n"
            "linewidth: 1\r\n endpoint: [3.0000/4.0000]");
  // Part 1 is the element-type line alone. A default item gives only its label.
  EXPECT_EQ(ItemDescription(TrcChartItem{}, 1), "elemtype: ");
  L.Color = 0xFF00000F;
  // Part 4 is the colour and pen-style lines. The colour keeps its top byte, printed as FF.
  EXPECT_EQ(ItemDescription(L, 4), "\r\n    color: FF00000F\r\n penstyle: 00");
}

} // namespace
