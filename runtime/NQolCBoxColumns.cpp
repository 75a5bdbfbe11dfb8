// Item strings of tab-separated columns and the column definitions.
#include <bit>
#include <cstdint>
#include <cstring>

#include "runtime/NQolCBox.h"

namespace ombrix {

namespace detail {

// Checks whole words first and leaves the last seven bytes or fewer to the byte loop, which is
// also the whole search on big-endian targets.
const char* FindTab(const char* p, const char* end) {
  // Eight bytes at a time where eight are left: the completion runs this once per item and
  // reference column on every typed character.
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    while (end - p >= 8) {
      uint64_t word;
      // The copy avoids an unaligned or wrongly typed read, as p can point anywhere in a string.
      std::memcpy(&word, p, sizeof word);
      const uint64_t x = word ^ (kOnes * '\t');  // tab bytes become zero
      // Subtracting one sets the high bit of a zero byte, and ~x drops bytes whose high bit was
      // already set. A borrow can falsely mark a byte above a real zero but not below one, so the
      // lowest mark is exact.
      const uint64_t zeros = (x - kOnes) & ~x & kHighs;
      // On little-endian the lowest mark is the earliest byte: a tab at p + 2 sets bit 23, and 23
      // / 8 gives 2.
      if (zeros != 0) return p + std::countr_zero(zeros) / 8;
      p += 8;
    }
  }
  while (p != end && *p != '\t') ++p;
  return p;
}

// The view points into aStr's characters, so it must not outlive them or a change of the string.
std::string_view ColumnOf(std::string_view aStr, TColumnRange aColumn) {
  const char* p = aStr.data();
  const char* end = p + aStr.size();
  for (int c = 0; c < aColumn; ++c) {
    p = FindTab(p, end);
    // No tab left means the column doesn't exist. A tab at the very end still opens an empty last
    // column, since p then moves to end after this test.
    if (p == end) return {};
    ++p;
  }
  return std::string_view(p, static_cast<size_t>(FindTab(p, end) - p));
}

}  // namespace detail

namespace {

constexpr char kTab = '\t';

// Where the tab that introduces a column lies in the working copy (the item
// string with one tab put in front, so that column 0 has one too).
struct ColumnScan {
  bool Found = false;
  size_t Pos = 0;     // the introducing tab, when found
  int LastIndex = 0;  // otherwise: the index of the string's last column
};

// Counts tabs from -1, so the tab put in front is number 0. For "a\tb" the working copy has tabs
// at 0 and 2: column 1 is found at 2, while column 4 is not found and LastIndex is 1.
ColumnScan FindColumn(const String& work, TColumnRange column) {
  ColumnScan scan;
  int counter = -1;
  for (size_t i = 0; i < work.size(); ++i) {
    if (work[i] != kTab) continue;
    ++counter;
    scan.Pos = i;
    if (counter == column) {
      scan.Found = true;
      return scan;
    }
  }
  scan.LastIndex = counter;
  return scan;
}

}  // namespace

String GetColumnFromString(const String& aStr, TColumnRange aColumn) {
  const String work = kTab + aStr;
  const ColumnScan scan = FindColumn(work, aColumn);
  if (!scan.Found) return String();
  const size_t start = scan.Pos + 1;
  const size_t end = work.find(kTab, start);
  return work.substr(start, end == String::npos ? String::npos : end - start);
}

// An existing column is replaced between its introducing tab and the next one, so the columns
// after it are kept. Column 0 is found even in an empty string, because of the tab in front.
String PutColumnIntoString(const String& aStr, const String& aColumnStr, TColumnRange aColumn) {
  const String work = kTab + aStr;
  const ColumnScan scan = FindColumn(work, aColumn);
  String result;
  if (scan.Found) {
    const size_t next = work.find(kTab, scan.Pos + 1);
    result.reserve(work.size() + aColumnStr.size());
    result.append(work, 0, scan.Pos + 1);
    result += aColumnStr;
    if (next != String::npos) result.append(work, next, String::npos);
  } else {
    result = work;
    // Adds one tab per missing column, the target included: "a" with column 3 has LastIndex 0,
    // gets three tabs and becomes "a\t\t\tX" for the text X.
    result.append(static_cast<size_t>(aColumn - scan.LastIndex), kTab);
    result += aColumnStr;
  }
  // Drops the tab that was put in front of the working copy.
  return result.substr(1);
}

