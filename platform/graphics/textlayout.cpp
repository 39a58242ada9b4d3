// Laying out one line of text: bidirectional levels (FriBiDi), runs by level, script and
// source font, shaping of each run through the face (HarfBuzz for the FreeType engine), glyph
// positions and clusters; and the caret stops derived from the clusters.
#include "graphics/textlayout.h"

#include <algorithm>
#include <limits>

#include <fribidi.h>
#include <hb.h>

#include "rtl/strings.h"

namespace zef {

namespace {

bool IsControl(char32_t C) { return C < 0x20 || (C >= 0x7F && C < 0xA0); }

constexpr char32_t kZeroWidthSpace = 0x200B;
constexpr char32_t kZeroWidthJoiner = 0x200D;

hb_unicode_funcs_t* Unicode() { return hb_unicode_funcs_get_default(); }

bool IsMark(char32_t C) {
  if (C < 0x300) return false;
  switch (hb_unicode_general_category(Unicode(), C)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK: return true;
    default: return false;
  }
}

// Characters that stay with the character before them: combining marks, joiners, variation
// selectors and emoji skin-tone modifiers.
bool StaysWithPrevious(char32_t C) {
  if (C == 0x200C || C == kZeroWidthJoiner || (C >= 0xFE00 && C <= 0xFE0F) ||
      (C >= 0xE0100 && C <= 0xE01EF) || (C >= 0x1F3FB && C <= 0x1F3FF))
    return true;
  return IsMark(C);
}

// Whether a letter after C joins it into one cluster for the caret (a conjunct).
bool JoinsNext(char32_t C) {
  return C == kZeroWidthJoiner ||
         (C >= 0x900 && hb_unicode_combining_class(Unicode(), C) == HB_UNICODE_COMBINING_CLASS_VIRAMA);
}

bool IsRealScript(hb_script_t S) {
  return S != HB_SCRIPT_COMMON && S != HB_SCRIPT_INHERITED && S != HB_SCRIPT_UNKNOWN &&
         S != HB_SCRIPT_INVALID;
}

int32_t Round26(int64_t V) {
  const int64_t P = (V + 32) >> 6; // arithmetic shift: rounds halves up
  return static_cast<int32_t>(std::clamp<int64_t>(P, INT32_MIN, INT32_MAX));
}

// The bidirectional embedding levels of the line, the paragraph direction coming from the
// first strong character (left to right without one).
void BidiLevels(const std::u32string& Chars, std::vector<uint8_t>& Levels) {
  const std::size_t N = Chars.size();
  Levels.assign(N, 0);
  if (std::none_of(Chars.begin(), Chars.end(), [](char32_t C) { return C >= 0x590; })) return;
  // FriBiDi counts in its own integer type.
  if (N > static_cast<std::size_t>(std::numeric_limits<FriBidiStrIndex>::max())) return;
  const auto* Text = reinterpret_cast<const FriBidiChar*>(Chars.data());
  const auto Len = static_cast<FriBidiStrIndex>(N);
  std::vector<FriBidiCharType> Types(N);
  std::vector<FriBidiBracketType> Brackets(N);
  std::vector<FriBidiLevel> Raw(N);
  fribidi_get_bidi_types(Text, Len, Types.data());
  fribidi_get_bracket_types(Text, Len, Types.data(), Brackets.data());
  FriBidiParType Direction = FRIBIDI_PAR_ON;
  if (fribidi_get_par_embedding_levels_ex(Types.data(), Brackets.data(), Len, &Direction,
                                          Raw.data()) == 0)
    return;
  for (std::size_t I = 0; I < N; ++I) Levels[I] = static_cast<uint8_t>(Raw[I]);
}

// The script of every character: characters of no script of their own take the one before
// them (at the start, the first one after).
void Scripts(const std::u32string& Chars, std::vector<hb_script_t>& S) {
  const std::size_t N = Chars.size();
  S.assign(N, HB_SCRIPT_COMMON);
  hb_script_t Last = HB_SCRIPT_INVALID;
  std::size_t Pending = 0; // characters at the start waiting for a script
  for (std::size_t I = 0; I < N; ++I) {
    const char32_t C = Chars[I];
    const hb_script_t Own = C < 0x80 ? (((C | 0x20) >= 'a' && (C | 0x20) <= 'z') ? HB_SCRIPT_LATIN : HB_SCRIPT_COMMON)
                                     : hb_unicode_script(Unicode(), C);
    if (IsRealScript(Own)) {
      if (Last == HB_SCRIPT_INVALID) std::fill(S.begin(), S.begin() + static_cast<std::ptrdiff_t>(Pending), Own);
      Last = Own;
      S[I] = Own;
    } else if (Last != HB_SCRIPT_INVALID) {
      S[I] = Last;
    } else {
      ++Pending;
    }
  }
}

struct TRun {
  std::size_t Start;
  std::size_t End;
  uint8_t Level;
  hb_script_t Script;
  int32_t Source;
};

// The runs in visual order: the highest levels reversed first, down to the lowest odd one.
void ReorderRuns(std::vector<TRun>& Runs) {
  uint8_t Highest = 0, LowestOdd = UINT8_MAX;
  for (const TRun& R : Runs) {
    Highest = std::max(Highest, R.Level);
    if (R.Level % 2 == 1) LowestOdd = std::min(LowestOdd, R.Level);
  }
  if (LowestOdd == UINT8_MAX) return;
  for (int Level = Highest; Level >= LowestOdd; --Level)
    for (std::size_t I = 0; I < Runs.size();) {
      if (Runs[I].Level < Level) {
        ++I;
        continue;
      }
      std::size_t J = I;
      while (J < Runs.size() && Runs[J].Level >= Level) ++J;
      std::reverse(Runs.begin() + static_cast<std::ptrdiff_t>(I), Runs.begin() + static_cast<std::ptrdiff_t>(J));
      I = J;
    }
}

// A cluster in the making: its first character and its extent in 1/64 pixels.
struct TPendingCluster {
  std::size_t First;
  int64_t Left;
  int64_t Right;
  bool RightToLeft;
};

using TExtent = std::pair<std::size_t, std::pair<int64_t, int64_t>>; // first character, extent

// Working storage of LayOutText, kept from line to line so that laying out a line allocates
// little more than the layout itself.
struct TScratch {
  std::u32string Chars;
  std::vector<std::size_t> Offsets;
  std::vector<int32_t> Source;
  std::vector<uint8_t> Levels;
  std::vector<hb_script_t> Script;
  std::vector<TRun> Runs;
  std::u32string Shaping;
  std::vector<TShapedGlyph> Glyphs;
  std::vector<TPendingCluster> Pending;
  std::vector<TExtent> Extents;
  std::vector<TExtent> Merged;
  std::vector<std::size_t> Starts;
};

// Splits the shaped cluster of characters [A, B) covering [Left, Right) where the caret may
// stand inside it: before a control character, after one, and before a letter that does not
// join the one before it. The pieces share the width equally.
void SplitCluster(const std::u32string& Chars, std::size_t A, std::size_t B, int64_t Left,
                  int64_t Right, bool RightToLeft, std::vector<std::size_t>& Starts,
                  std::vector<TPendingCluster>& Out) {
  if (B - A == 1) {
    Out.push_back({A, Left, Right, RightToLeft});
    return;
  }
  Starts.assign(1, A);
  for (std::size_t K = A + 1; K < B; ++K) {
    const char32_t C = Chars[K], P = Chars[K - 1];
    if (IsControl(C) || IsControl(P) || (!StaysWithPrevious(C) && !JoinsNext(P))) Starts.push_back(K);
  }
  const auto Count = static_cast<int64_t>(Starts.size());
  for (int64_t I = 0; I < Count; ++I) {
    const int64_t From = Left + (Right - Left) * I / Count, To = Left + (Right - Left) * (I + 1) / Count;
    if (RightToLeft)
      Out.push_back({Starts[static_cast<std::size_t>(I)], Right - (To - Left), Right - (From - Left), true});
    else
      Out.push_back({Starts[static_cast<std::size_t>(I)], From, To, false});
  }
}

std::shared_ptr<const TLineLayout> LayOutUnshaped(TFontFace& Face, const std::u32string& Chars,
                                                  const std::vector<std::size_t>& Offsets) {
  auto L = std::make_shared<TLineLayout>();
  int64_t Pen = 0;
  L->Clusters.reserve(Chars.size());
  for (std::size_t I = 0; I < Chars.size(); ++I) {
    const char32_t C = Chars[I];
    const int64_t Advance = IsControl(C) ? 0 : Face.Advance(C);
    if (!IsControl(C))
      L->Glyphs.push_back({C, 0, Pen * 64, 0, static_cast<uint32_t>(std::min<std::size_t>(Offsets[I], UINT32_MAX))});
    L->Clusters.push_back({Offsets[I], Offsets[I + 1], Round26(Pen * 64), Round26((Pen + Advance) * 64), false});
    Pen += Advance;
  }
  L->Advance = Pen * 64;
  L->Width = Round26(L->Advance);
  return L;
}

} // namespace

std::size_t TLineLayout::Bytes() const {
  return sizeof(TLineLayout) + Glyphs.capacity() * sizeof(TPlacedGlyph) +
         Runs.capacity() * sizeof(TGlyphRun) + Clusters.capacity() * sizeof(TTextCluster);
}

std::shared_ptr<const TLineLayout> LayOutText(TFontFace& Face, std::string_view Text) {
  thread_local TScratch Work;
  std::u32string& Chars = Work.Chars;
  std::vector<std::size_t>& Offsets = Work.Offsets;
  Chars.clear();
  Offsets.clear();
  for (std::size_t I = 0; I < Text.size();) {
    Offsets.push_back(I);
    Chars.push_back(NextCodePoint(Text, I));
  }
  Offsets.push_back(Text.size());
  if (!Face.Shapes()) return LayOutUnshaped(Face, Chars, Offsets);

  auto L = std::make_shared<TLineLayout>();
  L->Shaped = true;
  const std::size_t N = Chars.size();
  if (N == 0) return L;

  // Sources per cluster; control characters take the source before them.
  std::vector<int32_t>& Source = Work.Source;
  Source.assign(N, -1);
  int32_t Previous = -1;
  for (std::size_t I = 0; I < N;) {
    std::size_t J = I + 1;
    if (IsControl(Chars[I])) {
      Source[I] = Previous;
    } else {
      while (J < N && !IsControl(Chars[J]) && StaysWithPrevious(Chars[J])) ++J;
      Previous = Face.SourceFor(Chars.data() + I, J - I);
      std::fill(Source.begin() + static_cast<std::ptrdiff_t>(I), Source.begin() + static_cast<std::ptrdiff_t>(J), Previous);
    }
    I = J;
  }
  {
    const auto First = std::find_if(Source.begin(), Source.end(), [](int32_t S) { return S >= 0; });
    const int32_t Lead = First == Source.end() ? 0 : *First;
    for (int32_t& S : Source) {
      if (S >= 0) break;
      S = Lead;
    }
  }
  std::vector<uint8_t>& Levels = Work.Levels;
  std::vector<hb_script_t>& Script = Work.Script;
  BidiLevels(Chars, Levels);
  Scripts(Chars, Script);

  std::vector<TRun>& Runs = Work.Runs;
  Runs.clear();
  for (std::size_t I = 0; I < N;) {
    std::size_t J = I + 1;
    while (J < N && Levels[J] == Levels[I] && Script[J] == Script[I] && Source[J] == Source[I]) ++J;
    Runs.push_back({I, J, Levels[I], Script[I], Source[I]});
    I = J;
  }
  ReorderRuns(Runs);

  // Control characters are shaped as zero-width spaces: invisible, of no advance.
  std::u32string& Shaping = Work.Shaping;
  Shaping = Chars;
  for (char32_t& C : Shaping)
    if (IsControl(C)) C = kZeroWidthSpace;

  std::vector<TShapedGlyph>& Glyphs = Work.Glyphs;
  std::vector<TPendingCluster>& Pending = Work.Pending;
  Pending.clear();
  L->Glyphs.reserve(N);
  int64_t Pen = 0;
  for (const TRun& R : Runs) {
    Glyphs.clear();
    const bool Rtl = R.Level % 2 == 1;
    Face.ShapeRun(R.Source, Shaping, R.Start, R.End - R.Start, Rtl, static_cast<uint32_t>(R.Script), Glyphs);
    // Extents of the shaped clusters, by their first character.
    std::vector<TExtent>& Extents = Work.Extents;
    Extents.clear();
    const int64_t RunLeft = Pen;
    L->Runs.push_back({L->Glyphs.size(), Glyphs.size(), Offsets[R.Start], Offsets[R.End], Rtl});
    for (const TShapedGlyph& G : Glyphs) {
      const std::size_t C = std::clamp<std::size_t>(G.Cluster, R.Start, R.End - 1);
      L->Glyphs.push_back({G.Glyph, R.Source, Pen + G.OffsetX, G.OffsetY,
                           static_cast<uint32_t>(std::min<std::size_t>(Offsets[C], UINT32_MAX))});
      if (!Extents.empty() && Extents.back().first == C) {
        Extents.back().second.first = std::min(Extents.back().second.first, Pen);
        Extents.back().second.second = std::max(Extents.back().second.second, Pen + G.Advance);
      } else {
        Extents.push_back({C, {Pen, Pen + G.Advance}});
      }
      Pen += G.Advance;
    }
    // In logical order, one entry per shaped cluster, the first starting at the run's start.
    std::sort(Extents.begin(), Extents.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    std::vector<TExtent>& Merged = Work.Merged;
    Merged.clear();
    for (const auto& E : Extents) {
      if (!Merged.empty() && Merged.back().first == E.first) {
        Merged.back().second.first = std::min(Merged.back().second.first, E.second.first);
        Merged.back().second.second = std::max(Merged.back().second.second, E.second.second);
      } else {
        Merged.push_back(E);
      }
    }
    if (Merged.empty() || Merged.front().first != R.Start) {
      const int64_t Edge = Rtl ? Pen : RunLeft;
      Merged.insert(Merged.begin(), {R.Start, {Edge, Edge}});
    }
    for (std::size_t K = 0; K < Merged.size(); ++K) {
      const std::size_t End = K + 1 < Merged.size() ? Merged[K + 1].first : R.End;
      SplitCluster(Chars, Merged[K].first, End, Merged[K].second.first, Merged[K].second.second, Rtl,
                   Work.Starts, Pending);
    }
  }
  std::sort(Pending.begin(), Pending.end(),
            [](const TPendingCluster& A, const TPendingCluster& B) { return A.First < B.First; });
  L->Clusters.reserve(Pending.size());
  for (std::size_t K = 0; K < Pending.size(); ++K) {
    const std::size_t Next = K + 1 < Pending.size() ? Pending[K + 1].First : N;
    L->Clusters.push_back({Offsets[Pending[K].First], Offsets[Next], Round26(Pending[K].Left),
                           Round26(Pending[K].Right), Pending[K].RightToLeft});
  }
  L->Advance = Pen;
  L->Width = Round26(Pen);
  return L;
}

// ---- Caret stops ---------------------------------------------------------------------------

std::size_t TCaretStops::Floor(std::size_t Offset) const {
  if (Offset >= FSize) return FSize;
  const auto& C = FLayout->Clusters;
  const auto It = std::upper_bound(C.begin(), C.end(), Offset,
                                   [](std::size_t O, const TTextCluster& K) { return O < K.Start; });
  return It == C.begin() ? 0 : std::prev(It)->Start;
}

std::size_t TCaretStops::Next(std::size_t Offset) const {
  if (Offset >= FSize) return FSize;
  const auto& C = FLayout->Clusters;
  const auto It = std::upper_bound(C.begin(), C.end(), Offset,
                                   [](std::size_t O, const TTextCluster& K) { return O < K.Start; });
  return It == C.end() ? FSize : It->Start;
}

std::size_t TCaretStops::Prev(std::size_t Offset) const {
  if (Offset == 0) return 0;
  const auto& C = FLayout->Clusters;
  const auto It = std::lower_bound(C.begin(), C.end(), std::min(Offset, FSize),
                                   [](const TTextCluster& K, std::size_t O) { return K.Start < O; });
  return It == C.begin() ? 0 : std::prev(It)->Start;
}

int32_t TCaretStops::X(std::size_t Offset) const {
  const auto& C = FLayout->Clusters;
  if (C.empty()) return 0;
  if (Offset >= FSize) return C.back().RightToLeft ? C.back().Left : C.back().Right;
  const auto It = std::upper_bound(C.begin(), C.end(), Offset,
                                   [](std::size_t O, const TTextCluster& K) { return O < K.Start; });
  const TTextCluster& K = It == C.begin() ? C.front() : *std::prev(It);
  return K.RightToLeft ? K.Right : K.Left;
}

std::size_t TCaretStops::AtX(int32_t X) const {
  std::size_t Best = 0;
  int64_t BestDistance = INT64_MAX;
  const auto Consider = [&](std::size_t Offset) {
    const int64_t D = std::abs(static_cast<int64_t>(this->X(Offset)) - X);
    if (D < BestDistance) {
      BestDistance = D;
      Best = Offset;
    }
  };
  for (const TTextCluster& K : FLayout->Clusters) Consider(K.Start);
  Consider(FSize);
  return Best;
}

std::vector<std::pair<int32_t, int32_t>> TCaretStops::Spans(std::size_t A, std::size_t B) const {
  std::vector<std::pair<int32_t, int32_t>> S;
  for (const TTextCluster& K : FLayout->Clusters)
    if (K.Start >= A && K.Start < B && K.Left < K.Right) S.emplace_back(K.Left, K.Right);
  std::sort(S.begin(), S.end());
  std::vector<std::pair<int32_t, int32_t>> Merged;
  for (const auto& P : S) {
    if (!Merged.empty() && P.first <= Merged.back().second)
      Merged.back().second = std::max(Merged.back().second, P.second);
    else
      Merged.push_back(P);
  }
  return Merged;
}

bool IsCombiningMark(char32_t C) { return IsMark(C); }

} // namespace zef
