// The report list's data store: cells and check marks, formats and defaults, numbers,
// sorting, structure, the clipboard, the tag file and the CSV and HTML exports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZEF_replist.h"
#include "host/headless.h"
#include "support/temp_dir.h"

using namespace zef;

namespace {

class RLData : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    SetHost(&Host);
    D.SetNrOfColumns(3);
    D.SetNrOfRows(4);
    D.OnChange = [this](TObject*) { ++Changes; };
  }
  void TearDown() override {
    SetHost(nullptr);
    TempDirTest::TearDown();
  }
  // Column c of rows 1..NrOfRows in the current order.
  std::vector<std::string> Column(int32_t c) const {
    std::vector<std::string> V;
    for (int32_t r = 1; r <= D.NrOfRows(); ++r) V.push_back(D.Elem(c, r));
    return V;
  }
  THeadlessHost Host;
  TRLData D{nullptr};
  int Changes = 0;
};

TEST(RLDataNew, Defaults) {
  TRLData D(nullptr);
  EXPECT_EQ(D.NrOfColumns(), 1);
  EXPECT_EQ(D.NrOfRows(), 0);
  EXPECT_EQ(D.Header(1), "C-1");
  EXPECT_EQ(D.CommonHeader(), "ZEF Report Listview");
  EXPECT_EQ(D.LastSortColumn(), -1);
  EXPECT_TRUE(D.LastSortOrder());
  EXPECT_EQ(D.ColumnCheckMode(1), cmNone);
  EXPECT_EQ(D.Elem(1, 1), ""); // no rows yet
}

TEST_F(RLData, CheckColumnsKeepMarksAndValues) {
  D.SetElem(1, 1, "alpha");
  D.SetElem(1, 3, "gamma");
  D.SetColCheckMode(1, cmBox);
  EXPECT_EQ(D.Cells().GetString(1, 1), " alpha");
  EXPECT_EQ(D.Cells().GetString(1, 2), ""); // empty cells stay empty
  D.SetElemChecked(1, 1, true);
  D.SetElem(1, 1, "beta"); // keeps its mark
  EXPECT_EQ(D.Cells().GetString(1, 1), "Xbeta");
  EXPECT_EQ(D.Elem(1, 1), "beta");
  EXPECT_TRUE(D.ElemChecked(1, 1));
  D.SetElem(1, 2, "new"); // an empty cell gets an unchecked mark
  EXPECT_EQ(D.Cells().GetString(1, 2), " new");
  D.SetElemChecked(1, 4, true); // an empty cell becomes the mark alone
  EXPECT_EQ(D.Cells().GetString(1, 4), "X");
  EXPECT_EQ(D.CountCheckedElemsInCol(1), 2);
  EXPECT_EQ(D.FirstCheckedElemInCol(1), 1);
  EXPECT_EQ(D.FirstCheckedElemInRow(4), 1);
  EXPECT_EQ(D.FirstCheckedElemInRow(9), 0);

  D.SetColCheckMode(1, cmRadio); // clears all marks
  EXPECT_EQ(D.CountCheckedElemsInCol(1), 0);
  D.SetElemChecked(1, 2, true);
  D.SetElemChecked(1, 3, true); // the only mark of a radio column
  EXPECT_EQ(D.FirstCheckedElemInCol(1), 3);
  EXPECT_EQ(D.CountCheckedElemsInCol(1), 1);
  D.InvertAllCheckmarksOfCol(1); // nothing in a radio column
  EXPECT_EQ(D.CountCheckedElemsInCol(1), 1);
  D.SetAllCheckmarksOfCol(1, true); // setting needs a box column
  EXPECT_EQ(D.CountCheckedElemsInCol(1), 1);
  D.SetAllCheckmarksOfCol(1, false);
  EXPECT_EQ(D.CountCheckedElemsInCol(1), 0);

  D.SetColCheckMode(1, cmNone); // values come back unchanged
  EXPECT_EQ(Column(1), (std::vector<std::string>{"beta", "new", "gamma", ""}));
  EXPECT_FALSE(D.ElemChecked(1, 3));
}

