// The properties every control has besides its own: size constraints, text direction, the
// entries later designers write (DesignSize, Explicit...), a form's DefaultMonitor and a
// place in the tab order; read from form files, applied, and written back.
#include "Fixtures.h"

using namespace vcl;

namespace stdtest {
namespace {

using CommonProperties = FormTest;

TEST_F(CommonProperties, ConstraintsLimitEverySize) {
  auto* panel = Make<TPanel>(0, 0, 100, 50);
  panel->Constraints()->SetMinWidth(60);
  panel->Constraints()->SetMaxWidth(120);
  panel->Constraints()->SetMaxHeight(40);
  // Setting the limits applies them at once.
  EXPECT_EQ(panel->Height(), 40);
  struct Case {
    int Width, Height, WantWidth, WantHeight;
  };
  for (const Case& c : {Case{10, 10, 60, 10}, Case{500, 500, 120, 40}, Case{90, 30, 90, 30}}) {
    panel->SetBounds(0, 0, c.Width, c.Height);
    EXPECT_EQ(panel->Width(), c.WantWidth) << c.Width;
    EXPECT_EQ(panel->Height(), c.WantHeight) << c.Height;
  }
  // A maximum below the minimum takes the minimum with it; a negative limit is none.
  panel->Constraints()->SetMaxWidth(50);
  EXPECT_EQ(panel->Constraints()->MinWidth(), 50);
  EXPECT_EQ(panel->Width(), 50);
  panel->Constraints()->SetMaxWidth(-3);
  EXPECT_EQ(panel->Constraints()->MaxWidth(), 0);
  panel->SetWidth(300);
  EXPECT_EQ(panel->Width(), 300);
}

TEST_F(CommonProperties, FormFileEntriesReadAndWrittenBack) {
  const String text =
      "object Form1: TForm\n"
      "  Left = 10\n"
      "  Top = 20\n"
      "  Anchors = [akLeft, akTop, akRight]\n"
      "  BiDiMode = bdRightToLeft\n"
      "  Caption = 'Form1'\n"
      "  ClientHeight = 200\n"
      "  ClientWidth = 300\n"
      "  Constraints.MinHeight = 150\n"
      "  Constraints.MinWidth = 200\n"
      "  Ctl3D = True\n"
      "  DefaultMonitor = dmMainForm\n"
      "  Font.Charset = DEFAULT_CHARSET\n"
      "  Font.Color = clWindowText\n"
      "  Font.Height = -11\n"
      "  Font.Name = 'MS Sans Serif'\n"
      "  Font.Style = []\n"
      "  OldCreateOrder = False\n"
      "  ParentBiDiMode = False\n"
      "  PixelsPerInch = 96\n"
      "  ShowHint = False\n"
      "  TabOrder = 0\n"
      "  TextHeight = 13\n"
      "  DesignSize = (\n"
      "    300\n"
      "    200)\n"
      "  object Button1: TButton\n"
      "    Left = 8\n"
      "    Top = 8\n"
      "    Width = 75\n"
      "    Height = 25\n"
      "    Anchors = [akTop, akRight]\n"
      "    Caption = 'OK'\n"
      "    Constraints.MaxWidth = 80\n"
      "    TabOrder = 0\n"
      "    ExplicitLeft = 4\n"
      "    ExplicitWidth = 70\n"
      "  end\n"
      "  object Label1: TLabel\n"
      "    Left = 8\n"
      "    Top = 40\n"
      "    Width = 40\n"
      "    Height = 13\n"
      "    AutoSize = False\n"
      "    Caption = 'Name'\n"
      "  end\n"
      "end\n";
  RegisterStdCtrlsUnit();
  std::unique_ptr<TForm> read(new TForm(nullptr));
  ReadComponentFromText(text, read.get(), "common.dfm");
  EXPECT_EQ(read->Constraints()->MinWidth(), 200);
  EXPECT_EQ(read->DefaultMonitor(), dmMainForm);
  EXPECT_EQ(read->BiDiMode(), bdRightToLeft);
  EXPECT_EQ(read->Anchors(), (TAnchors{akLeft, akTop, akRight}));
  auto* button = dynamic_cast<TButton*>(read->FindComponent("Button1"));
  auto* label = dynamic_cast<TLabel*>(read->FindComponent("Label1"));
  ASSERT_TRUE(button && label);
  EXPECT_EQ(button->Constraints()->MaxWidth(), 80);
  // The children follow the form's direction while their ParentBiDiMode holds.
  EXPECT_EQ(label->BiDiMode(), bdRightToLeft);
  EXPECT_TRUE(label->ParentBiDiMode());
  // Written back as read: the kept entries last, as the platform writes them.
  EXPECT_EQ(WriteComponentToText(read.get()), text);
}

TEST_F(CommonProperties, ParentBiDiModeFollowsTheParent) {
  auto* panel = Make<TPanel>(0, 0, 100, 50);
  auto* edit = new TEdit(form);
  edit->SetParent(panel);
  panel->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(edit->BiDiMode(), bdRightToLeft);
  edit->SetBiDiMode(bdLeftToRight);
  EXPECT_FALSE(edit->ParentBiDiMode());
  panel->SetBiDiMode(bdRightToLeftNoAlign);
  EXPECT_EQ(edit->BiDiMode(), bdLeftToRight);
  edit->SetParentBiDiMode(true);
  EXPECT_EQ(edit->BiDiMode(), bdRightToLeftNoAlign);
}

TEST_F(CommonProperties, AMalformedKeptEntryNamesItsLine) {
  RegisterStdCtrlsUnit();
  const String text =
      "object Form1: TForm\n"
      "  object Button1: TButton\n"
      "    DesignSize = 'wide'\n"
      "  end\n"
      "end\n";
  std::unique_ptr<TForm> read(new TForm(nullptr));
  try {
    ReadComponentFromText(text, read.get(), "bad.dfm");
    FAIL() << "read a string as a size";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Line(), 3);
    EXPECT_NE(String(e.Reason()).find("Button1.DesignSize"), String::npos) << e.Reason();
  }
  EXPECT_EQ(read->ComponentCount(), 0);
}

}  // namespace
}  // namespace stdtest
