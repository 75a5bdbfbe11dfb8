// Multi-column combo box: item strings of tab-separated columns, their column
// definitions, the sorted list box and the combo box with its drop-down list.
#pragma once

#include <cstdint>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/System.h"
#include "vcl/TypInfo.h"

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
// column is kept as its definition text ("100, C, 0") and parsed on every read, so
// the text survives unchanged until a setter rewrites it. Stored in form files as the
// list "ColumnDefs".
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
};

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

}  // namespace detail

}  // namespace ombrix
