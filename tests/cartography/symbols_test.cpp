// Symbol drawing checked pixel by pixel, and the symbol repository with its file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ZEF_geomap.h"
#include "support/temp_dir.h"

namespace zef {
namespace {

// White is what Draw paints before the symbol, so a probe that still reads White marks a pixel the
// symbol left alone. FG and BG are passed as the symbol's foreground and background, so a probe
// can tell which of the two a pixel received.
constexpr TColor White = 0xFFFFFF, FG = 0x0000FF, BG = 0x00FF00;

// A 40 x 40 white bitmap with one symbol at (20, 20).
std::unique_ptr<TBitmap> Draw(TLandMarkElement Kind, int32_t Size, bool Transparent,
                              int32_t Direction = 0, int32_t Length = 10) {
  auto B = std::make_unique<TBitmap>();
  B->SetSize(40, 40);
  B->Canvas().Brush().SetColor(White);
  B->Canvas().FillRect(TRect{0, 0, 40, 40});
  // The symbol is centred at (20, 20). With the size 3 that the table uses, the probes put the
  // shapes between 17 and 23. With the default length 10 and direction 90, the arrow's shaft
  // reaches x = 30.
  DrawLandMarkSymbolOnCanvas(B->Canvas(), 20, 20, Kind, FG, BG, Size, Direction, Length,
                             Transparent);
  return B;
}

TEST(LandMarkSymbols, PixelsOfTheShapes) {
  struct Probe {
    int32_t X, Y;
    TColor Color;
  };
  struct Case {
    const char* Name;
    TLandMarkElement Kind;
    bool Transparent;
    // Degrees, as the arrow cases show: 90 points right (east) and 180 points down (south).
    int32_t Direction;
    std::vector<Probe> Probes;
  };
  const Case Cases[] = {
      // Arms from -S to +S inclusive; the halo one pixel around them.
      {"opaque plus", lmPlus, false, 0,
       {{20, 17, FG}, {20, 23, FG}, {17, 20, FG}, {23, 20, FG}, {20, 16, BG}, {20, 24, BG},
        {21, 18, BG}, {24, 20, BG}, {25, 20, White}, {22, 22, White}}},
      {"transparent plus", lmPlus, true, 0, {{20, 23, FG}, {20, 24, White}, {21, 18, White}}},
      // Outline in the background colour, the inner rectangle's edge in the foreground.
      {"opaque square", lmSquare, false, 0,
       {{17, 17, BG}, {23, 23, BG}, {18, 18, FG}, {22, 22, FG}, {20, 20, BG}, {24, 20, White}}},
      {"transparent square", lmSquare, true, 0,
       {{17, 17, FG}, {23, 23, FG}, {17, 20, FG}, {20, 20, White}, {18, 18, White}}},
      {"transparent crossbox", lmCrossBox, true, 0, {{17, 17, FG}, {20, 20, FG}, {21, 19, FG}}},
      {"opaque cross", lmCross, false, 0,
       {{17, 17, FG}, {23, 23, FG}, {17, 23, FG}, {23, 17, FG}, {18, 17, BG}, {20, 19, BG},
        {20, 17, White}}},
      {"transparent circle", lmCircle, true, 0, {{17, 20, FG}, {20, 17, FG}, {20, 20, White}}},
      {"opaque circle", lmCircle, false, 0, {{17, 20, FG}, {20, 20, BG}, {23, 23, White}}},
      {"opaque spade", lmSpade, false, 0,
       {{20, 17, FG}, {23, 20, FG}, {20, 20, BG}, {19, 18, FG}, {18, 18, White}}},
      {"transparent spade", lmSpade, true, 0, {{20, 17, FG}, {20, 20, White}}},
      // Pointing right: the shaft from the centre to x = 30.
      {"arrow from, east", lmArrowFrom, true, 90, {{25, 20, FG}, {20, 20, FG}, {15, 20, White}}},
      {"arrow to, south", lmArrowTo, true, 180, {{20, 25, FG}, {20, 15, White}}},
      {"triangle up", lmTriangle, false, 0, {{20, 17, FG}, {20, 20, BG}, {20, 16, White}}},
      {"user-defined", lmUserDef, false, 0, {{20, 20, White}, {17, 17, White}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Every case draws at size 3 with the default length, so -S..+S spans 17..23 around the centre
    // 20.
    const auto B = Draw(C.Kind, 3, C.Transparent, C.Direction);
    for (const Probe& P : C.Probes)
      EXPECT_EQ(B->GetPixel(P.X, P.Y), P.Color) << "at " << P.X << "," << P.Y;
  }
}

// Each element kind is tried with zero, negative and maximal sizes, extreme lengths and the most
// negative direction, and Transparent alternates with the kind's parity. The test passes when
// every call returns and the bitmap keeps its 40-pixel width. -2147483647 - 1 spells the int32
// minimum without the literal overflowing int.
TEST(LandMarkSymbols, WildArgumentsStayWithinTheCanvas) {
  for (int32_t Kind = lmPlus; Kind <= lmUserDef; ++Kind)
    for (int32_t Size : {0, -5, 2147483647})
      for (int32_t Length : {-2147483647 - 1, 0, 2147483647}) {
        auto B = Draw(static_cast<TLandMarkElement>(Kind), Size, Kind % 2 == 0, -2147483647 - 1,
                      Length);
        EXPECT_EQ(B->Width(), 40);
      }
}

class SymbolRepository : public test::TempDirTest {};

TEST_F(SymbolRepository, EntriesBackupAndDefaults) {
  TSymbolRepository R(nullptr);
  // A fresh repository already holds entry 1, with background 255.
  EXPECT_EQ(R.Symbols(1).Properties.BGColor, 255);
  R.SetNumEntries(2);
  // Growing the count adds an entry whose size is 0.
  EXPECT_EQ(R.Symbols(2).Properties.Size, 0);
  R.SetSymbols(3, DefaultSymbolRecord());
  R.SetNumEntries(-1);
  // After entry 3 is written past a count of 2 and a count of -1 is requested, the count is still
  // 2.
  EXPECT_EQ(R.NumEntries(), 2);
  R.Clear();
  // Clear resets entries to defaults such as direction 90 but keeps the count: Backup and Restore
  // below bring back 2.
  EXPECT_EQ(R.Symbols(2).Properties.Direction, 90);
  R.Backup();
  R.SetNumEntries(0);
  R.Restore();
  EXPECT_EQ(R.NumEntries(), 2);
  TSymbolRepository Copy(nullptr);
  // Assign copies both the count and the entries, including entry 1's default length of 40.
  Copy.Assign(R);
  EXPECT_EQ(Copy.NumEntries(), 2);
  EXPECT_EQ(Copy.Symbols(1).Properties.Length, 40);
}

TEST_F(SymbolRepository, FileIsWrittenExactlyAndReadBack) {
  TSymbolRepository R(nullptr);
  R.SetNumEntries(3);
  // The properties are given in the order kind, size, foreground, background, transparency,
  // direction, length. The name's quotes, angle brackets and non-ASCII letters must survive the
  // XML escaping and come back unchanged.
  R.SetSymbols(1, TSymbol{TSymbolProperties{lmSpade, 6, 0xABCDEF, 0x10, true, -30, 12},
                          "Hut \"<Alp>\" Zürich Łódź", 7});
  R.SetSymbols(2, TSymbol{TSymbolProperties{lmPlus, 4, 0, 0, false, 0, 0}, "plus", 1});
  R.SetSymbols(3, TSymbol{TSymbolProperties{lmUserDef, 4, 0, 0, false, 0, 0}, "own", 1});
  R.StoreOnFile(Path("sym.xml"), "Huts");
  std::ifstream In(Path("sym.xml"), std::ios::binary);
  std::stringstream Text;
  Text << In.rdbuf();
  // The header is compared byte for byte: CRLF line ends and the id taken from StoreOnFile's
  // second argument.
  const std::string Head = "<?xml version=\"1.0\"?>\r\n\r\n"
            "<!-- TGeoMap Landmark Repository / ZEF Component Suite -->\r\n"
            "<lmsymbols sig=\"ZEFCSuite\" vers=\"1.1\" id=\"Huts\">\r\n";
  EXPECT_EQ(Text.str().substr(0, Head.size()), Head);
  // Colours are written as eight hex digits, flags as TRUE or FALSE, and each symbol as a
  // self-closing tag.
  EXPECT_NE(Text.str().find("<symbol element=\"Plus\" name=\"plus\" category=\"1\" colorfg=\""
                            "00000000\" colorbg=\"00000000\" size=\"4\" transp=\"FALSE\" dir=\"0\""
                            " leng=\"0\" />\r\n"),
            std::string::npos);

  TSymbolRepository Back(nullptr);
  // The file was stored with id "Huts" and loads with "huts", so the id match ignores case.
  ASSERT_TRUE(Back.LoadFromFile(Path("sym.xml"), "huts"));
  ASSERT_EQ(Back.NumEntries(), 3);
  const TSymbol S = Back.Symbols(1);
  EXPECT_EQ(S.Name, "Hut \"<Alp>\" Zürich Łódź");
  EXPECT_EQ(S.Category, 7);
  EXPECT_EQ(S.Properties.Kind, lmSpade);
  EXPECT_EQ(S.Properties.FGColor, 0xABCDEF);
  EXPECT_EQ(S.Properties.BGColor, 0x10);
  EXPECT_TRUE(S.Properties.Transparent);
  EXPECT_EQ(S.Properties.Direction, -30);
  EXPECT_EQ(S.Properties.Length, 12);
  EXPECT_EQ(Back.Symbols(2).Properties.Kind, lmPlus);
  EXPECT_EQ(Back.Symbols(3).Properties.Kind, lmUserDef);
  // A different id makes the load fail and leaves the entries already loaded, 3 of them, in place.
  EXPECT_FALSE(Back.LoadFromFile(Path("sym.xml"), "other"));
  EXPECT_EQ(Back.NumEntries(), 3);
}

// Every shape written comes back. Files written before version 1.1 carried "Plus" and
// "User-Defined" but were read with seven names, everything else as the cross; they still are.
TEST_F(SymbolRepository, ElementNamesAreReadByTheFileVersion) {
  TSymbolRepository R(nullptr);
  R.SetNumEntries(10);
  // Entries are numbered from 1, so kind K goes to entry K + 1. Its name comes from LMTypeNames
  // and its category is the kind's value.
  for (int32_t K = lmPlus; K <= lmUserDef; ++K)
    R.SetSymbols(K + 1, TSymbol{TSymbolProperties{static_cast<TLandMarkElement>(K), 3, 0, 0, false, 0, 0},
                                LMTypeNames[static_cast<size_t>(K)], K});
  R.StoreOnFile(Path("all.xml"), "");
  TSymbolRepository Back(nullptr);
  ASSERT_TRUE(Back.LoadFromFile(Path("all.xml"), ""));
  ASSERT_EQ(Back.NumEntries(), 10);
  for (int32_t K = lmPlus; K <= lmUserDef; ++K)
    EXPECT_EQ(Back.Symbols(K + 1).Properties.Kind, K) << LMTypeNames[static_cast<size_t>(K)];

  // With no vers, a vers below 1.1 or an unparsable one such as "x", "Plus" and "user-defined" are
  // read as the cross. From 1.1 on, even with blanks around the number, both are recognised.
  const struct {
    const char* Vers; // the opening line's vers attribute, nullptr for none
    TLandMarkElement Plus, UserDef;
  } Cases[] = {
      {nullptr, lmCross, lmCross}, {"1.0", lmCross, lmCross}, {"0.9", lmCross, lmCross},
      {"x", lmCross, lmCross},     {"1.1", lmPlus, lmUserDef}, {" 2.0 ", lmPlus, lmUserDef},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Vers == nullptr ? "none" : C.Vers);
    const std::string Vers = C.Vers == nullptr ? "" : std::string(" vers=\"") + C.Vers + "\"";
    // The lowercase "user-defined" is matched by the 1.1 cases. "CrossBox" is read in every
    // version, while the unknown "star" and a symbol with no element both become the cross.
    Put("v.xml", "<lmsymbols sig=\"ZEFCSuite\"" + Vers + " id=\"v\">\r\n"
                 "<symbol element=\"Plus\" />\r\n<symbol element=\"user-defined\" />\r\n"
                 "<symbol element=\"CrossBox\" />\r\n<symbol element=\"Cross\" />\r\n"
                 "<symbol element=\"star\" />\r\n<symbol />\r\n</lmsymbols>\r\n");
    ASSERT_TRUE(Back.LoadFromFile(Path("v.xml"), "v"));
    ASSERT_EQ(Back.NumEntries(), 6);
    EXPECT_EQ(Back.Symbols(1).Properties.Kind, C.Plus);
    EXPECT_EQ(Back.Symbols(2).Properties.Kind, C.UserDef);
    EXPECT_EQ(Back.Symbols(3).Properties.Kind, lmCrossBox);
    for (int32_t i = 4; i <= 6; ++i) EXPECT_EQ(Back.Symbols(i).Properties.Kind, lmCross) << i;
  }
}

} // namespace
} // namespace zef
