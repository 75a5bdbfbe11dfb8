// The edit field driven by keys and the mouse: typing, selecting, clipboard, the change rule.
#include "Fixtures.h"

using namespace vcl;
using namespace stdtest;

namespace {

// Records each Change with the text it saw.
class TLoggingEdit : public TEdit {
 public:
  using TEdit::TEdit;
  // One entry per Change call, in call order, nested calls included. Tests compare the whole list
  // or count its growth.
  std::vector<String> Changes;
  std::function<void(TLoggingEdit*)> OnChangeAction;

 protected:
  // Records the text before running the action, so when a handler writes the text again, the outer
  // entry stands ahead of the nested one: typing "b" gives "b", then "Berlin".
  void Change() override {
    Changes.push_back(Text());
    TEdit::Change();
    if (OnChangeAction) OnChangeAction(this);
  }
};

class EditTest : public FormTest {
 protected:
  // The base runs first because Make needs the form it creates. The edit takes the focus here so
  // that the keys the tests send reach it.
  void SetUp() override {
    FormTest::SetUp();
    edit = Make<TLoggingEdit>(10, 10, 120, 21);
    edit->SetFocus();
    drv.Process();
  }
  TLoggingEdit* edit = nullptr;
};

TEST_F(EditTest, TypingRaisesChangeForEveryCharacter) {
  drv.TypeText("Abc");
  EXPECT_EQ(edit->Text(), "Abc");
  EXPECT_EQ(edit->Changes, (std::vector<String>{"A", "Ab", "Abc"}));
  EXPECT_EQ(edit->SelStart(), 3);
  EXPECT_TRUE(edit->Modified());
}

TEST_F(EditTest, TypedCharacterReplacesTheSelection) {
  drv.TypeText("Berlin");
  // The start is set first and the length counts from it: 2 and 4 cover offsets 2 to 5 of
  // "Berlin", which is "rlin".
  edit->SetSelStart(2);
  edit->SetSelLength(4);
  EXPECT_EQ(edit->SelText(), "rlin");
  drv.TypeText("x");
  EXPECT_EQ(edit->Text(), "Bex");
  // "Be" is kept and "x" takes the place of "rlin", so the caret stands after the new character,
  // at 3, with nothing selected.
  EXPECT_EQ(edit->SelStart(), 3);
  EXPECT_EQ(edit->SelLength(), 0);
}

TEST_F(EditTest, BackspaceDeleteAndShiftSelection) {
  drv.TypeText("hello");
  drv.KeyPress(VK_BACK);
  EXPECT_EQ(edit->Text(), "hell");
  drv.KeyPress(VK_HOME);
  drv.KeyPress(VK_DELETE);
  EXPECT_EQ(edit->Text(), "ell");
  // Home left the caret at 0, which stays the fixed end: two steps select "el", and Shift+End
  // extends the same selection to the end of "ell".
  drv.KeyPress(VK_RIGHT, {ssShift});
  drv.KeyPress(VK_RIGHT, {ssShift});
  EXPECT_EQ(edit->SelText(), "el");
  drv.KeyPress(VK_END, {ssShift});
  EXPECT_EQ(edit->SelText(), "ell");
  drv.KeyPress(VK_BACK);
  EXPECT_EQ(edit->Text(), "");
  // The count is taken here because the edits above have already raised changes of their own.
  size_t changes = edit->Changes.size();
  drv.KeyPress(VK_BACK);  // nothing left: no change
  EXPECT_EQ(edit->Changes.size(), changes);
}

TEST_F(EditTest, CutCopyPasteThroughTheBackendClipboard) {
  drv.TypeText("one two");
  // The caret stands at 7, and the word step takes it back to 4, so offsets 4 to 7 are selected
  // and the space before them is not.
  drv.KeyPress(VK_LEFT, {ssShift, ssCtrl});  // selects "two"
  EXPECT_EQ(edit->SelText(), "two");
  drv.KeyPress('X', {ssCtrl});
  EXPECT_EQ(edit->Text(), "one ");
  EXPECT_EQ(drv.Backend().GetClipboardText(), "two");
  drv.KeyPress(VK_HOME);
  // Pasting at offset 0 gives "two" followed by "one ", seven characters, which is the length
  // Ctrl+A selects below.
  drv.KeyPress('V', {ssCtrl});
  EXPECT_EQ(edit->Text(), "twoone ");
  drv.KeyPress('A', {ssCtrl});
  EXPECT_EQ(edit->SelLength(), 7);
  drv.KeyPress('C', {ssCtrl});
  EXPECT_EQ(drv.Backend().GetClipboardText(), "twoone ");
  // A pasted line break ends what a single-line field takes.
  drv.Backend().SetClipboardText("ab\r\ncd");
  // Ctrl+A still has all seven characters selected, as copying leaves the selection alone, so the
  // paste replaces the whole text and not just a part.
  drv.KeyPress('V', {ssCtrl});
  EXPECT_EQ(edit->Text(), "ab");
}

TEST_F(EditTest, MaxLengthAndReadOnlyLimitTheUser) {
  edit->SetMaxLength(3);
  // With a limit of 3, "d", "e" and "f" find no room and are dropped.
  drv.TypeText("abcdef");
  EXPECT_EQ(edit->Text(), "abc");
  edit->SetText("longer text");  // programmatic writes are not cut
  EXPECT_EQ(edit->Text(), "longer text");
  edit->SetReadOnly(true);
  // Taken after SetText, which raises a Change itself, so that the comparison below covers only
  // the keys.
  size_t changes = edit->Changes.size();
  drv.TypeText("z");
  drv.KeyPress(VK_BACK);
  drv.KeyPress('X', {ssCtrl});
  EXPECT_EQ(edit->Text(), "longer text");
  EXPECT_EQ(edit->Changes.size(), changes);
}

TEST_F(EditTest, ProgrammaticTextRaisesChangeOnceAndEqualTextNothing) {
  edit->SetText("Rome");
  EXPECT_EQ(edit->Changes, (std::vector<String>{"Rome"}));
  // Modified marks edits by the user: typing sets it, while SetText leaves it false even though
  // Change was raised.
  EXPECT_FALSE(edit->Modified());
  edit->SetText("Rome");
  EXPECT_EQ(edit->Changes.size(), 1u);
}

TEST_F(EditTest, TextWrittenInsideChangeNestsAnotherChangeAtOnce) {
  // A completion-like handler: "b" becomes "Berlin" with the typed part kept unselected.
  edit->OnChangeAction = [](TLoggingEdit* e) {
    // The condition ends the nesting: SetText below calls this handler again, but it then sees
    // "Berlin". It also leaves the later "Be" alone, which would otherwise be completed again.
    if (e->Text() == "b") {
      e->SetText("Berlin");
      // The selection is made after SetText because it refers to the new text: start 1 and length
      // 5 cover "erlin" and leave the typed letter outside.
      e->SetSelStart(1);
      e->SetSelLength(5);
    }
  };
  drv.TypeText("b");
  EXPECT_EQ(edit->Changes, (std::vector<String>{"b", "Berlin"}));
  EXPECT_EQ(edit->Text(), "Berlin");
  EXPECT_EQ(edit->SelStart(), 1);
  EXPECT_EQ(edit->SelLength(), 5);
  drv.TypeText("e");  // replaces the selected proposal
  EXPECT_EQ(edit->Text(), "Be");
}

TEST_F(EditTest, EmSetSelAndEmGetSel) {
  edit->SetText("abcdef");
  // The end position is exclusive: 1 to 4 selects offsets 1, 2 and 3, "bcd".
  SendMessage(edit->Handle(), EM_SETSEL, 1, 4);
  EXPECT_EQ(edit->SelText(), "bcd");
  DWORD s = 0, e = 0;
  // EM_GETSEL reports the range twice: through the two pointers, and packed in the result with the
  // start in the low word and the end in the high word.
  LRESULT r = SendMessage(edit->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&s),
                          reinterpret_cast<LPARAM>(&e));
  EXPECT_EQ(s, 1u);
  EXPECT_EQ(e, 4u);
  EXPECT_EQ(r, MakeLong(1, 4));
  // An end of -1 means the end of the text, so from 0 all six characters are selected.
  SendMessage(edit->Handle(), EM_SETSEL, 0, static_cast<LPARAM>(-1));
  EXPECT_EQ(edit->SelLength(), 6);
}

