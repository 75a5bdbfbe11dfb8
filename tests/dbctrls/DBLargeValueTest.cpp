// A data control showing a value that its data set left in the database: the memo reads it
// when its record becomes current and shows it exactly, an edit typed into it posts, and a
// Post of another control's field leaves the large value as it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DBFixture.h"
#include "vcl/dbctrls/DBCtrls.h"

namespace dbtest {
namespace {

class DBLargeValue : public DBFormTest {
 protected:
  // Rows 1..3, row 2's note `size` bytes of "Zürich " (UTF-8 in the database).
  void SetUpTable(int size) {
    Fill(3);
    if (admin) {
      Sql("UPDATE " + table + " SET note = left(repeat('Zürich ', " + std::to_string(size) +
          "), " + std::to_string(size / 2) + ") WHERE id = 2");
    } else {
      Sql("UPDATE customers SET note = substr(replace(hex(zeroblob(" + std::to_string(size) +
          ")), '00', 'Zürich '), 1, " + std::to_string(size / 2) + ") WHERE id = 2");
    }
    note = Utf8ToAnsi(Scalar("SELECT note FROM " + table + " WHERE id = 2"));
    data = MakeTable();
    static_cast<TCursorDataSet*>(data)->SetLargeValueSize(1024);
    data->Open();
    source = new TDataSource(form);
    source->SetDataSet(data);
  }
  String note;
};

TEST_P(DBLargeValue, AMemoShowsTheValueItsRecordWasReadWithout) {
  SetUpTable(64 << 10);
  ASSERT_GT(note.size(), 1024u);
  auto* memo = Make<TDBMemo>(10, 10, 300, 100);
  memo->SetDataSource(source);
  memo->SetDataField("note");
  auto* name = Make<TDBEdit>(10, 120, 200, 24);
  name->SetDataSource(source);
  name->SetDataField("name");
  ShowForm();
  EXPECT_EQ(memo->Text(), "note 1");
  data->Next();
  EXPECT_TRUE(memo->Text() == note) << memo->Text().size() << " characters shown, "
                                    << note.size() << " stored";
  // The record was read without it: the memo asked for it.
  std::vector<std::vector<TFieldValue>> rows;
  ASSERT_EQ(data->ReadRecords(0, 0, rows), 0);
  EXPECT_TRUE(rows[0][data->FieldByName("note")->Index()].IsDeferred());
  // Another field edited and posted: the note stays as it is in the database.
  drv.Click(name);
  drv.KeyPress(VK_END);
  drv.TypeText("!");
  data->Post();
  EXPECT_EQ(Scalar("SELECT name FROM " + table + " WHERE id = 2"), "name 2!");
  EXPECT_TRUE(Utf8ToAnsi(Scalar("SELECT note FROM " + table + " WHERE id = 2")) == note);
  // Typed into, it posts what the memo holds.
  drv.Click(memo);
  drv.KeyPress(VK_END, {ssCtrl});
  drv.TypeText("+");
  data->Post();
  EXPECT_TRUE(Utf8ToAnsi(Scalar("SELECT note FROM " + table + " WHERE id = 2")) == note + "+");
  data->Next();
  EXPECT_EQ(memo->Text(), "note 3");
}

INSTANTIATE_TEST_SUITE_P(Databases, DBLargeValue, ::testing::Values(Db::SQLite, Db::Pg), DbName);

}  // namespace
}  // namespace dbtest
