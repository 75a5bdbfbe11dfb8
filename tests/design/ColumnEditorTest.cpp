// The Columns entry and its dialog, driven as a user does: typing into the memo and
// clicking OK or Cancel.
#include "Fixtures.h"
#include "design/NQolEdit.h"
#include "runtime/NQolCBox.h"
#include "vcl/window/Windows.h"

namespace designtest {
namespace {

using ombrix::TColumnInfo;
using ombrix::TEditColumnInfoDlg;
using ombrix::TNQolumnComboBox;

// Drives the Columns editor and its modal dialog, then checks the stored definitions, the change
// notifications and what the designer was told. Define loads the starting texts and zeroes the
// notification counter. Edit registers a callback for the dialog, opens the editor and keeps what
// the dialog first showed, so that tests can check it after closing. The action passed to Edit has
// to leave the dialog itself, by a button, a key or a close request, because the editor's call
// returns only then.
class ColumnEditor : public DesignedForm {
 protected:
  void SetUp() override {
    DesignedForm::SetUp();
    cities = Add<TNQolumnComboBox>(form, "Cities", form);
    cities->Columns()->SetOnChange(TNotifyEvent::FromFunction([this](TObject*) { ++changes; }));
  }
  void Define(std::vector<String> defs) {
    cities->Columns()->ColDefs()->Clear();
    for (const String& d : defs) cities->Columns()->ColDefs()->Add(d);
    // Reset last, because clearing and adding change the list themselves; from here on the counter
    // shows only what the editor causes.
    changes = 0;
  }
  std::vector<String> Defs() const { return cities->Columns()->ColDefs()->ToVector(); }

  // Opens the editor; while the dialog runs, `inside` acts on it.
  void Edit(std::function<void(TEditColumnInfoDlg*)> inside) {
    // The callback must be in place before the editor opens. It copies the dialog's state before
    // calling inside, so the copies show the dialog as it opened and not after any typing.
    drv.WhenModal([this, inside](TCustomForm* f) {
      auto* dlg = dynamic_cast<TEditColumnInfoDlg*>(f);
      ASSERT_NE(dlg, nullptr);
      caption = dlg->Caption();
      shown = dlg->ColumnText->Lines()->ToVector();
      examples = dlg->Memo1->Lines()->ToVector();
      focusedMemo = dlg->ColumnText->Focused();
      inside(dlg);
    });
    EditorFor({cities}, "Columns")->Edit();
  }
  void TypeLines(const std::vector<String>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
      // Return is pressed between lines and not after the last one, so three texts take two key
      // presses and leave no extra empty line.
      if (i > 0) drv.KeyPress(VK_RETURN);
      drv.TypeText(lines[i]);
    }
  }

