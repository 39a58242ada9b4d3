// The chart's item containers under long runs of appends and removals (at the front, as a
// rolling window does, and anywhere), replayed against a plain model, and files appended
// one after the other.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ZEF_rirove.h"
#include "host/headless.h"
#include "support/temp_dir.h"

using namespace zef;

namespace {

class ChartStoreAtScale : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    SetHost(&Host);
    C.SetBounds(0, 0, 200, 150);
    C.SetRange(1, 0, 0, 100, 100);
  }
  void TearDown() override {
    SetHost(nullptr);
    TempDirTest::TearDown();
  }
  // The container holds the model's items (told apart by position, kind and class), the
  // per-kind counts agree, and the allocated length is Alloc.
  void ExpectSame(const std::vector<TrcChartItem>& Model, int32_t Alloc, const std::string& Step) {
    ASSERT_EQ(C.NumItems(), static_cast<int32_t>(Model.size())) << Step;
    EXPECT_EQ(C.DataAllocated(), Alloc) << Step;
    int32_t Marks = 0;
    for (std::size_t I = 0; I < Model.size(); ++I) {
      const TrcChartItem It = C.DataContainer(static_cast<int32_t>(I));
      ASSERT_EQ(It.x, Model[I].x) << Step << ", item " << I;
      ASSERT_EQ(It.ItemKind, Model[I].ItemKind) << Step << ", item " << I;
      ASSERT_EQ(It.ItemClass, Model[I].ItemClass) << Step << ", item " << I;
      Marks += Model[I].ItemKind == tkMarkAt;
    }
    EXPECT_EQ(C.ItemCount(tkMarkAt), Marks) << Step;
    EXPECT_EQ(C.TypeOfFirstItem(), Model.empty() ? tkNone : Model.front().ItemKind) << Step;
  }
  THeadlessHost Host;
  TRIrove C{nullptr};
};

// Appends grow the allocated length by AllocSize records; removals keep it, except that
// removing the only record gives 0. Removing the first record is the commonest edit here.
TEST_F(ChartStoreAtScale, AppendsAndRemovalsMatchAModel) {
  constexpr int32_t Step = 7;
  C.SetAllocSize(Step);
  std::vector<TrcChartItem> Model;
  int32_t Alloc = 0;
  std::mt19937 Gen(30);
  const auto Pick = [&](int32_t Lo, int32_t Hi) {
    return std::uniform_int_distribution<int32_t>(Lo, Hi)(Gen);
  };
  double X = 0;
  for (int K = 0; K < 4000; ++K) {
    const int32_t Op = Pick(0, 9);
    const auto N = static_cast<int32_t>(Model.size());
    std::string What;
    if (Op <= 4) { // appends, in runs so that the container also grows
      const int32_t Run = Pick(1, Op == 0 ? 40 : 3);
      What = "append " + std::to_string(Run);
      for (int32_t I = 0; I < Run; ++I) {
        TrcChartItem It;
        It.x = ++X;
        It.ItemKind = I % 2 ? tkLineto : tkMarkAt;
        It.ItemClass = static_cast<uint8_t>(Pick(0, 3));
        C.SetClassDefault(It.ItemClass);
        if (It.ItemKind == tkMarkAt)
          C.MarkAt(It.x, 1.0, 1);
        else
          C.DrawTo(It.x, 1.0);
        Model.push_back(It);
        if (static_cast<int32_t>(Model.size()) > Alloc) Alloc += Step;
      }
    } else if (Op <= 7 && N > 0) {
      What = "RemoveFirstItem";
      C.RemoveFirstItem();
      if (N == 1) Alloc = 0;
      Model.erase(Model.begin());
    } else if (Op == 8 && N > 0) {
      const int32_t I = Pick(0, N - 1);
      What = "RemoveItem(" + std::to_string(I) + ")";
      C.RemoveItem(I);
      if (N == 1) Alloc = 0;
      Model.erase(Model.begin() + I);
    } else {
      const auto Class = static_cast<uint8_t>(Pick(0, 3));
      What = "RemoveItemsByClass(" + std::to_string(Class) + ")";
      const auto Before = Model.size();
      std::erase_if(Model, [&](const TrcChartItem& It) { return It.ItemClass == Class; });
      EXPECT_EQ(C.RemoveItemsByClass(Class), static_cast<int32_t>(Before - Model.size()));
    }
    ExpectSame(Model, Alloc, "step " + std::to_string(K) + " " + What);
    if (HasFatalFailure()) return;
  }
}

