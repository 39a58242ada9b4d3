// A test fixture for controls: the headless host, the built-in font (exact, repeatable text
// widths; cells 14 pixels high at the default size) and a shown 300 x 200 form to place
// controls on, with helpers to press keys, type and read painted pixels.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/forms.h"
#include "graphics/bitmap.h"
#include "graphics/fonts.h"
#include "host/headless.h"

namespace zef::test {

class FormTest : public ::testing::Test {
protected:
  void SetUp() override {
    OldEngine = CurrentFontEngine();
    SetFontEngine(BuiltinFontEngine());
    SetHost(&Host);
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 300, 200);
    Form->Show();
  }
  void TearDown() override {
    Form.reset();
    SetHost(nullptr);
    SetFontEngine(OldEngine);
  }
  // A control of type T owned by the form and placed on Parent (the form by default).
  template <class T> T* Add(const TRect& Bounds, TWinControl* Parent = nullptr) {
    auto* C = new T(Form.get());
    C->SetParent(Parent ? Parent : Form.get());
    C->SetBoundsRect(Bounds);
    return C;
  }
  void Key(uint16_t K, TShiftState Shift = {}) { Host.PressKey(*Form, K, Shift); }
  void Type(const std::string& S) { Host.TypeText(*Form, S); }
  // The colour of the form's pixel (X, Y) as painted now.
  TColor Pixel(int32_t X, int32_t Y) {
    Form->PaintTo(Bmp);
    return Bmp.Canvas().Pixels(X, Y);
  }

  std::shared_ptr<TFontEngine> OldEngine;
  THeadlessHost Host;
  std::unique_ptr<TForm> Form;
  TBitmap Bmp;
};

} // namespace zef::test
