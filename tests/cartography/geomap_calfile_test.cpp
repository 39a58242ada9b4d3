// The calibration file: the exact document written, reading it back into a map and without
// one, identifiers, malformed and oversized content.
#include <gtest/gtest.h>

#include "ZEF_geomap.h"
#include "support/temp_dir.h"

namespace zef {
namespace {

// Fixture: each test gets its own temporary directory from TempDirTest and a map named "Map1".
// That name is what the "Component \"Map1\": " prefix in the expected error messages quotes.
class GeoMapCalFile : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // The map is created with no owner.
    Map = std::make_unique<TGeoMap>(nullptr);
    Map->SetName("Map1");
  }

  // A 1000 x 500 image named with mixed case, calibrated equirectangularly.
  void CalibrateEquiRect() {
    // A real blank bitmap is written to disk so that SetMapImgFile can load it and report its
    // width. The mixed-case file name lets the round trip check that the case of the image path
    // survives saving and loading.
    TBitmap Image;
    Image.SetSize(1000, 500);
    Image.SaveToFile(Path("Alps_Map.BMP"));
    Map->SetMapImgFile(Path("Alps_Map.BMP"));
    // ASSERT_EQ inside a helper returns only from the helper, so a test calling it carries on even
    // when this check fails.
    ASSERT_EQ(Map->MapImgWidth(), 1000);
    Map->SetCalibModel(cmEquiRect);
    // Clearing after choosing the model starts an empty point list that keeps the model.
    Map->ClearCalibData();
    // Top-left (48 N, 6 E), top-right (48 N, 16 E) and bottom-left (45.5 N, 6 E) give 0.01 degree
    // of longitude and 0.005 degree of latitude per pixel. The centre pixel (500, 250) is then at
    // longitude 6 + 500 * 0.01 = 11, which later tests check.
    Map->AddCalibPoint(48.0, 6.0, 0, 0);
    Map->AddCalibPoint(48.0, 16.0, 1000, 0);
    Map->AddCalibPoint(45.5, 6.0, 0, 500);
  }

  // Writes the text into a memory stream and rewinds it to 0, so a reader starts at the first
  // byte.
  TMemoryStream StreamOf(const std::string& Text) {
    TMemoryStream S;
    S.Write(Text.data(), static_cast<int64_t>(Text.size()));
    S.SetPosition(0);
    return S;
  }

  // Wraps a body in one geomap element with the given id and model, using CRLF line ends like the
  // writer's output. The default id "cal" is the id that LoadsSayWhyTheyFailed loads by.
  std::string Document(const std::string& Body, const std::string& Id = "cal",
                       const std::string& Model = "equirect") {
    return "<?xml version=\"1.0\"?>\r\n\r\n<geomap sig=\"ZEFCSuite\" vers=\"1.0\" id=\"" + Id +
           "\" model=\"" + Model + "\" map=\"\" caption=\"C\">\r\n" + Body + "</geomap>\r\n";
  }

  std::unique_ptr<TGeoMap> Map;
};

