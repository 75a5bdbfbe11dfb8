// The accessible model of the controls, read in-process: roles, names, states, children,
// text, identities and the notifications typed input raises.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/NQolCBox.h"
#include "runtime/QNavigat.h"
#include "runtime/QomboBox.h"
#include "vcl/controls/Dialogs.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/testing/TestDriver.h"
#include "vcl/window/Accessible.h"
#include "vcl/window/Forms.h"

namespace {

using namespace vcl;
using namespace ombrix;

// A control's name for the lines below; an unnamed one by its parent's ("Day:child").
std::string NameOf(const TControl* c) {
  if (!c) return "app";
  if (c->Name().empty() && c->Parent()) return c->Parent()->Name() + ":child";
  return c->Name();
}

// Records every notification as a line: "insert 3 day", "focus Day:child/0", ...
class Recorder : public TAccessibleListener {
 public:
  Recorder() { FPrevious = SetAccessibleListener(this); }
  ~Recorder() override { SetAccessibleListener(FPrevious); }
  void AccessibleEvent(const TAccessibleEventData& e) override {
    const std::string who = NameOf(e.Source.Control) + "/" + std::to_string(e.Source.Part);
    switch (e.Kind) {
      case TAccessibleEvent::Focus: Lines.push_back("focus " + who); break;
      case TAccessibleEvent::TextInserted:
        Lines.push_back("insert " + std::to_string(e.Offset) + " " + e.Text);
        break;
      case TAccessibleEvent::TextDeleted:
        Lines.push_back("delete " + std::to_string(e.Offset) + " " + e.Text);
        break;
      case TAccessibleEvent::CaretMoved: Lines.push_back("caret " + who); break;
      case TAccessibleEvent::StateChanged:
        Lines.push_back("state " + who + " " + std::to_string(e.State) + "=" +
                        (e.Value ? "1" : "0"));
        break;
      case TAccessibleEvent::WindowActivated: Lines.push_back("activate " + who); break;
      case TAccessibleEvent::SelectionChanged: Lines.push_back("selection " + who); break;
      default: break;
    }
  }
  void AccessibleGone(TControl* c) override { Gone.push_back(c); }
  bool Has(const std::string& line) const {
    return std::find(Lines.begin(), Lines.end(), line) != Lines.end();
  }
  std::vector<std::string> Lines;
  std::vector<TControl*> Gone;

 private:
  TAccessibleListener* FPrevious = nullptr;
};

class AccessibleModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = new TForm(Application);
    form->SetName("Form");
    form->SetCaption("Orders");
    form->SetBounds(0, 0, 400, 300);
    label = new TLabel(form);
    label->SetName("DayLabel");
    label->SetParent(form);
    label->SetCaption("&Day:");
    day = new TQomboBox(form);
    day->SetName("Day");
    day->SetParent(form);
    day->SetBounds(80, 8, 150, 21);
    for (const char* s : {"Monday", "Tuesday"}) day->Items()->Add(s);
    label->SetFocusControl(day);
    city = new TNQolumnComboBox(form);
    city->SetName("City");
    city->SetParent(form);
    city->SetBounds(80, 40, 150, 21);
    city->GetItems()->Add("Warszawa\tPolska\t1 790 658");
    city->GetItems()->Add("Wien\t\tAustria");
    edit = new TEdit(form);
    edit->SetName("Edit");
    edit->SetParent(form);
    edit->SetBounds(80, 70, 150, 21);
    form->Show();
    drv.Process();
  }

  static std::vector<std::string> Roles(const std::vector<TAccessiblePart>& parts) {
    std::vector<std::string> out;
    for (const TAccessiblePart& p : parts)
      out.push_back(std::to_string(static_cast<int>(AccessibleInfoOf(p).Role)));
    return out;
  }

  backend::TestDriver drv;
  TForm* form = nullptr;
  TLabel* label = nullptr;
  TQomboBox* day = nullptr;
  TNQolumnComboBox* city = nullptr;
  TEdit* edit = nullptr;
};

TEST_F(AccessibleModelTest, FormIsAnActiveFrameNamedByItsCaption) {
  const TAccessibleInfo info = AccessibleInfoOf({form, 0});
  EXPECT_EQ(info.Role, TAccessibleRole::Frame);
  EXPECT_EQ(info.Name, "Orders");
  EXPECT_TRUE(info.States.Contains(asActive));
  EXPECT_TRUE(info.States.Contains(asResizable));
  const std::vector<TAccessiblePart> windows = AccessibleChildrenOf({nullptr, 0});
  EXPECT_NE(std::find(windows.begin(), windows.end(), TAccessiblePart{form, 0}), windows.end());
}

TEST_F(AccessibleModelTest, LabelNamesItsFocusControl) {
  const TAccessibleInfo labelInfo = AccessibleInfoOf({label, 0});
  EXPECT_EQ(labelInfo.Role, TAccessibleRole::Label);
  EXPECT_EQ(labelInfo.Name, "Day:");  // the accelerator mark does not read
  EXPECT_EQ(labelInfo.LabelFor, day);
  const TAccessibleInfo dayInfo = AccessibleInfoOf({day, 0});
  EXPECT_EQ(dayInfo.Name, "Day:");
  EXPECT_EQ(dayInfo.LabelledBy, label);
  // A control no label names has no name.
  EXPECT_EQ(AccessibleInfoOf({edit, 0}).Name, "");
}

