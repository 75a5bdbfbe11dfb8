// Conversions between the data set's values and SQLite's (internal to vcl/db).
//
// The database holds TEXT in UTF-8, as every other program reading the file expects; the
// data set's strings are bytes of the active code page. Both ways go through the one
// converter: a character the code page lacks reads as '?' (and is never written back unless
// the field is changed: Post writes only changed fields, whatever the others hold).
#pragma once

#include <algorithm>
#include <string>

#include "vcl/core/SysUtils.h"
#include "vcl/db/DB.h"
#include "vcl/db/SQLiteDatabase.h"

namespace vcl::db {

inline Value ToValue(const TFieldValue& v) {
  switch (v.ValueKind()) {
    case TFieldValue::vkInteger:
      return Value::FromInteger(v.AsInt64());
    case TFieldValue::vkFloat:
      return Value::FromFloat(v.AsDouble());
    case TFieldValue::vkString:
      return Value::FromText(AnsiToUtf8(v.Bytes()));
    case TFieldValue::vkBlob:
      return Value::FromBlob(v.Bytes());
    default:
      return Value();
  }
}

// True when the text is UTF-8 but for a last character cut short: a lead byte at the end
// followed by fewer continuation bytes than it announces (a value cut to a byte length by
// another program).
inline bool IsUtf8CutShort(std::string_view s) {
  size_t lead = s.size();
  for (size_t back = 0; back < 3 && lead > 0; ++back) {
    const auto c = static_cast<unsigned char>(s[lead - 1]);
    --lead;
    if ((c & 0xC0) != 0x80) {
      const size_t need = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 && c <= 0xEF ? 3
                          : c >= 0xC2 && c <= 0xDF ? 2 : 0;
      return need > s.size() - lead && IsValidUtf8(s.substr(0, lead));
    }
  }
  return false;
}

// A TEXT value's bytes as the data set's text: see FromValue. Text of ASCII alone is the
// same in every code page and is taken as it is, without a copy.
inline TFieldValue FromText(std::string bytes) {
  const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return TFieldValue::Text(std::move(bytes));
  if (IsValidUtf8(bytes) || IsUtf8CutShort(bytes)) return TFieldValue::Text(Utf8ToAnsi(bytes));
  return TFieldValue::Text(std::move(bytes));
}

// A TEXT value that is not valid UTF-8 (written in the code page by an earlier version) is
// taken as the code page's bytes. One that is UTF-8 up to a last character cut short keeps
// its valid part as UTF-8 (the cut character reads as '?'). Nothing is written back on
// reading: a value is re-encoded only when the user changes it.
inline TFieldValue FromValue(const Value& v) {
  switch (v.GetKind()) {
    case Value::Integer:
      return TFieldValue::Integer(v.AsInteger());
    case Value::Float:
      return TFieldValue::Float(v.AsFloat());
    case Value::Text:
      if (IsValidUtf8(v.Bytes()) || IsUtf8CutShort(v.Bytes()))
        return TFieldValue::Text(Utf8ToAnsi(v.Bytes()));
      return TFieldValue::Text(v.Bytes());
    case Value::Blob:
      return TFieldValue::Blob(v.Bytes());
    default:
      return TFieldValue();
  }
}

}  // namespace vcl::db