// Checks the exact text written for a UTM calibration. Corners are printed with five decimals,
// resolution with three, then zone, south flag, ellipsoid, one graticule line and one control
// point.
TEST_F(GeoMapCalFile, WritesTheDocument) {
  Map->SetCalibModel(cmUTM);
  Map->ClearCalibData();
  Map->SetUTMZone(60);
  Map->SetUTMHemisphere(hemiSouth);
  // The UTM overload takes northing, easting, zone, hemisphere and pixel x, y. The expected output
  // prints the point as [northing,easting,x,y].
  Map->AddCalibPoint(5100000.0, 300000.5, 60, hemiSouth, 10, 20);
  // D is a copy, so the caption, resolution, line and corner set below change only what is
  // written, not the map.
  TCalibData D = Map->CalibData();
  D.Caption = "Test";
  D.Resolution = 12.5;
  D.NumCalLines = 1;
  // NumCalLines = 1 makes exactly this one parallel of two points appear in the output.
  D.CalLines[0] = TCalibLine{gtlParallel, 47.5, 2, {TPoint{1, 2}, TPoint{3, 4}}};
  // All four corners are zeroed and only top-right is set; it comes out as the fourth bracket.
  D.Corners = {};
  D.Corners[gcoTopRight] = TCoords{-1.25, 2.5};
  TTextFile F;
  AssignFile(F, Path("out.xml"));
  Rewrite(F);
  // With true the XML declaration comes first. With false (below) it is left out and the text
  // begins with the blank line and the comment.
  WriteRawCalDataToOpenXMLFile(F, true, "Map1", D, cmUTM);
  CloseFile(F);
  EXPECT_EQ(Get("out.xml"),
            "<?xml version=\"1.0\"?>\r\n"
            "\r\n"
            "<!-- TGeoMap Calibration / ZEF Component Suite -->\r\n"
            "<geomap sig=\"ZEFCSuite\" vers=\"1.0\" id=\"Map1\" model=\"utm\" map=\"\" "
            "caption=\"Test\">\r\n"
            "<corners>\r\n"
            "[0.00000,0.00000] [0.00000,0.00000] [0.00000,0.00000] [-1.25000,2.50000] \r\n"
            "</corners>\r\n"
            "<resolution>12.500</resolution>\r\n"
            "<utmzone>60</utmzone>\r\n"
            "<utmsouth>TRUE</utmsouth>\r\n"
            "<ellipsoid>gelWGS84</ellipsoid>\r\n"
            "<calline type=\"parallel\" value=\"47.5\" npoints=\"2\">\r\n"
            "[1,2] \r\n"
            "[3,4] \r\n"
            "</calline>\r\n"
            "<calquads npoints=\"1\">\r\n"
            "[5100000.00000,300000.50000,10,20] \r\n"
            "</calquads>\r\n"
            "</geomap>\r\n");
  // Zone -1 leaves the UTM lines out; no points and no resolution leave their lines out.
  TCalibData Empty;
  // A zone of -1 means no zone. Together with no points, no resolution, an empty id and
  // cmUndefined, this gives the minimal document.
  Empty.UTMZone = -1;
  AssignFile(F, Path("empty.xml"));
  Rewrite(F);
  WriteRawCalDataToOpenXMLFile(F, false, "", Empty, cmUndefined);
  CloseFile(F);
  const std::string Text = Get("empty.xml");
  // Searching for "utm" would also catch a model attribute of utm, so this check also shows the
  // undefined model is not written that way.
  EXPECT_EQ(Text.find("utm"), std::string::npos);
  EXPECT_EQ(Text.find("resolution"), std::string::npos);
  EXPECT_EQ(Text.find("calquads"), std::string::npos);
  // rfind from position 0 tests whether the text starts with the prefix.
  EXPECT_EQ(Text.rfind("\r\n<!--", 0), 0u);
}

// The stream overload with no points still writes a zero resolution and a calquads block of zero
// points that holds one empty line.
TEST_F(GeoMapCalFile, StreamFormWritesEmptyBlocks) {
  Map->SetCalibModel(cmBiquadraticPn);
  Map->ClearCalibData();
  TMemoryStream S;
  Map->SaveCalDataAsXML(S, "x");
  // Copies Size() bytes from the stream's buffer; the stream position plays no part.
  const std::string Text(static_cast<const char*>(S.Memory()), static_cast<std::size_t>(S.Size()));
  EXPECT_NE(Text.find("<?xml version=\"1.0\"?>\r\n"), std::string::npos);
  EXPECT_NE(Text.find("<resolution>0.000</resolution>\r\n"), std::string::npos);
  EXPECT_NE(Text.find("<calquads npoints=\"0\">\r\n\r\n</calquads>\r\n"), std::string::npos);
}

