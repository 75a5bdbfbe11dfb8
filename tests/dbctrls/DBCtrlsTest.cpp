// The data-aware controls driven by keys and mouse over a real table, on SQLite and on
// PostgreSQL: what they show, how typing edits, what Post, Cancel, Escape and leaving the
// control write, refused values, read-only fields, and the data source's own events.
#include <gmock/gmock.h>

#include "DBFixture.h"
#include "vcl/dbctrls/DBCtrls.h"

namespace dbtest {
namespace {

class DBControls : public DBFormTest {
 protected:
  void SetUp() override {
    DBFormTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    RegisterDBCtrlsUnit();
    Fill(3);
    OpenSource();
    nameEdit = Make<TDBEdit>(8, 8, 150, 21);
    nameEdit->SetDataSource(source);
    nameEdit->SetDataField("name");
    qtyEdit = Make<TDBEdit>(8, 40, 150, 21);
    qtyEdit->SetDataSource(source);
    qtyEdit->SetDataField("qty");
    other = Make<TButton>(8, 300, 80, 25);
    ShowForm();
  }
  // Clicks into the edit, selects all and types `text` in its place.
  void Retype(TCustomEdit* edit, const String& text) {
    drv.Click(edit);
    drv.KeyPress(VK_HOME);
    drv.KeyPress(VK_END, {ssShift});
    drv.TypeText(text);
  }
  String Stored(const std::string& column, int id) {
    return Scalar("SELECT " + column + " FROM " + table + " WHERE id = " + std::to_string(id));
  }

