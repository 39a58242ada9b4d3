/*
 * Tests TStringList: delimited and comma text, sorting under each duplicates mode, index and
 * sorted-list errors, change events, owned objects, name=value items, line text, Assign, and
 * loading and saving files and streams in several code pages. Most tests are tables of cases run
 * one by one. ItemsOf turns a list into a vector so that whole contents can be compared in one
 * expectation. Fill adds items through Add, so sorting and duplicate rules apply to them. The file
 * tests run inside a fresh temporary folder that TearDown removes.
 */
#include "classes/stringlist.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "rtl/streams.h"
#include "support/temp_dir.h"

namespace zef {
namespace {

using TItems = std::vector<std::string>;

// The copy reads indexes 0 to Count-1, so a failed comparison prints the whole list.
TItems ItemsOf(const TStringList& L) {
  TItems R;
  for (int I = 0; I < L.Count(); ++I) R.push_back(L[I]);
  return R;
}

// Each item goes through Add in order. On a sorted list it is placed by the sort, and the
// duplicates mode decides what happens to repeats.
void Fill(TStringList& L, const TItems& Items) {
  for (const auto& S : Items) L.Add(S);
}

// ---- Delimited text -----------------------------------------------------------------------

struct TParseCase {
  const char* Text;
  char Delimiter;
  bool Strict;
  // These are the items expected after parsing Text. In WriteAndReadBack they are also the items
  // from which Text must be written.
  TItems Items;
};

// In non-strict mode, blanks and control characters split items as well and are trimmed from them.
// Quotes group text, a doubled quote inside quotes stands for one quote, and an unterminated quote
// takes the rest. In strict mode only the delimiter splits. Empty or all-blank text gives no
// items, but a trailing delimiter adds an empty one.
TEST(TStringListDelimited, Parse) {
  const TParseCase Cases[] = {
      {"a,b,c", ',', false, {"a", "b", "c"}},
      {"", ',', false, {}},
      {"  ", ',', false, {}},
      {"\"\"", ',', false, {""}},
      {"a,,b", ',', false, {"a", "", "b"}},
      {"a,", ',', false, {"a", ""}},
      {",a", ',', false, {"", "a"}},
      {" a , b ", ',', false, {"a", "b"}},
      {"a b\tc", ',', false, {"a", "b", "c"}},  // blanks and controls delimit too
      {"\"a b\",c", ',', false, {"a b", "c"}},
      {"\"say \"\"hi\"\"\",x", ',', false, {"say \"hi\"", "x"}},
      {"\"unterminated", ',', false, {"unterminated"}},
      {"\"ab\"cd,e", ',', false, {"ab", "cd", "e"}},  // text after a closing quote is an item
      {"a\"b,c", ',', false, {"a\"b", "c"}},          // a quote inside an item is kept
      {"Z\xC3\xBCrich,B", ',', false, {"Z\xC3\xBCrich", "B"}},
      {"a b,c", ',', true, {"a b", "c"}},
      {" a , b ", ',', true, {" a ", " b "}},
      {"a,", ',', true, {"a", ""}},
      {"\"x;y\";z", ';', false, {"x;y", "z"}},
      {"a,b;c", ';', true, {"a,b", "c"}},
  };
  for (const auto& C : Cases) {
    TStringList L;
    L.SetDelimiter(C.Delimiter);
    L.SetStrictDelimiter(C.Strict);
    L.SetDelimitedText(C.Text);
    EXPECT_EQ(ItemsOf(L), C.Items) << "[" << C.Text << "] strict " << C.Strict;
  }
}

// The writer must produce exactly Text. It quotes items that are empty and alone, hold the
// delimiter, hold a quote, begin with a blank or hold a tab, and in non-strict mode items with
// blanks. So {"", ""} is written as "," without quotes, while a lone empty item is written as
// "\"\"", because empty text parses to no items.
TEST(TStringListDelimited, WriteAndReadBack) {
  const TParseCase Cases[] = {
      {"a,b", ',', false, {"a", "b"}},
      {"", ',', false, {}},
      {"\"\"", ',', false, {""}},
      {",", ',', false, {"", ""}},
      {"a,,b", ',', false, {"a", "", "b"}},
      {"\"a b\",c", ',', false, {"a b", "c"}},
      {"\" lead\"", ',', false, {" lead"}},
      {"\"x,y\"", ',', false, {"x,y"}},
      {"\"say \"\"hi\"\"\"", ',', false, {"say \"hi\""}},
      {"\"a\tb\"", ',', false, {"a\tb"}},
      {"Z\xC3\xBCrich", ',', false, {"Z\xC3\xBCrich"}},
      {"a b,c", ',', true, {"a b", "c"}},
      {"\"x,y\", z", ',', true, {"x,y", " z"}},
      {"a,b;\"c;d\"", ';', false, {"a,b", "c;d"}},
  };
  for (const auto& C : Cases) {
    TStringList L;
    L.SetDelimiter(C.Delimiter);
    L.SetStrictDelimiter(C.Strict);
    Fill(L, C.Items);
    EXPECT_EQ(L.DelimitedText(), C.Text);
    TStringList Back;
    Back.SetDelimiter(C.Delimiter);
    Back.SetStrictDelimiter(C.Strict);
    // Parsing L's own output, rather than C.Text, catches any case where the writer and the reader
    // disagree.
    Back.SetDelimitedText(L.DelimitedText());
    EXPECT_EQ(ItemsOf(Back), C.Items) << "[" << C.Text << "]";
  }
}

// CommaText always uses a comma, the double quote and non-strict splitting, whatever the list's
// settings; DelimitedText uses ';' and '\''. So "c;d" is quoted only in DelimitedText.
// SetCommaText splits "x y" at the blank and keeps 'z' with its single quotes, as ordinary text.
TEST(TStringListDelimited, CommaTextIgnoresTheListsSettings) {
  TStringList L;
  L.SetDelimiter(';');
  L.SetQuoteChar('\'');
  L.SetStrictDelimiter(true);
  Fill(L, {"a b", "c;d"});
  EXPECT_EQ(L.CommaText(), "\"a b\",c;d");
  EXPECT_EQ(L.DelimitedText(), "a b;'c;d'");
  L.SetCommaText("x y,'z'");
  EXPECT_EQ(ItemsOf(L), (TItems{"x", "y", "'z'"}));
}

// ---- Sorting ------------------------------------------------------------------------------

TEST(TStringListSorted, DuplicatesModes) {
  struct Case {
    TDuplicates Mode;
    TItems After;
    // Returned holds the index that the fourth Add should return; -1 means that Add must throw
    // instead.
    int Returned;  // -1: raises
  };
  const Case Cases[] = {
      {dupIgnore, {"Apple", "fig", "pear"}, 0},
      {dupAccept, {"Apple", "apple", "fig", "pear"}, 1},
      {dupError, {"Apple", "fig", "pear"}, -1},
  };
  for (const auto& C : Cases) {
    TStringList L;
    L.SetSorted(true);
    L.SetDuplicates(C.Mode);
    // In a sorted list, Add returns the index where the item landed: "pear" 0, "Apple" 0 (in front
    // of pear), "fig" 1. Comparison is case-insensitive by default, so "apple" equals "Apple".
    EXPECT_EQ(L.Add("pear"), 0);
    EXPECT_EQ(L.Add("Apple"), 0);
    EXPECT_EQ(L.Add("fig"), 1);
    if (C.Returned < 0) {
      try {
        L.Add("apple");
        ADD_FAILURE() << "no exception";
      } catch (const EListError& E) {
        EXPECT_EQ(E.Message(), "String list does not allow duplicates");
      }
    } else {
      // dupIgnore returns 0, the index of the existing "Apple", and leaves the list unchanged.
      // dupAccept inserts after the equal item and returns 1.
      EXPECT_EQ(L.Add("apple"), C.Returned) << C.Mode;
    }
    EXPECT_EQ(ItemsOf(L), C.After) << C.Mode;
  }
  // On an unsorted list the duplicates mode has no effect, so dupError still lets "b" be added
  // twice.
  TStringList Unsorted;
  Unsorted.SetDuplicates(dupError);
  Fill(Unsorted, {"b", "a", "b"});
  EXPECT_EQ(ItemsOf(Unsorted), (TItems{"b", "a", "b"}));
}

TEST(TStringListSorted, FindGivesTheInsertionIndex) {
  TStringList L;
  L.SetSorted(true);
  L.SetDuplicates(dupAccept);
  // The sorted list holds b, d, d, d, f. Find reports whether the string is present and gives its
  // insertion index: for "D" that is 1, the first of the equal items; "e" and "f" both give 4; "g"
  // gives 5, past the end.
  Fill(L, {"f", "d", "b", "d", "d"});
  struct Case {
    const char* S;
    bool Found;
    int Index;
  };
  for (const Case& C : {Case{"a", false, 0}, Case{"c", false, 1}, Case{"D", true, 1},
                        Case{"e", false, 4}, Case{"f", true, 4}, Case{"g", false, 5}}) {
    int Index = -1;
    EXPECT_EQ(L.Find(C.S, Index), C.Found) << C.S;
    EXPECT_EQ(Index, C.Index) << C.S;
  }
  EXPECT_EQ(L.IndexOf("F"), 4);
  EXPECT_EQ(L.IndexOf("x"), -1);
}

TEST(TStringListSorted, CaseSensitivity) {
  TStringList L;
  // In the unsorted list, a case-insensitive IndexOf("a") stops at "A" (index 1). A case-sensitive
  // search finds the exact "a" at 2.
  Fill(L, {"b", "A", "a", "B"});
  EXPECT_EQ(L.IndexOf("a"), 1);
  L.SetCaseSensitive(true);
  EXPECT_EQ(L.IndexOf("a"), 2);
  EXPECT_EQ(L.IndexOf("c"), -1);

  L.SetCaseSensitive(false);
  // Sorting is case-insensitive and stable, so "A" stays before "a" and "b" before "B", as they
  // were added.
  L.SetSorted(true);  // stable: equal strings keep their order
  EXPECT_EQ(ItemsOf(L), (TItems{"A", "a", "b", "B"}));
  // Switching to case-sensitive on a sorted list sorts again, and the capitals come first: A, B,
  // a, b.
  L.SetCaseSensitive(true);  // re-sorts
  EXPECT_EQ(ItemsOf(L), (TItems{"A", "B", "a", "b"}));
  EXPECT_EQ(L.IndexOf("b"), 3);
  EXPECT_EQ(L.IndexOf("C"), -1);
}

// The object adds one to *Destroyed when it is deleted, so tests can count deletions. A null
// pointer turns the counting off.
class TTagObject : public TObject {
public:
  explicit TTagObject(int* ADestroyed = nullptr) : Destroyed(ADestroyed) {}
  ~TTagObject() override {
    if (Destroyed != nullptr) ++*Destroyed;
  }
  int* Destroyed;
};

TEST(TStringListSorted, ObjectsFollowTheirStrings) {
  TTagObject O[5];
  TStringList L;
  const char* Names[] = {"delta", "alpha", "echo", "charlie", "bravo"};
  for (int I = 0; I < 5; ++I) L.AddObject(Names[I], &O[I]);
  const auto Check = [&](const char* Where) {
    for (int I = 0; I < L.Count(); ++I) {
      const auto* Obj = L.Objects(I);
      if (Obj == nullptr) {
        EXPECT_EQ(L[I], "able") << Where;
        continue;
      }
      // Subtracting the array start gives the object's index, and Names[K] is the string it was
      // added with. This checks that each object still sits beside its string after each
      // operation.
      const int K = static_cast<int>(static_cast<const TTagObject*>(Obj) - O);
      EXPECT_EQ(L[I], Names[K]) << Where << " item " << I;
    }
  };
  L.Exchange(0, 4);
  Check("Exchange");
  L.Move(0, 3);
  Check("Move up");
  L.Move(4, 1);
  Check("Move down");
  L.Delete(2);
  Check("Delete");
  // The comparison returns B's length minus A's, so longer strings come first. The five-letter
  // names tie with one another and keep their relative order.
  L.CustomSort([](TStringList& List, int A, int B) {
    return static_cast<int>(List[B].size()) - static_cast<int>(List[A].size());
  });
  Check("CustomSort");
  L.SetSorted(true);
  Check("Sorted");
  L.Add("able");
  Check("sorted Add");
  // "able" sorts first and has no object, which is the case the null branch in Check covers.
  EXPECT_EQ(L.Objects(0), nullptr);
}

TEST(TStringListSorted, CustomSortIsStableAndSafe) {
  TStringList L;
  Fill(L, {"b1", "a1", "c1", "b2", "a2", "c2", "a3"});
  // Only the first character is compared. a1, a2, a3 (and b1, b2 and c1, c2) keep their input
  // order, which shows the sort is stable.
  L.CustomSort([](TStringList& List, int A, int B) { return List[A][0] - List[B][0]; });
  EXPECT_EQ(ItemsOf(L), (TItems{"a1", "a2", "a3", "b1", "b2", "c1", "c2"}));

  // A comparison that is no ordering at all may give any order, but no fault.
  TStringList Big;
  for (int I = 0; I < 300; ++I) Big.Add(std::to_string(I));
  unsigned Seed = 1;
  // This is a linear congruential generator giving -1, 0 or 1 at random, so the comparison
  // contradicts itself. The test only needs the sort to finish and leave 300 items that can be
  // copied.
  Big.CustomSort([&](TStringList&, int, int) {
    Seed = Seed * 1103515245u + 12345u;
    return static_cast<int>((Seed >> 16) % 3) - 1;
  });
  TStringList Check;
  Check.SetSorted(true);
  Check.AddStrings(Big);
  EXPECT_EQ(Check.Count(), 300);
}

// ---- Items, errors and events -------------------------------------------------------------

TEST(TStringList, IndexErrors) {
  TStringList L;
  Fill(L, {"x", "y"});
  TTagObject O;
  // Each call is paired with the index its message must name. For Exchange(0, 2) that is 2, the
  // index that is out of range.
  const std::pair<int, std::function<void()>> Cases[] = {
      {-1, [&] { (void)L.Strings(-1); }},
      {2, [&] { (void)L[2]; }},
      {2, [&] { L.SetStrings(2, "z"); }},
      {2, [&] { L.Delete(2); }},
      {5, [&] { (void)L.Objects(5); }},
      {-1, [&] { L.SetObjects(-1, &O); }},
      {3, [&] { L.Insert(3, "z"); }},
      {-1, [&] { L.Insert(-1, "z"); }},
      {2, [&] { L.Exchange(0, 2); }},
      {2, [&] { L.Move(2, 0); }},
      {2, [&] { (void)L.Names(2); }},
      {-3, [&] { (void)L.ValueFromIndex(-3); }},
  };
  for (const auto& [Index, Call] : Cases) {
    try {
      Call();
      ADD_FAILURE() << "no exception for " << Index;
    } catch (const EListError& E) {
      EXPECT_EQ(E.Message(), "List index out of bounds (" + std::to_string(Index) + ")");
    }
  }
  // Insert accepts Count as its index and appends there.
  L.Insert(2, "z");  // Count itself is a valid insertion index
  EXPECT_EQ(ItemsOf(L), (TItems{"x", "y", "z"}));

  L.SetSorted(true);
  // Every call here places items by position, so a sorted list refuses them. The check after the
  // loop shows that a refused call leaves the items unchanged.
  const std::function<void()> NotOnSorted[] = {
      [&] { L.Insert(0, "a"); },
      [&] { L.SetStrings(0, "a"); },
      [&] { L.Exchange(0, 1); },
      [&] { L.Move(0, 1); },
      [&] { L.CustomSort([](TStringList&, int, int) { return 0; }); },
  };
  for (const auto& Call : NotOnSorted) {
    try {
      Call();
      ADD_FAILURE() << "allowed on a sorted list";
    } catch (const EListError& E) {
      EXPECT_EQ(E.Message(), "Operation not allowed on sorted list");
    }
  }
  EXPECT_EQ(ItemsOf(L), (TItems{"x", "y", "z"}));
}

TEST(TStringList, ChangeEventsAndUpdates) {
  TStringList L;
  int Changing = 0, Changed = 0;
  L.OnChanging = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &L);
    ++Changing;
  };
  L.OnChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &L);
    ++Changed;
  };
  L.Add("a");
  EXPECT_EQ(Changing, 1);
  EXPECT_EQ(Changed, 1);
  // Under nested BeginUpdate, OnChanging fires once, at the first change. OnChange waits for the
  // outermost EndUpdate: after the inner EndUpdate Changed is still 1, after the outer one it is
  // 2.
  L.BeginUpdate();
  L.BeginUpdate();
  L.Add("b");
  L.Delete(0);
  L.EndUpdate();
  EXPECT_EQ(Changing, 2);
  EXPECT_EQ(Changed, 1);
  L.EndUpdate();
  EXPECT_EQ(Changed, 2);
  L.EndUpdate();  // unbalanced: ignored
  // A whole new text counts as one change, however many lines it holds.
  L.SetText("x\ny\nz");
  EXPECT_EQ(Changing, 3);
  EXPECT_EQ(Changed, 3);
  L.SetSorted(true);
  L.SetDuplicates(dupError);
  // With dupError, the second "p" makes the load throw partway through.
  EXPECT_THROW(L.SetCommaText("p,q,p"), EListError);
  L.Add("r");  // the failed load did not leave the list in update mode
  // Changed reaching 6 shows that this Add fired OnChange again, which would not happen if the
  // failed load had left an update open.
  EXPECT_EQ(Changed, 6);
}