TEST_F(GeoMapCalFile, RoundTripThroughFileAndStream) {
  CalibrateEquiRect();
  Map->SaveCalDataAsXML(Path("cal.xml"), "Map1");
  const TCalibData Saved = Map->CalibData();

  TGeoMap Loaded(nullptr);
  // Saved as "Map1" and found as "MAP1": ids are compared ignoring case.
  EXPECT_TRUE(Loaded.LoadCalDataFromXML(Path("cal.xml"), "MAP1"));
  EXPECT_EQ(Loaded.CalibModel(), cmEquiRect);
  EXPECT_EQ(Loaded.MapImgFile(), Path("Alps_Map.BMP")); // case kept, image loaded
  EXPECT_EQ(Loaded.MapImgWidth(), 1000);
  EXPECT_EQ(Loaded.CalibData().NumCalQuads, 3);
  // Resolution is stored with three decimals, so only 1e-3 agreement is possible.
  EXPECT_NEAR(Loaded.CalibData().Resolution, Saved.Resolution, 1e-3);
  // Bottom-right corner at x = 1000: 6 + 1000 * 0.01 = 16.
  EXPECT_NEAR(Loaded.CalibData().Corners[gcoBottomRight].Longit, 16, 1e-5);
  bool Valid;
  EXPECT_NEAR(Loaded.CalcLongitude(500, 250, Valid), 11, 1e-6);

  TMemoryStream S;
  Map->SaveCalDataAsXML(S, "Map1");
  S.SetPosition(0);
  TCalibData Parsed;
  TCalibModel Model = cmUndefined;
  // An empty id takes the first block.
  EXPECT_TRUE(ParseCalibData(&S, "", Parsed, Model));
  EXPECT_EQ(Model, cmEquiRect);
  EXPECT_EQ(Parsed.NumCalQuads, 3);
  EXPECT_EQ(Parsed.CalQuads[1].Longitude, 16);
  EXPECT_EQ(Parsed.MapFName, Path("Alps_Map.BMP"));
  // A null stream and a missing file each return false instead of throwing.
  EXPECT_FALSE(ParseCalibData(nullptr, "", Parsed, Model));
  EXPECT_FALSE(ParseCalibData(Path("missing.xml"), "", Parsed, Model));
  EXPECT_FALSE(Loaded.LoadCalDataFromXML(Path("missing.xml"), ""));
}

// A control-point calibration loads with the result true and its model fitted.
TEST_F(GeoMapCalFile, LoadingAControlPointCalibrationSucceeds) {
  // The six points fit lat = 1 + y/100 and lon = 1 + x/100. Six points match the biquadratic's six
  // coefficients, and pixel (25, 75) gives lon 1.25 and lat 1.75.
  auto S = StreamOf(Document("<calquads npoints=\"6\">\r\n[1,1,0,0] [1,2,100,0] [2,1,0,100] "
                             "[2,2,100,100] [1.5,1.5,50,50] [1,1.5,50,0] \r\n</calquads>\r\n",
                             "cal", "biquadraticpn"));
  EXPECT_TRUE(Map->LoadCalDataFromXML(S, ""));
  EXPECT_EQ(Map->CalibModel(), cmBiquadraticPn);
  bool Valid;
  EXPECT_NEAR(Map->CalcLongitude(25, 75, Valid), 1.25, 1e-9);
  EXPECT_NEAR(Map->CalcLatitude(25, 75, Valid), 1.75, 1e-9);
}

TEST_F(GeoMapCalFile, IdentifiersSelectTheBlock) {
  // Two blocks in one text; the second id has surrounding spaces and differs in case from "MAP1".
  const std::string Text = Document("<utmzone>7</utmzone>\r\n", "First") +
                           Document("<utmzone>8</utmzone>\r\n", " Map1 ");
  TCalibData D;
  TCalibModel Model;
  auto S = StreamOf(Text);
  // "MAP1" finds " Map1 " (zone 8), so spaces around the id are ignored as well as case.
  EXPECT_TRUE(ParseCalibData(&S, "MAP1", D, Model));
  EXPECT_EQ(D.UTMZone, 8);
  auto S2 = StreamOf(Text);
  EXPECT_TRUE(ParseCalibData(&S2, "", D, Model));
  EXPECT_EQ(D.UTMZone, 7);
  auto S3 = StreamOf(Text);
  // An id that no block has yields false, both for the parser and for the map.
  EXPECT_FALSE(ParseCalibData(&S3, "other", D, Model));
  auto S4 = StreamOf(Text);
  EXPECT_FALSE(Map->LoadCalDataFromXML(S4, "other"));
}

TEST_F(GeoMapCalFile, ShortGraticuleLinesAreDroppedOnLoading) {
  Map->SetCalibModel(cmParabolicIp);
  Map->ClearCalibData();
  // The second and third calls extend the same meridian 20. The result is two lines: a parallel of
  // one point and a meridian of two.
  Map->AddCalibPoint(gtlParallel, 10.0, 5, 5);
  Map->AddCalibPoint(gtlMeridian, 20.0, 5, 5);
  Map->AddCalibPoint(gtlMeridian, 20.0, 6, 50);
  EXPECT_EQ(Map->CalibData().NumCalLines, 2);
  Map->SaveCalDataAsXML(Path("g.xml"), "g");
  TGeoMap Loaded(nullptr);
  // The map load sets the model but removes both short lines, and reports false because no usable
  // graticule remains.
  EXPECT_FALSE(Loaded.LoadCalDataFromXML(Path("g.xml"), "g")); // graticule unusable
  EXPECT_EQ(Loaded.CalibModel(), cmParabolicIp);
  EXPECT_EQ(Loaded.CalibData().NumCalLines, 0);
  TCalibData D;
  TCalibModel Model;
  // The free parser keeps every line as read.
  EXPECT_TRUE(ParseCalibData(Path("g.xml"), "g", D, Model));
  EXPECT_EQ(D.NumCalLines, 2); // kept without a map
  EXPECT_EQ(D.CalLines[1].NumPoints, 2);
}

