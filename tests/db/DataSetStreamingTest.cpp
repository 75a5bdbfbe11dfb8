// Data sets in form files: a table on a data module, opened when the module is read, its
// events bound by handler name, and a form whose component refers to it by
// "Module.Table".
#include <gtest/gtest.h>

#include <string>

#include "vcl/core/Classes.h"
#include "vcl/db/DB.h"
#include "vcl/window/Forms.h"
#include "vcl/db/SQLiteDatabase.h"
#include "vcl/db/SQLiteQuery.h"
#include "vcl/db/SQLiteTable.h"

namespace vcl_test {

using namespace vcl;

// A data module with a handler for its table's events.
class TPartsModule : public TDataModule {
  VCL_DECLARE_CLASS(TPartsModule);

 public:
  using inherited = TDataModule;
  explicit TPartsModule(TComponent* AOwner) : TDataModule(AOwner) {}
  void PartsAfterScroll(TDataSet*) { ++Scrolls; }
  int Scrolls = 0;
};

VCL_PUBLISHED(TPartsModule, vcl::TDataModule) {
  p.Method("PartsAfterScroll", &TPartsModule::PartsAfterScroll);
}

// A component that refers to a data set, as a navigator does, and lets go of it when the
// data set is destroyed.
class TDataSetUser : public TComponent {
  VCL_DECLARE_CLASS(TDataSetUser);

 public:
  using inherited = TComponent;
  explicit TDataSetUser(TComponent* AOwner) : TComponent(AOwner) {}
  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* value) {
    if (FDataSet) FDataSet->RemoveFreeNotification(this);
    FDataSet = value;
    if (FDataSet) FDataSet->FreeNotification(this);
  }
  void Notification(TComponent* AComponent, TOperation Operation) override {
    inherited::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDataSet) FDataSet = nullptr;
  }

 private:
  TDataSet* FDataSet = nullptr;
};

VCL_PUBLISHED(TDataSetUser, vcl::TComponent) {
  p.Property("DataSet", &TDataSetUser::DataSet, &TDataSetUser::SetDataSet);
}

namespace {

const char* const kModule = R"(object PartsModule: TPartsModule
  object Parts: TSQLiteTable
    Active = True
    DatabaseName = ':memory:'
    IndexFieldNames = 'code'
    TableName = 'stream parts'
    AfterScroll = PartsAfterScroll
  end
  object Cheap: TSQLiteQuery
    DatabaseName = ':memory:'
    SQL.Strings = (
      'SELECT code FROM "stream parts"'
      'WHERE qty < 3')
  end
end
)";

const char* const kForm = R"(object OrderForm: TForm
  Caption = 'Orders'
  object User1: TDataSetUser
    DataSet = PartsModule.Parts
  end
end
)";

class DataSetStreaming : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Reset();
    conn = db::SQLiteDatabase::Open(":memory:");
    conn->Exec(
        "DROP TABLE IF EXISTS \"stream parts\";"
        "CREATE TABLE \"stream parts\"(id INTEGER PRIMARY KEY, code TEXT UNIQUE, qty INT);"
        "INSERT INTO \"stream parts\" VALUES (1, 'c', 1), (2, 'a', 2), (3, 'b', 5);");
  }
  void TearDown() override { Application->Reset(); }
  std::shared_ptr<db::SQLiteDatabase> conn;
};

TEST_F(DataSetStreaming, ATableOnADataModuleOpensWhenRead) {
  auto* module = dynamic_cast<TPartsModule*>(Application->CreateFormFromText(kModule));
  ASSERT_NE(module, nullptr);
  auto* parts = dynamic_cast<TSQLiteTable*>(module->FindComponent("Parts"));
  ASSERT_NE(parts, nullptr);
  EXPECT_TRUE(parts->Active());
  EXPECT_EQ(parts->FieldByName("code")->AsString(), "a");  // ordered by code
  EXPECT_EQ(module->Scrolls, 1);                           // the open's scroll
  parts->Next();
  EXPECT_EQ(module->Scrolls, 2);

  auto* cheap = dynamic_cast<TSQLiteQuery*>(module->FindComponent("Cheap"));
  ASSERT_NE(cheap, nullptr);
  EXPECT_FALSE(cheap->Active());
  cheap->Open();
  EXPECT_EQ(cheap->RecordCount(), 2);
  // Changing the statement closes the query.
  cheap->SQL()->Add("AND qty > 1");
  EXPECT_FALSE(cheap->Active());
  cheap->Open();
  EXPECT_EQ(cheap->RecordCount(), 1);

  // Written back, the module holds the same entries.
  String text = WriteComponentToText(module);
  for (const char* line :
       {"Active = True", "DatabaseName = ':memory:'", "IndexFieldNames = 'code'",
        "TableName = 'stream parts'", "AfterScroll = PartsAfterScroll", "'WHERE qty < 3'"}) {
    EXPECT_NE(text.find(line), String::npos) << line << "\n" << text;
  }
  EXPECT_EQ(text.find("ReadOnly"), String::npos) << text;  // default, not stored
}

TEST_F(DataSetStreaming, AFormFindsTheDataSetOfADataModuleByReference) {
  auto* module = Application->CreateFormFromText(kModule);
  auto* parts = dynamic_cast<TDataSet*>(module->FindComponent("Parts"));
  auto* form = Application->CreateFormFromText(kForm);
  auto* user = dynamic_cast<TDataSetUser*>(form->FindComponent("User1"));
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->DataSet(), parts);
  user->DataSet()->Last();
  EXPECT_EQ(user->DataSet()->FieldByName("code")->AsString(), "c");
  EXPECT_NE(WriteComponentToText(form).find("DataSet = PartsModule.Parts"), String::npos);

  delete parts;  // the referring component lets go
  EXPECT_EQ(user->DataSet(), nullptr);
}

TEST_F(DataSetStreaming, ABadTableInAFormFileFailsTheRead) {
  String text = kModule;
  text.replace(text.find("'stream parts'"), 14, "'no such'");
  try {
    Application->CreateFormFromText(text);
    ADD_FAILURE() << "read succeeded";
  } catch (const Exception& e) {
    EXPECT_NE(String(e.Message()).find("no such table: no such"), String::npos) << e.Message();
  }
}

}  // namespace
}  // namespace vcl_test
