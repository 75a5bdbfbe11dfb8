#include "vcl/core/Classes.h"
#include "vcl/core/ScopeExit.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "vcl/core/Collation.h"
#include "vcl/core/OpenTable.h"
#include "vcl/core/Translation.h"
#include "vcl/engine/RegularFile.h"

namespace vcl {

namespace detail {
// Streaming keeps references to components it is reading or waiting to fix up; a component
// that goes away is forgotten there (vcl/core/Streaming.cpp).
void ForgetComponent(TComponent* component);
}  // namespace detail

// --- TPersistent --------------------------------------------------------------------------------

VCL_PUBLISHED(TPersistent, TObject) {}

TPersistent::~TPersistent() = default;

// The target hands the work to the source's AssignTo, so either class can supply the conversion.
// If neither does, the default AssignTo comes back to AssignError on the target and an
// EConvertError results. A null source takes the same way out, with "nil" as its name.
void TPersistent::Assign(TPersistent* Source) {
  if (Source != nullptr)
    Source->AssignTo(this);
  else
    AssignError(nullptr);
}

// The call is made on Dest with this as the argument, so that the message names the source first
// and the target second.
void TPersistent::AssignTo(TPersistent* Dest) {
  Dest->AssignError(this);
}

void TPersistent::AssignError(TPersistent* Source) {
  String sourceName = Source != nullptr ? Source->ClassName() : String("nil");
  throw EConvertError(Format("Cannot assign a %s to a %s", sourceName, ClassName()));
}

// Climbs the owner chain by recursion. An owner whose path is "Form1" gives "Form1." followed by
// this object's class name; an owner with an empty path adds nothing, not even the dot.
String TPersistent::GetNamePath() const {
  String result = ClassName();
  if (TPersistent* owner = GetOwner()) {
    String s = owner->GetNamePath();
    if (!s.empty()) result = s + "." + result;
  }
  return result;
}

TPersistent* TPersistent::GetOwner() const {
  return nullptr;
}

void TPersistent::DefineProperties(TFiler*) {}

// --- TComponent ---------------------------------------------------------------------------------

// The index holds the first owned component of each name. Names are unique within an owner
// unless ValidateRename was overridden to allow more; once a name is shared the index is
// dropped at the next removal of a component of that name and built again when next needed.
// An entry is the hash of the name (in upper case) and the component: a lookup compares
// names only where the hashes agree, and removing a component finds it by its address.
struct TComponent::TNameIndex {
  struct Entry {
    size_t NameHash = 0;
    TComponent* Component = nullptr;
    // An entry without a component counts as a free slot, so a null component must never be added.
    bool Used() const { return Component != nullptr; }
    size_t Hash() const { return NameHash; }
  };
  TOpenTable<Entry> Names;
  bool Shared = false;

  static size_t HashOf(const String& name) {
    uint64_t h = 0xcbf29ce484222325ULL;  // FNV-1a over the upper-case name
    // The case is folded here because SameText ignores it. Without that "Edit1" and "EDIT1" would
    // hash differently, and a lookup would miss a name that compares equal.
    for (char c : name) h = (h ^ static_cast<unsigned char>(UpCase(c))) * 0x100000001b3ULL;
    return MixHash(h);
  }

  TComponent* Find(const String& name) const {
    const Entry* e = Names.Find(
        HashOf(name), [&](const Entry& e) { return SameText(e.Component->FName, name); });
    return e ? e->Component : nullptr;
  }

  // Adds c under its name unless a component of that name is there already.
  void Add(TComponent* c) {
    bool added = false;
    // The entry found or made is returned by reference and filled in afterwards. When the name is
    // taken by another component, the first one stays indexed and Shared is set, which tells
    // UnindexName that erasing the entry could hide a second holder of the name.
    Entry& e = Names.FindOrAdd(
        HashOf(c->FName), [&](const Entry& e) { return SameText(e.Component->FName, c->FName); },
        added);
    if (added)
      e = Entry{HashOf(c->FName), c};
    else if (e.Component != c)
      Shared = true;
  }

  // The entry of c, if c is the component its name is indexed under.
  Entry* EntryOf(TComponent* c) {
    // The hash comes from the component's present name, so this must run before FName changes. The
    // match is by address, so a component that merely shares an indexed name gives null.
    return Names.Find(HashOf(c->FName), [c](const Entry& e) { return e.Component == c; });
  }
};

namespace {
// Below this many owned components a plain search is as fast as the index.
constexpr size_t kNameIndexThreshold = 32;
}  // namespace

VCL_PUBLISHED(TComponent, TPersistent) {
  // Name is marked as not stored and Tag has 0 as its default, so neither an ordinary name nor an
  // untouched Tag counts as a property value that needs saving.
  p.Property("Name", &TComponent::Name, &TComponent::SetName).Stored(false);
  p.Property("Tag", &TComponent::Tag, &TComponent::SetTag).Default(0);
}

TComponent::TComponent(TComponent* AOwner) {
  // This runs while the base part is being constructed. The owner's Notification therefore
  // receives a component whose derived members do not exist yet, and must not use it as its final
  // type.
  if (AOwner != nullptr) AOwner->InsertComponent(this);
}

// A destroying delete takes over before any destructor has run, so PrepareDestruction still sees
// the complete object and its virtual calls reach the derived overrides. The start of the memory
// block has to be worked out before the destructor call, since dynamic_cast needs a living object.
void TComponent::operator delete(TComponent* p, std::destroying_delete_t) {
  p->PrepareDestruction();
  void* memory = dynamic_cast<void*>(p);
  p->~TComponent();
  ::operator delete(memory);
}

void TComponent::PrepareDestruction() {
  // Both operator delete and the destructor come through here; the flag makes the second call do
  // nothing. A component that is not destroyed through delete gets here only from ~TComponent,
  // when its derived parts are already gone.
  if (FDestructionPrepared) return;
  FDestructionPrepared = true;
  // Everything this component owns goes now: keeping the index up to date through each of
  // those removals would only touch it at random once more per component. It is built
  // again should anything look for a name before the end.
  FNameIndex.reset();
  // The csDestroying state has to be set before the notices below go out: Notification tests it to
  // tell a component that is dying from one that only changes owner.
  Destroying();
  BeforeDestruction();
  detail::ForgetComponent(this);
  // The list is read afresh from its end on each pass, because a notified component may add or
  // drop links while it handles the notice. An iterator held across that call could become
  // invalid.
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    other->RemoveNotification(this);  // so that the notice cannot come back here
    other->Notification(this, opRemove);
  }
  if (FOwner != nullptr) FOwner->RemoveComponent(this);
}

