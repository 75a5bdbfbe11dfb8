// Push buttons, check boxes, speed buttons, bitmap buttons, image lists and message dialogs.
#include "Fixtures.h"

using namespace vcl;
using namespace stdtest;

namespace {

// A speed button that reports its press state to the test.
class TProbeSpeedButton : public TSpeedButton {
 public:
  using TSpeedButton::TSpeedButton;
  // Counted in the virtual Click, so the total holds even where no OnClick handler is set.
  int Clicks = 0;
  void Click() override {
    ++Clicks;
    TSpeedButton::Click();
  }
};

class ButtonsTest : public FormTest {};

TEST_F(ButtonsTest, SpeedButtonHeldReleasedInsideAndOutside) {
  // The button is 23 x 22, so (5, 5) and (6, 6) lie inside it, while x = 40 and (50, 50) lie
  // outside.
  auto* b = Make<TProbeSpeedButton>(10, 10, 23, 22);
  std::vector<String> log;
  b->OnMouseDown = TMouseEvent::FromFunction(
      [&](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("down"); });
  b->OnClick = TNotifyEvent::FromFunction([&](TObject*) { log.push_back("click"); });

  drv.MouseDown(b, 5, 5);
  EXPECT_EQ(b->State(), bsDown);
  EXPECT_TRUE(b->MouseCapture());
  drv.MouseMove(b, 40, 5, {ssLeft});  // off the button: shown up again
  EXPECT_EQ(b->State(), bsUp);
  drv.MouseMove(b, 6, 6, {ssLeft});
  EXPECT_EQ(b->State(), bsDown);
  drv.MouseUp(b, 6, 6);  // released over it: one click
  EXPECT_EQ(b->State(), bsUp);
  // The capture lasts from press to release. If it outlived the release, later mouse input would
  // still go to this button.
  EXPECT_FALSE(b->MouseCapture());
  EXPECT_EQ(b->Clicks, 1);

  drv.MouseDown(b, 5, 5);
  drv.MouseMove(b, 50, 50, {ssLeft});
  drv.MouseUp(b, 50, 50);  // released outside: no click
  EXPECT_EQ(b->Clicks, 1);
  // The second press adds its "down" but no "click", because the release at (50, 50) only ends the
  // press.
  EXPECT_EQ(log, (std::vector<String>{"down", "click", "down"}));

  b->SetEnabled(false);
  drv.Click(b);
  EXPECT_EQ(b->Clicks, 1);
  EXPECT_EQ(b->State(), bsDisabled);
}

TEST_F(ButtonsTest, SpeedButtonGroupsStayDown) {
  auto* a = Make<TSpeedButton>(10, 10, 23, 22);
  auto* b = Make<TSpeedButton>(40, 10, 23, 22);
  // Sharing a group index other than 0 makes the two buttons exclusive: pressing one releases the
  // other.
  a->SetGroupIndex(1);
  b->SetGroupIndex(1);
  drv.Click(a);
  EXPECT_TRUE(a->Down());
  // bsExclusive is the lasting state of a group's down button, as opposed to bsDown, which shows
  // only while the mouse holds the button.
  EXPECT_EQ(a->State(), bsExclusive);
  drv.Click(b);
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down());
  drv.Click(b);  // the last down button stays down without AllowAllUp
  EXPECT_TRUE(b->Down());
  b->SetAllowAllUp(true);
  // b is down and a was released by b's first click, so this click leaves the whole group up.
  drv.Click(b);
  EXPECT_FALSE(b->Down());
}

TEST_F(ButtonsTest, SpeedButtonGlyphIsTransparentByItsBottomLeftPixel) {
  auto* b = Make<TSpeedButton>(10, 10, 30, 30);
  // Olive fills the 8 x 8 bitmap and red covers only pixels 2 to 5 each way, so the bottom-left
  // pixel is olive and olive becomes the transparent colour.
  TBitmap glyph(8, 8);
  glyph.Canvas()->Brush()->SetColor(clOlive);
  glyph.Canvas()->FillRect(Rect(0, 0, 8, 8));
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(Rect(2, 2, 6, 6));
  b->SetGlyph(&glyph);
  b->SetMargin(4);
  // The glyph sits at the margin, vertically centred (inside the 1-pixel inset).
  int gx = 1 + 4, gy = 1 + (28 - 8 + 1) / 2;
  // gx is 5 and gy is 1 + 21 / 2 = 11 in integer division. Offset (3, 3) falls in the red square;
  // offset (0, 0) falls in the olive border, where the button face must show through.
  EXPECT_EQ(ColorToRGB(PixelAt(b, gx + 3, gy + 3)), ColorToRGB(clRed));
  EXPECT_EQ(ColorToRGB(PixelAt(b, gx, gy)), ColorToRGB(clBtnFace));
  b->SetEnabled(false);  // one picture: the disabled look is embossed
  EXPECT_EQ(ColorToRGB(PixelAt(b, gx + 3, gy + 3)), ColorToRGB(clBtnShadow));
}

