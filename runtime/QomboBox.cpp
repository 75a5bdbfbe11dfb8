#include "runtime/QomboBox.h"

#include <algorithm>

#include "vcl/controls/Menus.h"
#include "vcl/window/Controls.h"
#include "vcl/window/Messages.h"
#include "vcl/window/Windows.h"
#include "vcl/core/SysUtils.h"

namespace ombrix {

using namespace vcl;

namespace {

// Only a-z change: every other byte, accented letters included, matches only itself.
inline unsigned char UpAscii(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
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
  const int count = Items()->Count();
  for (int i = from; i < count; ++i)
    if (BeginsWithUpper(ItemText(i), upper)) return i;
  return -1;
}

void TQomboBox::SetEditSel(size_t Start, size_t End) {
  // The message carries 16-bit positions.
  const auto pos = [](size_t p) { return static_cast<Word>(std::min<size_t>(p, 0xFFFF)); };
  SendMessage(Handle(), CB_SETEDITSEL, 0, MakeLParam(pos(Start), pos(End)));
}

void TQomboBox::Change() {
  inherited::Change();
  if (!FComplete) return;
  if (Style() != csDropDown && Style() != csSimple) return;
  const String text = Text();
  if (text.size() < FMinLength) return;
  if (Items()->Count() == 0) return;
  if (FLastKey == VK_TAB || FLastKey == VK_ESCAPE) return;

  const int match = FindCompletion(text);
  if (match < 0) return;

  if (FLastKey == VK_BACK || FLastKey == VK_DELETE) {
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
  switch (Key) {
    case VK_TAB:
      SetDroppedDown(false);
      SetText(before);
      break;
    case VK_RETURN:
      before = Text();
      SetDroppedDown(false);
      SetText(before);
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
      SetText(before);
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
  for (const char* name : {"Color", "Ctl3D", "DragCursor"}) PublishControlProperty(p, name);
  p.Property("DropDownCount", &TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount)
      .Default(8);
  for (const char* name : {"Enabled", "Font"}) PublishControlProperty(p, name);
  p.Property("ItemHeight", &TCustomComboBox::ItemHeight, &TCustomComboBox::SetItemHeight);
  p.Property("Items", &TCustomComboBox::Items, &TCustomComboBox::SetItems);
  p.Property("MaxLength", &TCustomComboBox::MaxLength, &TCustomComboBox::SetMaxLength).Default(0);
  p.Event("OnChange", &TCustomComboBox::OnChange);
  for (const char* name : {"OnClick", "OnDblClick", "OnDragDrop", "OnDragOver"})
    PublishControlProperty(p, name);
  p.Event("OnDropDown", &TCustomComboBox::OnDropDown);
  for (const char* name : {"OnEndDrag", "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress", "OnKeyUp"})
    PublishControlProperty(p, name);
  PublishControlProperty(p, "ParentColor").Default(false);
  for (const char* name : {"ParentCtl3D", "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint"})
    PublishControlProperty(p, name);
  p.Property("Sorted", &TCustomComboBox::Sorted, &TCustomComboBox::SetSorted).Default(false);
  PublishControlProperty(p, "TabOrder");
  PublishControlProperty(p, "TabStop").Default(true);
  for (const char* name : {"Text", "Visible"}) PublishControlProperty(p, name);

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
