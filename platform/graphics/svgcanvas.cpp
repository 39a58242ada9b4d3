/*
 * Records drawing calls as SVG 1.1 markup in the string FBody and turns it into a complete
 * document on request. Drawing methods such as Polygon and FillRect first run Begin. Begin writes
 * out the pending LineTo run, then makes the open clip group match the canvas's wanted clip,
 * opening a fresh clipPath group when the clip has changed. Consecutive LineTo segments with the
 * same stroke and clip are gathered in FRun and written as one path, with the dash phase carried
 * across them in FPhase. BrushFill, MakeStroke and ElementText compose fills, strokes and dash
 * gaps, and pictures are embedded as base64 PNG data URIs.
 */
#include "graphics/svgcanvas.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "graphics/fonts.h"
#include "graphics/image_codecs.h"
#include "graphics/vectorshapes.h"
#include "rtl/streams.h"
#include "rtl/strings.h"

namespace zef {

namespace {

using vectorshapes::HatchCell;

// A coordinate: fixed point with at most three decimals, never an exponent.
std::string Num(double V) {
  // Infinite and NaN values have no SVG number form, so they are written as 0.
  if (!std::isfinite(V)) return "0";
  char Buf[64];
  // Fixed format with precision 3 always gives a decimal point, so the trimming below stops at the
  // point at the latest: 2.5 gives "2.500", trimmed to "2.5", and 3 gives "3.000", trimmed to "3".
  const auto R = std::to_chars(Buf, Buf + sizeof Buf, V, std::chars_format::fixed, 3);
  std::string S(Buf, R.ptr);
  while (S.back() == '0') S.pop_back();
  if (S.back() == '.') S.pop_back();
  // A small negative value such as -0.0001 rounds to "-0.000" and trims to "-0", which is written
  // as plain 0.
  if (S == "-0") S = "0";
  return S;
}

std::string Attr(const char* Name, double V) {
  return std::string(" ") + Name + "=\"" + Num(V) + "\"";
}

std::string ColorText(TColor C) {
  static const char Hex[] = "0123456789abcdef";
  // Builds #rrggbb from the red, green and blue bytes of ColorToRGB's result, high nibble first;
  // red 255, green 128, blue 0 gives "#ff8000".
  const TColor Rgb = ColorToRGB(C);
  std::string S = "#";
  for (const uint8_t B : {GetRValue(Rgb), GetGValue(Rgb), GetBValue(Rgb)}) {
    S += Hex[B >> 4];
    S += Hex[B & 15];
  }
  return S;
}

// Text for XML content and attribute values: the five markup characters as entities,
// malformed UTF-8 and U+FFFE/U+FFFF as U+FFFD, and the control characters (which draw
// nothing and which XML 1.0 does not allow) left out.
std::string XmlEscape(std::string_view S) {
  std::string R;
  R.reserve(S.size());
  for (std::size_t I = 0; I < S.size();) {
    char32_t C = NextCodePoint(S, I);
    if (C < 0x20 || (C >= 0x7F && C <= 0x9F)) continue;
    switch (C) {
    case '&': R += "&amp;"; break;
    case '<': R += "&lt;"; break;
    case '>': R += "&gt;"; break;
    case '"': R += "&quot;"; break;
    case '\'': R += "&apos;"; break;
    default:
      if (C == 0xFFFE || C == 0xFFFF) C = 0xFFFD;
      AppendUtf8(R, C);
    }
  }
  return R;
}

std::string Base64(const std::string& Bytes) {
  static const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string R;
  R.reserve((Bytes.size() + 2) / 3 * 4);
  std::size_t I = 0;
  // I + 2 < size takes only whole three-byte groups; the one or two bytes left over are handled
  // after the loop.
  for (; I + 2 < Bytes.size(); I += 3) {
    const uint32_t V = (uint32_t(uint8_t(Bytes[I])) << 16) |
                       (uint32_t(uint8_t(Bytes[I + 1])) << 8) | uint8_t(Bytes[I + 2]);
    for (int Shift = 18; Shift >= 0; Shift -= 6) R += Alphabet[(V >> Shift) & 63];
  }
  // One remaining byte gives two characters and "==", two bytes give three characters and "=";
  // bytes 0x00 0x10 give V = 0x001000, sextets 0, 1, 0, written "ABA=".
  if (I < Bytes.size()) {
    const bool Two = I + 1 < Bytes.size();
    const uint32_t V =
        (uint32_t(uint8_t(Bytes[I])) << 16) | (Two ? uint32_t(uint8_t(Bytes[I + 1])) << 8 : 0);
    R += Alphabet[(V >> 18) & 63];
    R += Alphabet[(V >> 12) & 63];
    R += Two ? Alphabet[(V >> 6) & 63] : '=';
    R += '=';
  }
  return R;
}

std::string PngDataUri(const std::vector<uint32_t>& Pixels, int32_t Width, int32_t Height,
                       TPixelFormat Format) {
  // The PNG is written into a memory stream, and its bytes are base64-encoded into a data URI that
  // an image element can carry inline.
  TStringStream S;
  imaging::WritePNG(S, Pixels.data(), Width, Height, Format);
  return "data:image/png;base64," + Base64(S.DataString());
}

// A generic family to fall back on when the viewer lacks the named one.
const char* GenericFamily(const std::string& Name) {
  // Pos takes the sought text first and returns 0 when it is absent, so a name containing any of
  // these pieces, in any case, is monospace; "Courier New" matches "courier".
  for (const char* Mono : {"Courier", "Mono", "Consol", "Fixed", "Terminal"})
    if (Pos(LowerCase(Mono), LowerCase(Name)) > 0) return "monospace";
  const std::string L = LowerCase(Name);
  // A name containing "sans" stays sans-serif even when it also holds "serif"; only other names
  // with a serif hint become serif.
  if (Pos("sans", L) == 0 &&
      (Pos("times", L) > 0 || Pos("serif", L) > 0 || Pos("georgia", L) > 0 || Pos("roman", L) > 0))
    return "serif";
  return "sans-serif";
}

} // namespace

TSvgCanvas::TSvgCanvas(int32_t Width, int32_t Height) : TVectorCanvas(Width, Height) {}

// ---- Clip --------------------------------------------------------------------------------------

TSvgCanvas::TClipState TSvgCanvas::GroupClip() const {
  const TClipBox C = WantedClip();
  return {HasVectorClip(), C.L, C.T, C.R, C.B};
}

// Ids come from one counter per canvas, so clip paths and masks never share an id; prefix 'c' with
// the third id gives "c3".
std::string TSvgCanvas::NewId(char Prefix) { return Prefix + std::to_string(++FNextId); }

bool TSvgCanvas::GroupMatchesClip() const {
  const TClipState Want = GroupClip();
  // With the clip off the coordinates do not matter, so any off state matches an off wish; with it
  // on, the flag and all four sides must be equal.
  return Want.On == FGroup.On && (!Want.On || Want == FGroup);
}

void TSvgCanvas::SyncClip() {
  if (GroupMatchesClip()) return;
  const TClipState Want = GroupClip();
  // Groups are never nested: the open one is closed before the new clip is stored, and when the
  // clip is off nothing is reopened.
  if (FGroup.On) FBody += "</g>\n";
  FGroup = Want;
  if (!Want.On) return;
  const std::string Id = NewId('c');
  // Each clip change gets a fresh clipPath even if the box was used before; the group stays open
  // until the next change or the end of the document.
  FBody += "<clipPath id=\"" + Id + "\"><rect" + Attr("x", double(Want.L)) +
           Attr("y", double(Want.T)) + Attr("width", double(Want.R - Want.L)) +
           Attr("height", double(Want.B - Want.T)) + "/></clipPath>\n<g clip-path=\"url(#" + Id +
           ")\">\n";
}

void TSvgCanvas::Begin() {
  // The pending run was collected under the old clip, so it must be written before the group
  // changes; the reverse order would put it in the new group.
  FlushRun();
  SyncClip();
}

bool TSvgCanvas::BeginElement() {
  Begin();
  return true;
}

// ---- Paint -------------------------------------------------------------------------------------

std::string TSvgCanvas::PenColor() const { return ColorText(PenDrawColor()); }

std::string TSvgCanvas::BrushFill(bool UsePenMode) {
  if (Brush().Style() == bsClear) return "none";
  std::string Color = ColorText(Brush().Color());
  // With UsePenMode, pmBlack and pmWhite replace the brush colour; FillRect passes false and keeps
  // the brush colour.
  if (UsePenMode && Pen().Mode() == pmBlack) Color = "#000000";
  if (UsePenMode && Pen().Mode() == pmWhite) Color = "#ffffff";
  if (Brush().Style() == bsSolid) return Color;
  // The id joins the style number and the colour's hex digits, so FPatterns lets each hatch and
  // colour pair be defined once and later uses only refer to it.
  const std::string Id = "h" + std::to_string(int(Brush().Style())) + "_" + Color.substr(1);
  if (FPatterns.insert(Id).second) {
    std::string D;
    for (int Y = 0; Y < 8; ++Y)
      for (int X = 0; X < 8; ++X) {
        // A cell starts a run only when it is set and its left neighbour is not, so each
        // horizontal run of set cells becomes one rectangle.
        if (!HatchCell(Brush().Style(), X, Y) || (X > 0 && HatchCell(Brush().Style(), X - 1, Y)))
          continue;
        int Run = 1;
        while (X + Run < 8 && HatchCell(Brush().Style(), X + Run, Y)) ++Run;
        // Each run is a one-pixel-high rectangle; set cells 2 to 4 of row 0 give "M2 0h3v1h-3z".
        D += "M" + std::to_string(X) + " " + std::to_string(Y) + "h" + std::to_string(Run) +
             "v1h-" + std::to_string(Run) + "z";
      }
    // The 8 by 8 pattern sits in user space from the origin, so the hatch lines up with device
    // pixels wherever the shape lies.
    FBody +=
        "<defs><pattern id=\"" + Id +
        "\" patternUnits=\"userSpaceOnUse\" x=\"0\" y=\"0\" width=\"8\" height=\"8\"><path d=\"" +
        D + "\" fill=\"" + Color + "\"/></pattern></defs>\n";
  }
  return "url(#" + Id + ")";
}

TSvgCanvas::TStroke TSvgCanvas::MakeStroke(bool Dashed) const {
  TStroke S;
  const int32_t W = Pen().Width();
  const std::string Color = PenColor();
  // Only pens of width 0 or 1 get dashes; wider pens are drawn solid whatever their style.
  const auto Dash =
      (Dashed && W <= 1) ? vectorshapes::DashLengths(Pen().Style()) : std::span<const double>();
  const std::string Joins =
      W <= 1 ? " stroke-miterlimit=\"4\"" : " stroke-linecap=\"round\" stroke-linejoin=\"round\"";
  S.Attributes = " stroke=\"" + Color + "\" stroke-width=\"" + std::to_string(W) + "\"" + Joins;
  if (!Dash.empty()) {
    S.Dashed = true;
    std::string Lengths;
    for (const double L : Dash) Lengths += (Lengths.empty() ? "" : " ") + Num(L);
    S.Attributes += " stroke-dasharray=\"" + Lengths + "\"";
    // Under a solid brush the dash gaps show the brush colour: GapAttributes strokes the same path
    // one pixel wide in that colour beneath the dashes.
    if (Brush().Style() == bsSolid) {
      S.Gap = ColorText(Brush().Color());
      S.GapAttributes = " stroke=\"" + S.Gap + "\" stroke-width=\"1\"" + Joins;
    }
  }
  return S;
}

std::string TSvgCanvas::ElementText(const std::string& Geometry, const std::string& Fill,
                                    const TStroke* Stroke, const std::string& Extra) {
  // Without a stroke and with fill "none" the element would draw nothing, so no text is emitted.
  if (Stroke == nullptr)
    return Fill == "none" ? std::string()
                          : "<" + Geometry + " fill=\"" + Fill + "\"" + Extra + "/>\n";
  if (Stroke->Gap.empty())
    return "<" + Geometry + " fill=\"" + Fill + "\"" + Stroke->Attributes + Extra + "/>\n";
  // With a gap colour the geometry is written twice, first filled with the solid gap stroke, then
  // unfilled with the dashed stroke on top; Extra goes only on the second.
  return "<" + Geometry + " fill=\"" + Fill + "\"" + Stroke->GapAttributes + "/>\n<" + Geometry +
         " fill=\"none\"" + Stroke->Attributes + Extra + "/>\n";
}

// A box filled in the pen colour: the outline of a shape too small to have an inside.
void TSvgCanvas::RecordPenBox(int64_t L, int64_t T, int64_t R, int64_t B) {
  FBody += ElementText("rect" + Attr("x", double(L)) + Attr("y", double(T)) +
                           Attr("width", double(R - L)) + Attr("height", double(B - T)),
                       PenColor(), nullptr, "");
}

// ---- Lines -------------------------------------------------------------------------------------

std::string TSvgCanvas::RunText(const TRun& Run, double Phase) const {
  // A run of fewer than two points has no segment, which also makes flushing an empty FRun write
  // nothing.
  if (Run.Points.size() < 2) return {};
  std::string D;
  for (const vectorshapes::TPointD& Q : vectorshapes::PenPath(Run.Points, Run.Thin ? 1 : Run.Width))
    D += (D.empty() ? "M" : " L") + Num(Q.X) + " " + Num(Q.Y);
  const std::string Extra =
      (Run.Stroke.Dashed && Phase > 0) ? Attr("stroke-dashoffset", Phase) : std::string();
  return ElementText("path d=\"" + D + "\"", "none", &Run.Stroke, Extra);
}

void TSvgCanvas::FlushRun() {
  FBody += RunText(FRun, FRunPhase);
  // Only the points are cleared; with none left, the next LineTo cannot join this run whatever its
  // key.
  FRun.Points.clear();
}

void TSvgCanvas::LineTo(int32_t X, int32_t Y) {
  const TPoint From = PenPos();
  // The pen position moves even when the pen is invisible or the segment empty, so the next LineTo
  // starts from X, Y.
  SetPenPos({X, Y});
  if (!PenVisible()) return;
  const TPoint O = Origin();
  // Coordinates are widened to 64 bits before the origin is added, so large offsets cannot
  // overflow 32 bits.
  const TPt A{int64_t(From.X) + O.X, int64_t(From.Y) + O.Y}, B{int64_t(X) + O.X, int64_t(Y) + O.Y};
  if (A == B) return; // nothing to draw: the end point is left out
  const TStroke S = MakeStroke(true);
  // The key holds the whole stroke text and the gap colour, so a run continues only when colour,
  // width, dashes and gap all match.
  const std::string Key = S.Attributes + "|" + S.Gap;
  // A segment joins only when it starts at the run's last point under an unchanged clip; otherwise
  // Begin writes the old run out and the new run's dashes start at the current phase.
  if (!FRun.Points.empty() && FRun.Points.back() == A && FRun.Key == Key && GroupMatchesClip()) {
    FRun.Points.push_back(B);
  } else {
    Begin();
    FRun.Points = {A, B};
    FRun.Key = Key;
    FRun.Thin = Pen().Width() <= 1;
    FRun.Width = Pen().Width();
    FRun.Stroke = S;
    FRunPhase = FPhase;
  }
  // The phase grows by each segment's length across all LineTo calls, e.g. by 5 from (0, 0) to (3,
  // 4).
  FPhase += std::hypot(double(B.X - A.X), double(B.Y - A.Y));
}

void TSvgCanvas::Polyline(const TPoint* Points, std::size_t Count) {
  if (Count < 2 || !PenVisible()) return;
  Begin();
  TRun Run;
  const TPoint O = Origin();
  for (std::size_t I = 0; I < Count; ++I) {
    const TPt P{int64_t(Points[I].X) + O.X, int64_t(Points[I].Y) + O.Y};
    // Consecutive equal points are dropped, so the path has no zero-length segments.
    if (Run.Points.empty() || !(Run.Points.back() == P)) Run.Points.push_back(P);
  }
  Run.Thin = Pen().Width() <= 1;
  Run.Width = Pen().Width();
  Run.Stroke = MakeStroke(true);
  // A polyline's dashes start at phase 0, and FPhase is left as it was; Begin has already flushed
  // FRun.
  FBody += RunText(Run, 0);
}

void TSvgCanvas::Polygon(const TPoint* Points, std::size_t Count) {
  if (Count < 2) return;
  const bool HasPen = PenVisible();
  if (!HasPen && !BrushVisible()) return;
  Begin();
  const std::string Fill = BrushVisible() ? BrushFill(true) : "none";
  // The vertices are pixel centres, for the outline and the fill alike.
  const double S = HasPen ? vectorshapes::PenOffset(Pen().Width()) : 0.5;
  const TPoint O = Origin();
  std::string Pts;
  for (std::size_t I = 0; I < Count; ++I)
    Pts += (I ? " " : "") + Num(double(int64_t(Points[I].X) + O.X) + S) + "," +
           Num(double(int64_t(Points[I].Y) + O.Y) + S);
  const TStroke St = MakeStroke(true);
  FBody += ElementText("polygon points=\"" + Pts + "\" fill-rule=\"evenodd\"", Fill,
                       HasPen ? &St : nullptr, "");
}

// ---- Boxes and ellipses -----------------------------------------------------------------------

void TSvgCanvas::RecordBox(const TBoxShape& S) {
  const std::string Fill = S.HasFill ? BrushFill(true) : "none";
  std::string G;
  if (S.IsEllipse) {
    // The ellipse is inscribed in the box: L 0 and R 10 give cx 5 and rx 5.
    G = "ellipse" + Attr("cx", (S.L + S.R) / 2) + Attr("cy", (S.T + S.B) / 2) +
        Attr("rx", (S.R - S.L) / 2) + Attr("ry", (S.B - S.T) / 2);
  } else {
    G = "rect" + Attr("x", S.L) + Attr("y", S.T) + Attr("width", S.R - S.L) +
        Attr("height", S.B - S.T);
    // Corners are rounded only for a positive Rx; zero keeps them square.
    if (S.Rx > 0) G += Attr("rx", S.Rx) + Attr("ry", S.Ry);
  }
  const TStroke St = MakeStroke(true);
  FBody += ElementText(G, Fill, S.HasPen ? &St : nullptr, "");
}

void TSvgCanvas::FillRect(const TRect& R) {
  if (Brush().Style() == bsClear) return;
  int64_t L, T, Rt, B;
  // When DeviceBox reports false, nothing is recorded and Begin is not run.
  if (!DeviceBox(R, L, T, Rt, B)) return;
  Begin();
  FBody += ElementText("rect" + Attr("x", double(L)) + Attr("y", double(T)) +
                           Attr("width", double(Rt - L)) + Attr("height", double(B - T)),
                       BrushFill(false), nullptr, "");
}

void TSvgCanvas::FrameRect(const TRect& R) {
  // FrameRect draws in the brush colour, not the pen's, so a clear brush draws nothing.
  if (Brush().Style() == bsClear) return;
  int64_t L, T, Rt, B;
  if (!DeviceBox(R, L, T, Rt, B)) return;
  Begin();
  const std::string Color = ColorText(Brush().Color());
  std::string G = "rect" + Attr("x", double(L)) + Attr("y", double(T)) +
                  Attr("width", double(Rt - L)) + Attr("height", double(B - T));
  // A box one pixel wide or high is all frame, so it is filled whole rather than stroked.
  if (Rt - L <= 1 || B - T <= 1) { // all frame
    FBody += ElementText(G, Color, nullptr, "");
    return;
  }
  // A one-pixel stroke on half-pixel lines covers exactly the outer ring of pixels: L 0 and R 4
  // give x 0.5 and width 3, with stroke over 0 to 1 and 3 to 4.
  G = "rect" + Attr("x", L + 0.5) + Attr("y", T + 0.5) + Attr("width", double(Rt - L - 1)) +
      Attr("height", double(B - T - 1));
  TStroke St;
  St.Attributes = " stroke=\"" + Color + "\" stroke-width=\"1\"";
  FBody += ElementText(G, "none", &St, "");
}

// ---- Arcs, pies and chords ----------------------------------------------------------------------

void TSvgCanvas::RecordArc(TArcKind Kind, const vectorshapes::TArcGeometry& A, bool HasPen,
                           bool HasFill) {
  const auto Pt = [](vectorshapes::TPointD P) { return Num(P.X) + " " + Num(P.Y); };
  const std::string Radii = " A" + Num(A.Rx) + " " + Num(A.Ry) + " 0 ";
  std::string D;
  // A pie starts at the centre and goes out to the start point, so the closing Z brings it back to
  // the centre.
  if (Kind == akPie)
    D = "M" + Num(A.Cx) + " " + Num(A.Cy) + " L" + Pt(A.Start);
  else
    D = "M" + Pt(A.Start);
  if (A.Full) {
    // An arc cannot end where it starts: go round through the opposite point.
    const vectorshapes::TPointD Q{2 * A.Cx - A.Start.X, 2 * A.Cy - A.Start.Y};
    D += Radii + "1 0 " + Pt(Q) + Radii + "1 0 " + Pt(A.Start);
  } else {
    // Counter-clockwise on the screen is SVG's negative sweep; the span decides the large arc.
    D += Radii + (A.Span > std::numbers::pi ? "1" : "0") + " 0 " + Pt(A.End);
  }
  if (Kind != akArc) D += " Z";
  const TStroke St = MakeStroke(true);
  FBody += ElementText("path d=\"" + D + "\"", HasFill ? BrushFill(true) : "none",
                       HasPen ? &St : nullptr, "");
}

// ---- Pixels ------------------------------------------------------------------------------------

void TSvgCanvas::SetPixels(int32_t X, int32_t Y, TColor Color) {
  Begin();
  const TPoint O = Origin();
  FBody += ElementText("rect" + Attr("x", double(int64_t(X) + O.X)) +
                           Attr("y", double(int64_t(Y) + O.Y)) + " width=\"1\" height=\"1\"",
                       ColorText(Color), nullptr, "");
}

// ---- Text --------------------------------------------------------------------------------------

// The text with its cell's top-left corner at device (X, Y), rotated about that point.
void TSvgCanvas::EmitText(int64_t X, int64_t Y, std::string_view Text, bool Background) {
  const TTextMetrics M = GetTextMetrics(Font());
  const int32_t Width = TextWidth(Text);
  // Orientation counts tenths of a degree counter-clockwise, while SVG turns clockwise for
  // positive angles, so 900 becomes rotate(-90 X Y).
  const double Angle = Font().Orientation() / 10.0;
  const std::string Turn = Angle == 0 ? std::string()
                                      : " transform=\"rotate(" + Num(-Angle) + " " +
                                            Num(double(X)) + " " + Num(double(Y)) + ")\"";
  // The background is as wide as the measured text and as high as the font's cell, turned with the
  // text.
  if (Background && Width > 0)
    FBody += ElementText("rect" + Attr("x", double(X)) + Attr("y", double(Y)) +
                             Attr("width", Width) + Attr("height", M.Height),
                         ColorText(Brush().Color()), nullptr, Turn);
  const std::string Shown = XmlEscape(Text);
  // Text that escapes to nothing gets no text element, though its background is already written.
  if (Shown.empty()) return;
  // SVG's font size is the em height, the cell height less internal leading; when that is not
  // positive the cell height is used.
  const int32_t EmSize = M.Height - M.InternalLeading > 0 ? M.Height - M.InternalLeading : M.Height;
  const TFontStyles St = Font().Style();
  std::string Deco;
  if (St.Contains(fsUnderline)) Deco = "underline";
  if (St.Contains(fsStrikeOut)) Deco += Deco.empty() ? "line-through" : " line-through";
  // y is the baseline, Ascent below the cell's top. textLength fits the glyphs to the width
  // measured here, so the viewer's font covers the same span, and xml:space keeps runs of spaces.
  FBody += "<text" + Attr("x", double(X)) + Attr("y", double(Y + M.Ascent)) + " font-family=\"" +
           XmlEscape(Font().Name()) + ", " + GenericFamily(Font().Name()) + "\"" +
           Attr("font-size", EmSize) + (St.Contains(fsBold) ? " font-weight=\"bold\"" : "") +
           (St.Contains(fsItalic) ? " font-style=\"italic\"" : "") +
           (Deco.empty() ? "" : " text-decoration=\"" + Deco + "\"") + " fill=\"" +
           ColorText(Font().Color()) + "\"" +
           (Width > 0 ? Attr("textLength", Width) : std::string()) + " xml:space=\"preserve\"" +
           Turn + ">" + Shown + "</text>\n";
}

void TSvgCanvas::RecordText(int64_t X, int64_t Y, std::string_view Text, const TClipBox* Clip) {
  if (Clip == nullptr) {
    // Without a clip, a solid brush fills only the text cell behind the text.
    EmitText(X, Y, Text, Brush().Style() == bsSolid);
    return;
  }
  // A clipped text gets its own clipPath group inside any open one, and a solid brush fills the
  // whole clip box rather than the text cell.
  const std::string Box = "rect" + Attr("x", double(Clip->L)) + Attr("y", double(Clip->T)) +
                          Attr("width", double(Clip->R - Clip->L)) +
                          Attr("height", double(Clip->B - Clip->T));
  const std::string Id = NewId('c');
  FBody +=
      "<clipPath id=\"" + Id + "\"><" + Box + "/></clipPath>\n<g clip-path=\"url(#" + Id + ")\">\n";
  if (Brush().Style() == bsSolid)
    FBody += ElementText(Box, ColorText(Brush().Color()), nullptr, "");
  EmitText(X, Y, Text, false);
  FBody += "</g>\n";
}

// ---- Pictures ----------------------------------------------------------------------------------

void TSvgCanvas::RecordImage(const TBitmap& Picture, const vectorshapes::TImagePlacement& P,
                             bool UseTransparency) {
  const auto [SL, ST, SR, SB, X0, Y0, X1, Y1, Smooth] = P;
  // An empty or reversed source box, or a destination of zero width or height, draws nothing.
  if (SL >= SR || ST >= SB || X0 == X1 || Y0 == Y1) return;
  Begin();
  // The destination corners may be reversed; the box uses the smaller corner and absolute sizes,
  // and reversal is applied below as a mirror.
  const double L = std::min(X0, X1), T = std::min(Y0, Y1), W = std::fabs(X1 - X0),
               H = std::fabs(Y1 - Y0);
  const std::string Box = Attr("x", L) + Attr("y", T) + Attr("width", W) + Attr("height", H);
  const TCopyMode Mode = CopyMode();
  if (Mode == cmBlackness || Mode == cmWhiteness) {
    FBody += ElementText("rect" + Box, Mode == cmBlackness ? "#000000" : "#ffffff", nullptr, "");
    return;
  }
  const int32_t Cw = static_cast<int32_t>(SR - SL), Ch = static_cast<int32_t>(SB - ST);
  // Only the source box's pixels are copied, row by row through ScanLine, into a tightly packed
  // buffer.
  std::vector<uint32_t> Pixels(static_cast<std::size_t>(Cw) * static_cast<std::size_t>(Ch));
  for (int32_t Y = 0; Y < Ch; ++Y) {
    const uint32_t* Row = Picture.ScanLine(static_cast<int32_t>(ST + Y)) + SL;
    std::copy(Row, Row + Cw, Pixels.begin() + static_cast<std::ptrdiff_t>(Y) * Cw);
  }
  TPixelFormat Format = Picture.PixelFormat();
  if (Mode == cmNotSrcCopy) {
    // Inverting flips the three colour bytes and keeps the high byte; the result is written as
    // 24-bit rather than in the picture's own format.
    for (uint32_t& P : Pixels) P ^= 0x00FFFFFF;
    Format = pf24bit;
  }
  const std::string Rendering =
      Smooth ? "" : " image-rendering=\"optimizeSpeed\" style=\"image-rendering:pixelated\"";
  const bool Mirror = (X1 < X0) || (Y1 < Y0);
  // matrix(-1 0 0 1 X0+X1 0) maps x to X0+X1-x, flipping the box onto itself: X0 10 and X1 2 give
  // L 2 and W 8, and 2 and 10 swap places.
  if (Mirror)
    FBody += "<g transform=\"matrix(" + std::string(X1 < X0 ? "-1" : "1") + " 0 0 " +
             (Y1 < Y0 ? "-1" : "1") + " " + Num(X1 < X0 ? X0 + X1 : 0) + " " +
             Num(Y1 < Y0 ? Y0 + Y1 : 0) + ")\">\n";
  std::string MaskRef;
  if (UseTransparency) {
    // The mask tests the picture's own pixels, before any inversion, against its transparent
    // colour.
    const TColor Clear = Picture.TransparentColor();
    std::vector<uint32_t> Mask(Pixels.size());
    for (int32_t Y = 0; Y < Ch; ++Y) {
      const uint32_t* Row = Picture.ScanLine(static_cast<int32_t>(ST + Y)) + SL;
      for (int32_t X = 0; X < Cw; ++X)
        Mask[static_cast<std::size_t>(Y) * Cw + X] = Row[X] == Clear ? clBlack : clWhite;
    }
    const std::string Id = NewId('m');
    // The mask image shares the picture's box, rendering and mirror group, so its pixels line up
    // with the picture's.
    FBody += "<mask id=\"" + Id + "\"><image" + Box + " preserveAspectRatio=\"none\"" + Rendering +
             " xlink:href=\"" + PngDataUri(Mask, Cw, Ch, pf1bit) + "\"/></mask>\n";
    MaskRef = " mask=\"url(#" + Id + ")\"";
  }
  FBody += "<image" + Box + " preserveAspectRatio=\"none\"" + Rendering + MaskRef +
           " xlink:href=\"" + PngDataUri(Pixels, Cw, Ch, Format) + "\"/>\n";
  if (Mirror) FBody += "</g>\n";
}

// ---- The document ------------------------------------------------------------------------------

std::string TSvgCanvas::SvgText() const {
  // Width and height match the viewBox, so one user unit is one device pixel.
  std::string S = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                  "xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\"" +
                  Attr("width", Width()) + Attr("height", Height()) + " viewBox=\"0 0 " +
                  std::to_string(Width()) + " " + std::to_string(Height()) + "\">\n";
  S += FBody;
  // Being const, SvgText appends the pending run without flushing it, so the canvas can go on
  // collecting into FRun.
  S += RunText(FRun, FRunPhase);
  // An open clip group is closed only in the returned text; FBody keeps it open for later drawing.
  if (FGroup.On) S += "</g>\n";
  S += "</svg>\n";
  return S;
}

void TSvgCanvas::SaveToStream(TStream& Stream) const {
  const std::string S = SvgText();
  Stream.WriteBuffer(S.data(), static_cast<int64_t>(S.size()));
}

void TSvgCanvas::SaveToFile(const std::string& FileName) const {
  TFileStream F(FileName, fmCreate);
  SaveToStream(F);
}

} // namespace zef
