// Multi-column combo box: item strings of tab-separated columns, their column
// definitions, the sorted list box and the combo box with its drop-down list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/core/Classes.h"
#include "vcl/window/Controls.h"
#include "vcl/graphics/Graphics.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/core/System.h"
#include "vcl/core/TypInfo.h"

namespace ombrix {

using vcl::Integer;
using vcl::String;
using vcl::Word;

// A column number; 0 is the first column.
using TColumnRange = uint8_t;

enum TColumnJust : uint8_t { cjLeft, cjRight, cjCenter };
VCL_ENUM_INFO(TColumnJust, "cjLeft", "cjRight", "cjCenter");

enum TListStyle : uint8_t { psBoldStyle, psColumnStyle, psStandard };
VCL_ENUM_INFO(TListStyle, "psBoldStyle", "psColumnStyle", "psStandard");

// Columns of an item string are separated by tabs and numbered from 0; a column
// past the end reads as empty text.
String GetColumnFromString(const String& aStr, TColumnRange aColumn);

// A copy of aStr whose column aColumn holds aColumnStr; missing columns before it
// are added empty. aColumnStr is inserted as it is (a tab in it adds columns).
String PutColumnIntoString(const String& aStr, const String& aColumnStr, TColumnRange aColumn);

// The column layout of the multi-column combo box: per column a width (in average
// character widths of the list's font), a justification and a gap (pixels). Each
// column is kept as its definition text ("100, C, 0"), so the text survives unchanged
// until a setter rewrites it; the texts are parsed again after every change of the list
// (and on every read while the list is inside an update bracket). Stored in form files as
// the list "ColumnDefs".
class TColumnInfo : public vcl::TPersistent {
  VCL_DECLARE_CLASS(TColumnInfo);

 public:
  using inherited = vcl::TPersistent;

  TColumnInfo();
  ~TColumnInfo() override;

  // One definition text per column; the column editor fills and reads it directly.
  vcl::TStringList* ColDefs() const { return FColDefs; }

  Integer GetNumColumns() const;
  // A column at or past the end reads as width 0, cjLeft, gap 0.
  Integer GetWidth(TColumnRange aColumn) const;
  TColumnJust GetJust(TColumnRange aColumn) const;
  Integer GetGap(TColumnRange aColumn) const;
  // Rewrite the column's definition in the written form; a column at or past the end
  // appends one new definition (width 10, cjLeft, gap 0 besides the given value).
  // OnChange follows every call.
  void SetWidth(TColumnRange aColumn, Integer aValue);
  void SetJust(TColumnRange aColumn, TColumnJust aValue);
  void SetGap(TColumnRange aColumn, Integer aValue);

  // Copies the definition texts of another TColumnInfo (nil clears); any other class
  // is ignored without an error.
  void Assign(vcl::TPersistent* Source) override;
  void DefineProperties(vcl::TFiler* Filer) override;

  const vcl::TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const vcl::TNotifyEvent& Value) { FOnChange = Value; }

  static String ColJustToStr(TColumnJust aJust);
  // Only the first character counts (C, L, R in either case); anything else is cjLeft.
  static TColumnJust StrToColJust(const String& aStr);
  // "10 L 0"
  static String EncodeColStr(Integer aWidth, TColumnJust aJust, Integer aGap);
  // Fields separated by blanks, commas or semicolons; a field that does not parse takes
  // its default (0, cjLeft, 0).
  static void DecodeColStr(const String& aStr, Integer& aWidth, TColumnJust& aJust, Integer& aGap);

 protected:
  virtual void ReadColDefs(vcl::TReader* Reader);
  virtual void WriteColDefs(vcl::TWriter* Writer);

 private:
  struct TColDef {
    Integer Width = 0;
    TColumnJust Just = cjLeft;
    Integer Gap = 0;
  };
  TColDef Decode(TColumnRange aColumn) const;
  // Rewrites column aColumn with one value changed by modify, or appends a new
  // definition holding that value when the column does not exist; then OnChange.
  template <class F>
  void Modify(TColumnRange aColumn, F modify);
  void Changed();

  vcl::TStringList* FColDefs;
  vcl::TNotifyEvent FOnChange;
  // The definitions as parsed from FColDefs, valid while FParsedValid; FColDefs clears it
  // before every change.
  mutable std::vector<TColDef> FParsed;
  mutable bool FParsedValid = false;
};

// How TSortedListBox orders two items: aResult below 0 when aStr1 sorts before aStr2.
using TCompareEvent = vcl::Closure<void(vcl::TWinControl* aControl, const String& aStr1,
                                        const String& aStr2, Integer& aResult)>;

