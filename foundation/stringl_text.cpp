// ZEF_stringl: the text utilities.
#include "ZEF_stringl.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "rtl/strings.h"

namespace zef {

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx.
bool IsContinuationByte(char C) { return (static_cast<unsigned char>(C) & 0xC0) == 0x80; }

// Lower-casing for case-insensitive searches; it keeps every byte position.
std::string Lowered(std::string_view S, bool IgnoreCase) {
  return IgnoreCase ? AnsiLowerCase(S) : std::string(S);
}

bool IsAscii(std::string_view S) {
  return std::all_of(S.begin(), S.end(),
                     [](char C) { return static_cast<unsigned char>(C) < 0x80; });
}

char FoldAscii(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C + 32) : C; }

bool HasAsciiLetter(std::string_view S) {
  return std::any_of(S.begin(), S.end(),
                     [](char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); });
}

// Case-insensitive searching without lower-casing the text: lower-casing keeps byte
// positions and yields ASCII bytes only from ASCII bytes, so an ASCII needle occurs in the
// lower-cased text exactly where it occurs in the text with A to Z folded. Needle is in
// lower case.
bool FoldedAt(std::string_view S, std::size_t P, std::string_view Needle) {
  // Callers keep P + Needle.size() within S.
  for (std::size_t K = 0; K < Needle.size(); ++K)
    if (FoldAscii(S[P + K]) != Needle[K]) return false;
  return true;
}

std::size_t FindFolded(std::string_view S, std::string_view Needle, std::size_t From) {
  // A needle without letters is the same folded and unfolded, so a plain search finds it.
  if (!HasAsciiLetter(Needle)) return S.find(Needle, From);
  if (Needle.size() > S.size()) return std::string_view::npos;
  for (std::size_t P = From; P <= S.size() - Needle.size(); ++P)
    if (FoldedAt(S, P, Needle)) return P;
  return std::string_view::npos;
}

// The last occurrence starting at or before From.
std::size_t RFindFolded(std::string_view S, std::string_view Needle, std::size_t From) {
  if (!HasAsciiLetter(Needle)) return S.rfind(Needle, From);
  if (Needle.size() > S.size()) return std::string_view::npos;
  // Tries each start from the smaller of From and the last possible start, counting down to 0.
  for (std::size_t P = std::min(From, S.size() - Needle.size()) + 1; P-- > 0;)
    if (FoldedAt(S, P, Needle)) return P;
  return std::string_view::npos;
}

// The number of bytes equal to A or B in [P, P + N).
std::size_t CountBytes(const char* P, std::size_t N, char A, char B) {
  std::size_t Total = 0;
  std::size_t I = 0;
#if defined(__SSE2__)
  // Each equal byte compares as 0xFF, which is -1, so subtracting the mask adds one to that byte's
  // counter.
  const __m128i VA = _mm_set1_epi8(A);
  const __m128i VB = _mm_set1_epi8(B);
  const __m128i Zero = _mm_setzero_si128();
  while (I + 16 <= N) {
    // Byte counters take up to 255 blocks of 16 bytes before they are summed.
    __m128i Acc = Zero;
    const std::size_t Blocks = std::min<std::size_t>((N - I) / 16, 255);
    for (std::size_t K = 0; K < Blocks; ++K, I += 16) {
      const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + I));
      Acc = _mm_sub_epi8(Acc, _mm_or_si128(_mm_cmpeq_epi8(V, VA), _mm_cmpeq_epi8(V, VB)));
    }
    // The sum of absolute differences adds up each eight-byte half into its 64-bit lane. The low
    // lane is read first, and the high lane through 16-bit word 4. Each sum is at most 8 × 255 and
    // fits in 16 bits.
    const __m128i Sums = _mm_sad_epu8(Acc, Zero);
    Total += static_cast<std::size_t>(_mm_cvtsi128_si32(Sums)) +
             static_cast<std::size_t>(_mm_extract_epi16(Sums, 4));
  }
#endif
  // The bytes after the last full block of 16, or all of them without SSE2.
  for (; I < N; ++I) Total += static_cast<std::size_t>(P[I] == A || P[I] == B);
  return Total;
}

// Texts are skipped by counting in chunks of this many bytes before looking at single bytes.
constexpr std::size_t SkipChunk = 1024;

// The position after the K-th occurrence (K >= 1) of the byte A or B from From; npos when
// there are fewer.
std::size_t SkipBytes(std::string_view S, char A, char B, std::size_t K, std::size_t From) {
  std::size_t P = From;
  // Whole chunks holding fewer than K matching bytes are passed over by counting. The chunk with
  // the K-th one is then scanned byte by byte.
  while (P < S.size()) {
    const std::size_t Len = std::min(SkipChunk, S.size() - P);
    const std::size_t N = CountBytes(S.data() + P, Len, A, B);
    if (N >= K) break;
    K -= N;
    P += Len;
  }
  for (; P < S.size(); ++P)
    if ((S[P] == A || S[P] == B) && --K == 0) return P + 1;
  return std::string_view::npos;
}

std::bitset<256> MakeWordSeps() {
  std::bitset<256> B;
  // The explicit length makes the NUL byte a separator as well; a view built from the pointer
  // alone would stop there.
  for (unsigned char C : std::string_view("\0\n\r \"#%'()*+,-./:;<=>[\\]{}", 27)) B.set(C);
  return B;
}

// Tested per byte. Bytes of 0x80 and above are never separators, so multi-byte characters always
// belong to words.
bool IsWordSep(char C) { return WordSeps.test(static_cast<unsigned char>(C)); }

// The first N code points of S.
std::string FirstChars(std::string_view S, std::size_t N) {
  std::size_t I = 0;
  for (std::size_t K = 0; K < N && I < S.size(); ++K) NextCodePoint(S, I);
  return std::string(S.substr(0, I));
}

std::string Blanks(std::size_t N) { return std::string(N, ' '); }

