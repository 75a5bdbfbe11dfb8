/*
 * Implements the components that the streaming tests read, write and destroy. The published blocks
 * tie property, event, method and field names to members, and several methods note what happened,
 * in a shared log or in plain members, so that a test can check the order of calls afterwards. An
 * item may have an owner, a parent panel and a buddy, which are separate links: the panel's child
 * list follows the parent, and the buddy link is cleared by a notification.
 */
#include "TestComponents.h"

#include <algorithm>

namespace vcltest {

// The local static is created at the first call, so the log is ready whoever writes to it first.
// Entries stay until a caller removes them.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

VCL_PUBLISHED(TTestFont, vcl::TPersistent) {
  p.Property("Name", &TTestFont::Name, &TTestFont::SetName);
  p.Property("Size", &TTestFont::Size, &TTestFont::SetSize).Default(8);
  p.Property("Style", &TTestFont::Style, &TTestFont::SetStyle).Default(TTestShapes{});
}

void TTestFont::Assign(vcl::TPersistent* Source) {
  // The cast yields null for a null source as well as for another class, so both go on to the
  // inherited Assign.
  if (auto* f = dynamic_cast<TTestFont*>(Source)) {
    FName = f->FName;
    FSize = f->FSize;
    FStyle = f->FStyle;
    return;
  }
  vcl::TPersistent::Assign(Source);
}

// The properties differ on purpose in how they are declared: with a default, without one, with a
// fixed Stored(false) for Secret, and with a member function that decides for Hint.
VCL_PUBLISHED(TTestItem, vcl::TComponent) {
  p.Property("Width", &TTestItem::Width, &TTestItem::SetWidth).Default(10);
  p.Property("Height", &TTestItem::Height, &TTestItem::SetHeight);
  p.Property("Caption", &TTestItem::Caption, &TTestItem::SetCaption);
  p.Property("Shape", &TTestItem::Shape, &TTestItem::SetShape).Default(tsCircle);
  p.Property("Enabled", &TTestItem::Enabled, &TTestItem::SetEnabled).Default(true);
  p.Property("Shapes", &TTestItem::Shapes, &TTestItem::SetShapes).Default(TTestShapes{tsCircle});
  p.Property("Flags", &TTestItem::Flags, &TTestItem::SetFlags).Default(TTestFlags{});
  p.Property("Accel", &TTestItem::Accel, &TTestItem::SetAccel).Default('\0');
  p.Property("Ratio", &TTestItem::Ratio, &TTestItem::SetRatio);
  p.Property("Big", &TTestItem::Big, &TTestItem::SetBig).Default(0);
  p.Property("Level", &TTestItem::Level, &TTestItem::SetLevel).Default(0);
  p.Property("Items", &TTestItem::Items, &TTestItem::SetItems);
  p.Property("Font", &TTestItem::Font, &TTestItem::SetFont);
  p.Property("Buddy", &TTestItem::Buddy, &TTestItem::SetBuddy);
  p.Property("Secret", &TTestItem::Secret, &TTestItem::SetSecret).Stored(false);
  p.Property("ShowHint", &TTestItem::ShowHint, &TTestItem::SetShowHint).Default(false);
  p.Property("Hint", &TTestItem::Hint, &TTestItem::SetHint).Stored(&TTestItem::IsHintStored);
  p.Event("OnChange", &TTestItem::FOnChange);
}

TTestItem::TTestItem(vcl::TComponent* AOwner)
    : vcl::TComponent(AOwner), FItems(new vcl::TStringList), FFont(new TTestFont) {}

// The name is logged while the item is still intact. Leaving the panel takes the item out of the
// panel's Children, so no dangling pointer stays there.
TTestItem::~TTestItem() {
  Log().push_back("~" + Name());
  SetParentPanel(nullptr);
  delete FItems;
  delete FFont;
}

void TTestItem::SetWidth(int v) {
  FWidth = v;
  // Both flags are sampled at the moment of the call, which lets a test tell a value set during
  // loading from an ordinary one.
  LoadingWhenWidthSet = ComponentState().Contains(vcl::csLoading);
  ReadingWhenWidthSet = ComponentState().Contains(vcl::csReading);
}

// Registration follows the pointer: the old buddy is released before the new one is asked to
// report its destruction. Setting the same buddy again returns early and does not register twice.
void TTestItem::SetBuddy(TTestItem* v) {
  if (FBuddy == v) return;
  if (FBuddy != nullptr) FBuddy->RemoveFreeNotification(this);
  FBuddy = v;
  if (FBuddy != nullptr) FBuddy->FreeNotification(this);
}

void TTestItem::DefineProperties(vcl::TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // The last argument tells whether there is anything to write, so an empty Extra or Blob is left
  // out.
  Filer->DefineProperty("Extra", vcl::TReaderProc(this, &TTestItem::ReadExtra),
                        vcl::TWriterProc(this, &TTestItem::WriteExtra), !Extra.empty());
  Filer->DefineBinaryProperty("Blob", vcl::TStreamProc(this, &TTestItem::ReadBlob),
                              vcl::TStreamProc(this, &TTestItem::WriteBlob), !Blob.empty());
}

void TTestItem::ReadExtra(vcl::TReader* Reader) {
  Extra = Reader->ReadString();
}
void TTestItem::WriteExtra(vcl::TWriter* Writer) {
  Writer->WriteString(Extra);
}

void TTestItem::ReadBlob(vcl::TStream* Stream) {
  // The buffer has to be sized first, because ReadBuffer writes straight into it.
  Blob.resize(static_cast<size_t>(Stream->Size()));
  Stream->ReadBuffer(Blob.data(), static_cast<vcl::Int64>(Blob.size()));
}

void TTestItem::WriteBlob(vcl::TStream* Stream) {
  Stream->WriteBuffer(Blob.data(), static_cast<vcl::Int64>(Blob.size()));
}

// Keeps FParent and the panel's Children in step. Without the early return, setting the same
// parent again would move the item to the end of the list.
void TTestItem::SetParentPanel(TTestPanel* p) {
  if (FParent == p) return;
  if (FParent != nullptr) {
    auto& c = FParent->Children;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
  }
  FParent = p;
  if (FParent != nullptr) FParent->Children.push_back(this);
}

vcl::TComponent* TTestItem::GetParentComponent() const {
  return FParent;
}

void TTestItem::SetParentComponent(vcl::TComponent* Value) {
  // A value that is null or not a panel becomes null, which detaches the item.
  SetParentPanel(dynamic_cast<TTestPanel*>(Value));
}

void TTestItem::Loaded() {
  inherited::Loaded();
  // Records whether the reference to the other component was already resolved when Loaded ran.
  BuddyKnownAtLoaded = FBuddy != nullptr;
  Log().push_back("Loaded " + Name());
}

void TTestItem::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // The buddy is going away, so the pointer is just cleared; SetBuddy would call back into it.
  if (Operation == vcl::opRemove && AComponent == FBuddy) FBuddy = nullptr;
}