// A list box ordered by its OnCompare handler (case-sensitively by the locale without one)
// rather than by the window's own sorting. It sorts once each time OnCompare is assigned;
// items added later stay where they are added. Made for drop-down lists: it keeps the Tab
// key, and in dmManual a click on the items acts as a release of Return.
class TSortedListBox : public vcl::TListBox {
  VCL_DECLARE_CLASS(TSortedListBox);

 public:
  using inherited = vcl::TListBox;
  explicit TSortedListBox(vcl::TComponent* AOwner) : vcl::TListBox(AOwner) {}

  const TCompareEvent& OnCompare() const { return FOnCompare; }
  // Stores the handler (may be unassigned) and sorts at once.
  void SetOnCompare(const TCompareEvent& Value);
  // Sorts the items by binary insertion: equal items come out in reverse order, every item
  // keeps its object, and a handler's exception leaves the items as they were.
  void DoSort();
  Integer CompareStrings(const String& S1, const String& S2);
  // Applies FHorzScrollBar and FHorzExtent to the window (creating it when needed).
  void DoCreateWnd();

 protected:
  friend class TNQolumnComboBox;

  void CreateParams(vcl::TCreateParams& Params) override;
  void CMWantSpecialKey(vcl::TCMWantSpecialKey& Message) override;
  void WMGetDlgCode(vcl::TWMGetDlgCode& Message) override;
  void WMLButtonDown(vcl::TWMLButtonDown& Message) override;

  bool FHorzScrollBar = false;
  Word FHorzExtent = 0;
  TCompareEvent FOnCompare;
  // While DoSort runs: the strings it sorts, in their places during the sort, and room for
  // what a comparison may keep per string for the rest of the sort (the combo box keeps
  // the reference column's collation key there, and its first eight bytes apart).
  const std::vector<String>* FSortStrings = nullptr;
  std::vector<uint64_t> FSortHeads;      // the first eight bytes of each string's key
  std::string FSortKeys;                 // whole keys, made when two heads are the same
  std::vector<uint32_t> FSortKeyStarts;  // per string: where its whole key begins in FSortKeys,
  std::vector<uint32_t> FSortKeyEnds;    // and ends; both 0 while it is not made
};

class TNQolumnComboBox;

// The drop-down list of TNQolumnComboBox: draws each item's tab-separated columns side by
// side after the combo box's column definitions, and turns keys and clicks into the combo
// box's text. Owned by the combo box but a child window of the combo box's owner; whichever
// of the two is destroyed first, the list is destroyed exactly once.
class TCBList : public TSortedListBox {
  VCL_DECLARE_CLASS(TCBList);

 public:
  using inherited = TSortedListBox;
  explicit TCBList(vcl::TComponent* AOwner);
  ~TCBList() override;

  TNQolumnComboBox* Combo() const { return FCombo; }
  // The list is the combo box's child for a screen reader, wherever its window lies.
  vcl::TAccessiblePart AccessibleParent(int32_t Part) const override;

  // Horizontal scroll range from the column definitions (used when DoCreateWnd next runs).
  void CalcHorzExtent();
  // Height for the number of items, at most the combo box's DropDownCount rows.
  void AdjustHeight();
  // Above or below the combo box's edit field, after ListOnTop.
  void AdjustTop();
  // The combo box's text := the reference column of the current item.
  void UpdateComboText();

  // Counts every repaint request: a change of the items always ends in one (at once, or at
  // the end of an update bracket), so an unchanged count with no open bracket means
  // unchanged items.
  void Invalidate() override;
  uint64_t Generation() const { return FGeneration; }
  bool InUpdate() const { return FUpdating > 0; }

 protected:
  friend class TNQolumnComboBox;

  void DrawItem(int Index, vcl::TRect Rect, vcl::TOwnerDrawState State) override;
  void DoExit() override;
  void KeyDown(Word& Key, vcl::TShiftState Shift) override;
  void KeyUp(Word& Key, vcl::TShiftState Shift) override;
  void DrawColumnStyle(int Index, const vcl::TRect& Rect, vcl::TOwnerDrawState State,
                       TListStyle Style);
  void DrawStandardStyle(int Index, const vcl::TRect& Rect, vcl::TOwnerDrawState State);
  // The first item whose column aColumn begins with aUpper (already upper-cased), ASCII
  // letters compared without case; -1 when none. Reads the items in place.
  int FindColumnPrefix(const String& aUpper, TColumnRange aColumn) const;
  // Whether the combo box can still be talked to (not gone, not being destroyed).
  bool ComboAlive() const;

