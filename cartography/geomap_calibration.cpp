// TGeoMap: entering calibration data, fitting the six models and converting between pixels
// and geographic positions.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string_view>
#include <vector>

#include "ZEF_curvefit.h"
#include "ZEF_geomap.h"
#include "ZEF_math2.h"
#include "ZEF_vector.h"
#include "rtl/mathfn.h"

namespace zef {

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double RadPerDeg = Pi / 180;
constexpr double NoDistance = 1E20; // start of the nearest-line searches

// Depends on the enum order: every model from cmBiquadraticPn through cmUTM keeps its calibration
// as TCalQuad control points, and the graticule and undefined cases fall outside.
bool IsControlPointModel(TCalibModel M) { return M >= cmBiquadraticPn && M <= cmUTM; }

// Coefficients in the order constant, u, v. Used in both directions, with pixel (x, y), (latitude,
// longitude) or (northing, easting) as u and v.
double Affine(const std::array<double, 3>& c, double u, double v) {
  return c[0] + c[1] * u + c[2] * v;
}

// Coefficients in the order 1, u, v, u², uv, v², the same column order as the design rows built in
// CalcBiquadraticCalibration.
double Quadratic(const std::array<double, 6>& K, double u, double v) {
  return K[0] + K[1] * u + K[2] * v + K[3] * u * u + K[4] * u * v + K[5] * v * v;
}

// Least-squares solution of Design * c = Rhs, written into c (zeros when it fails).
template <std::size_t N>
bool SolveInto(const TMatrix& Design, const TVector& Rhs, std::array<double, N>& c) {
  TVector Solution(static_cast<int32_t>(N));
  const bool OK = SolveLeastSquares(Design, Rhs, Solution);
  // TVector indices start at 1, hence i + 1. A failed solve writes zeros, so no coefficient from
  // an earlier fit survives it.
  for (std::size_t i = 0; i < N; ++i)
    c[i] = OK ? Solution.GetVal(static_cast<int32_t>(i + 1)) : 0.0;
  return OK;
}

// ---- Degenerate designs ---------------------------------------------------------------------

using TPair = std::array<double, 2>;

// The pairs moved and scaled together (one factor for both coordinates) into -1..1, so that
// the rank test sees the shape of the points and not their units; points that all coincide
// become (0, 0).
std::vector<TPair> ScaledTogether(std::vector<TPair> P) {
  // An empty list stays empty, and DesignRank then sees no rows and returns 0.
  if (P.empty()) return P;
  TPair Lo = P[0], Hi = P[0];
  for (const TPair& Q : P)
    for (int k = 0; k < 2; ++k) {
      Lo[k] = std::min(Lo[k], Q[k]);
      Hi[k] = std::max(Hi[k], Q[k]);
    }
  // One half-width for both axes keeps the aspect ratio. For example, x 100..300 and y 50..70 give
  // Half = 100, so x maps to -1..1 and y to -0.1..0.1, and a thin strip stays thin for the rank
  // test.
  const double Half = std::max(Hi[0] - Lo[0], Hi[1] - Lo[1]) / 2;
  for (TPair& Q : P)
    for (int k = 0; k < 2; ++k)
      Q[k] = Half > 0 ? (Q[k] - (Lo[k] + Hi[k]) / 2) / Half : 0;
  return P;
}

// The number of independent columns of a design with N columns: each column, cleared twice of
// its parts along the columns accepted before it (the second pass removes what rounding left
// of the first), counts when what remains exceeds 1e-9 of the longest column.
template <std::size_t N> int32_t DesignRank(const std::vector<std::array<double, N>>& Rows) {
  const std::size_t M = Rows.size();
  // The longest column norm sets the scale of the tolerance. An all-zero or empty design keeps it
  // at 0, the loop below then accepts nothing, and the rank is 0.
  double Longest = 0;
  for (std::size_t j = 0; j < N; ++j) {
    double Sum = 0;
    for (const auto& R : Rows)
      Sum += R[j] * R[j];
    Longest = std::max(Longest, std::sqrt(Sum));
  }
  std::vector<std::vector<double>> Basis;
  // Gram-Schmidt run over the columns in order. Each accepted column is normalised, so a dot
  // product with a basis vector is directly the amount of that vector to remove.
  for (std::size_t j = 0; j < N && Longest > 0; ++j) {
    std::vector<double> v(M);
    for (std::size_t r = 0; r < M; ++r)
      v[r] = Rows[r][j];
    for (int Pass = 0; Pass < 2; ++Pass)
      for (const auto& q : Basis) {
        double Dot = 0;
        for (std::size_t r = 0; r < M; ++r)
          Dot += q[r] * v[r];
        for (std::size_t r = 0; r < M; ++r)
          v[r] -= Dot * q[r];
      }
    double Norm = 0;
    for (double e : v)
      Norm += e * e;
    Norm = std::sqrt(Norm);
    // The negated test also rejects a NaN norm. A rejected column depends linearly on the columns
    // already accepted and adds nothing to the rank.
    if (!(Norm > 1e-9 * Longest)) continue;
    for (double& e : v)
      e /= Norm;
    Basis.push_back(std::move(v));
  }
  return static_cast<int32_t>(Basis.size());
}

// The rank of the affine design (1, u, v) and of the quadratic one (1, u, v, u^2, uv, v^2).
int32_t AffineRank(const std::vector<TPair>& P) {
  // Rank 3 needs three points off one line. For example, (0,0), (1,0), (2,0) scale to (-1,0),
  // (0,0), (1,0): the columns 1 and u are independent but v is all zero, giving rank 2.
  std::vector<std::array<double, 3>> Rows;
  for (const TPair& Q : ScaledTogether(P))
    Rows.push_back({1, Q[0], Q[1]});
  return DesignRank(Rows);
}

int32_t QuadraticRank(const std::vector<TPair>& P) {
  // The rank can never exceed the number of points, and six or more points on one conic, a line
  // pair included, still give less than 6.
  std::vector<std::array<double, 6>> Rows;
  for (const TPair& Q : ScaledTogether(P))
    Rows.push_back({1, Q[0], Q[1], Q[0] * Q[0], Q[0] * Q[1], Q[1] * Q[1]});
  return DesignRank(Rows);
}

std::string TooFewPoints(int32_t Needed, int32_t Have) {
  return "the model needs at least " + std::to_string(Needed) + " control points (there are " +
         std::to_string(Have) + ")";
}

// What a design of rank Rank, below the Needed of the model, means; Where names the
// coordinates ("in the image").
std::string Degenerate(int32_t Rank, int32_t Needed, std::string_view Where) {
  // Rank 1 means only the constant column survived. ScaledTogether turns coinciding points into
  // (0, 0), so their u and v columns are zero.
  if (Rank <= 1) return "all control points coincide " + std::string(Where);
  // For the three-column affine design, rank 2 can only mean collinear points.
  if (Needed == 3)
    return "the control points lie on one line " + std::string(Where) +
           "; the model needs points that span an area";
  return "the control points " + std::string(Where) + " determine only " + std::to_string(Rank) +
         " of the model's " + std::to_string(Needed) +
         " coefficients (they lie on one line or conic)";
}

bool AllEqual(const std::vector<double>& V) {
  // True for an empty vector. SeparableProblem, the only caller, passes vectors of at least three
  // values.
  return std::all_of(V.begin(), V.end(), [&](double e) { return e == V.front(); });
}

// Why the control points cannot be fitted by a model whose design needs Needed independent
// columns (3 for the affine, 6 for the quadratic one); empty when they can. Checked in both
// directions: pixels to map coordinates and back.
std::string ControlPointProblem(const TCalibData& D, int32_t Needed, bool UTM) {
  const int32_t n = D.NumCalQuads;
  // Fewer points than columns can never give full rank, so the count is reported before any
  // position is checked.
  if (n < Needed) return TooFewPoints(Needed, n);
  std::vector<TPair> Pixels, Coords;
  for (int32_t i = 0; i < n; ++i) {
    const TCalQuad& Q = D.CalQuads[i];
    // Under UTM the fields hold northing and easting, so only finiteness is required. Otherwise
    // |Latitude| <= 90 applies, written as a positive test that NaN fails.
    if (!std::isfinite(Q.Latitude) || !std::isfinite(Q.Longitude) ||
        (!UTM && !(std::fabs(Q.Latitude) <= 90)))
      return "control point " + std::to_string(i + 1) + " has no valid position";
    // Pixel and coordinate pairs are kept in the same order, so row i of each design describes
    // control point i.
    Pixels.push_back({static_cast<double>(Q.MapX), static_cast<double>(Q.MapY)});
    Coords.push_back({Q.Latitude, Q.Longitude});
  }
  // Both ranks are tested because each model is fitted both ways. Pixels to coordinates needs a
  // full-rank pixel design, and coordinates to pixels needs a full-rank coordinate design.
  auto Rank = Needed == 3 ? AffineRank : QuadraticRank;
  const int32_t PixelRank = Rank(Pixels);
  if (PixelRank < Needed) return Degenerate(PixelRank, Needed, "in the image");
  const int32_t CoordRank = Rank(Coords);
  if (CoordRank < Needed)
    return Degenerate(CoordRank, Needed,
                      UTM ? "in northing and easting" : "in latitude and longitude");
  return {};
}

// Why the control points cannot be fitted by the Miller or the conic model: fewer than 3, a
// position that is no position, or all of one latitude or one longitude; empty when they can.
std::string SeparableProblem(const TCalibData& D) {
  const int32_t n = D.NumCalQuads;
  // The Miller and conic fits regress each coordinate on one pixel-derived quantity. A single
  // latitude or a single longitude therefore leaves one regression with no spread.
  if (n < 3) return TooFewPoints(3, n);
  std::vector<double> Lats, Lons;
  for (int32_t i = 0; i < n; ++i) {
    const TCalQuad& Q = D.CalQuads[i];
    // Only latitude is range-checked (the negated test also rejects NaN). Longitude just has to be
    // finite and is never wrapped.
    if (!(std::fabs(Q.Latitude) <= 90) || !std::isfinite(Q.Longitude))
      return "control point " + std::to_string(i + 1) + " has no valid position";
    Lats.push_back(Q.Latitude);
    Lons.push_back(Q.Longitude);
  }
  if (AllEqual(Lats)) return "all control points have the same latitude";
  if (AllEqual(Lons)) return "all control points have the same longitude";
  return {};
}

constexpr double Infinity = std::numeric_limits<double>::infinity();

// The two nearest candidates by distance: the first strictly nearer than the nearest pushes
// it to second place, one not nearer than the nearest but nearer than the second replaces it.
struct TNearestTwo {
  // An index of -1 marks an empty slot. Complete() needs both slots filled.
  int32_t First = -1, Second = -1;
  double DFirst = NoDistance, DSecond = NoDistance;
  // Offers of 5, 3, 4 leave First at distance 3 and Second at 4. A tie with the nearest goes to
  // Second. A distance not below NoDistance, or a NaN, is never taken, so the pair can stay
  // incomplete.
  void Offer(int32_t Index, double Distance) {
    if (Distance < DFirst) {
      Second = First;
      DSecond = DFirst;
      First = Index;
      DFirst = Distance;
    } else if (Distance < DSecond) {
      Second = Index;
      DSecond = Distance;
    }
  }
  bool Complete() const { return First >= 0 && Second >= 0; }
};

int64_t SquaredDistance(TPoint P, int32_t x, int32_t y) {
  // The values are widened to 64 bits before subtracting, so the difference of two int32
  // coordinates does not wrap.
  const int64_t dx = static_cast<int64_t>(P.X) - x, dy = static_cast<int64_t>(P.Y) - y;
  return dx * dx + dy * dy;
}

} // namespace

