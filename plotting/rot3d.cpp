// TRot3D: construction, settings, the item list, MakeVisible and the nearest-item queries.
#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "ZEF_Rot3D.h"
#include "rtl/mathfn.h"

namespace zef {

namespace {

// An axis whose data span is at most this counts as flat and keeps the factor 1.
constexpr double kFlatSpan = 1e-30;
// Scene units across the data span of each axis with automatic scaling.
constexpr double kSceneSpan = 1000;

bool IsStoredKind(Tr3Item Kind) { return Kind != Tr3Item::tkNone && Kind != Tr3Item::tkEverything; }

bool IsFinitePoint(double x, double y, double z) {
  return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

} // namespace

TRot3D::TRot3D(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 450, 300);
  FCentX = Width() / 2;
  FCentY = Height() / 2;
  BuildCube();
  BuildRotationMatrix();
}

TRot3D::~TRot3D() = default;

void TRot3D::TDisplayList::Resize(std::size_t N) {
  X.resize(N);
  Y.resize(N);
  Z.resize(N);
  ColorCmd.resize(N);
  Mark.resize(N);
  Width.resize(N);
  Link.resize(N);
}

// ---- Items --------------------------------------------------------------------------------

void TRot3D::AddItem(Tr3ChartItem Item) {
  Item.color = FColorData;
  Item.tag = FDataTag;
  // The list grows by at least AllocSize elements and at least doubles, so appending stays
  // linear whatever AllocSize says.
  if (FItems.size() == FItems.capacity())
    FItems.reserve(FItems.size() + std::max<size_t>(FAllocSize, FItems.size()));
  FItems.push_back(Item);
}

void TRot3D::MarkAt(double x, double y, double z, uint8_t mk) {
  AddItem({.x = x, .y = y, .z = z, .ItemKind = Tr3Item::tkMarkAt, .marklw = mk});
}

void TRot3D::Moveto(double x, double y, double z) {
  AddItem({.x = x, .y = y, .z = z, .ItemKind = Tr3Item::tkMoveto});
}

void TRot3D::Drawto(double x, double y, double z) {
  AddItem({.x = x,
           .y = y,
           .z = z,
           .ItemKind = Tr3Item::tkLineto,
           .marklw = static_cast<uint8_t>(FLineWidth)});
}

void TRot3D::Line(double x1, double y1, double z1, double x2, double y2, double z2) {
  AddItem({.x = x1,
           .y = y1,
           .z = z1,
           .ItemKind = Tr3Item::tkLine,
           .x2 = x2,
           .y2 = y2,
           .z2 = z2,
           .marklw = static_cast<uint8_t>(FLineWidth)});
}

Tr3Item TRot3D::TypeOfFirstItem() const {
  return FItems.empty() ? Tr3Item::tkNone : FItems.front().ItemKind;
}

Tr3Item TRot3D::TypeOfLastItem() const {
  return FItems.empty() ? Tr3Item::tkNone : FItems.back().ItemKind;
}

Tr3ChartItem TRot3D::GetChartItem(int32_t idx) const {
  if (idx < 0 || idx >= NumItems()) return {};
  return FItems[idx];
}

void TRot3D::SetChartitem(int32_t idx, const Tr3ChartItem& item) {
  if (idx < 0 || idx >= NumItems()) return;
  FItems[idx] = item;
}

Tr3ChartItem TRot3D::GetItemParams(int32_t Item) const { return GetChartItem(Item); }

void TRot3D::SetItemParams(int32_t Item, const Tr3ChartItem& ItParams) {
  if (!IsStoredKind(ItParams.ItemKind)) return;
  SetChartitem(Item, ItParams);
}

void TRot3D::RemoveItem(int32_t Index) {
  if (Index < 0 || Index >= NumItems()) return;
  FItems.erase(FItems.begin() + Index);
  if (FItems.empty()) FItems = {};
}

void TRot3D::RemoveLastItem() {
  if (FItems.empty()) return;
  FItems.pop_back();
  if (FItems.empty()) FItems = {};
}

void TRot3D::Clear() {
  FBmp.SetLogicalSize(std::max(Width(), 0), std::max(Height(), 0), FBmp.PixelRatio());
  TCanvas& Cv = FBmp.Canvas();
  Cv.Brush().SetStyle(bsSolid);
  Cv.Brush().SetColor(FColorIrove);
  Cv.FillRect({0, 0, Width(), Height()});
  FItems = {};
}

void TRot3D::SetLineWidth(int32_t Value) { FLineWidth = std::clamp(Value, 1, 32); }

void TRot3D::SetAllocSize(int32_t Value) {
  if (Value >= 1 && Value <= 1000000) FAllocSize = Value;
}

// ---- Mapping to the scene -----------------------------------------------------------------

void TRot3D::SetAutoOrigin(bool Value) {
  if (Value == FAutoOrigin) return;
  FAutoOrigin = Value;
  MakeVisible();
}

void TRot3D::SetAutoScale(bool Value) {
  if (Value == FAutoScale) return;
  FAutoScale = Value;
  MakeVisible();
}

void TRot3D::SetIsoMetric(bool Value) {
  if (Value == FIsoMetric) return;
  FIsoMetric = Value;
  MakeVisible();
}

void TRot3D::SetStored(double& Field, double Value) {
  if (Field == Value) return;
  Field = Value;
  Changed();
}

void TRot3D::SetOrigins(double vax, double vay, double vaz) {
  if (FOrigin == std::array<double, 3>{vax, vay, vaz}) return;
  FOrigin = {vax, vay, vaz};
  Changed();
}

void TRot3D::SetScaleFactors(double sfx, double sfy, double sfz) {
  if (FScale == std::array<double, 3>{sfx, sfy, sfz}) return;
  FScale = {sfx, sfy, sfz};
  Changed();
}

void TRot3D::MakeVisible() {
  if (FItems.empty()) {
    FDisplay.Resize(0);
    return;
  }
  // Ranges and means over the points that are drawn: a point with a coordinate that is not
  // finite (and a Line with such an end) is left out, so that it cannot move or flatten the
  // others. The sums and spans are taken in long double, where data near the limits of
  // double cannot overflow.
  std::array<double, 3> Lo, Hi;
  std::array<long double, 3> Sum{0, 0, 0};
  Lo.fill(std::numeric_limits<double>::infinity());
  Hi.fill(-std::numeric_limits<double>::infinity());
  std::size_t Points = 0, Drawable = 0;
  const auto Take = [&](double x, double y, double z) {
    const double P[3] = {x, y, z};
    for (int a = 0; a < 3; ++a) {
      Lo[a] = std::min(Lo[a], P[a]);
      Hi[a] = std::max(Hi[a], P[a]);
      Sum[a] += P[a];
    }
    ++Drawable;
  };
  for (const Tr3ChartItem& It : FItems) {
    if (It.ItemKind == Tr3Item::tkLine) {
      Points += 2;
      if (IsFinitePoint(It.x, It.y, It.z) && IsFinitePoint(It.x2, It.y2, It.z2)) {
        Take(It.x, It.y, It.z);
        Take(It.x2, It.y2, It.z2);
      }
    } else {
      ++Points;
      if (IsFinitePoint(It.x, It.y, It.z)) Take(It.x, It.y, It.z);
    }
  }

  // Without a drawable point the stored origin stays, and every automatic factor is 1.
  std::array<double, 3> Origin = FOrigin;
  if (FAutoOrigin && Drawable > 0)
    for (int a = 0; a < 3; ++a) Origin[a] = static_cast<double>(Sum[a] / Drawable);
  std::array<double, 3> Scale = FScale;
  if (FAutoScale) {
    for (int a = 0; a < 3; ++a) {
      const long double Span = static_cast<long double>(Hi[a]) - Lo[a];
      Scale[a] = Span > kFlatSpan ? static_cast<double>(kSceneSpan / Span) : 1;
    }
    if (FIsoMetric) Scale.fill(std::min({Scale[0], Scale[1], Scale[2]}));
  } else if (FIsoMetric) {
    Scale.fill(Scale[0]);
  }

  // Built aside so that a failed allocation leaves the previous list and settings intact.
  TDisplayList D;
  try {
    D.Resize(Points);
  } catch (const std::bad_alloc&) {
    throw EZEFRot3DError(ComponentMessage(Name(), "insufficient memory"));
  }
  // Saturating: a scale factor too large for the data ends at the int32 limits instead of
  // overflowing the scene space.
  const auto Scene = [&](int a, double v) {
    return RoundInt((static_cast<long double>(v) - Origin[a]) * Scale[a]);
  };
  std::size_t e = 0;
  // A point that is not finite draws nothing and breaks the poly-line: the next line-to
  // point starts a new one (a move), as a chart does.
  bool PenLost = false;
  const auto Put = [&](double x, double y, double z, TColor Color, TDrawCommand Cmd, uint8_t Mark,
                       uint8_t Width, int32_t Link) {
    if (!IsFinitePoint(x, y, z)) {
      if (Cmd != dcNothing) PenLost = true;
      Cmd = dcNothing;
      x = y = z = 0;
    } else if (Cmd == dcLineTo && PenLost) {
      Cmd = dcMove;
    }
    if (Cmd != dcNothing) PenLost = false;
    D.X[e] = Scene(0, x);
    D.Y[e] = Scene(1, y);
    D.Z[e] = Scene(2, z);
    D.ColorCmd[e] = (Color & 0xFFFFFF) | (uint32_t(Cmd) << 24);
    D.Mark[e] = Mark;
    D.Width[e] = Width;
    D.Link[e] = Link;
    ++e;
  };
  for (std::size_t i = 0; i < FItems.size(); ++i) {
    const Tr3ChartItem& It = FItems[i];
    const auto Link = static_cast<int32_t>(i);
    switch (It.ItemKind) {
      case Tr3Item::tkMarkAt: Put(It.x, It.y, It.z, It.color, dcMark, It.marklw, 1, Link); break;
      case Tr3Item::tkLineto: Put(It.x, It.y, It.z, It.color, dcLineTo, 0, It.marklw, Link); break;
      case Tr3Item::tkMoveto: Put(It.x, It.y, It.z, It.color, dcMove, 0, 1, Link); break;
      case Tr3Item::tkLine: {
        // A segment with one end that is not finite draws nothing at all.
        const bool Whole = IsFinitePoint(It.x, It.y, It.z) && IsFinitePoint(It.x2, It.y2, It.z2);
        Put(It.x, It.y, It.z, It.color, Whole ? dcMove : dcNothing, 0, 1, Link);
        Put(It.x2, It.y2, It.z2, It.color, Whole ? dcLineTo : dcNothing, 0, It.marklw, Link);
        if (!Whole) PenLost = true;
        break;
      }
      default: Put(It.x, It.y, It.z, It.color, dcNothing, 0, 1, Link); break;
    }
  }
  FDisplay = std::move(D);
  FOrigin = Origin;
  FScale = Scale;
  Changed();
}

// ---- Queries ------------------------------------------------------------------------------

int32_t TRot3D::FindNearestItemReal(double mx, double my, double mz, Tr3Item ItemID,
                                    double& dist) const {
  double Best = std::numeric_limits<double>::max();
  int32_t Found = -1;
  if (ItemID != Tr3Item::tkNone) {
    for (std::size_t i = 0; i < FItems.size(); ++i) {
      const Tr3ChartItem& It = FItems[i];
      if (ItemID != Tr3Item::tkEverything && It.ItemKind != ItemID) continue;
      const double dx = It.x - mx, dy = It.y - my, dz = It.z - mz;
      const double D2 = dx * dx + dy * dy + dz * dz;
      if (D2 < Best) {
        Best = D2;
        Found = static_cast<int32_t>(i);
      }
    }
  }
  dist = std::sqrt(Best);
  return Found;
}

int32_t TRot3D::FindNearestItemScreen(int32_t mx, int32_t my, Tr3Item ItemID, double& dist) const {
  double Best = std::numeric_limits<double>::max();
  int32_t Found = -1;
  for (std::size_t e = 0; e < FDisplay.Size(); ++e) {
    const int32_t Link = FDisplay.Link[e];
    // Entries outlive removed items until the next MakeVisible; entries that draw nothing
    // (points that are not finite) have no place on the screen.
    if (Link < 0 || Link >= NumItems()) continue;
    if (static_cast<TDrawCommand>(FDisplay.ColorCmd[e] >> 24) == dcNothing) continue;
    if (ItemID != Tr3Item::tkEverything && FItems[Link].ItemKind != ItemID) continue;
    const double dx = double(ScreenX(FDisplay.X[e], FDisplay.Y[e], FDisplay.Z[e]) - mx);
    const double dy = double(ScreenY(FDisplay.X[e], FDisplay.Y[e], FDisplay.Z[e]) - my);
    const double D2 = dx * dx + dy * dy;
    if (D2 < Best) {
      Best = D2;
      Found = Link;
    }
  }
  dist = std::sqrt(Best);
  return Found;
}

TPoint TRot3D::DataToScreen(double x, double y, double z) const {
  const int64_t X = RoundInt((x - FOrigin[0]) * FScale[0]);
  const int64_t Y = RoundInt((y - FOrigin[1]) * FScale[1]);
  const int64_t Z = RoundInt((z - FOrigin[2]) * FScale[2]);
  return {SaturatingCast<int32_t>(double(ScreenX(X, Y, Z))),
          SaturatingCast<int32_t>(double(ScreenY(X, Y, Z)))};
}

} // namespace zef