TEST(TStringList, OwnedObjectsAreDeleted) {
  int Destroyed = 0;
  {
    // Passing true makes the list own its objects. Removing an item, replacing its object,
    // clearing the list or destroying the list deletes the object, as the counter shows.
    TStringList L(true);
    for (const char* S : {"a=1", "b=2", "c=3", "d=4"}) L.AddObject(S, new TTagObject(&Destroyed));
    L.Delete(0);
    EXPECT_EQ(Destroyed, 1);
    L.SetObjects(0, new TTagObject(&Destroyed));  // the replaced object goes
    EXPECT_EQ(Destroyed, 2);
    L.SetObjects(0, L.Objects(0));  // the same object again is kept
    EXPECT_EQ(Destroyed, 2);
    // The list holds b, c, d at this point. Setting "b" to an empty value removes the whole item
    // "b=2", together with its object.
    L.SetValues("b", "");  // deleting through a value deletes the object too
    EXPECT_EQ(Destroyed, 3);
    L.SetValues("c", "9");  // a new value keeps it
    EXPECT_EQ(Destroyed, 3);
    // Clear deletes the objects of the two items left, c and d, bringing the count to 5.
    L.Clear();
    EXPECT_EQ(Destroyed, 5);
    L.AddObject("e", new TTagObject(&Destroyed));
  }
  EXPECT_EQ(Destroyed, 6);

  TTagObject Shared(&Destroyed);
  {
    // A default list does not own objects, so Delete leaves Shared alive. Shared is only destroyed
    // at the end of the test.
    TStringList NotOwning;
    NotOwning.AddObject("x", &Shared);
    NotOwning.Delete(0);
  }
  EXPECT_EQ(Destroyed, 6);
}

