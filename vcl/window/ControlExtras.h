// What every control carries besides its bounds: the size constraints (Constraints), the
// text direction (BiDiMode, kept for form files: the layer draws left to right), and the
// entries that later versions of the platform's designer write for a control and that the
// layer keeps as read (DesignSize, ExplicitLeft ...). Part of vcl/window/Controls.h.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "vcl/core/Classes.h"

namespace vcl {

enum TBiDiMode : uint8_t {
  bdLeftToRight,
  bdRightToLeft,
  bdRightToLeftNoAlign,
  bdRightToLeftReadingOnly
};
VCL_ENUM_INFO(TBiDiMode, "bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign",
              "bdRightToLeftReadingOnly");

using TConstraintSize = int32_t;

// The least and greatest width and height a control may take; 0 is no limit. A change
// calls OnChange (the control applies the limits to its bounds at once).
class TSizeConstraints : public TPersistent {
  VCL_DECLARE_CLASS(TSizeConstraints);

 public:
  using inherited = TPersistent;
  TSizeConstraints() = default;

  TConstraintSize MaxHeight() const { return FMaxHeight; }
  void SetMaxHeight(TConstraintSize Value) { Change(FMaxHeight, Value, &FMinHeight, true); }
  TConstraintSize MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(TConstraintSize Value) { Change(FMaxWidth, Value, &FMinWidth, true); }
  TConstraintSize MinHeight() const { return FMinHeight; }
  void SetMinHeight(TConstraintSize Value) { Change(FMinHeight, Value, &FMaxHeight, false); }
  TConstraintSize MinWidth() const { return FMinWidth; }
  void SetMinWidth(TConstraintSize Value) { Change(FMinWidth, Value, &FMaxWidth, false); }

  // A width (height) within the limits.
  int32_t ConstrainWidth(int32_t Width) const { return Constrain(Width, FMinWidth, FMaxWidth); }
  int32_t ConstrainHeight(int32_t Height) const {
    return Constrain(Height, FMinHeight, FMaxHeight);
  }
  bool Empty() const { return !FMinWidth && !FMinHeight && !FMaxWidth && !FMaxHeight; }

  void Assign(TPersistent* Source) override;
  TNotifyEvent OnChange;

 private:
  static int32_t Constrain(int32_t Value, int32_t Min, int32_t Max) {
    if (Max > 0 && Value > Max) Value = Max;
    if (Min > 0 && Value < Min) Value = Min;
    return Value;
  }
  // A negative value is no limit. A maximum below the minimum raises the minimum's partner
  // (and the other way round), so that the two never cross.
  void Change(TConstraintSize& Field, TConstraintSize Value, TConstraintSize* Other, bool IsMax);

  TConstraintSize FMaxHeight = 0;
  TConstraintSize FMaxWidth = 0;
  TConstraintSize FMinHeight = 0;
  TConstraintSize FMinWidth = 0;
};

// Entries of a form file that a control keeps as they were read and writes back unchanged:
// each a name and its integers (one for ExplicitLeft, two for DesignSize).
class TKeptEntries {
 public:
  // The entries kept (DesignSize, ExplicitLeft, ExplicitTop, ExplicitWidth, ExplicitHeight).
  static const std::vector<const char*>& Names();
  const std::vector<int32_t>* Find(const char* Name) const;
  void Set(const char* Name, std::vector<int32_t> Values);
  // Declares them to a filer: read when the file has them, written when kept.
  void Define(TFiler* Filer);

 private:
  std::vector<std::pair<const char*, std::vector<int32_t>>> FEntries;
};

}  // namespace vcl
