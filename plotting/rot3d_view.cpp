// TRot3D: the view — rotation matrix, cube, projection, the view settings and the mouse.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "ZEF_Rot3D.h"
#include "rtl/mathfn.h"

namespace zef {

namespace {

// Keeps a 3D view's rotation as three angles in degrees, turns them into a matrix of integer
// thousandths, and projects points through that matrix, a magnification divisor and a screen
// centre. The mouse can rotate, zoom or pan the view. Setters that change an angle, the axis mode
// or the handedness rebuild the matrix and then call Changed, and so does a rotating drag.
// Dragging works from an anchor: Anchor records the mouse position, centre, magnification and
// angles, and each move sets the view from those anchor values plus the whole distance dragged,
// not by adding up small steps. Magnification is kept within 0.1 .. 5 and stored as FMagDiv = 4000
// / magnification.
constexpr double kMinMagnification = 0.1, kMaxMagnification = 5;
// Upper limits for the bounding box edge and the axis size; the setters turn values below 0 into
// 0.
constexpr int32_t kMaxBoxSize = 4000, kMaxAxSize = 4000;

// Scales a matrix entry by 1000 and rounds it, so the projection runs in integer arithmetic; cos
// 60° = 0.5 becomes 500.
int32_t Thousandths(double Value) { return RoundInt(Value * 1000); }

// Angle in 0 .. 360 (degrees), for angles set by dragging.
double WrapDegrees(double A) {
  // fmod keeps the sign of A, so -30 stays -30 and the next line lifts it to 330; 370 gives 10.
  A = std::fmod(A, 360.0);
  return A < 0 ? A + 360.0 : A;
}

} // namespace

// With FRot3Axes set, FRot is the full product of the turns about x, y and z; without it, FRot is
// a turn by FAngle[2] about z followed by a tilt by FAngle[0] about x, and FAngle[1] plays no
// part.
void TRot3D::BuildRotationMatrix() {
  const double k = std::numbers::pi / 180;
  const double cx = std::cos(FAngle[0] * k), sx = std::sin(FAngle[0] * k);
  const double cy = std::cos(FAngle[1] * k), sy = std::sin(FAngle[1] * k);
  const double cz = std::cos(FAngle[2] * k), sz = std::sin(FAngle[2] * k);
  double R[3][3];
  if (FRot3Axes) {
    // Rz(az) . Ry(ay) . Rx(ax)
    R[0][0] = cy * cz, R[0][1] = sx * sy * cz - cx * sz, R[0][2] = cx * sy * cz + sx * sz;
    R[1][0] = cy * sz, R[1][1] = sx * sy * sz + cx * cz, R[1][2] = cx * sy * sz - sx * cz;
    R[2][0] = -sy, R[2][1] = sx * cy, R[2][2] = cx * cy;
  } else {
    // A turn about z, then the tilt about x.
    R[0][0] = cz, R[0][1] = -sz, R[0][2] = 0;
    R[1][0] = cx * sz, R[1][1] = cx * cz, R[1][2] = -sx;
    R[2][0] = sx * sz, R[2][1] = sx * cz, R[2][2] = cx;
  }
  // GetRotMat divides the entries back by 1000, so the stored matrix is exact only to 0.001.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) FRot[r][c] = Thousandths(R[r][c]);
  // Swapping the first two columns swaps the roles of a point's x and y, which mirrors the picture
  // for the right-handed direction.
  if (FAxDir == adRightHanded)
    for (auto& Row : FRot) std::swap(Row[0], Row[1]);
}

void TRot3D::BuildCube() {
  // Bit 2 of the index picks the sign of x, bit 1 the sign of y and bit 0 the sign of z; for
  // example i = 5 (binary 101) gives (+h, -h, +h).
  for (int i = 0; i < 8; ++i)
    FCorners[i] = {(i & 4) ? FHalfSize : -FHalfSize, (i & 2) ? FHalfSize : -FHalfSize,
                   (i & 1) ? FHalfSize : -FHalfSize};
}

int64_t TRot3D::ScreenX(int64_t X, int64_t Y, int64_t Z) const {
  // The row is in thousandths and FMagDiv is 4000 divided by the magnification, so at
  // magnification 1 with the identity matrix, x = 1000 lands 1000*1000/4000 = 250 pixels right of
  // FCentX; the division truncates toward zero.
  return (X * FRot[0][0] + Y * FRot[0][1] + Z * FRot[0][2]) / FMagDiv + FCentX;
}

int64_t TRot3D::ScreenY(int64_t X, int64_t Y, int64_t Z) const {
  return (X * FRot[1][0] + Y * FRot[1][1] + Z * FRot[1][2]) / FMagDiv + FCentY;
}

// Depth stays in thousandths and is neither divided nor shifted, so it is only good for comparing
// points with one another.
int64_t TRot3D::Depth(int64_t X, int64_t Y, int64_t Z) const {
  return X * FRot[2][0] + Y * FRot[2][1] + Z * FRot[2][2];
}

double TRot3D::GetRotMat(int32_t ix, int32_t iy) const {
  // The indices are 1-based; outside 1..3 the result is 0 and no error is raised.
  if (ix < 1 || ix > 3 || iy < 1 || iy > 3) return 0;
  return FRot[ix - 1][iy - 1] / 1000.0;
}

// ---- View settings ------------------------------------------------------------------------

void TRot3D::SetAngle(int Axis, double Value) {
  if (FAngle[Axis] == Value) return;
  FAngle[Axis] = Value;
  // Moving the anchor as well means a drag that is under way carries on from the new angle and
  // does not jump back to the old one.
  FAnchorAngle[Axis] = Value;
  BuildRotationMatrix();
  Changed();
}

void TRot3D::SetViewAngles(double vax, double vay, double vaz) {
  const std::array<double, 3> A{vax, vay, vaz};
  if (A == FAngle) return;
  FAngle = A;
  FAnchorAngle = A;
  BuildRotationMatrix();
  Changed();
}

void TRot3D::SetMouseRot3Axes(bool Value) {
  if (Value == FRot3Axes) return;
  FRot3Axes = Value;
  BuildRotationMatrix();
  Changed();
}

void TRot3D::SetAxDir(TAxDir Value) {
  if (Value == FAxDir) return;
  FAxDir = Value;
  BuildRotationMatrix();
  Changed();
}

void TRot3D::SetMagnification(double Value) {
  // A NaN would come through clamp unchanged, so it is refused first; the limits give FMagDiv
  // 40000 at 0.1 and 800 at 5.
  if (std::isnan(Value)) return;
  Value = std::clamp(Value, kMinMagnification, kMaxMagnification);
  FMagDiv = RoundInt(4000 / Value);
  Changed();
}

void TRot3D::SetCentX(int32_t Value) {
  // The value is compared before it is clamped, and the centre is then kept between 0 and the
  // width, with a negative width taken as 0.
  if (Value == FCentX) return;
  FCentX = std::clamp(Value, 0, std::max(Width(), 0));
  Changed();
}

void TRot3D::SetCentY(int32_t Value) {
  if (Value == FCentY) return;
  FCentY = std::clamp(Value, 0, std::max(Height(), 0));
  Changed();
}

void TRot3D::SetBoundBoxSize(int32_t Value) {
  if (Value == BoundBoxSize()) return;
  // Integer halving makes an odd size lose one: 101 gives a half-size of 50.
  FHalfSize = std::clamp(Value, 0, kMaxBoxSize) / 2;
  BuildCube();
  Changed();
}

void TRot3D::SetAxSize(int32_t Value) {
  if (Value == FAxSize) return;
  FAxSize = std::clamp(Value, 0, kMaxAxSize);
  Changed();
}

// ---- Mouse --------------------------------------------------------------------------------

void TRot3D::Anchor(int32_t X, int32_t Y) {
  FAnchorMouse = {X, Y};
  FAnchorCentX = FCentX;
  FAnchorCentY = FCentY;
  FAnchorMag = Magnification();
  FAnchorAngle = FAngle;
}

void TRot3D::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // A press without a preceding move (a touch, a synthetic click) still drags from here.
  Anchor(X, Y);
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TRot3D::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  const bool Left = Shift.Contains(ssLeft), Right = Shift.Contains(ssRight);
  // While no button is held, every move re-anchors, so the next drag starts from the spot where
  // the button went down.
  if (!Left && !Right) {
    Anchor(X, Y);
    return;
  }
  const int32_t W = Width(), H = Height();
  // Moves outside the control are ignored, and the size test keeps the divisions below from
  // dividing by zero.
  if (X < 0 || X > W || Y < 0 || Y > H || W <= 0 || H <= 0) return;
  const bool Rotating = FMouseAction == maRotate || FMouseAction == maRotAndZoom;
  if (Left && Rotating) {
    // A drag across the whole control turns by one full turn; the drag's own distance is
    // added to the anchor angles.
    const double Across = double(FAnchorMouse.X - X) * 360 / W;
    // On a control 400 pixels wide, dragging 100 pixels to the left gives Across = 100*360/400 =
    // 90 degrees.
    const double Down = double(Y - FAnchorMouse.Y) * 360 / H;
    // In three-axis mode a horizontal drag turns about x and a vertical drag turns about y;
    // otherwise a horizontal drag turns about z and a vertical drag tilts about x, matching the
    // two matrices that BuildRotationMatrix builds.
    if (FRot3Axes) {
      FAngle[0] = WrapDegrees(FAnchorAngle[0] + Across);
      FAngle[1] = WrapDegrees(FAnchorAngle[1] + Down);
    } else {
      FAngle[2] = WrapDegrees(FAnchorAngle[2] + Across);
      FAngle[0] = WrapDegrees(FAnchorAngle[0] + Down);
    }
    BuildRotationMatrix();
    Changed();
  } else if ((Left && FMouseAction == maZoom) || (Right && FMouseAction == maRotAndZoom)) {
    // Dragging up over the full height adds 4.9 to the anchor magnification; on a control 490
    // pixels high, a 100-pixel upward drag adds 1.0.
    const double d = (kMaxMagnification - kMinMagnification) * (FAnchorMouse.Y - Y) / H;
    const double Mag = std::clamp(FAnchorMag + d, kMinMagnification, kMaxMagnification);
    FMagDiv = RoundInt(4000 / Mag);
    Changed();
  } else if (Left && FMouseAction == maPan) {
    // Panning shifts the centre by the drag distance from the anchor; this is not clamped the way
    // SetCentX is.
    FCentX = FAnchorCentX + X - FAnchorMouse.X;
    FCentY = FAnchorCentY + Y - FAnchorMouse.Y;
    Changed();
  }
}

} // namespace zef