TEST(TStringList, NamesAndValues) {
  TStringList L;
  TTagObject O;
  Fill(L, {"width=10", "Height=20", "novalue", "=anonymous", "color=red=blue"});
  L.SetObjects(1, &O);
  // Names is empty for items without a separator and for "=anonymous". ValueFromIndex splits at
  // the first '=', so "color=red=blue" gives "red=blue".
  EXPECT_EQ(L.Names(0), "width");
  EXPECT_EQ(L.Names(2), "");
  EXPECT_EQ(L.Names(3), "");
  EXPECT_EQ(L.ValueFromIndex(2), "");
  EXPECT_EQ(L.ValueFromIndex(3), "anonymous");
  EXPECT_EQ(L.ValueFromIndex(4), "red=blue");
  // The name is matched case-insensitively.
  EXPECT_EQ(L.Values("HEIGHT"), "20");
  EXPECT_EQ(L.Values("missing"), "");
  EXPECT_EQ(L.IndexOfName("novalue"), -1);
  EXPECT_EQ(L.IndexOfName(""), 3);

  // The item is rewritten with the name as passed, so "Height=20" becomes "height=25". The item
  // keeps its position and its object.
  L.SetValues("height", "25");
  EXPECT_EQ(L[1], "height=25");
  EXPECT_EQ(L.Objects(1), &O);
  // A new name is appended. An empty value removes an existing item, and an empty value for a
  // missing name changes nothing.
  L.SetValues("depth", "5");
  L.SetValues("width", "");
  L.SetValues("missing", "");
  EXPECT_EQ(ItemsOf(L),
            (TItems{"height=25", "novalue", "=anonymous", "color=red=blue", "depth=5"}));

  // After the switch to ':', "color=red=blue" has no separator, so it no longer yields a value for
  // "color".
  L.SetNameValueSeparator(':');
  L.SetValues("k", "v");
  EXPECT_EQ(L[5], "k:v");
  EXPECT_EQ(L.Values("color"), "");

  TStringList Sorted;
  Sorted.SetSorted(true);
  Sorted.SetDuplicates(dupError);
  Fill(Sorted, {"b=2", "a=1", "c=3"});
  Sorted.SetObjects(1, &O);
  // Replacing the value of "b" rewrites that item in place, keeping its object, so dupError does
  // not trigger. The new "aa" is inserted in sorted order, which moves "b=9" to index 2.
  Sorted.SetValues("b", "9");
  Sorted.SetValues("aa", "0");
  EXPECT_EQ(ItemsOf(Sorted), (TItems{"a=1", "aa=0", "b=9", "c=3"}));
  EXPECT_EQ(Sorted.Objects(2), &O);
}

