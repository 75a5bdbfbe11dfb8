// Form files in the designer: the root's own class and the handler names survive, bad
// files leave nothing behind, and references reach other open roots.
#include "DesignerFixture.h"
#include "apps/designer/DesignDocument.h"
#include "runtime/NQolCBox.h"
#include "runtime/QNavigat.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/db/SQLiteTable.h"

namespace designtest {
namespace {

using designer::TDesignDocument;
using ombrix::TNQolumnComboBox;
using ombrix::TQNavigator;

// Drives designer documents without a surface or a window. A test reads one from form text, or
// starts one with New, looks up components by name under Root, and checks what Text writes back.
// Handler names are asked of the document, by component and event name. Several tests load
// orders.dfm, and a root name that is still open is refused, so a document must be gone before the
// next test reads that file.
class Document : public ::testing::Test {
 protected:
  // Registration has to come before the first FromText, because a class name that cannot be found
  // makes reading fail with EReadError.
  void SetUp() override {
    PackageRegistration::Get();
    designer::RegisterHostComponents();
  }
  backend::TestDriver drv;
};

TEST_F(Document, AFormFileKeepsItsClassAndHandlerNames) {
  auto doc = TDesignDocument::FromText(ReadTestFile("orders.dfm"), "orders.dfm");
  EXPECT_EQ(doc->Kind(), designer::TRootKind::Form);
  EXPECT_EQ(doc->RootClassName(), "TOrderForm");
  // TOrderForm is known by name alone: the live root is a plain TForm, and the document keeps the
  // file's class name beside it.
  EXPECT_EQ(doc->Root()->ClassName(), "TForm");
  EXPECT_TRUE(doc->Root()->ComponentState().Contains(csDesigning));
  TComponent* button = doc->Root()->FindComponent("Button1");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->ComponentState().Contains(csDesigning));
  EXPECT_EQ(doc->HandlerName(button, "OnClick"), "Button1Click");
  // Event names are matched without regard to case: the file has OnCreate, the lookup asks for
  // oncreate.
  EXPECT_EQ(doc->HandlerName(doc->Root(), "oncreate"), "FormCreate");
  auto* nav = dynamic_cast<TQNavigator*>(doc->Root()->FindComponent("Navigator1"));
  EXPECT_EQ(nav->GetDataSet(), doc->Root()->FindComponent("Table2"));
  // Loading and looking things up do not count as changes.
  EXPECT_FALSE(doc->Modified());