const std::array<const char*, 7> CalibModelNames = {
    "parabolicip", "biquadraticpn", "conicconformal", "millercylindrical",
    "equirect",    "utm",           "undefined"};

// ---- Properties ---------------------------------------------------------------------------

void TGeoMap::Changed() { Invalidate(); }

// Each precondition failure in this file comes through here and leaves as an EZEFGeoMapError
// carrying the component's name.
void TGeoMap::Fail(const std::string& Text) const {
  throw EZEFGeoMapError(ComponentMessage(Name(), Text));
}

void TGeoMap::SetCalibModel(TCalibModel Value) {
  // Values past cmUndefined collapse to it. The full refit that follows recomputes the graticule
  // matrix, the new model's fit, the corners and the resolution.
  FCalibModel = Value > cmUndefined ? cmUndefined : Value;
  RecalcCalibration();
}

void TGeoMap::SetUTMZone(int32_t Value) {
  // Values outside 1..60 are ignored. Nothing is refitted here, and UTM conversions read the zone
  // when they run.
  if (Value >= 1 && Value <= 60) FCalibData.UTMZone = Value;
}

void TGeoMap::SetUTMHemisphere(THemisphere Value) { FCalibData.UTMSouth = Value == hemiSouth; }

// Ellipsoid and datum are validated before anything is assigned, so a rejected record leaves
// FCalibData as it was. The counts are then clamped so that loops bounded by NumCalLines,
// NumPoints and NumCalQuads stay inside the fixed arrays. No refit is done here.
void TGeoMap::SetCalibData(const TCalibData& Value) {
  if (Value.Ellipsoid >= GeoEllipsoidCount) Fail("invalid ellipsoid");
  if (Value.Datum < 1 || Value.Datum > GeoDatumCount) Fail("invalid datum");
  FCalibData = Value;
  FCalibData.NumCalLines = std::clamp(FCalibData.NumCalLines, 0, MaxCalLines);
  for (TCalibLine& L : FCalibData.CalLines)
    L.NumPoints = std::clamp(L.NumPoints, 0, MaxCalLinePoints);
  FCalibData.NumCalQuads = std::clamp(FCalibData.NumCalQuads, 0, MaxCalQuads);
}

void TGeoMap::SetDatum(int32_t Value) {
  // A datum change is not refitted. It changes the target of the Helmert transforms in
  // GeoToPixelOn and LandMarkPixel.
  if (Value < 1 || Value > GeoDatumCount) return;
  FCalibData.Datum = Value;
  Changed();
}

bool TGeoMap::GeoToPixelOn(int32_t FromDatum, double Lat, double Long, double& x,
                           double& y) const {
  if (FromDatum < 1 || FromDatum > GeoDatumCount) return false;
  // A position given in another datum is moved into the map's datum first, with height 0. The
  // transformed height is discarded, and a nonzero return counts as failure.
  if (FromDatum != FCalibData.Datum) {
    double h = 0;
    if (HelmertTransform(FromDatum, Lat, Long, 0, FCalibData.Datum, Lat, Long, h) != 0)
      return false;
  }
  return GeoToPixel(Lat, Long, x, y);
}

bool TGeoMap::LandMarkPixel(const TLandMark& LM, int32_t& x, int32_t& y) const {
  const int32_t Datum = FCalibData.Datum;
  // Landmark positions are taken as WGS84, so they are transformed only when the map uses another
  // datum.
  if (Datum == GeoDatumWGS84) return CalcPixelCoords(LM.Latitude, LM.Longitude, x, y);
  double Lat = 0, Long = 0, h = 0;
  if (HelmertTransform(GeoDatumWGS84, LM.Latitude, LM.Longitude, 0, Datum, Lat, Long, h) != 0)
    return false;
  return CalcPixelCoords(Lat, Long, x, y);
}

// ---- Entering calibration data ------------------------------------------------------------