// Decodes S one code point at a time and lets Map append whatever it produces for each.
template <class F>
std::string MapChars(std::string_view S, F Map) {
  std::string R;
  R.reserve(S.size());
  for (std::size_t I = 0; I < S.size();) Map(R, NextCodePoint(S, I));
  return R;
}

// The set of codes 0..255 named by CharSet, with its macros expanded.
std::bitset<256> CharSetBits(std::string_view CharSet) {
  static const std::pair<std::string_view, std::string> kMacros[] = {
      {"//dig", "0123456789"},
      {"//lc", "abcdefghijklmnopqrstuvwxyz"},
      {"//uc", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {"//31dwn", [] { std::string S; for (int C = 0; C < 32; ++C) S += static_cast<char>(C); return S; }()},
      {"//128up", [] { std::string S; for (char32_t C = 128; C < 256; ++C) AppendUtf8(S, C); return S; }()},
  };
  // Every expansion removes a "//" and brings no "/", so the loop ends.
  std::string Set(CharSet);
  // Each pass replaces the first occurrence of each macro; passes repeat until one finds none.
  for (bool Found = true; Found;) {
    Found = false;
    for (const auto& [Macro, Expansion] : kMacros) {
      const std::size_t P = Set.find(Macro);
      if (P == std::string::npos) continue;
      Set.replace(P, Macro.size(), Expansion);
      Found = true;
    }
  }
  std::bitset<256> B;
  for (std::size_t I = 0; I < Set.size();) {
    const char32_t C = NextCodePoint(Set, I);
    // Codes of 256 and above are ignored. The "//128up" expansion is UTF-8, so it decodes back to
    // the codes 128..255.
    if (C < 256) B.set(C);
  }
  return B;
}

} // namespace

const std::bitset<256> WordSeps = MakeWordSeps();

// ---- Search by occurrence ------------------------------------------------------------------

std::size_t NumberedPos(std::string_view Sub, std::string_view S, std::ptrdiff_t StartPos,
                        int32_t Num, bool IgnoreCase) {
  // Returns the 1-based position of the Num-th occurrence at or after StartPos, or 0 when there
  // are fewer. Occurrences do not overlap, because each search resumes after the previous match.
  if (Sub.empty() || Num < 1) return 0;
  // Only a case-insensitive search for a non-ASCII text needs the lower-cased copy.
  const bool Copy = IgnoreCase && !IsAscii(Sub);
  const std::string Lower = Copy ? AnsiLowerCase(S) : std::string();
  const std::string_view Hay = Copy ? std::string_view(Lower) : S;
  const std::string Needle = IgnoreCase ? AnsiLowerCase(Sub) : std::string(Sub);
  // A StartPos below 1 counts as 1.
  std::size_t From = static_cast<std::size_t>(std::max<std::ptrdiff_t>(StartPos, 1)) - 1;
  for (int32_t K = 1;; ++K) {
    const std::size_t P =
        IgnoreCase && !Copy ? FindFolded(Hay, Needle, From) : Hay.find(Needle, From);
    if (P == std::string::npos) return 0;
    if (K == Num) return P + 1;
    From = P + Needle.size();
  }
}

std::size_t NumberedPosBw(std::string_view Sub, std::string_view S, std::ptrdiff_t StartPos,
                          int32_t Num, bool IgnoreCase) {
  // Counts occurrences backwards from StartPos, without overlap; returns 0 when there are fewer
  // than Num.
  if (Sub.empty() || Num < 1 || StartPos < 1) return 0;
  const bool Copy = IgnoreCase && !IsAscii(Sub);
  const std::string Lower = Copy ? AnsiLowerCase(S) : std::string();
  const std::string_view Hay = Copy ? std::string_view(Lower) : S;
  const std::string Needle = IgnoreCase ? AnsiLowerCase(Sub) : std::string(Sub);
  // Occurrences must end at or before Limit (a 1-based position).
  std::size_t Limit = std::min(static_cast<std::size_t>(StartPos), Hay.size());
  for (int32_t K = 1;; ++K) {
    // For example, with StartPos 10 and a three-byte needle, the last start tried is index 7, so
    // the occurrence covers bytes 8 to 10. The next one must then end before it begins.
    if (Limit < Needle.size()) return 0;
    const std::size_t P = IgnoreCase && !Copy ? RFindFolded(Hay, Needle, Limit - Needle.size())
                                              : Hay.rfind(Needle, Limit - Needle.size());
    if (P == std::string::npos) return 0;
    if (K == Num) return P + 1;
    Limit = P;
  }
}

std::size_t PosLast(std::string_view Sub, std::string_view S) {
  if (Sub.empty()) return 0;
  const std::size_t P = S.rfind(Sub);
  return P == std::string_view::npos ? 0 : P + 1;
}

namespace {
template <class Range>
int32_t IndexOf(std::string_view S, bool MatchCase, const Range& Values) {
  int32_t I = 0;
  for (const auto& V : Values) {
    ++I;
    if (MatchCase ? S == std::string_view(V) : AnsiSameText(S, V)) return I;
  }
  return 0;
}
} // namespace

// All four overloads share IndexOf and differ only in the container and in whether case counts.
int32_t StringIx(std::string_view S, std::initializer_list<std::string_view> Values) {
  return IndexOf(S, true, Values);
}
int32_t StringIx(std::string_view S, std::span<const std::string> Values) {
  return IndexOf(S, true, Values);
}
int32_t StringIx(std::string_view S, bool MatchCase, std::initializer_list<std::string_view> Values) {
  return IndexOf(S, MatchCase, Values);
}
int32_t StringIx(std::string_view S, bool MatchCase, std::span<const std::string> Values) {
  return IndexOf(S, MatchCase, Values);
}

// Counts without overlap, so "aa" occurs once in "aaa".
int32_t CountStringInString(std::string_view Sub, std::string_view S, bool MatchCase) {
  if (Sub.empty()) return 0;
  const std::string Hay = Lowered(S, !MatchCase);
  const std::string Needle = Lowered(Sub, !MatchCase);
  int32_t N = 0;
  for (std::size_t P = Hay.find(Needle); P != std::string::npos; P = Hay.find(Needle, P + Needle.size()))
    ++N;
  return N;
}