TEST_F(ButtonsTest, BitBtnKindsBringCaptionResultAndRole) {
  // What SetKind alone must give a new button. Only OK and Yes become the default button, only
  // Cancel and No the cancel button; Help and Close carry mrNone, so they set no modal result.
  struct Case {
    TBitBtnKind kind;
    const char* caption;
    TModalResult result;
    bool isDefault, isCancel;
  } cases[] = {
      {bkOK, "OK", mrOk, true, false},
      {bkCancel, "Cancel", mrCancel, false, true},
      {bkYes, "&Yes", mrYes, true, false},
      {bkNo, "&No", mrNo, false, true},
      {bkHelp, "&Help", mrNone, false, false},
      {bkClose, "&Close", mrNone, false, false},
      {bkAbort, "Abort", mrAbort, false, false},
      {bkRetry, "&Retry", mrRetry, false, false},
      {bkIgnore, "&Ignore", mrIgnore, false, false},
      {bkAll, "&All", mrAll, false, false},
  };
  for (const Case& c : cases) {
    auto* b = Make<TBitBtn>(10, 10, 75, 25);
    b->SetKind(c.kind);
    EXPECT_EQ(b->Caption(), c.caption);
    EXPECT_EQ(b->ModalResult(), c.result);
    EXPECT_EQ(b->Default(), c.isDefault);
    EXPECT_EQ(b->Cancel(), c.isCancel);
    // The kind brings its own picture as well. The caption is streamed out to name the failing row
    // of the table.
    EXPECT_FALSE(b->Glyph()->Empty()) << c.caption;
    EXPECT_EQ(b->Kind(), c.kind);
    // Deleted in each pass, so that no two default or cancel buttons of different rows are on the
    // form together.
    delete b;
  }
  auto* b = Make<TBitBtn>(10, 10, 75, 25);
  b->SetKind(bkOK);
  TBitmap own(16, 16);
  b->SetGlyph(&own);
  // A glyph set by hand means the button no longer matches its kind, so Kind falls back to
  // bkCustom.
  EXPECT_EQ(b->Kind(), bkCustom);
}

TEST_F(ButtonsTest, BitBtnClosesAModalFormWithItsResult) {
  // Owned by Application and not by the fixture's form, hence the delete at the end of the test.
  auto* dlg = new TForm(Application);
  dlg->SetBounds(50, 50, 200, 100);
  auto* ok = new TBitBtn(dlg);
  ok->SetParent(dlg);
  ok->SetBounds(10, 10, 75, 25);
  ok->SetKind(bkOK);
  auto* cancel = new TBitBtn(dlg);
  cancel->SetParent(dlg);
  cancel->SetBounds(100, 10, 75, 25);
  cancel->SetKind(bkCancel);
  // The action has to be registered before ShowModal, which does not return until the dialog
  // closes.
  drv.WhenModal([&](TCustomForm*) { drv.Click(ok); });
  EXPECT_EQ(dlg->ShowModal(), mrOk);
  // Closing only hides the form. That is why the same dialog can be shown modally twice more
  // below, each time with a fresh result.
  EXPECT_FALSE(dlg->Visible());
  // Escape presses the cancel button, Return the default one.
  drv.WhenModal([&](TCustomForm*) { drv.KeyPress(VK_ESCAPE); });
  EXPECT_EQ(dlg->ShowModal(), mrCancel);
  drv.WhenModal([&](TCustomForm*) { drv.KeyPress(VK_RETURN); });
  EXPECT_EQ(dlg->ShowModal(), mrOk);
  delete dlg;
}

