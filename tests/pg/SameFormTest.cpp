// One form file, a navigator with edit fields over a ledger table, read twice: once with a
// SQLite table and once with a PostgreSQL table, the form file differing only in the data
// set's class and DatabaseName. The same clicks and keys give the same screens.
#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>

#include "PgFixture.h"
#include "runtime/QNavigat.h"
#include "vcl/backend/TestDriver.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/db/SQLiteDatabase.h"
#include "vcl/db/SQLiteTable.h"
#include "vcl/window/Forms.h"

namespace pgtest {

using namespace ombrix;

// The form the form file describes: edit fields that show the current record and, once
// typed into, put it in edit mode; Post takes their text.
class TLedgerForm : public TForm {
  VCL_DECLARE_CLASS(TLedgerForm);

 public:
  using inherited = TForm;
  explicit TLedgerForm(TComponent* AOwner) : TForm(AOwner) {}

  // Handles seven data set events of the form file, from AfterOpen to AfterRefresh, so the edit
  // fields follow the record however it changes. FShowing is up while the texts are set, so that
  // an OnChange coming from SetText returns early from EditChange and doesn't put the record in
  // edit mode.
  void LedgerAfterScroll(TDataSet*) {
    FShowing = true;
    // dsInsert is tested as well because a record being inserted must be shown even if IsEmpty()
    // is true. When neither holds, both fields go blank without FieldByName being called.
    bool shown = !Ledger->IsEmpty() || Ledger->State() == dsInsert;
    SeqEdit->SetText(shown ? Ledger->FieldByName("seq")->AsString() : "");
    NoteEdit->SetText(shown ? Ledger->FieldByName("note")->AsString() : "");
    FShowing = false;
  }
  // The typed text reaches the record here, just before a post. Until then it lives in the edit
  // fields alone, which is why a cancel needs no more than LedgerAfterScroll to bring the old
  // values back.
  void LedgerBeforePost(TDataSet*) {
    Ledger->FieldByName("seq")->SetAsString(SeqEdit->Text());
    Ledger->FieldByName("note")->SetAsString(NoteEdit->Text());
  }
  void EditChange(TObject*) {
    // The first keystroke in dsBrowse gets through. Later ones find the state already dsEdit or
    // dsInsert and stop here, as does typing over an empty table, where there is no record to
    // edit.
    if (FShowing || Ledger->State() != dsBrowse || Ledger->IsEmpty()) return;
    Ledger->Edit();
    // Comes after Edit(), so that the navigator sees the data set in its new state.
    Navigator->ActiveChanged();
  }

  TQNavigator* Navigator = nullptr;
  TEdit* SeqEdit = nullptr;
  TEdit* NoteEdit = nullptr;
  // Declared by the base class so that the same field takes a TSQLiteTable or a TPgTable.
  TDataSet* Ledger = nullptr;

