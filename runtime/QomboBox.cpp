#include "runtime/QomboBox.h"

#include <algorithm>

#include "runtime/Completion.h"
#include "vcl/engine/AsciiCase.h"

#include "vcl/window/Menus.h"
#include "vcl/window/Controls.h"
#include "vcl/window/Publish.h"
#include "vcl/window/Messages.h"
#include "vcl/window/Windows.h"
#include "vcl/core/SysUtils.h"

namespace ombrix {

using namespace vcl;

namespace {

// Only a-z change: every other byte, accented letters included, matches only itself.
inline unsigned char UpAscii(unsigned char c) {
  return static_cast<unsigned char>(ascii::UpCase(static_cast<char>(c)));
}

// Whether Item begins with the already upper-cased Prefix.
bool BeginsWithUpper(const String& Item, const String& Prefix) {
  if (Item.size() < Prefix.size()) return false;
  for (size_t k = 0; k < Prefix.size(); ++k)
    if (UpAscii(static_cast<unsigned char>(Item[k])) != static_cast<unsigned char>(Prefix[k]))
      return false;
  return true;
}

}  // namespace

// --- TQomboBox ----------------------------------------------------------------------------------

TQomboBox::TQomboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {
  FComplete = true;
  FLastKey = 0;
  FMinLength = 0;
  FEnterText.clear();
}

void TQomboBox::SetComplete(bool Value) {
  FComplete = Value;
}

void TQomboBox::SetMinLength(Word Value) {
  FMinLength = Value;
}

int TQomboBox::FindCompletion(const String& Text) const {
  String upper = Text;
  for (char& c : upper) c = static_cast<char>(UpAscii(static_cast<unsigned char>(c)));
  // Every item is searched, however many there are; but the list's highlight may have
  // searched for this text already. Where the code page folds a-z as this search does, an
  // item that begins with the text here also begins with it there, so the first one here
  // cannot come before the first one there, and there is none here when there is none there.
  int from = 0;
  const int followed = FollowedItem(Text);
  if (followed != kNotFollowed &&
      AnsiStartsText("abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
    if (followed < 0) return -1;
    from = followed;
  }
  const TListItemVector& items = ItemData();
  if (upper.empty()) return static_cast<size_t>(from) < items.size() ? from : -1;
  // Only the items whose first byte upper-cases to the text's are asked.
  const auto first = static_cast<unsigned char>(upper[0]);
  const auto second = upper.size() > 1 ? static_cast<unsigned char>(upper[1]) : 0;
  return items.FindFirst(
      static_cast<size_t>(from), [&](unsigned char b) { return UpAscii(b) == first; },
      [&](unsigned char, unsigned char b) { return upper.size() < 2 || UpAscii(b) == second; },
      [&](const String& item) { return BeginsWithUpper(item, upper); });
}

void TQomboBox::SetEditSel(size_t Start, size_t End) {
  // The message carries 16-bit positions.
  const auto pos = [](size_t p) { return static_cast<Word>(std::min<size_t>(p, 0xFFFF)); };
  SendMessage(Handle(), CB_SETEDITSEL, 0, MakeLParam(pos(Start), pos(End)));
}

void TQomboBox::Change() {
  inherited::Change();
  if (Style() != csDropDown && Style() != csSimple) return;
  const String text = Text();
  const TCompletionStep step =
      CompletionStep(FComplete, text.size(), FMinLength, Items()->Count(), FLastKey);
  if (step == TCompletionStep::None) return;

  const int match = FindCompletion(text);
  if (match < 0) return;

  if (step == TCompletionStep::Follow) {
    // After deleting, only the list follows: the typed text stays as it is.
    const String typed = Text();
    SetItemIndex(match);
    SetText(typed);
    SetEditSel(typed.size(), typed.size());
    return;
  }

  String completeWith = Items()->Strings(match);
  SetItemIndex(match);
  bool doComplete = true;
  if (OnComplete) OnComplete(this, FLastKey, completeWith, doComplete);
  if (!doComplete) {
    // Selecting the item put all of it into the edit field; a refusal keeps what was typed,
    // the caret at its end, so that the next character adds to it.
    SetText(text);
    SetEditSel(text.size(), text.size());
    return;
  }
  SetText(completeWith);
  // The part not typed stays selected, so the next character overwrites it.
  SetEditSel(text.size(), completeWith.size());
}

void TQomboBox::KeyDown(Word& Key, TShiftState Shift) {
  String before = Text();
  inherited::KeyDown(Key, Shift);
  FLastKey = Key;
  // Puts back the text from before the list moved, when moving it changed the text. A text
  // that did not change is not written again: a write keeps the text only up to a NUL, and
  // what the user typed or pasted stays whole, as in every edit field.
  const auto restore = [this](const String& text) {
    if (Text() != text) SetText(text);
  };
  switch (Key) {
    case VK_TAB:
      SetDroppedDown(false);
      restore(before);
      break;
    case VK_RETURN:
      before = Text();
      SetDroppedDown(false);
      restore(before);
      Change();
      break;
    case VK_ESCAPE: {
      SetItemIndex(-1);
      SetDroppedDown(false);
      SetText(FEnterText);
      const size_t end = FEnterText.size();
      SetEditSel(end, end);
      break;
    }
    default:
      // Dropping the list down may replace the text; the typed state is put back.
      SetDroppedDown(true);
      restore(before);
      break;
  }
}

void TQomboBox::DoEnter() {
  FEnterText = Text();
  inherited::DoEnter();
  SetDroppedDown(true);
  SetItemIndex(-1);
  // What an OnEnter handler wrote is replaced by the text from before it ran.
  SetText(FEnterText);
}

VCL_PUBLISHED(TQomboBox, TCustomComboBox) {
  // Left, Top, Width, Height, Cursor, Hint, HelpContext, Name and Tag are published by the
  // ancestors already.
  publish::Color(p, clWindow);
  publish::Ctl3D(p);
  publish::DragCursor(p);
  p.Property("DropDownCount", &TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount)
      .Default(8);
  publish::Enabled(p);
  publish::Font(p);
  p.Property("ItemHeight", &TCustomComboBox::ItemHeight, &TCustomComboBox::SetItemHeight);
  p.Property("Items", &TCustomComboBox::Items, &TCustomComboBox::SetItems);
  p.Property("MaxLength", &TCustomComboBox::MaxLength, &TCustomComboBox::SetMaxLength).Default(0);
  p.Event("OnChange", &TCustomComboBox::OnChange);
  publish::OnClick(p);
  publish::OnDblClick(p);
  publish::OnDragDrop(p);
  publish::OnDragOver(p);
  p.Event("OnDropDown", &TCustomComboBox::OnDropDown);
  publish::OnEndDrag(p);
  publish::OnEnter(p);
  publish::OnExit(p);
  publish::OnKeyDown(p);
  publish::OnKeyPress(p);
  publish::OnKeyUp(p);
  publish::ParentColor(p).Default(false);
  publish::ParentCtl3D(p);
  publish::ParentFont(p);
  publish::ParentShowHint(p);
  publish::PopupMenu(p);
  publish::ShowHint(p);
  p.Property("Sorted", &TCustomComboBox::Sorted, &TCustomComboBox::SetSorted).Default(false);
  publish::TabOrder(p);
  publish::TabStop(p).Default(true);
  publish::Text(p);
  publish::Visible(p);

  // No declared default: both are always stored.
  p.Property("Complete", &TQomboBox::Complete, &TQomboBox::SetComplete);
  p.Property("MinLengthComplete", &TQomboBox::MinLengthComplete, &TQomboBox::SetMinLength);
  p.Event("OnComplete", &TQomboBox::OnComplete);
  p.Property("About", &TQomboBox::About, &TQomboBox::SetAbout);
}

void RegisterQomboBoxUnit() {
  ClassInfoOf<TQomboBox>();
}

}  // namespace ombrix