bool TGeoMap::AddCalibPoint(TGratLineKind GratLineKind, double LineValue, int32_t PixPosX,
                            int32_t PixPosY) {
  // Graticule points belong to a line identified by kind and degree value. A point for an unknown
  // line opens a new line while there is room.
  if (FCalibModel != cmParabolicIp)
    Fail("current calibration model does not support this version of AddCalibPoint");
  TCalibData& D = FCalibData;
  auto Lines = std::span(D.CalLines.data(), static_cast<std::size_t>(D.NumCalLines));
  auto It = std::find_if(Lines.begin(), Lines.end(), [&](const TCalibLine& L) {
    // This is an exact double comparison: a value that differs only by rounding opens a separate
    // line.
    return L.LineType == GratLineKind && L.LineValue == LineValue;
  });
  TCalibLine* Line = It != Lines.end() ? &*It : nullptr;
  if (Line == nullptr && D.NumCalLines < MaxCalLines) {
    // The new line starts empty with its kind and value before the point is stored in it.
    Line = &D.CalLines[D.NumCalLines++];
    *Line = TCalibLine{GratLineKind, LineValue, 0, {}};
  }
  // Returns false when the line is new but all MaxCalLines are in use, or when the line is full.
  // Nothing has changed in either case.
  if (Line == nullptr || Line->NumPoints >= MaxCalLinePoints) return false;
  Line->CalPoints[Line->NumPoints++] = TPoint{PixPosX, PixPosY};
  RecalcCalibration();
  return true;
}

bool TGeoMap::AddCalibPoint(double Latit, double Longit, int32_t PixPosX, int32_t PixPosY) {
  // Geographic control points are accepted by the models from cmBiquadraticPn to cmEquiRect. UTM
  // points need the overload with zone arguments.
  if (FCalibModel < cmBiquadraticPn || FCalibModel > cmEquiRect)
    Fail("current calibration model does not support this version of AddCalibPoint");
  if (FCalibData.NumCalQuads >= MaxCalQuads) return false;
  FCalibData.CalQuads[FCalibData.NumCalQuads++] = TCalQuad{Latit, Longit, PixPosX, PixPosY};
  // Unlike RecalcCalibration, this skips RecalcGratMat, which only concerns graticule lines.
  FitCurrentModel();
  CalcExtentsAndResolution();
  Changed();
  return true;
}

bool TGeoMap::AddCalibPoint(double Northing, double Easting, int32_t Zone, THemisphere Hemisphere,
                            int32_t PixPosX, int32_t PixPosY) {
  if (FCalibModel != cmUTM)
    Fail("current calibration model does not support this version of AddCalibPoint");
  // Zone and hemisphere are fixed for the whole map. A point from another zone would mix
  // coordinate systems, so it is refused with an exception.
  if (Zone != FCalibData.UTMZone || (Hemisphere == hemiSouth) != FCalibData.UTMSouth)
    Fail("UTM zone parameter changed");
  if (FCalibData.NumCalQuads >= MaxCalQuads) return false;
  // The northing goes into the Latitude field and the easting into Longitude. The UTM fit,
  // UTMPixelToGeo and UTMToPixel all read them in that order.
  FCalibData.CalQuads[FCalibData.NumCalQuads++] = TCalQuad{Northing, Easting, PixPosX, PixPosY};
  FitCurrentModel();
  CalcExtentsAndResolution();
  Changed();
  return true;
}

// Replaces the point by the line's last one; a line left empty is replaced by the last line.
void TGeoMap::RemoveGraticulePoint(int32_t Line, int32_t Point) {
  TCalibData& D = FCalibData;
  // Precondition: Line < NumCalLines and Point < that line's NumPoints; both callers find the
  // indices by search. The point order within a line is not kept.
  TCalibLine& L = D.CalLines[Line];
  L.CalPoints[Point] = L.CalPoints[L.NumPoints - 1];
  --L.NumPoints;
  if (L.NumPoints == 0) {
    // Moving the last line into this slot keeps the lines packed at 0..NumCalLines-1. If this line
    // is itself the last, it copies onto itself, and the count then drops it.
    L = D.CalLines[D.NumCalLines - 1];
    D.CalLines[D.NumCalLines - 1].NumPoints = 0;
    --D.NumCalLines;
  }
}

bool TGeoMap::RemoveCalibPoint(TGratLineKind GratLineKind, double LineValue, int32_t PixPosX,
                               int32_t PixPosY) {
  if (FCalibModel != cmParabolicIp)
    Fail("current calibration model does not support this version of RemoveCalibPoint");
  bool Removed = false;
  // Stops at the first line with this kind and value whether or not the pixel is on it.
  // AddCalibPoint never opens a second line with the same kind and value.
  for (int32_t i = 0; i < FCalibData.NumCalLines; ++i) {
    const TCalibLine& L = FCalibData.CalLines[i];
    if (L.LineType != GratLineKind || L.LineValue != LineValue) continue;
    for (int32_t j = 0; j < L.NumPoints; ++j) {
      // Only an exact pixel match is removed, and only the first one on the line.
      if (L.CalPoints[j].X == PixPosX && L.CalPoints[j].Y == PixPosY) {
        RemoveGraticulePoint(i, j);
        Removed = true;
        break;
      }
    }
    break;
  }
  // Refits even when nothing was removed.
  RecalcCalibration();
  return Removed;
}

bool TGeoMap::RemoveCalibPoint(int32_t PixPosX, int32_t PixPosY) {
  TCalibData& D = FCalibData;
  bool Removed = false;
  // Removes the stored point nearest the given pixel, however far away it is, and keeps it for
  // RestoreLastDeletedCalPoint.
  if (FCalibModel == cmParabolicIp) {
    int32_t BestLine = -1, BestPoint = -1;
    int64_t Best = 0;
    for (int32_t i = 0; i < D.NumCalLines; ++i)
      for (int32_t j = 0; j < D.CalLines[i].NumPoints; ++j) {
        const int64_t d = SquaredDistance(D.CalLines[i].CalPoints[j], PixPosX, PixPosY);
        // BestLine < 0 accepts the first point unconditionally. On equal distances the earlier
        // point stays.
        if (BestLine < 0 || d < Best) {
          BestLine = i;
          BestPoint = j;
          Best = d;
        }
      }
    if (BestLine >= 0) {
      const TCalibLine& L = D.CalLines[BestLine];
      // The undo record holds the line's kind and value with just the removed pixel, which is
      // enough to re-add it through AddCalibPoint.
      FParaIpOops = TCalibLine{L.LineType, L.LineValue, 1, {}};
      FParaIpOops.CalPoints[0] = L.CalPoints[BestPoint];
      FRestoreParaIpOK = true;
      RemoveGraticulePoint(BestLine, BestPoint);
      Removed = true;
    }
  } else if (IsControlPointModel(FCalibModel)) {
    int32_t BestIx = -1;
    int64_t Best = 0;
    for (int32_t i = 0; i < D.NumCalQuads; ++i) {
      const TCalQuad& Q = D.CalQuads[i];
      const int64_t d = SquaredDistance(TPoint{Q.MapX, Q.MapY}, PixPosX, PixPosY);
      if (BestIx < 0 || d < Best) {
        BestIx = i;
        Best = d;
      }
    }
    if (BestIx >= 0) {
      FBiQuadOops = D.CalQuads[BestIx];
      FRestoreBiQuadOK = true;
      // The last control point moves into the gap, so the point order changes. The vacated slot is
      // reset to a default TCalQuad.
      D.CalQuads[BestIx] = D.CalQuads[D.NumCalQuads - 1];
      D.CalQuads[D.NumCalQuads - 1] = TCalQuad{};
      --D.NumCalQuads;
      Removed = true;
    }
  }
  if (FCalibModel != cmUndefined) RecalcCalibration();
  return Removed;
}

