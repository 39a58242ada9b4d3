// TPdfCanvas: the canvas calls mapped onto cairo's PDF surface, page by page.
#include "graphics/pdfcanvas.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <mutex>
#include <numbers>
#include <tuple>

#include "graphics/cairopaths.h"
#include "graphics/fonts.h"
#include "graphics/textlayout.h"
#include "graphics/vectorshapes.h"
#include "rtl/streams.h"
#include "rtl/strings.h"

namespace zef {

namespace vs = vectorshapes;
namespace cp = cairopaths;

// The document: cairo's surface and context, writing through a TStream. An error the stream
// raised inside cairo's write callback is kept and raised again once cairo returns.
struct TPdfCanvas::TDocument {
  TStream* Stream = nullptr;
  cairo_surface_t* Surface = nullptr;
  cairo_t* Cr = nullptr;
  std::exception_ptr Error;
  bool Discard = false;             // closing without completing: writes nothing more
  double PointsPerPixelX = 1;       // page pixels to points
  double PointsPerPixelY = 1;
  const TPdfCanvas* Selected = nullptr; // whose transform and clip the context holds
  TClipBox SelectedClip;

  ~TDocument() {
    Discard = true;
    if (Cr != nullptr) cairo_destroy(Cr);
    if (Surface != nullptr) cairo_surface_destroy(Surface);
  }

  static cairo_status_t Write(void* Closure, const unsigned char* Data, unsigned int Length) {
    auto* D = static_cast<TDocument*>(Closure);
    if (D->Discard) return CAIRO_STATUS_SUCCESS;
    if (D->Error) return CAIRO_STATUS_WRITE_ERROR;
    try {
      D->Stream->WriteBuffer(Data, Length);
    } catch (...) {
      D->Error = std::current_exception();
      return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
  }

  // Raises the stream's error, or cairo's when it failed on its own (out of memory).
  void Check() const {
    if (Error) std::rethrow_exception(Error);
    cairo_status_t S = cairo_status(Cr);
    if (S == CAIRO_STATUS_SUCCESS) S = cairo_surface_status(Surface);
    if (S != CAIRO_STATUS_SUCCESS)
      throw EInvalidGraphic(std::string("PDF output failed: ") + cairo_status_to_string(S));
  }
};

namespace {

void SetColor(cairo_t* Cr, TColor C) {
  const TColor Rgb = ColorToRGB(C);
  cairo_set_source_rgb(Cr, GetRValue(Rgb) / 255.0, GetGValue(Rgb) / 255.0,
                       GetBValue(Rgb) / 255.0);
}

// $00BBGGRR to cairo's native 0xAARRGGBB, opaque.
uint32_t CairoPixel(uint32_t P) {
  return 0xFF000000u | ((P & 0xFF) << 16) | (P & 0xFF00) | ((P >> 16) & 0xFF);
}

// The text as drawn: control characters left out (they take no room), malformed UTF-8 as
// U+FFFD.
std::string DrawnText(std::string_view Text) {
  std::string R;
  R.reserve(Text.size());
  for (std::size_t I = 0; I < Text.size();) {
    const char32_t C = NextCodePoint(Text, I);
    if (C < 0x20 || (C >= 0x7F && C <= 0x9F)) continue;
    AppendUtf8(R, C);
  }
  return R;
}

// The outline fonts text is drawn in: fontconfig's choice for a family and style, and for
// characters that font lacks the font engine's fallback choice, opened with FreeType and kept
// for the life of the process. The fontconfig configuration is our own and is released at
// exit; no fontconfig pattern outlives a lookup.
class TOutlineFonts {
public:
  ~TOutlineFonts() {
    if (FConfig != nullptr) FcConfigDestroy(FConfig);
  }

