// Inherited forms: a descendant's file of differences read over its ancestor's file (found
// registered or next to the file), written back as differences only, several levels deep;
// a missing ancestor and an inherited object the ancestor has not are errors at their line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "vcl/controls/ExtCtrls.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/engine/FormSyntax.h"
#include "vcl/testing/TestDriver.h"
#include "vcl/window/Forms.h"

using namespace vcl;

namespace inherittest {

class TBaseForm : public TForm {
  VCL_DECLARE_CLASS(TBaseForm);

 public:
  using TForm::TForm;
};
VCL_PUBLISHED(TBaseForm, TForm) {}

class TOrderForm : public TBaseForm {
  VCL_DECLARE_CLASS(TOrderForm);

 public:
  using TBaseForm::TBaseForm;
};
VCL_PUBLISHED(TOrderForm, TBaseForm) {}

class TRushOrderForm : public TOrderForm {
  VCL_DECLARE_CLASS(TRushOrderForm);

 public:
  using TOrderForm::TOrderForm;
};
VCL_PUBLISHED(TRushOrderForm, TOrderForm) {}

namespace {

const char* const kBase =
    "object BaseForm: TBaseForm\n"
    "  Left = 10\n"
    "  Top = 10\n"
    "  Caption = 'Base'\n"
    "  ClientHeight = 200\n"
    "  ClientWidth = 300\n"
    "  object Title: TLabel\n"
    "    Left = 8\n"
    "    Top = 8\n"
    "    Width = 60\n"
    "    Height = 13\n"
    "    Caption = 'Title'\n"
    "  end\n"
    "  object Buttons: TPanel\n"
    "    Left = 0\n"
    "    Top = 160\n"
    "    Width = 300\n"
    "    Height = 40\n"
    "    TabOrder = 0\n"
    "    object OK: TButton\n"
    "      Left = 130\n"
    "      Top = 8\n"
    "      Width = 75\n"
    "      Height = 25\n"
    "      Caption = 'OK'\n"
    "      TabOrder = 0\n"
    "    end\n"
    "  end\n"
    "end\n";

const char* const kOrder =
    "inherited OrderForm: TOrderForm\n"
    "  Caption = 'Order'\n"
    "  inherited Buttons: TPanel\n"
    "    inherited OK: TButton\n"
    "      Caption = '&Place order'\n"
    "    end\n"
    "  end\n"
    "  object Customer: TEdit\n"
    "    Left = 8\n"
    "    Top = 40\n"
    "    Width = 121\n"
    "    Height = 21\n"
    "    TabOrder = 1\n"
    "  end\n"
    "end\n";

class Inheritance : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterStdCtrlsUnit();
    RegisterExtCtrlsUnit();
    ClassInfoOf<TRushOrderForm>();
    dir = std::filesystem::temp_directory_path() /
          ("ombrix-inherit-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    UnregisterFormFile("TBaseForm");
    UnregisterFormFile("TOrderForm");
    std::filesystem::remove_all(dir);
  }
  std::string Put(const std::string& name, const std::string& text) {
    const auto path = dir / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  backend::TestDriver drv;
  std::filesystem::path dir;
};

TEST_F(Inheritance, TheDifferencesApplyOverTheRegisteredAncestor) {
  RegisterFormFile("TBaseForm", Put("base-anywhere.dfm", kBase));
  std::unique_ptr<TOrderForm> order(new TOrderForm(nullptr));
  ReadComponentFromText(kOrder, order.get(), "order.dfm");
  EXPECT_EQ(order->Name(), "OrderForm");
  EXPECT_EQ(order->Caption(), "Order");
  EXPECT_EQ(order->ClientWidth(), 300);  // from the ancestor
  auto* ok = dynamic_cast<TButton*>(order->FindComponent("OK"));
  auto* title = dynamic_cast<TLabel*>(order->FindComponent("Title"));
  auto* customer = dynamic_cast<TEdit*>(order->FindComponent("Customer"));
  ASSERT_TRUE(ok && title && customer);
  EXPECT_EQ(ok->Caption(), "&Place order");
  EXPECT_EQ(ok->Parent(), order->FindComponent("Buttons"));
  EXPECT_EQ(ok->Left(), 130);
  EXPECT_EQ(title->Caption(), "Title");
  EXPECT_EQ(customer->Parent(), order.get());
  // Written back: only the differences, as the file has them.
  const form::ObjectNode written = form::Parse(WriteComponentToText(order.get()));
  EXPECT_EQ(written.Kind, form::ObjectKind::Inherited);
  EXPECT_EQ(written.FindChild("Title"), nullptr);  // nothing of it changed
  const form::ObjectNode* buttons = written.FindChild("Buttons");
  ASSERT_NE(buttons, nullptr);
  EXPECT_EQ(buttons->Kind, form::ObjectKind::Inherited);
  EXPECT_TRUE(buttons->Properties.empty());
  ASSERT_EQ(buttons->Children.size(), 1u);
  EXPECT_EQ(buttons->Children[0].Properties.size(), 1u);
  EXPECT_EQ(buttons->Children[0].Properties[0].Name, "Caption");
  const form::ObjectNode* added = written.FindChild("Customer");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->Kind, form::ObjectKind::Object);
  EXPECT_NE(written.FindProperty("Caption"), nullptr);
  EXPECT_EQ(written.FindProperty("ClientWidth"), nullptr);
  // A change made after reading is one more difference.
  ok->SetLeft(40);
  const String again = WriteComponentToText(order.get());
  EXPECT_NE(again.find("Left = 40"), String::npos) << again;
}

TEST_F(Inheritance, AncestorsAreFoundNextToTheFileSeveralLevelsDeep) {
  Put("BaseForm.dfm", kBase);
  Put("OrderForm.dfm", kOrder);
  const std::string rush = Put("rush.dfm",
                               "inherited RushOrderForm: TRushOrderForm\n"
                               "  Caption = 'Rush order'\n"
                               "  inherited Title: TLabel\n"
                               "    Font.Style = [fsBold]\n"
                               "  end\n"
                               "end\n");
  std::unique_ptr<TRushOrderForm> form(new TRushOrderForm(nullptr));
  ReadComponentFromFile(rush, form.get());
  EXPECT_EQ(form->Caption(), "Rush order");
  ASSERT_NE(form->FindComponent("Customer"), nullptr);  // from the middle file
  auto* ok = dynamic_cast<TButton*>(form->FindComponent("OK"));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->Caption(), "&Place order");
  auto* title = dynamic_cast<TLabel*>(form->FindComponent("Title"));
  EXPECT_TRUE(title->Font()->Style().Contains(fsBold));
  // Through a search path too; and written against the nearest ancestor with a file.
  TFormWriteOptions options;
  options.SearchPath = {dir.string()};
  const form::ObjectNode written = form::Parse(WriteComponentToText(form.get(), options));
  EXPECT_EQ(written.FindChild("Customer"), nullptr);  // the order form's own already
  ASSERT_NE(written.FindChild("Title"), nullptr);
}

TEST_F(Inheritance, AMissingAncestorOrComponentIsAnErrorAtItsLine) {
  struct Case {
    const char* Text;
    int Line;
    const char* Reason;
  };
  for (const Case& c : {Case{kOrder, 1, "The form file of the ancestor of TOrderForm was not found"},
                        Case{"inherited OrderForm: TOrderForm\n  inherited Nope: TButton\n"
                             "  end\nend\n",
                             2, "The ancestor has no component named Nope"}}) {
    SCOPED_TRACE(c.Reason);
    if (c.Line == 2) RegisterFormFile("TBaseForm", Put("base.dfm", kBase));
    std::unique_ptr<TOrderForm> order(new TOrderForm(nullptr));
    try {
      ReadComponentFromText(c.Text, order.get(), "order.dfm");
      ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Line(), c.Line) << e.Message();
      EXPECT_NE(e.Reason().find(c.Reason), String::npos) << e.Reason();
    }
    EXPECT_EQ(order->ComponentCount(), 0);
  }
}

}  // namespace
}  // namespace inherittest