TEST(TStringList, TextLines) {
  struct Case {
    const char* In;
    TItems Items;
  };
  // CR LF, LF and CR each end a line, and a final line end adds no empty item. LF followed by CR
  // is two line ends, and empty text gives no items.
  const Case Cases[] = {
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\r\n", {"a"}},
      {"a\n\n", {"a", ""}},
      {"a\n\rb", {"a", "", "b"}},
      {"\r\n", {""}},
      {"", {}},
      {"\r\r\n", {"", ""}},
  };
  for (const auto& C : Cases) {
    TStringList L;
    L.SetText(C.In);
    EXPECT_EQ(ItemsOf(L), C.Items) << "[" << C.In << "]";
    TStringList Back;
    // Text ends every line with CR LF, including the last, so empty items survive being written
    // and read back.
    Back.SetText(L.Text());
    EXPECT_EQ(ItemsOf(Back), C.Items) << "[" << C.In << "]";
  }
  TStringList L;
  Fill(L, {"x", "", "y"});
  EXPECT_EQ(L.Text(), "x\r\n\r\ny\r\n");
}

TEST(TStringList, AssignCopiesItemsAndSettings) {
  TTagObject O;
  TStringList Source;
  Source.SetSorted(true);
  Source.SetDuplicates(dupAccept);
  Source.SetCaseSensitive(true);
  Source.SetDelimiter(';');
  Source.SetNameValueSeparator(':');
  Source.AddObject("b", &O);
  Source.Add("a");

  TStringList Dest;
  Fill(Dest, {"old"});
  int Changed = 0;
  Dest.OnChange = [&](TObject*) { ++Changed; };
  Dest.Assign(Source);
  EXPECT_EQ(Changed, 1);
  // Source is sorted, so its items arrive as "a", "b". The object follows "b" to index 1, and
  // "old" is replaced, with one OnChange for the whole Assign.
  EXPECT_EQ(ItemsOf(Dest), (TItems{"a", "b"}));
  EXPECT_EQ(Dest.Objects(1), &O);
  EXPECT_TRUE(Dest.Sorted());
  EXPECT_EQ(Dest.Duplicates(), dupAccept);
  EXPECT_TRUE(Dest.CaseSensitive());
  EXPECT_EQ(Dest.DelimitedText(), "a;b");
  EXPECT_EQ(Dest.NameValueSeparator(), ':');

  // Adding the list to itself adds the two items it held at the start. Sorted with dupAccept, this
  // gives a, a, b, b.
  Dest.AddStrings(Dest);
  EXPECT_EQ(ItemsOf(Dest), (TItems{"a", "a", "b", "b"}));

  // A TPersistent that is not a string list is refused with EConvertError, and the message names
  // both classes.
  class TOther : public TPersistent {};
  try {
    Dest.Assign(TOther());
    ADD_FAILURE() << "no exception";
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "Cannot assign a TOther to a TStringList");
  }
}