// Only the most recent deletion can be undone. Each flag is cleared before the point is re-added,
// so a second call does nothing until another removal.
void TGeoMap::RestoreLastDeletedCalPoint() {
  if (FCalibModel == cmParabolicIp && FRestoreParaIpOK) {
    FRestoreParaIpOK = false;
    AddCalibPoint(FParaIpOops.LineType, FParaIpOops.LineValue, FParaIpOops.CalPoints[0].X,
                  FParaIpOops.CalPoints[0].Y);
  } else if (FCalibModel >= cmBiquadraticPn && FCalibModel <= cmEquiRect && FRestoreBiQuadOK) {
    FRestoreBiQuadOK = false;
    AddCalibPoint(FBiQuadOops.Latitude, FBiQuadOops.Longitude, FBiQuadOops.MapX, FBiQuadOops.MapY);
  } else if (FCalibModel == cmUTM && FRestoreBiQuadOK) {
    // A UTM point goes back through the UTM form, in the map's own zone and hemisphere.
    FRestoreBiQuadOK = false;
    AddCalibPoint(FBiQuadOops.Latitude, FBiQuadOops.Longitude, FCalibData.UTMZone, UTMHemisphere(),
                  FBiQuadOops.MapX, FBiQuadOops.MapY);
  }
}

// Resets every model's fitted state together. The graticule matrix becomes one zero row of 5
// columns (too few lines for either direction), and each model gets the same not-fitted text, so
// FitFailed stays true until a refit clears that model's entry.
void TGeoMap::ZeroFittedParameters() {
  FGratMat->Resize(5, 1);
  FGratMat->Fill(0);
  FFitProblems.fill("the calibration has not been fitted");
  FEquRectPLSP = {};
  FEquRectSPPL = {};
  FCalParsPLSP = {};
  FCalParsSPPL = {};
  FMillercylPar = {};
  FConicPars = {};
}

// Resets every calibration field of D except the map file name and caption, which Clear empties
// itself.
void TGeoMap::ClearedCalibData(TCalibData& D) {
  D.NumCalLines = 0;
  for (TCalibLine& L : D.CalLines)
    L.NumPoints = 0;
  D.Corners = {};
  D.Resolution = 0;
  // -1 marks no zone. CalibProblem and the UTM conversions reject zones outside 1..60.
  D.UTMZone = -1;
  D.UTMSouth = false;
  D.Ellipsoid = gelWGS84;
  D.Datum = GeoDatumWGS84;
  D.NumCalQuads = 0;
  D.CalQuads.fill(TCalQuad{});
}

void TGeoMap::ClearCalibData() {
  ClearedCalibData(FCalibData);
  // The Miller and conic parameters go too: a cleared calibration must not convert.
  ZeroFittedParameters();
  Changed();
}

// Leaves no model, no calibration data or fitted parameters, an empty name and caption, and an
// empty bitmap.
void TGeoMap::Clear() {
  ClearCalibData();
  FCalibModel = cmUndefined;
  FCalibData.MapFName.clear();
  FCalibData.Caption.clear();
  TakeMapImage(std::make_unique<TBitmap>(), std::string());
}

// ---- Fitting ------------------------------------------------------------------------------

void TGeoMap::RecalcCalibration() {
  // The graticule matrix comes first, then the current model, then the corners and resolution,
  // which evaluate the newly fitted model. Changed() comes last so the invalidation follows the
  // final state.
  RecalcGratMat();
  FitCurrentModel();
  CalcExtentsAndResolution();
  Changed();
}

// cmEquiRect and cmUTM share one affine fit, and cmParabolicIp is handled by RecalcGratMat. Only
// the current model is refitted, so the others keep their earlier coefficients and problem texts.
void TGeoMap::FitCurrentModel() {
  switch (FCalibModel) {
  case cmBiquadraticPn: CalcBiquadraticCalibration(); break;
  case cmConicConformal: CalcConicCalibration(); break;
  case cmMillerCylindrical: CalcMillerCylCalibration(); break;
  case cmEquiRect:
  case cmUTM: CalcEquiRectCalibration(); break;
  default: break;
  }
}

bool TGeoMap::RecalcGratMat() {
  // Only lines whose parabola could be fitted get a row: a line of one or two points (or of
  // points in one column) would otherwise enter the interpolation as the curve 0.
  struct TRow {
    double Kind, Value, c0, c1, c2;
  };
  // At most MaxCalLines rows, one for each line whose parabola was fitted.
  std::array<TRow, MaxCalLines> Rows{};
  int32_t NRows = 0, NParallels = 0, NMeridians = 0;
  TCurveFit Fit;
  for (int32_t i = 0; i < FCalibData.NumCalLines; ++i) {
    const TCalibLine& L = FCalibData.CalLines[i];
    // A parabola has three coefficients, so fewer than three points cannot determine it.
    if (L.NumPoints < 3) continue;
    const bool Parallel = L.LineType == gtlParallel;
    Fit.Init();
    // Parallels are fitted as y = c0 + c1·x + c2·x² and meridians as x = c0 + c1·y + c2·y². Each
    // curve is thus a function of the pixel axis it runs along, as InterpolateGraticule evaluates
    // it.
    for (int32_t j = 0; j < L.NumPoints; ++j) {
      const TPoint P = L.CalPoints[j];
      if (Parallel)
        Fit.EnterStatValue(P.X, P.Y);
      else
        Fit.EnterStatValue(P.Y, P.X);
    }
    double c0, c1, c2, Quality;
    if (!Fit.CalcParabolFit(c0, c1, c2, Quality)) continue;
    Rows[NRows++] = TRow{Parallel ? 1.0 : 0.0, L.LineValue, c0, c1, c2};
    ++(Parallel ? NParallels : NMeridians);
  }
  // Interpolation needs two lines of each kind. With fewer, the matrix falls back to the single
  // zero row and the model is marked unfitted.
  if (NParallels < 2 || NMeridians < 2) {
    FGratMat->Resize(5, 1);
    FGratMat->Fill(0);
    SetFitProblem(cmParabolicIp,
                  "the graticule needs 2 parallels and 2 meridians fitted through at least 3 "
                  "points each (there are " +
                      std::to_string(NParallels) + " and " + std::to_string(NMeridians) + ")");
    return false;
  }
  SetFitProblem(cmParabolicIp, "");
  // Resize takes columns then rows. Row layout: column 1 is the kind (1 parallel, 0 meridian),
  // column 2 the line's degree value, columns 3..5 are c0, c1, c2.
  FGratMat->Resize(5, NRows);
  for (int32_t r = 0; r < NRows; ++r) {
    const TRow& R = Rows[r];
    const double Values[5] = {R.Kind, R.Value, R.c0, R.c1, R.c2};
    for (int32_t c = 0; c < 5; ++c)
      FGratMat->SetVal(c + 1, r + 1, Values[c]);
  }
  return true;
}

void TGeoMap::SetFitProblem(TCalibModel Model, std::string Problem) {
  // FFitProblems is indexed by model. An empty text means that model's last fit succeeded.
  FFitProblems[Model] = std::move(Problem);
}

bool TGeoMap::FitFailed() const {
  // True for cmUndefined and beyond, or when the current model's last fit stored a problem text.
  return FCalibModel >= cmUndefined || !FFitProblems[FCalibModel].empty();
}

std::string TGeoMap::CalibProblem() const {
  if (FCalibModel >= cmUndefined) return "no calibration model";
  // UTM also needs a valid zone, which the fit does not check because it never uses it.
  if (FCalibModel == cmUTM && (FCalibData.UTMZone < 1 || FCalibData.UTMZone > 60))
    return "no UTM zone";
  return FFitProblems[FCalibModel];
}

