// The combo box driven through the headless host: choice by keys and by the drop-down list
// (whose modal answer plays the user), typed search, owner drawing and csDropDown editing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/application.h"
#include "controls/combobox.h"
#include "controls/edits.h"
#include "controls/forms.h"
#include "graphics/colors.h"
#include "host/headless.h"
#include "support/form_fixture.h"

using namespace zef;

namespace {

class ComboBoxTest : public test::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    Combo = Add<TComboBox>(Rect(20, 20, 180, 41));
    for (const char* S : {"Apple", "Banana", "Blueberry", "Cherry", "Date"}) Combo->Items().Add(S);
    Combo->OnSelect = [this](TObject*) {
      Log += "select:" + std::to_string(Combo->ItemIndex()) + " ";
    };
    Combo->OnChange = [this](TObject*) { Log += "change:" + Combo->Text() + " "; };
    Combo->OnDropDown = [this](TObject*) { Log += "dropdown "; };
    Combo->OnCloseUp = [this](TObject*) { Log += "closeup "; };
  }

  // The next drop-down list (of Box, Combo when null) runs Script as the user.
  void PlayList(std::function<void(TForm&)> Script, TCustomComboBox* Box = nullptr) {
    Host.PushModalAnswer([this, Script, Box](TForm& F) {
      EXPECT_TRUE((Box ? Box : Combo)->DroppedDown());
      Script(F);
      Application().ProcessMessages();
      return F.ModalResult();
    });
  }
  void ClickButton() { Host.Click(*Form, Combo->Left() + Combo->Width() - 6, Combo->Top() + 10); }

  TComboBox* Combo = nullptr;
  std::string Log;
};

TEST_F(ComboBoxTest, KeysStepTheItemsOfAClosedList) {
  Combo->SetStyle(csDropDownList);
  Combo->SetFocus();
  struct TCase {
    uint16_t Key;
    int Expected;
    const char* Events;
  };
  const TCase Cases[] = {
      {VK_DOWN, 0, "select:0 change:Apple "},  {VK_UP, 0, ""}, // already the first: nothing happens
      {VK_END, 4, "select:4 change:Date "},    {VK_DOWN, 4, ""},
      {VK_PRIOR, 0, "select:0 change:Apple "}, {VK_NEXT, 4, "select:4 change:Date "},
      {VK_HOME, 0, "select:0 change:Apple "},
  };
  for (const TCase& C : Cases) {
    Log.clear();
    Host.PressKey(*Form, C.Key);
    EXPECT_EQ(Combo->ItemIndex(), C.Expected) << C.Key;
    EXPECT_EQ(Log, C.Events) << C.Key;
  }
  // A typed letter jumps to the next item starting with it, cycling.
  for (const auto& [Typed, Text] : std::vector<std::pair<std::string, std::string>>{
           {"b", "Banana"}, {"B", "Blueberry"}, {"b", "Banana"}, {"z", "Banana"}, {"d", "Date"}}) {
    Host.TypeText(*Form, Typed);
    EXPECT_EQ(Combo->Text(), Text) << Typed;
  }
}