 private:
  TNQolumnComboBox* FCombo = nullptr;
  uint64_t FGeneration = 0;

  // The first byte of one column of every item, a-z taken as A-Z (0 when the column is empty
  // or missing). Made at the first search after the texts changed (their TextsVersion) or
  // the column did.
  struct TColumnFirsts {
    uint64_t Version = 0;
    int Column = -1;
    vcl::TFirstByteIndex Bytes;
  };
  const vcl::TFirstByteIndex& ColumnFirsts(TColumnRange aColumn) const;
  mutable std::unique_ptr<TColumnFirsts> FColumnFirsts;
};

// The completion event: aCompleteWith enters as the found item's reference text and leaves
// as the text to show; setting aDoComplete to False refuses the completion.
using TCompleteEvent =
    vcl::Closure<void(vcl::TObject* aSender, Word aKey, String& aCompleteWith, bool& aDoComplete)>;

// A single-line edit field with a drop-down list of multi-column items. The list opens
// when the field receives the focus; typing completes from the items' reference column;
// picking an item puts its reference column into the field.
class TNQolumnComboBox : public vcl::TCustomEdit {
  VCL_DECLARE_CLASS(TNQolumnComboBox);

 public:
  using inherited = vcl::TCustomEdit;

  explicit TNQolumnComboBox(vcl::TComponent* AOwner);
  ~TNQolumnComboBox() override;

  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;

  // A combo box (part 0) with its edit part (part 1) and its drop-down list.
  void GetAccessibleInfo(int32_t Part, vcl::TAccessibleInfo& Info) const override;
  void GetAccessibleChildren(int32_t Part, std::vector<vcl::TAccessiblePart>& List) const override;
  int32_t AccessibleFocusPart() const override { return 1; }
  bool DoAccessibleAction(int32_t Part, int Index) override;
  void SetParent(vcl::TWinControl* AParent) override;
  // Empties the text and removes all items.
  void Clear() override;

  // The drop-down list (null once its parent has destroyed it).
  TCBList* ListBox() const { return FListBox; }

  vcl::TObject* About() const { return FAbout; }
  void SetAbout(vcl::TObject* Value) { FAbout = Value; }
  TColumnInfo* Columns() const { return FColumns; }
  void SetColumns(TColumnInfo* Value);
  bool Complete() const { return FComplete; }
  void SetComplete(bool Value);
  Integer DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(Integer Value);
  bool GetHorzScrollBar() const;
  void SetHorzScrollBar(bool Value);
  vcl::TStrings* GetItems() const;
  void SetItems(vcl::TStrings* Value);
  bool ListOnTop() const { return FListOnTop; }
  void SetListOnTop(bool Value);
  Integer GetListWidth() const;
  void SetListWidth(Integer Value);
  Word MinLengthComplete() const { return FMinLengthComplete; }
  void SetMinLength(Word Value);
  bool Preview() const { return FPreview; }
  void SetPreview(bool Value);
  TColumnRange ReferenceColumn() const { return FReferenceColumn; }
  void SetReferenceCol(TColumnRange Value);
  vcl::TColor ReferenceColumnColor() const { return FReferenceColumnColor; }
  void SetRefColColor(vcl::TColor Value);
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  TListStyle Style() const { return FStyle; }
  void SetStyle(TListStyle Value);

  bool GetDroppedDown() const;
  void SetDroppedDown(bool Value);
  Integer GetItemIndex() const;
  void SetItemIndex(Integer Value);

  // Column `column` of item `index`; empty text when it cannot be read.
  String GetColumnStr(TColumnRange column, Integer index) const;
  // The reference column of item `index`; empty text for -1.
  String GetReferencedColStr(Integer index) const;
  // Column `column` of the selected item; empty text when none is selected.
  String GetSelectedColumnStr(TColumnRange column) const;
  // Whether some item's reference column equals aText, ASCII letters without case.
  bool IsRefColMember(const String& aText) const;
  // An item holding the edit field's text in the reference column, with one column per
  // column definition at least.
  void CreateNewItem(String& aItem) const;
  // The list's comparison while Sorted: by the reference columns, without case by locale.
  virtual void CompareRefCol(vcl::TWinControl* aControl, const String& aStr1, const String& aStr2,
                             Integer& aResult);