TComponent::~TComponent() {
  PrepareDestruction();
  // The owned components go after the derived destructors have run, so those destructors can still
  // use them.
  DestroyComponents();
  // Links made while the derived destructors ran.
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    other->RemoveNotification(this);
    other->Notification(this, opRemove);
  }
  // PrepareDestruction normally has cleared FOwner by now. This covers a component that was given
  // an owner again while the derived destructors ran.
  if (FOwner != nullptr) FOwner->RemoveComponent(this);
}

void TComponent::BeforeDestruction() {}

TPersistent* TComponent::GetOwner() const {
  return FOwner;
}

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount())
    throw EListError(Format("List index out of bounds (%d)", Index));
  return FComponents[static_cast<size_t>(Index)];
}

// A linear search in the owner's list; -1 means that there is no owner.
int TComponent::ComponentIndex() const {
  if (FOwner == nullptr) return -1;
  auto& list = FOwner->FComponents;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TComponent::SetComponentIndex(int Value) {
  if (FOwner == nullptr) return;
  auto& list = FOwner->FComponents;
  int current = ComponentIndex();
  if (current < 0) return;
  int last = static_cast<int>(list.size()) - 1;
  // Out-of-range positions are clamped and not refused. Value is the place in the finished list:
  // with A B C D, moving A to 2 erases it first, leaving B C D, and then inserts it at 2, giving B
  // C A D.
  Value = std::clamp(Value, 0, last);
  if (Value == current) return;
  list.erase(list.begin() + current);
  list.insert(list.begin() + Value, this);
}

void TComponent::SetName(const String& NewName) {
  if (FName == NewName) return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError(Format(Tr("'%s' is not a valid component name"), NewName));
  if (FOwner != nullptr)
    FOwner->ValidateRename(this, FName, NewName);
  else
    ValidateRename(nullptr, FName, NewName);
  SetReference(false);
  if (FOwner != nullptr) FOwner->UnindexName(this);
  FName = NewName;
  if (FOwner != nullptr) FOwner->IndexName(this);
  SetReference(true);
}

// Looks in the owner's class for a field with this component's name and points it here, or clears
// it. On clearing, the field is left alone if it holds some other component. Without an owner or a
// name there is nothing to connect.
void TComponent::SetReference(bool Enable) {
  if (FOwner == nullptr || FName.empty()) return;
  const TClassInfo* cls = FOwner->ClassType();
  if (cls == nullptr) return;
  if (const TFieldInfo* field = cls->FindField(FName)) {
    if (Enable)
      field->Set(FOwner, this);
    else if (field->Get(FOwner) == this)
      field->Set(FOwner, nullptr);
  }
}

void TComponent::ValidateRename(TComponent* AComponent, const String& CurName,
                                const String& NewName) {
  if (AComponent != nullptr && !SameText(CurName, NewName) && AComponent->FOwner == this &&
      FindComponent(NewName) != nullptr)
    throw EComponentError(Format(Tr("A component named %s already exists"), NewName));
}

// The container asks the component in turn, so either side can refuse the insertion by overriding
// its own method and throwing.
void TComponent::ValidateContainer(TComponent* AComponent) {
  AComponent->ValidateInsert(this);
}

void TComponent::ValidateInsert(TComponent*) {}

void TComponent::IndexName(TComponent* AComponent) {
  if (!FNameIndex || AComponent->FName.empty()) return;
  FNameIndex->Add(AComponent);
}

// Must be called while the component still has the name it was indexed under. If another component
// is indexed for a shared name, there is no entry of this one and the index stays. If this one is
// the indexed holder and names are shared, the whole index is dropped, since the next holder of
// the name is not recorded anywhere.
void TComponent::UnindexName(TComponent* AComponent) {
  if (!FNameIndex || AComponent->FName.empty()) return;
  TNameIndex::Entry* e = FNameIndex->EntryOf(AComponent);
  if (e == nullptr) return;
  if (FNameIndex->Shared)
    FNameIndex.reset();
  else
    FNameIndex->Names.Erase(*e);
}

TComponent* TComponent::FindComponent(const String& AName) const {
  if (AName.empty()) return nullptr;
  // The index is built at the first lookup with 32 or more owned components, and then kept up to
  // date by IndexName and UnindexName even if the count falls below that. Going through
  // FComponents in order makes the first holder of a name win, as in the plain search further
  // down.
  if (!FNameIndex && FComponents.size() >= kNameIndexThreshold) {
    auto index = std::make_unique<TNameIndex>();
    index->Names.Reserve(FComponents.size());
    for (TComponent* c : FComponents)
      if (!c->FName.empty()) index->Add(c);
    const_cast<TComponent*>(this)->FNameIndex = std::move(index);
  }
  if (FNameIndex) return FNameIndex->Find(AName);
  for (TComponent* c : FComponents)
    if (SameText(c->FName, AName)) return c;
  return nullptr;
}

// Drops one side of the link only; RemoveFreeNotification calls it on both. The csFreeNotification
// state goes with the last link, and DestroyComponents relies on it to choose its short path.
void TComponent::RemoveNotification(TComponent* AComponent) {
  auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
  if (it != FFreeNotifies.end()) FFreeNotifies.erase(it);
  if (FFreeNotifies.empty()) FComponentState.Exclude(csFreeNotification);
}

// Links are kept on both sides, so whichever component dies first can reach the other. Each side
// is checked for duplicates, so repeated calls do no harm and one removal is enough.
void TComponent::FreeNotification(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
    FFreeNotifies.push_back(AComponent);
  auto& back = AComponent->FFreeNotifies;
  if (std::find(back.begin(), back.end(), this) == back.end()) back.push_back(this);
  FComponentState.Include(csFreeNotification);
  AComponent->FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (AComponent == nullptr) return;
  RemoveNotification(AComponent);
  AComponent->RemoveNotification(this);
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent->FOwner == this) return;
  AComponent->ValidateContainer(this);
  if (!AComponent->FName.empty() && FindComponent(AComponent->FName) != nullptr)
    throw EComponentError(Format(Tr("A component named %s already exists"), AComponent->FName));
  if (AComponent->FOwner != nullptr) AComponent->FOwner->RemoveComponent(AComponent);
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
  IndexName(AComponent);
  AComponent->SetReference(true);
  if (FComponentState.Contains(csDesigning)) AComponent->SetDesigning(true);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent->FOwner != this) return;
  // The notice goes out while the component is still in the list and has its owner, because
  // Notification compares FOwner with itself to recognise one of its own components. The field and
  // the index entry follow, and FOwner is cleared last because SetReference needs it.
  Notification(AComponent, opRemove);
  AComponent->SetReference(false);
  UnindexName(AComponent);
  // Components mostly go last first, or (nested controls freed from the outside in) first
  // first: search from both ends.
  const size_t n = FComponents.size();
  // Each pass looks at one place from the back and one from the front. With n = 5 the places are
  // tried in the order 4, 0, 3, 1, 2; rounding (n + 1) / 2 up to 3 passes is what covers the
  // middle one.
  for (size_t i = 0; i < (n + 1) / 2; ++i) {
    const size_t back = n - 1 - i;
    const size_t at = FComponents[back] == AComponent ? back
                      : FComponents[i] == AComponent  ? i
                                                      : n;
    if (at == n) continue;
    FComponents.erase(FComponents.begin() + static_cast<std::ptrdiff_t>(at));
    break;
  }
  AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* instance = FComponents.back();
    // Components with free-notification links, or those of an inline component being designed,
    // take the full removal with its notices. The others skip it, which keeps the destruction of a
    // large owner cheap.
    if (instance->FComponentState.Contains(csFreeNotification) ||
        (FComponentState.Contains(csDesigning) && FComponentState.Contains(csInline))) {
      RemoveComponent(instance);
    } else {
      // The owner goes too: no one is left to tell.
      FComponents.pop_back();
      // The index was dropped in PrepareDestruction but may have been built again by a lookup
      // since then, so the entry has to go before the component does.
      UnindexName(instance);
      // With no owner left, the delete below does not call RemoveComponent a second time.
      instance->FOwner = nullptr;
    }
    delete instance;
  }
}