int32_t CountCharInString(char32_t C, std::string_view S, bool MatchCase) {
  // Compares whole code points, lower-casing both sides when case does not matter.
  const char32_t Wanted = MatchCase ? C : AnsiLowerChar(C);
  int32_t N = 0;
  for (std::size_t I = 0; I < S.size();) {
    const char32_t X = NextCodePoint(S, I);
    if ((MatchCase ? X : AnsiLowerChar(X)) == Wanted) ++N;
  }
  return N;
}

// Only the space character counts as blank. The result is 0 for an empty or all-blank text.
std::size_t FindFirstNonBlank(std::string_view S) {
  const std::size_t P = S.find_first_not_of(' ');
  return P == std::string_view::npos ? 0 : P + 1;
}

std::size_t FindFirstDigit(std::string_view S) {
  const std::size_t P = S.find_first_of("0123456789");
  return P == std::string_view::npos ? 0 : P + 1;
}

bool TestAllChar(std::string_view S, char32_t C) {
  // An empty text gives false.
  if (S.empty()) return false;
  for (std::size_t I = 0; I < S.size();)
    if (NextCodePoint(S, I) != C) return false;
  return true;
}

bool StringContains(std::string_view S, std::string_view CharSet) {
  const std::bitset<256> Set = CharSetBits(CharSet);
  for (std::size_t I = 0; I < S.size();) {
    const char32_t C = NextCodePoint(S, I);
    // Code points of 256 and above never count as members.
    if (C < 256 && Set.test(C)) return true;
  }
  return false;
}

bool StringContainsOtherThan(std::string_view S, std::string_view CharSet) {
  const std::bitset<256> Set = CharSetBits(CharSet);
  for (std::size_t I = 0; I < S.size();) {
    const char32_t C = NextCodePoint(S, I);
    // Code points of 256 and above count as neither, so a text made only of them gives false.
    if (C < 256 && !Set.test(C)) return true;
  }
  return false;
}

// ---- Trimming, padding, editing ------------------------------------------------------------

std::string StripLTBlanks(std::string_view S) {
  // Unlike the two functions below, an all-blank text becomes empty here.
  const std::size_t First = S.find_first_not_of(' ');
  if (First == std::string_view::npos) return {};
  return std::string(S.substr(First, S.find_last_not_of(' ') - First + 1));
}

std::string StripLeadingBlanks(std::string_view S) {
  const std::size_t First = S.find_first_not_of(' ');
  // A text made only of blanks becomes a single blank.
  if (First == std::string_view::npos) return S.empty() ? "" : " ";
  return std::string(S.substr(First));
}

std::string StripTrailingBlanks(std::string_view S) {
  const std::size_t Last = S.find_last_not_of(' ');
  if (Last == std::string_view::npos) return S.empty() ? "" : " ";
  return std::string(S.substr(0, Last + 1));
}

std::string StripLeadingChars(char32_t C, std::string_view S) {
  const std::string E = Utf8Encode(C);
  while (S.starts_with(E)) S.remove_prefix(E.size());
  return std::string(S);
}

std::string StripTrailingChars(char32_t C, std::string_view S) {
  const std::string E = Utf8Encode(C);
  std::size_t FirstLen = 0;
  if (!S.empty()) NextCodePoint(S, FirstLen);
  while (S.size() > FirstLen && S.ends_with(E)) S.remove_suffix(E.size());
  return std::string(S);
}

std::string EnsureTrailingBkSlash(std::string_view S) { return EnsureTrailingChar('\\', S); }

std::string EnsureTrailingChar(char32_t C, std::string_view S) {
  const std::string E = Utf8Encode(C);
  // An empty text stays empty and gets no character.
  if (S.empty() || S.ends_with(E)) return std::string(S);
  return std::string(S) + E;
}

std::string EnsureLeadingChar(char32_t C, std::string_view S) {
  const std::string E = Utf8Encode(C);
  if (S.empty() || S.starts_with(E)) return std::string(S);
  return E + std::string(S);
}

std::string LeftString(std::string_view S, uint8_t N) {
  // Lengths are counted in code points. A shorter text is padded with blanks on the right, and a
  // longer one is cut to its first N characters; N is at most 255 by its type.
  const std::size_t Len = Utf8Length(S);
  if (Len < N) return std::string(S) + Blanks(N - Len);
  return FirstChars(S, N);
}

// A shorter text is padded on the left. A longer one keeps its first N characters.
std::string RightString(std::string_view S, int32_t N) {
  const std::size_t Want = static_cast<std::size_t>(std::max(N, 0));
  const std::size_t Len = Utf8Length(S);
  if (Len < Want) return Blanks(Want - Len) + std::string(S);
  return FirstChars(S, Want);
}

std::string CenterString(std::string_view S, int32_t N) {
  const std::size_t Want = static_cast<std::size_t>(std::max(N, 0));
  const std::size_t Len = Utf8Length(S);
  if (Len >= Want) return FirstChars(S, Want);
  // The odd blank goes to the right. For example, "ab" at width 5 gets one blank before and two
  // after.
  const std::size_t Before = (Want - Len) / 2;
  return Blanks(Before) + std::string(S) + Blanks(Want - Len - Before);
}

std::string AbbrevString(std::string_view S, int32_t N) {
  if (static_cast<int64_t>(Utf8Length(S)) <= N) return std::string(S);
  // For example, "abcdef" with N 4 gives "ab..". Any N below 2 gives just "..".
  return FirstChars(S, static_cast<std::size_t>(std::max(N - 2, 0))) + "..";
}