VCL_PUBLISHED(TTestPanel, TTestItem) {}

// Each child's destructor removes it from Children through SetParentPanel, which is what ends the
// loop. An iterator over the list would become invalid on the way.
TTestPanel::~TTestPanel() {
  // A parent window frees its children, whoever owns them.
  while (!Children.empty()) delete Children.back();
}

void TTestPanel::GetChildren(vcl::TGetChildProc Proc, vcl::TComponent* Root) {
  // Children with a different owner are skipped, even though they sit in this panel.
  for (TTestItem* c : Children)
    if (c->Owner() == Root) Proc(c);
}

VCL_PUBLISHED(TTestRoot, vcl::TComponent) {
  p.Field("Caption", &TTestRoot::Caption);
  p.Method("ItemChanged", &TTestRoot::ItemChanged);
  p.Method("OtherChanged", &TTestRoot::OtherChanged);
  p.ComponentField("Item1", &TTestRoot::Item1);
}

void TTestRoot::GetChildren(vcl::TGetChildProc Proc, vcl::TComponent* Root) {
  (void)Root;
  for (int i = 0; i < ComponentCount(); ++i) {
    vcl::TComponent* c = Components(i);
    // Items that have a parent are left out here, since their panel reports them; otherwise they
    // would be listed twice.
    if (!c->HasParent()) Proc(c);
  }
}

void TTestRoot::Loaded() {
  inherited::Loaded();
  Log().push_back("Loaded " + Name());
}

void TTestRoot::ItemChanged(vcl::TObject* Sender) {
  ++ChangedCount;
  LastSender = Sender;
}

// Leaves ChangedCount alone, so a test can tell which of the two handlers was called.
void TTestRoot::OtherChanged(vcl::TObject* Sender) {
  LastSender = Sender;
}

}  // namespace vcltest
