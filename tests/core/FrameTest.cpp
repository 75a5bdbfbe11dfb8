// Inline frames: a frame read from its own form file (registered, next to the host's file or
// on the search path) with the host's changes over it; the frame owns its objects, so two
// frames of one class on one form each have a Street; references inside a frame name the
// frame's objects; writing writes only the differences from the frame's file, and the
// objects the host added to a frame whole; the host's file may itself be inherited.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "vcl/controls/StdCtrls.h"
#include "vcl/engine/FormSyntax.h"
#include "vcl/testing/TestDriver.h"
#include "vcl/window/Forms.h"
#include "vcl/window/Frames.h"
#include "vcl/window/Menus.h"

using namespace vcl;

namespace frametest {

class TAddressFrame : public TFrame {
  VCL_DECLARE_CLASS(TAddressFrame);

 public:
  using TFrame::TFrame;
};
VCL_PUBLISHED(TAddressFrame, TFrame) {}

class TCustomerForm : public TForm {
  VCL_DECLARE_CLASS(TCustomerForm);

 public:
  using TForm::TForm;
};
VCL_PUBLISHED(TCustomerForm, TForm) {}

class TRushCustomerForm : public TCustomerForm {
  VCL_DECLARE_CLASS(TRushCustomerForm);

 public:
  using TCustomerForm::TCustomerForm;
};
VCL_PUBLISHED(TRushCustomerForm, TCustomerForm) {}

namespace {

// The frame's file as a class nobody registered names it, and as the registered one.
String FrameText(const String& ClassName) {
  return "object AddressFrame: " + ClassName +
         "\n"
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
         "    PopupMenu = StreetMenu\n"
         "    TabOrder = 0\n"
         "  end\n"
         "  object StreetMenu: TPopupMenu\n"
         "    Left = 8\n"
         "    Top = 30\n"
         "  end\n"
         "end\n";
}

String HostText(const String& FrameClass) {
  return "object CustomerForm: TCustomerForm\n"
         "  Left = 10\n"
         "  Top = 10\n"
         "  Caption = 'Customer'\n"
         "  ClientHeight = 200\n"
         "  ClientWidth = 300\n"
         "  ActiveControl = Shipping.Street\n"
         "  inline Billing: " +
         FrameClass +
         "\n"
         "    Left = 8\n"
         "    Top = 8\n"
         "    TabOrder = 0\n"
         "    inherited StreetLabel: TLabel\n"
         "      Caption = 'Billing street'\n"
         "    end\n"
         "  end\n"
         "  inline Shipping: " +
         FrameClass +
         "\n"
         "    Left = 8\n"
         "    Top = 80\n"
         "    TabOrder = 1\n"
         "    inherited Street: TEdit\n"
         "      Text = 'Harbour 1'\n"
         "    end\n"
         "    object Note: TLabel\n"
         "      Left = 4\n"
         "      Top = 40\n"
         "      Width = 24\n"
         "      Height = 13\n"
         "      Caption = 'Note'\n"
         "    end\n"
         "  end\n"
         "end\n";
}

class Frames : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterStdCtrlsUnit();
    RegisterMenusUnit();
    RegisterFormsUnit();
    ClassInfoOf<TAddressFrame>();
    ClassInfoOf<TRushCustomerForm>();
    dir = std::filesystem::temp_directory_path() /
          ("ombrix-frames-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir / "frames");
  }
  void TearDown() override {
    for (const char* c : {"TAddressFrame", "TPlainAddressFrame", "TCustomerForm"})
      UnregisterFormFile(c);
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

TEST_F(Frames, TwoFramesOfOneClassReadTheirFileWithTheHostsChanges) {
  struct Case {
    const char* What;
    const char* FrameClass;  // registered (TAddressFrame) or a class nobody has
    const char* Where;       // "registered", "next to the file", "search path"
  };
  for (const Case& c : {Case{"registered class, registered file", "TAddressFrame", "registered"},
                        Case{"registered class, file next to the form", "TAddressFrame", "next"},
                        Case{"unknown class, file on the search path", "TPlainAddressFrame",
                             "path"}}) {
    SCOPED_TRACE(c.What);
    const String file = String(c.FrameClass).substr(1) + ".dfm";
    TFormReadOptions options;
    options.FileName = (dir / "customer.dfm").string();
    if (SameText(c.Where, "registered"))
      RegisterFormFile(c.FrameClass, Put("frames/anywhere.dfm", FrameText(c.FrameClass)));
    else if (SameText(c.Where, "next"))
      Put(file, FrameText(c.FrameClass));
    else {
      Put("frames/" + file, FrameText(c.FrameClass));
      options.SearchPath = {(dir / "frames").string()};
    }
    std::unique_ptr<TCustomerForm> form(new TCustomerForm(nullptr));
    ReadComponentFromText(HostText(c.FrameClass), form.get(), options);

    auto* billing = dynamic_cast<TCustomFrame*>(form->FindComponent("Billing"));
    auto* shipping = dynamic_cast<TCustomFrame*>(form->FindComponent("Shipping"));
    ASSERT_TRUE(billing && shipping);
    EXPECT_EQ(billing->StreamedClassName(), c.FrameClass);
    EXPECT_TRUE(billing->ComponentState().Contains(csInline));
    EXPECT_EQ(billing->Parent(), form.get());
    EXPECT_EQ(shipping->Top(), 80);      // the host's
    EXPECT_EQ(shipping->Width(), 240);   // the frame file's
    // Each frame owns its own objects of the file, under the same names.
    auto* billingStreet = dynamic_cast<TEdit*>(billing->FindComponent("Street"));
    auto* shippingStreet = dynamic_cast<TEdit*>(shipping->FindComponent("Street"));
    ASSERT_TRUE(billingStreet && shippingStreet);
    EXPECT_NE(billingStreet, shippingStreet);
    EXPECT_EQ(form->FindComponent("Street"), nullptr);
    EXPECT_EQ(billingStreet->Parent(), billing);
    EXPECT_EQ(billingStreet->Text(), "");
    EXPECT_EQ(shippingStreet->Text(), "Harbour 1");
    EXPECT_EQ(dynamic_cast<TLabel*>(billing->FindComponent("StreetLabel"))->Caption(),
              "Billing street");
    EXPECT_EQ(dynamic_cast<TLabel*>(shipping->FindComponent("StreetLabel"))->Caption(), "Street");
    // A frame's references name its own objects; the host's name the frame's by path.
    EXPECT_EQ(billingStreet->PopupMenu(), billing->FindComponent("StreetMenu"));
    EXPECT_EQ(shippingStreet->PopupMenu(), shipping->FindComponent("StreetMenu"));
    EXPECT_EQ(form->ActiveControl(), shippingStreet);
    // What the host added to a frame is the host's.
    auto* note = dynamic_cast<TLabel*>(form->FindComponent("Note"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->Parent(), shipping);

    // Written back: the frames' differences only, the added label whole.
    const String text = WriteComponentToText(form.get(), TFormWriteOptions{{}, options.SearchPath,
                                                                           options.FileName});
    const form::ObjectNode written = form::Parse(text);
    const form::ObjectNode* b = written.FindChild("Billing");
    const form::ObjectNode* s = written.FindChild("Shipping");
    ASSERT_TRUE(b && s) << text;
    EXPECT_EQ(b->Kind, form::ObjectKind::Inline);
    EXPECT_EQ(b->ClassName, c.FrameClass);
    EXPECT_NE(b->FindProperty("Top"), nullptr);
    EXPECT_EQ(b->FindProperty("Width"), nullptr) << text;
    ASSERT_EQ(b->Children.size(), 1u) << text;
    EXPECT_EQ(b->Children[0].Kind, form::ObjectKind::Inherited);
    EXPECT_EQ(b->Children[0].Name, "StreetLabel");
    EXPECT_NE(b->Children[0].FindProperty("Caption"), nullptr) << text;
    EXPECT_EQ(b->Children[0].FindProperty("Left"), nullptr) << text;
    ASSERT_EQ(s->Children.size(), 2u) << text;
    EXPECT_EQ(s->Children[0].Name, "Street");
    EXPECT_EQ(s->Children[1].Kind, form::ObjectKind::Object);
    EXPECT_EQ(s->Children[1].Name, "Note");
    EXPECT_EQ(written.FindChild("StreetMenu"), nullptr) << text;

    // Read again, it gives the same form and the same text.
    std::unique_ptr<TCustomerForm> again(new TCustomerForm(nullptr));
    ReadComponentFromText(text, again.get(), options);
    EXPECT_EQ(WriteComponentToText(again.get(),
                                   TFormWriteOptions{{}, options.SearchPath, options.FileName}),
              text);
    UnregisterFormFile(c.FrameClass);
    std::filesystem::remove(dir / file);
  }
}

TEST_F(Frames, AFrameChangedAfterReadingWritesTheChange) {
  RegisterFormFile("TAddressFrame", Put("AddressFrame.dfm", FrameText("TAddressFrame")));
  std::unique_ptr<TCustomerForm> form(new TCustomerForm(nullptr));
  ReadComponentFromText(HostText("TAddressFrame"), form.get(), "customer.dfm");
  auto* billing = dynamic_cast<TCustomFrame*>(form->FindComponent("Billing"));
  dynamic_cast<TEdit*>(billing->FindComponent("Street"))->SetWidth(100);
  // A control put on a frame in code, owned by the form.
  auto* extra = new TButton(form.get());
  extra->SetName("Lookup");
  extra->SetParent(billing);
  const form::ObjectNode written = form::Parse(WriteComponentToText(form.get()));
  const form::ObjectNode* b = written.FindChild("Billing");
  ASSERT_NE(b, nullptr);
  const form::ObjectNode* street = b->FindChild("Street");
  ASSERT_NE(street, nullptr);
  EXPECT_EQ(street->Kind, form::ObjectKind::Inherited);
  ASSERT_NE(street->FindProperty("Width"), nullptr);
  EXPECT_EQ(street->FindProperty("Width")->Val.AsInteger(), 100);
  EXPECT_EQ(street->FindProperty("Left"), nullptr);
  const form::ObjectNode* lookup = b->FindChild("Lookup");
  ASSERT_NE(lookup, nullptr);
  EXPECT_EQ(lookup->Kind, form::ObjectKind::Object);
}

TEST_F(Frames, AnInheritedFormChangesTheFramesOfItsAncestor) {
  RegisterFormFile("TAddressFrame", Put("AddressFrame.dfm", FrameText("TAddressFrame")));
  RegisterFormFile("TCustomerForm", Put("CustomerForm.dfm", HostText("TAddressFrame")));
  const String rush =
      "inherited RushCustomerForm: TRushCustomerForm\n"
      "  Caption = 'Rush'\n"
      "  inherited Billing: TAddressFrame\n"
      "    inherited Street: TEdit\n"
      "      Text = 'Quay 2'\n"
      "    end\n"
      "  end\n"
      "end\n";
  std::unique_ptr<TRushCustomerForm> form(new TRushCustomerForm(nullptr));
  ReadComponentFromText(rush, form.get(), "rush.dfm");
  auto* billing = dynamic_cast<TCustomFrame*>(form->FindComponent("Billing"));
  auto* shipping = dynamic_cast<TCustomFrame*>(form->FindComponent("Shipping"));
  ASSERT_TRUE(billing && shipping);
  EXPECT_EQ(dynamic_cast<TEdit*>(billing->FindComponent("Street"))->Text(), "Quay 2");
  EXPECT_EQ(dynamic_cast<TEdit*>(shipping->FindComponent("Street"))->Text(), "Harbour 1");
  EXPECT_EQ(dynamic_cast<TLabel*>(billing->FindComponent("StreetLabel"))->Caption(),
            "Billing street");
  // Written: the descendant's own change only.
  const form::ObjectNode written = form::Parse(WriteComponentToText(form.get()));
  EXPECT_EQ(written.Kind, form::ObjectKind::Inherited);
  EXPECT_EQ(written.FindChild("Shipping"), nullptr);
  const form::ObjectNode* b = written.FindChild("Billing");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Kind, form::ObjectKind::Inherited);
  EXPECT_TRUE(b->Properties.empty());
  ASSERT_EQ(b->Children.size(), 1u);
  EXPECT_EQ(b->Children[0].Name, "Street");
  ASSERT_EQ(b->Children[0].Properties.size(), 1u);
  EXPECT_EQ(b->Children[0].Properties[0].Name, "Text");
}

TEST_F(Frames, AMissingFrameOrObjectIsAnErrorAtItsLine) {
  struct Case {
    const char* What;
    String Frame;  // the frame's file next to the host, or none
    String Host;
    int Line;
    const char* Reason;
  };
  const String selfHolding =
      "object AddressFrame: TAddressFrame\n  inline Inner: TAddressFrame\n  end\nend\n";
  for (const Case& c :
       {Case{"no frame file", "", HostText("TAddressFrame"), 8,
             "The form file AddressFrame.dfm of frame TAddressFrame was not found"},
        Case{"no such object in the frame", FrameText("TAddressFrame"),
             "object CustomerForm: TCustomerForm\n  inline Billing: TAddressFrame\n"
             "    inherited Nope: TLabel\n    end\n  end\nend\n",
             3, "Frame TAddressFrame has no component named Nope"},
        Case{"a frame that holds itself", selfHolding,
             "object CustomerForm: TCustomerForm\n  inline Billing: TAddressFrame\n  end\nend\n", 2,
             "Frame TAddressFrame holds itself"}}) {
    SCOPED_TRACE(c.What);
    std::filesystem::remove(dir / "AddressFrame.dfm");
    if (!c.Frame.empty()) Put("AddressFrame.dfm", c.Frame);
    std::unique_ptr<TCustomerForm> form(new TCustomerForm(nullptr));
    try {
      ReadComponentFromText(c.Host, form.get(), (dir / "customer.dfm").string());
      ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
      EXPECT_NE(e.Reason().find(c.Reason), String::npos) << e.Reason();
      EXPECT_EQ(e.Line(), c.Line);
    }
    EXPECT_EQ(form->ComponentCount(), 0);
  }
}

}  // namespace
}  // namespace frametest