// Shifts the trimmed text right so that the first C lands in column N. For example, "3.5" with '.'
// and N 4 has '.' in column 2 and gets two blanks. Without C the column counts as 0 and the shift
// is N; a column at or past N gives no shift.
std::string SortableNumericString(std::string_view S, char32_t C, int32_t N) {
  const std::string T = StripLTBlanks(S);
  const std::u32string U = Utf8ToUtf32(T);
  const std::size_t P = U.find(C);
  const int64_t Column = P == std::u32string::npos ? 0 : static_cast<int64_t>(P) + 1;
  const int64_t Shift = Column < N ? N - Column : 0;
  return Blanks(static_cast<std::size_t>(Shift)) + T;
}

std::string ReplaceCharInString(std::string_view S, char32_t Old, char32_t New) {
  return MapChars(S, [&](std::string& R, char32_t C) { AppendUtf8(R, C == Old ? New : C); });
}

// Matches found in the lowered copies are copied out of S at the same byte positions. Replacement
// runs left to right without overlap, and inserted text is not searched again.
std::string ReplaceStringInString(std::string_view S, std::string_view Old, std::string_view New,
                                  bool IgnoreCase) {
  if (Old.empty()) return std::string(S);
  const std::string Hay = Lowered(S, IgnoreCase);
  const std::string Needle = Lowered(Old, IgnoreCase);
  std::string R;
  std::size_t From = 0;
  for (std::size_t P = Hay.find(Needle); P != std::string::npos; P = Hay.find(Needle, From)) {
    R.append(S.substr(From, P - From));
    R.append(New);
    From = P + Needle.size();
  }
  R.append(S.substr(From));
  return R;
}

std::string RemoveCharInString(std::string_view S, char32_t C) {
  return MapChars(S, [&](std::string& R, char32_t X) {
    if (X != C) AppendUtf8(R, X);
  });
}

// Runs of C shrink to one, so "a,,,b" with ',' gives "a,b".
std::string RemoveMultiChars(std::string_view S, char32_t C) {
  bool Previous = false;
  return MapChars(S, [&](std::string& R, char32_t X) {
    if (X != C || !Previous) AppendUtf8(R, X);
    Previous = X == C;
  });
}

std::string RemoveControlChars(std::string_view S) {
  std::string R;
  // Works on bytes, so the bytes of multi-byte characters, all of 0x80 and above, are kept.
  for (char C : S)
    if (static_cast<unsigned char>(C) >= 32) R += C;
  return R;
}

std::string ReverseString(std::string_view S) {
  // Reverses code points, so multi-byte characters stay intact.
  std::u32string U = Utf8ToUtf32(S);
  std::reverse(U.begin(), U.end());
  return Utf32ToUtf8(U);
}

std::string ReduceStringToAZ09(std::string_view S) {
  // Each code point that is not an ASCII letter or digit becomes one '_', whatever its length in
  // bytes.
  return MapChars(S, [](std::string& R, char32_t C) { R += IsDigitLetter(C) ? static_cast<char>(C) : '_'; });
}

std::string ReduceStringToFN83CompliantChars(std::string_view S) {
  static constexpr std::string_view kAllowed = "!#$%&'()-.@^_`{}~";
  return MapChars(S, [](std::string& R, char32_t C) {
    const bool Ok = C < 127 && (IsDigitLetter(C) || kAllowed.find(static_cast<char>(C)) !=
                                                        std::string_view::npos);
    R += Ok ? static_cast<char>(C) : '_';
  });
}

// ---- Splitting and tokens ------------------------------------------------------------------

void SplitString(std::string_view S, std::string_view Delimiter, bool Trim, std::string& Before,
                 std::string& After) {
  // Both parts stay empty when the delimiter is empty or not found.
  Before.clear();
  After.clear();
  const std::size_t P = Delimiter.empty() ? std::string_view::npos : S.find(Delimiter);
  if (P == std::string_view::npos) return;
  Before = S.substr(0, P);
  After = S.substr(P + Delimiter.size());
  if (Trim) {
    Before = StripLTBlanks(Before);
    After = StripLTBlanks(After);
  }
}

// Empty when the trigger does not occur.
std::string ExtractBeforeTrigger(std::string_view S, std::string_view Trigger, bool Trim) {
  std::string Before, After;
  SplitString(S, Trigger, Trim, Before, After);
  return Before;
}

std::string ExtractAfterTrigger(std::string_view S, std::string_view Trigger, bool Trim) {
  std::string Before, After;
  SplitString(S, Trigger, Trim, Before, After);
  return After;
}

namespace {
// Finds the delimiter of ExtractSubString, compared ignoring case. An ASCII delimiter is
// searched in the text as it is (with A to Z folded); any other in a lower-cased copy, which
// keeps every byte position.
class TFieldFinder {
public:
  // For an ASCII delimiter FHay views S itself, so S must outlive the finder. Otherwise FHay views
  // the finder's own lower-cased copy.
  TFieldFinder(std::string_view S, std::string_view Delimiter)
      : FAscii(IsAscii(Delimiter)),
        FHay(FAscii ? S : std::string_view()),
        FDelim(FAscii ? LowerCase(Delimiter) : AnsiLowerCase(Delimiter)) {
    if (!FAscii) {
      FLowered = AnsiLowerCase(S);
      FHay = FLowered;
    }
  }
  std::size_t DelimSize() const { return FDelim.size(); }
  // The position of the next delimiter at or after From; npos when there is none.
  std::size_t Find(std::size_t From) const {
    return FAscii ? FindFolded(FHay, FDelim, From) : FHay.find(FDelim, From);
  }
  // The start of field Ix (>= 0); npos when there are fewer fields.
  std::size_t Skip(int32_t Ix) const {
    if (Ix == 0) return 0;
    if (FAscii && FDelim.size() == 1) {
      // A one-byte delimiter is counted rather than searched for.
      const char Lower = FDelim[0];
      // A letter is counted in both cases, to agree with the folded search FindFolded does.
      const char Upper = Lower >= 'a' && Lower <= 'z' ? static_cast<char>(Lower - 32) : Lower;
      // The position after the Ix-th delimiter is where field Ix starts.
      return SkipBytes(FHay, Lower, Upper, static_cast<std::size_t>(Ix), 0);
    }
    std::size_t Start = 0;
    for (int32_t K = 0; K < Ix; ++K) {
      const std::size_t P = Find(Start);
      if (P == std::string_view::npos) return P;
      Start = P + FDelim.size();
    }
    return Start;
  }

private:
  bool FAscii;
  std::string_view FHay;
  std::string FDelim;
  std::string FLowered;
};

// The field of S from Start up to End (npos: to the end of S).
std::string FieldText(std::string_view S, std::size_t Start, std::size_t End) {
  return std::string(
      S.substr(Start, End == std::string_view::npos ? std::string_view::npos : End - Start));
}
} // namespace

