#include "vcl/window/ControlExtras.h"

#include <cstring>

#include "vcl/core/TypInfo.h"

namespace vcl {

// --- TSizeConstraints ---------------------------------------------------------------------------

void TSizeConstraints::Change(TConstraintSize& Field, TConstraintSize Value,
                              TConstraintSize* Other, bool IsMax) {
  if (Value < 0) Value = 0;
  if (Field == Value) return;
  Field = Value;
  if (Value > 0 && *Other > 0 && (IsMax ? Value < *Other : Value > *Other)) *Other = Value;
  if (OnChange) OnChange(this);
}

void TSizeConstraints::Assign(TPersistent* Source) {
  if (auto* other = DownCast<TSizeConstraints>(Source)) {
    FMaxHeight = other->FMaxHeight;
    FMaxWidth = other->FMaxWidth;
    FMinHeight = other->FMinHeight;
    FMinWidth = other->FMinWidth;
    if (OnChange) OnChange(this);
    return;
  }
  inherited::Assign(Source);
}

VCL_PUBLISHED(TSizeConstraints, TPersistent) {
  p.Property("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight)
      .Default(0);
  p.Property("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth).Default(0);
  p.Property("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight)
      .Default(0);
  p.Property("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth).Default(0);
}

// --- TKeptEntries -------------------------------------------------------------------------------

const std::vector<const char*>& TKeptEntries::Names() {
  static const std::vector<const char*> names{"DesignSize", "ExplicitLeft", "ExplicitTop",
                                              "ExplicitWidth", "ExplicitHeight"};
  return names;
}

const std::vector<int32_t>* TKeptEntries::Find(const char* Name) const {
  for (const auto& [name, values] : FEntries)
    if (std::strcmp(name, Name) == 0) return &values;
  return nullptr;
}

void TKeptEntries::Set(const char* Name, std::vector<int32_t> Values) {
  for (auto& [name, values] : FEntries)
    if (std::strcmp(name, Name) == 0) {
      values = std::move(Values);
      return;
    }
  FEntries.emplace_back(Name, std::move(Values));
}

void TKeptEntries::Define(TFiler* Filer) {
  for (const char* name : Names()) {
    const bool isList = std::strcmp(name, "DesignSize") == 0;
    auto read = [this, name, isList](TReader* r) {
      std::vector<int32_t> values;
      if (isList) {
        r->ReadListBegin();
        while (!r->EndOfList()) values.push_back(r->ReadInteger());
        r->ReadListEnd();
      } else {
        values.push_back(r->ReadInteger());
      }
      Set(name, std::move(values));
    };
    auto write = [this, name, isList](TWriter* w) {
      const std::vector<int32_t>& values = *Find(name);
      if (!isList) {
        w->WriteInteger(values.front());
        return;
      }
      w->WriteListBegin();
      for (int32_t v : values) w->WriteInteger(v);
      w->WriteListEnd();
    };
    const std::vector<int32_t>* kept = Find(name);
    Filer->DefineProperty(name, TReaderProc::FromFunction(read), TWriterProc::FromFunction(write),
                          kept != nullptr && (isList || !kept->empty()));
  }
}

}  // namespace vcl
