// The common controls through the mouse and the keys: status bar panels, the progress and
// track bars, up-down buttons, the page control's tabs and keys, the tool bar's buttons;
// read from form files and drawn.
#include "Fixtures.h"
#include "vcl/controls/ComCtrls.h"

using namespace vcl;

namespace stdtest {
namespace {

class ComCtrls : public FormTest {
 protected:
  void SetUp() override {
    RegisterComCtrlsUnit();
    FormTest::SetUp();
  }
  // Reads a form file of these controls into a shown form of its own.
  TForm* ReadForm(const String& Text) {
    auto* f = new TForm(Application);
    ReadComponentFromText(Text, f, "comctrls.dfm");
    f->Show();
    drv.Process();
    return f;
  }
};

// --- Status bar ---------------------------------------------------------------------------------

TEST_F(ComCtrls, StatusBarPanelsReadDrawAndWriteBack) {
  const String text =
      "object Form1: TForm\n"
      "  Left = 0\n"
      "  Top = 0\n"
      "  Caption = 'Form1'\n"
      "  ClientHeight = 100\n"
      "  ClientWidth = 300\n"
      "  object StatusBar1: TStatusBar\n"
      "    Left = 0\n"
      "    Top = 81\n"
      "    Width = 300\n"
      "    Height = 19\n"
      "    Panels = <\n"
      "      item\n"
      "        Text = 'Ready'\n"
      "        Width = 80\n"
      "      end\n"
      "      item\n"
      "        Alignment = taRightJustify\n"
      "        Bevel = pbRaised\n"
      "        Width = 60\n"
      "      end\n"
      "      item\n"
      "        Text = 'last'\n"
      "      end>\n"
      "  end\n"
      "end\n";
  TForm* f = ReadForm(text);
  auto* bar = dynamic_cast<TStatusBar*>(f->FindComponent("StatusBar1"));
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->Panels()->Count(), 3);
  EXPECT_EQ(bar->Panels()->Items(0)->Text(), "Ready");
  EXPECT_EQ(bar->Panels()->Items(1)->Alignment(), taRightJustify);
  EXPECT_EQ(bar->Panels()->Items(2)->Width(), 50);
  // Each panel is a box of its own: lowered (shadow at its top left), raised the other way.
  const TRect first = bar->PanelRect(0), second = bar->PanelRect(1), last = bar->PanelRect(2);
  EXPECT_EQ(first.Width(), 80);
  EXPECT_EQ(drv.PixelAt(bar, first.Left, first.Top + 5), ColorToRGB(clBtnShadow));
  EXPECT_EQ(drv.PixelAt(bar, second.Left, second.Top + 5), ColorToRGB(clBtnHighlight));
  // The last one reaches the right edge, less the size grip of a sizeable form.
  EXPECT_EQ(last.Right, bar->ClientWidth() - bar->ClientHeight());
  // The text is drawn inside the first panel.
  bool text_drawn = false;
  for (int x = first.Left + 2; x < first.Right - 2 && !text_drawn; ++x)
    for (int y = first.Top + 2; y < first.Bottom - 2 && !text_drawn; ++y)
      text_drawn = drv.PixelAt(bar, x, y) != ColorToRGB(clBtnFace);
  EXPECT_TRUE(text_drawn);
  // Written back with only what differs from the defaults.
  const String written = WriteComponentToText(f);
  for (const char* part : {"Panels = <", "Text = 'Ready'", "Bevel = pbRaised", "Text = 'last'"})
    EXPECT_NE(written.find(part), String::npos) << part << "\n" << written;
  EXPECT_EQ(written.find("Width = 50"), String::npos) << written;
  auto* again = new TForm(nullptr);
  ReadComponentFromText(written, again);
  const String rewritten = WriteComponentToText(again);
  // The same objects (the shown form's own Visible aside).
  EXPECT_EQ(rewritten.substr(rewritten.find("  object ")), written.substr(written.find("  object ")));
  delete again;
  // A click says which panel it hit.
  int clicks = 0;
  bar->OnClick = TNotifyEvent::FromFunction([&](TObject*) { ++clicks; });
  drv.Click(bar, second.Left + 5, 8);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(bar->PanelAt(second.Left + 5, 8), 1);
}

TEST_F(ComCtrls, StatusBarSimplePanelShowsOneText) {
  auto* bar = Make<TStatusBar>(0, 0, 200, 19);
  bar->Panels()->Add()->SetText("panel");
  bar->SetSimplePanel(true);
  bar->SetSimpleText("Saving...");
  drv.Process();
  // No panel boxes: the bar's face right where the first panel's frame would be.
  EXPECT_EQ(drv.PixelAt(bar, 0, 10), ColorToRGB(clBtnFace));
  EXPECT_EQ(bar->PanelAt(5, 5), -1);
  // Panels = <> of an empty list reads, and nothing is written for it.
  TForm* f = ReadForm(
      "object Form2: TForm\n  object StatusBar1: TStatusBar\n    Panels = <>\n  end\nend\n");
  EXPECT_EQ(WriteComponentToText(f).find("Panels"), String::npos);
}

// --- Progress bar -------------------------------------------------------------------------------

TEST_F(ComCtrls, ProgressBarFillsItsShareAndSteps) {
  auto* bar = Make<TProgressBar>(10, 10, 102, 16);
  bar->SetSmooth(true);
  bar->SetPosition(50);
  drv.Process();
  EXPECT_EQ(drv.PixelAt(bar, 20, 8), ColorToRGB(clHighlight));
  EXPECT_EQ(drv.PixelAt(bar, 80, 8), ColorToRGB(clBtnFace));
  struct Case {
    int Position, Step, Want;
  };
  for (const Case& c : {Case{0, 10, 10}, Case{95, 10, 4}, Case{-5, 0, 0}, Case{500, 0, 100}}) {
    bar->SetPosition(c.Position);
    if (c.Step) bar->StepBy(c.Step);
    EXPECT_EQ(bar->Position(), c.Want) << c.Position << " + " << c.Step;
  }
}

// --- Track bar ----------------------------------------------------------------------------------

TEST_F(ComCtrls, TrackBarMovesWithKeysClicksAndDrags) {
  auto* track = Make<TTrackBar>(10, 10, 200, 45);
  track->SetMax(20);
  track->SetPageSize(5);
  int changes = 0;
  track->OnChange = TNotifyEvent::FromFunction([&](TObject*) { ++changes; });
  track->SetFocus();
  struct Case {
    Word Key;
    int Want;
  };
  for (const Case& c : {Case{VK_RIGHT, 1}, Case{VK_DOWN, 2}, Case{VK_LEFT, 1}, Case{VK_NEXT, 6},
                        Case{VK_PRIOR, 1}, Case{VK_END, 20}, Case{VK_RIGHT, 20},
                        Case{VK_HOME, 0}, Case{VK_UP, 0}}) {
    drv.KeyPress(c.Key);
    EXPECT_EQ(track->Position(), c.Want) << c.Key;
  }
  EXPECT_EQ(changes, 7);  // only real changes
  // A click beside the thumb moves a page towards it; the thumb follows a drag.
  const TRect channel = track->ChannelRect();
  drv.Click(track, channel.Right - 3, channel.Top + 1);
  EXPECT_EQ(track->Position(), 5);
  TRect thumb = track->ThumbRect();
  const int y = (thumb.Top + thumb.Bottom) / 2;
  drv.MouseDown(track, (thumb.Left + thumb.Right) / 2, y);
  drv.MouseMove(track, channel.Right - 1, y, {ssLeft});
  drv.MouseUp(track, channel.Right - 1, y);
  EXPECT_EQ(track->Position(), 20);
  // The thumb is drawn where the position says: at the far end now.
  thumb = track->ThumbRect();
  EXPECT_GT(thumb.Left, channel.Right - 20);
  EXPECT_EQ(drv.PixelAt(track, thumb.Left, thumb.Top + 3), ColorToRGB(cl3DLight));
}

// --- Up-down ------------------------------------------------------------------------------------

TEST_F(ComCtrls, UpDownStepsItsEditByClicksAndArrowKeys) {
  auto* edit = Make<TEdit>(10, 10, 80, 21);
  auto* updown = Make<TUpDown>(0, 0, 17, 21);
  updown->SetMax(1200);
  updown->SetIncrement(500);
  updown->SetAssociate(edit);
  EXPECT_EQ(updown->Left(), 90);  // at the edit's right side
  EXPECT_EQ(edit->Text(), "0");
  std::vector<TUDBtnType> clicks;
  updown->OnClick = TUDClickEvent::FromFunction(
      [&](TObject*, TUDBtnType b) { clicks.push_back(b); });
  drv.Click(updown, 8, 3);  // the upper half
  drv.Click(updown, 8, 3);
  EXPECT_EQ(edit->Text(), "1,000");
  drv.Click(updown, 8, 3);  // stops at Max
  EXPECT_EQ(updown->Position(), 1200);
  drv.Click(updown, 8, 18);
  EXPECT_EQ(edit->Text(), "700");
  EXPECT_EQ(clicks, (std::vector<TUDBtnType>{btNext, btNext, btNext, btPrev}));
  updown->SetThousands(false);
  updown->SetWrap(true);
  updown->SetFocus();
  drv.KeyPress(VK_UP);
  drv.KeyPress(VK_UP);  // past Max: wraps to Min
  EXPECT_EQ(updown->Position(), 0);
  drv.KeyPress(VK_DOWN);
  EXPECT_EQ(edit->Text(), "1200");
  // OnChanging may refuse.
  updown->OnChanging = TUDChangingEvent::FromFunction([](TObject*, bool& allow) { allow = false; });
  drv.KeyPress(VK_DOWN);
  EXPECT_EQ(updown->Position(), 1200);
}

// --- Page control -------------------------------------------------------------------------------

const char* const kPages =
    "object Form1: TForm\n"
    "  Left = 0\n"
    "  Top = 0\n"
    "  ClientHeight = 200\n"
    "  ClientWidth = 300\n"
    "  object Pages: TPageControl\n"
    "    Left = 8\n"
    "    Top = 8\n"
    "    Width = 280\n"
    "    Height = 180\n"
    "    ActivePage = Second\n"
    "    TabOrder = 0\n"
    "    object First: TTabSheet\n"
    "      Caption = '&General'\n"
    "      object Edit1: TEdit\n"
    "        Left = 8\n"
    "        Top = 8\n"
    "        Width = 100\n"
    "        Height = 21\n"
    "        TabOrder = 0\n"
    "      end\n"
    "    end\n"
    "    object Second: TTabSheet\n"
    "      Caption = 'Details'\n"
    "      ImageIndex = 1\n"
    "      object Edit2: TEdit\n"
    "        Left = 8\n"
    "        Top = 8\n"
    "        Width = 100\n"
    "        Height = 21\n"
    "        TabOrder = 0\n"
    "      end\n"
    "    end\n"
    "    object Third: TTabSheet\n"
    "      Caption = 'Hidden'\n"
    "      TabVisible = False\n"
    "    end\n"
    "    object Fourth: TTabSheet\n"
    "      Caption = 'Notes'\n"
    "    end\n"
    "  end\n"
    "end\n";

TEST_F(ComCtrls, PageControlReadsItsPagesAndShowsTheActiveOne) {
  TForm* f = ReadForm(kPages);
  auto* pages = dynamic_cast<TPageControl*>(f->FindComponent("Pages"));
  ASSERT_NE(pages, nullptr);
  ASSERT_EQ(pages->PageCount(), 4);
  EXPECT_EQ(pages->ActivePage()->Name(), "Second");
  EXPECT_FALSE(pages->Pages(0)->Visible());
  EXPECT_TRUE(pages->Pages(1)->Visible());
  // The page fills the control below the tabs.
  const TRect tab = pages->TabRect(0);
  EXPECT_GT(pages->ActivePage()->Top(), tab.Bottom - 1);
  EXPECT_TRUE(pages->TabRect(2).IsEmpty());
  // The active tab opens into its page: no line under it; an inactive one has the page's edge.
  const TRect active = pages->TabRect(1);
  const int below = tab.Bottom;  // the page's top edge
  EXPECT_EQ(drv.PixelAt(pages, (active.Left + active.Right) / 2, below), ColorToRGB(clBtnFace));
  EXPECT_EQ(drv.PixelAt(pages, (tab.Left + tab.Right) / 2, below), ColorToRGB(cl3DLight));
  // Written back with its pages in order and the active one named.
  const String written = WriteComponentToText(f);
  EXPECT_LT(written.find("object First"), written.find("object Second"));
  EXPECT_NE(written.find("ActivePage = Second"), String::npos);
  auto* again = new TForm(nullptr);
  ReadComponentFromText(written, again);
  const String rewritten = WriteComponentToText(again);
  EXPECT_EQ(rewritten.substr(rewritten.find("  object ")), written.substr(written.find("  object ")));
  delete again;
}

TEST_F(ComCtrls, PageControlChangesPageByClickAndKeys) {
  TForm* f = ReadForm(kPages);
  auto* pages = dynamic_cast<TPageControl*>(f->FindComponent("Pages"));
  std::vector<String> changes;
  pages->OnChange = TNotifyEvent::FromFunction(
      [&](TObject*) { changes.push_back(pages->ActivePage()->Name()); });
  const TRect first = pages->TabRect(0);
  drv.Click(pages, first.Left + 4, first.Top + 4);
  EXPECT_EQ(pages->ActivePage()->Name(), "First");
  EXPECT_TRUE(pages->Focused());
  // Ctrl+Tab from a control on the page: the next page with a visible tab, wrapping.
  auto* edit1 = dynamic_cast<TEdit*>(f->FindComponent("Edit1"));
  edit1->SetFocus();
  drv.KeyPress(VK_TAB, {ssCtrl});
  EXPECT_EQ(pages->ActivePage()->Name(), "Second");
  // The focus left the page that went out of sight.
  EXPECT_EQ(f->ActiveControl(), f->FindComponent("Edit2"));
  drv.KeyPress(VK_TAB, {ssCtrl});
  EXPECT_EQ(pages->ActivePage()->Name(), "Fourth");  // Third's tab is hidden
  drv.KeyPress(VK_TAB, {ssCtrl});
  EXPECT_EQ(pages->ActivePage()->Name(), "First");
  drv.KeyPress(VK_TAB, {ssCtrl, ssShift});
  EXPECT_EQ(pages->ActivePage()->Name(), "Fourth");
  // The arrow keys while the control itself has the focus.
  pages->SetFocus();
  drv.KeyPress(VK_LEFT);
  EXPECT_EQ(pages->ActivePage()->Name(), "Second");
  EXPECT_EQ(changes, (std::vector<String>{"First", "Second", "Fourth", "First", "Fourth",
                                          "Second"}));
  // OnChanging may keep the page.
  pages->OnChanging = TTabChangingEvent::FromFunction([](TObject*, bool& allow) { allow = false; });
  drv.KeyPress(VK_RIGHT);
  EXPECT_EQ(pages->ActivePage()->Name(), "Second");
  // A plain Tab still moves the focus.
  drv.KeyPress(VK_TAB);
  EXPECT_EQ(f->ActiveControl(), f->FindComponent("Edit2"));
}

// --- Tool bar -----------------------------------------------------------------------------------

TEST_F(ComCtrls, ToolBarLaysOutItsButtonsAndClicksThem) {
  auto* bar = Make<TToolBar>(0, 0, 90, 29);
  bar->SetAlign(alNone);
  bar->SetWidth(90);
  std::vector<TToolButton*> buttons;
  for (int i = 0; i < 5; ++i) {
    auto* b = new TToolButton(form);
    b->SetParent(bar);
    buttons.push_back(b);
  }
  buttons[2]->SetStyle(tbsSeparator);
  buttons[2]->SetWidth(8);
  // Left to right, the separator its own width; what does not fit wraps.
  EXPECT_EQ(buttons[1]->Left(), 23);
  EXPECT_EQ(buttons[3]->Left(), 54);
  EXPECT_EQ(buttons[4]->Left(), 0);
  EXPECT_EQ(buttons[4]->Top(), buttons[0]->Top() + 22);
  int clicks = 0;
  buttons[0]->OnClick = TNotifyEvent::FromFunction([&](TObject*) { ++clicks; });
  drv.Click(buttons[0]);
  EXPECT_EQ(clicks, 1);
  // Pressed, it is drawn sunken: the shadow at its top left while the mouse holds it.
  drv.MouseDown(buttons[0], 10, 10);
  EXPECT_EQ(drv.PixelAt(buttons[0], 0, 10), ColorToRGB(clBtnShadow));
  drv.MouseUp(buttons[0], 10, 10);
  // Grouped check buttons: one down at a time.
  buttons[0]->SetStyle(tbsCheck);
  buttons[1]->SetStyle(tbsCheck);
  buttons[0]->SetGrouped(true);
  buttons[1]->SetGrouped(true);
  drv.Click(buttons[0]);
  EXPECT_TRUE(buttons[0]->Down());
  drv.Click(buttons[1]);
  EXPECT_TRUE(buttons[1]->Down());
  EXPECT_FALSE(buttons[0]->Down());
  drv.Click(buttons[1]);  // stays down without AllowAllUp
  EXPECT_TRUE(buttons[1]->Down());
  EXPECT_EQ(clicks, 3);
}

}  // namespace
}  // namespace stdtest
