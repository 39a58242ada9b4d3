// Long string lists: thousands of random operations replayed against a plain vector model,
// compared after every step, on lists long enough to span many storage blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "classes/stringlist.h"
#include "rtl/strings.h"

namespace zef {
namespace {

// A fixed sequence: 0 <= Next(Range) < Range.
struct TRandom {
  // Seeded by the caller, so every run of a configuration draws the same sequence and a failing
  // step can be replayed.
  std::mt19937 Engine;
  // Reduces the 32-bit draw modulo Range, so Range must be positive; Next(1) is always 0 and
  // Next(2) is a coin toss.
  int Next(int Range) { return static_cast<int>(Engine() % static_cast<uint32_t>(Range)); }
};

// The list's rules written out plainly over a vector.
struct TModel {
  bool Sorted = false;
  TDuplicates Dups = dupIgnore;
  bool CaseSensitive = false;
  char Sep = '=';
  std::vector<std::string> Items;

  // Returns only the sign of the comparison; CompareText makes "N5" and "n5" equal, while
  // CompareStr tells them apart.
  int Compare(std::string_view A, std::string_view B) const {
    return CaseSensitive ? CompareStr(A, B) : CompareText(A, B);
  }
  // Linear scan to the first item not below S; on a sorted vector that is the slot before any
  // equal items, e.g. {"a","b","b","c"} and "b" gives 1.
  int LowerBound(const std::string& S) const {
    int I = 0;
    while (I < static_cast<int>(Items.size()) && Compare(Items[static_cast<std::size_t>(I)], S) < 0)
      ++I;
    return I;
  }
  // First item above S, i.e. past every equal item: {"a","b","b","c"} and "b" gives 3, so a new
  // duplicate lands after the older ones.
  int UpperBound(const std::string& S) const {
    int I = 0;
    while (I < static_cast<int>(Items.size()) &&
           Compare(Items[static_cast<std::size_t>(I)], S) <= 0)
      ++I;
    return I;
  }
  // Sorted: an equal item plus dupIgnore leaves the list as it is; otherwise the string goes after
  // all equal items when one exists, else at its lower bound.
  void Add(const std::string& S) {
    if (!Sorted) {
      Items.push_back(S);
      return;
    }
    const int I = LowerBound(S);
    const bool Found =
        I < static_cast<int>(Items.size()) && Compare(Items[static_cast<std::size_t>(I)], S) == 0;
    if (Found && Dups == dupIgnore) return;
    Items.insert(Items.begin() + (Found ? UpperBound(S) : I), S);
  }
  // Takes the first item, from the front, whose text before its first Sep compares equal to Name;
  // items without Sep never match, and -1 means none.
  int IndexOfName(std::string_view Name) const {
    for (std::size_t I = 0; I < Items.size(); ++I) {
      const std::size_t P = Items[I].find(Sep);
      if (P != std::string::npos && Compare(std::string_view(Items[I]).substr(0, P), Name) == 0)
        return static_cast<int>(I);
    }
    return -1;
  }
  // An empty Value deletes the named item if there is one; an unknown name goes through Add; a
  // known one is replaced in place, or, when sorted, removed and put back after any equal items.
  void SetValues(const std::string& Name, const std::string& Value) {
    const int I = IndexOfName(Name);
    const std::string Item = Name + Sep + Value;
    if (Value.empty()) {
      if (I >= 0) Items.erase(Items.begin() + I);
    } else if (I < 0) {
      Add(Item);
    } else if (!Sorted) {
      Items[static_cast<std::size_t>(I)] = Item;
    } else {
      Items.erase(Items.begin() + I);
      Items.insert(Items.begin() + UpperBound(Item), Item);
    }
  }
  // A stable sort, so strings equal under Compare, such as names that differ only in case, keep
  // their previous relative order.
  void Sort() {
    std::stable_sort(
        Items.begin(), Items.end(),
        [this](const std::string& A, const std::string& B) { return Compare(A, B) < 0; });
  }
};

struct TConfig {
  const char* Name;
  bool Sorted;
  TDuplicates Dups;
  bool CaseSensitive;
  char Sep;
};

const TConfig kConfigs[] = {
    {"unsorted", false, dupIgnore, false, '='},
    {"unsorted, case-sensitive, ':'", false, dupIgnore, true, ':'},
    {"sorted, duplicates ignored", true, dupIgnore, false, '='},
    {"sorted, duplicates accepted", true, dupAccept, false, '='},
    {"sorted, case-sensitive", true, dupAccept, true, '='},
    {"sorted, letter separator", true, dupAccept, false, 'x'},
};

// A name from a small pool, in either case, so that names repeat and differ only in case.
std::string RandomName(TRandom& R) {
  // 1500 numbers with an 'n' or 'N' prefix: up to 3000 names case-sensitively, but only 1500 when
  // case is ignored.
  std::string N = "n" + std::to_string(R.Next(1500));
  if (R.Next(2) != 0) N[0] = 'N';
  return N;
}

// Each configuration runs 12000 random steps on the list and on the model alike, then checks the
// counts after every step and IndexOfName on a fresh name after every step.
TEST(ScaleStringList, RandomOperationsMatchTheModel) {
  for (const TConfig& Config : kConfigs) {
    SCOPED_TRACE(Config.Name);
    TStringList L;
    TModel M;
    L.SetCaseSensitive(Config.CaseSensitive);
    L.SetNameValueSeparator(Config.Sep);
    L.SetDuplicates(Config.Dups);
    M.CaseSensitive = Config.CaseSensitive;
    M.Sep = Config.Sep;
    M.Dups = Config.Dups;
    // The seed comes from the name's first letter and the separator, so the sequence is fixed for
    // each configuration.
    TRandom R{std::mt19937(static_cast<uint32_t>(Config.Name[0]) * 31 +
                           static_cast<uint32_t>(Config.Sep))};
    // A decimal value from 0 to 99, never empty.
    const auto Value = [&] { return std::to_string(R.Next(100)); };
    for (int Step = 0; Step < 12000; ++Step) {
      const int N = L.Count();
      // Op picks a band: below 35 add, below 55 SetValues, below 65 delete, below 75 insert, below
      // 80 exchange or move, below 83 replace, otherwise look-ups. A band whose guard fails falls
      // to the next, e.g. Op 60 on an empty list inserts at 0.
      const int Op = R.Next(100);
      // From here the unsorted configurations are sorted, so the insert, exchange, move and
      // replace bands are skipped.
      if (Step == 6000 && !Config.Sorted) { // half-way an unsorted list sorts itself
        L.SetSorted(true);
        M.Sorted = true;
        M.Sort();
      } else if (Op < 35) {
        // Three strings in four carry a separator and a value; bare names never match IndexOfName.
        const std::string S =
            RandomName(R) + (R.Next(4) != 0 ? std::string(1, Config.Sep) + Value() : "");
        L.Add(S);
        M.Add(S);
      } else if (Op < 55) {
        const std::string Name = RandomName(R);
        // One call in eight passes an empty value, which deletes the item.
        const std::string V = R.Next(8) == 0 ? "" : Value();
        L.SetValues(Name, V);
        M.SetValues(Name, V);
      } else if (Op < 65 && N > 0) {
        // Half the deletes take index 0, the front of the list.
        const int I = R.Next(2) == 0 ? 0 : R.Next(N);
        L.Delete(I);
        M.Items.erase(M.Items.begin() + I);
      } else if (Op < 75 && !M.Sorted) {
        // N + 1 lets an insert append at the end.
        const int I = R.Next(3) == 0 ? 0 : R.Next(N + 1);
        const std::string S = RandomName(R) + Config.Sep + Value();
        L.Insert(I, S);
        M.Items.insert(M.Items.begin() + I, S);
      } else if (Op < 80 && !M.Sorted && N > 1) {
        const int A = R.Next(N), B = R.Next(N);
        // Op 75 to 77 exchanges and 78 or 79 moves; A may equal B.
        if (Op < 78) {
          L.Exchange(A, B);
          std::swap(M.Items[static_cast<std::size_t>(A)], M.Items[static_cast<std::size_t>(B)]);
        } else {
          L.Move(A, B);
          // Erasing first and then inserting into the shortened vector leaves the item at index B.
          const std::string S = M.Items[static_cast<std::size_t>(A)];
          M.Items.erase(M.Items.begin() + A);
          M.Items.insert(M.Items.begin() + B, S);
        }
      } else if (Op < 83 && !M.Sorted && N > 0) {
        const int I = R.Next(N);
        // Half the time the item keeps its own name; otherwise the new name may repeat another
        // item's.
        const std::string S = (R.Next(2) != 0 ? L.Names(I) : RandomName(R)) + Config.Sep + Value();
        L.SetStrings(I, S);
        M.Items[static_cast<std::size_t>(I)] = S;
      } else {
        // Look-ups only.
        for (int K = 0; K < 3; ++K) {
          const std::string Name = RandomName(R);
          ASSERT_EQ(L.IndexOfName(Name), M.IndexOfName(Name)) << Step << " " << Name;
        }
      }
      ASSERT_EQ(L.Count(), static_cast<int>(M.Items.size())) << Step;
      // The full item-by-item comparison costs a pass over the list, so it runs every tenth step
      // and on each of the last 99.
      if (Step % 10 == 0 || Step > 11900) {
        for (int I = 0; I < L.Count(); ++I)
          ASSERT_EQ(L[I], M.Items[static_cast<std::size_t>(I)]) << Step << " " << I;
      }
      const std::string Name = RandomName(R);
      ASSERT_EQ(L.IndexOfName(Name), M.IndexOfName(Name)) << Step << " " << Name;
      if (M.Sorted && !M.Items.empty()) {
        const std::string S =
            M.Items[static_cast<std::size_t>(R.Next(static_cast<int>(M.Items.size())))];
        int At = -1;
        // On a sorted list Find must succeed and report the first of the equal items, which is the
        // model's lower bound.
        ASSERT_TRUE(L.Find(S, At));
        ASSERT_EQ(At, M.LowerBound(S));
      }
    }
    EXPECT_GT(L.Count(), 1500); // long enough to span several blocks
  }
}

// Find on a list put in order by Sort sees strings replaced afterwards, also the last one of
// a storage block, which the search over the blocks compares with.
TEST(ScaleStringList, FindSeesReplacedStrings) {
  TStringList L;
  // Zero-padded keys: Key(7) turns "10007" into "k0007", so text order matches numeric order.
  const auto Key = [](int I) {
    std::string S = std::to_string(10000 + I);
    return "k" + S.substr(1);
  };
  for (int I = 999; I >= 0; --I) L.Add(Key(I));
  L.Sort();
  int At = -1;
  ASSERT_TRUE(L.Find(Key(500), At));
  ASSERT_EQ(At, 500);
  for (const int I : {0, 63, 64, 127, 128, 129, 255, 256, 511, 998, 999}) {
    // "k0007x" sorts after "k0007" and before "k0008", so the list stays ordered without being
    // sorted again.
    L.SetStrings(I, Key(I) + "x"); // still in order
    ASSERT_TRUE(L.Find(Key(I) + "x", At)) << I;
    EXPECT_EQ(At, I);
    // The old key is gone, yet At still points at I, the place where it would go.
    ASSERT_FALSE(L.Find(Key(I), At)) << I;
    EXPECT_EQ(At, I);
  }
}

// AddStrings and SetText on a sorted list store what adding the items one by one stores,
// objects included, and refuse a duplicate at the same point.
TEST(ScaleStringList, BatchAddsOnSortedListsMatchAddingOneByOne) {
  const TDuplicates Modes[] = {dupIgnore, dupAccept, dupError};
  // 1000 objects for the list Setup builds and 3000 for the source lines, so an object's address
  // tells which item it came from.
  std::vector<TObject> Objects(4000);
  for (const TDuplicates Mode : Modes)
    for (const bool CaseSensitive : {false, true})
      for (const int Variant : {0, 1, 2}) { // a duplicate in the list, in the batch, none
        SCOPED_TRACE(testing::Message() << Mode << " " << CaseSensitive << " " << Variant);
        TRandom R{std::mt19937(static_cast<uint32_t>(Mode * 10 + CaseSensitive * 3 + Variant))};
        const auto Setup = [&](TStringList& L) {
          L.SetCaseSensitive(CaseSensitive);
          L.SetDuplicates(Mode);
          L.SetSorted(true);
          // Even numbers "a0" to "a1998"; the source only uses odd numbers, so it clashes with
          // these only through the inserted "a40".
          for (int I = 0; I < 1000; ++I)
            L.AddObject("a" + std::to_string(I * 2), &Objects[static_cast<std::size_t>(I)]);
        };
        TStringList Source;
        for (int I = 0; I < 3000; ++I) {
          // Odd numbers are new; "A" differs from "a" only in case.
          std::string S =
              std::string(R.Next(2) != 0 ? "a" : "A") + std::to_string(2 * R.Next(2000) + 1);
          // For variants 1 and 2 a repeated string gets a unique suffix, so the only duplicate is
          // the one inserted on purpose.
          if (Variant != 0 && Source.IndexOf(S) >= 0) S += "x" + std::to_string(I);
          Source.AddObject(S, &Objects[1000 + static_cast<std::size_t>(I)]);
        }
        if (Variant == 0) Source.Insert(2000, "a40");
        if (Variant == 1) Source.Insert(2500, Source[100]);
        TStringList Batch, OneByOne;
        Setup(Batch);
        Setup(OneByOne);
        std::string BatchError, OneByOneError;
        // With dupError both routes must stop at the same duplicate with the same message and
        // leave the same items behind.
        try {
          Batch.AddStrings(Source);
        } catch (const EListError& E) {
          BatchError = E.what();
        }
        try {
          for (int I = 0; I < Source.Count(); ++I) OneByOne.AddObject(Source[I], Source.Objects(I));
        } catch (const EListError& E) {
          OneByOneError = E.what();
        }
        EXPECT_EQ(BatchError, OneByOneError);
        ASSERT_EQ(Batch.Count(), OneByOne.Count());
        for (int I = 0; I < Batch.Count(); ++I) {
          ASSERT_EQ(Batch[I], OneByOne[I]) << I;
          ASSERT_EQ(Batch.Objects(I), OneByOne.Objects(I)) << I;
        }
        // The same lines as text: SetText replaces the items.
        TStringList Text, TextOneByOne;
        Setup(Text);
        Setup(TextOneByOne);
        std::string TextError, TextOneByOneError;
        try {
          Text.SetText(Source.Text());
        } catch (const EListError& E) {
          TextError = E.what();
        }
        // Clear stands in for SetText's replacing of the items Setup added.
        TextOneByOne.Clear();
        try {
          for (int I = 0; I < Source.Count(); ++I) TextOneByOne.Add(Source[I]);
        } catch (const EListError& E) {
          TextOneByOneError = E.what();
        }
        EXPECT_EQ(TextError, TextOneByOneError);
        // Only the text is compared here: SetText carries no objects.
        EXPECT_EQ(Text.Text(), TextOneByOne.Text());
      }
}

// Copies and whole-list operations keep the items and their objects.
TEST(ScaleStringList, WholeListOperationsKeepItemsAndObjects) {
  TStringList A;
  std::vector<TObject> Objects(3000);
  for (int I = 0; I < 3000; ++I)
    A.AddObject("k" + std::to_string((I * 7919) % 3000), &Objects[static_cast<std::size_t>(I)]);
  TStringList B;
  B.Assign(A);
  // The 3000 items present at the call must be appended, not the ones being added, or the count
  // would differ from 6000.
  B.AddStrings(B); // from itself
  ASSERT_EQ(B.Count(), 6000);
  for (int I = 0; I < 6000; ++I) {
    ASSERT_EQ(B[I], A[I % 3000]);
    ASSERT_EQ(B.Objects(I), A.Objects(I % 3000));
  }
  B.SetDuplicates(dupAccept);
  // Each key is now present twice, so sorting puts the two copies side by side.
  B.SetSorted(true);
  for (int I = 1; I < 6000; ++I) ASSERT_LE(CompareText(B[I - 1], B[I]), 0);
  // Equal strings keep their order: the copy from A comes before the copy from itself.
  for (int I = 0; I < 6000; I += 2) {
    ASSERT_EQ(B[I], B[I + 1]);
    ASSERT_EQ(B.Objects(I), B.Objects(I + 1));
  }
  TStringList C;
  // A round trip through the text must keep every line and its order.
  C.SetText(B.Text());
  EXPECT_EQ(C.Text(), B.Text());
  EXPECT_EQ(C.CommaText(), B.CommaText());
  while (C.Count() > 0) C.Delete(0);
  EXPECT_EQ(C.Text(), "");
}

} // namespace
} // namespace zef