TEST_F(ButtonsTest, ButtonDialogKeysAndSpace) {
  auto* def = Make<TButton>(10, 10, 75, 25);
  def->SetDefault(true);
  auto* other = Make<TButton>(100, 10, 75, 25);
  auto* edit = Make<TEdit>(10, 50, 100, 21);
  int defClicks = 0, otherClicks = 0;
  def->OnClick = TNotifyEvent::FromFunction([&](TObject*) { ++defClicks; });
  other->OnClick = TNotifyEvent::FromFunction([&](TObject*) { ++otherClicks; });
  edit->SetFocus();
  // While the focus is in a control that is no push button, the default button is the active one
  // and Return goes to it.
  EXPECT_TRUE(def->Active());
  drv.KeyPress(VK_RETURN);
  EXPECT_EQ(defClicks, 1);
  // Another focused push button takes Return itself.
  other->SetFocus();
  EXPECT_FALSE(def->Active());
  drv.KeyPress(VK_RETURN);
  EXPECT_EQ(otherClicks, 1);
  EXPECT_EQ(defClicks, 1);
  // Space works in two halves: key down only presses the button in, key up raises the click. The
  // count therefore goes from 1 to 2 after KeyUp.
  drv.KeyDown(VK_SPACE);
  EXPECT_TRUE(other->Pressed());
  drv.KeyUp(VK_SPACE);
  EXPECT_EQ(otherClicks, 2);
  // The accelerator of a caption.
  other->SetCaption("&Go");
  // The focus moves away first, so that the click can only come from Alt+G finding the caption's
  // accelerator.
  edit->SetFocus();
  drv.KeyPress('G', {ssAlt});
  EXPECT_EQ(otherClicks, 3);
}

TEST_F(ButtonsTest, CheckBoxTogglesAndRaisesOnClick) {
  auto* cb = Make<TCheckBox>(10, 10, 100, 17);
  int clicks = 0;
  cb->OnClick = TNotifyEvent::FromFunction([&](TObject*) { ++clicks; });
  drv.Click(cb);
  EXPECT_TRUE(cb->Checked());
  drv.KeyPress(VK_SPACE);
  EXPECT_FALSE(cb->Checked());
  cb->SetAllowGrayed(true);
  drv.Click(cb);
  // Two clicks are needed: with AllowGrayed set, the box goes from unchecked to grayed by way of
  // one other state.
  drv.Click(cb);
  EXPECT_EQ(cb->State(), cbGrayed);
  cb->SetChecked(true);  // programmatic changes raise OnClick too, as on the platform
  // One click, one Space, two clicks in the three-state mode and the SetChecked call make 5.
  EXPECT_EQ(clicks, 5);
}

TEST_F(ButtonsTest, LabelSizesToItsCaptionAndFocusesItsControl) {
  auto* label = Make<TLabel>(10, 10, 10, 10);
  auto* edit = Make<TEdit>(10, 40, 100, 21);
  label->SetCaption("&Name:");
  label->SetFocusControl(edit);
  // The ampersand only marks the accelerator, so it takes no width. The label was made 10 pixels
  // wide and has resized itself to the caption.
  EXPECT_EQ(label->Width(), label->Canvas()->TextWidth("Name:"));
  auto* button = Make<TButton>(150, 10, 75, 25);
  // The focus starts on another control, so that finding it in the edit proves Alt+N moved it
  // there.
  button->SetFocus();
  drv.KeyPress('N', {ssAlt});
  EXPECT_TRUE(edit->Focused());
  delete edit;  // the label drops the reference
  // Without this the label would keep a dangling pointer and the next Alt+N would use it.
  EXPECT_EQ(label->FocusControl(), nullptr);
}