TEST_F(EditTest, MouseClickPlacesTheCaretAndDragSelects) {
  edit->SetText("abcdefghij");
  // The edit is asked for the positions, so the test does not depend on the character widths of
  // the font.
  TPoint p3 = edit->PointFromPos(3), p7 = edit->PointFromPos(7);
  drv.Click(edit, p3.X, 5);
  EXPECT_EQ(edit->SelStart(), 3);
  EXPECT_EQ(edit->SelLength(), 0);
  drv.MouseDown(edit, p3.X, 5);
  // The move carries ssLeft because a drag is a move with the button held. From 3 to 7 it covers
  // "defg".
  drv.MouseMove(edit, p7.X, 5, {ssLeft});
  drv.MouseUp(edit, p7.X, 5);
  EXPECT_EQ(edit->SelText(), "defg");
  drv.Click(edit, p3.X, 5, mbLeft, {ssShift});
  EXPECT_EQ(edit->SelStart(), 3);
}

TEST_F(EditTest, LongTextScrollsToKeepTheCaretInView) {
  // Eighty letters cannot fit into a field 120 pixels wide, so the text has to scroll.
  String text(80, 'w');
  drv.TypeText(text);
  EXPECT_GT(edit->ScrollOffset(), 0);
  // PointFromPos answers in the scrolled view, so an X between 0 and the client width means that
  // the caret can be seen.
  TPoint caret = edit->PointFromPos(edit->SelStart());
  EXPECT_LT(caret.X, edit->ClientWidth());
  EXPECT_GE(caret.X, 0);
  drv.KeyPress(VK_HOME);
  EXPECT_EQ(edit->ScrollOffset(), 0);
}

