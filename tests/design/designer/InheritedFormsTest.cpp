// Inherited forms and frames in the designer: an inherited form shows its ancestor's objects
// (found through the form's unit and the ancestor's file next to it) and a form with inline
// frames shows each frame's objects; those inherited objects are selected, moved and changed
// with the mouse and keys but not deleted or renamed, the changes are saved as differences,
// new components as the form's own, and an unedited file is saved back byte for byte. When
// the ancestor or a frame's file is missing, the form is designed as its file states it.
#include <filesystem>

#include "DesignerFixture.h"
#include "apps/designer/DesignDocument.h"
#include "apps/designer/Placeholder.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/engine/FormSyntax.h"
#include "vcl/window/Frames.h"

namespace designtest {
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
    "    Top = 150\n"
    "    Width = 300\n"
    "    Height = 50\n"
    "    TabOrder = 0\n"
    "    object OK: TButton\n"
    "      Left = 130\n"
    "      Top = 8\n"
    "      Width = 75\n"
    "      Height = 25\n"
    "      Caption = 'OK'\n"
    "      TabOrder = 0\n"
    "      OnClick = OKClick\n"
    "    end\n"
    "  end\n"
    "end\n";

// Spelled as another tool writes it (a default stated, properties out of the usual order).
const char* const kOrder =
    "inherited OrderForm: TOrderForm\n"
    "  Caption = 'Order'\n"
    "  PixelsPerInch = 96\n"
    "  inherited Buttons: TPanel\n"
    "    inherited OK: TButton\n"
    "      Caption = '&Place order'\n"
    "      Default = False\n"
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

const char* const kOrderUnit =
    "unit OrderForm;\n\ninterface\n\nuses BaseForm;\n\ntype\n"
    "  TOrderForm = class (TBaseForm)\n    Customer: TEdit;\n  end;\n\nimplementation\nend.\n";

const char* const kFrame =
    "object AddressFrame: TAddressFrame\n"
    "  Left = 0\n"
    "  Top = 0\n"
    "  Width = 240\n"
    "  Height = 60\n"
    "  TabOrder = 0\n"
    "  object StreetLabel: TLabel\n"
    "    Left = 4\n"
    "    Top = 4\n"
    "    Width = 40\n"
    "    Height = 13\n"
    "    Caption = 'Street'\n"
    "  end\n"
    "  object Street: TEdit\n"
    "    Left = 60\n"
    "    Top = 4\n"
    "    Width = 170\n"
    "    Height = 21\n"
    "    TabOrder = 0\n"
    "  end\n"
    "end\n";

const char* const kHost =
    "object CustomerForm: TCustomerForm\n"
    "  Left = 10\n"
    "  Top = 10\n"
    "  Caption = 'Customer'\n"
    "  ClientHeight = 200\n"
    "  ClientWidth = 300\n"
    "  inline Billing: TAddressFrame\n"
    "    Left = 8\n"
    "    Top = 8\n"
    "    TabOrder = 0\n"
    "    inherited StreetLabel: TLabel\n"
    "      Caption = 'Billing'\n"
    "    end\n"
    "  end\n"
    "  inline Shipping: TAddressFrame\n"
    "    Left = 8\n"
    "    Top = 80\n"
    "    TabOrder = 1\n"
    "    inherited Street: TEdit\n"
    "      Text = 'Harbour 1'\n"
    "      OnChange = ShippingStreetChange\n"
    "    end\n"
    "  end\n"
    "end\n";

class InheritedForms : public DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    d->OnStatus = [this](const String& Text) { status = Text; };
    d->OnMessage = [this](const String& Text) { said.push_back(Text); };
    dir = std::filesystem::path(OMBRIX_BINARY_DIR) /
          ("inherited-" + String(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    DesignerTest::TearDown();
    std::filesystem::remove_all(dir);
  }
  String Put(const String& Name, const String& Text) {
    const auto path = dir / Name;
    std::ofstream(path, std::ios::binary) << Text;
    return path.string();
  }
  static String ReadBack(const String& Path) {
    std::ifstream in(Path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  TDesignSurface& Open(const String& Path) {
    TDesignSurface& s = d->OpenDocument(Path);
    s.Show();
    drv.Process();
    return s;
  }
  // Saved to a file of its own and read back.
  String Saved(TDesignSurface& S) {
    const String path = (dir / "saved.dfm").string();
    d->SaveDocument(S, path);
    return ReadBack(path);
  }
  // Placed with the mouse on the opened form, as the palette does.
  template <class T>
  T* PlaceOn(TDesignSurface& S, int X, int Y) {
    S.SetSnapToGrid(false);
    S.SetTool(ClassInfoOf<T>());
    drv.Click(X, Y, mbLeft, {}, dynamic_cast<TWinControl*>(S.Root()));
    return dynamic_cast<T*>(S.Selection().back());
  }
  template <class T>
  T* Find(TComponent* Owner, const char* Name) {
    return dynamic_cast<T*>(Owner ? Owner->FindComponent(Name) : nullptr);
  }

  std::filesystem::path dir;
  String status;
  std::vector<String> said;
};

TEST_F(InheritedForms, AnInheritedFormShowsItsAncestorsObjectsAndSavesBackAsItWasRead) {
  Put("BaseForm.dfm", kBase);
  Put("OrderForm.pas", kOrderUnit);
  TDesignSurface& s = Open(Put("OrderForm.dfm", kOrder));
  const designer::TDesignDocument& doc = s.Document();
  EXPECT_EQ(doc.AncestorClassName(), "TBaseForm");
  EXPECT_EQ(doc.AncestorProblem(), "");
  TComponent* root = s.Root();
  auto* ok = Find<TButton>(root, "OK");
  auto* title = Find<TLabel>(root, "Title");
  auto* customer = Find<TEdit>(root, "Customer");
  ASSERT_TRUE(ok && title && customer);
  EXPECT_EQ(ok->Caption(), "&Place order");
  EXPECT_EQ(title->Caption(), "Title");
  EXPECT_EQ(ok->Parent(), root->FindComponent("Buttons"));
  EXPECT_TRUE(doc.IsInherited(ok));
  EXPECT_TRUE(doc.IsInherited(title));
  EXPECT_FALSE(doc.IsInherited(customer));
  EXPECT_FALSE(doc.IsInherited(root));
  EXPECT_EQ(doc.InheritedFrom(ok), "TBaseForm");
  // The button shows where the ancestor puts it, on the design window.
  EXPECT_TRUE(ok->Showing());
  EXPECT_EQ(s.BoundsInWindow(ok), Bounds(130, 158, 75, 25));
  EXPECT_EQ(Saved(s), kOrder);
}

TEST_F(InheritedForms, InheritedObjectsAreMovedNotDeletedOrRenamedAndSavedAsDifferences) {
  Put("BaseForm.dfm", kBase);
  Put("OrderForm.pas", kOrderUnit);
  TDesignSurface& s = Open(Put("OrderForm.dfm", kOrder));
  TComponent* root = s.Root();
  auto* ok = Find<TButton>(root, "OK");
  ASSERT_NE(ok, nullptr);
  // Selected with the mouse, it cannot be deleted.
  drv.Click(ok, 10, 10);
  ASSERT_EQ(s.Selection(), std::vector<TComponent*>{ok});
  drv.KeyPress(VK_DELETE);
  EXPECT_EQ(Find<TButton>(root, "OK"), ok);
  EXPECT_NE(status.find("OK is inherited from TBaseForm"), String::npos) << status;
  // Nor renamed: its name is read-only in the inspector.
  d->InspectSelection();
  const int name = Row("Name");
  ASSERT_GE(name, 0);
  EXPECT_TRUE(d->Inspector().Rows()[name].Attributes.Contains(paReadOnly));
  EXPECT_THROW(d->Inspector().SetValue(name, "Okay"), EPropertyError);
  EXPECT_EQ(ok->Name(), "OK");
  // Moved by four pixels with Ctrl and the arrow keys.
  for (int i = 0; i < 4; ++i) drv.KeyPress(VK_RIGHT, {ssCtrl});
  EXPECT_EQ(ok->Left(), 134);
  // A new button on the inherited panel is the form's own; the form's own edit may go.
  TButton* added = PlaceOn<TButton>(s, 20, 160);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->Parent(), root->FindComponent("Buttons"));
  drv.Click(Find<TEdit>(root, "Customer"), 5, 5);
  drv.KeyPress(VK_DELETE);
  EXPECT_EQ(root->FindComponent("Customer"), nullptr);

  const form::ObjectNode saved = form::Parse(Saved(s));
  EXPECT_EQ(saved.Kind, form::ObjectKind::Inherited);
  EXPECT_EQ(saved.FindChild("Title"), nullptr);
  EXPECT_EQ(saved.FindChild("Customer"), nullptr);
  const form::ObjectNode* buttons = saved.FindChild("Buttons");
  ASSERT_NE(buttons, nullptr);
  EXPECT_EQ(buttons->Kind, form::ObjectKind::Inherited);
  const form::ObjectNode* okNode = buttons->FindChild("OK");
  ASSERT_NE(okNode, nullptr);
  EXPECT_EQ(okNode->Kind, form::ObjectKind::Inherited);
  ASSERT_NE(okNode->FindProperty("Left"), nullptr);
  EXPECT_EQ(okNode->FindProperty("Left")->Val.AsInteger(), 134);
  EXPECT_NE(okNode->FindProperty("Caption"), nullptr);
  EXPECT_EQ(okNode->FindProperty("OnClick"), nullptr);  // the ancestor's handler, unchanged
  const form::ObjectNode* addedNode = buttons->FindChild(added->Name());
  ASSERT_NE(addedNode, nullptr);
  EXPECT_EQ(addedNode->Kind, form::ObjectKind::Object);

  // Undone step by step, the form is its file again.
  for (int i = 0; i < 6; ++i) drv.KeyPress('Z', {ssCtrl});
  EXPECT_EQ(s.Document().Text(), kOrder);
}

TEST_F(InheritedForms, FramesShowTheirObjectsWhichAreChangedAsDifferences) {
  Put("AddressFrame.dfm", kFrame);
  TDesignSurface& s = Open(Put("CustomerForm.dfm", kHost));
  const designer::TDesignDocument& doc = s.Document();
  TComponent* root = s.Root();
  auto* billing = Find<TCustomFrame>(root, "Billing");
  auto* shipping = Find<TCustomFrame>(root, "Shipping");
  ASSERT_TRUE(billing && shipping);
  auto* billingStreet = Find<TEdit>(billing, "Street");
  auto* shippingStreet = Find<TEdit>(shipping, "Street");
  ASSERT_TRUE(billingStreet && shippingStreet);
  EXPECT_EQ(shippingStreet->Text(), "Harbour 1");
  EXPECT_EQ(Find<TLabel>(billing, "StreetLabel")->Caption(), "Billing");
  EXPECT_FALSE(doc.IsInherited(billing));
  EXPECT_TRUE(doc.IsInherited(shippingStreet));
  EXPECT_EQ(doc.InheritedFrom(shippingStreet), "TAddressFrame");
  EXPECT_EQ(Saved(s), kHost);

  // A click on a frame's edit selects that edit, not the frame nor the other frame's.
  drv.Click(billingStreet, 5, 5);
  ASSERT_EQ(s.Selection(), std::vector<TComponent*>{billingStreet});
  drv.KeyPress(VK_DELETE);
  EXPECT_EQ(Find<TEdit>(billing, "Street"), billingStreet);
  drv.KeyPress(VK_DOWN, {ssCtrl});
  drv.KeyPress(VK_DOWN, {ssCtrl});
  EXPECT_EQ(billingStreet->Top(), 6);
  // Escape goes up to the frame, which is the form's own and may be moved too.
  drv.KeyPress(VK_ESCAPE);
  ASSERT_EQ(s.Selection(), std::vector<TComponent*>{billing});
  drv.KeyPress(VK_LEFT, {ssCtrl});

  const String text = Saved(s);
  const form::ObjectNode saved = form::Parse(text);
  const form::ObjectNode* b = saved.FindChild("Billing");
  ASSERT_NE(b, nullptr) << text;
  EXPECT_EQ(b->Kind, form::ObjectKind::Inline);
  EXPECT_EQ(b->FindProperty("Left")->Val.AsInteger(), 7);
  const form::ObjectNode* street = b->FindChild("Street");
  ASSERT_NE(street, nullptr) << text;
  EXPECT_EQ(street->Kind, form::ObjectKind::Inherited);
  EXPECT_EQ(street->FindProperty("Top")->Val.AsInteger(), 6);
  EXPECT_EQ(street->FindProperty("Width"), nullptr) << text;
  EXPECT_NE(b->FindChild("StreetLabel"), nullptr);
  // The other frame, unedited, is as the file had it, its handler included.
  const form::ObjectNode* sh = saved.FindChild("Shipping");
  ASSERT_NE(sh, nullptr);
  EXPECT_TRUE(*sh == *form::Parse(kHost).FindChild("Shipping")) << text;
}

TEST_F(InheritedForms, AMissingAncestorOrFrameLeavesTheFormAsItsFileStatesIt) {
  struct Case {
    const char* What;
    std::vector<std::pair<const char*, const char*>> Files;  // besides the form
    const char* Form;
    const char* Problem;  // the ancestor's, or the frame Billing's
  };
  for (const Case& c :
       {Case{"no unit names the ancestor", {{"BaseForm.dfm", kBase}}, kOrder,
             "The ancestor of TOrderForm is not known"},
        Case{"the ancestor's file is missing", {{"OrderForm.pas", kOrderUnit}}, kOrder,
             "The form file BaseForm.dfm of TBaseForm, the ancestor of TOrderForm, was not found"},
        Case{"the frame's file is missing", {}, kHost,
             "The form file AddressFrame.dfm of frame TAddressFrame was not found: Billing "
             "stands as a placeholder"}}) {
    SCOPED_TRACE(c.What);
    for (const auto& [name, text] : c.Files) Put(name, text);
    const bool inherited = c.Form == kOrder;
    TDesignSurface& s = Open(Put(inherited ? "OrderForm.dfm" : "CustomerForm.dfm", c.Form));
    const auto& frames = s.Document().FrameProblems();
    const String problem = inherited ? s.Document().AncestorProblem()
                                     : (frames.count("Billing") ? frames.at("Billing") : "");
    EXPECT_NE(problem.find(c.Problem), String::npos) << problem;
    // The designer says it when the file opens.
    EXPECT_NE(std::find(said.begin(), said.end(), problem), said.end());
    if (inherited) {
      EXPECT_EQ(s.Root()->FindComponent("Title"), nullptr);
      EXPECT_NE(s.Root()->FindComponent("OK"), nullptr);
    } else {
      EXPECT_NE(designer::KeptObjectInfo(s.Root()->FindComponent("Billing")), nullptr);
    }
    EXPECT_TRUE(form::Parse(Saved(s)) == form::Parse(c.Form));
    d->CloseDocument(s);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
}

}  // namespace
}  // namespace designtest
