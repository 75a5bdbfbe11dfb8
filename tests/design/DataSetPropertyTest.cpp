// The navigator's DataSet entry: the designer's data sets offered sorted, set by name.
#include "Fixtures.h"
#include "runtime/QNavigat.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/db/PgQuery.h"
#include "vcl/db/PgTable.h"
#include "vcl/db/SQLiteQuery.h"
#include "vcl/db/SQLiteTable.h"

namespace designtest {
namespace {

using ombrix::TQNavigator;

// Checks which data sets the navigator's DataSet entry offers and how a chosen name becomes a
// reference. The tests place data sets on the form or on a data module, get the editor through the
// registry, and compare the names it reports or the data set the navigator holds after SetValue.
// The inherited modified counter tells whether the designer heard of a change.
class DataSetProperty : public DesignedForm {
 protected:
  void SetUp() override {
    DesignedForm::SetUp();
    nav = Add<TQNavigator>(form, "Navigator1", form);
  }
  std::unique_ptr<TPropertyEditor> Editor() { return EditorFor({nav}, "DataSet"); }
  TQNavigator* nav = nullptr;
};

TEST_F(DataSetProperty, IsTheNavigatorsOwnEditorWithASortedValueList) {
  auto editor = Editor();
  EXPECT_EQ(editor->ClassName(), "TNDataSetProperty");
  EXPECT_TRUE(editor->InheritsFrom("TComponentProperty"));
  const TPropertyAttributes attrs = editor->GetAttributes();
  EXPECT_TRUE(attrs.Contains(paValueList));
  EXPECT_TRUE(attrs.Contains(paSortList));
  EXPECT_EQ(editor->GetValue(), "");
  // Another component class keeps the standard reference editor for its data sets.
  EXPECT_EQ(GetEditorClass(GetPropInfo(nav, "DataSet"), ClassInfoOf<TComponent>()).ClassName(),
            "TComponentProperty");
}

TEST_F(DataSetProperty, OffersEveryDataSetSortedAndNothingElse) {
  Add<TSQLiteTable>(form, "Table2");
  Add<TButton>(form, "Button1", form);
  Add<TSQLiteQuery>(form, "Query1");
  Add<TSQLiteTable>(form, "Table1");
  // Already the data set of another navigator: still offered.
  auto* other = Add<TQNavigator>(form, "Navigator2", form);
  other->SetDataSet(static_cast<TDataSet*>(form->FindComponent("Table1")));

  auto editor = Editor();
  // The editor reports the names in the order the components were added, and ShownValues sorts
  // them because paSortList is set. Button1 is missing from both lists since it is no data set.
  EXPECT_EQ(Values(*editor), (std::vector<String>{"Table2", "Query1", "Table1"}));
  EXPECT_EQ(ShownValues(*editor), (std::vector<String>{"Query1", "Table1", "Table2"}));
}

TEST_F(DataSetProperty, OffersTheServerDataSetsBesideTheSQLiteOnes) {
  RegisterPgUnit();
  Add<TPgTable>(form, "Orders");
  Add<TSQLiteTable>(form, "Customers");
  Add<TPgQuery>(form, "Backlog");
  auto editor = Editor();
  // Both kinds of data set end up in one list ordered by name, not grouped by class.
  EXPECT_EQ(ShownValues(*editor), (std::vector<String>{"Backlog", "Customers", "Orders"}));
  editor->SetValue("Orders");
  EXPECT_EQ(nav->GetDataSet(), form->FindComponent("Orders"));
  EXPECT_EQ(editor->GetValue(), "Orders");
}

TEST_F(DataSetProperty, AnEmptyFormOffersNothing) {
  EXPECT_TRUE(Values(*Editor()).empty());
}

TEST_F(DataSetProperty, DataSetsOnADataModuleAreOfferedByQualifiedName) {
  auto* module = new TDataModule(Application);
  Rename(module, "DataModule1");
  auto* customers = Add<TSQLiteTable>(module, "Customers");
  Add<TSQLiteTable>(form, "Table1");

  auto editor = Editor();
  // The module is a root of its own, so its table is offered with the module's name in front,
  // while Table1 on the designed form stays plain. SetValue accepts the same qualified text.
  EXPECT_EQ(ShownValues(*editor), (std::vector<String>{"DataModule1.Customers", "Table1"}));
  editor->SetValue("DataModule1.Customers");
  EXPECT_EQ(nav->GetDataSet(), customers);
  // A new editor gives the same text, so the name is derived from the stored reference and not
  // remembered from what was typed.
  EXPECT_EQ(Editor()->GetValue(), "DataModule1.Customers");
}

TEST_F(DataSetProperty, SetValueStoresTheNamedDataSetThroughTheWriter) {
  auto* table = Add<TSQLiteTable>(form, "Table1");
  auto editor = Editor();
  editor->SetValue("Table1");
  EXPECT_EQ(nav->GetDataSet(), table);
  EXPECT_EQ(editor->GetValue(), "Table1");
  EXPECT_EQ(modified, 1);
  // Deleting the data set leaves the navigator without one (the link's removal notice).
  delete table;
  EXPECT_EQ(nav->GetDataSet(), nullptr);
}

TEST_F(DataSetProperty, AClearedOrUnknownNameLeavesNoDataSet) {
  auto* table = Add<TSQLiteTable>(form, "Table1");
  for (const char* name : {"", "NoSuchTable", "Other.Table1"}) {
    SCOPED_TRACE(name);
    // Each round starts with a data set again; otherwise the null left by the previous name would
    // prove nothing.
    nav->SetDataSet(table);
    // None of these names leads to a component, and that clears the reference instead of raising
    // an error.
    Editor()->SetValue(name);
    EXPECT_EQ(nav->GetDataSet(), nullptr);
  }
}

TEST_F(DataSetProperty, AButtonsNameIsRefusedAndTheValueKept) {
  auto* table = Add<TSQLiteTable>(form, "Table1");
  Add<TButton>(form, "Button1", form);
  nav->SetDataSet(table);
  auto editor = Editor();
  // Button1 does exist but has the wrong class. That raises an error before anything is stored, so
  // the old data set remains.
  EXPECT_THROW(editor->SetValue("Button1"), EPropertyError);
  EXPECT_EQ(nav->GetDataSet(), table);
  // The form itself is no data set either.
  EXPECT_THROW(editor->SetValue("OrderForm"), EPropertyError);
  EXPECT_EQ(nav->GetDataSet(), table);
  // The direct SetDataSet call above bypasses the editor and therefore does not count as a
  // modification.
  EXPECT_EQ(modified, 0);
}

TEST_F(DataSetProperty, SeveralNavigatorsAreSetTogether) {
  auto* table = Add<TSQLiteTable>(form, "Table1");
  auto* second = Add<TQNavigator>(form, "Navigator2", form);
  auto editor = EditorFor({nav, second}, "DataSet");
  ASSERT_TRUE(editor->GetAttributes().Contains(paMultiSelect));
  editor->SetValue("Table1");
  EXPECT_EQ(nav->GetDataSet(), table);
  EXPECT_EQ(second->GetDataSet(), table);
  EXPECT_TRUE(editor->AllEqual());
  // Two navigators were written, but the designer is told once for each SetValue and not once for
  // each component.
  EXPECT_EQ(modified, 1);
}

}  // namespace
}  // namespace designtest