void TComponent::Destroying() {
  // Marks the whole subtree before any of it is destroyed. The early return also ends the
  // recursion at parts that were marked before.
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::Loaded() {
  FComponentState.Exclude(csLoading);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  // A component that only changes owner is still there: the links to it stay, or a
  // reference to this component kept by it would outlive this component.
  if (Operation == opRemove && AComponent != nullptr &&
      AComponent->ComponentState().Contains(csDestroying))
    RemoveFreeNotification(AComponent);
  // A component removed while this one is being destroyed: everything this one owns goes
  // too, and whatever holds a reference to the removed component has been told through its
  // free-notification link. Passing the notice on to every owned component would make
  // destroying n components cost n * n.
  if (Operation == opRemove && FComponentState.Contains(csDestroying) && AComponent != nullptr &&
      AComponent->FOwner == this && AComponent->FComponentState.Contains(csDestroying) &&
      !(FComponentState.Contains(csDesigning) && FComponentState.Contains(csInline)))
    return;
  // Likewise a component inserted while this one is read from a form file: the components
  // of the file find each other through the reader's references, and telling each of them
  // of every later one would make reading n components cost n * n.
  if (Operation == opInsert && FComponentState.Contains(csReading) && AComponent != nullptr &&
      AComponent->FOwner == this)
    return;
  // Runs from the back because a handler may remove components, this entry included. The index is
  // cut back to the shorter list: if the handler at index 4 leaves two components, i goes to 3 and
  // is then set to 1.
  int i = ComponentCount() - 1;
  while (i >= 0) {
    FComponents[static_cast<size_t>(i)]->Notification(AComponent, Operation);
    --i;
    if (i >= ComponentCount()) i = ComponentCount() - 1;
  }
}

void TComponent::GetChildren(TGetChildProc, TComponent*) {}
TComponent* TComponent::GetParentComponent() const {
  return nullptr;
}
bool TComponent::HasParent() const {
  return false;
}
void TComponent::SetParentComponent(TComponent*) {}
void TComponent::SetChildOrder(TComponent*, int) {}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  if (Value)
    FComponentState.Include(csDesigning);
  else
    FComponentState.Exclude(csDesigning);
  if (SetChildren)
    for (TComponent* c : FComponents) c->SetDesigning(Value, true);
}