TEST_F(AccessibleModelTest, ComboBoxesHaveAnEditPartAndAList) {
  struct Case {
    TControl* Combo;
    std::string FirstItem;
  };
  for (const Case& c : {Case{day, "Monday"}, Case{city, "Warszawa, Polska, 1 790 658"}}) {
    SCOPED_TRACE(c.Combo->Name());
    const TAccessibleInfo info = AccessibleInfoOf({c.Combo, 0});
    EXPECT_EQ(info.Role, TAccessibleRole::ComboBox);
    EXPECT_TRUE(info.States.Contains(asExpandable));
    const std::vector<TAccessiblePart> children = AccessibleChildrenOf({c.Combo, 0});
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(AccessibleInfoOf(children[0]).Role, TAccessibleRole::Text);
    EXPECT_TRUE(AccessibleInfoOf(children[0]).Features.Contains(afEditableText));
    EXPECT_EQ(AccessibleInfoOf(children[1]).Role, TAccessibleRole::List);
    // The list's parent is the combo box, wherever its window lies.
    EXPECT_EQ(children[1].Control->AccessibleParent(0), (TAccessiblePart{c.Combo, 0}));
    const std::vector<TAccessiblePart> items = AccessibleChildrenOf(children[1]);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(AccessibleInfoOf(items[0]).Role, TAccessibleRole::ListItem);
    EXPECT_EQ(AccessibleInfoOf(items[0]).Name, c.FirstItem);
  }
  // An empty column is left out of the item's name.
  const std::vector<TAccessiblePart> list = AccessibleChildrenOf(AccessibleChildrenOf({city, 0})[1]);
  EXPECT_EQ(AccessibleInfoOf(list[1]).Name, "Wien, Austria");
  // The form lists the drop-down only under its combo box.
  for (const TAccessiblePart& p : AccessibleChildrenOf({form, 0}))
    EXPECT_NE(AccessibleInfoOf(p).Role, TAccessibleRole::List);
}

TEST_F(AccessibleModelTest, TypingCompletesAsAnInsertOfTheTail) {
  edit->SetFocus();
  drv.Process();
  Recorder rec;
  drv.KeyPress(VK_TAB, {ssShift});  // back to ... the tab order's previous control
  day->SetFocus();
  drv.Process();
  EXPECT_TRUE(rec.Has("focus Day:child/0")) << "focus goes to the edit part";
  rec.Lines.clear();
  drv.TypeText("Mon");
  EXPECT_TRUE(rec.Has("insert 0 M")) << ::testing::PrintToString(rec.Lines);
  EXPECT_TRUE(rec.Has("insert 3 day")) << ::testing::PrintToString(rec.Lines);
  EXPECT_TRUE(rec.Has("caret Day:child/0"));
  TAccessibleText text;
  ASSERT_TRUE(day->EditPart()->GetAccessibleText(0, text));
  EXPECT_EQ(text.Text, "Monday");
  EXPECT_EQ(text.SelStart, 3);
  EXPECT_EQ(text.SelLength, 3);
}

TEST_F(AccessibleModelTest, EditsReportTheirChangesAndObeyEditsFromOutside) {
  Recorder rec;
  edit->SetText("Bern");
  edit->SetText("Berlin");
  // The caption was the name; the change reads as what went and what came around the
  // common part.
  EXPECT_EQ(rec.Lines, (std::vector<std::string>{"delete 0 Edit", "insert 0 Bern", "caret Edit/0",
                                                 "insert 3 li", "caret Edit/0"}));
  ASSERT_TRUE(edit->EditAccessibleText(0, 3, 6, "n"));
  EXPECT_EQ(edit->Text(), "Bern");
  ASSERT_TRUE(edit->SetAccessibleSelection(0, 1, 3));
  EXPECT_EQ(edit->SelStart(), 1);
  EXPECT_EQ(edit->SelLength(), 2);
  // Out-of-range offsets are clamped, never past the text.
  ASSERT_TRUE(edit->EditAccessibleText(0, 2, 99, ""));
  EXPECT_EQ(edit->Text(), "Be");
  edit->SetReadOnly(true);
  EXPECT_FALSE(edit->EditAccessibleText(0, 0, 1, "x"));
  EXPECT_TRUE(AccessibleInfoOf({edit, 0}).States.Contains(asReadOnly));
  EXPECT_FALSE(AccessibleInfoOf({edit, 0}).States.Contains(asEditable));
}

TEST_F(AccessibleModelTest, PasswordTextNeverReadsTheCharacters) {
  edit->SetPasswordChar('*');
  edit->SetText("secret");
  TAccessibleText text;
  ASSERT_TRUE(edit->GetAccessibleText(0, text));
  EXPECT_EQ(text.Text, "******");
  EXPECT_EQ(AccessibleInfoOf({edit, 0}).Role, TAccessibleRole::PasswordText);
}