  // The face for Family (empty: the default sans-serif face), or null when there is none.
  cairo_font_face_t* Face(const std::string& Family, bool Bold, bool Italic) {
    const std::lock_guard<std::mutex> Lock(FMutex);
    const auto Key = std::make_tuple(Family, Bold, Italic);
    if (const auto It = FFaces.find(Key); It != FFaces.end()) return It->second;
    cairo_font_face_t*& Face = FFaces[Key];
    if (FConfig == nullptr) FConfig = FcInitLoadConfigAndFonts();
    if (FConfig == nullptr) return Face;
    FcPattern* Pattern = FcPatternCreate();
    const std::string Name = Family.empty() ? "sans-serif" : Family;
    FcPatternAddString(Pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Name.c_str()));
    FcPatternAddInteger(Pattern, FC_WEIGHT, Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(Pattern, FC_SLANT, Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(Pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(FConfig, Pattern, FcMatchPattern);
    FcDefaultSubstitute(Pattern);
    FcResult Result = FcResultNoMatch;
    TFontFile File;
    if (FcPattern* Found = FcFontMatch(FConfig, Pattern, &Result)) {
      FcChar8* Path = nullptr;
      if (FcPatternGetString(Found, FC_FILE, 0, &Path) == FcResultMatch && Path != nullptr)
        File.Path = reinterpret_cast<const char*>(Path);
      int Index = 0;
      if (FcPatternGetInteger(Found, FC_INDEX, 0, &Index) == FcResultMatch) File.Index = Index;
      FcPatternDestroy(Found);
    }
    FcPatternDestroy(Pattern);
    return Face = OpenLocked(File, Bold, Italic);
  }

  // The face that draws C in text shown in Main (a face of Family, Bold and Italic): Main
  // when its font has C, else the font engine's fallback for C, else Main (which shows its
  // missing-glyph box).
  cairo_font_face_t* FaceFor(cairo_font_face_t* Main, const std::string& Family, bool Bold,
                             bool Italic, char32_t C) {
    {
      const std::lock_guard<std::mutex> Lock(FMutex);
      const auto* Ft = static_cast<FT_Face>(cairo_font_face_get_user_data(Main, &FaceKey));
      if (Ft == nullptr || FT_Get_Char_Index(const_cast<FT_Face>(Ft), C) != 0) return Main;
    }
    const TFontFile File = FallbackFontFile(Family, Bold, Italic, C);
    if (File.Path.empty()) return Main;
    const std::lock_guard<std::mutex> Lock(FMutex);
    cairo_font_face_t* Face = OpenLocked(File, Bold, Italic);
    return Face != nullptr ? Face : Main;
  }

  // The cached face of File, or null when FreeType cannot open it as an outline font. Bold
  // and italic are synthesised when the file's face lacks them.
  cairo_font_face_t* Open(const TFontFile& File, bool Bold, bool Italic) {
    const std::lock_guard<std::mutex> Lock(FMutex);
    return OpenLocked(File, Bold, Italic);
  }

private:
  static inline const cairo_user_data_key_t FaceKey{};

  // Open with FMutex held.
  cairo_font_face_t* OpenLocked(const TFontFile& File, bool Bold, bool Italic) {
    const auto Key = std::make_tuple(File.Path, File.Index, Bold, Italic);
    if (const auto It = FFiles.find(Key); It != FFiles.end()) return It->second;
    cairo_font_face_t*& Face = FFiles[Key];
    if (FLibrary == nullptr && FT_Init_FreeType(&FLibrary) != 0) FLibrary = nullptr;
    FT_Face Ft = nullptr;
    if (FLibrary == nullptr || File.Path.empty() ||
        FT_New_Face(FLibrary, File.Path.c_str(), File.Index, &Ft) != 0)
      return Face;
    if (!FT_IS_SCALABLE(Ft)) {
      FT_Done_Face(Ft);
      return Face;
    }
    Face = cairo_ft_font_face_create_for_ft_face(Ft, 0);
    // The FreeType face lives as long as cairo's font face.
    cairo_font_face_set_user_data(Face, &FaceKey, Ft,
                                  [](void* F) { FT_Done_Face(static_cast<FT_Face>(F)); });
    unsigned int Synthesis = 0;
    if (Bold && (Ft->style_flags & FT_STYLE_FLAG_BOLD) == 0) Synthesis |= CAIRO_FT_SYNTHESIZE_BOLD;
    if (Italic && (Ft->style_flags & FT_STYLE_FLAG_ITALIC) == 0)
      Synthesis |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
    cairo_ft_font_face_set_synthesize(Face, Synthesis);
    return Face;
  }

  std::mutex FMutex;
  FT_Library FLibrary = nullptr;
  FcConfig* FConfig = nullptr;
  std::map<std::tuple<std::string, bool, bool>, cairo_font_face_t*> FFaces;
  std::map<std::tuple<std::string, int32_t, bool, bool>, cairo_font_face_t*> FFiles;
};

TOutlineFonts& OutlineFonts() {
  static TOutlineFonts Fonts;
  return Fonts;
}

} // namespace

TPdfCanvas::TPdfCanvas() : TVectorCanvas(0, 0) {}

TPdfCanvas::TPdfCanvas(TPdfCanvas& Page, const TRect& Dest, int32_t Width, int32_t Height)
    : TVectorCanvas(Width, Height), FDocument(Page.FDocument) {
  Page.FlushRun(); // what the page drew so far stays under the view
  const int32_t W = this->Width(), H = this->Height();
  FOffsetX = Page.FOffsetX + Page.FScaleX * (double(Dest.Left) + Page.Origin().X);
  FOffsetY = Page.FOffsetY + Page.FScaleY * (double(Dest.Top) + Page.Origin().Y);
  FScaleX = W > 0 ? Page.FScaleX * (double(Dest.Right) - Dest.Left) / W : 0;
  FScaleY = H > 0 ? Page.FScaleY * (double(Dest.Bottom) - Dest.Top) / H : 0;
}

TPdfCanvas::~TPdfCanvas() {
  if (FDocument != nullptr && FOwnDocument == nullptr) {
    FlushRun();
    if (FDocument->Selected == this) FDocument->Selected = nullptr;
  }
}

// ---- Documents ---------------------------------------------------------------------------------

void TPdfCanvas::BeginDocument(TStream& Stream, const std::string& Title, int32_t Width,
                               int32_t Height, double WidthPt, double HeightPt) {
  CloseDocument();
  auto D = std::make_unique<TDocument>();
  D->Stream = &Stream;
  SetPictureSize(std::max(1, Width), std::max(1, Height));
  D->PointsPerPixelX = WidthPt / this->Width();
  D->PointsPerPixelY = HeightPt / this->Height();
  D->Surface = cairo_pdf_surface_create_for_stream(&TDocument::Write, D.get(), WidthPt, HeightPt);
  if (!Title.empty())
    cairo_pdf_surface_set_metadata(D->Surface, CAIRO_PDF_METADATA_TITLE, Title.c_str());
  cairo_pdf_surface_set_metadata(D->Surface, CAIRO_PDF_METADATA_CREATOR, "ZEF");
  D->Cr = cairo_create(D->Surface);
  D->Check();
  FOwnDocument = std::move(D);
  FDocument = FOwnDocument.get();
  FRun.clear();
  FPhase = 0;
}

bool TPdfCanvas::HasDocument() const { return FDocument != nullptr; }

void TPdfCanvas::EndPage(bool Last) {
  if (FOwnDocument == nullptr) return;
  FlushRun();
  cairo_show_page(FDocument->Cr);
  if (Last) cairo_surface_finish(FDocument->Surface);
  try {
    FDocument->Check();
  } catch (...) {
    CloseDocument();
    throw;
  }
  if (Last) CloseDocument();
}

void TPdfCanvas::NewPage() { EndPage(false); }

void TPdfCanvas::EndDocument() { EndPage(true); }

void TPdfCanvas::CloseDocument() {
  FRun.clear();
  FOwnDocument.reset();
  FDocument = nullptr;
  SetPictureSize(0, 0);
}

// ---- Transform and clip ------------------------------------------------------------------------

void TPdfCanvas::Select(const TClipBox& C) {
  TDocument& D = *FDocument;
  if (D.Selected == this && D.SelectedClip == C) return;
  cairo_t* Cr = D.Cr;
  cairo_identity_matrix(Cr);
  cairo_scale(Cr, D.PointsPerPixelX, D.PointsPerPixelY);
  cairo_translate(Cr, FOffsetX, FOffsetY);
  cairo_scale(Cr, FScaleX, FScaleY);
  // Always clipped to the page or view, so that a view stays in its rectangle.
  cairo_reset_clip(Cr);
  cairo_rectangle(Cr, double(C.L), double(C.T), double(C.R - C.L), double(C.B - C.T));
  cairo_clip(Cr);
  D.Selected = this;
  D.SelectedClip = C;
}

// cairo holds page coordinates (points) in 24.8 fixed point, about +-8 million: geometry much
// farther out would wrap around onto the page. Drawing is kept within Reach() pixels of the
// picture's origin, a quarter of that range: lines and polygons are cut there (exactly, as far
// as the page shows), boxes and ellipses are clamped to it, and text, arcs and pictures that
// reach beyond it are left out (text and pictures cannot reach the page from there).
double TPdfCanvas::Reach() const {
  return 2e6 / std::max(FDocument->PointsPerPixelX * FScaleX, FDocument->PointsPerPixelY * FScaleY);
}

// A rectangle path of the box clamped to the reach.
void TPdfCanvas::BoxPath(double L, double T, double R, double B) {
  const double Far = Reach();
  L = std::clamp(L, -Far, Far);
  T = std::clamp(T, -Far, Far);
  R = std::clamp(R, -Far, Far);
  B = std::clamp(B, -Far, Far);
  cairo_rectangle(FDocument->Cr, L, T, R - L, B - T);
}

bool TPdfCanvas::BeginElement() {
  if (FDocument == nullptr || !(FScaleX > 0) || !(FScaleY > 0)) return false;
  FlushRun();
  Select(WantedClip());
  return true;
}

// ---- Paint -------------------------------------------------------------------------------------

TPdfCanvas::TStroke TPdfCanvas::CurrentStroke(bool Dashed) const {
  TStroke S;
  S.Width = std::max<int32_t>(1, Pen().Width());
  S.Color = PenDrawColor();
  S.Style = (Dashed && S.Width <= 1) ? Pen().Style() : psSolid;
  S.Gap = (!vs::DashLengths(S.Style).empty() && Brush().Style() == bsSolid) ? Brush().Color()
                                                                             : clNone;
  return S;
}

// The brush as cairo's source: its colour (black or white for those pen modes when
// UsePenMode), or an 8 x 8 pattern of the hatch aligned to the page.
void TPdfCanvas::SetBrushSource(bool UsePenMode) {
  cairo_t* Cr = FDocument->Cr;
  TColor Color = Brush().Color();
  if (UsePenMode && Pen().Mode() == pmBlack) Color = clBlack;
  if (UsePenMode && Pen().Mode() == pmWhite) Color = clWhite;
  if (Brush().Style() == bsSolid) {
    SetColor(Cr, Color);
    return;
  }
  cairo_pattern_t* Pattern = cp::HatchPattern(Brush().Style(), CairoPixel(ColorToRGB(Color)));
  cairo_set_source(Cr, Pattern);
  cairo_pattern_destroy(Pattern);
}

void TPdfCanvas::StrokePath(const TStroke& S, double Phase) {
  cp::StrokePath(FDocument->Cr, SetColor, S.Color, S.Gap, S.Width, S.Style, Phase);
}

// A box filled in the pen colour: the outline of a shape too small to have an inside.
void TPdfCanvas::RecordPenBox(int64_t L, int64_t T, int64_t R, int64_t B) {
  cairo_t* Cr = FDocument->Cr;
  SetColor(Cr, CurrentStroke(false).Color);
  BoxPath(double(L), double(T), double(R), double(B));
  cairo_fill(Cr);
}

// Strokes the line through P with its dash pattern starting at Phase, in pieces within the
// reach, each with the dash position where it starts.
void TPdfCanvas::StrokeLine(const std::vector<vs::TPointD>& P, const TStroke& S, double Phase) {
  cairo_t* Cr = FDocument->Cr;
  cp::LinePieces(Cr, P, Reach(), Phase, [&](double PiecePhase) {
    StrokePath(S, PiecePhase);
    cairo_new_path(Cr);
  });
}

// Fills the current path with the brush (when Fill) and strokes it with the pen (when
// Stroke), then clears it.
void TPdfCanvas::PaintPath(bool Fill, bool Stroke, bool EvenOdd) {
  cairo_t* Cr = FDocument->Cr;
  cairo_set_fill_rule(Cr, EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  if (Fill) {
    SetBrushSource(true);
    cairo_fill_preserve(Cr);
  }
  if (Stroke) StrokePath(CurrentStroke(true), 0);
  cairo_new_path(Cr);
}

// ---- Lines -------------------------------------------------------------------------------------

void TPdfCanvas::FlushRun() {
  if (FRun.size() >= 2 && FDocument != nullptr) {
    Select(FRunClip);
    cairo_new_path(FDocument->Cr);
    StrokeLine(vs::PenPath(FRun, FRunStroke.Width), FRunStroke, FRunPhase);
  }
  FRun.clear();
}

void TPdfCanvas::LineTo(int32_t X, int32_t Y) {
  const TPoint From = PenPos();
  SetPenPos({X, Y});
  if (!PenVisible() || FDocument == nullptr) return;
  const TPoint O = Origin();
  const TPt A{int64_t(From.X) + O.X, int64_t(From.Y) + O.Y}, B{int64_t(X) + O.X, int64_t(Y) + O.Y};
  if (A == B) return; // nothing to draw: the end point is left out
  const TStroke S = CurrentStroke(true);
  if (!FRun.empty() && FRun.back() == A && FRunStroke == S && FRunClip == WantedClip()) {
    FRun.push_back(B);
  } else {
    if (!BeginElement()) return;
    FRun = {A, B};
    FRunStroke = S;
    FRunClip = WantedClip();
    FRunPhase = FPhase;
  }
  FPhase += std::hypot(double(B.X - A.X), double(B.Y - A.Y));
}

void TPdfCanvas::Polyline(const TPoint* Points, std::size_t Count) {
  if (Count < 2 || !PenVisible() || !BeginElement()) return;
  std::vector<TPt> P;
  const TPoint O = Origin();
  for (std::size_t I = 0; I < Count; ++I) {
    const TPt Q{int64_t(Points[I].X) + O.X, int64_t(Points[I].Y) + O.Y};
    if (P.empty() || !(P.back() == Q)) P.push_back(Q);
  }
  if (P.size() < 2) return;
  const TStroke S = CurrentStroke(true);
  StrokeLine(vs::PenPath(P, S.Width), S, 0);
}

void TPdfCanvas::Polygon(const TPoint* Points, std::size_t Count) {
  if (Count < 2) return;
  const bool HasPen = PenVisible(), HasFill = BrushVisible();
  if ((!HasPen && !HasFill) || !BeginElement()) return;
  // The vertices are pixel centres, for the outline and the fill alike.
  const double S = HasPen ? vs::PenOffset(Pen().Width()) : 0.5;
  const TPoint O = Origin();
  std::vector<vs::TPointD> P(Count);
  for (std::size_t I = 0; I < Count; ++I)
    P[I] = {double(int64_t(Points[I].X) + O.X) + S, double(int64_t(Points[I].Y) + O.Y) + S};
  const double Far = Reach();
  if (std::any_of(P.begin(), P.end(),
                  [Far](const vs::TPointD& Q) { return std::fabs(Q.X) > Far || std::fabs(Q.Y) > Far; }))
    P = cp::ClipPolygon(std::move(P), Far);
  cairo_t* Cr = FDocument->Cr;
  for (const vs::TPointD& Q : P) cairo_line_to(Cr, Q.X, Q.Y);
  cairo_close_path(Cr);
  PaintPath(HasFill, HasPen, true);
}

// ---- Boxes and ellipses -----------------------------------------------------------------------

void TPdfCanvas::RecordBox(const TBoxShape& Shape) {
  cairo_t* Cr = FDocument->Cr;
  const double Far = Reach();
  TBoxShape S = Shape;
  for (double* V : {&S.L, &S.T, &S.R, &S.B}) *V = std::clamp(*V, -Far, Far);
  cp::BoxPath(Cr, S.L, S.T, S.R, S.B, S.Rx, S.Ry, S.IsEllipse);
  PaintPath(S.HasFill, S.HasPen, false);
}

void TPdfCanvas::FillRect(const TRect& R) {
  if (Brush().Style() == bsClear) return;
  int64_t L, T, Rt, B;
  if (!DeviceBox(R, L, T, Rt, B) || !BeginElement()) return;
  BoxPath(double(L), double(T), double(Rt), double(B));
  SetBrushSource(false);
  cairo_fill(FDocument->Cr);
}

void TPdfCanvas::FrameRect(const TRect& R) {
  if (Brush().Style() == bsClear) return;
  int64_t L, T, Rt, B;
  if (!DeviceBox(R, L, T, Rt, B) || !BeginElement()) return;
  cairo_t* Cr = FDocument->Cr;
  SetColor(Cr, Brush().Color());
  // The one-pixel ring between the box and the box one pixel inside it.
  BoxPath(double(L), double(T), double(Rt), double(B));
  if (Rt - L > 2 && B - T > 2) BoxPath(double(L + 1), double(T + 1), double(Rt - 1), double(B - 1));
  cairo_set_fill_rule(Cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(Cr);
}

// ---- Arcs, pies and chords ----------------------------------------------------------------------

void TPdfCanvas::RecordArc(TArcKind Kind, const vectorshapes::TArcGeometry& A, bool HasPen,
                           bool HasFill) {
  const double Far = Reach();
  if (std::fabs(A.Cx) + A.Rx > Far || std::fabs(A.Cy) + A.Ry > Far) return;
  cp::ArcPath(FDocument->Cr, A, Kind == akPie, Kind != akArc);
  PaintPath(HasFill, HasPen, false);
}

// ---- Pixels ------------------------------------------------------------------------------------

void TPdfCanvas::SetPixels(int32_t X, int32_t Y, TColor Color) {
  if (!BeginElement()) return;
  const TPoint O = Origin();
  cairo_t* Cr = FDocument->Cr;
  SetColor(Cr, Color);
  const double L = double(int64_t(X) + O.X), T = double(int64_t(Y) + O.Y);
  BoxPath(L, T, L + 1, T + 1);
  cairo_fill(Cr);
}

// ---- Text --------------------------------------------------------------------------------------

// Shows Run in the context's font with the baseline at y = Baseline, its first character at
// x = PenX; returns the pen position after it. Each cluster starts where the font engine's
// advances put it, so the text ends where TextWidth says whatever the outline font's own
// advances.
double TPdfCanvas::ShowRun(std::string_view Run, double PenX, double Baseline) {
  cairo_t* Cr = FDocument->Cr;
  cairo_glyph_t* Glyphs = nullptr;
  cairo_text_cluster_t* Clusters = nullptr;
  int GlyphCount = 0, ClusterCount = 0;
  cairo_text_cluster_flags_t Flags{};
  if (cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(Cr), 0, Baseline, Run.data(),
                                       static_cast<int>(Run.size()), &Glyphs, &GlyphCount,
                                       &Clusters, &ClusterCount, &Flags) == CAIRO_STATUS_SUCCESS) {
    std::size_t Byte = 0;
    int G = 0;
    const bool Backward = (Flags & CAIRO_TEXT_CLUSTER_FLAG_BACKWARD) != 0;
    for (int C = 0; C < ClusterCount; ++C) {
      const int First = Backward ? GlyphCount - G - Clusters[C].num_glyphs : G;
      const double Base = Clusters[C].num_glyphs > 0 ? Glyphs[First].x : 0;
      for (int K = 0; K < Clusters[C].num_glyphs; ++K)
        Glyphs[First + K].x = Glyphs[First + K].x - Base + PenX;
      PenX += TextWidth(Run.substr(Byte, std::size_t(Clusters[C].num_bytes)));
      Byte += std::size_t(Clusters[C].num_bytes);
      G += Clusters[C].num_glyphs;
    }
    cairo_show_text_glyphs(Cr, Run.data(), static_cast<int>(Run.size()), Glyphs, GlyphCount,
                           Clusters, ClusterCount, Flags);
  } else {
    PenX += TextWidth(Run);
  }
  cairo_glyph_free(Glyphs);
  cairo_text_cluster_free(Clusters);
  return PenX;
}

// The text with its cell's top-left corner at device (X, Y), rotated about that point.
void TPdfCanvas::EmitText(int64_t X, int64_t Y, std::string_view Text, bool Background) {
  const double Far = Reach();
  if (std::fabs(double(X)) > Far || std::fabs(double(Y)) > Far) return;
  const TTextMetrics M = GetTextMetrics(Font());
  const std::string Shown = DrawnText(Text);
  const int32_t Width = TextWidth(Shown);
  cairo_t* Cr = FDocument->Cr;
  cairo_save(Cr);
  cairo_translate(Cr, double(X), double(Y));
  cairo_rotate(Cr, -Font().Orientation() / 10.0 * std::numbers::pi / 180);
  if (Background && Width > 0) {
    SetColor(Cr, Brush().Color());
    cairo_rectangle(Cr, 0, 0, Width, M.Height);
    cairo_fill(Cr);
  }
  const TGlyphRunText Shaped = Shown.empty() ? TGlyphRunText{} : ShapedGlyphs(Font(), Shown);
  if (Shaped.Shaped) {
    SetColor(Cr, Font().Color());
    ShowShaped(Shown, Shaped, M.Ascent);
    DrawDecorations(Width);
  } else if (!Shown.empty()) {
    const TFontStyles St = Font().Style();
    const bool Bold = St.Contains(fsBold), Italic = St.Contains(fsItalic);
    // The built-in bitmap font has no outlines: its text is shown in the default sans face.
    const std::string Family = M.Scalable ? Font().Name() : std::string();
    cairo_font_face_t* Main = OutlineFonts().Face(Family, Bold, Italic);
    if (Main == nullptr) {
      cairo_restore(Cr);
      return;
    }
    const int32_t EmSize =
        M.Height - M.InternalLeading > 0 ? M.Height - M.InternalLeading : M.Height;
    SetColor(Cr, Font().Color());
    // Runs of characters drawn from the same font, each starting where the font engine's
    // advances put it.
    double PenX = 0;
    std::size_t RunStart = 0;
    cairo_font_face_t* RunFace = nullptr;
    for (std::size_t I = 0; I <= Shown.size();) {
      const std::size_t At = I;
      cairo_font_face_t* Face = nullptr;
      if (I < Shown.size())
        Face = OutlineFonts().FaceFor(Main, Family, Bold, Italic, NextCodePoint(Shown, I));
      else
        ++I;
      if (Face == RunFace) continue;
      if (RunFace != nullptr) {
        cairo_set_font_face(Cr, RunFace);
        cairo_set_font_size(Cr, EmSize);
        PenX = ShowRun(std::string_view(Shown).substr(RunStart, At - RunStart), PenX, M.Ascent);
      }
      RunFace = Face;
      RunStart = At;
    }
    DrawDecorations(Width);
  }
  cairo_restore(Cr);
}

// Underline and strike-out of text Width pixels long, in the current colour.
void TPdfCanvas::DrawDecorations(int32_t Width) {
  cairo_t* Cr = FDocument->Cr;
  const TFontStyles St = Font().Style();
  const TTextDecorations Deco = CurrentFontEngine()->Face(Font())->Decorations();
  if (St.Contains(fsUnderline)) cairo_rectangle(Cr, 0, Deco.UnderlineTop, Width, Deco.UnderlineThickness);
  if (St.Contains(fsStrikeOut)) cairo_rectangle(Cr, 0, Deco.StrikeOutTop, Width, Deco.StrikeOutThickness);
  cairo_fill(Cr);
}

// Shows the shaped glyphs of Text run by run in their font files at the engine's em size, at
// the engine's positions, with the bytes of each cluster attached so that copied text gives
// the characters.
void TPdfCanvas::ShowShaped(const std::string& Text, const TGlyphRunText& Shaped, double Baseline) {
  cairo_t* Cr = FDocument->Cr;
  const TFontStyles St = Font().Style();
  const bool Bold = St.Contains(fsBold), Italic = St.Contains(fsItalic);
  std::vector<cairo_glyph_t> Glyphs;
  std::vector<cairo_text_cluster_t> Clusters;
  for (const TGlyphRunText::TRun& Run : Shaped.Runs) {
    cairo_font_face_t* Face = OutlineFonts().Open(Shaped.Files[Run.File], Bold, Italic);
    if (Face == nullptr || Run.Glyphs.empty() || Run.TextEnd > Text.size() || Run.TextStart >= Run.TextEnd)
      continue;
    cairo_set_font_face(Cr, Face);
    cairo_set_font_size(Cr, Shaped.EmPixels);
    Glyphs.clear();
    for (const auto& G : Run.Glyphs) Glyphs.push_back({G.Glyph, G.X, Baseline + G.Y});
    // Clusters in the order of the text: glyphs from the first (left to right) or from the
    // last (right to left); each cluster's bytes reach to the next cluster's first byte.
    Clusters.clear();
    const std::size_t N = Run.Glyphs.size();
    bool Ordered = true;
    std::size_t Previous = Run.TextStart;
    for (std::size_t K = 0; K < N;) {
      const auto& G = Run.Glyphs[Run.RightToLeft ? N - 1 - K : K];
      std::size_t Count = 0;
      while (K < N && Run.Glyphs[Run.RightToLeft ? N - 1 - K : K].Cluster == G.Cluster) ++K, ++Count;
      const std::size_t Start = Clusters.empty() ? Run.TextStart : G.Cluster;
      if (Start < Previous || Start >= Run.TextEnd) Ordered = false;
      if (!Clusters.empty()) Clusters.back().num_bytes = static_cast<int>(Start - Previous);
      Clusters.push_back({0, static_cast<int>(Count)});
      Previous = Start;
    }
    if (!Clusters.empty()) Clusters.back().num_bytes = static_cast<int>(Run.TextEnd - Previous);
    const bool Mapped = Ordered && std::all_of(Clusters.begin(), Clusters.end(),
                                               [](const cairo_text_cluster_t& C) { return C.num_bytes > 0; });
    if (Mapped)
      cairo_show_text_glyphs(Cr, Text.data() + Run.TextStart, static_cast<int>(Run.TextEnd - Run.TextStart),
                             Glyphs.data(), static_cast<int>(Glyphs.size()), Clusters.data(),
                             static_cast<int>(Clusters.size()),
                             Run.RightToLeft ? CAIRO_TEXT_CLUSTER_FLAG_BACKWARD : cairo_text_cluster_flags_t{});
    else
      cairo_show_glyphs(Cr, Glyphs.data(), static_cast<int>(Glyphs.size()));
  }
}

void TPdfCanvas::RecordText(int64_t X, int64_t Y, std::string_view Text, const TClipBox* Box) {
  if (Box == nullptr) {
    EmitText(X, Y, Text, Brush().Style() == bsSolid);
    return;
  }
  cairo_t* Cr = FDocument->Cr;
  cairo_save(Cr);
  BoxPath(double(Box->L), double(Box->T), double(Box->R), double(Box->B));
  cairo_clip_preserve(Cr);
  if (Brush().Style() == bsSolid) {
    SetColor(Cr, Brush().Color());
    cairo_fill(Cr);
  }
  cairo_new_path(Cr);
  EmitText(X, Y, Text, false);
  cairo_restore(Cr);
}

// ---- Pictures ----------------------------------------------------------------------------------

void TPdfCanvas::RecordImage(const TBitmap& Picture, const vectorshapes::TImagePlacement& P,
                             bool UseTransparency) {
  const auto [SL, ST, SR, SB, X0, Y0, X1, Y1, Smooth] = P;
  if (SL >= SR || ST >= SB || X0 == X1 || Y0 == Y1 || !BeginElement()) return;
  const double Far = Reach();
  if (std::max({std::fabs(X0), std::fabs(Y0), std::fabs(X1), std::fabs(Y1)}) > Far) return;
  cairo_t* Cr = FDocument->Cr;
  const TCopyMode Mode = CopyMode();
  if (Mode == cmBlackness || Mode == cmWhiteness) {
    SetColor(Cr, Mode == cmBlackness ? clBlack : clWhite);
    BoxPath(std::min(X0, X1), std::min(Y0, Y1), std::max(X0, X1), std::max(Y0, Y1));
    cairo_fill(Cr);
    return;
  }
  const int32_t Cw = static_cast<int32_t>(SR - SL), Ch = static_cast<int32_t>(SB - ST);
  cairo_surface_t* Image =
      cairo_image_surface_create(UseTransparency ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, Cw, Ch);
  if (cairo_surface_status(Image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(Image);
    throw EInvalidGraphic("Picture of " + std::to_string(Cw) + " x " + std::to_string(Ch) +
                          " pixels is too large for a PDF page");
  }
  cairo_surface_flush(Image);
  unsigned char* Data = cairo_image_surface_get_data(Image);
  const int Stride = cairo_image_surface_get_stride(Image);
  const uint32_t Invert = Mode == cmNotSrcCopy ? 0x00FFFFFF : 0;
  const TColor Clear = Picture.TransparentColor();
  for (int32_t Y = 0; Y < Ch; ++Y) {
    const uint32_t* Src = Picture.ScanLine(static_cast<int32_t>(ST + Y)) + SL;
    auto* Row = reinterpret_cast<uint32_t*>(Data + std::ptrdiff_t(Y) * Stride);
    for (int32_t X = 0; X < Cw; ++X)
      Row[X] = UseTransparency && Src[X] == Clear ? 0 : CairoPixel(Src[X] ^ Invert);
  }
  cairo_surface_mark_dirty(Image);
  cairo_save(Cr);
  cairo_translate(Cr, X0, Y0);
  cairo_scale(Cr, (X1 - X0) / Cw, (Y1 - Y0) / Ch);
  cairo_set_source_surface(Cr, Image, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(Cr), Smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  cairo_rectangle(Cr, 0, 0, Cw, Ch);
  cairo_fill(Cr);
  cairo_restore(Cr);
  cairo_surface_destroy(Image);
}

// ---- One-page pictures -------------------------------------------------------------------------

void SavePdfPicture(const std::string& FileName, int32_t Width, int32_t Height,
                    const std::function<void(TCanvas& Canvas)>& Draw) {
  TFileStream File(FileName, fmCreate);
  TPdfCanvas Canvas;
  const double PointsPerPixel = 72.0 / ScreenPixelsPerInch();
  Canvas.BeginDocument(File, "", Width, Height, std::max(1, Width) * PointsPerPixel,
                       std::max(1, Height) * PointsPerPixel);
  Draw(Canvas);
  Canvas.EndDocument();
}

} // namespace zef