TEST_F(ComboBoxTest, TheListChoosesByMouseAndKeys) {
  Combo->SetStyle(csDropDownList);
  Combo->SetItemIndex(1);
  EXPECT_EQ(Log, ""); // the program's changes fire nothing
  // A click anywhere on a list-style box drops the list; a click on a row chooses it.
  PlayList([this](TForm& F) {
    const int32_t Row = (F.Height() - 2) / 5;
    Host.Click(F, 10, 1 + 3 * Row + Row / 2);
  });
  Host.Click(*Form, Combo->Left() + 10, Combo->Top() + 10);
  EXPECT_EQ(Combo->ItemIndex(), 3);
  EXPECT_EQ(Combo->Text(), "Cherry");
  EXPECT_EQ(Log, "dropdown select:3 change:Cherry closeup ");
  EXPECT_FALSE(Combo->DroppedDown());

  // Alt+Down opens it with the chosen item highlighted; choosing the same item selects
  // without a change.
  Log.clear();
  PlayList([this](TForm& F) { Host.PressKey(F, VK_RETURN); });
  Host.PressKey(*Form, VK_DOWN, {ssAlt});
  EXPECT_EQ(Log, "dropdown select:3 closeup ");
  // F4 opens it too; Escape leaves everything as it was.
  Log.clear();
  PlayList([this](TForm& F) {
    Host.PressKey(F, VK_DOWN);
    Host.PressKey(F, VK_ESCAPE);
  });
  Host.PressKey(*Form, VK_F4);
  EXPECT_EQ(Log, "dropdown closeup ");
  EXPECT_EQ(Combo->ItemIndex(), 3);
}

TEST_F(ComboBoxTest, ProgramSettingsAndItemChanges) {
  Combo->SetStyle(csDropDownList);
  Combo->SetItemIndex(7);
  EXPECT_EQ(Combo->ItemIndex(), -1);
  Combo->SetText("Date");
  EXPECT_EQ(Combo->ItemIndex(), 4);
  Combo->SetText("Fig"); // not an item: a list style shows nothing
  EXPECT_EQ(Combo->ItemIndex(), -1);
  EXPECT_EQ(Combo->Text(), "");
  Combo->SetItemIndex(4);
  Combo->Items().Delete(4);
  EXPECT_EQ(Combo->ItemIndex(), -1);
  Combo->SetItemIndex(0);
  Combo->Items().SetStrings(0, "Apricot");
  EXPECT_EQ(Combo->Text(), "Apricot");
  Combo->SetSorted(true);
  Combo->Items().Add("Avocado");
  EXPECT_EQ(Combo->Items().Strings(1), "Avocado");
  EXPECT_EQ(Combo->Text(), "Apricot");
  EXPECT_EQ(Log, "");
}

// Owner drawing through an override, as a colour picker draws its samples: the canvas it gets
// is the list's while the list paints.
class TSwatchCombo : public TComboBox {
public:
  explicit TSwatchCombo(TComponent* Owner) : TComboBox(Owner) {}
  std::vector<std::string> Calls;

protected:
  void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) override {
    std::string S = std::to_string(Index);
    if (State.Contains(odSelected)) S += " selected";
    if (State.Contains(odFocused)) S += " focused";
    if (State.Contains(odComboBoxEdit)) S += " edit";
    Calls.push_back(S);
    Canvas().Brush().SetColor(clRed);
    Canvas().FillRect({Rect.Left + 2, Rect.Top + 2, Rect.Left + 12, Rect.Bottom - 2});
  }
};

TEST_F(ComboBoxTest, OwnerDrawnRowsGetTheirStateAndTheListCanvas) {
  TSwatchCombo& Swatch = *Add<TSwatchCombo>(Rect(20, 60, 180, 81));
  Swatch.SetStyle(csOwnerDrawFixed);
  Swatch.SetItemHeight(20);
  EXPECT_EQ(Swatch.Height(), 26);
  for (const char* S : {"Red", "Green", "Blue"}) Swatch.Items().Add(S);
  Swatch.SetItemIndex(1);
  Swatch.SetFocus();
  TBitmap Shot;
  Host.PaintTo(*Form, Shot);
  EXPECT_EQ(Swatch.Calls.back(), "1 selected focused edit");

  TBitmap ListShot;
  std::vector<std::string> ListCalls;
  PlayList(
      [&](TForm& F) {
        EXPECT_EQ(F.Height(), 3 * 20 + 2);
        Swatch.Calls.clear();
        Host.PaintTo(F, ListShot);
        ListCalls = Swatch.Calls;
        Host.PressKey(F, VK_DOWN);
        Host.PressKey(F, VK_RETURN);
      },
      &Swatch);
  Host.PressKey(*Form, VK_F4);
  EXPECT_EQ(ListCalls, (std::vector<std::string>{"0", "1 selected focused", "2"}));
  EXPECT_EQ(ListShot.Canvas().Pixels(6, 1 + 2 * 20 + 10), clRed);
  EXPECT_EQ(Swatch.ItemIndex(), 2);
}

