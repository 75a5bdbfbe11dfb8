// Forms and data modules read from form files: children parented by the reader, the tab
// order from TabOrder, references to other roots of the application, OnCreate and
// Visible, and writing the tree back.
#include <gtest/gtest.h>

#include "Fixtures.h"

namespace {

using namespace vcl;
using namespace fixtures;
using vcl::backend::TestDriver;

// Feeds form files as text to the reader and checks the tree, owners, order and references it
// builds, then what the writer makes of the same tree. The data module is read before the form,
// whose popup menu refers to it by name. What a file creates belongs to the application, so the
// tests can find and count it there.
const char* kDataModule = R"(object DataModule1: TDataModule
  OldCreateOrder = False
  object PopupMenu1: TPopupMenu
    AutoPopup = False
  end
end
)";

// Panel comes first in the text but has TabOrder 1, so the numbers decide and not the reading
// order. The reference to the menu is spelled in another case than the name, which must not
// matter.
const char* kForm = R"(object Form1: TForm
  Left = 100
  Top = 50
  Caption = 'Orders'
  ClientHeight = 120
  ClientWidth = 240
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object Panel: TProbe
    Left = 0
    Top = 0
    Width = 240
    Height = 60
    Align = alTop
    TabOrder = 1
    TabStop = False
    object Inner: TProbe
      Left = 8
      Top = 8
      Width = 60
      Height = 20
      PopupMenu = datamodule1.POPUPMENU1
      TabOrder = 0
    end
  end
  object First: TProbe
    Left = 8
    Top = 80
    Width = 60
    Height = 20
    TabOrder = 0
  end
  object Timer1: TTimer
    Interval = 250
  end
end
)";

TEST(FormFile, AFormReadFromTextHasItsTreeTabOrderAndReferences) {
  TestDriver drv;
  auto* dm = dynamic_cast<TDataModule*>(Application->CreateFormFromText(kDataModule));
  ASSERT_NE(dm, nullptr);
  auto* form = dynamic_cast<TForm*>(Application->CreateFormFromText(kForm));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Application->ComponentCount(), 2);
  EXPECT_EQ(Application->Components(0), dm);  // creation order
  // The data module was created earlier but is no form, so it does not become the main form.
  EXPECT_EQ(Application->MainForm(), form);   // the first form
  EXPECT_EQ(Application->FindComponent("form1"), form);

  EXPECT_EQ(form->Caption(), "Orders");
  EXPECT_EQ(form->ClientWidth(), 240);
  EXPECT_EQ(form->ClientHeight(), 120);
  auto* panel = dynamic_cast<TProbe*>(form->FindComponent("Panel"));
  auto* inner = dynamic_cast<TProbe*>(form->FindComponent("Inner"));
  auto* first = dynamic_cast<TProbe*>(form->FindComponent("First"));
  ASSERT_TRUE(panel && inner && first);
  EXPECT_EQ(inner->Parent(), panel);
  EXPECT_EQ(panel->Parent(), form);
  // The file nests Inner in Panel, which sets only its parent; the form being read owns it all the
  // same.
  EXPECT_EQ(inner->Owner(), form);
  EXPECT_EQ(panel->BoundsRect(), Rect(0, 0, 240, 60));
  EXPECT_EQ(first->TabOrder(), 0);
  EXPECT_EQ(panel->TabOrder(), 1);
  EXPECT_EQ(inner->PopupMenu(), dm->FindComponent("PopupMenu1"));
  auto* timer = dynamic_cast<TTimer*>(form->FindComponent("Timer1"));
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->Interval(), 250u);

  form->Show();
  EXPECT_TRUE(first->Focused());  // TabOrder 0
  drv.KeyPress(VK_TAB);
  EXPECT_TRUE(inner->Focused());  // the panel is no tab stop; its child is

  // The reference dies with the data module.
  delete dm;
  EXPECT_EQ(inner->PopupMenu(), nullptr);
}

TEST(FormFile, WritingPutsControlsThenNonVisualComponentsUnderTheirParents) {
  TestDriver drv;
  Application->CreateFormFromText(kDataModule);
  auto* form = dynamic_cast<TForm*>(Application->CreateFormFromText(kForm));
  ASSERT_NE(form, nullptr);
  const String text = form->SaveToText();
  const auto panelAt = text.find("object Panel: TProbe");
  const auto innerAt = text.find("object Inner: TProbe");
  const auto firstAt = text.find("object First: TProbe");
  const auto timerAt = text.find("object Timer1: TTimer");
  ASSERT_NE(panelAt, String::npos);
  ASSERT_NE(innerAt, String::npos);
  ASSERT_NE(timerAt, String::npos);
  EXPECT_LT(panelAt, innerAt);
  EXPECT_LT(innerAt, firstAt);
  // A missing First would fail here too, since npos is larger than any position.
  EXPECT_LT(firstAt, timerAt);
  EXPECT_NE(text.find("PopupMenu = DataModule1.PopupMenu1"), String::npos);
  EXPECT_NE(text.find("ClientWidth = 240"), String::npos);
  // The two spaces match only the form's own properties; the widths of nested controls stand
  // further in and are not found.
  EXPECT_EQ(text.find("\n  Width = "), String::npos);  // a form stores its client size
}

TEST(FormFile, OnCreateRunsOnceAndAStoredVisibleShowsTheForm) {
  TestDriver drv;
  int created = 0;
  auto* f = new TForm(Application);
  // Attached before loading, because LoadFromText itself runs the event.
  f->OnCreate = TNotifyEvent::FromFunction([&](TObject*) { ++created; });
  f->LoadFromText(R"(object Form1: TForm
  Caption = 'Shown'
  Visible = True
end
)");
  EXPECT_EQ(f->Caption(), "Shown");
  EXPECT_EQ(created, 1);
  EXPECT_TRUE(f->Visible());
  EXPECT_EQ(Screen->ActiveForm(), f);
  // A second call must not run the event again, as it already ran during loading.
  f->DoCreate();
  EXPECT_EQ(created, 1);
}

TEST(FormFile, BadInputRaisesAndLeavesNoFormBehind) {
  TestDriver drv;
  EXPECT_THROW(Application->CreateFormFromText("object Form1: TForm\n  Bogus = 1\nend\n"),
               EReadError);
  // The form half read when the exception came is freed, so neither the application nor the screen
  // lists it.
  EXPECT_EQ(Application->ComponentCount(), 0);
  EXPECT_EQ(Screen->FormCount(), 0);
}

}  // namespace
