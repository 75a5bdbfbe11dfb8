// What the designer shows for an object whose class it does not have: a box at the object's
// bounds with its name and class (a control), or an icon (a component without a window).
// The object itself, everything it holds included, stays in the document as it was read
// (TOriginalForm) and is written back unchanged; the placeholder only stands for it.
#pragma once

#include <vector>

#include "vcl/core/Classes.h"
#include "vcl/window/Controls.h"

namespace designer {

using vcl::String;

// What a placeholder of either kind knows of the object it stands for.
struct TKeptObjectInfo {
  String KeptName;   // the object's name in the file (its key in the document)
  String KeptClass;  // the class the file names
  // The object's properties as the file has them, one "Name = value" a line.
  std::vector<String> Lines;
  // The lines joined with "; ", as the inspector shows them.
  String Joined() const;
};

class TPlaceholderControl : public vcl::TCustomControl {
  VCL_DECLARE_CLASS(TPlaceholderControl);

 public:
  using inherited = vcl::TCustomControl;
  explicit TPlaceholderControl(vcl::TComponent* AOwner);
  TKeptObjectInfo& Info() { return FInfo; }
  const TKeptObjectInfo& Info() const { return FInfo; }

 protected:
  void Paint() override;

 private:
  TKeptObjectInfo FInfo;
};

class TPlaceholderComponent : public vcl::TComponent {
  VCL_DECLARE_CLASS(TPlaceholderComponent);

 public:
  using inherited = vcl::TComponent;
  explicit TPlaceholderComponent(vcl::TComponent* AOwner) : vcl::TComponent(AOwner) {}
  TKeptObjectInfo& Info() { return FInfo; }
  const TKeptObjectInfo& Info() const { return FInfo; }

 private:
  TKeptObjectInfo FInfo;
};

// The placeholder's information, or null for any other component.
TKeptObjectInfo* KeptObjectInfo(vcl::TComponent* Component);

// Registers both classes and their read-only inspector entries (KeptClass, KeptProperties).
void RegisterPlaceholders();

}  // namespace designer
