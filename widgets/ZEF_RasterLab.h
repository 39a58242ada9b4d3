// TRasterLab: a dot-matrix display. Its text is drawn as square dots of DotSize pixels with
// DotSpacing pixels between them (pitch P = DotSize + DotSpacing) on a dark raster, from a
// bit font that is built in (7 x 12 dots, Font name "default") or sampled from any other
// font. The text can be placed freely or centred, and scrolled by a timer, looping when it
// leaves the display.
//
// Geometry (W x H the control): the text's first dot has its top-left pixel at
// X0 = PosX + ScrollPosX, Y0 = PosY + ScrollPosY; dot (column k, row r) of a character
// whose first used column is f lies at (x + (k - f) P, Y0 + r P), x being where the
// character starts. Proportional text advances each character by (used columns + 1) P, fixed
// text by (CharWidth + 1) P. The raster lines run at Y0 mod P and X0 mod P plus multiples of
// P, so unlit dots line up with lit ones.
//
// Characters are taken from the UTF-8 text by code point; codes 32..255 are drawn, others
// are skipped. Positions and scroll offsets are computed in 64 bits: any PosX or PosY is
// safe, and dots off the control cost nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ZEF_zefbase.h"
#include "controls/application.h"
#include "controls/controls.h"
#include "graphics/bitmap.h"

namespace zef {

ZEF_DECLARE_EXCEPTION(EZEFRasterLabError, EZEFError);

// rdbmOff: lit dots only, on ColorLabBakG; rdbmOn: the raster of unlit dots with the column
// between characters blanked; rdbmRaster: the raster everywhere.
enum TRDBlockMode : uint8_t { rdbmOff, rdbmOn, rdbmRaster };
enum TRDScrollMode : uint8_t { rdsmOff, rdsmLeft, rdsmRight, rdsmDown, rdsmUp };

// A bit font: per character code, 32 rows of 32 columns (bit c of a row = column c, bit 0
// leftmost) and the first and last used column. A character without dots has first column
// 31 and last column 0; it takes no columns.
struct TRDCharMatrix {
  int32_t CharWidth = 0;  // dot columns of the widest glyph
  int32_t CharHeight = 0; // dot rows of the font
  std::array<uint8_t, 256> FirstColumn{};
  std::array<uint8_t, 256> LastColumn{};
  std::array<std::array<uint32_t, 32>, 256> Bits{};
};

class TRasterLab : public TGraphicControl {
public:
  // A 400 x 68 label showing "Text" in the built-in font; defaults at each setter.
  explicit TRasterLab(TComponent* AOwner);
  ~TRasterLab() override;

  // Every setter stores a changed value and repaints.

  // ---- Text and dots ----
  const std::string& Text() const { return FText; }
  void SetText(const std::string& Value); // re-centres with AutoCenter; default "Text"
  // 1..32, default 3; re-fits the height and the centre when those are on.
  int32_t DotSize() const { return FDotSize; }
  void SetDotSize(int32_t Value);
  // 0..3, default 1; as DotSize.
  int32_t DotSpacing() const { return FDotSpacing; }
  void SetDotSpacing(int32_t Value);
  int32_t PosX() const { return FPosX; }
  int32_t PosY() const { return FPosY; }
  void SetPosX(int32_t Value) { SetField(FPosX, Value); } // default 1
  void SetPosY(int32_t Value) { SetField(FPosY, Value); } // default 1
  // Proportional (default): each character as wide as its used columns; else CharWidth.
  bool Proportional() const { return FProportional; }
  void SetProportional(bool Value);
  TRDBlockMode CharBlockMode() const { return FCharBlockMode; }
  void SetCharBlockMode(TRDBlockMode Value) { SetField(FCharBlockMode, Value); } // rdbmOn

  // ---- Colours and frame ----
  TColor ColorDotOn() const { return FColorDotOn; }
  TColor ColorDotOff() const { return FColorDotOff; }
  TColor ColorLabBakG() const { return FColorLabBakG; }
  void SetColorDotOn(TColor Value) { SetField(FColorDotOn, Value); }     // default green
  void SetColorDotOff(TColor Value) { SetField(FColorDotOff, Value); }   // default 4210752
  void SetColorLabBakG(TColor Value) { SetField(FColorLabBakG, Value); } // default black
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TFrameStyle Value) { SetField(FFrameStyle, Value); } // default fsLowered
  // csBWG (default): grey and white frame lines clGray and clWhite; csSystem: clBtnShadow
  // and clBtnHighlight. The dark line is black.
  TColorScheme ColorScheme() const { return FColorScheme; }
  void SetColorScheme(TColorScheme Value);

  // ---- Layout ----
  // Switching on sets the height to f + P * CharHeight at once (f: 1 for fsSimple, fsLowered
  // and fsRaised, 2 for fsEmbossed and fsEngraved, 0 for fsNone). Default false.
  bool AutoHeight() const { return FAutoHeight; }
  void SetAutoHeight(bool Value);
  // Switching on sets PosX = (Width - CalcTextBitLength(Text)) div 2 + f + 1 at once;
  // switching off sets PosX to 1. Default false.
  bool AutoCenter() const { return FAutoCenter; }
  void SetAutoCenter(bool Value);

