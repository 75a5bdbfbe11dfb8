// The About entry's editor, and the property-editor base it builds on.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "design/NQolEdit.h"
#include "runtime/QomboBox.h"
#include "vcl/backend/TestDriver.h"
#include "vcl/controls/Dialogs.h"
#include "vcl/core/TypInfo.h"
#include "vcl/design/DsgnIntf.h"
#include "vcl/window/Forms.h"
#include "vcl/window/Windows.h"

namespace {

using namespace vcl;
using ombrix::TQomboBox;
using ombrix::TQomboBoxAboutProperty;

// Controls keep SetName protected; the component interface names them.
void Rename(TComponent* Component, const String& Name) {
  Component->SetName(Name);
}

// A small designer that counts modifications and looks names up in a single root. The root may be
// null, in which case every lookup gives null, and GetComponentName returns the plain name without
// a root in front.
class TestDesigner : public IFormDesigner {
 public:
  explicit TestDesigner(TComponent* Root) : FRoot(Root) {}
  TComponent* GetRoot() override { return FRoot; }
  void Modified() override { ++ModifiedCount; }
  TComponent* GetComponent(const String& Name) override {
    return FRoot ? FRoot->FindComponent(Name) : nullptr;
  }
  String GetComponentName(TComponent* Component) override {
    return Component ? Component->Name() : String();
  }
  void GetComponentNames(const TTypeInfo*, TGetStrProc) override {}
  int ModifiedCount = 0;

 private:
  // The root is not owned and has to stay alive as long as lookups are made.
  TComponent* FRoot;
};

// Builds an editor without the registry. The number of components is fixed in the constructor,
// then each entry is filled by its index, and Initialize comes last, once all the entries are in
// place. The property is looked up separately in each box.
template <class Editor>
std::unique_ptr<Editor> MakeEditor(IFormDesigner* designer, std::vector<TQomboBox*> boxes,
                                   const char* property) {
  auto editor = std::make_unique<Editor>(designer, static_cast<int>(boxes.size()));
  for (size_t i = 0; i < boxes.size(); ++i)
    editor->SetPropEntry(static_cast<int>(i), boxes[i], GetPropInfo(boxes[i], property));
  editor->Initialize();
  return editor;
}

TEST(QomboBoxAboutProperty, ShowsAboutAndCannotBeTypedInto) {
  backend::TestDriver drv;
  TQomboBox box(nullptr);
  TestDesigner designer(nullptr);
  auto editor = MakeEditor<TQomboBoxAboutProperty>(&designer, {&box}, "About");
  EXPECT_EQ(editor->GetValue(), "(About)");
  EXPECT_EQ(editor->GetName(), "About");
  const TPropertyAttributes attrs = editor->GetAttributes();
  EXPECT_EQ(attrs, (TPropertyAttributes{paDialog, paReadOnly}));
  // The raw value, 4 + 64, would reveal a change in the order of the attribute constants that the
  // named comparison cannot show.
  EXPECT_EQ(attrs.Bits(), 68);
  // Not offered while several components are selected.
  EXPECT_FALSE(attrs.Contains(paMultiSelect));
}

TEST(QomboBoxAboutProperty, EditShowsTheInformationBoxAndChangesNothing) {
  backend::TestDriver drv;
  auto* form = new TForm(Application);
  Rename(form, "Form1");
  // The form is both owner and parent of the box, so the box is part of the text that is compared
  // before and after.
  auto* box = new TQomboBox(form);
  Rename(box, "QomboBox1");
  box->SetParent(form);
  TestDesigner designer(form);
  const String before = WriteComponentToText(form);

  Application->ClearMessageBoxLog();
  // Edit waits for an answer, so the answer must be ready before the call.
  drv.AnswerMessageBoxes({IDOK});
  auto editor = MakeEditor<TQomboBoxAboutProperty>(&designer, {box}, "About");
  editor->Edit();

  const auto& log = Application->MessageBoxLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].Caption, "TQomboBox version 1.0.0");
  EXPECT_EQ(log[0].Flags, MB_OK | MB_ICONINFORMATION);
  // MB_OK is zero, so the information icon alone makes up the value.
  EXPECT_EQ(log[0].Flags, 64u);
  // Six lines separated by single carriage returns.
  const String& text = log[0].Text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 5);
  EXPECT_EQ(text.find('\n'), String::npos);
  // With no return at either end and no two in a row, none of the lines is empty.
  EXPECT_NE(text.front(), '\r');
  EXPECT_NE(text.back(), '\r');
  EXPECT_EQ(text.find("\r\r"), String::npos);

  EXPECT_EQ(designer.ModifiedCount, 0);
  // Edit shows the box but stores nothing in the property itself.
  EXPECT_EQ(box->About(), nullptr);
  EXPECT_EQ(WriteComponentToText(form), before);
}