TEST_F(ComboBoxTest, DropDownStyleEditsTextInItsEditBox) {
  Combo->SetFocus();
  auto* Edit = dynamic_cast<TEdit*>(Form->ActiveControl());
  ASSERT_NE(Edit, nullptr);
  EXPECT_EQ(Edit->Parent(), Combo);
  EXPECT_EQ(Edit->BorderStyle(), bsNone);

  Host.TypeText(*Form, "Date");
  EXPECT_EQ(Combo->Text(), "Date");
  EXPECT_EQ(Combo->ItemIndex(), 4);
  EXPECT_EQ(Log, "change:D change:Da change:Dat change:Date ");
  Host.TypeText(*Form, "s");
  EXPECT_EQ(Combo->ItemIndex(), -1);

  // Up and Down still step the items and put their text into the edit.
  Combo->SetItemIndex(1);
  Log.clear();
  Host.PressKey(*Form, VK_DOWN);
  EXPECT_EQ(Edit->Text(), "Blueberry");
  EXPECT_EQ(Log, "select:2 change:Blueberry ");

  // The button drops the list; a choice replaces the text.
  Log.clear();
  PlayList([this](TForm& F) {
    Host.PressKey(F, VK_HOME);
    Host.PressKey(F, VK_RETURN);
  });
  ClickButton();
  EXPECT_EQ(Edit->Text(), "Apple");
  EXPECT_EQ(Log, "dropdown select:0 change:Apple closeup ");
  // Switching to a list style drops the edit and keeps a matching text.
  Combo->SetStyle(csDropDownList);
  EXPECT_EQ(Combo->ControlCount(), 0);
  EXPECT_EQ(Combo->ItemIndex(), 0);
}

TEST_F(ComboBoxTest, TabWalksIntoTheEditOfADropDownBoxAndOutAgain) {
  auto* Before = Add<TEdit>(Rect(20, 60, 100, 81));
  auto* List = Add<TComboBox>(Rect(20, 100, 180, 121));
  List->SetStyle(csDropDownList);
  Combo->SetTabOrder(1);
  Before->SetTabOrder(0);
  Before->SetFocus();
  Key(VK_TAB);
  EXPECT_EQ(Form->ActiveControl()->Parent(), Combo);
  Key(VK_TAB);
  EXPECT_EQ(Form->ActiveControl(), List);
  Key(VK_TAB, {ssShift});
  EXPECT_EQ(Form->ActiveControl()->Parent(), Combo);
  Key(VK_TAB, {ssShift});
  EXPECT_EQ(Form->ActiveControl(), Before);
}

TEST_F(ComboBoxTest, AFocusedListBoxShowsItsTextHighlightedAndADisabledOneTakesNoInput) {
  Combo->SetStyle(csDropDownList);
  Combo->SetItemIndex(0);
  TBitmap Shot;
  const int32_t X = Combo->Left() + Combo->Width() - 30; // right of the text, left of the button
  const int32_t Y = Combo->Top() + 10;
  Host.PaintTo(*Form, Shot);
  EXPECT_EQ(Shot.Canvas().Pixels(X, Y), ColorToRGB(clWindow));
  Combo->SetFocus();
  Host.PaintTo(*Form, Shot);
  EXPECT_EQ(Shot.Canvas().Pixels(X, Y), ColorToRGB(clHighlight));
  Combo->SetEnabled(false);
  Host.Click(*Form, Combo->Left() + 10, Combo->Top() + 10);
  EXPECT_EQ(Log, "");
}

} // namespace