// Each malformed body throws EZEFGeoMapError. Through the map the message has the component
// prefix; through ParseCalibData it has the "ParseCalibData: " prefix.
TEST_F(GeoMapCalFile, MalformedContentRaises) {
  struct Case {
    std::string Body, MapMessage;
  };
  // A point count that differs from the declared npoints fails in both element types. An unknown
  // line type is quoted lowercased ("Diagonal" becomes "diagonal").
  const Case Cases[] = {
      {"<calquads npoints=\"3\">[1,1,0,0] [2,2,5,5] </calquads>\r\n",
       "specified number of calibration points and actual number does not match"},
      {"<calline type=\"Diagonal\" value=\"1\" npoints=\"0\"></calline>\r\n",
       "invalid type of graticule line: type=\"diagonal\""},
      {"<calline type=\"parallel\" value=\"1\" npoints=\"4\">[1,1] [2,2] </calline>\r\n",
       "specified number of calibration points and actual number does not match"},
      {"<ellipsoid>gelMars</ellipsoid>\r\n", "unknown ellipsoid \"gelMars\""},
  };
  for (const Case& C : Cases) {
    auto S = StreamOf(Document(C.Body));
    // The lambda returns "no exception" when nothing is thrown, so a silent load fails the
    // comparison instead of passing.
    EXPECT_EQ(
        [&] {
          try {
            Map->LoadCalDataFromXML(S, "");
          } catch (const EZEFGeoMapError& E) {
            return E.Message();
          }
          return std::string("no exception");
        }(),
        "Component \"Map1\": " + C.MapMessage);
    auto S2 = StreamOf(Document(C.Body));
    TCalibData D;
    TCalibModel Model;
    try {
      ParseCalibData(&S2, "", D, Model);
      // Reached only when the parser did not throw.
      ADD_FAILURE() << C.Body;
    } catch (const EZEFGeoMapError& E) {
      EXPECT_EQ(E.Message(), "ParseCalibData: " + C.MapMessage);
    }
  }
}

// More lines, points, corners and control points than the record holds: the first ones are
// kept, nothing is written beyond the capacities.
TEST_F(GeoMapCalFile, OversizedContentIsClamped) {
  // Six corner pairs where the record holds four. The fourth pair [7,8] fills top-right, whose
  // longitude is therefore 8.
  std::string Body = "<corners>[1,2] [3,4] [5,6] [7,8] [9,10] [11,12] </corners>\r\n";
  // Meridians (x fixed) and parallels (y fixed) by turns.
  for (int32_t i = 0; i < 30; ++i) {
    const bool Parallel = i % 2 == 1;
    Body += std::string("<calline type=\"") + (Parallel ? "parallel" : "meridian") + "\" value=\"" +
            std::to_string(i) + "\" npoints=\"15\">";
    for (int32_t j = 0; j < 15; ++j) {
      const std::string A = std::to_string(100 * i), B = std::to_string(j);
      Body += "[" + (Parallel ? B + "," + A : A + "," + B) + "] ";
    }
    Body += "</calline>\r\n";
  }
  // 250 control points exceed MaxCalQuads. Point i has MapY = i, so the last slot kept, index 199,
  // holds MapY 199.
  Body += "<calquads npoints=\"250\">";
  for (int32_t i = 0; i < 250; ++i)
    Body += "[1.5,2,3," + std::to_string(i) + "] ";
  // The ellipsoid name is matched ignoring case: "GELINT24" reads as gelInt24.
  Body += "</calquads>\r\n<ellipsoid>GELINT24</ellipsoid>\r\n";
  // An unknown model name is not an error: the parser reports cmUndefined and overwrites the cmUTM
  // set beforehand.
  auto S = StreamOf(Document(Body, "x", "NoSuchModel"));
  TCalibData D;
  TCalibModel Model = cmUTM;
  ASSERT_TRUE(ParseCalibData(&S, "", D, Model));
  EXPECT_EQ(Model, cmUndefined);
  EXPECT_EQ(D.Corners[gcoTopRight].Longit, 8);
  EXPECT_EQ(D.NumCalLines, MaxCalLines);
  EXPECT_EQ(D.CalLines[24].NumPoints, MaxCalLinePoints);
  EXPECT_EQ(D.CalLines[24].CalPoints[9].Y, 9);
  EXPECT_EQ(D.NumCalQuads, MaxCalQuads);
  EXPECT_EQ(D.CalQuads[199].MapY, 199);
  EXPECT_EQ(D.Ellipsoid, gelInt24);
  auto S2 = StreamOf(Document(Body, "x", "parabolicip"));
  // The same clamped body loads into a map as parabolicip. Every kept line has 10 points, so none
  // is dropped as short.
  EXPECT_TRUE(Map->LoadCalDataFromXML(S2, ""));
  EXPECT_EQ(Map->CalibData().NumCalLines, MaxCalLines);
}

