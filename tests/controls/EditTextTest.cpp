// Editing rules of the shared edit-field text model.
#include <gtest/gtest.h>

#include "vcl/controls/StdCtrlsText.h"

using vcl::TEditText;

namespace {

// Builds a single-line text with a selection. The anchor is the fixed end and the caret the moving
// one, so an anchor greater than the caret gives a backwards selection.
TEditText Single(const std::string& text, int anchor, int caret) {
  TEditText t;
  t.SetText(text);
  t.SetSel(anchor, caret);
  return t;
}

}  // namespace

TEST(EditText, ReplaceSelectionAndMaxLength) {
  struct Case {
    const char* text;
    int anchor, caret;
    const char* insert;
    // Zero means no limit. The limit applies to the whole resulting text: in "abcde" with 0 to 2
    // selected, three characters stay, so a limit of 5 admits "xy" of "xyz".
    int maxLength;
    const char* expect;
    int caretAfter;
    bool changed;
  } cases[] = {
      {"hello", 5, 5, "!", 0, "hello!", 6, true},
      {"hello", 1, 4, "EL", 0, "hELo", 3, true},
      {"hello", 4, 1, "", 0, "ho", 1, true},  // backwards selection
      {"abc", 3, 3, "defg", 5, "abcde", 5, true},
      {"abcde", 5, 5, "x", 5, "abcde", 5, false},       // full: nothing typed
      {"abcde", 0, 2, "xyz", 5, "xycde", 2, true},      // the selection frees room for two
      {"ab", 1, 1, "one\r\ntwo", 0, "aoneb", 4, true},  // single line keeps first line
      {"", 0, 0, "", 0, "", 0, false},
  };
  for (const Case& c : cases) {
    TEditText t = Single(c.text, c.anchor, c.caret);
    bool changed = t.ReplaceSel(c.insert, c.maxLength);
    EXPECT_EQ(t.Text(), c.expect) << c.text << " + " << c.insert;
    EXPECT_EQ(changed, c.changed) << c.text;
    EXPECT_EQ(t.Caret(), c.caretAfter) << c.text;
    EXPECT_EQ(t.SelLength(), 0);
  }
}

TEST(EditText, SetSelFollowsEmSetSel) {
  TEditText t = Single("abcdef", 0, 0);
  // An end of -1 stands for the end of the text: 2 to 6, four characters.
  t.SetSel(2, -1);
  EXPECT_EQ(t.SelStart(), 2);
  EXPECT_EQ(t.SelLength(), 4);
  t.SetSel(5, 1);  // backwards: caret at 1
  EXPECT_EQ(t.SelStart(), 1);
  EXPECT_EQ(t.SelLength(), 4);
  EXPECT_EQ(t.Caret(), 1);
  t.SetSel(-1, 0);  // removes the selection, caret stays
  EXPECT_EQ(t.SelLength(), 0);
  EXPECT_EQ(t.Caret(), 1);
  // An end beyond the text is cut to its length, 6. SetSelLength below does the same, leaving 3 of
  // the 10 characters asked for.
  t.SetSel(2, 99);
  EXPECT_EQ(t.SelText(), "cdef");
  t.SetSelStart(3);
  t.SetSelLength(10);
  EXPECT_EQ(t.SelText(), "def");
}

TEST(EditText, DeletionAndWords) {
  TEditText t = Single("one two  three", 14, 14);
  EXPECT_TRUE(t.DeleteBack());
  EXPECT_EQ(t.Text(), "one two  thre");
  // Deleting by word removes "thre" back to its start at 9 and keeps the two spaces before it.
  EXPECT_TRUE(t.DeleteBack(true));
  EXPECT_EQ(t.Text(), "one two  ");
  t.MoveCaret(0, false);
  EXPECT_FALSE(t.DeleteBack());
  // Forwards, the word goes together with the space after it, so "two" moves to the start.
  EXPECT_TRUE(t.DeleteForward(true));
  EXPECT_EQ(t.Text(), "two  ");
  // A word step passes over both trailing spaces and ends at 5, the end of the text.
  EXPECT_EQ(t.WordRight(0), 5);
  EXPECT_EQ(t.WordLeft(5), 0);
  t.MoveCaret(5, false);
  EXPECT_FALSE(t.DeleteForward());
}

TEST(EditText, MultiLineKeepsLineBreaksWhole) {
  TEditText t(true);
  t.SetText("ab\ncd\r\nef");
  // A lone LF becomes CR LF, which shifts later offsets: "cd" starts at 4, its break occupies 6
  // and 7, and "ef" starts at 8.
  EXPECT_EQ(t.Text(), "ab\r\ncd\r\nef");
  EXPECT_EQ(t.LineCount(), 3);
  EXPECT_EQ(t.LineStart(1), 4);
  EXPECT_EQ(t.LineLength(1), 2);
  EXPECT_EQ(t.LineFromPos(7), 1);
  // Offset 7, inside the break, still belongs to the line that the break ends.
  EXPECT_EQ(t.LineFromPos(8), 2);
  t.MoveCaret(3, false);  // inside CR LF: snaps before it
  EXPECT_EQ(t.Caret(), 2);
  EXPECT_EQ(t.NextPos(2), 4);
  t.MoveCaret(4, false);
  EXPECT_TRUE(t.DeleteBack());  // joins the lines
  EXPECT_EQ(t.Text(), "abcd\r\nef");
  t.SetSel(4, 4);
  // A line break counts as two characters: 4 + 2 + 2 reaches the limit of 8.
  EXPECT_FALSE(t.ReplaceSel("x", 8));  // already at the limit
  EXPECT_EQ(t.Text(), "abcd\r\nef");
}

TEST(EditText, UndoSwapsWithTheLastState) {
  TEditText t = Single("abc", 3, 3);
  EXPECT_FALSE(t.CanUndo());
  t.ReplaceSel("d");
  ASSERT_TRUE(t.Undo());
  EXPECT_EQ(t.Text(), "abc");
  EXPECT_EQ(t.Caret(), 3);
  // The first Undo kept the state it replaced, so a second one acts as a redo and brings "abcd"
  // back.
  ASSERT_TRUE(t.Undo());
  EXPECT_EQ(t.Text(), "abcd");
}