TEST_F(EditTest, AutoSelectOnTabEntryAndAutoSizeHeight) {
  // Created after the edit that has the focus, so it is the next control that Tab reaches.
  auto* other = Make<TEdit>(10, 40, 120, 30);
  other->SetText("selected");
  drv.KeyPress(VK_TAB);
  EXPECT_TRUE(other->Focused());
  EXPECT_EQ(other->SelLength(), 8);
  // AutoSize: a new font makes the height the font's height plus the 3D border, as the
  // platform sizes it.
  other->Font()->SetHeight(-16);
  // The height is measured, not assumed: a negative font height of -16 asks for the character
  // height, while tmHeight is the cell height, which also holds the internal leading.
  TTextMetric tm;
  other->Canvas()->SetFont(other->Font());
  other->Canvas()->GetTextMetrics(tm);
  EXPECT_EQ(other->Height(), tm.tmHeight + 8);
}

TEST_F(EditTest, SelectionIsDrawnInHighlightColours) {
  edit->SetText("WWWW");
  edit->SelectAll();
  // The X lies at the boundary between the first two letters and the Y near the bottom, to read
  // the background and not the ink of a letter.
  TPoint p = edit->PointFromPos(1);
  EXPECT_EQ(ColorToRGB(PixelAt(edit, p.X, edit->ClientHeight() - 4)), ColorToRGB(clHighlight));
  // Without the focus the selection is hidden.
  auto* other = Make<TEdit>(10, 40, 120, 21);
  other->SetFocus();
  EXPECT_EQ(ColorToRGB(PixelAt(edit, p.X, edit->ClientHeight() - 4)), ColorToRGB(clWindow));
}

TEST(MemoTest, ReturnInsertsALineAndLinesFollowTheText) {
  backend::TestDriver drv;
  auto* form = new TForm(Application);
  form->SetBounds(0, 0, 300, 200);
  form->Show();
  auto* memo = new TMemo(form);
  memo->SetParent(form);
  memo->SetBounds(5, 5, 200, 100);
  int changes = 0;
  memo->OnChange = TNotifyEvent::FromFunction([&](TObject*) { ++changes; });
  memo->SetFocus();
  drv.TypeText("one");
  drv.KeyPress(VK_RETURN);
  drv.TypeText("two");
  // Return is stored as CR LF, so the text has 3 + 2 + 3 = 8 characters and the caret stands at
  // column 3 of the second line.
  EXPECT_EQ(memo->Text(), "one\r\ntwo");
  ASSERT_EQ(memo->Lines()->Count(), 2);
  EXPECT_EQ(memo->Lines()->Strings(1), "two");
  // Up keeps column 3, which in the first line is offset 3, right before its line break.
  drv.KeyPress(VK_UP);
  EXPECT_EQ(memo->SelStart(), 3);
  changes = 0;
  // The two additions are held together, so EndUpdate leaves one change notification instead of
  // one for each line.
  memo->Lines()->BeginUpdate();
  memo->Lines()->Add("three");
  memo->Lines()->Add("four");
  memo->Lines()->EndUpdate();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(memo->Lines()->Count(), 4);
  // Adding through Lines ends each line with a break, "two" included. The break after "four" does
  // not count as a fifth line.
  EXPECT_EQ(memo->Text(), "one\r\ntwo\r\nthree\r\nfour\r\n");
  memo->Lines()->Delete(0);
  EXPECT_EQ(memo->Lines()->Strings(0), "two");
}

}  // namespace