  const TCompleteEvent& OnComplete() const { return FOnComplete; }
  void SetOnComplete(const TCompleteEvent& Value) { FOnComplete = Value; }
  const vcl::TNotifyEvent& OnDropDown() const { return FOnDropDown; }
  void SetOnDropDown(const vcl::TNotifyEvent& Value) { FOnDropDown = Value; }

  // The text saved on entry for Escape, and the last key that went down in the field.
  const String& EnterText() const { return FEnterText; }
  Word LastKey() const { return FLastKey; }

 protected:
  friend class TCBList;

  void CreateWnd() override;
  void Loaded() override;
  void Change() override;
  void DoEnter() override;
  void DoExit() override;
  void KeyDown(Word& Key, vcl::TShiftState Shift) override;
  // Raises OnDropDown.
  virtual void DropDown();
  void CMFontChanged(vcl::TMessage& Message) override;
  void CMWantSpecialKey(vcl::TCMWantSpecialKey& Message) override;
  void WMGetDlgCode(vcl::TWMGetDlgCode& Message) override;

 private:
  // Gives a list without a parent one: the owner when it is a windowed control, else the
  // combo box's form.
  void HostList();
  // The combo box's left and top edge in the coordinates of the list's parent.
  vcl::TPoint ListOrigin() const;
  void PlaceListLeft();
  bool ListAlive() const;
  void RepaintList();
  // The first item whose reference column begins with aUpper; -1 when none. During a pick,
  // the picked item when aText is its reference.
  int FindReference(const String& aText, const String& aUpper) const;
  // CompareRefCol of two strings of the list's running sort, by their columns' collation
  // keys (made once per string and sort); false when they are not such strings.
  bool CompareSortKeys(const String& aStr1, const String& aStr2, Integer& aResult);
  // Makes the heads of those keys for all the strings of the sort; false when the collation
  // has none.
  bool MakeSortKeys(const std::vector<String>& strings);
  // The whole key of string i of the sort, made at the first need.
  std::string_view WholeSortKey(size_t i);
  // The list's pick: item `index`'s reference column into the edit field, and with aFocus
  // the focus back to the edit field. The pick ends on that item: the completion that the
  // text raises does not look for an earlier item beginning with it, and the return of
  // the focus keeps it selected.
  void TakeListItem(Integer index, bool aFocus);

  // The completion's own text write, while it runs: the item it completed to, its text and
  // the list's state then. The change that the write raises finds that same item again
  // without searching, as long as nothing changed the items in between.
  struct TPendingCompletion {
    bool Active = false;
    int Index = -1;
    String Text;
    TColumnRange Column = 0;
    uint64_t Generation = 0;
  };
  TPendingCompletion FPending;

  Integer FPickedIndex = -1;  // the item being picked, while TakeListItem runs
  TCBList* FListBox = nullptr;
  String FEnterText;
  Word FLastKey = 0;
  Integer FItemHeight = 16;
  TColumnInfo* FColumns;
  vcl::TObject* FAbout = nullptr;
  bool FComplete = true;
  Integer FDropDownCount = 0;
  bool FListOnTop = false;
  Word FMinLengthComplete = 0;
  TCompleteEvent FOnComplete;
  vcl::TNotifyEvent FOnDropDown;
  bool FPreview = false;
  TColumnRange FReferenceColumn = 0;
  vcl::TColor FReferenceColumnColor = 0;
  bool FSorted = true;
  TListStyle FStyle = psColumnStyle;
};

// Registers the classes of this unit for form files (TColumnInfo, TSortedListBox, TCBList,
// TNQolumnComboBox); they also register themselves when first used.
void RegisterNQolCBoxUnit();

namespace detail {

// Whether item `placed` (already placed) sorts before item `item` (being placed).
using TPlacedBeforeFn = bool (*)(void* context, int placed, int item);

// The order that inserting items 0 .. count-1, one after another, into a growing array
// produces when each goes to the place that a binary search finds: before the first placed
// item that does not sort before it. Asks placedBefore exactly the questions, in exactly the
// order, that this insertion into an array asks, so that the result is the same for any
// answers, even inconsistent ones; but it keeps the placed items in blocks, so that one
// insertion costs O(log n) questions plus a short move instead of a move of the whole tail.
// Returns the item numbers in their final order.
std::vector<int> BinaryInsertionOrder(int count, TPlacedBeforeFn placedBefore, void* context);

// The first tab in [p, end), or end.
const char* FindTab(const char* p, const char* end);
// Column aColumn of aStr in place: what GetColumnFromString gives, without a copy.
std::string_view ColumnOf(std::string_view aStr, TColumnRange aColumn);

}  // namespace detail

}  // namespace ombrix