// Two independent least-squares fits of six coefficients: pixels to latitude and longitude
// (FCalParsPLSP), then latitude and longitude to pixels (FCalParsSPPL). The reverse is fitted
// separately rather than inverted, so a round trip returns the same pixel only as far as the two
// fits agree.
void TGeoMap::CalcBiquadraticCalibration() {
  // Cleared first so that an early return leaves no coefficients from an earlier fit.
  FCalParsPLSP = {};
  FCalParsSPPL = {};
  const int32_t n = FCalibData.NumCalQuads;
  SetFitProblem(cmBiquadraticPn, ControlPointProblem(FCalibData, 6, false));
  if (!FFitProblems[cmBiquadraticPn].empty()) return;
  // Six columns by n rows. SetVal takes (column, row), both counted from 1.
  TMatrix Design(6, n);
  TVector Lat(n), Lon(n), X(n), Y(n);
  for (int32_t i = 0; i < n; ++i) {
    const TCalQuad& Q = FCalibData.CalQuads[i];
    const double x = Q.MapX, y = Q.MapY;
    const double Row[6] = {1, x, y, x * x, x * y, y * y};
    for (int32_t c = 0; c < 6; ++c)
      Design.SetVal(c + 1, i + 1, Row[c]);
    Lat.SetVal(i + 1, Q.Latitude);
    Lon.SetVal(i + 1, Q.Longitude);
    X.SetVal(i + 1, x);
    Y.SetVal(i + 1, y);
  }
  // && stops at the first failed solve, and the sets not reached stay zeroed.
  bool OK = SolveInto(Design, Lat, FCalParsPLSP[0]) && SolveInto(Design, Lon, FCalParsPLSP[1]);
  for (int32_t i = 0; i < n; ++i) {
    const TCalQuad& Q = FCalibData.CalQuads[i];
    const double p = Q.Latitude, l = Q.Longitude;
    // The same matrix is reused with every row rewritten from latitude and longitude. The row
    // count n is unchanged.
    const double Row[6] = {1, p, l, p * p, p * l, l * l};
    for (int32_t c = 0; c < 6; ++c)
      Design.SetVal(c + 1, i + 1, Row[c]);
  }
  OK = OK && SolveInto(Design, X, FCalParsSPPL[0]) && SolveInto(Design, Y, FCalParsSPPL[1]);
  // Any failure discards both directions, so the model never converts one way only.
  if (!OK) {
    FCalParsPLSP = {};
    FCalParsSPPL = {};
    SetFitProblem(cmBiquadraticPn, "the least-squares fit failed");
  }
}

void TGeoMap::CalcEquiRectCalibration() {
  FEquRectPLSP = {};
  FEquRectSPPL = {};
  const int32_t n = FCalibData.NumCalQuads;
  // The UTM model shares this fit; its control points hold northings and eastings.
  std::string Problem = ControlPointProblem(FCalibData, 3, FCalibModel == cmUTM);
  SetFitProblem(cmEquiRect, Problem);
  // Both entries get the same verdict, so FitFailed agrees whichever of the two models is current.
  SetFitProblem(cmUTM, std::move(Problem));
  if (!FFitProblems[cmEquiRect].empty()) return;
  TMatrix Design(3, n);
  TVector Lat(n), Lon(n), X(n), Y(n);
  for (int32_t i = 0; i < n; ++i) {
    const TCalQuad& Q = FCalibData.CalQuads[i];
    Design.SetVal(1, i + 1, 1);
    Design.SetVal(2, i + 1, Q.MapX);
    Design.SetVal(3, i + 1, Q.MapY);
    Lat.SetVal(i + 1, Q.Latitude);
    Lon.SetVal(i + 1, Q.Longitude);
    X.SetVal(i + 1, Q.MapX);
    Y.SetVal(i + 1, Q.MapY);
  }
  bool OK = SolveInto(Design, Lat, FEquRectPLSP[0]) && SolveInto(Design, Lon, FEquRectPLSP[1]);
  for (int32_t i = 0; i < n; ++i) {
    // Only columns 2 and 3 are overwritten for the reverse fit. Column 1 keeps its ones.
    Design.SetVal(2, i + 1, FCalibData.CalQuads[i].Latitude);
    Design.SetVal(3, i + 1, FCalibData.CalQuads[i].Longitude);
  }
  OK = OK && SolveInto(Design, X, FEquRectSPPL[0]) && SolveInto(Design, Y, FEquRectSPPL[1]);
  if (!OK) {
    FEquRectPLSP = {};
    FEquRectSPPL = {};
    SetFitProblem(cmEquiRect, "the least-squares fit failed");
    SetFitProblem(cmUTM, "the least-squares fit failed");
  }
}

// Miller cylindrical model: x is linear in longitude in radians, and y is linear in ln tan(π/4 +
// 0.4·latitude). Two one-variable linear fits therefore give a scale and an offset per axis.
void TGeoMap::CalcMillerCylCalibration() {
  const int32_t n = FCalibData.NumCalQuads;
  SetFitProblem(cmMillerCylindrical, SeparableProblem(FCalibData));
  // With fewer than three points, FMillercylPar keeps its previous values while the stored problem
  // text marks the fit failed.
  if (n < 3) return;
  TCurveFit FitX, FitY;
  for (int32_t i = 0; i < n; ++i) {
    const TCalQuad& Q = FCalibData.CalQuads[i];
    FitX.EnterStatValue(Q.Longitude * RadPerDeg, Q.MapX);
    FitY.EnterStatValue(std::log(std::tan(0.4 * Q.Latitude * RadPerDeg + Pi / 4)), Q.MapY);
  }
  double sX, x0, sY, y0, Quality;
  FitX.CalcLinFit(sX, x0, Quality);
  FitY.CalcLinFit(sY, y0, Quality);
  // PixelOf multiplies by index 0 and 2, so sY and sX are the slopes and y0 and x0 the offsets:
  // {row slope, row offset, column slope, column offset}.
  FMillercylPar = {sY, y0, sX, x0};
  if (!FFitProblems[cmMillerCylindrical].empty()) return;
  // Pixel to position divides by both scales.
  if (sX == 0) SetFitProblem(cmMillerCylindrical, "all control points lie in one pixel column");
  if (sY == 0) SetFitProblem(cmMillerCylindrical, "all control points lie in one pixel row");
}

// Searches an apex (x0, y0) coarse to fine. At each candidate, latitude is fitted linearly to the
// distance from the apex and longitude linearly to atan(dx/dy), and the candidate with the
// smallest sum of mean squared residuals wins.
void TGeoMap::CalcConicCalibration() {
  const int32_t n = FCalibData.NumCalQuads;
  std::string Problem = SeparableProblem(FCalibData);
  if (Problem.empty()) {
    // Latitude follows the distance from the apex and longitude the angle about it: points on
    // one line of the image leave the apex undetermined.
    std::vector<TPair> Pixels;
    for (int32_t i = 0; i < n; ++i)
      Pixels.push_back({static_cast<double>(FCalibData.CalQuads[i].MapX),
                        static_cast<double>(FCalibData.CalQuads[i].MapY)});
    const int32_t Rank = AffineRank(Pixels);
    if (Rank < 3) Problem = Degenerate(Rank, 3, "in the image");
  }
  SetFitProblem(cmConicConformal, Problem);
  if (n < 3) return;
  if (!Problem.empty()) {
    FConicPars = {};
    return;
  }
  const auto Quads = std::span(FCalibData.CalQuads.data(), static_cast<std::size_t>(n));
  // The bounds start from the image size and 0. The first apex guess is therefore the centre of
  // the control points' box, widened where needed to include those starting values.
  int32_t MinX = FMapImgWidth, MaxX = 0, MinY = FMapImgHeight, MaxY = 0;
  for (const TCalQuad& Q : Quads) {
    MinX = std::min(MinX, Q.MapX);
    MaxX = std::max(MaxX, Q.MapX);
    MinY = std::min(MinY, Q.MapY);
    MaxY = std::max(MaxY, Q.MapY);
  }
  int64_t cx = (static_cast<int64_t>(MinX) + MaxX) / 2,
          cy = (static_cast<int64_t>(MinY) + MaxY) / 2;
  double BestScore = 1E10;
  bool Found = false;
  std::array<double, 6> Best = FConicPars;
  TCurveFit FitR, FitT;
  // Step halves from 1000000 down to 1, giving 20 rounds. Each round probes 25 candidates at -2..2
  // steps around the current best, so the apex may end far outside the image.
  for (int64_t Step = 1000000; Step > 0; Step /= 2) {
    // If no candidate in a round beats the best score so far, the centre stays for the next, finer
    // round.
    int64_t BestX = cx, BestY = cy;
    for (int32_t i = -2; i <= 2; ++i)
      for (int32_t j = -2; j <= 2; ++j) {
        const double x0 = static_cast<double>(cx + i * Step);
        const double y0 = static_cast<double>(cy + j * Step);
        // Latitude linear in the distance from the apex.
        FitR.Init();
        for (const TCalQuad& Q : Quads)
          FitR.EnterStatValue(std::hypot(Q.MapX - x0, Q.MapY - y0), Q.Latitude);
        double kR, cR, Quality;
        // A candidate whose fit cannot be computed is skipped, not scored.
        if (!FitR.CalcLinFit(kR, cR, Quality)) continue;
        double SumLat = 0;
        for (const TCalQuad& Q : Quads) {
          const double e = Q.Latitude - (kR * std::hypot(Q.MapX - x0, Q.MapY - y0) + cR);
          SumLat += e * e;
        }
        // Longitude linear in the angle about the apex (points on the apex row left out).
        FitT.Init();
        for (const TCalQuad& Q : Quads)
          if (Q.MapY != y0)
            FitT.EnterStatValue(std::atan((Q.MapX - x0) / (Q.MapY - y0)), Q.Longitude);
        double kT, cT;
        if (!FitT.CalcLinFit(kT, cT, Quality)) continue;
        double SumLong = 0;
        for (const TCalQuad& Q : Quads)
          if (Q.MapY != y0) {
            const double e = Q.Longitude - (kT * std::atan((Q.MapX - x0) / (Q.MapY - y0)) + cT);
            SumLong += e * e;
          }
        // Both mean squared errors are divided by n, including the apex-row points skipped in the
        // longitude fit.
        const double Score = SumLat / n + SumLong / n;
        if (Score < BestScore) {
          Found = true;
          BestScore = Score;
          // The layout {x0, y0, kR, cR, kT, cT} is read in this order by LatitudeAt, LongitudeAt
          // and PixelOf.
          Best = {x0, y0, kR, cR, kT, cT};
          BestX = cx + i * Step;
          BestY = cy + j * Step;
        }
      }
    cx = BestX;
    cy = BestY;
  }
  FConicPars = Best;
  const auto& C = FConicPars;
  const bool Finite = std::all_of(C.begin(), C.end(), [](double v) { return std::isfinite(v); });
  // A kR or kT of zero could not be inverted in PixelOf, so either one fails the fit.
  if (!Found || C[2] == 0 || C[4] == 0 || !Finite)
    SetFitProblem(cmConicConformal, "the apex search found no fit");
}