TEST_F(RLData, BulkMarksSkipDisabledRowsAndFillKeepsMarks) {
  D.SetCheckedCol(2, true);
  D.Cells().SetRowAttrib(2, 64);
  D.SetAllCheckmarksOfCol(2, true, true);
  EXPECT_FALSE(D.ElemChecked(2, 2));
  EXPECT_EQ(D.CountCheckedElemsInCol(2), 3);
  D.InvertAllCheckmarksOfCol(2);
  EXPECT_EQ(D.FirstCheckedElemInCol(2), 2);
  D.SetElemChecked(2, 3, false);
  D.Cells().SetString(2, 4, ""); // an empty check cell
  D.Fill("v");
  EXPECT_EQ(D.Cells().GetString(2, 2), "Xv");
  EXPECT_EQ(D.Cells().GetString(2, 3), " v");
  EXPECT_EQ(D.Cells().GetString(2, 4), " v"); // stays unchecked
  EXPECT_EQ(D.Cells().GetString(1, 4), "v");
}

TEST_F(RLData, DefaultValuesOfFormats) {
  struct Case {
    const char* Format;
    int32_t Row;
    const char* Default;
  } Cases[] = {
      {"[l]red|green|blue", 1, "red"},
      {"[c:4][120]one|two", 1, "one"},
      {"[i]rix4", 7, "0007"},
      {"[i]rix0", 7, "7"},
      {"[h]rix2", 255, "FF"},
      {"[h]rix0", 10, "A"},
      {"[f]rix1", 3, "3.0"},
      {"[e][80]rix2", 12, "12.00"},
      {"[f]2.5", 3, "2.5"},
      {"[s]plain", 1, "plain"},
      {"[dyyyy-mm-dd]2024-01-31", 1, "2024-01-31"},
      {"[#s]fixed", 1, ""}, // "#" in place of the type letter
      {"[x]what", 1, ""},
      {"[s]", 1, ""},
      {"no brackets", 1, ""},
  };
  for (const Case& C : Cases) {
    D.SetColumnFormat(1, C.Format);
    EXPECT_EQ(D.DefaultValue(1, C.Row), C.Default) << C.Format;
  }
  D.SetColumnFormat(1, "[s]$PWD$6");
  EXPECT_EQ(D.DefaultValue(1, 1).size(), 8u); // six letters and two digits
  D.SetColumnFormat(1, std::string(100, 'f'));
  EXPECT_EQ(D.ColumnFormat(1).size(), 80u);
  D.SetColName(1, std::string(60, 'n'));
  EXPECT_EQ(D.Header(1).size(), 50u);
}

TEST_F(RLData, AsNumberTrimsReadsCommasAndNamesTheBadCell) {
  D.SetElem(1, 1, "  3,25 ");
  EXPECT_DOUBLE_EQ(D.AsNumber(1, 1), 3.25);
  EXPECT_EQ(D.AsNumber(1, 2), 0.0); // empty
  D.SetCheckedCol(2, true);
  D.SetElem(2, 1, "-1e3");
  D.SetElemChecked(2, 1, true);
  EXPECT_DOUBLE_EQ(D.AsNumber(2, 1), -1000.0); // the mark does not count in the value
  for (const char* Bad : {"abc", "1 2", "nan", "1.2.3"}) {
    D.SetElem(2, 3, Bad);
    try {
      D.AsNumber(2, 3);
      ADD_FAILURE() << Bad;
    } catch (const EZEFDStructError& E) {
      EXPECT_EQ(E.Message(), std::string("Class TRLData: invalid numeric string: [2,3]:  ") + Bad);
    }
  }
}

