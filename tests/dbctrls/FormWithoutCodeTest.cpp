// A form file as the designer saves it (root class TForm1, which no program declares; a
// navigator that follows its data set; data-aware edits) runs in a program that has no code
// of its own besides the one registration call.
#include <gmock/gmock.h>

#include "DBFixture.h"
#include "runtime/OmbrixClasses.h"
#include "runtime/QNavigat.h"
#include "vcl/dbctrls/DBCtrls.h"
#include "vcl/dbctrls/DBGrids.h"

namespace dbtest {
namespace {

const char* const kForm = R"(object Form1: TForm1
  Left = 0
  Top = 0
  Caption = 'Customers'
  ClientHeight = 200
  ClientWidth = 420
  object Customers: @CLASS@
    Active = True
    DatabaseName = '@DATABASE@'
    TableName = '@TABLE@'
    Left = 300
    Top = 8
  end
  object Source: TDataSource
    DataSet = Customers
    Left = 340
    Top = 8
  end
  object Navigator: TQNavigator
    Left = 8
    Top = 8
    Width = 240
    Height = 25
    ConfirmDelete = False
    DataSet = Customers
    FollowDataSet = True
  end
  object NameEdit: TDBEdit
    Left = 8
    Top = 40
    Width = 150
    Height = 21
    DataField = 'name'
    DataSource = Source
  end
  object QtyEdit: TDBEdit
    Left = 8
    Top = 70
    Width = 150
    Height = 21
    DataField = 'qty'
    DataSource = Source
  end
  object Grid: TDBGrid
    Left = 8
    Top = 100
    Width = 400
    Height = 90
    DataSource = Source
  end@EXTRA@
end
)";

class FormWithoutCode : public DBFormTest {
 protected:
  String Text(const String& extra = "") {
    String text = kForm;
    auto put = [&](const String& key, const String& value) {
      text.replace(text.find(key), key.size(), value);
    };
    put("@CLASS@", GetParam() == Db::Pg ? "TPgTable" : "TSQLiteTable");
    put("@DATABASE@", conninfo);
    put("@TABLE@", table);
    put("@EXTRA@", extra);
    return text;
  }
  template <class T>
  T* Find(TComponent* root, const char* name) {
    return dynamic_cast<T*>(root->FindComponent(name));
  }
};

TEST_P(FormWithoutCode, EditsAndPostsThroughTheNavigator) {
  delete form;  // the file brings its own
  form = nullptr;
  Fill(2);
  ombrix::RegisterClasses();
  TComponent* root = Application->CreateFormFromText(Text());
  auto* f = dynamic_cast<TForm*>(root);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->ClassName(), "TForm");
  EXPECT_EQ(f->Name(), "Form1");
  f->Show();
  drv.Process();
  auto* nav = Find<ombrix::TQNavigator>(f, "Navigator");
  auto* name = Find<TDBEdit>(f, "NameEdit");
  ASSERT_TRUE(nav && name);
  EXPECT_EQ(name->Text(), "name 1");
  EXPECT_FALSE(nav->Buttons(ombrix::nbPost)->Enabled());
  drv.Click(name);
  drv.KeyPress(VK_END);
  drv.TypeText("!");
  // The navigator saw the data set start editing.
  EXPECT_TRUE(nav->Buttons(ombrix::nbPost)->Enabled());
  EXPECT_TRUE(nav->Buttons(ombrix::nbCancel)->Enabled());
  drv.Click(nav->Buttons(ombrix::nbPost));
  EXPECT_EQ(Scalar("SELECT name FROM " + table + " WHERE id = 1"), "name 1!");
  EXPECT_FALSE(nav->Buttons(ombrix::nbPost)->Enabled());
  drv.Click(nav->Buttons(ombrix::nbNext));
  EXPECT_EQ(name->Text(), "name 2");
  drv.Click(nav->Buttons(ombrix::nbLast));
  EXPECT_FALSE(nav->Buttons(ombrix::nbNext)->Enabled());
  // The grid shows the same records and moves the same data set.
  auto* grid = Find<TDBGrid>(f, "Grid");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->CellText(0, 1), "name 1!");
  EXPECT_EQ(grid->CellText(grid->CurrentRow(), 1), "name 2");
  drv.Click(grid, grid->CellRect(1, 0).Left + 5, grid->CellRect(1, 0).Top + 5);
  EXPECT_EQ(name->Text(), "name 1!");
  EXPECT_TRUE(nav->Buttons(ombrix::nbNext)->Enabled());
}

TEST_P(FormWithoutCode, AHandlerWithoutAMethodIsAnErrorUnlessLeftUnbound) {
  ombrix::RegisterClasses();
  const String text = Text("\n  object Close: TButton\n    OnClick = CloseClick\n  end");
  try {
    Application->CreateFormFromText(text, "customers.dfm");
    ADD_FAILURE() << "read";
  } catch (const EReadError& e) {
    EXPECT_THAT(e.Message(), ::testing::HasSubstr("Method CloseClick not found"));
    EXPECT_EQ(e.Line(), 52);  // the OnClick line
  }
  EXPECT_EQ(Application->FindComponent("Form1"), nullptr);
  TFormReadOptions options;
  options.LeaveUnboundHandlers = true;
  TComponent* root = Application->CreateFormFromText(text, options);
  auto* button = Find<TButton>(root, "Close");
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->OnClick.Assigned());
}

TEST_P(FormWithoutCode, AFileWithoutControlsIsADataModule) {
  ombrix::RegisterClasses();
  Fill(1);
  const String text = "object Data1: TData1\n  object Customers: " +
                      String(GetParam() == Db::Pg ? "TPgTable" : "TSQLiteTable") +
                      "\n    Active = True\n    DatabaseName = '" + conninfo +
                      "'\n    TableName = '" + table + "'\n  end\nend\n";
  TComponent* root = Application->CreateFormFromText(text);
  EXPECT_EQ(root->ClassName(), "TDataModule");
  auto* data = Find<TDataSet>(root, "Customers");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->RecordCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Databases, FormWithoutCode, ::testing::Values(Db::SQLite, Db::Pg), DbName);

}  // namespace
}  // namespace dbtest
