// Conversions between the data set's values and SQLite's (internal to vcl/db).
#pragma once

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
      return Value::FromText(v.Bytes());
    case TFieldValue::vkBlob:
      return Value::FromBlob(v.Bytes());
    default:
      return Value();
  }
}

inline TFieldValue FromValue(const Value& v) {
  switch (v.GetKind()) {
    case Value::Integer:
      return TFieldValue::Integer(v.AsInteger());
    case Value::Float:
      return TFieldValue::Float(v.AsFloat());
    case Value::Text:
      return TFieldValue::Text(v.Bytes());
    case Value::Blob:
      return TFieldValue::Blob(v.Bytes());
    default:
      return TFieldValue();
  }
}

}  // namespace vcl::db