TEST_F(RLData, SortThroughTheOrderAndUnsort) {
  const std::vector<std::string> Names{"delta", "Alpha", "charlie", "bravo"};
  const std::vector<std::string> Group{"2", "1", "2", "1"};
  for (int32_t r = 1; r <= 4; ++r) {
    D.SetElem(1, r, Names[r - 1]);
    D.SetElem(2, r, Group[r - 1]);
  }
  D.Sort(1, -1, true);
  EXPECT_EQ(Column(1), (std::vector<std::string>{"Alpha", "bravo", "charlie", "delta"}));
  EXPECT_EQ(D.LastSortColumn(), 1);
  D.Sort(2, 1, false); // by group descending, then name descending
  EXPECT_EQ(Column(1), (std::vector<std::string>{"delta", "charlie", "bravo", "Alpha"}));
  EXPECT_FALSE(D.LastSortOrder());
  EXPECT_EQ(D.SecondarySortColumn(), 1);
  D.Sort(1, -1, true);
  std::vector<int32_t> Percent;
  D.OnPercentDone = [&](TObject*, int32_t P) { Percent.push_back(P); };
  D.Sort(2, -1, true); // equal keys keep their present order
  EXPECT_EQ(Column(1), (std::vector<std::string>{"Alpha", "bravo", "charlie", "delta"}));
  EXPECT_EQ(Percent.front(), 0);
  EXPECT_EQ(Percent.back(), 100);
  D.UnSort();
  EXPECT_EQ(Column(1), Names);
  EXPECT_EQ(D.LastSortColumn(), -1);

  // The handler sees each key and may replace it.
  D.OnBeforeSortExchange = [&](TObject* Sender, const std::string& In, std::string& Out) {
    EXPECT_EQ(Sender, &D);
    Out = std::string(In.rbegin(), In.rend());
  };
  D.Sort(1, -1, true); // by the reversed names
  EXPECT_EQ(Column(1), (std::vector<std::string>{"Alpha", "delta", "charlie", "bravo"}));
}