void TComponent::SetInline(bool Value) {
  if (Value)
    FComponentState.Include(csInline);
  else
    FComponentState.Exclude(csInline);
}

void TComponent::SetDesignInstance(bool Value) {
  if (Value)
    FComponentState.Include(csDesignInstance);
  else
    FComponentState.Exclude(csDesignInstance);
}

void TComponent::SetSubComponent(bool Value) {
  if (Value)
    FComponentStyle.Include(csSubComponent);
  else
    FComponentStyle.Exclude(csSubComponent);
}

String TComponent::GetNamePath() const {
  return FName;
}

// Left and Top are pseudo-properties that share FDesignInfo: Left in the low 16 bits, Top in the
// high 16. Left 10 and Top 20 are held as 0x0014000A. The last argument tells the filer whether
// there is a value to write, so a half that is zero is left out.
void TComponent::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  Filer->DefineProperty("Left", TReaderProc(this, &TComponent::ReadLeft),
                        TWriterProc(this, &TComponent::WriteLeft), (FDesignInfo & 0xFFFF) != 0);
  Filer->DefineProperty("Top", TReaderProc(this, &TComponent::ReadTop),
                        TWriterProc(this, &TComponent::WriteTop),
                        ((static_cast<uint32_t>(FDesignInfo) >> 16) & 0xFFFF) != 0);
}

void TComponent::ReadLeft(TReader* Reader) {
  uint32_t info = static_cast<uint32_t>(FDesignInfo);
  // Replaces the low half and keeps Top. The mask is needed because a negative number would
  // otherwise set the high bits as well; the work is done unsigned so that the bit operations are
  // well defined.
  info = (info & 0xFFFF0000u) | (static_cast<uint32_t>(Reader->ReadInteger()) & 0xFFFFu);
  FDesignInfo = static_cast<Longint>(info);
}

void TComponent::ReadTop(TReader* Reader) {
  uint32_t info = static_cast<uint32_t>(FDesignInfo);
  info = (info & 0xFFFFu) | ((static_cast<uint32_t>(Reader->ReadInteger()) & 0xFFFFu) << 16);
  FDesignInfo = static_cast<Longint>(info);
}

void TComponent::WriteLeft(TWriter* Writer) {
  Writer->WriteInteger(static_cast<uint32_t>(FDesignInfo) & 0xFFFFu);
}

void TComponent::WriteTop(TWriter* Writer) {
  Writer->WriteInteger((static_cast<uint32_t>(FDesignInfo) >> 16) & 0xFFFFu);
}

void TComponent::Updating() {
  FComponentState.Include(csUpdating);
}
void TComponent::Updated() {
  FComponentState.Exclude(csUpdating);
}

// --- Streams ------------------------------------------------------------------------------------

TStream::~TStream() = default;

// Read may deliver less than asked for; here a short count is an error. The bytes that did arrive
// have already been consumed by then.
void TStream::ReadBuffer(void* Buffer, Int64 Count) {
  if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, Int64 Count) {
  if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError("Stream write error");
}

Int64 TStream::CopyFrom(TStream* Source, Int64 Count) {
  // A Count of 0 means the whole source, from its start, whatever its position was. Any other
  // Count copies from the current position on, and a source that ends too early throws after the
  // earlier blocks have been written.
  if (Count == 0) {
    Source->SetPosition(0);
    Count = Source->Size();
  }
  Int64 done = 0;
  char buffer[8192];
  while (done < Count) {
    Int64 n = std::min<Int64>(Count - done, sizeof buffer);
    Source->ReadBuffer(buffer, n);
    WriteBuffer(buffer, n);
    done += n;
  }
  return done;
}

// Measures by seeking to the end, then restores the position. A stream that cannot seek needs its
// own version.
Int64 TStream::Size() {
  Int64 pos = Seek(0, soCurrent);
  Int64 size = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return size;
}

void TStream::SetSize(Int64) {
  throw EStreamError("Stream size cannot be changed");
}

TMemoryStream::TMemoryStream() = default;
TMemoryStream::~TMemoryStream() = default;