// ---- Streams and files --------------------------------------------------------------------

class TStringListFiles : public ::testing::Test {
protected:
  void SetUp() override {
    Dir = test::MakeUniqueTempDir("stringlist_test_");
    ASSERT_FALSE(Dir.empty());
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }

  // The file is read in binary mode, so line ends and encoded bytes are compared exactly.
  static std::string Bytes(const std::filesystem::path& P) {
    std::ifstream In(P, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
  }

  std::filesystem::path Dir;
};

TEST_F(TStringListFiles, Latin1RoundTrip) {
  const std::string File = (Dir / "latin1.txt").string();
  TStringList L;
  // The default save is Latin-1. The UTF-8 pair C3 A9 is written as the single byte E9, and the
  // euro sign, which has no Latin-1 byte, is written as '?'.
  Fill(L, {"caf\xC3\xA9", "", "na\xC3\xAFve \xE2\x82\xAC"});  // the euro sign is not Latin-1
  L.SaveToFile(File);
  EXPECT_EQ(Bytes(File), "caf\xE9\r\n\r\nna\xEFve ?\r\n");
  TStringList Back;
  Back.Add("replaced");
  // Loading replaces the existing "replaced" item. The Latin-1 bytes are read back as UTF-8, but
  // the '?' stays a '?'.
  Back.LoadFromFile(File);
  EXPECT_EQ(ItemsOf(Back), (TItems{"caf\xC3\xA9", "", "na\xC3\xAFve ?"}));
}

TEST_F(TStringListFiles, CodePagesAndByteOrderMark) {
  const std::string File = (Dir / "utf8.txt").string();
  TStringList L;
  Fill(L, {"\xE2\x82\xAC 5", "caf\xC3\xA9"});
  L.SaveToFile(File, cpUtf8);
  // Saving as UTF-8 writes the byte order mark EF BB BF first. A load without a code page detects
  // the mark.
  EXPECT_EQ(Bytes(File), "\xEF\xBB\xBF\xE2\x82\xAC 5\r\ncaf\xC3\xA9\r\n");
  TStringList Back;
  Back.LoadFromFile(File);  // the mark wins over the default Latin-1
  EXPECT_EQ(ItemsOf(Back), ItemsOf(L));

  L.SaveToFile(File, cpWindows1252);
  // Windows-1252 has the euro sign at 0x80. The file has no mark, so reading it back needs the
  // code page passed explicitly.
  EXPECT_EQ(Bytes(File), "\x80 5\r\ncaf\xE9\r\n");
  Back.LoadFromFile(File, cpWindows1252);
  EXPECT_EQ(ItemsOf(Back), ItemsOf(L));

  EXPECT_THROW(Back.LoadFromFile((Dir / "missing.txt").string()), EFOpenError);
}

TEST_F(TStringListFiles, StreamsReadFromTheirPosition) {
  TStringStream Stream("skip\xE9\nline");
  // Loading starts at position 4, past "skip". E9 is read as Latin-1 and stored as C3 A9, and the
  // bare LF ends a line. Saving writes Latin-1 again, with CR LF line ends.
  Stream.SetPosition(4);
  TStringList L;
  L.LoadFromStream(Stream);
  EXPECT_EQ(ItemsOf(L), (TItems{"\xC3\xA9", "line"}));
  TStringStream Out;
  L.SaveToStream(Out);
  EXPECT_EQ(Out.DataString(), "\xE9\r\nline\r\n");
}

} // namespace
} // namespace zef