  TDBEdit* nameEdit = nullptr;
  TDBEdit* qtyEdit = nullptr;
  TButton* other = nullptr;
};

TEST_P(DBControls, ShowTheCurrentRecordAndFollowMoves) {
  EXPECT_EQ(nameEdit->Text(), "name 1");
  EXPECT_EQ(qtyEdit->Text(), "1");
  data->Next();
  EXPECT_EQ(nameEdit->Text(), "name 2");
  data->Last();
  EXPECT_EQ(qtyEdit->Text(), "3");
  data->Close();
  EXPECT_EQ(nameEdit->Text(), "");
  EXPECT_TRUE(nameEdit->EditText().Text().empty());
  data->Open();
  EXPECT_EQ(nameEdit->Text(), "name 1");
}

TEST_P(DBControls, TypingEditsAndPostWritesTheText) {
  Retype(nameEdit, "Ada");
  EXPECT_EQ(data->State(), dsEdit);
  // Not yet in the field: it goes there when the control is left or the record posted.
  EXPECT_EQ(data->FieldByName("name")->AsString(), "name 1");
  data->Post();
  EXPECT_EQ(data->State(), dsBrowse);
  EXPECT_EQ(Stored("name", 1), "Ada");
  EXPECT_EQ(nameEdit->Text(), "Ada");
}

TEST_P(DBControls, LeavingTheControlWritesTheField) {
  Retype(qtyEdit, "42");
  drv.Click(other);
  EXPECT_EQ(data->FieldByName("qty")->AsInteger(), 42);
  EXPECT_TRUE(data->Modified());
  EXPECT_EQ(Stored("qty", 1), "1");
  data->Next();  // moving off posts
  EXPECT_EQ(Stored("qty", 1), "42");
}

TEST_P(DBControls, CancelAndEscapeShowTheStoredValue) {
  Retype(nameEdit, "Typo");
  drv.KeyPress(VK_ESCAPE);
  EXPECT_EQ(nameEdit->Text(), "name 1");
  Retype(nameEdit, "Other");
  drv.Click(other);
  data->Cancel();
  EXPECT_EQ(nameEdit->Text(), "name 1");
  EXPECT_EQ(data->State(), dsBrowse);
  EXPECT_EQ(Stored("name", 1), "name 1");
}

TEST_P(DBControls, ARefusedValueKeepsTextAndFocusAndWritesNothing) {
  Retype(qtyEdit, "ten");
  // Tab to the next control: the error ends the key's work.
  try {
    drv.KeyDown(VK_TAB);
    ADD_FAILURE() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Customers: 'ten' is not a valid integer value for field 'qty'");
  }
  drv.KeyUp(VK_TAB);
  // The same for a click elsewhere.
  EXPECT_THROW(drv.MouseDown(other, 5, 5), EDatabaseError);
  drv.MouseUp(other, 5, 5);
  EXPECT_EQ(qtyEdit->Text(), "ten");
  EXPECT_TRUE(qtyEdit->Focused());
  EXPECT_EQ(data->FieldByName("qty")->AsInteger(), 1);
  // Post refuses it too and the record stays in edit mode.
  EXPECT_THROW(data->Post(), EDatabaseError);
  EXPECT_EQ(data->State(), dsEdit);
  EXPECT_EQ(Stored("qty", 1), "1");
  // Mended, it posts.
  Retype(qtyEdit, "10");
  data->Post();
  EXPECT_EQ(Stored("qty", 1), "10");
}

TEST_P(DBControls, ATextPastTheFieldsSizeIsRefusedWhereTheDatabaseHasSizes) {
  auto* code = Make<TDBEdit>(8, 70, 150, 21);
  code->SetDataSource(source);
  code->SetDataField("code");
  drv.Process();
  Retype(code, "ABCDEFG");
  if (GetParam() == Db::Pg) {
    EXPECT_EQ(data->FieldByName("code")->Size(), 5);
    try {
      drv.KeyDown(VK_TAB);
      ADD_FAILURE() << "taken";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message(), "Customers: 'ABCDEFG' is too long for field 'code' (at most 5 characters)");
    }
    drv.KeyUp(VK_TAB);
    EXPECT_TRUE(code->Focused());
    EXPECT_EQ(code->Text(), "ABCDEFG");
    EXPECT_THROW(data->Post(), EDatabaseError);
    Retype(code, "ABCDE");
  }
  data->Post();
  EXPECT_EQ(Stored("code", 1), GetParam() == Db::Pg ? "ABCDE" : "ABCDEFG");
}

TEST_P(DBControls, TextCrossesTheCodePage) {
  drv.Click(nameEdit);
  drv.KeyPress(VK_HOME);
  drv.KeyPress(VK_END, {ssShift});
  drv.TypeUtf8("M\xC3\xBCller \xE2\x82\xAC");  // "Müller €", both in Windows-1252
  data->Post();
  EXPECT_EQ(Stored("name", 1), "M\xC3\xBCller \xE2\x82\xAC");
  EXPECT_EQ(nameEdit->Text(), "M\xFCller \x80");
}

TEST_P(DBControls, ReadOnlyFieldsAndDataSetsRefuseTyping) {
  auto* twice = Make<TDBEdit>(8, 70, 150, 21);
  twice->SetDataSource(source);
  twice->SetDataField("twice");
  drv.Process();
  EXPECT_EQ(twice->Text(), "2");
  Retype(twice, "99");
  EXPECT_EQ(twice->Text(), "2");
  EXPECT_EQ(data->State(), dsBrowse);

  // The control's own ReadOnly.
  nameEdit->SetReadOnly(true);
  Retype(nameEdit, "x");
  EXPECT_EQ(nameEdit->Text(), "name 1");
  nameEdit->SetReadOnly(false);

  // A read-only table.
  data->Close();
  auto* readOnly = MakeTable(true);
  readOnly->Open();
  source->SetDataSet(readOnly);
  EXPECT_EQ(nameEdit->Text(), "name 1");
  Retype(nameEdit, "x");
  EXPECT_EQ(nameEdit->Text(), "name 1");
  EXPECT_EQ(readOnly->State(), dsBrowse);
}

TEST_P(DBControls, WithoutAutoEditTypingIsRefusedUntilEditing) {
  source->SetAutoEdit(false);
  Retype(nameEdit, "x");
  EXPECT_EQ(nameEdit->Text(), "name 1");
  EXPECT_EQ(data->State(), dsBrowse);
  data->Edit();
  Retype(nameEdit, "Bob");
  data->Post();
  EXPECT_EQ(Stored("name", 1), "Bob");
}

TEST_P(DBControls, InsertTakesTheTypedValues) {
  data->Insert();
  EXPECT_EQ(nameEdit->Text(), "");
  if (GetParam() == Db::Pg) data->FieldByName("id")->SetAsInteger(10);
  Retype(nameEdit, "New one");
  Retype(qtyEdit, "7");
  data->Post();
  EXPECT_EQ(Scalar("SELECT qty FROM " + table + " WHERE name = 'New one'"), "7");
}

TEST_P(DBControls, AnotherUsersChangeShowsAfterRefresh) {
  Sql("UPDATE " + table + " SET name = 'changed' WHERE id = 1");
  EXPECT_EQ(nameEdit->Text(), "name 1");
  data->Refresh();
  EXPECT_EQ(nameEdit->Text(), "changed");
}

TEST_P(DBControls, DestroyingTheDataSetOrTheSourceLeavesTheControlsEmpty) {
  delete data;
  EXPECT_EQ(source->DataSet(), nullptr);
  EXPECT_EQ(nameEdit->Text(), "");
  EXPECT_EQ(nameEdit->Field(), nullptr);
  delete source;
  EXPECT_EQ(nameEdit->DataSource(), nullptr);
  Retype(nameEdit, "x");
  EXPECT_EQ(nameEdit->Text(), "");
}

TEST_P(DBControls, SourceEventsReportStateAndData) {
  std::vector<std::string> log;
  struct Handler : TObject {
    std::vector<std::string>* log;
    void State(TObject*) { log->push_back("state"); }
    void Data(TObject*, TField* f) { log->push_back("data " + (f ? f->FieldName() : "-")); }
    void Update(TObject*) { log->push_back("update"); }
  } h;
  h.log = &log;
  source->OnStateChange = TNotifyEvent(&h, &Handler::State);
  source->OnDataChange = TDataChangeEvent(&h, &Handler::Data);
  source->OnUpdateData = TNotifyEvent(&h, &Handler::Update);
  data->Next();
  data->Edit();
  data->FieldByName("note")->SetAsString("n");
  data->Post();
  EXPECT_EQ(log, (std::vector<std::string>{"data -", "state", "data note", "update", "state",
                                           "data -"}));
  log.clear();
  source->SetEnabled(false);
  EXPECT_EQ(nameEdit->Text(), "");
  data->Next();
  EXPECT_TRUE(log.empty());
  source->SetEnabled(true);
  EXPECT_EQ(nameEdit->Text(), "name 3");
}

TEST_P(DBControls, CheckBoxWritesItsValues) {
  auto* active = Make<TDBCheckBox>(8, 100, 150, 21);
  active->SetValueChecked("Yes");
  active->SetValueUnchecked("No");
  active->SetDataSource(source);
  active->SetDataField("active");
  drv.Process();
  // 'True' is neither value: unchecked.
  EXPECT_FALSE(active->Checked());
  Sql("UPDATE " + table + " SET active = 'yes' WHERE id = 1");
  data->Refresh();
  EXPECT_TRUE(active->Checked());
  drv.Click(active);
  EXPECT_FALSE(active->Checked());
  EXPECT_EQ(data->State(), dsEdit);
  drv.KeyPress(VK_ESCAPE);
  EXPECT_TRUE(active->Checked());
  drv.Click(active);
  data->Post();
  EXPECT_EQ(Stored("active", 1), "No");
  active->SetAllowGrayed(true);
  Sql("UPDATE " + table + " SET active = NULL WHERE id = 1");
  data->Refresh();
  EXPECT_EQ(active->State(), cbGrayed);
}

TEST_P(DBControls, ComboBoxPicksAndTypesValues) {
  auto* combo = Make<TDBComboBox>(8, 130, 150, 21);
  combo->Items()->Add("note 1");
  combo->Items()->Add("first");
  combo->Items()->Add("second");
  combo->SetDataSource(source);
  combo->SetDataField("note");
  drv.Process();
  EXPECT_EQ(combo->ItemIndex(), 0);
  drv.Click(combo->EditRect().Left + 4, 0, mbLeft, {}, nullptr);  // nothing: a focus first
  combo->SetFocus();
  drv.KeyPress(VK_DOWN);
  EXPECT_EQ(combo->Text(), "first");
  EXPECT_EQ(data->State(), dsEdit);
  data->Post();
  EXPECT_EQ(Stored("note", 1), "first");
  combo->SetFocus();
  drv.KeyPress(VK_END);
  drv.TypeText("!");
  drv.Click(other);
  data->Post();
  EXPECT_EQ(Stored("note", 1), "first!");
}

TEST_P(DBControls, TextShowsTheField) {
  auto* label = Make<TDBText>(200, 8, 100, 15);
  label->SetDataSource(source);
  label->SetDataField("name");
  EXPECT_EQ(label->Caption(), "name 1");
  data->Last();
  EXPECT_EQ(label->Caption(), "name 3");
}

TEST_P(DBControls, MemoEditsTextFields) {
  auto* memo = Make<TDBMemo>(200, 40, 200, 80);
  memo->SetDataSource(source);
  memo->SetDataField("note");
  drv.Process();
  EXPECT_EQ(memo->Text(), "note 1");
  drv.Click(memo);
  drv.KeyPress(VK_END, {ssCtrl});
  drv.KeyPress(VK_RETURN);
  drv.TypeText("more");
  EXPECT_EQ(data->State(), dsEdit);
  data->Post();
  EXPECT_EQ(Stored("note", 1), "note 1\r\nmore");
}

INSTANTIATE_TEST_SUITE_P(Databases, DBControls, ::testing::Values(Db::SQLite, Db::Pg), DbName);

}  // namespace
}  // namespace dbtest