// Fields are numbered from 0. With an empty delimiter the whole text is field 0. For example,
// "a;b;;c" with ";" gives "" for Ix 2 and "c" for Ix 3.
std::string ExtractSubString(std::string_view S, int32_t Ix, std::string_view Delimiter) {
  if (Ix < 0) return {};
  if (Delimiter.empty()) return Ix == 0 ? std::string(S) : std::string();
  const TFieldFinder Finder(S, Delimiter);
  const std::size_t Start = Finder.Skip(Ix);
  if (Start == std::string_view::npos) return {};
  return FieldText(S, Start, Finder.Find(Start));
}

// n delimiters give n + 1 fields. An empty text gives one empty field.
TOpenStringArray ExtractSubStrings(std::string_view S, std::string_view Delimiter) {
  if (Delimiter.empty()) return {std::string(S)};
  const TFieldFinder Finder(S, Delimiter);
  TOpenStringArray Fields;
  for (std::size_t Start = 0;;) {
    const std::size_t End = Finder.Find(Start);
    Fields.push_back(FieldText(S, Start, End));
    if (End == std::string_view::npos) return Fields;
    Start = End + Finder.DelimSize();
  }
}

namespace {
// Splits S at the occurrences of Delimiter that IsSplit accepts (P is the 0-based position).
template <class Accept>
int32_t SplitTokens(std::string_view S, std::string_view Delimiter, TOpenStringArray& Tokens,
                    Accept IsSplit) {
  Tokens.clear();
  std::size_t Start = 0;
  if (!Delimiter.empty()) {
    std::size_t From = 0;
    // At most MaxTokens tokens are made. The last one takes the rest of S, further delimiters
    // included.
    while (static_cast<int32_t>(Tokens.size()) < MaxTokens - 1) {
      const std::size_t P = S.find(Delimiter, From);
      if (P == std::string_view::npos) break;
      From = P + Delimiter.size();
      // A rejected delimiter stays inside the current token, and the search goes on after it.
      if (!IsSplit(P)) continue;
      Tokens.emplace_back(S.substr(Start, P - Start));
      Start = From;
    }
  }
  Tokens.emplace_back(S.substr(Start));
  return static_cast<int32_t>(Tokens.size());
}
} // namespace

int32_t Tokenize(std::string_view S, std::string_view Delimiter, TOpenStringArray& Tokens) {
  return SplitTokens(S, Delimiter, Tokens, [](std::size_t) { return true; });
}

int32_t Tokenize(std::string_view S, std::string_view Delimiter, char32_t Escape,
                 TOpenStringArray& Tokens) {
  const std::string E = Utf8Encode(Escape);
  const int32_t N = SplitTokens(S, Delimiter, Tokens, [&](std::size_t P) {
    // A delimiter counts as escaped when the encoded escape character directly precedes it.
    return !(P >= E.size() && S.substr(P - E.size(), E.size()) == E);
  });
  const std::string EscapedDelimiter = E + std::string(Delimiter);
  for (std::string& T : Tokens) {
    // Doubled escapes are reduced first, then each escaped delimiter becomes the delimiter itself.
    T = ReplaceStringInString(T, E + E, E, false);
    if (!Delimiter.empty()) T = ReplaceStringInString(T, EscapedDelimiter, Delimiter, false);
  }
  return N;
}

// Chooses the delimiter from csvBlank to csvTab that occurs most often in Line. A tie keeps the
// earlier one, and none at all gives csvUnknown.
TCSVDelimiters DetectCSVDelimiter(std::string_view Line) {
  TCSVDelimiters Best = csvUnknown;
  std::ptrdiff_t BestCount = 0;
  for (int D = csvBlank; D <= csvTab; ++D) {
    const std::ptrdiff_t N = std::count(Line.begin(), Line.end(), CSVDELIMITERS[D]);
    if (N > BestCount) {
      BestCount = N;
      Best = static_cast<TCSVDelimiters>(D);
    }
  }
  return Best;
}

// Reads from the 1-based Pos up to the end-of-line character and leaves Pos after it. Modes: 1 is
// CR, 2 is CR or LF, 3 is CR after LF, 4 is LF after CR, any other is LF. Bytes below 32 are left
// out of the line, so the first byte of a two-byte ending never shows. EndOfText is set when the
// text runs out first, and the line then holds the rest.
std::string ReadLnString(std::string_view S, std::size_t& Pos, bool& EndOfText, int32_t EOLMode) {
  EndOfText = false;
  if (Pos < 1) Pos = 1;
  std::string Line;
  while (true) {
    if (Pos > S.size()) {
      EndOfText = true;
      return Line;
    }
    const char C = S[Pos - 1];
    const char Prev = Pos >= 2 ? S[Pos - 2] : '\0';
    ++Pos;
    bool End = false;
    switch (EOLMode) {
      case 1: End = C == '\r'; break;
      case 2: End = C == '\r' || C == '\n'; break;
      case 3: End = C == '\r' && Prev == '\n'; break;
      case 4: End = C == '\n' && Prev == '\r'; break;
      default: End = C == '\n'; break;
    }
    if (End) return Line;
    if (static_cast<unsigned char>(C) >= 32) Line += C;
  }
}

