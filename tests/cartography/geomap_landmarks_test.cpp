// Landmarks of the map: adding with veto, the removal forms and their order, finding,
// thinning, the landmark file and its escapes.
#include <gtest/gtest.h>

#include <fstream>

#include "ZEF_geomap.h"
#include "rtl/mathfn.h"
#include "rtl/textfile.h"
#include "support/temp_dir.h"

namespace zef {
namespace {

// Each test gets a new map in its own temporary directory, so landmarks, handlers and class
// visibility never carry over between tests.
class GeoMapLandMarks : public test::TempDirTest {
protected:
  // The base SetUp runs first so the temporary directory exists before any test calls Path or Put.
  void SetUp() override {
    TempDirTest::SetUp();
    Map = std::make_unique<TGeoMap>(nullptr);
    Map->SetName("Map1");
  }
  // Landmarks 1..N at latitude i, longitude 10 * i, tag i.
  void AddNumbered(int32_t N, uint8_t ClassFlag = 0) {
    // In the long form of AddLandMark, the eighth argument is the tag. With N = 3 this adds (1,
    // 10), (2, 20) and (3, 30) with tags 1, 2 and 3, all crosses of size 5 and length 10.
    for (int32_t i = 1; i <= N; ++i)
      Map->AddLandMark(i, 10.0 * i, 0, lmCross, ClassFlag, "", 0, i, 0, 0, 5, false, 0, 10);
  }
  // Landmark indices run from 1 to NumLandMarks. The tags come back in list order, so a test can
  // see which landmark took over the slot of a removed one.
  std::vector<int32_t> Tags() const {
    std::vector<int32_t> T;
    for (int32_t i = 1; i <= Map->NumLandMarks(); ++i) T.push_back(Map->GetLandMarkData(i).Tag);
    return T;
  }
  // The file is opened in binary mode so the \r\n line ends in the text reach the file unchanged.
  void WriteText(const std::string& Name, const std::string& Text) {
    std::ofstream(Path(Name), std::ios::binary) << Text;
  }
  std::unique_ptr<TGeoMap> Map;
};

// The short form takes position, identifier, time, caption text, caption size and caption colour.
// The test expects the template to fill in the rest: the identifier is cut to 15 characters ("A
// very long ide"), the 100-character caption to 80, and the symbol is a size 7 cross with colour
// 0xFF0000 and length 10.
TEST_F(GeoMapLandMarks, DefaultsAndShortFormsTakeTheTemplate) {
  Map->AddLandMark(47.5, 8.25, 400, "A very long identifier", 45000.5,
                   std::string(100, 'c'), 12, 0x00FF00);
  ASSERT_EQ(Map->NumLandMarks(), 1);
  const TLandMark& LM = Map->GetLandMarkData(1);
  EXPECT_EQ(LM.Identifier, "A very long ide");
  EXPECT_EQ(LM.Caption.Text.size(), 80u);
  EXPECT_EQ(LM.Caption.Size, 12);
  EXPECT_EQ(LM.Caption.FGColor, 0x00FF00);
  EXPECT_EQ(LM.Caption.FontName, "MS Sans Serif");
  EXPECT_EQ(LM.Caption.dy, 8);
  EXPECT_EQ(LM.Caption.HAlignment, taCenter);
  EXPECT_EQ(LM.SymbolProps.Kind, lmCross);
  EXPECT_EQ(LM.SymbolProps.Size, 7);
  EXPECT_EQ(LM.SymbolProps.FGColor, 0xFF0000);
  EXPECT_EQ(LM.SymbolProps.Length, 10);
  // Limits counted in characters, not bytes.
  Map->AddLandMark(0, 0, 0, "ÄÖÜäöüßÉÈÊËÎÏÔŒ-cut", 0);
  // The kept identifier is 15 characters long but takes more bytes than that in UTF-8, so a byte
  // limit would have cut it earlier, possibly inside a character.
  EXPECT_EQ(Map->GetLandMarkData(2).Identifier, "ÄÖÜäöüßÉÈÊËÎÏÔŒ");
  // Only two landmarks exist, so index 3 is out of range and raises the map's error instead of
  // returning data.
  EXPECT_THROW(Map->GetLandMarkData(3), EZEFGeoMapError);
}

TEST_F(GeoMapLandMarks, VetoedAdditionsAndRemovalsLeaveTheList) {
  int32_t Asked = 0;
  bool Allow = false;
  // The handler counts how often it is asked and answers with the current value of Allow; the same
  // handler decides both additions and removals.
  Map->OnLandMarkAction = [&](TObject*, bool& Allowed, TLandMarkAction, const TLandMark&) {
    ++Asked;
    Allowed = Allow;
  };
  // Allow is still false here, so the handler refuses and the list stays empty.
  Map->AddLandMark(1, 2, 3);
  EXPECT_EQ(Map->NumLandMarks(), 0);
  Allow = true;
  AddNumbered(5);
  Map->SetHighLM(4);
  Allow = false;
  EXPECT_EQ(Map->RemoveLandMark(3), 0);
  EXPECT_EQ(Tags(), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(Map->HighLightLandMark(), 0);
  // This is the radius form. The class argument -1 matches every class, as the radius case in
  // RemovalFormsFillGapsFromTheEnd shows. The vetoed call removes nothing and returns 0.
  EXPECT_EQ(Map->RemoveLandMark(0.0, 0.0, -1, 100.0), 0);
  EXPECT_EQ(Map->NumLandMarks(), 5);
  Allow = true;
  // The index form returns the removed index, here 3. The last landmark, tag 5, moves into slot 3,
  // which gives 1, 2, 5, 4.
  EXPECT_EQ(Map->RemoveLandMark(3), 3);
  EXPECT_EQ(Tags(), (std::vector<int32_t>{1, 2, 5, 4}));
  // Index 9 is past the four remaining landmarks, so the call returns 0 and does not throw.
  EXPECT_EQ(Map->RemoveLandMark(9), 0);
  Asked = 0;
  // RemoveAllLandMarks without a class clears the list without asking the handler, so Asked stays
  // 0 even though Allow is true.
  Map->RemoveAllLandMarks();
  EXPECT_EQ(Asked, 0);
  EXPECT_EQ(Map->NumLandMarks(), 0);
}

TEST_F(GeoMapLandMarks, RemovalFormsFillGapsFromTheEnd) {
  struct Case {
    const char* Name;
    std::function<int32_t(TGeoMap&)> Remove;
    int32_t Result;
    std::vector<int32_t> Left;
  };
  const Case Cases[] = {
      {"radius", [](TGeoMap& M) { return M.RemoveLandMark(2.0, 20.0, 300, 0.5) +
                                           M.RemoveLandMark(5.0, 50.0, -1, 0.5); }, 2, {1, 6, 3, 4}},
      {"rectangle", [](TGeoMap& M) {
         M.RemoveLandMark(TRectDouble(15, 2.5, 25, 1.5), 0);
         return M.RemoveLandMark(TRectDouble(45, 5.5, 55, 4.5), 0); }, 1, {1, 6, 3, 4}},
      {"both in one", [](TGeoMap& M) {
         return M.RemoveLandMark(TRectDouble(15, 5.5, 55, 1.5), -1) -
                M.RemoveLandMark(TRectDouble(15, 5.5, 55, 1.5), 7); }, 4, {1, 6}},
      {"nearest", [](TGeoMap& M) { return M.RemoveLandMark(2.2, 19.0, -1); }, 2, {1, 6, 3, 4, 5}},
      {"other class", [](TGeoMap& M) { return M.RemoveLandMark(2.2, 19.0, 3); }, 0,
       {1, 2, 3, 4, 5, 6}},
      {"last", [](TGeoMap& M) { M.RemoveLastLandMark(); return 0; }, 0, {1, 2, 3, 4, 5}},
      {"class", [](TGeoMap& M) { M.RemoveAllLandMarks(0); return 0; }, 0, {}},
  };
  // Every case starts again from landmarks 1 to 6 in order, and SCOPED_TRACE names the case when
  // an expectation fails.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Map->RemoveAllLandMarks();
    AddNumbered(6);
    // Removal forms differ in what they return. The radius and rectangle forms return the number
    // removed. The nearest form returns the index it removed: "nearest" returns 2 for tag 2, and
    // then tag 6 moves into slot 2. In "both in one", the class-7 rectangle finds nothing, so 4 -
    // 0 = 4.
    EXPECT_EQ(C.Remove(*Map), C.Result);
    EXPECT_EQ(Tags(), C.Left);
  }
}

TEST_F(GeoMapLandMarks, FindAndProperties) {
  AddNumbered(3, 4);
  // Tag 99, class 9, lies at latitude 2.1, which is 0.1 from the query point. Landmark 2 lies at
  // latitude 2.0, which is 0.2 away.
  Map->AddLandMark(2.1, 20.0, 0, lmCross, 9, "", 0, 99, 0, 0, 5, false, 0, 10);
  // Class 300 matches any class, so the nearer class-9 landmark, index 4, wins. Class 4 picks
  // index 2, and class 5 matches nothing, so the result is 0.
  EXPECT_EQ(Map->FindLandMark(2.2, 20.0, 300), 4);
  EXPECT_EQ(Map->FindLandMark(2.2, 20.0, 4), 2);
  EXPECT_EQ(Map->FindLandMark(2.2, 20.0, 5), 0);
  Map->SetLMRandomDisplayThreshold(500);
  // A threshold of 500 is not kept: reading it back gives 20000, while 1001 is kept as given.
  EXPECT_EQ(Map->LMRandomDisplayThreshold(), 20000);
  Map->SetLMRandomDisplayThreshold(1001);
  EXPECT_EQ(Map->LMRandomDisplayThreshold(), 1001);
  Map->SetHighLM(5);
  // Only four landmarks exist, so highlighting landmark 5 leaves no highlight, which reads back as
  // 0.
  EXPECT_EQ(Map->HighLightLandMark(), 0);
  // Visibility is kept for each class number, including 300; a class never set, such as 255, stays
  // visible.
  Map->SetClassVisibility(300, false);
  EXPECT_FALSE(Map->GetClassVisibility(300));
  EXPECT_TRUE(Map->GetClassVisibility(255));
}

TEST_F(GeoMapLandMarks, ThinningIsRepeatableWithASeed) {
  // 40000 of 50000 landmarks lie inside the view, so each is drawn with probability 1/2.
  const TCornerArray View{TCoords{10, 0}, TCoords{0, 0}, TCoords{0, 10}, TCoords{10, 10}};
  for (int32_t i = 0; i < 50000; ++i) {
    // Four of every five landmarks fall at latitudes 1 to 8 and longitudes 1 to 7, inside the
    // view. Every fifth one sits at (50, 50), outside it.
    const bool Inside = i % 5 != 0;
    Map->AddLandMark(Inside ? 1 + (i % 8) : 50, Inside ? 1 + (i % 7) : 50, 0);
  }
  EXPECT_DOUBLE_EQ(Map->LandMarkDisplayProbability(View), 0.5);
  // Seeding twice with the same value must give the same random choice, so the two lists compare
  // equal element by element.
  SetRandSeed(42);
  const std::vector<int32_t> First = Map->LandMarksToDraw(View);
  SetRandSeed(42);
  EXPECT_EQ(Map->LandMarksToDraw(View), First);
  // The tolerance of 600 allows for random spread around the expected count.
  EXPECT_NEAR(First.size(), 25000.0, 600.0);
  // Hidden classes are neither counted nor drawn.
  Map->SetClassVisibility(0, false);
  // Every landmark here was added by the short form as class 0. Hiding class 0 leaves nothing to
  // count, so the probability is 1.0 and nothing is drawn.
  EXPECT_DOUBLE_EQ(Map->LandMarkDisplayProbability(View), 1.0);
  EXPECT_TRUE(Map->LandMarksToDraw(View).empty());
}

TEST_F(GeoMapLandMarks, DrawingPlacesCaptionsAndHighlights) {
  constexpr TColor White = 0xFFFFFF, CapBG = 0x00FF00;
  Map->AddLandMark(0, 0, 0, lmSquare, 0, "", 0, 0, 0x0000FF, 0xFF00FF, 3, false, 0, 0);
  // GetLandMarkData gives a const reference, so the caption is edited on a copy and written back
  // with SetLandMarkData.
  TLandMark LM = Map->GetLandMarkData(1);
  LM.Caption.Text = "Ab";
  LM.Caption.HAlignment = taRightJustify;
  LM.Caption.VAlignment = vaBottom;
  LM.Caption.dx = 15;
  LM.Caption.dy = 15;
  LM.Caption.Transparent = false;
  LM.Caption.BGColor = CapBG;
  LM.Caption.FontName = "Tahoma";
  Map->SetLandMarkData(1, LM);
  // Each render starts from a blank 60 x 60 white bitmap and draws landmark 1 at pixel (20, 20),
  // so pixels can be compared across renders.
  const auto Render = [&](bool Highlighted) {
    auto B = std::make_unique<TBitmap>();
    B->SetSize(60, 60);
    B->Canvas().Brush().SetColor(White);
    B->Canvas().FillRect(TRect{0, 0, 60, 60});
    Map->DrawLandMark(B->Canvas(), 1, 20, 20, Highlighted);
    return B;
  };
  // A right- and bottom-aligned caption ends its text box at (x + dx, y + dy).
  auto B = Render(false);
  // The text box ends at (20 + 15, 20 + 15) = (35, 35). (34, 34) lies inside it on the caption
  // background; (36, 36) lies outside and stays white.
  EXPECT_EQ(B->GetPixel(34, 34), CapBG);
  EXPECT_EQ(B->GetPixel(36, 36), White);
  EXPECT_EQ(B->GetPixel(18, 18), 0x0000FF);
  // The highlight redraws the symbol in the highlight colours, without the caption.
  Map->SetHighLightProperties(0x00FFFF, 0x123456, false);
  B = Render(true);
  EXPECT_EQ(B->GetPixel(18, 18), 0x00FFFF);
  EXPECT_EQ(B->GetPixel(20, 20), 0x123456);
  EXPECT_EQ(B->GetPixel(34, 34), White);
  // A handler that takes over leaves the canvas alone.
  TPoint Seen{};
  // The handler receives the screen position of the landmark and sets Handled, so the map itself
  // draws nothing.
  Map->OnDrawLandmark = [&](TObject*, bool& Handled, TCanvas&, TPoint P, const TLandMark&) {
    Seen = P;
    Handled = true;
  };
  B = Render(false);
  EXPECT_EQ(Seen.X, 20);
  EXPECT_EQ(B->GetPixel(18, 18), White);
}

TEST_F(GeoMapLandMarks, FileRoundTripKeepsEveryField) {
  // The captions hold XML special characters, quotes, an already escaped entity and non-ASCII
  // text, so the file must escape and unescape each of them exactly.
  const std::vector<std::string> Captions = {"a < b > c", "say \"hi\"", "Tom & Jerry &amp;",
                                             "Zürich, Genève", "Łódź – 東京"};
  // The loop index is cast to the shape enum, so one landmark is saved for each shape from the
  // first up to lmUserDef.
  for (std::size_t i = 0; i <= lmUserDef; ++i) { // every shape
    Map->AddLandMark(47.123456789 + i, -8.5 * i, 1234.5, static_cast<TLandMarkElement>(i),
                     static_cast<uint8_t>(200 + i), "id<\"" + std::to_string(i) + "\">",
                     45000 + i + 0.5, -7, 0x123456, 0xFEDCBA, 9, i % 2 == 0, 45, 33);
    TLandMark LM = Map->GetLandMarkData(static_cast<int32_t>(i + 1));
    LM.Caption.Text = Captions[i % Captions.size()];
    LM.Caption.FontName = "Font \"" + std::to_string(i) + "\"";
    LM.Caption.FontStyles = TFontStyles{fsItalic, fsStrikeOut};
    LM.Caption.HAlignment = taRightJustify;
    LM.Caption.VAlignment = vaBottom;
    LM.Caption.dx = -3;
    LM.Caption.Direction = 30;
    Map->SetLandMarkData(static_cast<int32_t>(i + 1), LM);
  }
  // The set is saved as "Set<1>" and loaded as "set<1>", so the set name must match regardless of
  // case and survive escaping of '<' and '>'.
  Map->SaveLandmarks(Path("lm.xml"), "Set<1>");
  TGeoMap Other(nullptr);
  ASSERT_TRUE(Other.LoadLandMarks(Path("lm.xml"), "set<1>"));
  ASSERT_EQ(Other.NumLandMarks(), Map->NumLandMarks());
  for (int32_t i = 1; i <= Map->NumLandMarks(); ++i) {
    SCOPED_TRACE(i);
    const TLandMark &A = Map->GetLandMarkData(i), &B = Other.GetLandMarkData(i);
    EXPECT_DOUBLE_EQ(B.Latitude, A.Latitude);
    EXPECT_DOUBLE_EQ(B.Longitude, A.Longitude);
    EXPECT_DOUBLE_EQ(B.Altitude, A.Altitude);
    EXPECT_EQ(B.ClassFlag, A.ClassFlag);
    EXPECT_EQ(B.Tag, A.Tag);
    EXPECT_EQ(B.SymbolProps.Kind, A.SymbolProps.Kind);
    EXPECT_EQ(B.SymbolProps.FGColor, A.SymbolProps.FGColor);
    EXPECT_EQ(B.SymbolProps.BGColor, A.SymbolProps.BGColor);
    EXPECT_EQ(B.SymbolProps.Transparent, A.SymbolProps.Transparent);
    EXPECT_EQ(B.SymbolProps.Size, 9);
    EXPECT_EQ(B.SymbolProps.Direction, 45);
    EXPECT_EQ(B.SymbolProps.Length, 33);
    EXPECT_EQ(B.Identifier, A.Identifier);
    EXPECT_NEAR(B.Time, A.Time, 1e-6);
    EXPECT_EQ(B.Caption.Text, A.Caption.Text);
    EXPECT_EQ(B.Caption.FontName, A.Caption.FontName);
    EXPECT_EQ(B.Caption.FontStyles, A.Caption.FontStyles);
    EXPECT_EQ(B.Caption.HAlignment, taRightJustify);
    EXPECT_EQ(B.Caption.VAlignment, vaBottom);
    EXPECT_EQ(B.Caption.dx, -3);
    // dy was never changed from the template value of 8, so the file must keep it as well.
    EXPECT_EQ(B.Caption.dy, 8);
    EXPECT_EQ(B.Caption.Direction, 30);
    EXPECT_EQ(B.Caption.Size, A.Caption.Size);
    EXPECT_EQ(B.Caption.Transparent, A.Caption.Transparent);
  }
}

// The file holds two gmlandmarks blocks. A load reads only the block whose id matches: "a" matches
// "A", and "B" matches " b ", so the id compare ignores case and the spaces around it.
TEST_F(GeoMapLandMarks, ReaderTakesOnlyItsBlock) {
  WriteText("two.xml",
            "<?xml version=\"1.0\"?>\r\n"
            "<gmlandmarks sig=\"ZEFCSuite\" id=\"A\">\r\n"
            "<landmark lat=\"1,5\" long=\"2.5e1\" element=\"Spade\" captext=\"Tom & Jerry\""
            " size=\"99999999\" leng=\"-99999999\" capdx=\"2147483647\" capsize=\"-5\""
            " caphal=\"7\" capfst=\"01\" class=\"257\" date=\"20240229134501\" />\r\n"
            "</gmlandmarks>\r\n"
            "<gmlandmarks sig=\"ZEFCSuite\" id=\" b \">\r\n"
            "<landmark element=\"plus\" />\r\n<landmark element=\"crossbox\" />\r\n"
            "</gmlandmarks>\r\n");
  // This landmark must vanish: loading a block replaces the list instead of appending to it.
  Map->AddLandMark(0, 0, 0);
  ASSERT_TRUE(Map->LoadLandMarks(Path("two.xml"), "a"));
  ASSERT_EQ(Map->NumLandMarks(), 1);
  const TLandMark& LM = Map->GetLandMarkData(1);
  // "1,5" is read with a comma as the decimal point, and "2.5e1" gives 25.
  EXPECT_DOUBLE_EQ(LM.Latitude, 1.5);
  EXPECT_DOUBLE_EQ(LM.Longitude, 25);
  EXPECT_EQ(LM.SymbolProps.Kind, lmSpade);
  EXPECT_EQ(LM.Caption.Text, "Tom & Jerry");
  // Numbers out of range are clamped: size to 1000, leng to -10000, capdx to 10000 and capsize to
  // 0. caphal 7 falls back to left alignment, and capfst "01" gives italic alone.
  EXPECT_EQ(LM.SymbolProps.Size, 1000);
  EXPECT_EQ(LM.SymbolProps.Length, -10000);
  EXPECT_EQ(LM.Caption.dx, 10000);
  EXPECT_EQ(LM.Caption.Size, 0);
  EXPECT_EQ(LM.Caption.HAlignment, taLeftJustify);
  EXPECT_EQ(LM.Caption.FontStyles, TFontStyles{fsItalic});
  // Class 257 comes back as 1, which is its value modulo 256.
  EXPECT_EQ(LM.ClassFlag, 1);
  // The date attribute is read as yyyymmddhhnnss.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", LM.Time), "2024-02-29 13:45:01");

  ASSERT_TRUE(Map->LoadLandMarks(Path("two.xml"), "B"));
  ASSERT_EQ(Map->NumLandMarks(), 2);
  EXPECT_EQ(Map->GetLandMarkData(1).SymbolProps.Kind, lmCross);
  EXPECT_EQ(Map->GetLandMarkData(2).SymbolProps.Kind, lmCrossBox);

  // An id with no block returns false and keeps the two landmarks already loaded; a missing file
  // also returns false.
  EXPECT_FALSE(Map->LoadLandMarks(Path("two.xml"), "c"));
  EXPECT_EQ(Map->NumLandMarks(), 2);
  EXPECT_FALSE(Map->LoadLandMarks(Path("missing.xml"), ""));
}

} // namespace
} // namespace zef