Int64 TMemoryStream::Read(void* Buffer, Int64 Count) {
  if (Count <= 0 || FPosition >= Size()) return 0;
  Int64 n = std::min(Count, Size() - FPosition);
  std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

Int64 TMemoryStream::Write(const void* Buffer, Int64 Count) {
  if (Count <= 0) return 0;
  // The position may lie beyond the end after a Seek. With 3 bytes held and the position at 5,
  // writing 2 bytes first grows the data to 7.
  if (FPosition + Count > Size()) FData.resize(static_cast<size_t>(FPosition + Count));
  std::memcpy(FData.data() + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition += Count;
  return Count;
}

Int64 TMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  Int64 base = Origin == soBeginning ? 0 : (Origin == soCurrent ? FPosition : Size());
  // Only the lower bound is enforced. Going past the end is allowed: Read then returns 0, and
  // Write extends the data.
  FPosition = std::max<Int64>(0, base + Offset);
  return FPosition;
}

void TMemoryStream::SetSize(Int64 NewSize) {
  FData.resize(static_cast<size_t>(std::max<Int64>(0, NewSize)));
  // Shrinking pulls the position back to the new end.
  FPosition = std::min(FPosition, Size());
}

void TMemoryStream::Clear() {
  FData.clear();
  FPosition = 0;
}

// --- TStrings -----------------------------------------------------------------------------------

VCL_PUBLISHED(TCollection, TPersistent) {}

VCL_PUBLISHED(TStrings, TPersistent) {}

namespace {
// Brackets an update of a TStrings also when an exception passes.
class TUpdateGuard {
 public:
  explicit TUpdateGuard(TStrings* s) : FStrings(s) { s->BeginUpdate(); }
  ~TUpdateGuard() { FStrings->EndUpdate(); }
  TUpdateGuard(const TUpdateGuard&) = delete;
  TUpdateGuard& operator=(const TUpdateGuard&) = delete;

 private:
  TStrings* FStrings;
};
}  // namespace

TStrings::TStrings() = default;
TStrings::~TStrings() = default;

void TStrings::Error(const char* Msg, int Data) const {
  throw EStringListError(Format(Msg, Data));
}

void TStrings::CheckIndex(int Index, int Limit) const {
  if (Index < 0 || Index >= Limit) Error("List index out of bounds (%d)", Index);
}

// Replaces by deleting and inserting again, so the object has to be fetched first or it would be
// lost. The guard makes the two steps count as one update.
void TStrings::Put(int Index, const String& S) {
  TUpdateGuard guard(this);
  TObject* object = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, object);
}

// The base class keeps no objects: this returns null and PutObject ignores what it is given. A
// descendant that stores objects overrides both.
TObject* TStrings::GetObject(int) const {
  return nullptr;
}
void TStrings::PutObject(int, TObject*) {}

void TStrings::InsertObject(int Index, const String& S, TObject* AObject) {
  TUpdateGuard guard(this);
  Insert(Index, S);
  PutObject(Index, AObject);
}

int TStrings::Add(const String& S) {
  int index = GetCount();
  Insert(index, S);
  return index;
}

int TStrings::AddObject(const String& S, TObject* AObject) {
  TUpdateGuard guard(this);
  int index = Add(S);
  PutObject(index, AObject);
  return index;
}

void TStrings::AddStrings(TStrings* Strings) {
  if (Strings == nullptr) return;
  TUpdateGuard guard(this);
  // A copy first, so that adding a list to itself ends.
  std::vector<std::pair<String, TObject*>> items;
  for (int i = 0; i < Strings->Count(); ++i)
    items.emplace_back(Strings->Get(i), Strings->GetObject(i));
  for (auto& [s, o] : items) AddObject(s, o);
}

void TStrings::AddStrings(const std::vector<String>& Strings) {
  TUpdateGuard guard(this);
  for (const String& s : Strings) Add(s);
}

void TStrings::Exchange(int Index1, int Index2) {
  TUpdateGuard guard(this);
  // All four values are read before the first Put, which overwrites one of them.
  String s1 = Get(Index1), s2 = Get(Index2);
  TObject* o1 = GetObject(Index1);
  TObject* o2 = GetObject(Index2);
  Put(Index1, s2);
  PutObject(Index1, o2);
  Put(Index2, s1);
  PutObject(Index2, o1);
}

void TStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  TUpdateGuard guard(this);
  String s = Get(CurIndex);
  TObject* o = GetObject(CurIndex);
  // Checked before the deletion, so a bad target index throws while the item is still in the list.
  // NewIndex is the item's place in the finished list.
  CheckIndex(NewIndex, GetCount());
  Delete(CurIndex);
  InsertObject(NewIndex, s, o);
}

int TStrings::CompareStrings(const String& S1, const String& S2) const {
  return AnsiCompareText(S1, S2);
}