 private:
  // True just inside LedgerAfterScroll; EditChange reads it to tell the form's own writes from the
  // user's.
  bool FShowing = false;
};

// The strings are the names the form file uses for its objects and handlers. Renaming one here
// without the same change in kFormFile breaks the link between the two.
VCL_PUBLISHED(TLedgerForm, vcl::TForm) {
  p.ComponentField("Navigator", &TLedgerForm::Navigator);
  p.ComponentField("SeqEdit", &TLedgerForm::SeqEdit);
  p.ComponentField("NoteEdit", &TLedgerForm::NoteEdit);
  p.ComponentField("Ledger", &TLedgerForm::Ledger);
  p.Method("LedgerAfterScroll", &TLedgerForm::LedgerAfterScroll);
  p.Method("LedgerBeforePost", &TLedgerForm::LedgerBeforePost);
  p.Method("EditChange", &TLedgerForm::EditChange);
}

namespace {

// @CLASS@ and @DATABASE@ are filled in by FormFile. IndexFieldNames orders the records by seq, so
// the record numbers in the screens count in seq order. ConfirmDelete is off, so that a click on
// Delete goes through without a question the test would have to answer.
const char* const kFormFile = R"(object LedgerForm: TLedgerForm
  Left = 0
  Top = 0
  Width = 420
  Height = 110
  Caption = 'Ledger'
  object Ledger: @CLASS@
    Active = True
    DatabaseName = '@DATABASE@'
    IndexFieldNames = 'seq'
    TableName = 'ledger'
    AfterOpen = LedgerAfterScroll
    AfterInsert = LedgerAfterScroll
    AfterCancel = LedgerAfterScroll
    AfterPost = LedgerAfterScroll
    AfterDelete = LedgerAfterScroll
    AfterScroll = LedgerAfterScroll
    AfterRefresh = LedgerAfterScroll
    BeforePost = LedgerBeforePost
  end
  object Navigator: TQNavigator
    Left = 8
    Top = 8
    Width = 360
    Height = 25
    ConfirmDelete = False
    DataSet = Ledger
  end
  object SeqEdit: TEdit
    Left = 8
    Top = 44
    Width = 80
    Height = 21
    OnChange = EditChange
  end
  object NoteEdit: TEdit
    Left = 96
    Top = 44
    Width = 200
    Height = 21
    OnChange = EditChange
  end
end
)";

// The counts 7 and 10 are the lengths of the two placeholders and must change with them. Each
// placeholder is replaced at its first occurrence, and each stands once in the form file.
String FormFile(const String& dataSetClass, const String& database) {
  String text = kFormFile;
  text.replace(text.find("@CLASS@"), 7, dataSetClass);
  text.replace(text.find("@DATABASE@"), 10, database);
  return text;
}

// Value lists shared by both INSERT statements, so that the two tables start equal; the id column
// is left for each database to number.
const char* const kRows[] = {"(10, 'ten')", "(20, 'twenty')", "(30, 'thirty')"};

class SameForm : public PgTest {
 protected:
  void SetUp() override {
    PgTest::SetUp();
    // A skip or failure in the base SetUp doesn't end this one, so it has to be asked for.
    if (IsSkipped() || HasFailure()) return;
    RegisterSQLiteUnit();
    RegisterStdCtrlsUnit();
    // The results are dropped; the calls are there to make the two classes known before a form
    // file names them.
    ClassInfoOf<TQNavigator>();
    ClassInfoOf<TLedgerForm>();
    Application->Reset();
  }
  void TearDown() override {
    Application->Reset();
    PgTest::TearDown();
  }