// Number and date columns compare the values their texts show. Cells that show none come
// after the others in both directions and keep their present order, as equal keys do; the
// handler's text is what is read; the secondary column and the enabled-first sort use their
// own kinds.
TEST_F(RLData, SortKindsCompareNumbersAndDates) {
  D.SetNrOfColumns(4);
  D.SetNrOfRows(9);
  const std::vector<std::string> Numbers{"10", "9", " 2,5 ", "-1e1", "abc", "", "9", "+3", "1 2"};
  for (int32_t r = 1; r <= 9; ++r) {
    D.SetElem(1, r, Numbers[r - 1]);
    D.SetElem(2, r, std::to_string(r));
  }
  // Column 2 names the rows: the stored rows in the current order.
  const auto Rows = [&] {
    std::vector<int32_t> V;
    for (const std::string& S : Column(2)) V.push_back(std::stoi(S));
    return V;
  };
  using TRows = std::vector<int32_t>;
  D.Sort(1, -1, true); // text, the default: "10" before "9"
  EXPECT_EQ(Rows(), (TRows{6, 3, 8, 4, 9, 1, 2, 7, 5}));
  D.SetColumnSortKind(1, rskNumber);
  EXPECT_EQ(D.ColumnSortKind(1), rskNumber);
  D.Sort(1, -1, true);
  EXPECT_EQ(Rows(), (TRows{4, 3, 8, 2, 7, 1, 6, 9, 5}));
  D.Sort(1, -1, false);
  EXPECT_EQ(Rows(), (TRows{1, 2, 7, 8, 3, 4, 6, 9, 5}));
  D.OnBeforeSortExchange = [](TObject*, const std::string& In, std::string& Out) {
    if (In == "abc") Out = "0";
  };
  D.Sort(1, -1, true);
  EXPECT_EQ(Rows(), (TRows{4, 5, 3, 8, 2, 7, 1, 6, 9}));
  D.OnBeforeSortExchange = nullptr;

  // A check column: the values count, not the marks.
  D.UnSort();
  D.SetCheckedCol(3, true);
  D.SetElem(3, 9, "5");
  D.SetElem(3, 8, "20");
  D.SetElem(3, 7, "-1");
  D.SetElemChecked(3, 9, true);
  D.SetColumnSortKind(3, rskNumber);
  D.Sort(3, -1, true);
  EXPECT_EQ(Rows(), (TRows{7, 9, 8, 1, 2, 3, 4, 5, 6}));

  // Dates by the column's pattern, or in the fixed form.
  D.UnSort();
  const std::vector<std::string> Dates{"05.03.2024", "2024-01-02", "31.12.2023", "junk",
                                       "2024-01-02 10:00:00", "", "5.3.2024x", "", ""};
  for (int32_t r = 1; r <= 9; ++r) D.SetElem(4, r, Dates[r - 1]);
  D.SetColumnFormat(4, "[ddd.mm.yyyy]");
  D.SetColumnSortKind(4, rskDate);
  D.Sort(4, -1, true);
  EXPECT_EQ(Rows(), (TRows{3, 2, 5, 1, 4, 6, 7, 8, 9}));
  D.Sort(4, -1, false);
  EXPECT_EQ(Rows(), (TRows{1, 5, 2, 3, 4, 6, 7, 8, 9}));

  // A text group, then numbers; disabled rows last, each group by number.
  D.UnSort();
  D.SetCheckedCol(3, false);
  D.SetColumnSortKind(3, rskText);
  for (int32_t r = 1; r <= 9; ++r) D.SetElem(3, r, r % 2 ? "odd" : "even");
  D.Sort(3, 1, true);
  EXPECT_EQ(Rows(), (TRows{4, 8, 2, 6, 3, 7, 1, 5, 9}));
  D.UnSort();
  D.Cells().SetRowAttrib(4, 64);
  D.Cells().SetRowAttrib(1, 64);
  D.SortEnabledState(1, -1, true);
  EXPECT_EQ(Rows(), (TRows{3, 8, 2, 7, 5, 6, 9, 4, 1}));
  EXPECT_EQ(D.LastSortColumn(), -1); // the sort state stays

  // The kind belongs to the column: it moves with it, is copied, and Clear forgets it.
  EXPECT_EQ(D.ColumnSortKind(0), rskText);
  EXPECT_EQ(D.ColumnSortKind(5), rskText);
  D.SetColumnSortKind(5, rskDate); // ignored
  D.InsertColumn(1);
  EXPECT_EQ(D.ColumnSortKind(1), rskText);
  EXPECT_EQ(D.ColumnSortKind(2), rskNumber);
  EXPECT_EQ(D.ColumnSortKind(5), rskDate);
  TRLData E(nullptr);
  E.Assign(D);
  EXPECT_EQ(E.ColumnSortKind(2), rskNumber);
  D.Clear();
  EXPECT_EQ(D.ColumnSortKind(2), rskText);
}