// ---------------------------------------------------------------------------------------------
// TColumnInfo

namespace {

bool IsColSeparator(char c) {
  return c == ' ' || c == ',' || c == ';';
}

// The definition texts: forgets the parsed definitions before every change.
class TColDefList : public vcl::TStringList {
 public:
  explicit TColDefList(bool& parsedValid) : FParsedValid(parsedValid) {}

 protected:
  void Changing() override {
    FParsedValid = false;
    vcl::TStringList::Changing();
  }

 private:
  // Refers to the owning TColumnInfo's flag, so the list must not outlive that object.
  bool& FParsedValid;
};

}  // namespace

VCL_PUBLISHED(TColumnInfo, vcl::TPersistent) {
  p.Event("OnChange", &TColumnInfo::FOnChange);
}

// FParsedValid is initialized after FColDefs, so the list's constructor may bind the reference but
// must not use the flag.
TColumnInfo::TColumnInfo() : FColDefs(new TColDefList(FParsedValid)) {}

TColumnInfo::~TColumnInfo() {
  delete FColDefs;
}

String TColumnInfo::ColJustToStr(TColumnJust aJust) {
  switch (aJust) {
    case cjRight:
      return "Right";
    case cjCenter:
      return "Center";
    case cjLeft:
    default:
      return "Left";
  }
}

TColumnJust TColumnInfo::StrToColJust(const String& aStr) {
  if (aStr.empty()) return cjLeft;
  switch (vcl::UpCase(aStr[0])) {
    case 'C':
      return cjCenter;
    case 'R':
      return cjRight;
    default:
      return cjLeft;
  }
}

String TColumnInfo::EncodeColStr(Integer aWidth, TColumnJust aJust, Integer aGap) {
  // Only the first letter of the justification name is written, which is all that StrToColJust
  // reads back.
  return vcl::IntToStr(aWidth) + ' ' + ColJustToStr(aJust)[0] + ' ' + vcl::IntToStr(aGap);
}

// Defaults are set first, so a short text such as "50" gives 50, cjLeft, 0. "100, C, 0" splits
// into "100", "C" and "0"; text after the third field is ignored. Trim leaves a leading comma in
// place, so ",5" has an empty width field and 5 is read as the justification.
void TColumnInfo::DecodeColStr(const String& aStr, Integer& aWidth, TColumnJust& aJust,
                               Integer& aGap) {
  aWidth = 0;
  aJust = cjLeft;
  aGap = 0;
  // The appended blank ends the last field, so every field ends at a separator.
  const String text = vcl::Trim(aStr) + ' ';
  const size_t last = text.size() - 1;
  int field = 0;
  size_t start = 0;
  for (size_t i = 0; i <= last; ++i) {
    if (!IsColSeparator(text[i])) continue;
    const String token = text.substr(start, i - start);
    switch (field++) {
      case 0:
        aWidth = vcl::StrToIntDef(token, 0);
        break;
      case 1:
        aJust = StrToColJust(token);
        break;
      default:
        aGap = vcl::StrToIntDef(token, 0);
        return;
    }
    // A run of separators counts as one.
    while (i < last && IsColSeparator(text[i + 1])) ++i;
    start = i + 1;
  }
}

Integer TColumnInfo::GetNumColumns() const {
  return FColDefs->Count();
}

// Parses all definitions on the first read after a change and serves later reads from FParsed. The
// range check comes first, so a column without a definition gets TColDef's defaults.
TColumnInfo::TColDef TColumnInfo::Decode(TColumnRange aColumn) const {
  TColDef def;
  if (aColumn >= GetNumColumns()) return def;
  // Inside an update bracket the list announces its changes only at the end.
  if (FColDefs->UpdateCount() > 0) {
    // Neither reads nor fills FParsed, so no half-finished state of the list is cached.
    DecodeColStr(FColDefs->Strings(aColumn), def.Width, def.Just, def.Gap);
    return def;
  }
  if (!FParsedValid) {
    FParsed.assign(static_cast<size_t>(GetNumColumns()), TColDef());
    for (size_t i = 0; i < FParsed.size(); ++i) {
      TColDef& d = FParsed[i];
      DecodeColStr(FColDefs->Strings(static_cast<int>(i)), d.Width, d.Just, d.Gap);
    }
    FParsedValid = true;
  }
  return FParsed[aColumn];
}