TEST_F(GeoMapCalFile, NumbersAcceptCommasAndExponents) {
  // " 1,5E2" reads as 150 despite the leading space. "True", "PARALLEL" and the decimal comma in
  // "4,5" are accepted. Inside brackets the comma still separates coordinates.
  auto S = StreamOf(Document("<resolution> 1,5E2</resolution>\r\n<utmzone>33</utmzone>\r\n"
                             "<utmsouth>True</utmsouth>\r\n"
                             "<calline type=\"PARALLEL\" value=\"4,5\" npoints=\"3\">"
                             "[1,2] [3,4] [5,7] </calline>\r\n"));
  TCalibData D;
  TCalibModel Model;
  ASSERT_TRUE(ParseCalibData(&S, "", D, Model));
  EXPECT_EQ(D.Resolution, 150);
  EXPECT_EQ(D.UTMZone, 33);
  EXPECT_TRUE(D.UTMSouth);
  EXPECT_EQ(D.CalLines[0].LineType, gtlParallel);
  EXPECT_EQ(D.CalLines[0].LineValue, 4.5);
  EXPECT_EQ(D.CalLines[0].CalPoints[2].Y, 7);
}

TEST_F(GeoMapCalFile, CalibDataFileProperty) {
  CalibrateEquiRect();
  // Saved with an empty id, which an empty-id load then takes as the first block.
  Map->SaveCalDataAsXML(Path("c.xml"), "");
  TGeoMap Other(nullptr);
  // Setting the property loads the file into the map, including the model and the image.
  Other.SetCalibDataFile(Path("c.xml"));
  EXPECT_EQ(Other.CalibDataFile(), Path("c.xml"));
  EXPECT_EQ(Other.CalibModel(), cmEquiRect);
  EXPECT_EQ(Other.MapImgWidth(), 1000);
  Other.SetCalibDataFile(Path("none.xml"));
  // Setting a file that does not exist leaves the map without an image: width 0 and an empty file
  // name.
  EXPECT_EQ(Other.MapImgWidth(), 0);
  EXPECT_EQ(Other.MapImgFile(), "");
}

