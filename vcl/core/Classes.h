// Persistent objects, components, string lists, streams and the form-file filer.
//
// Streaming in short (see also vcl/core/TypInfo.h):
//   - ReadComponentFromText(text, root) reads a form file into an existing root component;
//     ReadRootFromText(text, owner) creates the root from the file's class; and
//     WriteComponentToText(root) writes one. The children a component writes are those its
//     GetChildren(proc, root) reports (TComponent reports none).
//   - A component adds entries of its own in DefineProperties(filer) with
//     filer->DefineProperty("Name", TReaderProc(this, &T::ReadX), TWriterProc(this,
//     &T::WriteX), hasData); the procedures use TReader::ReadString/ReadListBegin/... and
//     TWriter::WriteString/WriteListBegin/....
//   - Component references name other roots ("DataModule1.Table1"); other roots are found
//     through the functions given to RegisterFindGlobalComponent.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "vcl/core/SysUtils.h"
#include "vcl/core/System.h"
#include "vcl/core/TypInfo.h"

namespace vcl::form {
struct ObjectNode;
}

namespace vcl {

class TPersistent;
class TComponent;
class TFiler;
class TReader;
class TWriter;
class TStream;
class TStrings;

using TNotifyEvent = Closure<void(TObject* Sender)>;
using TReaderProc = Closure<void(TReader* Reader)>;
using TWriterProc = Closure<void(TWriter* Writer)>;
using TStreamProc = Closure<void(TStream* Stream)>;
using TGetChildProc = Closure<void(TComponent* Child)>;

using TComponentClass = const TClassInfo*;
using TPersistentClass = const TClassInfo*;

enum TOperation : uint8_t { opInsert, opRemove };
VCL_ENUM_INFO(TOperation, "opInsert", "opRemove");

enum TComponentStateItem : uint8_t {
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,
  csAncestor,
  csUpdating,
  csFixups,
  csFreeNotification,
  csInline,
  csDesignInstance,
};
using TComponentState = Set<TComponentStateItem, uint16_t>;

enum TComponentStyleItem : uint8_t { csInheritable, csCheckPropAvail, csSubComponent, csTransient };
using TComponentStyle = Set<TComponentStyleItem, uint8_t>;

enum TDuplicates : uint8_t { dupIgnore, dupAccept, dupError };
VCL_ENUM_INFO(TDuplicates, "dupIgnore", "dupAccept", "dupError");

enum TSeekOrigin : uint8_t { soBeginning, soCurrent, soEnd };

// --- TPersistent --------------------------------------------------------------------------------

// An object with assignment and form-file streaming.
class TPersistent : public TObject {
  VCL_DECLARE_CLASS(TPersistent);

 public:
  using inherited = TObject;
  ~TPersistent() override;

  // Copies Source into this object. The base asks Source->AssignTo(this) and, when nobody
  // can assign, raises EConvertError "Cannot assign a <source class> to a <this class>"
  // ("nil" for a null source).
  virtual void Assign(TPersistent* Source);
  // The object's name for the designer: "Owner.Class" for a persistent, Name for a component.
  virtual String GetNamePath() const;
  // The object this one belongs to (for GetNamePath); null by default.
  virtual TPersistent* GetOwner() const;
  // Declares the entries this object writes to form files besides its published properties
  // (TFiler::DefineProperty). The base declares none.
  virtual void DefineProperties(TFiler* Filer);

