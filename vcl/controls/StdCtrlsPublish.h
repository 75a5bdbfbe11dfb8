// Publishing inherited properties of the standard controls: the common ones of every
// control (vcl/window/Publish.h) and the border style of the edits, lists and panels.
#pragma once

#include "vcl/window/Controls.h"
#include "vcl/window/Publish.h"

namespace vcl::publish {

template <class T>
void BorderStyle(TClassBuilder<T>& p) {
  p.Property("BorderStyle", &T::BorderStyle, &T::SetBorderStyle)
      .Type(BorderStyleTypeInfo())
      .Default(bsSingle);
}

}  // namespace vcl::publish