  // What the user sees after each step: the edit fields, the record number and the
  // enabled buttons.
  std::vector<String> Session(const String& formFile) {
    // Session returns a value, so an ASSERT can't be used here. A wrong or missing form gives an
    // empty list, which the test's check for ten screens then catches.
    auto* form = dynamic_cast<TLedgerForm*>(Application->CreateFormFromText(formFile));
    EXPECT_NE(form, nullptr);
    if (!form) return {};
    form->Show();
    backend::TestDriver drv;
    drv.Process();
    std::vector<String> screens;
    // Packs a screen into one string, such as "open: 10 ten #1 " followed by the enabled buttons
    // as the number of their set. One string comparison thus covers the texts, the position and
    // the buttons.
    auto screen = [&](const char* step) {
      TQNavBtnSet enabled;
      for (int k = 0; k < QNavButtonCount; ++k) {
        auto b = static_cast<TQNavBtn>(k);
        if (form->Navigator->Buttons(b)->Enabled()) enabled.Include(b);
      }
      screens.push_back(String(step) + ": " + form->SeqEdit->Text() + " " +
                        form->NoteEdit->Text() + " #" + IntToStr(form->Ledger->RecNo()) + " " +
                        IntToStr(enabled.Bits()));
    };
    auto click = [&](TQNavBtn b) { drv.Click(form->Navigator->Buttons(b)); };
    // Empties the field with End and ten Backspaces before typing. The longest text replaced in
    // this session is "fifteen" with 7 characters; a longer one than ten would leave its beginning
    // in place.
    auto type = [&](TEdit* edit, const String& text) {
      drv.Click(edit);
      drv.KeyPress(VK_END);
      for (int i = 0; i < 10; ++i) drv.KeyPress(VK_BACK);
      drv.TypeText(text);
    };
    screen("open");
    click(nbNext);
    screen("next");
    click(nbLast);
    screen("last");
    type(form->NoteEdit, "thirty-one");
    screen("typed");
    click(nbPost);
    screen("posted");
    click(nbInsert);
    type(form->SeqEdit, "15");
    type(form->NoteEdit, "fifteen");
    screen("inserting");
    click(nbPost);
    screen("inserted");
    // The insert left the cursor on 15 in the order 10, 15, 20, 30. Prior moves to 10, and
    // deleting that leaves 15 as record 1.
    click(nbPrior);
    click(nbDelete);
    screen("deleted");
    click(nbFirst);
    // Typing over "fifteen" starts an edit that Cancel must undo, so "dropped" may not turn up in
    // the screen or in the table.
    type(form->NoteEdit, "dropped");
    click(nbCancel);
    screen("cancelled");
    click(nbRefresh);
    screen("refreshed");
    delete form;
    return screens;
  }
};

TEST_F(SameForm, RunsAlikeOnSQLiteAndOnPostgreSQL) {
  char pattern[] = "/tmp/ombrix-sameform-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array and not
  // a string literal.
  std::string dir = mkdtemp(pattern);
  std::string file = dir + "/ledger.db";
  {
    auto conn = db::SQLiteDatabase::Open(file);
    conn->Exec("CREATE TABLE ledger (id INTEGER PRIMARY KEY, seq INT UNIQUE NOT NULL, note TEXT)");
    for (const char* row : kRows) conn->Exec(std::string("INSERT INTO ledger (seq, note) VALUES ") + row);
  }
  // The server's table under its own schema, so that the form file's plain name finds it.
  std::string schema = prefix.substr(0, 40);
  // Clears a schema of the same name that an earlier run may have left, which would make CREATE
  // SCHEMA fail.
  Sql("DROP SCHEMA IF EXISTS " + schema + " CASCADE");
  Sql("CREATE SCHEMA " + schema);
  Sql("CREATE TABLE " + schema + ".ledger (id serial PRIMARY KEY, seq int UNIQUE NOT NULL, note text)");
  for (const char* row : kRows) Sql("INSERT INTO " + schema + ".ledger (seq, note) VALUES " + row);
  // libpq hands the options text to the server at connect, so the search path is set before the
  // form's table is opened.
  String server = conninfo + " options=-csearch_path=" + schema;

  std::vector<String> onSQLite = Session(FormFile("TSQLiteTable", file));
  std::vector<String> onServer = Session(FormFile("TPgTable", server));
  EXPECT_EQ(onSQLite, onServer);
  // Two sessions that both failed would compare equal as empty lists. This also guards the
  // indexing below.
  ASSERT_EQ(onServer.size(), 10u);
  // The prefix stops before the number of the button set; the buttons are covered by the
  // comparison of the two lists.
  EXPECT_EQ(onServer[0].substr(0, 16), "open: 10 ten #1 ");
  EXPECT_EQ(onServer[4].substr(0, 25), "posted: 30 thirty-one #3 ");
  EXPECT_EQ(onServer[7].substr(0, 22), "deleted: 15 fifteen #1");
  // Looks past the form at the stored rows: 10 deleted, 15 inserted, 30 renamed, and no trace of
  // the cancelled edit.
  EXPECT_EQ(Scalar("SELECT string_agg(seq || ' ' || note, ', ' ORDER BY seq) FROM " + schema +
                   ".ledger"),
            "15 fifteen, 20 twenty, 30 thirty-one");
  auto conn = db::SQLiteDatabase::Open(file);
  // The subquery sorts first, so that group_concat receives the rows in seq order.
  db::Query q(*conn, "SELECT group_concat(seq || ' ' || note, ', ') FROM (SELECT * FROM ledger ORDER BY seq)");
  ASSERT_TRUE(q.Step());
  EXPECT_EQ(q.ColumnText(0), "15 fifteen, 20 twenty, 30 thirty-one");
  Sql("DROP SCHEMA " + schema + " CASCADE");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pgtest
