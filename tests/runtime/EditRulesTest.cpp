// The edit field's rules where every text field of the library has them: the edit, the combo
// box's edit part, the auto-completing and the multi-column combo box answer the same keys
// with the same text, selection and clipboard.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "runtime/NQolCBox.h"
#include "runtime/QomboBox.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/testing/TestDriver.h"
#include "vcl/window/Forms.h"
#include "vcl/window/Windows.h"

namespace {

using namespace vcl;

struct Field {
  const char* Name;
  std::function<TWinControl*(TForm*)> Make;
};

const Field kFields[] = {
    {"Edit", [](TForm* f) -> TWinControl* { return new TEdit(f); }},
    {"ComboBox", [](TForm* f) -> TWinControl* { return new TComboBox(f); }},
    {"QomboBox", [](TForm* f) -> TWinControl* { return new ombrix::TQomboBox(f); }},
    {"NQolumnComboBox",
     [](TForm* f) -> TWinControl* { return new ombrix::TNQolumnComboBox(f); }},
};

class EditRulesTest : public ::testing::TestWithParam<Field> {
 protected:
  void SetUp() override {
    form = new TForm(Application);
    form->SetBounds(0, 0, 300, 200);
    field = GetParam().Make(form);
    field->SetParent(form);
    field->SetBounds(10, 10, 200, 24);
    form->Show();
    field->SetFocus();
    drv.Process();
  }
  void TearDown() override { delete form; }

  String Clipboard() const { return drv.Backend().GetClipboardText(); }

  backend::TestDriver drv;
  TForm* form = nullptr;
  TWinControl* field = nullptr;
};

TEST_P(EditRulesTest, ShiftDeleteCutsTheSelectionAndNothingElse) {
  drv.TypeText("hello world");
  drv.Backend().SetClipboardText("before");
  // Without a selection there is nothing to cut: the character after the caret stays.
  drv.KeyPress(VK_HOME);
  drv.KeyPress(VK_DELETE, {ssShift});
  EXPECT_EQ(field->Text(), "hello world");
  EXPECT_EQ(Clipboard(), "before");
  drv.KeyPress(VK_END);
  drv.KeyPress(VK_LEFT, {ssShift, ssCtrl});
  drv.KeyPress(VK_DELETE, {ssShift});
  EXPECT_EQ(field->Text(), "hello ");
  EXPECT_EQ(Clipboard(), "world");
}

TEST_P(EditRulesTest, WordKeysUndoAndTheClipboardKeys) {
  drv.TypeText("one two");
  drv.KeyPress(VK_BACK, {ssCtrl});
  EXPECT_EQ(field->Text(), "one ");
  drv.KeyPress('Z', {ssCtrl});
  EXPECT_EQ(field->Text(), "one two");
  drv.KeyPress('A', {ssCtrl});
  drv.KeyPress(VK_INSERT, {ssCtrl});
  EXPECT_EQ(Clipboard(), "one two");
  drv.KeyPress(VK_END);
  drv.KeyPress(VK_INSERT, {ssShift});
  EXPECT_EQ(field->Text(), "one twoone two");
  drv.KeyPress(VK_HOME);
  drv.KeyPress(VK_RIGHT, {ssCtrl, ssShift});
  drv.KeyPress('X', {ssCtrl});
  EXPECT_EQ(field->Text(), "twoone two");
  EXPECT_EQ(Clipboard(), "one ");
}

// A pasted NUL is text like any other: it stays through the keys that follow.
TEST_P(EditRulesTest, PastedTextWithANulKeepsItThroughTheNextKeys) {
  const String pasted("ab\0cd", 5);
  drv.Backend().SetClipboardText(pasted);
  drv.KeyPress('V', {ssCtrl});
  EXPECT_EQ(field->Text(), pasted);
  drv.KeyPress(VK_END);
  drv.TypeText("x");
  EXPECT_EQ(field->Text(), pasted + "x");
  drv.KeyPress(VK_LEFT);
  drv.KeyPress(VK_BACK);
  EXPECT_EQ(field->Text(), String("ab\0cx", 5));
}

INSTANTIATE_TEST_SUITE_P(Fields, EditRulesTest, ::testing::ValuesIn(kFields),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
