// The associative array, the string accumulator and the run-length coder under long random
// sequences of operations, each replayed on a plain model (linear search in entry order, a
// byte queue) and compared after every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "ZEF_dstruct.h"
#include "rtl/strings.h"

namespace zef {
namespace {

// The associative array as plain lists searched front to back.
struct TAssocModel {
  std::vector<std::string> Keys;
  std::vector<int32_t> Values;
  bool IgnoreCase = true;
  int32_t Capacity = 1024;
  int32_t Granularity = 1024;

  std::string Stored(const std::string& K) const { return IgnoreCase ? LowerCase(K) : K; }
  int32_t Find(const std::string& K) const {
    for (std::size_t i = 0; i < Keys.size(); ++i)
      if (Stored(Keys[i]) == Stored(K)) return static_cast<int32_t>(i);
    return -1;
  }
  void Add(const std::string& K, int32_t V) {
    if (const int32_t i = Find(K); i >= 0) {
      Values[i] = V;
      return;
    }
    if (static_cast<int32_t>(Keys.size()) >= Capacity)
      Capacity = static_cast<int32_t>(Keys.size()) + 1 + Granularity;
    Keys.push_back(Stored(K));
    Values.push_back(V);
  }
  bool Remove(const std::string& K) {
    const int32_t i = Find(K);
    if (i < 0) return false;
    Keys[i] = Keys.back();
    Values[i] = Values.back();
    Keys.pop_back();
    Values.pop_back();
    return true;
  }
};

TEST(AssocArrayScale, RandomOperationsMatchLinearSearch) {
  std::mt19937 Gen(7);
  auto Pick = [&](int32_t Lo, int32_t Hi) {
    return std::uniform_int_distribution<int32_t>(Lo, Hi)(Gen);
  };
  // Few distinct keys in mixed case, so that keys meet again, also after SetKeys made two
  // entries equal.
  auto RandomKey = [&] {
    std::string K = "k";
    for (int i = Pick(0, 2); i >= 0; --i)
      K += static_cast<char>((Pick(0, 1) ? 'a' : 'A') + Pick(0, 3));
    return K;
  };
  TAssocArray A(nullptr);
  A.Granularity = 5;
  TAssocModel M;
  M.Granularity = 5;
  for (int Step = 0; Step < 4000; ++Step) {
    SCOPED_TRACE("step " + std::to_string(Step));
    const std::string K = RandomKey();
    switch (Pick(0, 9)) {
      case 0:
      case 1:
      case 2:
      case 3: {
        const int32_t V = Pick(0, 1000);
        A.Add(K, TVariant(V));
        M.Add(K, V);
        break;
      }
      case 4:
      case 5: ASSERT_EQ(A.Remove(K), M.Remove(K)); break;
      case 6:
        if (!M.Keys.empty()) {
          const int32_t ix = Pick(1, static_cast<int32_t>(M.Keys.size()));
          A.SetKeys(ix, K);
          M.Keys[ix - 1] = M.Stored(K);
        }
        break;
      case 7:
        if (Pick(0, 3) == 0) {
          A.IgnoreCase = !A.IgnoreCase;
          M.IgnoreCase = A.IgnoreCase;
        }
        break;
      case 8:
        if (Pick(0, 30) == 0) {
          A.Clear();
          M.Keys.clear();
          M.Values.clear();
          M.Capacity = M.Granularity;
        }
        break;
      case 9: {
        // A copy answers the same and does not share the index.
        TAssocArray B(nullptr);
        B.Assign(A);
        const int32_t i = M.Find(K);
        EXPECT_EQ(B.ResolveAsInt(K), i < 0 ? 0 : M.Values[i]);
        B.Add(K + "copy", TVariant(1));
        break;
      }
    }
    ASSERT_EQ(A.NumEntries(), static_cast<int32_t>(M.Keys.size()));
    ASSERT_EQ(A.Capacity(), M.Capacity);
    for (int32_t i = 1; i <= A.NumEntries(); ++i) {
      ASSERT_EQ(A.GetKeys(i), M.Keys[i - 1]);
      ASSERT_EQ(A.GetValues(i).AsInt64(), M.Values[i - 1]);
    }
    const std::string Probe = RandomKey();
    const int32_t i = M.Find(Probe);
    ASSERT_EQ(A.Resolve(Probe).IsNull(), i < 0) << Probe;
    if (i >= 0) {
      ASSERT_EQ(A.ResolveAsInt(Probe), M.Values[i]) << Probe;
    }
  }
}

TEST(StringAccuScale, CountsMatchAModel) {
  std::mt19937 Gen(3);
  TStringAccu A(nullptr);
  std::vector<std::pair<std::string, int32_t>> M;
  for (int Step = 0; Step < 5000; ++Step) {
    if (Step == 2500) {
      A.Clear();
      M.clear();
    }
    // Case matters: "a1" and "A1" are different texts.
    const std::string S = std::string(1, "aAbB"[Gen() % 4]) + std::to_string(Gen() % 50);
    A.Add(S);
    auto It = std::find_if(M.begin(), M.end(), [&](const auto& P) { return P.first == S; });
    if (It == M.end())
      M.emplace_back(S, 1);
    else
      ++It->second;
  }
  ASSERT_EQ(A.Size(), static_cast<int32_t>(M.size()));
  for (int32_t i = 1; i <= A.Size(); ++i) {
    EXPECT_EQ(A.GetString(i), M[i - 1].first);
    EXPECT_EQ(A.GetCount(i), M[i - 1].second);
  }
}

// The coder's output, fetched in random block sizes and at random times, is the code of the
// whole input; Buffered always counts the bytes not yet fetched.
TEST(RLEncoderScale, DrainingInAnyRhythmKeepsTheStream) {
  std::mt19937 Gen(11);
  std::vector<uint8_t> In;
  while (In.size() < 200000) {
    const uint8_t B = static_cast<uint8_t>(Gen() % 4 == 0 ? TRLEncoder::LeadIn : Gen() % 3);
    In.insert(In.end(), Gen() % 300 + 1, B);
  }
  // The whole code at once, fetched only at the end.
  auto EncodeAll = [](const std::vector<uint8_t>& Data, int32_t BufLeng, auto&& BetweenChunks) {
    TRLEncoder E(nullptr);
    E.SetBufLeng(BufLeng);
    std::vector<uint8_t> Out;
    std::vector<uint8_t> Block(static_cast<std::size_t>(BufLeng));
    std::size_t Pos = 0;
    while (Pos < Data.size()) {
      const std::size_t N = std::min<std::size_t>(Data.size() - Pos, 1 + Pos % 7919);
      E.Encode(std::span(Data).subspan(Pos, N), static_cast<int32_t>(N));
      Pos += N;
      BetweenChunks(E, Out, Block);
    }
    for (int32_t Got = BufLeng; Got == BufLeng;) {
      Got = E.Finish(Block);
      Out.insert(Out.end(), Block.begin(), Block.begin() + Got);
    }
    EXPECT_EQ(E.Buffered(), 0);
    return Out;
  };
  const std::vector<uint8_t> Whole =
      EncodeAll(In, 1 << 20, [](TRLEncoder&, std::vector<uint8_t>&, std::vector<uint8_t>&) {});
  for (const int32_t BufLeng : {1, 64, 256, 5000}) {
    SCOPED_TRACE("BufLeng " + std::to_string(BufLeng));
    const std::vector<uint8_t> Drained = EncodeAll(
        In, BufLeng, [&](TRLEncoder& E, std::vector<uint8_t>& Out, std::vector<uint8_t>& Block) {
          // Sometimes a block or two, sometimes everything ready, sometimes nothing.
          int32_t Blocks = static_cast<int32_t>(Gen() % 4 == 0 ? 1000000 : Gen() % 3);
          while (Blocks-- > 0 && E.Buffered() >= BufLeng) {
            const int32_t Before = E.Buffered();
            E.GetResult(Block);
            ASSERT_EQ(E.Buffered(), Before - BufLeng);
            Out.insert(Out.end(), Block.begin(), Block.end());
          }
        });
    EXPECT_EQ(Drained, Whole);
    // Decoding the drained code in the same rhythm gives the input back.
    TRLEncoder D(nullptr);
    D.SetBufLeng(BufLeng);
    std::vector<uint8_t> Back;
    std::vector<uint8_t> Block(static_cast<std::size_t>(BufLeng));
    for (uint8_t B : Drained)
      if (D.Decode(B) && Gen() % 2 == 0)
        while (D.Buffered() >= BufLeng) {
          D.GetResult(Block);
          Back.insert(Back.end(), Block.begin(), Block.end());
        }
    for (int32_t Got = BufLeng; Got == BufLeng;) {
      Got = D.Finish(Block);
      Back.insert(Back.end(), Block.begin(), Block.begin() + Got);
    }
    EXPECT_EQ(Back, In);
  }
}

} // namespace
} // namespace zef