int TStrings::IndexOf(const String& S) const {
  const TCollationScope scope;  // one locale for the whole search
  for (int i = 0; i < GetCount(); ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

int TStrings::IndexOfObject(TObject* AObject) const {
  for (int i = 0; i < GetCount(); ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

// Compares the strings exactly and in order, case included, unlike IndexOf. The objects take no
// part.
bool TStrings::Equals(const TStrings* Strings) const {
  if (Strings == nullptr || Strings->GetCount() != GetCount()) return false;
  for (int i = 0; i < GetCount(); ++i)
    if (Get(i) != Strings->Get(i)) return false;
  return true;
}

void TStrings::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TStrings*>(Source)) {
    // Without this test, assigning a list to itself would empty it before it was read.
    if (source == this) return;
    TUpdateGuard guard(this);
    Clear();
    FDelimiter = source->FDelimiter;
    FQuoteChar = source->FQuoteChar;
    AddStrings(source);
    return;
  }
  inherited::Assign(Source);
}

// Updates nest. SetUpdateState is called only on the steps from 0 to 1 and from 1 to 0, and a
// surplus EndUpdate is ignored so that the count cannot go negative.
void TStrings::BeginUpdate() {
  if (FUpdateCount++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
  if (FUpdateCount <= 0) return;
  if (--FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

// Every item is followed by a line end, the last one too; SetText does not turn that final line
// end into an extra empty item.
String TStrings::Text() const {
  String r;
  for (int i = 0; i < GetCount(); ++i) {
    r += Get(i);
    r += "\r\n";
  }
  return r;
}

void TStrings::SetText(const String& Value) {
  TUpdateGuard guard(this);
  Clear();
  size_t start = 0, i = 0;
  const size_t n = Value.size();
  while (i < n) {
    char c = Value[i];
    if (c == '\r' || c == '\n') {
      Add(Value.substr(start, i - start));
      // CR, LF and CR LF each end one line. In "a\r\nb\n\nc" the pair after a is taken as one
      // break, while the two line feeds after b are two, giving a, b, an empty item and c.
      if (c == '\r' && i + 1 < n && Value[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  if (start < n) Add(Value.substr(start));
}

String TStrings::DelimitedText() const {
  int count = GetCount();
  // One empty item would otherwise give an empty result, the same as a list without items, so it
  // is written as a pair of quotes.
  if (count == 1 && Get(0).empty()) return String(2, FQuoteChar);
  String r;
  for (int i = 0; i < count; ++i) {
    String s = Get(i);
    bool quote = false;
    for (char c : s)
      if (static_cast<unsigned char>(c) <= ' ' || c == FQuoteChar || c == FDelimiter) {
        quote = true;
        break;
      }
    if (i > 0) r += FDelimiter;
    r += quote ? AnsiQuotedStr(s, FQuoteChar) : s;
  }
  return r;
}

// Blanks separate unquoted items just as the delimiter does, so with a comma as the delimiter "a
// b,c" gives a, b and c. Two delimiters in a row give an empty item, because the second one ends
// an item that has no characters.
void TStrings::SetDelimitedText(const String& Value) {
  TUpdateGuard guard(this);
  Clear();
  size_t p = 0;
  const size_t n = Value.size();
  auto blank = [&](size_t k) {
    return k < n && Value[k] != 0 && static_cast<unsigned char>(Value[k]) <= ' ';
  };
  while (blank(p)) ++p;
  while (p < n) {
    String s;
    if (Value[p] == FQuoteChar) {
      ++p;
      while (p < n) {
        if (Value[p] == FQuoteChar) {
          // A doubled quote inside a quoted item stands for one quote character; a single one ends
          // the item. If the closing quote is absent, the item runs to the end of the text.
          if (p + 1 < n && Value[p + 1] == FQuoteChar) {
            s += FQuoteChar;
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        s += Value[p++];
      }
    } else {
      size_t start = p;
      while (p<n&& static_cast<unsigned char>(Value[p])> ' ' && Value[p] != FDelimiter) ++p;
      s = Value.substr(start, p - start);
    }
    Add(s);
    while (blank(p)) ++p;
    if (p < n && Value[p] == FDelimiter) {
      // A delimiter as the very last character announces one more item that the loop would never
      // reach, so "a," gives a and an empty item.
      if (p + 1 >= n) Add("");
      do {
        ++p;
      } while (blank(p));
    }
  }
}

// Borrows DelimitedText by switching the two characters for the length of the call. The restoring
// guard is set up before they change, so the list gets its own characters back even if an
// exception passes.
String TStrings::CommaText() const {
  auto* self = const_cast<TStrings*>(this);
  const char d = FDelimiter, q = FQuoteChar;
  ScopeExit restore([&] {
    self->FDelimiter = d;
    self->FQuoteChar = q;
  });
  self->FDelimiter = ',';
  self->FQuoteChar = '"';
  return DelimitedText();
}

void TStrings::SetCommaText(const String& Value) {
  char d = FDelimiter, q = FQuoteChar;
  FDelimiter = ',';
  FQuoteChar = '"';
  ScopeExit restore([&] {
    FDelimiter = d;
    FQuoteChar = q;
  });
  SetDelimitedText(Value);
}

// Splits at the first equals sign, so "a=b=c" has the name a and the value b=c. An item without
// the sign has neither, and both functions return an empty string for it.
String TStrings::Names(int Index) const {
  String s = Get(Index);
  size_t eq = s.find('=');
  return eq == String::npos ? String() : s.substr(0, eq);
}

String TStrings::ValueFromIndex(int Index) const {
  String s = Get(Index);
  size_t eq = s.find('=');
  return eq == String::npos ? String() : s.substr(eq + 1);
}

int TStrings::IndexOfName(const String& Name) const {
  const TCollationScope scope;
  for (int i = 0; i < GetCount(); ++i) {
    String s = Get(i);
    size_t eq = s.find('=');
    if (eq != String::npos && CompareStrings(s.substr(0, eq), Name) == 0) return i;
  }
  return -1;
}

// An absent name and a name with an empty value both give an empty string; IndexOfName tells them
// apart.
String TStrings::Values(const String& Name) const {
  int i = IndexOfName(Name);
  return i < 0 ? String() : ValueFromIndex(i);
}

void TStrings::SetValues(const String& Name, const String& Value) {
  int i = IndexOfName(Name);
  if (!Value.empty()) {
    if (i < 0)
      Add(Name + "=" + Value);
    else
      Put(i, Name + "=" + Value);
  } else if (i >= 0) {
    // Setting an empty value removes the item, and does nothing if the name is not there.
    Delete(i);
  }
}

std::vector<String> TStrings::ToVector() const {
  std::vector<String> r;
  for (int i = 0; i < GetCount(); ++i) r.push_back(Get(i));
  return r;
}

void TStrings::LoadFromFile(const String& FileName) {
  // Binary mode leaves the line ends for SetText to interpret. The file is read completely before
  // SetText clears the list, so a file that cannot be opened leaves the contents alone.
  std::ifstream in(SystemFileName(FileName), std::ios::binary);
  if (!in) throw EStreamError("Cannot open file \"" + FileName + "\"");
  String text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  SetText(text);
}

void TStrings::SaveToFile(const String& FileName) const {
  const String text = Text();
  try {
    files::WriteFileReplacing(SystemFileName(FileName), text);
  } catch (const files::FileError& e) {
    throw EStreamError("Cannot write file \"" + FileName + "\": " + e.Reason());
  }
}

void TStrings::DefineProperties(TFiler* Filer) {
  Filer->DefineProperty("Strings", TReaderProc(this, &TStrings::ReadData),
                        TWriterProc(this, &TStrings::WriteData), GetCount() > 0);
}

void TStrings::ReadData(TReader* Reader) {
  Reader->ReadListBegin();
  {
    // The old contents are replaced within one update, which the inner block closes before the end
    // of the list is read. WriteData stores strings only, so objects do not come back from a
    // stream.
    TUpdateGuard guard(this);
    Clear();
    while (!Reader->EndOfList()) Add(Reader->ReadString());
  }
  Reader->ReadListEnd();
}

void TStrings::WriteData(TWriter* Writer) {
  Writer->WriteListBegin();
  for (int i = 0; i < GetCount(); ++i) Writer->WriteString(Get(i));
  Writer->WriteListEnd();
}

// --- TStringList --------------------------------------------------------------------------------

VCL_PUBLISHED(TStringList, TStrings) {}

namespace {
const char kSortedListError[] = "Operation not allowed on sorted list";
const char kDuplicateString[] = "String list does not allow duplicates";
}  // namespace

TStringList::TStringList() = default;
TStringList::~TStringList() = default;

void TStringList::Changing() {
  if (UpdateCount() == 0 && FOnChanging.Assigned()) FOnChanging(this);
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && FOnChange.Assigned()) FOnChange(this);
}

// Outside an update the changing event fires before the change. Inside one the change is only
// recorded, and SetUpdateState reports it later. Code that alters FList has to stand between this
// call and AfterChange.
void TStringList::BeforeChange() {
  if (UpdateCount() == 0)
    Changing();
  else
    FChangedInUpdate = true;
}

void TStringList::AfterChange() {
  if (UpdateCount() == 0) Changed();
}

void TStringList::SetUpdateState(bool Updating) {
  // Reached with Updating false when the outermost update ends; the count is already 0, so both
  // events fire, and both see the changed contents. An update without changes stays silent. The
  // flag is cleared first, so that a handler starting its own update does not report the old
  // change again.
  if (!Updating && FChangedInUpdate) {
    FChangedInUpdate = false;
    Changing();
    Changed();
  }
}

String TStringList::Get(int Index) const {
  CheckIndex(Index, GetCount());
  return FList[static_cast<size_t>(Index)].FString;
}

void TStringList::Put(int Index, const String& S) {
  // Replacing a string in place could break the order that Find depends on, so a sorted list
  // refuses it.
  if (FSorted) Error(kSortedListError, 0);
  CheckIndex(Index, GetCount());
  BeforeChange();
  FList[static_cast<size_t>(Index)].FString = S;
  AfterChange();
}

TObject* TStringList::GetObject(int Index) const {
  CheckIndex(Index, GetCount());
  return FList[static_cast<size_t>(Index)].FObject;
}

void TStringList::PutObject(int Index, TObject* AObject) {
  CheckIndex(Index, GetCount());
  BeforeChange();
  FList[static_cast<size_t>(Index)].FObject = AObject;
  AfterChange();
}

void TStringList::Insert(int Index, const String& S) {
  InsertObject(Index, S, nullptr);
}

void TStringList::InsertObject(int Index, const String& S, TObject* AObject) {
  if (FSorted) Error(kSortedListError, 0);
  // An index equal to the count is valid here and appends, unlike in Get or Delete.
  if (Index < 0 || Index > GetCount()) Error("List index out of bounds (%d)", Index);
  InsertItem(Index, S, AObject);
}

// Checks neither the index nor the order. InsertObject has tested the range before calling, and
// AddObject passes the count or the place given by Find.
void TStringList::InsertItem(int Index, const String& S, TObject* AObject) {
  BeforeChange();
  FList.insert(FList.begin() + Index, TStringItem{S, AObject});
  AfterChange();
}

void TStringList::Delete(int Index) {
  CheckIndex(Index, GetCount());
  BeforeChange();
  FList.erase(FList.begin() + Index);
  AfterChange();
}

void TStringList::Clear() {
  // Clearing an empty list is no change and raises no event.
  if (FList.empty()) return;
  BeforeChange();
  FList.clear();
  AfterChange();
}

int TStringList::Add(const String& S) {
  return AddObject(S, nullptr);
}

// A sorted list chooses the place itself, and Duplicates is consulted only then. With dupIgnore
// the index of the existing item is returned and AObject is not stored; with dupAccept the new
// item goes in front of its equals.
int TStringList::AddObject(const String& S, TObject* AObject) {
  int index;
  if (!FSorted) {
    index = GetCount();
  } else if (Find(S, index)) {
    if (FDuplicates == dupIgnore) return index;
    if (FDuplicates == dupError) Error(kDuplicateString, 0);
  }
  InsertItem(index, S, AObject);
  return index;
}

void TStringList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1, GetCount());
  CheckIndex(Index2, GetCount());
  BeforeChange();
  std::swap(FList[static_cast<size_t>(Index1)], FList[static_cast<size_t>(Index2)]);
  AfterChange();
}

void TStringList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  if (FSorted) Error(kSortedListError, 0);
  CheckIndex(CurIndex, GetCount());
  CheckIndex(NewIndex, GetCount());
  BeforeChange();
  TStringItem item = std::move(FList[static_cast<size_t>(CurIndex)]);
  FList.erase(FList.begin() + CurIndex);
  FList.insert(FList.begin() + NewIndex, std::move(item));
  AfterChange();
}

int TStringList::CompareStrings(const String& S1, const String& S2) const {
  return FCaseSensitive ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

// A binary search that needs the list in CompareStrings order. Index is set in either case: to the
// match, or to the place where S belongs. In b, d, f the search for c tries d, then b, and ends
// with Index 1 and false.
bool TStringList::Find(const String& S, int& Index) const {
  const TCollationScope scope;
  bool found = false;
  int lo = 0, hi = GetCount() - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = CompareStrings(FList[static_cast<size_t>(mid)].FString, S);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        found = true;
        // Without accepted duplicates one match is enough: lo = mid with hi = mid - 1 ends the
        // loop. Otherwise the search goes on to the left, so in a, b, b, c the string b is found
        // at 1, its first place.
        if (FDuplicates != dupAccept) lo = mid;
      }
    }
  }
  Index = lo;
  return found;
}

int TStringList::IndexOf(const String& S) const {
  if (!FSorted) return inherited::IndexOf(S);
  int index;
  return Find(S, index) ? index : -1;
}

void TStringList::Sort() {
  if (GetCount() < 2) return;
  BeforeChange();
  const TCollationScope scope;
  // The stable sort keeps items that compare equal in their earlier order, which matters when they
  // differ in case or in their objects.
  std::stable_sort(FList.begin(), FList.end(), [this](const TStringItem& a, const TStringItem& b) {
    return CompareStrings(a.FString, b.FString) < 0;
  });
  AfterChange();
}

void TStringList::CustomSort(TStringListSortCompare Compare) {
  // A sorted list is left as it is, since any other order would make Find fail.
  if (FSorted || GetCount() < 2 || Compare == nullptr) return;
  BeforeChange();
  const TCollationScope scope;
  // Insertion by binary search keeps equal items in order; the comparison sees indices,
  // so items are moved inside the list as they are placed.
  for (int i = 1; i < GetCount(); ++i) {
    // Items 0 to i - 1 are already in order, and the loop finds the place for item i among them.
    // From c, a, b the first pass gives a, c, b; the second compares b with c, then with a, and
    // inserts it at 1. On a tie lo moves past mid, so equal items stay in order.
    int lo = 0, hi = i;
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      if (Compare(this, i, mid) < 0)
        hi = mid;
      else
        lo = mid + 1;
    }
    if (lo != i) {
      TStringItem item = std::move(FList[static_cast<size_t>(i)]);
      FList.erase(FList.begin() + i);
      FList.insert(FList.begin() + lo, std::move(item));
    }
  }
  AfterChange();
}

void TStringList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  // Sorting comes before the flag is set, so the list is in order once Find may be used on it.
  // Switching the flag off leaves the order as it stands.
  if (Value) Sort();
  FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (FCaseSensitive == Value) return;
  FCaseSensitive = Value;
  // The order depends on the comparison, so a sorted list has to be sorted again under the new
  // rule, which must be set before Sort runs.
  if (FSorted) Sort();
}

// --- Class registration -------------------------------------------------------------------------

void RegisterClass(TPersistentClass) {}

// Does nothing, like RegisterClass: GetClass looks names up through GetClassInfo and needs no list
// kept here.
void RegisterClasses(std::initializer_list<TPersistentClass>) {}

TPersistentClass GetClass(const String& AClassName) {
  return GetClassInfo(AClassName);
}

// The throwing form of GetClass, for callers that cannot go on without the class; GetClass itself
// hands back null for an unknown name.
TPersistentClass FindClass(const String& AClassName) {
  TPersistentClass c = GetClass(AClassName);
  if (c == nullptr) throw EClassNotFound(Format("Class %s not found", AClassName));
  return c;
}

void RegisterClassesUnit() {
  ClassInfoOf<TPersistent>();
  ClassInfoOf<TComponent>();
  ClassInfoOf<TStrings>();
  ClassInfoOf<TStringList>();
  ClassInfoOf<TCollection>();
}

}  // namespace vcl