// With the default AllocSize the allocated length keeps its steps of 1000 in annotation mode
// and for texts, however the storage beneath grows.
TEST_F(ChartStoreAtScale, AnnotationsAndTextsKeepTheirAllocatedLengths) {
  std::vector<int32_t> Anno, Texts;
  C.SetAnnoMode(true);
  for (int I = 0; I < 2500; ++I) {
    if (I == 0)
      C.MoveTo(0.0, 0.0);
    else
      C.DrawTo(I * 0.01, 1.0);
    if (Anno.empty() || Anno.back() != C.AnnoAllocated()) Anno.push_back(C.AnnoAllocated());
  }
  C.SetAnnoMode(false);
  for (int I = 0; I < 2100; ++I) {
    C.Text(I * 0.01, 1.0, 8, I == 5 ? std::string("a text longer than fifteen") : "t");
    if (Texts.empty() || Texts.back() != C.DataAllocated()) Texts.push_back(C.DataAllocated());
  }
  EXPECT_EQ(Anno, (std::vector<int32_t>{1000, 2000, 3000}));
  EXPECT_EQ(Texts, (std::vector<int32_t>{1000, 2000, 3000}));
  EXPECT_EQ(C.NumAnnos(), 2500);
  EXPECT_EQ(C.ItemCount(tkText), 2100);
  EXPECT_EQ(C.DataLongText(5), "a text longer than fifteen");
}

// Loading the same file again and again, appending, gives the records in file order after
// those held, the allocated length the count, and long texts in the next free slots.
TEST_F(ChartStoreAtScale, AppendingFilesAddsTheirRecordsInOrder) {
  TRIrove Source(nullptr);
  Source.SetRange(1, 0, 0, 100, 100);
  for (int I = 0; I < 300; ++I) Source.MarkAt(double(I), 1.0, 1);
  Source.Text(1.0, 2.0, 8, "a text longer than fifteen");
  Source.SaveData(Path("d.dat"));
  C.MarkAt(-1.0, 1.0, 1);
  C.RemoveFirstItem(); // an empty container
  C.MarkAt(-2.0, 1.0, 1);
  for (int K = 1; K <= 5; ++K) {
    ASSERT_EQ(C.LoadData(Path("d.dat"), true), 301) << C.LastFileError();
    ASSERT_EQ(C.NumItems(), 1 + 301 * K);
    EXPECT_EQ(C.DataAllocated(), 1 + 301 * K);
  }
  EXPECT_EQ(C.DataContainer(0).x, -2.0);
  for (int K = 0; K < 5; ++K) {
    EXPECT_EQ(C.DataContainer(1 + 301 * K).x, 0.0);
    EXPECT_EQ(C.DataContainer(300 + 301 * K).x, 299.0);
    EXPECT_EQ(C.DataContainer(301 + 301 * K).LWid, K + 1);
    EXPECT_EQ(C.DataLongText(301 + 301 * K), "a text longer than fifteen");
  }
  EXPECT_EQ(C.ItemCount(tkMarkAt), 1 + 300 * 5);
  // Replacing starts afresh.
  ASSERT_EQ(C.LoadData(Path("d.dat"), false), 301);
  EXPECT_EQ(C.NumItems(), 301);
  EXPECT_EQ(C.DataAllocated(), 301);
  EXPECT_EQ(C.DataContainer(300).LWid, 1);
}

// Copying annotations again and again, appending, keeps their order, and a chart that
// copies its own annotations reads the long texts as they were before the copy.
TEST_F(ChartStoreAtScale, CopyingAnnotationsAppendsInOrder) {
  TRIrove Source(nullptr);
  Source.SetRange(1, 0, 0, 100, 100);
  Source.SetAnnoMode(true);
  for (int I = 0; I < 200; ++I) Source.MarkAt(double(I), 1.0, 1);
  Source.Text(1.0, 2.0, 8, "a text longer than fifteen");
  for (int K = 1; K <= 4; ++K) {
    C.CopyAnnoFrom(Source, {}, true);
    ASSERT_EQ(C.NumAnnos(), 201 * K);
    EXPECT_EQ(C.AnnoAllocated(), 201 * K);
  }
  C.CopyAnnoFrom(C, {}, true);
  ASSERT_EQ(C.NumAnnos(), 201 * 8);
  for (int K = 0; K < 8; ++K) {
    EXPECT_EQ(C.AnnoContainer(201 * K).x, 0.0);
    EXPECT_EQ(C.AnnoContainer(199 + 201 * K).x, 199.0);
    EXPECT_EQ(C.AnnoLongText(200 + 201 * K), "a text longer than fifteen") << K;
  }
}

} // namespace