// ---- Pixel to geographic ------------------------------------------------------------------

// Interpolates between the two graticule lines of one kind nearest to the pixel: Along is
// the pixel coordinate the curves are functions of, Across the other one.
double TGeoMap::InterpolateGraticule(double Along, double Across, bool Parallels,
                                     bool& valid) const {
  const TMatrix& G = *FGratMat;
  const double Kind = Parallels ? 1 : 0;
  int32_t NParallels = 0, NMeridians = 0;
  TNearestTwo Near;
  auto Curve = [&](int32_t r) {
    return G.GetVal(3, r) + G.GetVal(4, r) * Along + G.GetVal(5, r) * Along * Along;
  };
  for (int32_t r = 1; r <= G.NrOfRows(); ++r) {
    const double RowKind = std::nearbyint(G.GetVal(1, r));
    ++(RowKind == 1 ? NParallels : NMeridians);
    // The distance is measured across: how far the pixel's Across coordinate lies from each curve
    // evaluated at Along.
    if (RowKind == Kind) Near.Offer(r, std::fabs(Across - Curve(r)));
  }
  // Returns without touching valid. Both callers set it false beforehand.
  if (NParallels < 2 || NMeridians < 2 || !Near.Complete()) return 0;
  const double s = Curve(Near.First), q = Curve(Near.Second);
  // Linear interpolation of the line values by the pixel's position between the two curves.
  // Example: parallel 50 at s = 100 and parallel 40 at q = 300, pixel at 200 gives 10·(200 −
  // 300)/(100 − 300) + 40 = 45. Outside the pair it extrapolates.
  const double Result =
      (G.GetVal(2, Near.First) - G.GetVal(2, Near.Second)) * (Across - q) / (s - q) +
      G.GetVal(2, Near.Second);
  if (!std::isfinite(Result)) return 0; // the two curves meet at this pixel
  valid = true;
  return Result;
}

// Northing and easting from the affine sets, then UTM in the map's zone; false without a
// valid zone.
bool TGeoMap::UTMPixelToGeo(double x, double y, double& Lat, double& Lon) const {
  if (FCalibData.UTMZone < 1 || FCalibData.UTMZone > 60) return false;
  // Northing is the first affine set and easting the second, matching how UTM points are stored.
  // UTMToLatLong takes the easting first.
  UTMToLatLong(Affine(FEquRectPLSP[1], x, y), Affine(FEquRectPLSP[0], x, y), FCalibData.UTMZone,
               FCalibData.UTMSouth, FCalibData.Ellipsoid, Lat, Lon);
  return true;
}

// The model's latitude at a pixel, without the range check of the public forms.
double TGeoMap::LatitudeAt(double x, double y, bool& valid) const {
  valid = false;
  // Covers both the undefined model and a fit whose problem text is set.
  if (FitFailed()) return 0;
  switch (FCalibModel) {
  case cmParabolicIp: return InterpolateGraticule(x, y, true, valid);
  case cmBiquadraticPn: valid = true; return Quadratic(FCalParsPLSP[0], x, y);
  case cmConicConformal: {
    const auto& C = FConicPars;
    valid = true;
    // Latitude is linear in the distance from the apex, as fitted.
    return C[2] * std::hypot(x - C[0], y - C[1]) + C[3];
  }
  case cmMillerCylindrical: {
    const double sY = FMillercylPar[0], y0 = FMillercylPar[1];
    if (sY == 0) return 0;
    valid = true;
    // Inverse of the fit: (y − y0)/sY = ln tan(π/4 + 0.4·φ), so φ = (atan(exp(…)) − π/4)/0.4 in
    // radians. Dividing by 0.4 and converting to degrees gives the factor 450/π.
    return (std::atan(std::exp((y - y0) / sY)) - Pi / 4) * 450 / Pi;
  }
  case cmEquiRect: valid = true; return Affine(FEquRectPLSP[0], x, y);
  case cmUTM: {
    double Lat, Lon;
    valid = UTMPixelToGeo(x, y, Lat, Lon);
    return valid ? Lat : 0;
  }
  default: return 0;
  }
}

double TGeoMap::LongitudeAt(double x, double y, bool& valid) const {
  valid = false;
  if (FitFailed()) return 0;
  switch (FCalibModel) {
  case cmParabolicIp: return InterpolateGraticule(y, x, false, valid);
  case cmBiquadraticPn: valid = true; return Quadratic(FCalParsPLSP[1], x, y);
  case cmConicConformal: {
    const auto& C = FConicPars;
    valid = true;
    // The angle about the apex is measured with atan(dx/dy), as in the fit.
    return C[4] * std::atan((x - C[0]) / (y - C[1])) + C[5];
  }
  case cmMillerCylindrical: {
    const double sX = FMillercylPar[2], x0 = FMillercylPar[3];
    if (sX == 0) return 0;
    valid = true;
    // The column offset divided by the scale gives the longitude in radians, converted here to
    // degrees.
    return (x - x0) / sX * 180 / Pi;
  }
  case cmEquiRect: valid = true; return Affine(FEquRectPLSP[1], x, y);
  case cmUTM: {
    double Lat, Lon;
    valid = UTMPixelToGeo(x, y, Lat, Lon);
    return valid ? Lon : 0;
  }
  default: return 0;
  }
}

// Integer pixel form. PixelToGeo applies the same range tests to double pixels.
double TGeoMap::CalcLatitude(int32_t x, int32_t y, bool& valid) const {
  const double Lat = LatitudeAt(x, y, valid);
  // Written as a positive test so that NaN is refused as well: a latitude beyond the poles
  // is no position, however the model extrapolates.
  if (valid && std::fabs(Lat) <= 90) return Lat;
  valid = false;
  return 0;
}