 protected:
  // The other half of Assign: copy this object into Dest. The base raises the assign error.
  virtual void AssignTo(TPersistent* Dest);
  [[noreturn]] void AssignError(TPersistent* Source);
};

// --- TComponent ---------------------------------------------------------------------------------

// A named, owned object: the unit of form files and of the designer.
//
// Lifetime: the owner deletes its components when it is deleted (last first). Any component
// may also be deleted first by anyone (`delete c`): before its destructor chain starts,
// csDestroying is set (on it and everything it owns), BeforeDestruction() runs, the
// components registered through FreeNotification receive Notification(c, opRemove), and c
// leaves its owner, whose components all receive Notification(c, opRemove). Owned components
// are deleted by ~TComponent, i.e. after the derived destructors have run.
namespace detail {
// The components an owner holds, in order. Removing the first costs as little as removing the
// last: nested controls are freed from the outside in, each the first of its owner's remaining
// components, and closing the gap at each of them would make freeing n of them cost n * n.
// The gap left at the front is closed once it is half of the list.
class TOwnedList {
 public:
  size_t size() const { return FItems.size() - FFirst; }
  bool empty() const { return FItems.size() == FFirst; }
  TComponent* operator[](size_t i) const { return FItems[FFirst + i]; }
  TComponent** begin() { return FItems.data() + FFirst; }
  TComponent** end() { return FItems.data() + FItems.size(); }
  TComponent* const* begin() const { return FItems.data() + FFirst; }
  TComponent* const* end() const { return FItems.data() + FItems.size(); }
  TComponent* back() const { return FItems.back(); }
  void push_back(TComponent* c) { FItems.push_back(c); }
  void pop_back() {
    FItems.pop_back();
    if (empty()) Compact();
  }
  void erase(TComponent** at) {
    if (at != begin()) {
      FItems.erase(FItems.begin() + (at - FItems.data()));
      return;
    }
    FItems[FFirst++] = nullptr;
    if (FFirst * 2 >= FItems.size()) Compact();
  }
  void insert(TComponent** at, TComponent* c) {
    FItems.insert(FItems.begin() + (at - FItems.data()), c);
  }

 private:
  void Compact() {
    FItems.erase(FItems.begin(), FItems.begin() + static_cast<std::ptrdiff_t>(FFirst));
    FFirst = 0;
  }
  std::vector<TComponent*> FItems;
  size_t FFirst = 0;
};
}  // namespace detail

// A list of items of one class that a form file holds as one value, `< item ... end >` (a
// grid's columns). Reading clears it and adds one item per entry (AddItem), setting the
// item's published properties (dotted names reach its sub-objects); writing writes each
// item's properties that differ from their defaults, and nothing for an empty collection.
class TCollection : public TPersistent {
  VCL_DECLARE_CLASS(TCollection);

 public:
  using inherited = TPersistent;
  virtual int Count() const { return 0; }
  virtual TPersistent* Items(int /*Index*/) const { return nullptr; }
  virtual TPersistent* AddItem() { return nullptr; }
  virtual void Clear() {}
};

class TComponent : public TPersistent {
  VCL_DECLARE_CLASS(TComponent);

 public:
  using inherited = TPersistent;

  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  // `delete component` runs the pre-destruction steps above while the whole object exists.
  void operator delete(TComponent* p, std::destroying_delete_t);

  TComponent* Owner() const { return FOwner; }
  TPersistent* GetOwner() const override;

  // The class a form file names for this component: its own, unless it stands in for a
  // class the program does not have (a frame read from its form file).
  virtual String StreamedClassName() const { return ClassName(); }
  // Asked by the reader before it reads a stand-in of ClassName into this component: true
  // when the component keeps that name as its StreamedClassName (a frame does).
  virtual bool StandInFor(const String& /*ClassName*/) { return false; }

  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  // Raises EListError "List index out of bounds (%d)" for a bad index.
  TComponent* Components(int Index) const;
  // Position in the owner's list (-1 without owner); moving it keeps the others' order.
  int ComponentIndex() const;
  void SetComponentIndex(int Value);

  const String& Name() const { return FName; }
  // Raises EComponentError "'%s' is not a valid component name" unless empty or an
  // identifier, and "A component named %s already exists" when the owner has another
  // component of that name (compared without case).
  virtual void SetName(const String& NewName);
  Longint Tag() const { return FTag; }
  void SetTag(Longint Value) { FTag = Value; }
  // Position of a non-visual component on the designer's form: low word Left, high word Top.
  Longint DesignInfo() const { return FDesignInfo; }
  void SetDesignInfo(Longint Value) { FDesignInfo = Value; }

  TComponentState ComponentState() const { return FComponentState; }
  TComponentStyle ComponentStyle() const { return FComponentStyle; }

  // The owned component of that name, compared without case; null when none (or empty name).
  TComponent* FindComponent(const String& AName) const;

  // Both components are told (Notification(x, opRemove)) when the other is destroyed.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  // Ownership. InsertComponent takes AComponent from its previous owner; both send
  // Notification(AComponent, opInsert/opRemove) to this component, which passes it on to
  // all its components.
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  // Deletes every owned component, last first.
  void DestroyComponents();
  // Sets csDestroying on this component and all it owns (called before destruction).
  void Destroying();