  TNQolumnComboBox* cities = nullptr;
  int changes = 0;
  String caption;
  std::vector<String> shown, examples;
  bool focusedMemo = false;
};

TEST_F(ColumnEditor, TheEntryShowsTheTypeNameAndOffersOnlyTheDialog) {
  auto editor = EditorFor({cities}, "Columns");
  EXPECT_EQ(editor->ClassName(), "TNColumnProperty");
  EXPECT_EQ(editor->GetValue(), "(TColumnInfo)");
  Define({"100, C, 0"});
  // The value is the type's name and does not depend on the definitions, so adding one leaves it
  // the same.
  EXPECT_EQ(editor->GetValue(), "(TColumnInfo)");
  // paMultiSelect is absent, which is why the entry disappears from the list for two components
  // further down.
  EXPECT_EQ(editor->GetAttributes(), TPropertyAttributes{paDialog});
  // Not unfolded, and not offered for two combo boxes.
  int subProperties = 0;
  // The callback owns each editor it receives, so it has to delete it after counting.
  editor->GetProperties(TGetPropEditProc::FromFunction([&](TPropertyEditor* e) {
    ++subProperties;
    delete e;
  }));
  EXPECT_EQ(subProperties, 0);
  auto* towns = Add<TNQolumnComboBox>(form, "Towns", form);
  for (auto& e : GetPropertyEditors({cities, towns}, designer.get()))
    EXPECT_NE(e->GetName(), "Columns");
}

TEST_F(ColumnEditor, TheDialogShowsTheDefinitionsUnderTheComponentsPath) {
  Define({"100, C, 0", "100 R 4"});
  Edit([this](TEditColumnInfoDlg* dlg) { drv.Click(dlg->CancelBtn); });
  // The path joins the names of the root, the component and the property with dots and stands
  // before the dialog's own title.
  EXPECT_EQ(caption, "OrderForm.Cities.Columns - Column Definitions");
  EXPECT_EQ(shown, (std::vector<String>{"100, C, 0", "100 R 4"}));
  // These five lines are the dialog's own samples, independent of the two definitions above. They
  // show commas, blanks and semicolons as separators and the letter in either case.
  EXPECT_EQ(examples,
            (std::vector<String>{"100, C, 0", "200, r, 10", "50 L 0", "100 R 4", "25; L; 0"}));
  EXPECT_TRUE(focusedMemo);
}

TEST_F(ColumnEditor, WithoutDefinitionsTheMemoIsEmpty) {
  Edit([this](TEditColumnInfoDlg* dlg) { drv.Click(dlg->CancelBtn); });
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(examples.size(), 5u);
}

TEST_F(ColumnEditor, OkWithTheMemoUnchangedStoresTheSameTextsAndTellsEveryoneOnce) {
  Define({"100, C, 0", "25; L; 0"});
  Edit([this](TEditColumnInfoDlg* dlg) { drv.Click(dlg->OkBtn); });
  EXPECT_EQ(Defs(), (std::vector<String>{"100, C, 0", "25; L; 0"}));
  // Two lines were stored with a single notification, so the list is replaced as one update and
  // not line by line. OK stores even if nothing was typed.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(modified, 1);
}

TEST_F(ColumnEditor, TypedLinesAreStoredAsTypedAnEmptyOneAsAZeroWidthColumn) {
  Define({"10 L 0"});
  Edit([this](TEditColumnInfoDlg* dlg) {
    drv.Click(dlg->ColumnText);
    // With everything selected, the first typed character replaces the old text, so 10 L 0 does
    // not survive.
    dlg->ColumnText->SelectAll();
    TypeLines({"25; L; 0", "", "100 r 4"});
    drv.Click(dlg->OkBtn);
  });
  EXPECT_EQ(Defs(), (std::vector<String>{"25; L; 0", "", "100 r 4"}));
  // The empty text counts as a column of its own: index 0 comes from 25; L; 0, index 1 from the
  // empty line with width 0 and left justification, and index 2 from 100 r 4, where the lower-case
  // letter still means right.
  EXPECT_EQ(cities->Columns()->GetNumColumns(), 3);
  EXPECT_EQ(cities->Columns()->GetWidth(1), 0);
  EXPECT_EQ(cities->Columns()->GetJust(1), ombrix::cjLeft);
  EXPECT_EQ(cities->Columns()->GetWidth(2), 100);
  EXPECT_EQ(cities->Columns()->GetJust(2), ombrix::cjRight);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(modified, 1);
}

TEST_F(ColumnEditor, OkWithAnEmptyMemoRemovesEveryDefinition) {
  Define({"100, C, 0", "50 L 0"});
  Edit([this](TEditColumnInfoDlg* dlg) {
    drv.Click(dlg->ColumnText);
    dlg->ColumnText->SelectAll();
    drv.KeyPress(VK_DELETE);
    drv.Click(dlg->OkBtn);
  });
  EXPECT_TRUE(Defs().empty());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(modified, 1);
  // An empty list is left out of the form's text altogether instead of being written as an empty
  // entry.
  EXPECT_EQ(WriteComponentToText(form).find("ColumnDefs"), String::npos);
}

TEST_F(ColumnEditor, CancelEscapeAndClosingChangeNothing) {
  using Driver = backend::TestDriver;
  const std::vector<std::function<void(Driver&, TEditColumnInfoDlg*)>> leave = {
      [](Driver& drv, TEditColumnInfoDlg* d) { drv.Click(d->CancelBtn); },
      [](Driver& drv, TEditColumnInfoDlg*) { drv.KeyPress(VK_ESCAPE); },
      [](Driver& drv, TEditColumnInfoDlg* d) { drv.CloseRequest(d); },
  };
  for (size_t i = 0; i < leave.size(); ++i) {
    SCOPED_TRACE(i);
    Define({"100, C, 0", "50 L 0"});
    // Define resets changes but not modified, so this counter needs its own reset in each round.
    modified = 0;
    Edit([this, &leave, i](TEditColumnInfoDlg* dlg) {
      drv.Click(dlg->ColumnText);
      drv.TypeText("999 R 9");
      // Return has to go to the memo as a line break. If it reached the default OK button instead,
      // the typed text would be stored and the checks below would fail.
      drv.KeyPress(VK_RETURN);
      leave[i](drv, dlg);
    });
    EXPECT_EQ(Defs(), (std::vector<String>{"100, C, 0", "50 L 0"}));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(modified, 0);
  }
}

TEST_F(ColumnEditor, TheDialogIsFreedAfterEveryEdit) {
  // A dialog left behind with the application as its owner would raise this count, so both the OK
  // and the Cancel path are compared with it.
  const int before = Application->ComponentCount();
  Edit([this](TEditColumnInfoDlg* dlg) { drv.Click(dlg->OkBtn); });
  Edit([this](TEditColumnInfoDlg* dlg) { drv.Click(dlg->CancelBtn); });
  EXPECT_EQ(Application->ComponentCount(), before);
}

TEST_F(ColumnEditor, TheFormDataLaysOutTheDialog) {
  // The dialog is created directly and not through the editor, so its caption is the plain title
  // without a component path.
  std::unique_ptr<TEditColumnInfoDlg> dlg(new TEditColumnInfoDlg(Application));
  EXPECT_EQ(dlg->Caption(), "Column Definitions");
  EXPECT_EQ(dlg->ClientWidth(), 417);
  EXPECT_EQ(dlg->ClientHeight(), 245);
  EXPECT_EQ(dlg->BorderStyle(), bsDialog);
  EXPECT_EQ(dlg->BorderIcons(), TBorderIcons{biSystemMenu});
  EXPECT_EQ(dlg->Position(), poScreenCenter);
  EXPECT_EQ(dlg->Font()->Name(), "MS Sans Serif");
  EXPECT_EQ(dlg->OkBtn->Name(), "OKBtn");
  EXPECT_EQ(dlg->OkBtn->Kind(), bkOK);
  EXPECT_EQ(dlg->OkBtn->ModalResult(), mrOk);
  EXPECT_TRUE(dlg->OkBtn->Default());
  EXPECT_EQ(dlg->CancelBtn->Caption(), "Cancel");
  EXPECT_TRUE(dlg->CancelBtn->Cancel());
  EXPECT_EQ(dlg->CancelBtn->ModalResult(), mrCancel);
  EXPECT_EQ(dlg->CancelBtn->NumGlyphs(), 2);
  EXPECT_FALSE(dlg->CancelBtn->Glyph()->Empty());
  EXPECT_TRUE(dlg->Memo1->ReadOnly());
  EXPECT_FALSE(dlg->Memo1->TabStop());
  EXPECT_TRUE(dlg->ColumnText->ShowHint());
  // Label3 and Edit1 belong to the form data but are not shown to the user.
  EXPECT_FALSE(dlg->Label3->Visible());
  EXPECT_FALSE(dlg->Edit1->Visible());
  EXPECT_EQ(dlg->ColumnText->Parent(), dlg->GroupBox1);
  EXPECT_EQ(dlg->GroupBox1->Parent(), dlg->Panel1);
}

}  // namespace
}  // namespace designtest