  // ---- Scrolling ----
  // Any mode but rdsmOff starts the timer (not at design time); rdsmOff stops it and puts the
  // text back at its place. Each tick moves the text by ScrollIncrement pixels, repaints and
  // fires OnScrollTimer. With ScrollLoop, text that has left the display starts over at the
  // opposite edge (rdsmRight: ScrollPosX beyond Width becomes minus the text length;
  // rdsmLeft: below minus the text length becomes Width; rdsmDown and rdsmUp likewise with
  // Height and the text's height) and OnScrollLoopRestart fires. A refused timer raises
  // EZEFRasterLabError "Component \"<Name>\": no timer available"; a refused mode change
  // keeps the previous mode, without its timer. Default rdsmOff.
  TRDScrollMode ScrollMode() const { return FScrollMode; }
  void SetScrollMode(TRDScrollMode Value);
  // Milliseconds, at least 10; default 100. Restarts the timer.
  int32_t ScrollInterval() const { return FScrollInterval; }
  void SetScrollInterval(int32_t Value);
  // Pixels per tick: 0 becomes 1, negative values their magnitude; default 1.
  int32_t ScrollIncrement() const { return FScrollIncrement; }
  void SetScrollIncrement(int32_t Value);
  bool ScrollLoop() const { return FScrollLoop; }
  void SetScrollLoop(bool Value); // always repaints; default true
  int64_t ScrollPosX() const { return FScrollPosX; }
  int64_t ScrollPosY() const { return FScrollPosY; }
  // Assigning it restarts the timer.
  const TNotifyEvent& OnScrollTimer() const { return FOnScrollTimer; }
  void SetOnScrollTimer(TNotifyEvent Value);
  TNotifyEvent OnScrollLoopRestart;

  // ---- Font ----
  const TRDCharMatrix& CharMatrix() const { return FMatrix; }
  void SetCharMatrix(const TRDCharMatrix& Value);
  // The built-in 7 x 12 font for the name "default" (any case), else the font sampled: each
  // character is written at (0, 0) and every pixel of rows and columns 0..31 that is not
  // pure white is a dot. The space then takes CharWidth div 2 + 1 columns.
  static TRDCharMatrix CreateBitFont(const TFont& Font);
  // The pixel length of a text: the sum of its characters' advances (never negative).
  int64_t CalcTextBitLength(const std::string& Text) const;
  // The text length in pixels measured by the last painting.
  int64_t TextBitLength() const { return FTextLength; }

  // From another TRasterLab: FrameStyle, Text, ColorLabBakG, ColorDotOn, the frame line
  // colours and ColorScheme. Another class raises EConvertError.
  void Assign(const TPersistent& Source) override;
  // Draws the label onto Bmp, sized to the control at Bmp's pixel ratio (what painting copies to
  // the screen, drawn at the screen's ratio: lines and text set at its resolution).
  void DrawTo(TBitmap& Bmp);

protected:
  void Paint() override;
  void WndProc(TMessage& Message) override;

private:
  template <class T>
  void SetField(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Invalidate();
  }
  bool Designing() const { return ComponentState().Contains(csDesigning); }
  int32_t Pitch() const { return FDotSize + FDotSpacing; }
  int32_t FrameAllowance() const;
  // The used columns of a character: first and count (0 for a character without dots).
  int32_t GlyphColumns(uint8_t Code, int32_t& First) const;
  void Refit();
  void RestartTimer();
  void Tick();
  void DrawFrameLines(TCanvas& C, int32_t W, int32_t H);

  std::string FText = "Text";
  int32_t FDotSize = 3;
  int32_t FDotSpacing = 1;
  int32_t FPosX = 1;
  int32_t FPosY = 1;
  TColor FColorDotOn = 65280;
  TColor FColorDotOff = 4210752;
  TColor FColorLabBakG = 0;
  TRDBlockMode FCharBlockMode = rdbmOn;
  bool FProportional = true;
  bool FAutoHeight = false;
  bool FAutoCenter = false;
  TRDScrollMode FScrollMode = rdsmOff;
  int32_t FScrollInterval = 100;
  int32_t FScrollIncrement = 1;
  bool FScrollLoop = true;
  TFrameStyle FFrameStyle = fsLowered;
  TColorScheme FColorScheme = csBWG;
  TColor FColorBlackLine = clBlack;
  TColor FColorGrayLine = clGray;
  TColor FColorWhiteLine = clWhite;
  TNotifyEvent FOnScrollTimer;
  TRDCharMatrix FMatrix;
  int64_t FScrollPosX = 0;
  int64_t FScrollPosY = 0;
  int64_t FTextLength = 0;
  HWND FWnd = 0;
  bool FTimerEnabled = false;
  TBitmap FBmp;
};

} // namespace zef