  // Called after the component was read from a form file and all references were fixed up;
  // the base clears csLoading. Overrides call inherited::Loaded() first.
  virtual void Loaded();
  // Insert/remove notices (see above). The base drops free-notification links to a removed
  // component and passes the notice to every owned component, except where that would make
  // bulk work quadratic: a component removed while this one is being destroyed (what holds a
  // reference to it is told through its free-notification link), and a component inserted
  // while this one is being read from a form file.
  virtual void Notification(TComponent* AComponent, TOperation Operation);

  // The components that are written inside this one in a form file, for the root `Root`.
  // The base reports none; forms report the components they own that have no parent, and
  // windowed controls their child controls owned by Root.
  virtual void GetChildren(TGetChildProc Proc, TComponent* Root);
  // Controls: the parent window. The reader calls SetParentComponent with the enclosing
  // object of the form file before reading a component's properties.
  virtual TComponent* GetParentComponent() const;
  virtual bool HasParent() const;
  virtual void SetParentComponent(TComponent* Value);
  virtual void SetChildOrder(TComponent* Child, int Order);

  // Designer state: sets or clears csDesigning here and (when asked) on everything owned.
  void SetDesigning(bool Value, bool SetChildren = true);
  void SetInline(bool Value);
  void SetDesignInstance(bool Value);
  void SetSubComponent(bool Value);  // csSubComponent in ComponentStyle

  // Checks a rename of AComponent (owned by this component) from CurName to NewName.
  virtual void ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName);
  virtual void ValidateContainer(TComponent* AComponent);
  virtual void ValidateInsert(TComponent* AComponent);

  String GetNamePath() const override;
  // Non-visual components store their DesignInfo as Left and Top.
  void DefineProperties(TFiler* Filer) override;

  // Marks csUpdating (on this component and what it owns) for the designer.
  virtual void Updating();
  virtual void Updated();

 protected:
  // Runs once before the destructor chain, while the whole object exists.
  virtual void BeforeDestruction();
  void SetComponentStyle(TComponentStyle Value) { FComponentStyle = Value; }
  // Lets the form reader and the designer set csLoading, csReading ...
  void IncludeState(TComponentStateItem Item) { FComponentState.Include(Item); }
  void ExcludeState(TComponentStateItem Item) { FComponentState.Exclude(Item); }

 private:
  friend class TReader;
  friend class TWriter;
  friend struct TStreamingAccess;

  void PrepareDestruction();
  void RemoveNotification(TComponent* AComponent);
  void SetReference(bool Enable);
  void ReadLeft(TReader* Reader);
  void ReadTop(TReader* Reader);
  void WriteLeft(TWriter* Writer);
  void WriteTop(TWriter* Writer);

  TComponent* FOwner = nullptr;
  String FName;
  Longint FTag = 0;
  Longint FDesignInfo = 0;
  TComponentState FComponentState;
  TComponentStyle FComponentStyle{csInheritable};
  bool FDestructionPrepared = false;
  detail::TOwnedList FComponents;
  std::vector<TComponent*> FFreeNotifies;
  // Owned components by name (upper case), kept once there are many of them, so that
  // reading a form of thousands of components does not search them all for each name.
  struct TNameIndex;
  std::unique_ptr<TNameIndex> FNameIndex;
  void IndexName(TComponent* AComponent);
  void UnindexName(TComponent* AComponent);
};

// --- Streams (binary properties) ----------------------------------------------------------------

class TStream : public TObject {
 public:
  ~TStream() override;
  virtual Int64 Read(void* Buffer, Int64 Count) = 0;
  virtual Int64 Write(const void* Buffer, Int64 Count) = 0;
  virtual Int64 Seek(Int64 Offset, TSeekOrigin Origin) = 0;
  // Raise EReadError "Stream read error" / EWriteError "Stream write error" when short.
  void ReadBuffer(void* Buffer, Int64 Count);
  void WriteBuffer(const void* Buffer, Int64 Count);
  Int64 CopyFrom(TStream* Source, Int64 Count);  // Count 0: the whole source
  Int64 Position() { return Seek(0, soCurrent); }
  void SetPosition(Int64 Pos) { Seek(Pos, soBeginning); }
  virtual Int64 Size();
  virtual void SetSize(Int64 NewSize);
};

