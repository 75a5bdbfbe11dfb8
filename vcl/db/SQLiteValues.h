// Conversions between the data set's values and SQLite's (internal to vcl/db).
//
// The database holds TEXT in UTF-8, as every other program reading the file expects; the
// data set's strings are bytes of the active code page. Both ways go through the one
// converter: a character the code page lacks reads as '?' (and is never written back unless
// the field is changed: Post writes only changed fields).
#pragma once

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

// A TEXT value that is not valid UTF-8 (written in the code page by an earlier version) is
// taken as the code page's bytes, and *invalidUtf8 (when given) is set so that the caller
// writes it back as UTF-8.
inline TFieldValue FromValue(const Value& v, bool* invalidUtf8 = nullptr) {
  if (invalidUtf8) *invalidUtf8 = false;
  switch (v.GetKind()) {
    case Value::Integer:
      return TFieldValue::Integer(v.AsInteger());
    case Value::Float:
      return TFieldValue::Float(v.AsFloat());
    case Value::Text:
      if (IsValidUtf8(v.Bytes())) return TFieldValue::Text(Utf8ToAnsi(v.Bytes()));
      if (invalidUtf8) *invalidUtf8 = true;
      return TFieldValue::Text(v.Bytes());
    case Value::Blob:
      return TFieldValue::Blob(v.Bytes());
    default:
      return TFieldValue();
  }
}

}  // namespace vcl::db