TEST_F(RLData, RowsAndColumns) {
  for (int32_t r = 1; r <= 4; ++r) D.SetElem(1, r, std::to_string(r));
  D.Sort(1, -1, false);
  D.InsertRow(2); // the order is made physical first
  EXPECT_EQ(Column(1), (std::vector<std::string>{"4", "", "3", "2", "1"}));
  D.InsertRow(D.NrOfRows() + 1); // nothing
  EXPECT_EQ(D.NrOfRows(), 5);
  D.RemoveRow(1);
  EXPECT_EQ(Column(1), (std::vector<std::string>{"", "3", "2", "1"}));

  D.SetCheckedCol(3, true);
  D.SetElemChecked(3, 4, true); // a mark alone is content
  D.SetElem(0, 3, "hidden");  // so is column 0
  D.SetElem(1, 3, "");
  D.SetElem(1, 4, "");
  D.RemoveEmptyRows();
  EXPECT_EQ(D.NrOfRows(), 3);
  EXPECT_EQ(Column(1), (std::vector<std::string>{"3", "", ""}));
  EXPECT_TRUE(D.ElemChecked(3, 3));

  D.SetColName(2, "Temp inside");
  D.SetColName(3, "outside temp");
  EXPECT_EQ(D.ColumnIndex("TEMP", true), 3);
  EXPECT_EQ(D.ColumnIndex("temp inside", false), 2);
  EXPECT_EQ(D.ColumnIndex("temp", false), -1);

  D.InsertColumn(1);
  EXPECT_EQ(D.NrOfColumns(), 4);
  EXPECT_EQ(D.Header(1), "");
  EXPECT_EQ(D.ColumnCheckMode(4), cmBox);
  D.RemoveColumn(1);
  D.RemoveColumn(1);
  D.RemoveColumn(1);
  EXPECT_EQ(D.NrOfColumns(), 1);
  D.RemoveColumn(1); // the last column stays, emptied
  EXPECT_EQ(D.NrOfColumns(), 1);
  EXPECT_EQ(D.Header(1), "C-1");
  EXPECT_EQ(D.ColumnCheckMode(1), cmNone);
  EXPECT_EQ(D.Elem(1, 3), "");

  D.SetElem(0, 1, "row head");
  D.SetNrOfRows(0);
  D.SetNrOfRows(1); // nothing of the old row comes back
  EXPECT_EQ(D.Elem(0, 1), "");
  D.SetElem(1, 1, "only");
  D.RemoveRow(1); // the only row is emptied
  EXPECT_EQ(D.NrOfRows(), 0);
}

TEST_F(RLData, ClipboardForms) {
  D.SetNrOfColumns(2);
  D.SetNrOfRows(2);
  D.SetColName(1, "Name");
  D.SetColName(2, "V");
  D.SetCheckedCol(2, true);
  D.SetElem(1, 1, "ab");
  D.SetElem(2, 1, "12345");
  D.SetElem(1, 2, "c");
  D.CopyToClipBoard(1, 1, 2, 2, true, ";");
  EXPECT_EQ(Host.ClipboardText(), "Name;V\n\nab;12345\nc;\n");
  D.CopyToClipBoard(1, 2, 2, 2, false, true);
  EXPECT_EQ(Host.ClipboardText(), "c\t\n");
  // Padded to the longest stored text + 1 (the mark counts): widths 5 and 7.
  D.CopyToClipBoard(1, 1, 2, 2, true, false);
  EXPECT_EQ(Host.ClipboardText(), "Name V      \n\nab   12345  \nc           \n");
}