class TMemoryStream : public TStream {
 public:
  TMemoryStream();
  ~TMemoryStream() override;
  Int64 Read(void* Buffer, Int64 Count) override;
  Int64 Write(const void* Buffer, Int64 Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  Int64 Size() override { return static_cast<Int64>(FData.size()); }
  void SetSize(Int64 NewSize) override;
  void Clear();
  const Byte* Memory() const { return FData.data(); }
  const std::vector<Byte>& Bytes() const { return FData; }

 private:
  std::vector<Byte> FData;
  Int64 FPosition = 0;
};

// --- TStrings / TStringList ---------------------------------------------------------------------

// An abstract list of strings with associated objects. Descendants provide Get, GetCount,
// Insert, Delete and Clear (and Put, GetObject, PutObject when they keep objects); a list
// box's Items is such a descendant that talks to its control.
class TStrings : public TPersistent {
  VCL_DECLARE_CLASS(TStrings);

 public:
  using inherited = TPersistent;
  TStrings();
  ~TStrings() override;

  int Count() const { return GetCount(); }
  String Strings(int Index) const { return Get(Index); }
  void SetStrings(int Index, const String& S) { Put(Index, S); }
  TObject* Objects(int Index) const { return GetObject(Index); }
  void SetObjects(int Index, TObject* AObject) { PutObject(Index, AObject); }

  virtual String Get(int Index) const = 0;
  virtual int GetCount() const = 0;
  // The base replaces by Delete + InsertObject, keeping the object.
  virtual void Put(int Index, const String& S);
  virtual TObject* GetObject(int Index) const;          // base: null
  virtual void PutObject(int Index, TObject* AObject);  // base: nothing
  virtual void Insert(int Index, const String& S) = 0;
  virtual void InsertObject(int Index, const String& S, TObject* AObject);
  virtual void Delete(int Index) = 0;
  virtual void Clear() = 0;

  virtual int Add(const String& S);  // at the end; returns the index
  virtual int AddObject(const String& S, TObject* AObject);
  void Append(const String& S) { Add(S); }
  virtual void AddStrings(TStrings* Strings);
  void AddStrings(const std::vector<String>& Strings);
  virtual void Exchange(int Index1, int Index2);
  virtual void Move(int CurIndex, int NewIndex);
  // First index whose string equals S (without regard to case unless a list compares with
  // case), -1 when none.
  virtual int IndexOf(const String& S) const;
  int IndexOfObject(TObject* AObject) const;
  bool Equals(const TStrings* Strings) const;  // same strings in the same order
  void Assign(TPersistent* Source) override;   // from any TStrings

  // Nested; a descendant learns the outermost begin/end through SetUpdateState.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  // Lines each followed by CR LF; SetText splits at CR LF, LF or CR (a final line break adds
  // no empty line).
  String Text() const;
  virtual void SetText(const String& Value);
  // Items separated by the delimiter (',' for CommaText); items holding blanks, quote
  // characters or delimiters are quoted ("a b"), quotes doubled.
  String CommaText() const;
  void SetCommaText(const String& Value);
  String DelimitedText() const;
  void SetDelimitedText(const String& Value);
  char Delimiter() const { return FDelimiter; }
  void SetDelimiter(char Value) { FDelimiter = Value; }
  char QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(char Value) { FQuoteChar = Value; }

  // Name=Value lines.
  String Names(int Index) const;
  String ValueFromIndex(int Index) const;
  String Values(const String& Name) const;
  void SetValues(const String& Name, const String& Value);  // empty value deletes the line
  int IndexOfName(const String& Name) const;

  std::vector<String> ToVector() const;
  // Lines of a text file (bytes as they are); raise EStreamError when the file cannot be
  // opened or written.
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName) const;

  // Stores the strings as the defined entry "Strings" (when there are any).
  void DefineProperties(TFiler* Filer) override;

 protected:
  virtual void SetUpdateState(bool Updating);
  // How IndexOf compares: AnsiCompareText in the base.
  virtual int CompareStrings(const String& S1, const String& S2) const;
  // Raises EStringListError with Format(Msg, Data).
  [[noreturn]] void Error(const char* Msg, int Data) const;
  void CheckIndex(int Index, int Limit) const;

 private:
  void ReadData(TReader* Reader);
  void WriteData(TWriter* Writer);
  int FUpdateCount = 0;
  char FDelimiter = ',';
  char FQuoteChar = '"';
};