Integer TColumnInfo::GetWidth(TColumnRange aColumn) const {
  return Decode(aColumn).Width;
}

TColumnJust TColumnInfo::GetJust(TColumnRange aColumn) const {
  return Decode(aColumn).Just;
}

Integer TColumnInfo::GetGap(TColumnRange aColumn) const {
  return Decode(aColumn).Gap;
}

// Works on a decoded copy, so the values that modify leaves alone are written back unchanged. With
// two columns, SetWidth(5, 30) appends "30 L 0" as column 2, not 5.
template <class F>
void TColumnInfo::Modify(TColumnRange aColumn, F modify) {
  if (aColumn < GetNumColumns()) {
    TColDef def = Decode(aColumn);
    modify(def);
    FColDefs->SetStrings(aColumn, EncodeColStr(def.Width, def.Just, def.Gap));
  } else {
    // A new column always goes at the end, whatever number was asked for.
    TColDef def{10, cjLeft, 0};
    modify(def);
    FColDefs->Add(EncodeColStr(def.Width, def.Just, def.Gap));
  }
  Changed();
}

void TColumnInfo::SetWidth(TColumnRange aColumn, Integer aValue) {
  Modify(aColumn, [aValue](TColDef& def) { def.Width = aValue; });
}

void TColumnInfo::SetJust(TColumnRange aColumn, TColumnJust aValue) {
  Modify(aColumn, [aValue](TColDef& def) { def.Just = aValue; });
}

void TColumnInfo::SetGap(TColumnRange aColumn, Integer aValue) {
  Modify(aColumn, [aValue](TColDef& def) { def.Gap = aValue; });
}

void TColumnInfo::Changed() {
  if (FOnChange.Assigned()) FOnChange(this);
}

void TColumnInfo::Assign(vcl::TPersistent* Source) {
  // Without this test, Clear below would empty the very list that is about to be copied.
  if (Source == this) {
    Changed();
    return;
  }
  if (Source == nullptr) {
    FColDefs->Clear();
    Changed();
    return;
  }
  auto* source = dynamic_cast<TColumnInfo*>(Source);
  // Leaves before Clear, so the definitions stay as they are and OnChange is not raised.
  if (source == nullptr) return;  // other classes are ignored on purpose
  FColDefs->Clear();
  for (int i = 0; i < source->FColDefs->Count(); ++i) FColDefs->Add(source->FColDefs->Strings(i));
  Changed();
}

void TColumnInfo::DefineProperties(vcl::TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // The last argument makes the property written only when there is at least one definition. The
  // name is the key in stored forms, so renaming it would orphan existing data.
  Filer->DefineProperty("ColumnDefs", vcl::TReaderProc(this, &TColumnInfo::ReadColDefs),
                        vcl::TWriterProc(this, &TColumnInfo::WriteColDefs), GetNumColumns() > 0);
}

void TColumnInfo::ReadColDefs(vcl::TReader* Reader) {
  Reader->ReadListBegin();
  {
    // The guard closes the bracket even when reading a string throws; otherwise the list would
    // stay in its update state and Decode would parse on every read.
    FColDefs->BeginUpdate();
    struct EndUpdateGuard {
      vcl::TStrings* List;
      ~EndUpdateGuard() { List->EndUpdate(); }
    } guard{FColDefs};
    // Stored definitions replace the present ones instead of being added to them. Changed is not
    // called here, so loading does not raise OnChange.
    FColDefs->Clear();
    while (!Reader->EndOfList()) FColDefs->Add(Reader->ReadString());
  }
  Reader->ReadListEnd();
}

// Must mirror ReadColDefs: list begin, one string per column in column order, list end. The texts
// go out as they are, not re-encoded.
void TColumnInfo::WriteColDefs(vcl::TWriter* Writer) {
  Writer->WriteListBegin();
  for (int i = 0; i < FColDefs->Count(); ++i) Writer->WriteString(FColDefs->Strings(i));
  Writer->WriteListEnd();
}

}  // namespace ombrix
