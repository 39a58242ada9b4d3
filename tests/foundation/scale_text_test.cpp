// The text functions that search without converting the whole text: compared with plain
// versions that lower-case or decode the whole text first, on random texts mixing ASCII,
// Latin-1 letters in both cases, other characters and malformed bytes, long enough to span
// several 64-byte blocks. TGrep's walk through the matches of a text is pinned by a table.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ZEF_stringl.h"
#include "rtl/strings.h"

namespace zef {
namespace {

// ---- Plain versions ------------------------------------------------------------------------

// All fields of the lower-cased text at once.
std::vector<std::string> PlainSubStrings(std::string_view S, std::string_view Delimiter) {
  if (Delimiter.empty()) return {std::string(S)};
  const std::string Hay = AnsiLowerCase(S);
  const std::string Delim = AnsiLowerCase(Delimiter);
  std::vector<std::string> Fields;
  std::size_t Start = 0;
  for (std::size_t P = Hay.find(Delim); P != std::string::npos; P = Hay.find(Delim, Start)) {
    Fields.emplace_back(S.substr(Start, P - Start));
    Start = P + Delim.size();
  }
  Fields.emplace_back(S.substr(Start));
  return Fields;
}

std::string PlainExtractSubString(std::string_view S, int32_t Ix, std::string_view Delimiter) {
  const std::vector<std::string> Fields = PlainSubStrings(S, Delimiter);
  return Ix < 0 || static_cast<std::size_t>(Ix) >= Fields.size()
             ? std::string()
             : Fields[static_cast<std::size_t>(Ix)];
}

// All fields of the decoded text at once.
std::vector<std::string> PlainParams(std::string_view S, char32_t Delimiter, char32_t Quote) {
  const std::u32string U = Utf8ToUtf32(S);
  std::vector<std::string> Fields;
  bool InQuotes = false;
  std::u32string Current;
  for (std::size_t I = 0; I < U.size(); ++I) {
    const char32_t C = U[I];
    if (InQuotes) {
      if (C != Quote) {
        Current += C;
      } else if (I + 1 < U.size() && U[I + 1] == Quote) {
        Current += Quote;
        ++I;
      } else {
        InQuotes = false;
      }
    } else if (C == Quote) {
      InQuotes = true;
    } else if (C == Delimiter) {
      Fields.push_back(Utf32ToUtf8(Current));
      Current.clear();
    } else {
      Current += C;
    }
  }
  Fields.push_back(Utf32ToUtf8(Current));
  return Fields;
}

bool PlainExtractParam(std::string_view S, int32_t Ix, char32_t Delimiter, char32_t Quote,
                       std::string& Param) {
  const std::vector<std::string> Fields = PlainParams(S, Delimiter, Quote);
  const bool Found = Ix >= 0 && static_cast<std::size_t>(Ix) < Fields.size();
  Param = Found ? Fields[static_cast<std::size_t>(Ix)] : std::string();
  return Found;
}

std::size_t PlainNumberedPos(std::string_view Sub, std::string_view S, std::ptrdiff_t StartPos,
                             int32_t Num, bool IgnoreCase) {
  if (Sub.empty() || Num < 1) return 0;
  const std::string Hay = IgnoreCase ? AnsiLowerCase(S) : std::string(S);
  const std::string Needle = IgnoreCase ? AnsiLowerCase(Sub) : std::string(Sub);
  std::size_t From = static_cast<std::size_t>(std::max<std::ptrdiff_t>(StartPos, 1)) - 1;
  for (int32_t K = 1;; ++K) {
    const std::size_t P = Hay.find(Needle, From);
    if (P == std::string::npos) return 0;
    if (K == Num) return P + 1;
    From = P + Needle.size();
  }
}

std::size_t PlainNumberedPosBw(std::string_view Sub, std::string_view S, std::ptrdiff_t StartPos,
                               int32_t Num, bool IgnoreCase) {
  if (Sub.empty() || Num < 1 || StartPos < 1) return 0;
  const std::string Hay = IgnoreCase ? AnsiLowerCase(S) : std::string(S);
  const std::string Needle = IgnoreCase ? AnsiLowerCase(Sub) : std::string(Sub);
  std::size_t Limit = std::min(static_cast<std::size_t>(StartPos), Hay.size());
  for (int32_t K = 1;; ++K) {
    if (Limit < Needle.size()) return 0;
    const std::size_t P = Hay.rfind(Needle, Limit - Needle.size());
    if (P == std::string::npos) return 0;
    if (K == Num) return P + 1;
    Limit = P;
  }
}

// Pieces of text: delimiters and quotes of the cases below, letters in both cases, Latin-1
// letters (é, É), the euro sign, a lone continuation byte and a lead byte without its tail.
const std::vector<std::string> kPieces = {"a",
                                          "A",
                                          "b",
                                          "x",
                                          "X",
                                          "X",
                                          ",",
                                          ",",
                                          ";",
                                          "\"",
                                          "\"",
                                          " ",
                                          "ab",
                                          "AB",
                                          "é",
                                          "É",
                                          "\xE2\x82\xAC",
                                          "\x80",
                                          "\xC3",
                                          "xa",
                                          "aa",
                                          "ÿ",
                                          "Ÿ"};

// Every other text spans several of the 1024-byte chunks that the searches count in.
std::string RandomText(std::mt19937& Gen, int Round) {
  const std::size_t Pieces = Gen() % (Round % 2 == 0 ? 1500 : 300);
  std::string S;
  for (std::size_t i = 0; i < Pieces; ++i) S += kPieces[Gen() % kPieces.size()];
  return S;
}

TEST(TextScale, ExtractSubStringMatchesTheLowerCasedSearch) {
  std::mt19937 Gen(1);
  const std::vector<std::string> Delimiters = {",", "x", "X", "ab", ";,", "é", "É", "\x80", "a"};
  for (int Round = 0; Round < 300; ++Round) {
    const std::string S = RandomText(Gen, Round);
    for (const std::string& D : Delimiters)
      for (int32_t Ix = -1; Ix < 200; Ix += 1 + static_cast<int32_t>(Gen() % 6))
        ASSERT_EQ(ExtractSubString(S, Ix, D), PlainExtractSubString(S, Ix, D))
            << "text " << S << " delimiter " << D << " field " << Ix;
    for (const std::string& D : Delimiters)
      ASSERT_EQ(ExtractSubStrings(S, D), PlainSubStrings(S, D)) << S << " delimiter " << D;
  }
  EXPECT_EQ(ExtractSubStrings("oneANDtwoandthree", "and"),
            (TOpenStringArray{"one", "two", "three"}));
  EXPECT_EQ(ExtractSubStrings("a,,c,", ","), (TOpenStringArray{"a", "", "c", ""}));
  EXPECT_EQ(ExtractSubStrings("a,b", ""), TOpenStringArray{"a,b"});
  EXPECT_EQ(ExtractSubStrings("", ","), TOpenStringArray{""});
}

TEST(TextScale, ExtractParamMatchesTheDecodedScan) {
  std::mt19937 Gen(2);
  const std::vector<std::pair<char32_t, char32_t>> Marks = {
      {U',', U'"'},      {U'x', U'"'}, {U',', U','}, {U'é', U'"'},
      {U',', U'\u20AC'}, {U';', U'a'}, {U',', U'\''}};
  for (int Round = 0; Round < 300; ++Round) {
    const std::string S = RandomText(Gen, Round);
    for (const auto& [D, Q] : Marks)
      for (int32_t Ix = -1; Ix < 200; Ix += 1 + static_cast<int32_t>(Gen() % 6)) {
        std::string Got = "junk", Want;
        const bool Ok = ExtractParam(S, Ix, D, Q, Got);
        ASSERT_EQ(Ok, PlainExtractParam(S, Ix, D, Q, Want)) << S << " field " << Ix;
        ASSERT_EQ(Got, Want) << S << " field " << Ix;
      }
    for (const auto& [D, Q] : Marks) ASSERT_EQ(ExtractParams(S, D, Q), PlainParams(S, D, Q)) << S;
  }
  EXPECT_EQ(ExtractParams("a,\"b,c\",\"d\"\"e\",", U',', U'"'),
            (TOpenStringArray{"a", "b,c", "d\"e", ""}));
  EXPECT_EQ(ExtractParams("", U',', U'"'), TOpenStringArray{""});
}

TEST(TextScale, NumberedPosMatchesTheLowerCasedSearch) {
  std::mt19937 Gen(3);
  const std::vector<std::string> Subs = {"a", "Ab", "aa", "é", "É", ",", "xA", "\x80", "ÿ"};
  for (int Round = 0; Round < 300; ++Round) {
    const std::string S = RandomText(Gen, Round);
    for (const std::string& Sub : Subs)
      for (const bool IgnoreCase : {false, true})
        for (int k = 0; k < 6; ++k) {
          const auto Start = static_cast<std::ptrdiff_t>(Gen() % (S.size() + 3)) - 1;
          const auto Num = static_cast<int32_t>(Gen() % 5);
          ASSERT_EQ(NumberedPos(Sub, S, Start, Num, IgnoreCase),
                    PlainNumberedPos(Sub, S, Start, Num, IgnoreCase))
              << S << " sub " << Sub << " from " << Start << " num " << Num << " " << IgnoreCase;
          ASSERT_EQ(NumberedPosBw(Sub, S, Start, Num, IgnoreCase),
                    PlainNumberedPosBw(Sub, S, Start, Num, IgnoreCase))
              << S << " sub " << Sub << " from " << Start << " num " << Num << " " << IgnoreCase;
        }
  }
}

// ---- TGrep ---------------------------------------------------------------------------------

struct TGrepWalk {
  const char* Pattern;
  bool IgnoreCase;
  const char* Text;
  int32_t From;
  // Start and end of each match found by starting after the previous one; the walk stops at
  // the first failure.
  std::vector<std::pair<int32_t, int32_t>> Matches;
};

TEST(TextScale, GrepWalksThroughTheMatches) {
  // x A b c é a b c - A B C: "é" is bytes 5 and 6.
  const char* T =
      "xAbc\xC3\xA9"
      "abc-ABC";
  const TGrepWalk Cases[] = {
      {"abc", false, T, 1, {{7, 9}}},
      {"abc", true, T, 1, {{2, 4}, {7, 9}, {11, 13}}},
      // A start inside a character starts at that character.
      {"abc", false, T, 6, {{7, 9}}},
      {"\xC3\xA9.", false, T, 6, {{5, 7}}},
      {"^x", false, T, 1, {{1, 1}}},
      {"^x", false, T, 2, {}},
      {"C$", false, T, 1, {{13, 13}}},
      // The empty match after the text (start 14, end 13), after which the walk ends.
      {"c*$", false, T, 1, {{14, 13}}},
      {"[a-c]+", true, T, 3, {{3, 4}, {7, 9}, {11, 13}}},
      // Malformed bytes are characters of their own, also where a search starts.
      {"a..b",
       false,
       "a\x80\x80"
       "b",
       1,
       {{1, 4}}},
      {"a..b",
       false,
       "a\x80\x80"
       "b",
       2,
       {}},
      {"..b",
       false,
       "a\x80\x80"
       "b",
       2,
       {{2, 4}}},
      {".!", false, "\xE2\x82\xAC!", 3, {{1, 4}}},
      {"!", false, "\xE2\x82\xAC!", 2, {{4, 4}}},
  };
  for (const TGrepWalk& C : Cases) {
    SCOPED_TRACE(std::string(C.Pattern) + " in " + C.Text + " from " + std::to_string(C.From));
    TGrep G(nullptr);
    G.SetIgnoreCase(C.IgnoreCase);
    G.SetRegExp(C.Pattern);
    G.SearchStartPos = C.From;
    std::vector<std::pair<int32_t, int32_t>> Found;
    int32_t Pos = 0;
    const std::string Text = C.Text;
    while (G.MatchString(Text, Pos) && Found.size() < 10) {
      EXPECT_EQ(Pos, G.MatchStartPos());
      Found.emplace_back(G.MatchStartPos(), G.MatchEndPos());
      G.SearchStartPos = std::max(G.MatchEndPos(), G.MatchStartPos()) + 1;
    }
    EXPECT_EQ(Found, C.Matches);
  }
}

// A failed search leaves the token positions of the last match.
TEST(TextScale, GrepFailureKeepsTheLastMatch) {
  TGrep G(nullptr);
  G.SetRegExp("b[0-9]");
  int32_t Pos = 0;
  ASSERT_TRUE(G.MatchString("ab1 b2", Pos));
  EXPECT_EQ(G.GetRegExpToken(2).ValidFrom, 3);
  G.SearchStartPos = 6;
  EXPECT_FALSE(G.MatchString("ab1 b2", Pos));
  EXPECT_EQ(G.GetRegExpToken(1).ValidFrom, 2);
  EXPECT_EQ(G.GetRegExpToken(2).ValidFrom, 3);
  EXPECT_EQ(G.MatchStartPos(), 2);
}

} // namespace
} // namespace zef