// The box the user sees: information icon, a single OK button; closing it with OK ends Edit.
TEST(QomboBoxAboutProperty, TheBoxHasAnInformationIconAndASingleOkButton) {
  backend::TestDriver drv;
  // Message boxes now go through the dialog code, which is why the hook sees them with
  // FromMessageBox set.
  InstallMessageDialogs();
  TQomboBox box(nullptr);
  // A null designer is enough here, because Edit changes nothing and so has no modification to
  // report.
  auto editor = MakeEditor<TQomboBoxAboutProperty>(nullptr, {&box}, "About");

  std::vector<DialogInfo> asked;
  // The hook answers in place of a user and records what was asked, so this first Edit returns
  // without a click.
  SetDialogAnswerHook([&asked](const DialogInfo& info) {
    asked.push_back(info);
    return static_cast<int>(mrOk);
  });
  editor->Edit();
  // The hook has to go before the second Edit, which must show a dialog for the driver to click.
  SetDialogAnswerHook(nullptr);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Caption, "TQomboBox version 1.0.0");
  EXPECT_EQ(asked[0].DlgType, mtInformation);
  EXPECT_EQ(asked[0].Results, std::vector<TModalResult>{mrOk});
  EXPECT_TRUE(asked[0].FromMessageBox);

  // Shown for real, the box stays until its OK button is pressed.
  int shown = 0;
  // This runs while the dialog is open. The button is found by its caption with the accelerator
  // mark removed, so a caption of &OK matches as well, and the click is what lets Edit return.
  drv.WhenModal([&](TCustomForm* dialog) {
    ++shown;
    for (int i = 0; i < dialog->ComponentCount(); ++i)
      if (auto* button = dynamic_cast<TButton*>(dialog->Components(i)))
        if (StripAccelChars(button->Caption()) == "OK") drv.Click(button);
  });
  editor->Edit();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(LastDialogInfo().Caption, "TQomboBox version 1.0.0");
}

TEST(QomboBoxAboutProperty, IsAPropertyEditorClassOfTheRegistry) {
  const TClassInfo* cls = ClassInfoOf<TQomboBoxAboutProperty>();
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->ClassName, "TQomboBoxAboutProperty");
  EXPECT_TRUE(cls->InheritsFrom("TPropertyEditor"));
  // An editor needs a designer and a component count to be constructed, so its class information
  // has no component factory.
  EXPECT_EQ(cls->Factory, nullptr);
}

// --- The base class -----------------------------------------------------------------------------

// Exposes the protected accessors and offers a value list.
class TProbeProperty : public TPropertyEditor {
 public:
  using TPropertyEditor::GetOrdValue;
  using TPropertyEditor::GetOrdValueAt;
  using TPropertyEditor::GetStrValue;
  using TPropertyEditor::SetOrdValue;
  using TPropertyEditor::SetStrValue;
  using TPropertyEditor::TPropertyEditor;

  TPropertyAttributes GetAttributes() override {
    return ValueList ? TPropertyAttributes{paValueList} : TPropertyEditor::GetAttributes();
  }
  String GetValue() override { return ValueList ? GetStrValue() : TPropertyEditor::GetValue(); }
  // The order matters, because Edit steps through the values as they are reported here.
  void GetValues(TGetStrProc Proc) override {
    for (const char* s : {"One", "Two", "Three"}) Proc(s);
  }
  void SetValue(const String& Value) override { SetStrValue(Value); }
  // When off, the attributes and the displayed value come from the base class; when on, the editor
  // shows the property's string and announces its list.
  bool ValueList = false;
};

// The driver is declared first, so it is created before the boxes and destroyed after them. The
// boxes need no form, as the editor works on its entries alone.
class PropertyEditorBase : public ::testing::Test {
 protected:
  backend::TestDriver drv;
  TQomboBox a{nullptr};
  TQomboBox b{nullptr};
  TestDesigner designer{nullptr};
};