// NaN, infinite, overflowing and malformed numbers are refused with the reason; the map
// keeps the calibration it had.
TEST_F(GeoMapCalFile, BadNumbersAreRefusedAndTheMapKeepsItsCalibration) {
  // Each case appends one bad number to good content. The message names the number and where it
  // was found, LastFileError prefixes it with "stream", and the map keeps its previous calibration
  // unchanged.
  CalibrateEquiRect();
  struct Case {
    std::string Body, Cause;
  };
  // 1e999 overflows a double and is refused like inf. "12abc" has trailing characters. 99999999999
  // is beyond the 32-bit range of a zone.
  const Case Cases[] = {
      {"<corners>[nan,1] </corners>\r\n", "invalid number \"nan\" in the corners"},
      {"<resolution> inf </resolution>\r\n", "invalid number \"inf\" in the resolution"},
      {"<calquads npoints=\"3\">[1e999,2,0,0] [1,2,3,4] [5,6,7,8] </calquads>\r\n",
       "invalid number \"1e999\" in the control points"},
      {"<calquads npoints=\"1\">[1,2,12abc,0] </calquads>\r\n",
       "invalid number \"12abc\" in the control points"},
      {"<calline type=\"parallel\" value=\"-NaN\" npoints=\"0\"></calline>\r\n",
       "invalid number \"-NaN\" in a graticule line's value"},
      {"<calline type=\"parallel\" value=\"1\" npoints=\"1\">[1,Infinity] </calline>\r\n",
       "invalid number \"Infinity\" in a graticule line"},
      {"<utmzone>99999999999</utmzone>\r\n", "invalid number \"99999999999\" in the UTM zone"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Cause);
    // Good content before the bad number, so that a partial read would show.
    const std::string Text =
        Document("<calquads npoints=\"3\">[1,1,0,0] [1,2,100,0] [2,1,0,100] </calquads>\r\n" +
                 C.Body);
    auto S = StreamOf(Text);
    try {
      Map->LoadCalDataFromXML(S, "");
      ADD_FAILURE() << "no exception";
    } catch (const EZEFGeoMapError& E) {
      EXPECT_EQ(E.Message(), "Component \"Map1\": " + C.Cause);
    }
    EXPECT_EQ(Map->LastFileError(), "stream: " + C.Cause);
    EXPECT_EQ(Map->CalibModel(), cmEquiRect);
    EXPECT_EQ(Map->CalibData().CalQuads[1].Longitude, 16);
    // -1 is the no-zone value that the equirectangular calibration left in place.
    EXPECT_EQ(Map->CalibData().UTMZone, -1);
    bool Valid;
    EXPECT_NEAR(Map->CalcLongitude(500, 250, Valid), 11, 1e-6);
    EXPECT_TRUE(Valid);
    auto S2 = StreamOf(Text);
    TCalibData D;
    TCalibModel Model;
    try {
      ParseCalibData(&S2, "", D, Model);
      ADD_FAILURE() << "no exception";
    } catch (const EZEFGeoMapError& E) {
      EXPECT_EQ(E.Message(), "ParseCalibData: " + C.Cause);
    }
  }
  // The file form names the file.
  Put("bad.xml", Document(Cases[0].Body));
  EXPECT_THROW(Map->LoadCalDataFromXML(Path("bad.xml"), ""), EZEFGeoMapError);
  EXPECT_EQ(Map->LastFileError(), Path("bad.xml") + ": " + Cases[0].Cause);
}

// Failures return false and leave their reason in LastFileError: file not found, no block with the
// id, or points that cannot calibrate. A successful load empties it.
TEST_F(GeoMapCalFile, LoadsSayWhyTheyFailed) {
  EXPECT_FALSE(Map->LoadCalDataFromXML(Path("none.xml"), ""));
  EXPECT_EQ(Map->LastFileError(), Path("none.xml") + ": file not found");
  Put("cal.xml", Document("<calquads npoints=\"3\">[10,20,5,5] [10,20,5,5] [10,20,5,5] "
                          "</calquads>\r\n"));
  EXPECT_FALSE(Map->LoadCalDataFromXML(Path("cal.xml"), "other"));
  EXPECT_EQ(Map->LastFileError(), Path("cal.xml") + ": holds no calibration with the id \"other\"");
  // Three identical control points: read, kept for mending, but not a calibration.
  EXPECT_FALSE(Map->LoadCalDataFromXML(Path("cal.xml"), "cal"));
  EXPECT_EQ(Map->LastFileError(), Path("cal.xml") + ": all control points coincide in the image");
  // Coinciding points are kept, so they can be mended. The two points added below, at (5, 105) and
  // (105, 5), span an area with (5, 5) and make the map calibrated.
  EXPECT_EQ(Map->CalibData().NumCalQuads, 3);
  bool Valid = true;
  Map->CalcLatitude(5, 5, Valid);
  EXPECT_FALSE(Valid);
  Map->AddCalibPoint(11.0, 20.0, 5, 105);
  Map->AddCalibPoint(10.0, 21.0, 105, 5);
  EXPECT_TRUE(Map->IsCalibrated());
  Map->SaveCalDataAsXML(Path("good.xml"), "cal");
  // Saving and reloading the mended calibration succeeds and clears the error text.
  EXPECT_TRUE(Map->LoadCalDataFromXML(Path("good.xml"), "cal"));
  EXPECT_EQ(Map->LastFileError(), "");
}

} // namespace
} // namespace zef