TEST_F(ButtonsTest, PanelDrawsItsBevels) {
  auto* panel = Make<TPanel>(10, 10, 100, 40);
  panel->SetBevelInner(bvLowered);
  panel->SetBorderWidth(2);
  TRect client = panel->ClientRect();
  panel->AdjustClientRect(client);
  // Each side loses 1 pixel of outer bevel, 2 of border and 1 of inner bevel, 4 in all: 100 x 40
  // becomes (4, 4) to (96, 36).
  EXPECT_EQ(client, Rect(4, 4, 96, 36));
  // The raised outer bevel is light at the top left and dark at the bottom right. The lowered
  // inner bevel swaps the two and starts at 1 + 2 = 3, ending at 100 - 4 = 96 and 40 - 4 = 36.
  EXPECT_EQ(ColorToRGB(PixelAt(panel, 0, 0)), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(ColorToRGB(PixelAt(panel, 99, 39)), ColorToRGB(clBtnShadow));
  EXPECT_EQ(ColorToRGB(PixelAt(panel, 3, 3)), ColorToRGB(clBtnShadow));  // inner, lowered
  EXPECT_EQ(ColorToRGB(PixelAt(panel, 96, 36)), ColorToRGB(clBtnHighlight));
}

TEST(ImageListTest, StripsSplitIntoPicturesWithTheirTransparency) {
  TImageList list(nullptr);
  TBitmap strip(48, 16);
  strip.Canvas()->Brush()->SetColor(clFuchsia);
  strip.Canvas()->FillRect(Rect(0, 0, 48, 16));
  strip.Canvas()->Brush()->SetColor(clBlue);
  strip.Canvas()->FillRect(Rect(16 + 4, 4, 16 + 8, 8));  // picture 1 has a blue square
  int changes = 0;
  list.OnChange = TNotifyEvent::FromFunction([&](TObject*) { ++changes; });
  // The result is the index of the first picture added. The strip is 48 wide and the pictures are
  // 16 wide, so one call adds three.
  EXPECT_EQ(list.AddMasked(&strip, clDefault), 0);
  EXPECT_EQ(list.Count(), 3);
  // One notification for the whole strip, not one for each picture.
  EXPECT_EQ(changes, 1);
  TBitmap out;
  list.GetBitmap(1, &out);
  EXPECT_EQ(out.Width(), 16);
  // The blue square starts at x = 20 in the strip, which is x = 4 in picture 1, so pixel (5, 5) is
  // inside it. ScanLine takes the row first, then the column.
  EXPECT_EQ(PixelToColor(out.ScanLine(5)[5]), clBlue);
  TBitmap target(20, 20);
  target.Canvas()->Brush()->SetColor(clWhite);
  target.Canvas()->FillRect(Rect(0, 0, 20, 20));
  list.Draw(target.Canvas(), 2, 2, 1);
  // Drawn at (2, 2), the picture's pixel (5, 5) lands on (7, 7) of the target.
  EXPECT_EQ(PixelToColor(target.ScanLine(2 + 5)[2 + 5]), clBlue);
  EXPECT_EQ(PixelToColor(target.ScanLine(2)[2]), clWhite);  // transparent stays
  list.Draw(target.Canvas(), 2, 2, 1, false);
  // The last argument, false, draws the disabled look: the blue pixel from the first Draw is
  // painted over in the shadow colour.
  EXPECT_EQ(ColorToRGB(PixelToColor(target.ScanLine(2 + 5)[2 + 5])), ColorToRGB(clBtnShadow));
  list.Delete(0);
  EXPECT_EQ(list.Count(), 2);
  list.SetWidth(8);  // a new size empties the list
  EXPECT_EQ(list.Count(), 0);
  // A file that cannot be read is reported by the result, not by an exception.
  EXPECT_FALSE(list.LoadFromFile("/nonexistent/strip.bmp"));
}

TEST(ImageListTest, FormFileKeepsThePictures) {
  backend::TestDriver drv;
  auto* form = new TForm(Application);
  form->SetName("ImgForm");
  auto* list = new TImageList(form);
  // The name goes into the form text and is what FindComponent looks up after reading it back.
  static_cast<TComponent*>(list)->SetName("Images");
  TBitmap strip(32, 16);
  strip.Canvas()->Brush()->SetColor(clRed);
  strip.Canvas()->FillRect(Rect(0, 0, 32, 16));
  strip.Canvas()->Brush()->SetColor(clLime);
  // Lime covers only the top row of the second picture, so the final check would fail if pictures
  // or rows came back in another order.
  strip.Canvas()->FillRect(Rect(16, 0, 32, 1));
  list->AddMasked(&strip, clNone);
  String text = WriteComponentToText(form);
  EXPECT_NE(text.find("Bitmap = {"), String::npos);
  // The original goes before the text is read, so the copy's pictures can come only from the text.
  delete form;
  auto* copy = new TForm(Application);
  ReadComponentFromText(text, copy);
  auto* read = dynamic_cast<TImageList*>(copy->FindComponent("Images"));
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->Count(), 2);
  TBitmap out;
  read->GetBitmap(1, &out);
  EXPECT_EQ(PixelToColor(out.ScanLine(0)[3]), clLime);
}

class DialogsTest : public FormTest {
 protected:
  // The hook is global and the one set below captures a local vector by reference, so it must not
  // survive into another test.
  void TearDown() override { SetDialogAnswerHook(nullptr); }
};

