// libFuzzer target for text layout and drawing: arbitrary bytes (malformed UTF-8, controls,
// any script, bidirectional marks) are measured, drawn upright, turned and at an odd angle,
// and walked by caret stops. The measured width must be the advance DrawText reports, caret
// stops must rise through the text, and nothing may fault.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "graphics/bitmap.h"
#include "graphics/fonts.h"
#include "graphics/textlayout.h"

using namespace zef;

namespace {

void Check(bool Condition) {
  if (!Condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) return 0;
  // The first byte picks the family, size and angle; the rest is the text.
  const uint8_t Pick = Data[0];
  const std::string_view Text(reinterpret_cast<const char*>(Data + 1), Size - 1);
  static const char* const kFamilies[] = {"DejaVu Sans", "Noto Sans CJK JP", "Noto Sans Arabic",
                                          "No Such Family"};
  static const int32_t kAngles[] = {0, 900, 1800, 2700, 450, 3150, 0, 0};
  TFont Font;
  Font.SetName(kFamilies[Pick & 3]);
  Font.SetHeight((Pick & 4) ? -9 : -17);
  Font.SetOrientation(kAngles[(Pick >> 3) & 7]);
  if (Pick & 64) Font.SetStyle({fsBold, fsUnderline});

  const int32_t Width = TextExtent(Font, Text).cx;
  static TBitmap Target(64, 48);
  const TPoint End = DrawText(Target, {0, 0, 64, 48}, 20, 24, Text, Font, nullptr);
  if (Font.Orientation() == 0) Check(End.X == Width && End.Y == 0);

  const TCaretStops Stops(Font, Text);
  Check(Stops.Width() == Width);
  std::size_t Steps = 0;
  for (std::size_t P = 0; P < Text.size(); ++Steps) {
    const std::size_t Next = Stops.Next(P);
    Check(Next > P && Next <= Text.size());
    Check(Stops.Prev(Next) == P);
    P = Next;
  }
  Check(Steps <= Text.size());
  (void)Stops.AtX(Width / 2);
  (void)Stops.Spans(0, Text.size());
  return 0;
}
