// Actions: buttons, tool buttons and menu items that name an action show its caption,
// state and shortcut and run it; the form runs an action or a menu item whose shortcut is
// pressed, and Alt with a menu accelerator clicks the main menu's item.
#include "Fixtures.h"
#include "vcl/controls/ComCtrls.h"

using namespace vcl;

namespace stdtest {
namespace {

class Actions : public FormTest {
 protected:
  void SetUp() override {
    RegisterComCtrlsUnit();
    FormTest::SetUp();
    list = new TActionList(form);
    save = new TAction(form);
    save->SetActionList(list);
    save->SetCaption("&Save");
    save->SetHint("Save the file");
    save->SetShortCut(scCtrl | 'S');
    save->OnExecute = TNotifyEvent::FromFunction([this](TObject*) { ++runs; });
  }
  TActionList* list = nullptr;
  TAction* save = nullptr;
  int runs = 0;
};

TEST_F(Actions, ClientsFollowTheirAction) {
  auto* button = Make<TButton>(10, 50, 75, 25);
  auto* tool = new TToolButton(form);
  auto* bar = Make<TToolBar>(0, 0, 100, 29);
  tool->SetParent(bar);
  tool->SetStyle(tbsCheck);
  auto* menu = new TPopupMenu(form);
  auto* item = new TMenuItem(form);
  menu->Items()->Add(item);
  button->SetAction(save);
  tool->SetAction(save);
  item->SetAction(save);
  EXPECT_EQ(button->Caption(), "&Save");
  EXPECT_EQ(tool->Hint(), "Save the file");
  EXPECT_EQ(item->ShortCut(), scCtrl | 'S');
  save->SetCaption("Save &all");
  save->SetEnabled(false);
  save->SetChecked(true);
  EXPECT_EQ(button->Caption(), "Save &all");
  EXPECT_EQ(item->Caption(), "Save &all");
  EXPECT_FALSE(button->Enabled());
  EXPECT_FALSE(tool->Enabled());
  EXPECT_FALSE(item->Enabled());
  EXPECT_TRUE(item->Checked());
  EXPECT_TRUE(tool->Down());
  // Clicked, each runs the action (not while it is disabled).
  save->SetEnabled(true);
  drv.Click(button);
  drv.Click(tool);
  item->Click();
  EXPECT_EQ(runs, 3);
  save->SetEnabled(false);
  item->Click();
  EXPECT_EQ(runs, 3);
  // A client's own OnClick comes first.
  save->SetEnabled(true);
  int own = 0;
  button->OnClick = TNotifyEvent::FromFunction([&](TObject*) { ++own; });
  drv.Click(button);
  EXPECT_EQ(own, 1);
  EXPECT_EQ(runs, 3);
  // The action gone, the clients keep what they show and run nothing.
  delete save;
  save = nullptr;
  EXPECT_EQ(item->Action(), nullptr);
  EXPECT_EQ(item->Caption(), "Save &all");
  item->Click();
  EXPECT_EQ(runs, 3);
}

TEST_F(Actions, OnUpdateDecidesBeforeItRuns) {
  bool allowed = false;
  save->OnUpdate = TNotifyEvent::FromFunction([&](TObject*) { save->SetEnabled(allowed); });
  auto* button = Make<TButton>(10, 10, 75, 25);
  button->SetAction(save);
  EXPECT_FALSE(save->Execute());
  allowed = true;
  EXPECT_TRUE(save->Execute());
  EXPECT_EQ(runs, 1);
  // The list's OnExecute may take every action of the list.
  list->OnExecute = TActionEvent::FromFunction([](TCustomAction*, bool& handled) { handled = true; });
  EXPECT_TRUE(save->Execute());
  EXPECT_EQ(runs, 1);
}

TEST_F(Actions, TheFormRunsShortcutsAndMenuAccelerators) {
  auto* edit = Make<TEdit>(10, 10, 100, 21);
  edit->SetFocus();
  drv.KeyPress('S', {ssCtrl});
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(edit->Text(), "");  // the key went to the action, not the edit
  drv.KeyPress('S');
  EXPECT_EQ(runs, 1);
  // A main menu: its items' shortcuts, and Alt with a top-level item's accelerator.
  auto* mainMenu = new TMainMenu(form);
  auto* file = new TMenuItem(form);
  file->SetCaption("&File");
  mainMenu->Items()->Add(file);
  auto* print = new TMenuItem(form);
  print->SetCaption("&Print");
  print->SetShortCut(scCtrl | 'P');
  file->Add(print);
  std::vector<String> clicked;
  for (TMenuItem* m : {file, print})
    m->OnClick = TNotifyEvent::FromFunction([&clicked, m](TObject*) { clicked.push_back(m->Caption()); });
  form->SetMenu(mainMenu);
  drv.KeyPress('P', {ssCtrl});
  drv.KeyPress('F', {ssAlt});
  drv.KeyPress('X', {ssAlt});  // no such accelerator: nothing
  EXPECT_EQ(clicked, (std::vector<String>{"&Print", "&File"}));
  print->SetEnabled(false);
  drv.KeyPress('P', {ssCtrl});
  EXPECT_EQ(clicked.size(), 2u);
}

TEST_F(Actions, ActionsAndTheirClientsReadFromAFormFile) {
  const String text =
      "object Form1: TForm\n"
      "  object Button1: TButton\n"
      "    Left = 8\n"
      "    Top = 8\n"
      "    Width = 75\n"
      "    Height = 25\n"
      "    Action = acOpen\n"
      "    TabOrder = 0\n"
      "  end\n"
      "  object Actions: TActionList\n"
      "    Left = 40\n"
      "    Top = 40\n"
      "    object acOpen: TAction\n"
      "      Caption = '&Open'\n"
      "      ShortCut = 16463\n"
      "    end\n"
      "  end\n"
      "  object Popup: TPopupMenu\n"
      "    Left = 80\n"
      "    Top = 40\n"
      "    object Open1: TMenuItem\n"
      "      Action = acOpen\n"
      "      Default = True\n"
      "    end\n"
      "  end\n"
      "end\n";
  std::unique_ptr<TForm> read(new TForm(nullptr));
  ReadComponentFromText(text, read.get(), "actions.dfm");
  auto* button = dynamic_cast<TButton*>(read->FindComponent("Button1"));
  auto* open = dynamic_cast<TMenuItem*>(read->FindComponent("Open1"));
  ASSERT_TRUE(button && open);
  EXPECT_EQ(button->Caption(), "&Open");
  EXPECT_EQ(open->ShortCut(), scCtrl | 'O');
  EXPECT_TRUE(open->Default());
  // What the action gives is not written for its clients: its caption once, in the action.
  const String written = WriteComponentToText(read.get());
  const size_t caption = written.find("Caption = '&Open'");
  ASSERT_NE(caption, String::npos) << written;
  EXPECT_EQ(written.find("Caption = '&Open'", caption + 1), String::npos) << written;
  EXPECT_EQ(written.find("ShortCut = 16463"), written.rfind("ShortCut = 16463")) << written;
  for (const char* part : {"Action = acOpen", "Default = True", "object acOpen: TAction"})
    EXPECT_NE(written.find(part), String::npos) << part;
}

}  // namespace
}  // namespace stdtest
