// Helpers that publish the common inherited properties and events of controls with the
// platform's names, types, defaults and stored rules, for use inside VCL_PUBLISHED bodies:
//
//   VCL_PUBLISHED(TMyEdit, vcl::TCustomEdit) {
//     vcl::publish::Color(p, vcl::clWindow);
//     vcl::publish::Font(p);
//     vcl::publish::TabStop(p, true);
//     vcl::publish::KeyEvents(p);
//   }
#pragma once

#include "vcl/window/Controls.h"
#include "vcl/graphics/Graphics.h"
#include "vcl/controls/Menus.h"
#include "vcl/core/TypInfo.h"

namespace vcl::publish {

// Each publishes the inherited property through the control layer's table of common
// properties (PublishControlProperty), with the default the class declares.
template <class T>
void Align(TClassBuilder<T>& p) {
  PublishControlProperty(p, "Align");
}
template <class T>
void Anchors(TClassBuilder<T>& p) {
  PublishControlProperty(p, "Anchors");
}
template <class T>
void BorderStyle(TClassBuilder<T>& p) {
  p.Property("BorderStyle", &T::BorderStyle, &T::SetBorderStyle)
      .Type(BorderStyleTypeInfo())
      .Default(bsSingle);
}
template <class T>
void Caption(TClassBuilder<T>& p) {
  PublishControlProperty(p, "Caption");
}
template <class T>
void Text(TClassBuilder<T>& p) {
  PublishControlProperty(p, "Text");
}
// Stored while the control does not take its parent's colour.
template <class T>
void Color(TClassBuilder<T>& p, TColor def = clBtnFace) {
  PublishControlProperty(p, "Color").Default(def);
}
template <class T>
void Ctl3D(TClassBuilder<T>& p) {
  PublishControlProperty(p, "Ctl3D");
}
template <class T>
void DragCursor(TClassBuilder<T>& p) {
  PublishControlProperty(p, "DragCursor");
}
template <class T>
void DragMode(TClassBuilder<T>& p) {
  PublishControlProperty(p, "DragMode");
}
template <class T>
void Enabled(TClassBuilder<T>& p) {
  PublishControlProperty(p, "Enabled");
}
template <class T>
void Font(TClassBuilder<T>& p) {
  PublishControlProperty(p, "Font");
}
template <class T>
void ParentColor(TClassBuilder<T>& p, bool def = true) {
  PublishControlProperty(p, "ParentColor").Default(def);
}
template <class T>
void ParentCtl3D(TClassBuilder<T>& p) {
  PublishControlProperty(p, "ParentCtl3D");
}
template <class T>
void ParentFont(TClassBuilder<T>& p) {
  PublishControlProperty(p, "ParentFont");
}
template <class T>
void ParentShowHint(TClassBuilder<T>& p) {
  PublishControlProperty(p, "ParentShowHint");
}
template <class T>
void PopupMenu(TClassBuilder<T>& p) {
  PublishControlProperty(p, "PopupMenu");
}
template <class T>
void ShowHint(TClassBuilder<T>& p) {
  PublishControlProperty(p, "ShowHint");
}
template <class T>
void TabOrder(TClassBuilder<T>& p) {
  PublishControlProperty(p, "TabOrder");
}
template <class T>
void TabStop(TClassBuilder<T>& p, bool def) {
  PublishControlProperty(p, "TabStop").Default(def);
}
template <class T>
void Visible(TClassBuilder<T>& p) {
  PublishControlProperty(p, "Visible");
}

// OnClick, OnDblClick, the drag events and the mouse events, in the platform's order.
template <class T>
void MouseEvents(TClassBuilder<T>& p) {
  for (const char* e : {"OnClick", "OnDblClick", "OnDragDrop", "OnDragOver", "OnEndDrag",
                        "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnStartDrag"})
    PublishControlProperty(p, e);
}
template <class T>
void FocusEvents(TClassBuilder<T>& p) {
  PublishControlProperty(p, "OnEnter");
  PublishControlProperty(p, "OnExit");
}
template <class T>
void KeyEvents(TClassBuilder<T>& p) {
  PublishControlProperty(p, "OnKeyDown");
  PublishControlProperty(p, "OnKeyPress");
  PublishControlProperty(p, "OnKeyUp");
}

}  // namespace vcl::publish