class TStringList;
using TStringListSortCompare = int (*)(TStringList* List, int Index1, int Index2);

// Strings kept in memory, optionally sorted. OnChanging and OnChange are raised around
// every change outside an update bracket; inside one nothing is raised, and the outermost
// EndUpdate raises OnChanging and OnChange once when anything changed in between.
class TStringList : public TStrings {
  VCL_DECLARE_CLASS(TStringList);

 public:
  using inherited = TStrings;
  TStringList();
  ~TStringList() override;

  String Get(int Index) const override;
  int GetCount() const override { return static_cast<int>(FList.size()); }
  // Raise EStringListError "Operation not allowed on sorted list" when sorted.
  void Put(int Index, const String& S) override;
  TObject* GetObject(int Index) const override;
  void PutObject(int Index, TObject* AObject) override;
  void Insert(int Index, const String& S) override;
  void InsertObject(int Index, const String& S, TObject* AObject) override;
  void Delete(int Index) override;
  void Clear() override;
  // On a sorted list: at the sorted position, with Duplicates applied (dupIgnore returns the
  // existing index, dupError raises "String list does not allow duplicates").
  int Add(const String& S) override;
  int AddObject(const String& S, TObject* AObject) override;
  void Exchange(int Index1, int Index2) override;
  // Raises "Operation not allowed on sorted list" when sorted (before anything moves).
  void Move(int CurIndex, int NewIndex) override;
  int IndexOf(const String& S) const override;

  // Binary search of a sorted list: true when found; Index is the match (the first one)
  // or the place where S would be inserted.
  virtual bool Find(const String& S, int& Index) const;
  virtual void Sort();
  virtual void CustomSort(TStringListSortCompare Compare);

  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
  // Sorting, Find and IndexOf use AnsiCompareStr when true, AnsiCompareText when false.
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value);

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }
  const TNotifyEvent& OnChanging() const { return FOnChanging; }
  void SetOnChanging(const TNotifyEvent& Value) { FOnChanging = Value; }

 protected:
  virtual void Changed();
  virtual void Changing();
  void SetUpdateState(bool Updating) override;
  int CompareStrings(const String& S1, const String& S2) const override;
  void InsertItem(int Index, const String& S, TObject* AObject);

  TNotifyEvent FOnChange;
  TNotifyEvent FOnChanging;

 private:
  struct TStringItem {
    String FString;
    TObject* FObject = nullptr;
  };
  void BeforeChange();
  void AfterChange();

  std::vector<TStringItem> FList;
  bool FSorted = false;
  bool FCaseSensitive = false;
  TDuplicates FDuplicates = dupIgnore;
  bool FChangedInUpdate = false;
};

// --- Class registration -------------------------------------------------------------------------

// Makes classes findable for form files. Every class registered with VCL_PUBLISHED is
// findable already; these exist for code written the platform's way.
void RegisterClass(TPersistentClass AClass);
void RegisterClasses(std::initializer_list<TPersistentClass> AClasses);
// By name without case; FindClass raises EClassNotFound "Class %s not found".
TPersistentClass GetClass(const String& AClassName);
TPersistentClass FindClass(const String& AClassName);
// Registers this unit's classes (TPersistent, TComponent, TStrings, TStringList).
void RegisterClassesUnit();

// --- The filer ----------------------------------------------------------------------------------

enum TValueType : uint8_t {
  vaNull,  // end of a list
  vaList,
  vaInt32,
  vaInt64,
  vaExtended,
  vaString,
  vaIdent,
  vaFalse,
  vaTrue,
  vaNil,
  vaBinary,
  vaSet,
  vaCollection,
};

class TFiler : public TObject {
 public:
  ~TFiler() override;
  // The component whose form file is being read or written.
  TComponent* Root() const { return FRoot; }
  TComponent* LookupRoot() const { return FRoot; }
  // Form files here have no inheritance: always null.
  TPersistent* Ancestor() const { return nullptr; }

  // An entry of the object being streamed. Writing: when HasData, WriteData is called to
  // write exactly one value (e.g. a list). Reading: when the file holds an entry of that
  // name, ReadData is called to read its value.
  virtual void DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc WriteData,
                              bool HasData) = 0;
  // Like DefineProperty, the value being binary data ({ ... }) handed over as a stream.
  virtual void DefineBinaryProperty(const String& Name, TStreamProc ReadData, TStreamProc WriteData,
                                    bool HasData) = 0;

 protected:
  explicit TFiler(TComponent* Root) : FRoot(Root) {}
  TComponent* FRoot;
};