double TGeoMap::CalcLongitude(int32_t x, int32_t y, bool& valid) const {
  const double Lon = LongitudeAt(x, y, valid);
  // Longitude is not wrapped to ±180: any finite value is accepted.
  if (valid && std::isfinite(Lon)) return Lon;
  valid = false;
  return 0;
}

bool TGeoMap::PixelToGeo(double x, double y, double& Lat, double& Long) const {
  bool ValidLat, ValidLong;
  const double A = LatitudeAt(x, y, ValidLat), B = LongitudeAt(x, y, ValidLong);
  // Both values are computed before either output is written, so on failure Lat and Long are left
  // untouched.
  if (!ValidLat || !ValidLong || !(std::fabs(A) <= 90) || !std::isfinite(B)) return false;
  Lat = A;
  Long = B;
  return true;
}

// ---- Geographic to pixel ------------------------------------------------------------------

// The iteration between the virtual parallel at Lat and the virtual meridian at Long. False
// when the graticule has too few fitted lines (nothing is computed then).
bool TGeoMap::GraticulePixelOf(double Lat, double Long, double& px, double& py,
                               bool& Diverged) const {
  const TMatrix& G = *FGratMat;
  // Four rows is the least for two parallels and two meridians. The pair checks below confirm the
  // mix.
  if (G.NrOfRows() < 4) return false;
  TNearestTwo Par, Mer;
  for (int32_t r = 1; r <= G.NrOfRows(); ++r) {
    // Here the nearest lines are chosen by degree value, not by pixel distance as in
    // InterpolateGraticule.
    if (std::nearbyint(G.GetVal(1, r)) == 1)
      Par.Offer(r, std::fabs(G.GetVal(2, r) - Lat));
    else
      Mer.Offer(r, std::fabs(G.GetVal(2, r) - Long));
  }
  if (!Par.Complete() || !Mer.Complete()) return false;
  // Virtual lines at Lat and Long, their coefficients interpolated one by one.
  auto Virtual = [&](const TNearestTwo& N, double Value, std::array<double, 3>& c) {
    const double v1 = G.GetVal(2, N.First), v2 = G.GetVal(2, N.Second);
    for (int32_t k = 0; k < 3; ++k) {
      const double c1 = G.GetVal(3 + k, N.First), c2 = G.GetVal(3 + k, N.Second);
      // Coefficient-wise linear interpolation. Example: parallel 40 with c0 = 300 and parallel 50
      // with c0 = 100 give a virtual parallel at 45 with c0 = 100 + 200·(45 − 50)/(40 − 50) = 200.
      c[k] = (c1 - c2) * (Value - v2) / (v1 - v2) + c2;
    }
  };
  std::array<double, 3> P, M;
  Virtual(Par, Lat, P);
  Virtual(Mer, Long, M);
  // Fixed-point iteration from (500, 0): the row on the virtual parallel at the current column,
  // then the column on the virtual meridian at that row, for at most 15 rounds.
  px = 500;
  py = 0;
  Diverged = false;
  for (int32_t Round = 0; Round < 15 && !Diverged; ++Round) {
    py = P[0] + P[1] * px + P[2] * px * px;
    px = M[0] + M[1] * py + M[2] * py * py;
    // Diverged is set only when both coordinates exceed 50000 in magnitude. A NaN never sets it,
    // which is why callers also test finiteness.
    Diverged = std::fabs(px) > 50000 && std::fabs(py) > 50000;
  }
  return true;
}

bool TGeoMap::GraticulePixel(double Lat, double Long, int32_t& x, int32_t& y) const {
  double px, py;
  bool Diverged;
  if (!GraticulePixelOf(Lat, Long, px, py, Diverged)) return false;
  if (!std::isfinite(px) || !std::isfinite(py)) return false;
  // A diverged result is still rounded into x and y before false is returned.
  x = RoundInt(px);
  y = RoundInt(py);
  return !Diverged;
}

// The pixel of a position under the control-point models. WholeConicRow rounds the conic
// model's row before its column is derived from it, as the integer form does.
bool TGeoMap::PixelOf(double Lat, double Long, double& x, double& y, bool WholeConicRow) const {
  double px, py;
  switch (FCalibModel) {
  case cmBiquadraticPn:
    px = Quadratic(FCalParsSPPL[0], Lat, Long);
    py = Quadratic(FCalParsSPPL[1], Lat, Long);
    break;
  case cmConicConformal: {
    const auto& C = FConicPars;
    const double x0 = C[0], y0 = C[1], kR = C[2], cR = C[3], kT = C[4], cT = C[5];
    // Parameters never fitted (all zero) describe no projection.
    if (kR == 0 || kT == 0) return false;
    // Inverse of the conic fit. Longitude gives t = tan((Long − cT)/kT) = dx/dy, and latitude
    // gives the apex distance Rho, so |dy| = Rho/sqrt(t² + 1) and dx = t·dy.
    const double t = std::tan((Long - cT) / kT);
    const double s = std::sqrt(t * t + 1);
    const double Rho = (Lat - cR) / kR;
    // The side of the apex row is chosen by the sign of the latitude alone.
    py = Lat < 0 ? y0 - Rho / s : y0 + Rho / s;
    if (WholeConicRow) py = RoundInt(py);
    px = t * (py - y0) + x0;
    break;
  }
  case cmMillerCylindrical: {
    const auto& M = FMillercylPar;
    px = Long * RadPerDeg * M[2] + M[3];
    py = std::log(std::tan(Lat * RadPerDeg * 0.4 + Pi / 4)) * M[0] + M[1];
    break;
  }
  case cmEquiRect:
    px = Affine(FEquRectSPPL[0], Lat, Long);
    py = Affine(FEquRectSPPL[1], Lat, Long);
    break;
  case cmUTM: {
    // In the map's own zone and hemisphere, as the other direction, so that a map over a
    // zone boundary converts both ways alike.
    if (FCalibData.UTMZone < 1 || FCalibData.UTMZone > 60) return false;
    double Easting, Northing;
    LatLongToUTMInZone(Lat, Long, FCalibData.UTMZone, FCalibData.UTMSouth, FCalibData.Ellipsoid,
                       Easting, Northing);
    // Northing is passed first, as the UTM fit stored it.
    px = Affine(FEquRectSPPL[0], Northing, Easting);
    py = Affine(FEquRectSPPL[1], Northing, Easting);
    break;
  }
  default: return false;
  }
  // Outputs are written only when both values are finite.
  if (!std::isfinite(px) || !std::isfinite(py)) return false;
  x = px;
  y = py;
  return true;
}

bool TGeoMap::CalcPixelCoords(double Lat, double Long, int32_t& x, int32_t& y) const {
  // The graticule case goes straight to GraticulePixel, whose own row and pair checks take the
  // place of the FitFailed test used for the other models.
  if (FCalibModel >= cmUndefined) return false;
  if (FCalibModel == cmParabolicIp) return GraticulePixel(Lat, Long, x, y);
  double px, py;
  if (FitFailed() || !PixelOf(Lat, Long, px, py, true)) return false;
  x = RoundInt(px);
  y = RoundInt(py);
  return true;
}

bool TGeoMap::GeoToPixel(double Lat, double Long, double& x, double& y) const {
  if (FitFailed()) return false;
  double px, py;
  if (FCalibModel == cmParabolicIp) {
    bool Diverged;
    if (!GraticulePixelOf(Lat, Long, px, py, Diverged) || Diverged || !std::isfinite(px) ||
        !std::isfinite(py))
      return false;
  } else if (!PixelOf(Lat, Long, px, py, false)) {
    return false;
  }
  x = px;
  y = py;
  return true;
}

bool TGeoMap::UTMToPixel(double Northing, double Easting, double& x, double& y) const {
  // Takes UTM coordinates directly, without the geographic-to-UTM step in PixelOf.
  if (FCalibModel != cmUTM || FitFailed()) return false;
  const double px = Affine(FEquRectSPPL[0], Northing, Easting);
  const double py = Affine(FEquRectSPPL[1], Northing, Easting);
  if (!std::isfinite(px) || !std::isfinite(py)) return false;
  x = px;
  y = py;
  return true;
}

