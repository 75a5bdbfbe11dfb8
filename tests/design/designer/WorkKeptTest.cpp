// Nothing of the user's work is lost or stuck: a discarded document closes and opens
// again, the design window's own state stays out of the file, and a reference to a root
// that is not open is kept as read.
#include "DesignerFixture.h"
#include "apps/designer/MainWindow.h"
#include "runtime/QNavigat.h"
#include "vcl/controls/Dialogs.h"
#include "vcl/controls/StdCtrls.h"

namespace designtest {
namespace {

using ombrix::TQNavigator;

String TestPath(const String& Name) {
  return String(OMBRIX_BINARY_DIR) + "/" + Name;
}

void WriteFile(const String& Path, const String& Text) {
  std::ofstream out(Path, std::ios::binary | std::ios::trunc);
  out << Text;
}

String ReadFile(const String& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class WorkKept : public DesignerTest {
 protected:
  void TearDown() override {
    SetDialogAnswerHook(nullptr);
    // The windows hold the designer's callbacks: they go before it does.
    if (main) delete main->InspectorWindow();
    delete main;
    DesignerTest::TearDown();
  }
  // The main window's Close command, the question answered with Answer.
  void CloseAnswering(int Answer) {
    if (main == nullptr) main = new designer::TMainWindow(Application, *d);
    asked.clear();
    SetDialogAnswerHook([this, Answer](const DialogInfo& Info) {
      asked.push_back(Info.Text);
      return Answer;
    });
    main->CloseFile();
  }
  designer::TMainWindow* main = nullptr;
  std::vector<String> asked;
};

TEST_F(WorkKept, CloseThenNoDiscardsTheChangesAndTheFileOpensAgain) {
  const String path = TestPath("work-kept-orders.dfm");
  WriteFile(path, ReadTestFile("orders.dfm"));
  TDesignSurface& orders = d->OpenDocument(path);
  orders.Show();
  orders.Select(orders.Root()->FindComponent("Button1"));
  orders.DeleteSelection();
  ASSERT_TRUE(orders.Document().Modified());

  struct Case {
    int Answer;
    bool Closed;
  };
  // Cancel keeps it open; No closes it without saving.
  for (const Case& c : {Case{mrCancel, false}, Case{mrNo, true}}) {
    CloseAnswering(c.Answer);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Save changes to OrderForm?");
    EXPECT_EQ(d->FindSurface("OrderForm") != nullptr, !c.Closed) << c.Answer;
  }
  EXPECT_EQ(ReadFile(path), ReadTestFile("orders.dfm"));
  TDesignSurface& again = d->OpenDocument(path);
  EXPECT_NE(again.Root()->FindComponent("Button1"), nullptr);
  // Unchanged: closed without a question.
  CloseAnswering(mrCancel);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(d->FindSurface("OrderForm"), nullptr);
}

TEST_F(WorkKept, CloseThenYesSavesFirst) {
  const String path = TestPath("work-kept-yes.dfm");
  WriteFile(path, ReadTestFile("orders.dfm"));
  TDesignSurface& orders = d->OpenDocument(path);
  orders.Select(orders.Root()->FindComponent("Button1"));
  orders.DeleteSelection();
  CloseAnswering(mrYes);
  EXPECT_EQ(d->FindSurface("OrderForm"), nullptr);
  EXPECT_EQ(ReadFile(path).find("Button1"), String::npos);
}

TEST_F(WorkKept, TheShownDesignWindowIsNotVisibleInTheFile) {
  surface->Show();
  ASSERT_TRUE(form->Visible());
  EXPECT_EQ(surface->Document().Text().find("Visible"), String::npos) << surface->Document().Text();
  // A form that is to show itself keeps saying so, and the inspector can change it.
  String text = ReadTestFile("orders.dfm");
  text.insert(text.find("  Caption"), "  Visible = True\n");
  const String path = TestPath("work-kept-visible.dfm");
  WriteFile(path, text);
  TDesignSurface& orders = d->OpenDocument(path);
  orders.Show();
  EXPECT_NE(orders.Document().Text().find("  Visible = True\n"), String::npos);
  orders.Select(orders.Root());
  d->Inspector().SetValue(Row("Visible"), "False");
  EXPECT_TRUE(orders.Window()->Visible());
  EXPECT_EQ(orders.Document().Text().find("Visible = True"), String::npos);
}

const char* const kLinked =
    "object LinkForm: TLinkForm\n"
    "  Caption = 'Link'\n"
    "  object Nav: TQNavigator\n"
    "    Left = 8\n"
    "    Top = 8\n"
    "    Width = 240\n"
    "    Height = 25\n"
    "    DataSet = DataModule1.Customers\n"
    "    TabOrder = 0\n"
    "    DataSetName = 'Customers'\n"
    "  end\n"
    "end\n";

TEST_F(WorkKept, AReferenceToARootThatIsNotOpenIsKeptAndShown) {
  const String path = TestPath("work-kept-link.dfm");
  WriteFile(path, kLinked);
  TDesignSurface& linked = d->OpenDocument(path);
  auto* nav = dynamic_cast<TQNavigator*>(linked.Root()->FindComponent("Nav"));
  ASSERT_NE(nav, nullptr);
  EXPECT_EQ(nav->GetDataSet(), nullptr);
  linked.Select(nav);
  EXPECT_EQ(d->Inspector().Rows()[static_cast<size_t>(Row("DataSet"))].Value,
            "DataModule1.Customers (not open)");
  // Other changes leave it alone: saved as it was read.
  d->Inspector().SetValue(Row("Left"), "16");
  d->SaveDocument(linked, path);
  const String saved = ReadFile(path);
  EXPECT_NE(saved.find("    DataSet = DataModule1.Customers\n    TabOrder = 0\n"), String::npos)
      << saved;
  EXPECT_NE(saved.find("DataSetName = 'Customers'"), String::npos) << saved;
  EXPECT_NE(saved.find("Left = 16"), String::npos) << saved;
  // Cleared by hand, it is gone.
  d->Inspector().SetValue(Row("DataSet"), "");
  EXPECT_EQ(d->Inspector().Rows()[static_cast<size_t>(Row("DataSet"))].Value, "");
  const String cleared = linked.Document().Text();
  EXPECT_EQ(cleared.find("DataSet"), String::npos) << cleared;
}

}  // namespace
}  // namespace designtest