  const String text = doc->Text();
  // Writing must bring back the file's own class name, not the TForm that stands in for it, along
  // with handlers, column strings and links.
  for (const char* part :
       {"object OrderForm: TOrderForm", "OnCreate = FormCreate", "OnClick = Button1Click",
        "OnChange = CitiesChange", "'100, C, 0'", "DataSet = Table2"})
    EXPECT_NE(text.find(part), String::npos) << part << "\n" << text;
}

TEST_F(Document, TheMethodEditorWorksOnTheKeptNames) {
  auto doc = TDesignDocument::FromText(ReadTestFile("orders.dfm"));
  TComponent* qombo = doc->Root()->FindComponent("QomboBox1");
  // The editor is made by hand from a designer, a list of components and one property's info.
  auto editor = CreatePropertyEditor(&doc->Designer(), {qombo}, GetPropInfo(qombo, "OnChange"));
  EXPECT_EQ(editor->ClassName(), "TMethodProperty");
  EXPECT_EQ(editor->GetValue(), "");
  std::vector<String> values;
  editor->GetValues(TGetStrProc::FromFunction([&](const String& s) { values.push_back(s); }));
  // Handlers of the same type, each once.
  std::sort(values.begin(), values.end());
  // Three names come from events of different components: the button's click, the combo's change
  // and the form's creation share one method type, so all three fit here.
  EXPECT_EQ(values, (std::vector<String>{"Button1Click", "CitiesChange", "FormCreate"}));
  editor->SetValue("CitiesChange");
  EXPECT_EQ(doc->HandlerName(qombo, "OnChange"), "CitiesChange");
  EXPECT_TRUE(doc->Modified());
  // A handler name must be a valid identifier; the spaces make this one fail.
  EXPECT_THROW(editor->SetValue("not an identifier"), EPropertyError);
  // An empty value removes the handler.
  editor->SetValue("");
  EXPECT_EQ(doc->HandlerName(qombo, "OnChange"), "");
  // Another type offers none of them.
  TComponent* cities = doc->Root()->FindComponent("Cities");
  auto complete =
      CreatePropertyEditor(&doc->Designer(), {cities}, GetPropInfo(cities, "OnComplete"));
  int offered = 0;
  complete->GetValues(TGetStrProc::FromFunction([&](const String&) { ++offered; }));
  EXPECT_EQ(offered, 0);
}

TEST_F(Document, ADeletedComponentTakesItsHandlersAlong) {
  auto doc = TDesignDocument::FromText(ReadTestFile("orders.dfm"));
  // The component is deleted directly, not through the document, so the document has to notice by
  // itself and drop the handler name it kept.
  delete doc->Root()->FindComponent("Button1");
  EXPECT_EQ(doc->Text().find("Button1Click"), String::npos);
}

TEST_F(Document, ADataModuleFileIsDesignedAsADataModule) {
  auto doc = TDesignDocument::FromText(
      "object Data: TData\n  OldCreateOrder = False\n  Left = 200\n  Top = 100\n"
      "  Height = 150\n  Width = 215\n  object Customers: TSQLiteTable\n    Left = 24\n"
      "    Top = 16\n  end\nend\n");
  // The root's class is called TData, yet the live root is a TDataModule and the text still says
  // TData.
  EXPECT_EQ(doc->Kind(), designer::TRootKind::DataModule);
  EXPECT_NE(dynamic_cast<TDataModule*>(doc->Root()), nullptr);
  EXPECT_NE(doc->Text().find("object Data: TData"), String::npos);
}

TEST_F(Document, BadFilesRaiseAndLeaveNothingBehind) {
  const int before = Application->ComponentCount();
  struct Case {
    const char* Text;
    const char* Reason;
  };
  for (const Case& c :
       {Case{"object F: TF\n  Caption = 'x\nend\n", "Unterminated string"},
        Case{"object F: TF\n  object B: TButton\n  end\n  object B: TEdit\n  end\nend\n",
             "A component named B already exists"}}) {
    SCOPED_TRACE(c.Reason);
    try {
      TDesignDocument::FromText(c.Text, "bad.dfm");
      ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
      EXPECT_NE(String(e.what()).find(c.Reason), String::npos) << e.what();
      EXPECT_GT(e.Line(), 0);
    }
    EXPECT_EQ(Application->ComponentCount(), before);
  }
  // A root name already open is refused, not renamed.
  auto doc = TDesignDocument::FromText(ReadTestFile("orders.dfm"));
  EXPECT_THROW(TDesignDocument::FromText(ReadTestFile("orders.dfm")), EReadError);
}

TEST_F(Document, ReferencesReachTheOtherOpenRoots) {
  auto module = TDesignDocument::New(designer::TRootKind::DataModule, "DataModule1");
  // Owned by the module's root, which is what makes it reachable under the module's name.
  auto* customers = new TSQLiteTable(module->Root());
  Rename(customers, "Customers");
  auto doc = TDesignDocument::FromText(ReadTestFile("orders.dfm"));
  TComponent* nav = doc->Root()->FindComponent("Navigator1");
  auto editor = CreatePropertyEditor(&doc->Designer(), {nav}, GetPropInfo(nav, "DataSet"));
  std::vector<String> values;
  editor->GetValues(TGetStrProc::FromFunction([&](const String& s) { values.push_back(s); }));
  // A component of another root is offered as root name, dot, component name; the same form is
  // accepted by SetValue and written to the file.
  EXPECT_NE(std::find(values.begin(), values.end(), "DataModule1.Customers"), values.end());
  editor->SetValue("DataModule1.Customers");
  EXPECT_EQ(dynamic_cast<TQNavigator*>(nav)->GetDataSet(), customers);
  EXPECT_NE(doc->Text().find("DataSet = DataModule1.Customers"), String::npos);
  // The designer's own windows are not among the roots.
  auto* other = new TForm(Application);
  Rename(other, "NotDesigned");
  new TSQLiteTable(other);
  values.clear();
  editor->GetValues(TGetStrProc::FromFunction([&](const String& s) { values.push_back(s); }));
  for (const String& v : values) EXPECT_EQ(v.find("NotDesigned"), String::npos) << v;
  // Takes its table along and keeps the form from lingering in Application for later tests.
  delete other;
}

TEST_F(Document, SavingWritesTheFileAndClearsModified) {
  auto doc = TDesignDocument::FromText(ReadTestFile("orders.dfm"));
  // Set by hand, since a freshly read document is unmodified and the check after Save would prove
  // nothing.
  doc->SetModified(true);
  const String path = String(OMBRIX_BINARY_DIR) + "/document-test-save.dfm";
  doc->Save(path);
  EXPECT_FALSE(doc->Modified());
  EXPECT_EQ(doc->FileName(), path);
  // Binary mode keeps line ends as they are, so the comparison with Text is byte for byte.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), doc->Text());
  EXPECT_THROW(doc->Save("/nonexistent-dir/x.dfm"), EWriteError);
}

}  // namespace
}  // namespace designtest