TEST_F(RLData, TagFileRoundTrip) {
  D.SetNrOfColumns(3);
  D.SetCommonHeader("Readings <A & B>\nline two");
  D.Comment = "Größe \"quoted\"";
  D.SetColName(1, "Sensor");
  D.SetColumnFormat(2, "[l]red|green");
  D.SetColCheckMode(2, cmBox);
  D.SetColCheckMode(3, cmRadio);
  D.SetElem(1, 1, "<tag> & ümlaut é €");
  D.SetElem(1, 2, " lead and trail ");
  D.SetElem(0, 3, "row zero");
  D.SetElem(2, 1, "red");
  D.SetElemChecked(2, 1, true);
  D.SetElemChecked(3, 2, true);
  D.SetElem(1, 3, "b");
  D.SetElem(1, 4, "a");
  D.Sort(1, -1, true); // written in the shown order

  for (int Way = 0; Way < 3; ++Way) {
    TRLData E(nullptr);
    E.SetNrOfColumns(7); // replaced
    if (Way == 0) {
      D.SaveAsXMLFile(Path("r.xml"), "Sensors");
      EXPECT_TRUE(CheckIfValidReplist(Path("r.xml"), "sensors"));
      EXPECT_FALSE(CheckIfValidReplist(Path("r.xml"), "other"));
      ASSERT_TRUE(E.LoadFromXMLFile(Path("r.xml"), "SENSORS"));
    } else if (Way == 1) {
      TMemoryStream S;
      D.WriteToXMLStream(S, false, "Sensors");
      S.SetPosition(0);
      ASSERT_TRUE(E.ReadFromXMLStream(S, ""));
    } else {
      TStringStream S;
      D.WriteToXMLStream(S, true, "x");
      ASSERT_TRUE(E.ReadFromXMLString(S.DataString(), "x"));
    }
    EXPECT_EQ(E.NrOfColumns(), 3);
    EXPECT_EQ(E.NrOfRows(), 4);
    EXPECT_EQ(E.CommonHeader(), D.CommonHeader());
    EXPECT_EQ(E.Comment, D.Comment);
    EXPECT_EQ(E.Header(1), "Sensor");
    EXPECT_EQ(E.ColumnFormat(2), "[l]red|green");
    EXPECT_EQ(E.ColumnCheckMode(2), cmBox);
    EXPECT_EQ(E.ColumnCheckMode(3), cmRadio);
    for (int32_t r = 1; r <= 4; ++r)
      for (int32_t c = 0; c <= 3; ++c)
        EXPECT_EQ(E.Cells().GetString(c, r), D.Cells().GetString(c, r)) << c << "," << r;
  }
  EXPECT_NE(Get("r.xml").find("<replist sig=\"ZEFCSuite\" vers=\"1.0\" id=\"Sensors\">"),
            std::string::npos);
}

TEST_F(RLData, TagFileReaderRefusesBrokenBlocks) {
  D.SetElem(1, 1, "kept");
  const std::string Head = "<replist sig=\"ZEFCSuite\" vers=\"1.0\" id=\"a\">\n";
  const char* Bad[] = {
      "",                                                             // no root line
      "<replist id=\"a\">\n<numcols>1</numcols><numrows>1</numrows></replist>", // no signature
      "<replist sig=\"ZEFCSuite\" xid=\"a\">\n<numcols>1</numcols><numrows>1</numrows></replist>",
      "<numcols>1</numcols><numrows>1</numrows>",                    // not ended
      "<numcols>0</numcols><numrows>1</numrows></replist>",          // no column
      "<numcols>99999</numcols><numrows>99999</numrows></replist>",  // too large
      "<numrows>2</numrows></replist>",                              // no column count
  };
  for (const char* Body : Bad) {
    const std::string Text = std::string(Body).starts_with("<replist") ? Body : Head + Body;
    EXPECT_FALSE(D.ReadFromXMLString(Text, "a")) << Body;
    EXPECT_EQ(D.Elem(1, 1), "kept");
  }
  // Cells outside the size and unknown tags are passed over; a second radio mark is cleared.
  ASSERT_TRUE(D.ReadFromXMLString(
      Head + "<numcols>1</numcols><numrows>2</numrows><checkedcolumn c=\"1\">2</checkedcolumn>"
             "<cell c=\"5\" r=\"1\">x</cell><other>y</other><cell c=\"1\" r=\"1\">Xa</cell>"
             "<cell c=\"1\" r=\"2\">Xb</cell></replist>",
      "A"));
  EXPECT_EQ(D.NrOfRows(), 2);
  EXPECT_EQ(D.CountCheckedElemsInCol(1), 1);
}

TEST(RLDataCheck, IdIsAWholeAttributeName) {
  const std::string Line = "<replist sig=\"ZEFCSuite\" xid=\"wrong\" id=\" Right \">\n";
  TStringStream S(Line);
  EXPECT_TRUE(CheckIfValidReplist(S, "right"));
  TStringStream S2(Line);
  EXPECT_FALSE(CheckIfValidReplist(S2, "wrong"));
  TStringStream S3("first line\n<REPLIST SIG=\"zefcsuite\">\n");
  EXPECT_TRUE(CheckIfValidReplist(S3, "")); // any id
}

