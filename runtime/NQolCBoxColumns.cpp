// Item strings of tab-separated columns and the column definitions.
#include "runtime/NQolCBox.h"

namespace ombrix {

namespace {

constexpr char kTab = '\t';

// Where the tab that introduces a column lies in the working copy (the item
// string with one tab put in front, so that column 0 has one too).
struct ColumnScan {
  bool Found = false;
  size_t Pos = 0;     // the introducing tab, when found
  int LastIndex = 0;  // otherwise: the index of the string's last column
};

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
    result.append(static_cast<size_t>(aColumn - scan.LastIndex), kTab);
    result += aColumnStr;
  }
  return result.substr(1);
}

}  // namespace ombrix