struct TReaderState;
struct TWriterState;

// Reads a form file. Components use it from their defined-property procedures.
class TReader : public TFiler {
 public:
  ~TReader() override;

  void DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(const String& Name, TStreamProc ReadData, TStreamProc WriteData,
                            bool HasData) override;

  // The owner of the components being created (the root) and the component whose children
  // are being read.
  TComponent* Owner() const;
  TComponent* Parent() const;

  // Values of the current entry, in order. Each raises EReadError (at the value's line)
  // when the next value is of another kind or there is none.
  TValueType NextValue() const;
  bool EndOfList() const;
  void ReadListBegin();
  void ReadListEnd();
  String ReadString();
  Integer ReadInteger();
  Int64 ReadInt64();
  bool ReadBoolean();
  String ReadIdent();
  double ReadFloat();
  char ReadChar();
  std::vector<String> ReadSet();
  void SkipValue();
  // The line of the next value (for messages).
  int CurrentLine() const;

 private:
  friend struct TReaderState;
  explicit TReader(TReaderState* State);
  TReaderState* FState;
};

// Writes a form file. Components use it from their defined-property procedures.
class TWriter : public TFiler {
 public:
  ~TWriter() override;

  void DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(const String& Name, TStreamProc ReadData, TStreamProc WriteData,
                            bool HasData) override;

  void WriteListBegin();
  void WriteListEnd();
  void WriteString(const String& Value);
  void WriteInteger(Int64 Value);
  void WriteBoolean(bool Value);
  void WriteIdent(const String& Value);
  void WriteFloat(double Value);
  void WriteChar(char Value);
  void WriteSet(const std::vector<String>& Members);

 private:
  friend struct TWriterState;
  explicit TWriter(TWriterState* State);
  TWriterState* FState;
};

// --- Reading and writing form files -------------------------------------------------------------

// The largest form file read from a path unless the options say otherwise: 64 MiB.
inline constexpr uint64_t kDefaultMaxFormFileSize = uint64_t{64} << 20;

struct TFormReadOptions {
  String FileName;  // for messages
  // Asked for an event handler that the root has no published method for (the designer
  // keeps handler names this way): return a closure of the event's type, or an empty any
  // to make the name an error.
  std::function<std::any(TComponent* Root, const String& MethodName, const TPropInfo* Prop)>
      FindMethod;
  // False: event handler names are checked to be names but bound to nothing (a checker of
  // form files, which has none of the application's handlers).
  bool BindMethods = true;
  // True: an event handler the root has no method for is left unbound (the event stays
  // unassigned) instead of being the error "Method X not found".
  bool LeaveUnboundHandlers = false;
  // Asked when a property of the file cannot be read into its component (no such property,
  // a value it does not take): true passes over the property (a designer keeps what it
  // cannot show), false (and no function) makes it the read's error.
  std::function<bool(TComponent* Instance, const String& Property, const String& Reason)>
      OnPropertyError;
  // Largest form file ReadComponentFromFile reads (bytes); a larger one is an EReadError.
  uint64_t MaxFileSize = kDefaultMaxFormFileSize;
  // Folders where the form file of an inherited form's ancestor, or of an inline frame's
  // class, is looked for (after the registered files and the folder of FileName), as its
  // class name without the T and .dfm.
  std::vector<String> SearchPath;
};

// The form files of form classes that other forms inherit from: an `inherited` root reads
// its ancestor's file first and applies its own differences over it, and writing a form of
// a class derived from one writes only the differences. By class name (without case).
void RegisterFormFile(const String& ClassName, const String& Path);
void UnregisterFormFile(const String& ClassName);
String FindFormFile(const String& ClassName);  // "" when none is registered
// The form file of a class as a read finds it: registered, else FormFileNameOfClass in the
// folder of Options.FileName, else in Options.SearchPath. "" when there is none.
String LocateFormFile(const String& ClassName, const TFormReadOptions& Options);
// The file name looked for: the class name without its T, then ".dfm" (TOrderFrame:
// OrderFrame.dfm).
String FormFileNameOfClass(const String& ClassName);
// An inherited form file (an `inherited` root of differences) applied over the whole tree of
// its ancestor's file: the whole form as objects (inline frames stay inline, with their
// changes). EReadError for an inherited object the ancestor has not.
form::ObjectNode ApplyFormDifferences(const form::ObjectNode& Ancestor,
                                      const form::ObjectNode& Differences,
                                      const String& FileName);