TEST_F(RLData, CSVExportAndImport) {
  D.SetNrOfColumns(3);
  D.SetNrOfRows(2);
  D.SetColName(1, "Name");
  D.SetColName(2, "Value");
  D.SetColName(3, "Ok");
  D.SetCheckedCol(3, true);
  D.SetElem(1, 1, "a;b");
  D.SetElem(2, 1, "say \"hi\"");
  D.SetElem(3, 1, "yes");
  D.SetElemChecked(3, 1, true);
  D.SetElem(1, 2, "Ünit");
  EXPECT_EQ(D.ExportCSV(Path("t.csv"), csvSemicolon, true, true, 1, 1, 9, 9), 2);
  EXPECT_EQ(Get("t.csv"), "ZEF Report Listview\r\nName;Value;Ok\r\n\"a;b\";\"say \"\"hi\"\"\";yes\r\n"
                          "\xDCnit;;\r\n");
  TRLData E(nullptr);
  Put("in.csv", "Name;Value;Ok\r\n\"a;b\";\"two\nlines\";yes\r\n\xDCnit;1\r\n");
  EXPECT_EQ(E.ImportCSV(Path("in.csv"), csvUnknown, true), 2);
  EXPECT_EQ(E.NrOfColumns(), 3);
  EXPECT_EQ(E.Header(2), "Value");
  EXPECT_EQ(E.Elem(1, 1), "a;b");
  EXPECT_EQ(E.Elem(2, 1), "two\nlines");
  EXPECT_EQ(E.Elem(1, 2), "Ünit");
  EXPECT_EQ(E.Elem(3, 2), "");

  Put("lines.txt", "one\ntwo\nthree\n");
  EXPECT_EQ(E.LoadLinesFromFile(2, 2, Path("lines.txt")), 3);
  EXPECT_EQ(E.NrOfRows(), 4);
  EXPECT_EQ(E.Elem(2, 4), "three");
}

TEST_F(RLData, HTMLTableEscapesAndAsksTheHandler) {
  D.SetNrOfColumns(2);
  D.SetNrOfRows(1);
  D.SetColName(1, "A<1>");
  D.SetElem(1, 1, "x & y");
  D.SetElem(2, 1, "ö");
  D.OnBeforeHTMLExport = [](TObject*, std::string& Text, int32_t Col, int32_t) {
    if (Col == 2) Text += "!";
  };
  const int32_t Cols[] = {2, 1, 7};
  D.ExportHTMLTable(Path("t.html"), 1, 1, 2, 1, Cols, 1, 0, 2, true, "", "cell", "");
  EXPECT_EQ(Get("t.html"),
            "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\r\n"
            "<tr><th>C-2</th><th>A&lt;1&gt;</th></tr>\r\n"
            "<tr><td class=\"cell\">&ouml;!</td><td class=\"cell\">x &amp; y</td></tr>\r\n"
            "</table>\r\n");
}

TEST_F(RLData, AssignCopiesContentOrderAndSetup) {
  D.SetNrOfRows(2);
  D.SetElem(1, 1, "b");
  D.SetElem(1, 2, "a");
  D.SetCheckedCol(2, true);
  D.Sort(1, -1, true);
  D.SetSortToggle(false);
  D.Comment = "c";
  TRLData E(nullptr);
  int EChanges = 0;
  E.OnChange = [&](TObject*) { ++EChanges; };
  E.Assign(D);
  EXPECT_EQ(E.Elem(1, 1), "a");
  EXPECT_EQ(E.LastSortColumn(), 1);
  EXPECT_FALSE(E.SortToggle());
  EXPECT_EQ(E.ColumnCheckMode(2), cmBox);
  EXPECT_EQ(E.Comment, "c");
  Changes = 0;
  E.SetElem(1, 1, "z"); // E's cells report to E, not to D
  EXPECT_EQ(Changes, 0);
  EXPECT_GT(EChanges, 0);
}

} // namespace