TEST_F(DialogsTest, MessageDlgAnsweredThroughTheHook) {
  std::vector<DialogInfo> asked;
  SetDialogAnswerHook([&](const DialogInfo& d) {
    asked.push_back(d);
    // The returned value becomes the result of MessageDlg, and no dialog is shown.
    return mrCancel;
  });
  int r = MessageDlg("Ok to delete this record?", mtConfirmation, {mbOK, mbCancel}, 7);
  EXPECT_EQ(r, mrCancel);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Caption, "Confirm");
  EXPECT_EQ(asked[0].Text, "Ok to delete this record?");
  EXPECT_EQ(asked[0].DlgType, mtConfirmation);
  EXPECT_EQ(asked[0].Buttons, (TMsgDlgButtons{mbOK, mbCancel}));
  // Results run parallel to the buttons, in the same order.
  EXPECT_EQ(asked[0].Results, (std::vector<TModalResult>{mrOk, mrCancel}));
  EXPECT_EQ(asked[0].HelpCtx, 7);
  EXPECT_EQ(asked[0].DefaultResult, mrOk);
  EXPECT_EQ(asked[0].CancelResult, mrCancel);
  struct {
    TMsgDlgType type;
    const char* caption;
  } captions[] = {{mtWarning, "Warning"}, {mtError, "Error"}, {mtInformation, "Information"}};
  for (const auto& c : captions) {
    MessageDlg("x", c.type, {mbOK}, 0);
    EXPECT_EQ(LastDialogInfo().Caption, c.caption);
  }
  Application->MessageBox("Sure?", "Title", MB_YESNO | MB_ICONQUESTION);
  EXPECT_TRUE(asked.back().FromMessageBox);
  // MessageBox passes through the same hook, with its MB_YESNO flags translated into modal
  // results.
  EXPECT_EQ(asked.back().Results, (std::vector<TModalResult>{mrYes, mrNo}));
}

TEST_F(DialogsTest, TheRealDialogRunsModallyUntilAButtonCloses) {
  TCustomForm* shown = nullptr;
  drv.WhenModal([&](TCustomForm* f) {
    shown = f;
    // Buttons are found by component name, "No", and not by the caption, "&No".
    auto* no = dynamic_cast<TButton*>(f->FindComponent("No"));
    ASSERT_NE(no, nullptr);
    drv.Click(no);
  });
  int r = MessageDlg("Save changes?", mtWarning, mbYesNoCancel, 0);
  EXPECT_EQ(r, mrNo);
  ASSERT_EQ(LastDialogInfo().Captions, (std::vector<String>{"&Yes", "&No", "Cancel"}));
  // Return presses the default button (Yes); Escape the cancel button.
  drv.WhenModal([&](TCustomForm*) { drv.KeyPress(VK_RETURN); });
  EXPECT_EQ(MessageDlg("Save changes?", mtWarning, mbYesNoCancel, 0), mrYes);
  drv.WhenModal([&](TCustomForm*) { drv.KeyPress(VK_ESCAPE); });
  EXPECT_EQ(MessageDlg("Save changes?", mtWarning, mbYesNoCancel, 0), mrCancel);
  // The driver's message-box answers reach MessageDlg too.
  drv.AnswerMessageBoxes({IDOK});
  // No modal action is registered here: the prepared IDOK answers the dialog and arrives as mrOk.
  // The question is also entered in the message-box log.
  EXPECT_EQ(MessageDlg("Go?", mtConfirmation, mbOKCancel, 0), mrOk);
  ASSERT_FALSE(Application->MessageBoxLog().empty());
  EXPECT_EQ(Application->MessageBoxLog().back().Text, "Go?");
}

TEST_F(DialogsTest, DialogFormHasIconTextAndButtons) {
  // This only builds the form. It is inspected without being shown, and the caller has to delete
  // it.
  TForm* dlg = CreateMessageDialog("Hello", mtInformation, {mbOK});
  EXPECT_EQ(dlg->Caption(), "Information");
  EXPECT_EQ(dlg->BorderStyle(), bsDialog);
  auto* ok = dynamic_cast<TButton*>(dlg->FindComponent("OK"));
  ASSERT_NE(ok, nullptr);
  // A single button takes both roles, so Return and Escape both close the dialog.
  EXPECT_TRUE(ok->Default());
  EXPECT_TRUE(ok->Cancel());
  auto* text = dynamic_cast<TLabel*>(dlg->FindComponent("Message"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Caption(), "Hello");
  EXPECT_GT(text->Left(), 32);  // right of the icon
  // The button starts at or below the label's bottom edge; touching it is allowed.
  EXPECT_GT(ok->Top(), text->Top() + text->Height() - 1);
  delete dlg;
}

}  // namespace