void TextLineCoords(std::string_view S, std::size_t Pos, int32_t& Line, int32_t& Column) {
  Pos = std::clamp<std::size_t>(Pos, 1, S.size() + 1);
  Line = 1;
  Column = 1;
  for (std::size_t I = 0; I + 1 < Pos; ++I) {
    if (S[I] == '\n') {
      ++Line;
      Column = 1;
    } else if (!IsContinuationByte(S[I])) {
      ++Column;
    }
  }
}

// ---- Words, case and character classes -----------------------------------------------------

int32_t CountWords(std::string_view S) {
  // Counts runs of non-separator characters, measured in code points, that a separator ends. Runs
  // shorter than two characters are not counted.
  int32_t Words = 0;
  int32_t Run = 0;
  for (char C : S) {
    if (IsWordSep(C)) {
      if (Run >= 2) ++Words;
      Run = 0;
    } else if (!IsContinuationByte(C)) {
      ++Run;
    }
  }
  return Words;
}

std::string ExtractWordFromString(std::string_view S, std::size_t Pos) {
  std::size_t First = 0, Last = 0;
  return ExtractWordFromString(S, Pos, First, Last);
}

// Pos and the First and Last results are 1-based byte positions. A separator at Pos is returned
// alone; otherwise the whole run of non-separators around Pos is returned. A Pos outside S gives
// an empty text and 0 for both.
std::string ExtractWordFromString(std::string_view S, std::size_t Pos, std::size_t& First,
                                  std::size_t& Last) {
  First = Last = 0;
  if (Pos < 1 || Pos > S.size()) return {};
  if (IsWordSep(S[Pos - 1])) {
    First = Last = Pos;
    return std::string(1, S[Pos - 1]);
  }
  First = Pos;
  while (First > 1 && !IsWordSep(S[First - 2])) --First;
  Last = Pos;
  while (Last < S.size() && !IsWordSep(S[Last])) ++Last;
  return std::string(S.substr(First - 1, Last - First + 1));
}

std::string CapitalizeString(std::string_view S) {
  bool InWord = false;
  return MapChars(S, [&](std::string& R, char32_t C) {
    // Every code point above 127 counts as a letter. A digit continues a word and starts one
    // without changing, so "3d" stays "3d".
    const bool Letter = IsLetter(C) || C > 127;
    if (!Letter && !IsDigit(C)) {
      InWord = false;
    } else if (!InWord) {
      InWord = true;
      if (Letter) C = AnsiUpperChar(C);
    }
    AppendUtf8(R, C);
  });
}

bool IsAbbreviation(std::string_view S) {
  // A capital directly followed by a lower-case letter starts a word ("Air" in "USAir"), so
  // it does not belong to the run of capitals.
  std::size_t Longest = 0, Run = 0, Others = 0;
  for (std::size_t I = 0; I < S.size(); ++I) {
    const char C = S[I];
    const bool Capital = C >= 'A' && C <= 'Z';
    const bool StartsWord = Capital && I + 1 < S.size() && S[I + 1] >= 'a' && S[I + 1] <= 'z';
    if (Capital && !StartsWord) {
      Longest = std::max(Longest, ++Run);
    } else {
      Run = 0;
    }
    if ((C >= 'a' && C <= 'z') || (C >= '0' && C <= '9')) ++Others;
  }
  // For example, "IBM" has a run of 3 and no lower-case letters or digits, so it gives true.
  return Longest >= 2 && Others < Longest;
}

std::string ChangeCase(std::string_view S) {
  return MapChars(S, [](std::string& R, char32_t C) {
    // A character with a different lower-case form is lowered, and any other is upper-cased.
    const char32_t L = AnsiLowerChar(C);
    AppendUtf8(R, L != C ? L : AnsiUpperChar(C));
  });
}

bool EqualAnsiStrings(std::string_view A, std::string_view B) { return AnsiSameText(A, B); }

std::string ExpandDiphthongs(std::string_view S) {
  const std::u32string U = Utf8ToUtf32(S);
  std::string R;
  for (std::size_t I = 0; I < U.size(); ++I) {
    const char32_t C = U[I];
    // A capital gets a capital pair when the next character is an ASCII lower-case letter, and two
    // capitals otherwise.
    const bool LowerNext = I + 1 < U.size() && U[I + 1] >= 'a' && U[I + 1] <= 'z';
    switch (C) {
      case 0xE4: R += "ae"; break;
      case 0xF6: R += "oe"; break;
      case 0xFC: R += "ue"; break;
      case 0xDF: R += "ss"; break;
      case 0xB5: R += "u"; break;
      case 0xC4: R += LowerNext ? "Ae" : "AE"; break;
      case 0xD6: R += LowerNext ? "Oe" : "OE"; break;
      case 0xDC: R += LowerNext ? "Ue" : "UE"; break;
      default: AppendUtf8(R, C); break;
    }
  }
  return R;
}

bool IsDigit(char32_t C) { return C >= '0' && C <= '9'; }
bool IsLetter(char32_t C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); }
bool IsDigitLetter(char32_t C) { return IsDigit(C) || IsLetter(C); }
bool IsHexChar(char32_t C) { return IsDigit(C) || (C >= 'A' && C <= 'F') || (C >= 'a' && C <= 'f'); }
bool IsUmlaut(char32_t C) {
  // The seven codes that ExpandDiphthongs turns into two letters.
  return C == 0xE4 || C == 0xF6 || C == 0xFC || C == 0xC4 || C == 0xD6 || C == 0xDC || C == 0xDF;
}

// ---- Scrambler -----------------------------------------------------------------------------