// What Full has that Ancestor has not: an `inherited` root with the properties that
// differ, `inherited` objects for the ancestor's objects changed in or below them, and new
// objects whole. Both trees should be written the same way (the same defaults stated).
form::ObjectNode FormDifferences(const form::ObjectNode& Full, const form::ObjectNode& Ancestor);

struct TFormWriteOptions {
  // Asked for the handler name of an event bound to something other than a published
  // method of the root; return "" to leave the event out.
  std::function<String(TComponent* Root, const std::any& Closure, const TPropInfo* Prop)>
      FindMethodName;
  // Folders searched for the ancestor's form file of the root's class and the form files of
  // its inline frames, after the registered files and the folder of FileName (see
  // TFormReadOptions::SearchPath).
  std::vector<String> SearchPath;
  // The file being written, whose folder is searched first.
  String FileName;
};

// Reads a form file into an existing root. The file's class must be the root's class (names
// compared without case); the root takes the file's name. Children are created with the
// root as owner and their enclosing object as parent (SetParentComponent). csLoading and
// csReading are set while reading; after all references are fixed up, Loaded runs for the
// root and every component read, in the order they were created (each component before the
// ones inside it). An `inline` object is a frame: its class's form file (found as an
// ancestor's is) is read into it first, with the frame as the owner of that file's
// components, then the object's own properties and `inherited` objects change them and its
// `object`s are added (owned by the root); a frame class the program does not have is read
// as a TFrame that keeps the class's name. Malformed input raises EReadError with the line,
// and the components created by this read are deleted again.
void ReadComponentFromText(const String& Text, TComponent* Root, const String& FileName = {});
void ReadComponentFromText(const String& Text, TComponent* Root, const TFormReadOptions& Options);
// Creates the root from the file's class (through its factory) with Owner as owner; a name
// taken among Owner's components gets a suffix (_1, _2 ...). A root class that is not
// registered (a designer's TForm1) is created as a TForm when the file describes a form (a
// form's property, a control inside), else as a TDataModule; its handlers then have no
// methods to bind (an error, unless LeaveUnboundHandlers). On failure nothing is left.
TComponent* ReadRootFromText(const String& Text, TComponent* Owner, const String& FileName = {});
TComponent* ReadRootFromText(const String& Text, TComponent* Owner,
                             const TFormReadOptions& Options);
void ReadComponentFromFile(const String& Path, TComponent* Root);
// The same from a parsed tree (vcl/engine/FormSyntax.h), whose lines the messages name.
void ReadComponentFromTree(const form::ObjectNode& Tree, TComponent* Root,
                           const TFormReadOptions& Options);
void ReadComponentFromFile(const String& Path, TComponent* Root, const TFormReadOptions& Options);
// The text of the form file at Path. Only a regular file (after following links) of at most
// MaxSize bytes is read; anything else (a directory, a FIFO, a device, a missing or too large
// file) raises EReadError naming the path and what it is, at once and without blocking.
String ReadFormFile(const String& Path, uint64_t MaxSize = kDefaultMaxFormFileSize);

// Writes the root, its stored published properties and defined entries, and its children
// (GetChildren(proc, root), recursively), in the normalised text of vcl/engine/FormSyntax.h.
// A frame whose class has a form file is written `inline`: what differs from its file.
String WriteComponentToText(TComponent* Root);
String WriteComponentToText(TComponent* Root, const TFormWriteOptions& Options);
void WriteComponentToFile(TComponent* Root, const String& Path);

// Other roots for component references: each function returns the root of that name
// (without case) or null. The application registers one that searches its forms and data
// modules. Returns an id for UnregisterFindGlobalComponent.
int RegisterFindGlobalComponent(std::function<TComponent*(const String& Name)> Find);
void UnregisterFindGlobalComponent(int Id);
TComponent* FindGlobalComponent(const String& Name);
// Resolves references that named roots which did not exist when they were read; runs at
// the end of every read, and may be called when a root is created in code.
void GlobalFixupReferences();
// Number of references still waiting for their root (for tests and diagnostics).
int PendingFixupCount();

}  // namespace vcl