bool TGeoMap::CalcPixelCoordsUTM(double Northing, double Easting, int32_t& x, int32_t& y) const {
  double px, py;
  if (!UTMToPixel(Northing, Easting, px, py)) {
    // Outputs are zeroed on failure, whereas CalcPixelCoords leaves them as they were.
    x = y = 0;
    return false;
  }
  x = RoundInt(px);
  y = RoundInt(py);
  return true;
}

// Solves the column equation x = d0 + d1·N + d2·E for the easting, then evaluates the row equation
// there. Example: d = {10, 0, 2}, e = {5, 0.5, 0}, N = 100, x = 30 gives E = 10 and a row of 55.
// Returns 0 when the easting has no effect on the column.
int32_t TGeoMap::CalcUTMyFromNorthingX(double Northing, int32_t x) const {
  const auto& d = FEquRectSPPL[0];
  const auto& e = FEquRectSPPL[1];
  if (d[2] == 0) return 0;
  const double Easting = (x - d[0] - d[1] * Northing) / d[2];
  return RoundInt(e[0] + e[1] * Northing + e[2] * Easting);
}

// Mirror of CalcUTMyFromNorthingX: solves the row equation for the northing, then evaluates the
// column equation. Returns 0 when the northing has no effect on the row.
int32_t TGeoMap::CalcUTMxFromEastingY(double Easting, int32_t y) const {
  const auto& d = FEquRectSPPL[0];
  const auto& e = FEquRectSPPL[1];
  if (e[1] == 0) return 0;
  const double Northing = (y - e[0] - e[2] * Easting) / e[1];
  return RoundInt(d[0] + d[1] * Northing + d[2] * Easting);
}

// ---- Derived values -----------------------------------------------------------------------

void TGeoMap::CalcExtentsAndResolution() {
  // Uses the unchecked LatitudeAt and LongitudeAt and ignores Valid. A failed fit therefore stores
  // zeros, and extrapolated latitudes beyond ±90 are kept.
  const int32_t W = FMapImgWidth, H = FMapImgHeight;
  bool Valid;
  auto At = [&](int32_t x, int32_t y) {
    return TCoords{LatitudeAt(x, y, Valid), LongitudeAt(x, y, Valid)};
  };
  // Corners are taken at pixel coordinates 0 and W, and 0 and H.
  FCalibData.Corners[gcoTopLeft] = At(0, 0);
  FCalibData.Corners[gcoBottomLeft] = At(0, H);
  FCalibData.Corners[gcoBottomRight] = At(W, H);
  FCalibData.Corners[gcoTopRight] = At(W, 0);
  if (W < 1) {
    FCalibData.Resolution = 0;
    return;
  }
  // Along the middle row. A great circle between the two ends takes the short way round,
  // so a row spanning more than 180 degrees of longitude is measured in pieces of about 90.
  const TCoords Left = At(0, H / 2), Right = At(W, H / 2);
  const double Span = std::fabs(Right.Longit - Left.Longit);
  // Example: a row spanning 300 degrees gives ceil(300/90) = 4 pieces, each a quarter of the row's
  // pixels. There are never more than 64 pieces.
  const int32_t Pieces =
      Span > 180 ? static_cast<int32_t>(std::min(std::ceil(Span / 90), 64.0)) : 1;
  double Dist = 0;
  TCoords From = Left;
  for (int32_t k = 1; k <= Pieces; ++k) {
    const TCoords To =
        k == Pieces ? Right : At(static_cast<int32_t>(int64_t{W} * k / Pieces), H / 2);
    Dist += SphereGreatCircleDist(6378000, From.Latit, From.Longit, To.Latit, To.Longit);
    From = To;
  }
  // Distance per pixel, in the units of the sphere radius passed to SphereGreatCircleDist.
  FCalibData.Resolution = Dist / W;
}

// For control-point models, each stored position is converted back to a pixel and paired with its
// clicked pixel, and CalcStatistics reports a quality per axis from those pairs. A failed fit
// reports infinity for both.
void TGeoMap::CalibQuality(double& QualX, double& QualY) const {
  if (IsControlPointModel(FCalibModel) && FitFailed()) {
    QualX = QualY = Infinity;
    return;
  }
  TCurveFit FitX, FitY;
  if (IsControlPointModel(FCalibModel)) {
    for (int32_t i = 0; i < FCalibData.NumCalQuads; ++i) {
      const TCalQuad& Q = FCalibData.CalQuads[i];
      int32_t x = 0, y = 0;
      if (FCalibModel == cmUTM)
        CalcPixelCoordsUTM(Q.Latitude, Q.Longitude, x, y);
      else
        CalcPixelCoords(Q.Latitude, Q.Longitude, x, y);
      FitX.EnterStatValue(Q.MapX, x);
      FitY.EnterStatValue(Q.MapY, y);
    }
  }
  int32_t N;
  double MeanX, MeanY, SdX, SdY, Corr, MaxDiff;
  FitX.CalcStatistics(N, MeanX, MeanY, SdX, SdY, Corr, QualX, MaxDiff);
  FitY.CalcStatistics(N, MeanX, MeanY, SdX, SdY, Corr, QualY, MaxDiff);
}

// For each control point, the offset from its clicked pixel to where the reverse model places it,
// plus the RMS per axis. The result is the default, invalid one when the model has no control
// points, its fit failed, or any point fails to convert.
TGeoMap::TResiduals TGeoMap::CalibResiduals() const {
  TResiduals R;
  if (!IsControlPointModel(FCalibModel) || FitFailed()) return R;
  double SumX = 0, SumY = 0;
  for (int32_t i = 0; i < FCalibData.NumCalQuads; ++i) {
    const TCalQuad& Q = FCalibData.CalQuads[i];
    double x, y;
    const bool OK = FCalibModel == cmUTM ? UTMToPixel(Q.Latitude, Q.Longitude, x, y)
                                         : GeoToPixel(Q.Latitude, Q.Longitude, x, y);
    if (!OK) return TResiduals{};
    R.Points.push_back({x - Q.MapX, y - Q.MapY});
    SumX += (x - Q.MapX) * (x - Q.MapX);
    SumY += (y - Q.MapY) * (y - Q.MapY);
  }
  R.Valid = true;
  // With zero points the result is still valid, and the RMS values keep their defaults.
  if (!R.Points.empty()) {
    R.RMSX = std::sqrt(SumX / static_cast<double>(R.Points.size()));
    R.RMSY = std::sqrt(SumY / static_cast<double>(R.Points.size()));
  }
  return R;
}

bool TGeoMap::IsPositionWithinMap(double Latit, double Longit) const {
  return PositionInMap(Latit, Longit, FCalibData.Corners);
}

// Inside test on the quadrilateral of the four corners in the (latitude, longitude) plane. The
// position must lie strictly on one side of every edge taken TL, TR, BR, BL, so either winding
// works for a convex outline. On an edge, Cross = 0 counts for neither side and the result is
// false.
bool PositionInMap(double Latit, double Longit, const TCornerArray& Corners) {
  const TCorners Order[5] = {gcoTopLeft, gcoTopRight, gcoBottomRight, gcoBottomLeft, gcoTopLeft};
  int32_t Positive = 0, Negative = 0;
  for (int32_t k = 0; k < 4; ++k) {
    const TCoords& A = Corners[Order[k]];
    const TCoords& B = Corners[Order[k + 1]];
    // Example: corners TL (50,10), TR (50,20), BR (40,20), BL (40,10) and position (45,15) give
    // −50 for every edge, so Negative reaches 4 and the result is true.
    const double Cross =
        (B.Longit - A.Longit) * (Latit - A.Latit) - (B.Latit - A.Latit) * (Longit - A.Longit);
    if (Cross > 0)
      ++Positive;
    else if (Cross < 0)
      ++Negative;
  }
  return Positive == 4 || Negative == 4;
}

} // namespace zef