namespace {

// Forward and Inverse are inverse permutations of the codes 0..255.
struct TScrambleTables {
  std::array<uint8_t, 256> Forward{};
  std::array<uint8_t, 256> Inverse{};
};

TScrambleTables& ScrambleTables() {
  // The identity mapping until InitScramble replaces it.
  static TScrambleTables Tables = [] {
    TScrambleTables T;
    for (int I = 0; I < 256; ++I) T.Forward[I] = T.Inverse[I] = static_cast<uint8_t>(I);
    return T;
  }();
  return Tables;
}

// Runs InitScramble with the default seed when the library is loaded.
const bool kScrambleReady = (InitScramble(DefaultScrambleSeed), true);

std::string MapCodes(std::string_view S, const std::array<uint8_t, 256>& Table) {
  // Code points below 256 are mapped and encoded again as UTF-8; others pass unchanged.
  return MapChars(S, [&](std::string& R, char32_t C) { AppendUtf8(R, C < 256 ? Table[C] : C); });
}

} // namespace

// Builds a permutation that depends only on Seed, so DeScramble undoes Scramble when both run
// under the same seed.
void InitScramble(uint32_t Seed) {
  // A 64-bit linear congruential generator (Knuth's MMIX constants); the high bits are used.
  uint64_t State = Seed;
  auto Next = [&State] {
    State = State * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(State >> 33);
  };
  TScrambleTables& T = ScrambleTables();
  std::array<bool, 256> Used{};
  // Code 0 always maps to itself.
  T.Forward[0] = T.Inverse[0] = 0;
  for (int K = 1; K <= 255; ++K) {
    uint32_t R = 0;
    do {
      // Draws again until an unused target in 1..255 comes up.
      R = Next() % 255;
    } while (Used[R + 1]);
    Used[R + 1] = true;
    T.Forward[K] = static_cast<uint8_t>(R + 1);
    T.Inverse[R + 1] = static_cast<uint8_t>(K);
  }
}

std::string Scramble(std::string_view S) {
  (void)kScrambleReady;
  return MapCodes(S, ScrambleTables().Forward);
}

std::string DeScramble(std::string_view S) {
  (void)kScrambleReady;
  return MapCodes(S, ScrambleTables().Inverse);
}

// ---- Quoted names, parameters, UU code -----------------------------------------------------

void ParseQuotedName(char32_t C, char32_t Quote, std::string& Name, TQuotedStrState& State) {
  // Takes one code point per call, keeping its progress in State; the caller starts with vsStart
  // and an empty Name. Leading blanks are skipped. A quoted name ends at a single closing quote,
  // and a doubled quote inside gives one quote. An unquoted name ends at a blank or a quote. Once
  // vsEnd is reached every further character is ignored.
  switch (State) {
    case vsStart:
      if (C == Quote) {
        State = vs1stQuote;
      } else if (C != ' ') {
        AppendUtf8(Name, C);
        State = vsNormal;
      }
      break;
    case vs1stQuote:
      if (C == Quote)
        State = vsQuote;
      else
        AppendUtf8(Name, C);
      break;
    case vsQuote:
      if (C == Quote) {
        AppendUtf8(Name, Quote);
        State = vs1stQuote;
      } else {
        State = vsEnd;
      }
      break;
    case vsNormal:
      if (C == ' ' || C == Quote)
        State = vsEnd;
      else
        AppendUtf8(Name, C);
      break;
    case vsEnd: break;
  }
}

namespace {
// Reads the field of ExtractParam that starts at byte I, appending its characters (quotes
// removed, a doubled quote inside quotes as one) to Param when that is given. Returns the
// position behind the delimiter that ends the field, npos when the field runs to the end.
std::size_t ReadParam(std::string_view S, std::size_t I, char32_t Delimiter, char32_t Quote,
                      std::string* Param) {
  bool InQuotes = false;
  while (I < S.size()) {
    const char32_t C = NextCodePoint(S, I);
    if (InQuotes) {
      std::size_t J = I;
      if (C != Quote) {
        if (Param) AppendUtf8(*Param, C);
      } else if (I < S.size() && NextCodePoint(S, J) == Quote) {
        if (Param) AppendUtf8(*Param, Quote);
        I = J;
      } else {
        InQuotes = false;
      }
    } else if (C == Quote) {
      InQuotes = true;
    } else if (C == Delimiter) {
      return I;
    } else if (Param) {
      AppendUtf8(*Param, C);
    }
  }
  return std::string_view::npos;
}

// The start of field Ix (>= 0) of ExtractParam; npos when S has fewer fields. An ASCII
// delimiter and quote never occur inside a multi-byte character, so then the text is not
// decoded: quoted parts are skipped by searching for the quote, and the delimiters between
// them counted sixteen bytes at a time.
std::size_t SkipParams(std::string_view S, int32_t Ix, char32_t Delimiter, char32_t Quote) {
  std::size_t I = 0;
  // A delimiter or quote outside ASCII needs the text decoded, so the fields are read one by one.
  if (Delimiter >= 0x80 || Quote >= 0x80) {
    for (int32_t K = 0; K < Ix && I != std::string_view::npos; ++K)
      I = ReadParam(S, I, Delimiter, Quote, nullptr);
    return I;
  }
  const char D = static_cast<char>(Delimiter);
  const char Q = static_cast<char>(Quote);
  auto Left = static_cast<std::size_t>(Ix);
  bool InQuotes = false;
  while (Left > 0) {
    if (I >= S.size()) return std::string_view::npos;
    if (InQuotes) {
      const std::size_t P = S.find(Q, I);
      if (P == std::string_view::npos) return P;
      // A doubled quote stands for one and keeps the quotes open.
      InQuotes = P + 1 < S.size() && S[P + 1] == Q;
      I = P + (InQuotes ? 2 : 1);
      continue;
    }
    const std::size_t Len = std::min(SkipChunk, S.size() - I);
    // The window ends at the chunk end or at the first quote, so only unquoted bytes are counted.
    const std::size_t QuoteAt = S.substr(I, Len).find(Q);
    const std::size_t Plain = QuoteAt == std::string_view::npos ? Len : QuoteAt;
    const std::size_t N = CountBytes(S.data() + I, Plain, D, D);
    // The wanted delimiter lies in this window, so it is found byte by byte.
    if (N >= Left) {
      for (;; ++I)
        if (S[I] == D && --Left == 0) return I + 1;
    }
    Left -= N;
    I += Plain;
    if (QuoteAt != std::string_view::npos) {
      InQuotes = true;
      ++I;
    }
  }
  // For Ix 0 the loop does not run, and field 0 starts at 0.
  return I;
}
} // namespace