TEST_F(PropertyEditorBase, DefaultsOfTheVirtualOperations) {
  TPropertyEditor editor(&designer, 1);
  editor.SetPropEntry(0, &a, GetPropInfo(&a, "MinLengthComplete"));
  EXPECT_EQ(editor.GetAttributes(), (TPropertyAttributes{paMultiSelect, paRevertable}));
  EXPECT_EQ(editor.GetValue(), "(unknown)");
  EXPECT_EQ(editor.GetEditLimit(), 255);
  EXPECT_EQ(editor.GetName(), "MinLengthComplete");
  EXPECT_EQ(editor.GetPropType()->Name, "Word");
  EXPECT_EQ(editor.GetPropInfo(), GetPropInfo(&a, "MinLengthComplete"));
  EXPECT_EQ(editor.GetComponent(0), &a);
  EXPECT_EQ(editor.Designer(), &designer);
  EXPECT_TRUE(editor.AllEqual());
  EXPECT_TRUE(editor.ValueAvailable());
  int reported = 0;
  editor.GetValues(TGetStrProc::FromFunction([&reported](const String&) { ++reported; }));
  editor.GetProperties(
      TGetPropEditProc::FromFunction([&reported](TPropertyEditor*) { ++reported; }));
  // The base class has neither values nor sub-properties to offer, so neither callback may run.
  EXPECT_EQ(reported, 0);
  editor.SetValue("7");  // the base ignores typed values
  // With an empty value list there is no next value, so Edit stores nothing.
  editor.Edit();
  EXPECT_EQ(a.MinLengthComplete(), 0);
  EXPECT_EQ(designer.ModifiedCount, 0);
}

TEST_F(PropertyEditorBase, WritersStoreIntoEveryComponentAndTellTheDesignerOnce) {
  a.SetMinLength(1);
  b.SetMinLength(2);
  auto editor = MakeEditor<TProbeProperty>(&designer, {&a, &b}, "MinLengthComplete");
  EXPECT_EQ(editor->PropCount(), 2);
  EXPECT_FALSE(editor->AllEqual());
  // For several components the value is read from the first one; the others are reached by index,
  // here 2 at index 1.
  EXPECT_EQ(editor->GetOrdValue(), 1);
  EXPECT_EQ(editor->GetOrdValueAt(1), 2);
  editor->SetOrdValue(9);
  EXPECT_EQ(a.MinLengthComplete(), 9);
  EXPECT_EQ(b.MinLengthComplete(), 9);
  EXPECT_EQ(designer.ModifiedCount, 1);
}

TEST_F(PropertyEditorBase, EditStepsThroughTheValueListAndWrapsAround) {
  auto editor = MakeEditor<TProbeProperty>(&designer, {&a}, "Text");
  editor->ValueList = true;
  // Edit looks for the current text in the list and stores the one after it: Two becomes Three,
  // and Three wraps round to One. A text that is not listed leads to the first value.
  a.SetText("Two");
  editor->Edit();
  EXPECT_EQ(a.Text(), "Three");
  editor->Edit();
  EXPECT_EQ(a.Text(), "One");
  a.SetText("not listed");
  editor->Edit();
  EXPECT_EQ(a.Text(), "One");
  // Each of the three Edit calls counts once, while the direct SetText calls bypass the editor and
  // do not count.
  EXPECT_EQ(designer.ModifiedCount, 3);
}

TEST_F(PropertyEditorBase, BadEntriesRaiseClearErrors) {
  // An editor must stand for at least one component.
  EXPECT_THROW(TPropertyEditor(&designer, 0), EInvalidArgument);
  TProbeProperty editor(&designer, 1);
  // With a count of 1 the only valid index is 0, so both 1 and -1 are refused.
  EXPECT_THROW(editor.SetPropEntry(1, &a, GetPropInfo(&a, "Text")), EListError);
  EXPECT_THROW(editor.GetComponent(-1), EListError);
  // The refused call left entry 0 unfilled. The editor therefore reports that no value is
  // available, and reading one raises an error instead of using a missing component.
  EXPECT_FALSE(editor.ValueAvailable());
  EXPECT_THROW(editor.GetStrValue(), EPropertyError);
  editor.SetPropEntry(0, &a, GetPropInfo(&a, "Text"));
  EXPECT_THROW(editor.GetOrdValue(), EPropertyError);  // a string is no ordinal
  EXPECT_EQ(designer.ModifiedCount, 0);
}

}  // namespace
