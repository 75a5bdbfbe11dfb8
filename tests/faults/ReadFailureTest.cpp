// A form file whose read fails, in the reader or later in Loaded (a table that is not in the
// database), leaves nothing behind: no root, no component, no waiting reference.
#include <gtest/gtest.h>

#include "vcl/core/Classes.h"
#include "vcl/db/DB.h"
#include "vcl/window/Forms.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/db/SQLiteDatabase.h"
#include "vcl/db/SQLiteTable.h"

namespace {

using namespace vcl;

// Feeds form texts to the reader, makes the read fail, and compares Application with the counts
// taken before the test. SetUp takes those counts after Application->Reset, and ExpectNothingLeft
// checks against them after each failure. The module text fails with EDatabaseError while its
// table is missing from the shared in-memory database, the broken form texts with EReadError. Two
// of the tests end with a read that succeeds, to show that a failure does not block the next one.
const char* const kModule = R"(object StockModule: TDataModule
  object Stock: TSQLiteTable
    Active = True
    DatabaseName = ':memory:'
    TableName = 'fault stock'
  end
  object Orders: TSQLiteTable
    DatabaseName = ':memory:'
    TableName = 'fault stock'
  end
end
)";

const char* const kForm = R"(object StockForm: TForm
  object Edit1: TEdit
    Text = 'x'
  end
end
)";

class ReadFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterFormsUnit();
    RegisterStdCtrlsUnit();
    RegisterSQLiteUnit();
    Application->Reset();
    conn = db::SQLiteDatabase::Open(":memory:");
    // The database may still hold the table a previous test created, and with it the module would
    // read without an error.
    conn->Exec("DROP TABLE IF EXISTS \"fault stock\";");
    before = Application->ComponentCount();
    pending = PendingFixupCount();
  }
  void TearDown() override { Application->Reset(); }

  void ExpectNothingLeft() {
    EXPECT_EQ(Application->ComponentCount(), before);
    EXPECT_EQ(Application->FindComponent("StockModule"), nullptr);
    EXPECT_EQ(Application->FindComponent("StockForm"), nullptr);
    EXPECT_EQ(PendingFixupCount(), pending);
  }

  std::shared_ptr<db::SQLiteDatabase> conn;
  int before = 0;
  int pending = 0;
};

TEST_F(ReadFailure, AMissingTableFailsTheModuleAndLeavesNoModule) {
  EXPECT_THROW(Application->CreateFormFromText(kModule), EDatabaseError);
  ExpectNothingLeft();
  // With the table there, the same text reads, under the same name.
  conn->Exec("CREATE TABLE \"fault stock\"(id INTEGER PRIMARY KEY, name TEXT);");
  TComponent* module = Application->CreateFormFromText(kModule);
  EXPECT_EQ(module->Name(), "StockModule");
  EXPECT_TRUE(dynamic_cast<TDataSet*>(module->FindComponent("Stock"))->Active());
}

// Here the root exists before the read, so the cleanup must tell it from the components the read
// added, and must also take the loading and reading flags off it again.
TEST_F(ReadFailure, AMissingTableFailsAReadIntoAnExistingModule) {
  auto* module = new TDataModule(Application);
  module->SetName("StockModule");
  EXPECT_THROW(ReadComponentFromText(kModule, module), EDatabaseError);
  // The module was the caller's: it stays, without the components the read made.
  EXPECT_EQ(Application->FindComponent("StockModule"), module);
  EXPECT_EQ(module->ComponentCount(), 0);
  EXPECT_FALSE(module->ComponentState().Contains(csLoading));
  EXPECT_FALSE(module->ComponentState().Contains(csReading));
  // The module counts as a component of Application, so the total is back at its old value only
  // once it is deleted.
  delete module;
  ExpectNothingLeft();
}

TEST_F(ReadFailure, AReadErrorLeavesNoForm) {
  // In order: a missing end, an unknown class, an unknown property, a number for a text property,
  // and a name used twice.
  const char* const bad[] = {
      "object StockForm: TForm\n  object Edit1: TEdit\n    Text = 'x'\n  end\n",  // no end
      "object StockForm: TForm\n  object Edit1: TNoSuchClass\n  end\nend\n",
      "object StockForm: TForm\n  object Edit1: TEdit\n    NoSuchProperty = 1\n  end\nend\n",
      "object StockForm: TForm\n  object Edit1: TEdit\n    Text = 5\n  end\nend\n",
      "object StockForm: TForm\n  object Edit1: TEdit\n  end\n  object Edit1: TEdit\n  end\nend\n",
  };
  for (const char* text : bad) {
    EXPECT_THROW(Application->CreateFormFromText(text), EReadError) << text;
    ExpectNothingLeft();
  }
  EXPECT_NE(Application->CreateFormFromText(kForm), nullptr);
}

}  // namespace