// Returns false when Ix is negative or S has fewer fields. Otherwise it returns true, even for an
// empty field.
bool ExtractParam(std::string_view S, int32_t Ix, char32_t Delimiter, char32_t Quote,
                  std::string& Param) {
  Param.clear();
  if (Ix < 0) return false;
  const std::size_t Start = SkipParams(S, Ix, Delimiter, Quote);
  if (Start == std::string_view::npos) return false;
  std::string Field;
  ReadParam(S, Start, Delimiter, Quote, &Field);
  Param = std::move(Field);
  return true;
}

TOpenStringArray ExtractParams(std::string_view S, char32_t Delimiter, char32_t Quote) {
  TOpenStringArray Params;
  for (std::size_t I = 0; I != std::string_view::npos;)
    I = ReadParam(S, I, Delimiter, Quote, &Params.emplace_back());
  return Params;
}

// Writes lines of at most 45 bytes, each led by its length character, with every three bytes as
// four six-bit characters. A value of 0 is written as '`', a short last group is padded with
// zeros, and a "`" line closes the data. For example, a full line starts with 45 + 32, which is
// 'M'.
std::string UUEncodeStr(std::string_view S) {
  auto Code = [](unsigned V) { return static_cast<char>(V == 0 ? '`' : V + 32); };
  std::string R;
  for (std::size_t Start = 0; Start < S.size(); Start += 45) {
    const std::size_t N = std::min<std::size_t>(45, S.size() - Start);
    R += Code(static_cast<unsigned>(N));
    for (std::size_t I = 0; I < N; I += 3) {
      unsigned B[3] = {0, 0, 0};
      for (std::size_t K = 0; K < 3 && I + K < N; ++K)
        B[K] = static_cast<unsigned char>(S[Start + I + K]);
      R += Code(B[0] >> 2);
      R += Code(((B[0] & 3) << 4) | (B[1] >> 4));
      R += Code(((B[1] & 15) << 2) | (B[2] >> 6));
      R += Code(B[2] & 63);
    }
    R += '\n';
  }
  return R + "`\n";
}

std::string UUDecodeStr(std::string_view S) {
  auto Value = [](char C) {
    const auto U = static_cast<unsigned char>(C);
    // Characters outside 32..96 count as 0, and '`' (96) also gives 0 through the mask.
    return U < 32 || U > 96 ? 0u : (U - 32u) & 63u;
  };
  std::string R;
  std::size_t LineStart = 0;
  while (LineStart < S.size()) {
    std::size_t LineEnd = S.find('\n', LineStart);
    if (LineEnd == std::string_view::npos) LineEnd = S.size();
    std::string Line;
    for (char C : S.substr(LineStart, LineEnd - LineStart))
      if (C != '\r') Line += C;
    LineStart = LineEnd + 1;
    if (Line.empty()) continue;
    const unsigned N = Value(Line[0]);
    // A line whose length character gives 0 ends the data.
    if (N == 0) break;
    // Characters missing from a short line count as 0.
    auto At = [&Line, &Value](std::size_t I) { return I < Line.size() ? Value(Line[I]) : 0u; };
    for (unsigned Done = 0, I = 1; Done < N; I += 4) {
      const unsigned C0 = At(I), C1 = At(I + 1), C2 = At(I + 2), C3 = At(I + 3);
      const unsigned char Bytes[3] = {static_cast<unsigned char>((C0 << 2) | (C1 >> 4)),
                                      static_cast<unsigned char>((C1 << 4) | (C2 >> 2)),
                                      static_cast<unsigned char>((C2 << 6) | C3)};
      for (unsigned K = 0; K < 3 && Done < N; ++K, ++Done) R += static_cast<char>(Bytes[K]);
    }
  }
  return R;
}

// ---- Tags in strings -----------------------------------------------------------------------

int32_t ReadNextTagInString(std::string_view S, std::size_t& Pos,
                            std::span<const std::string_view> Tags, std::string& Attributes,
                            std::string& Content) {
  // Pos is moved to where reading stopped, even when no element was read. Without an element the
  // result is the last index of Tags.
  TXMLStringSource Source(S, Pos);
  TXMLElement E;
  const bool Read = ReadXMLElement(Source, E);
  Pos = Source.Pos();
  Attributes = std::move(E.Attributes);
  Content = std::move(E.Content);
  return Read ? XMLTagIndex(E.Name, Tags) : static_cast<int32_t>(Tags.size()) - 1;
}

int32_t DetectNextTagInString(std::string_view S, std::size_t Pos,
                              std::span<const std::string_view> Tags, std::size_t& TagPos) {
  TagPos = 0;
  // Scans "<...>" pairs from the 1-based Pos. Pairs starting "<!" or "<?" and those ReadXMLElement
  // rejects are skipped. TagPos becomes the 1-based position of '<', or stays 0 when no tag is
  // found, and then the last index of Tags is returned.
  std::size_t From = std::max<std::size_t>(Pos, 1) - 1;
  while (From < S.size()) {
    const std::size_t Lt = S.find('<', From);
    if (Lt == std::string_view::npos) break;
    const std::size_t Gt = S.find('>', Lt + 1);
    if (Gt == std::string_view::npos) break;
    // Read only the tag itself, so that the content is not taken.
    TXMLStringSource Source(S.substr(Lt, Gt - Lt + 1), 1);
    TXMLElement E;
    if (S[Lt + 1] == '!' || S[Lt + 1] == '?' || !ReadXMLElement(Source, E)) {
      From = Gt + 1;
      continue;
    }
    TagPos = Lt + 1;
    return XMLTagIndex(E.Name, Tags);
  }
  return static_cast<int32_t>(Tags.size()) - 1;
}

} // namespace zef