TEST_F(AccessibleModelTest, AFreedControlsIdentityFindsNothingEvenInItsSlot) {
  Recorder rec;
  auto* gone = new TEdit(form);
  gone->SetParent(form);
  const TAccessibleId id = AccessibleIdOf(gone);
  EXPECT_EQ(FindAccessible(id), gone);
  delete gone;
  EXPECT_EQ(rec.Gone, std::vector<TControl*>{gone});
  EXPECT_EQ(FindAccessible(id), nullptr);
  auto* next = new TEdit(form);  // takes the freed slot
  EXPECT_EQ(AccessibleIdOf(next).Slot, id.Slot);
  EXPECT_EQ(FindAccessible(id), nullptr);
  EXPECT_EQ(FindAccessible(AccessibleIdOf(next)), next);
  EXPECT_EQ(FindAccessible({id.Slot, 0}), nullptr);
}

TEST_F(AccessibleModelTest, NavigatorIsAToolBarOfNamedButtonsEnabledByTheDataSet) {
  auto* nav = new TQNavigator(form);
  nav->SetName("Nav");
  nav->SetParent(form);
  nav->SetBounds(8, 100, 240, 25);
  nav->Hints()->SetText("Go to the first\nGo back");
  drv.Process();
  EXPECT_EQ(AccessibleInfoOf({nav, 0}).Role, TAccessibleRole::ToolBar);
  const std::vector<TAccessiblePart> buttons = AccessibleChildrenOf({nav, 0});
  ASSERT_EQ(buttons.size(), static_cast<size_t>(QNavButtonCount));
  for (int k = 0; k < QNavButtonCount; ++k) {
    const TAccessibleInfo info = AccessibleInfoOf(buttons[static_cast<size_t>(k)]);
    EXPECT_EQ(info.Role, TAccessibleRole::PushButton);
    EXPECT_EQ(info.Name, NavButtonName(static_cast<TQNavBtn>(k)));
    EXPECT_EQ(info.Actions, std::vector<String>{"click"});
  }
  nav->Buttons(nbPrior)->SetEnabled(false);
  EXPECT_FALSE(AccessibleInfoOf(buttons[1]).States.Contains(asEnabled));
  EXPECT_TRUE(AccessibleInfoOf(buttons[2]).States.Contains(asEnabled));
  EXPECT_EQ(AccessibleInfoOf(buttons[0]).Name, "First record");
  EXPECT_EQ(AccessibleInfoOf(buttons[0]).Description, "Go to the first");
  EXPECT_EQ(AccessibleInfoOf(buttons[1]).Description, "Go back");
  // Hidden buttons leave the tool bar.
  nav->SetVisible(TQNavBtnSet{nbFirst, nbNext});
  std::vector<std::string> names;
  for (const TAccessiblePart& p : AccessibleChildrenOf({nav, 0}))
    names.push_back(AccessibleInfoOf(p).Name);
  EXPECT_EQ(names, (std::vector<std::string>{"First record", "Next record"}));
  // Focus on the navigator is focus on its focused button; the arrows move it.
  Recorder rec;
  nav->SetTabStop(true);
  nav->Buttons(nbFirst)->SetEnabled(true);
  nav->SetFocus();
  drv.Process();
  EXPECT_TRUE(rec.Has("focus Nav:child/0")) << ::testing::PrintToString(rec.Lines);
  EXPECT_TRUE(AccessibleInfoOf({nav->Buttons(nbFirst), 0}).States.Contains(asFocused));
  drv.KeyPress(VK_RIGHT);
  EXPECT_TRUE(AccessibleInfoOf({nav->Buttons(nbNext), 0}).States.Contains(asFocused));
}

TEST_F(AccessibleModelTest, MessageDialogIsAnAlert) {
  TForm* dlg = CreateMessageDialog("Ok to delete this record?", mtConfirmation, mbOKCancel);
  const TAccessibleInfo info = AccessibleInfoOf({dlg, 0});
  EXPECT_EQ(info.Role, TAccessibleRole::Alert);
  std::vector<std::string> names;
  for (const TAccessiblePart& p : AccessibleChildrenOf({dlg, 0}))
    names.push_back(AccessibleInfoOf(p).Name);
  EXPECT_NE(std::find(names.begin(), names.end(), "Ok to delete this record?"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "OK"), names.end());
  delete dlg;
}

TEST_F(AccessibleModelTest, CheckBoxTellsItsCheckedState) {
  auto* box = new TCheckBox(form);
  box->SetName("Box");
  box->SetParent(form);
  box->SetCaption("&Confirm");
  Recorder rec;
  box->SetChecked(true);
  EXPECT_TRUE(rec.Has("state Box/0 " + std::to_string(asChecked) + "=1"));
  const TAccessibleInfo info = AccessibleInfoOf({box, 0});
  EXPECT_EQ(info.Role, TAccessibleRole::CheckBox);
  EXPECT_EQ(info.Name, "Confirm");
  EXPECT_TRUE(info.States.Contains(asChecked));
  ASSERT_TRUE(box->DoAccessibleAction(0, 0));
  EXPECT_FALSE(box->Checked());
}

}  // namespace
