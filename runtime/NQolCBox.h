// Multi-column combo box: item strings of tab-separated columns, their column
// definitions, the sorted list box and the combo box with its drop-down list.
#pragma once

#include <cstdint>

#include "vcl/System.h"

namespace ombrix {

using vcl::Integer;
using vcl::String;
using vcl::Word;

// A column number; 0 is the first column.
using TColumnRange = uint8_t;

enum TColumnJust : uint8_t { cjLeft, cjRight, cjCenter };

enum TListStyle : uint8_t { psBoldStyle, psColumnStyle, psStandard };

// Columns of an item string are separated by tabs and numbered from 0; a column
// past the end reads as empty text.
String GetColumnFromString(const String& aStr, TColumnRange aColumn);

// A copy of aStr whose column aColumn holds aColumnStr; missing columns before it
// are added empty. aColumnStr is inserted as it is (a tab in it adds columns).
String PutColumnIntoString(const String& aStr, const String& aColumnStr, TColumnRange aColumn);

}  // namespace ombrix
