// Publishing the common inherited properties and events of controls, typed and checked by
// the compiler: one function a property, with the platform's name, type, default and
// stored rule, and bundles for the lists that go together. For VCL_PUBLISHED bodies, in the
// order the form file writes them:
//
//   VCL_PUBLISHED(TMyEdit, vcl::TCustomEdit) {
//     vcl::publish::Color(p, vcl::clWindow);
//     vcl::publish::Font(p);
//     vcl::publish::TabStop(p, true);
//     vcl::publish::KeyEvents(p);
//   }
//
// Each returns the property's builder: chain .Default(...) to redeclare a default.
#pragma once

#include <type_traits>

#include "vcl/core/TypInfo.h"
#include "vcl/graphics/Graphics.h"
#include "vcl/window/Controls.h"

namespace vcl::publish {

template <class T>
TPropBuilder<T> Align(TClassBuilder<T>& p) {
  return p.Property("Align", &TControl::Align, &TControl::SetAlign).Default(alNone);
}
template <class T>
TPropBuilder<T> Anchors(TClassBuilder<T>& p) {
  return p.Property("Anchors", &TControl::Anchors, &TControl::SetAnchors)
      .Default(TAnchors{akLeft, akTop});
}
template <class T>
TPropBuilder<T> BiDiMode(TClassBuilder<T>& p) {
  return p.Property("BiDiMode", &TControl::BiDiMode, &TControl::SetBiDiMode)
      .Default(bdLeftToRight)
      .Stored(&TControl::IsBiDiModeStored);
}
template <class T>
TPropBuilder<T> ParentBiDiMode(TClassBuilder<T>& p) {
  return p.Property("ParentBiDiMode", &TControl::ParentBiDiMode, &TControl::SetParentBiDiMode)
      .Default(true);
}
template <class T>
TPropBuilder<T> Constraints(TClassBuilder<T>& p) {
  return p.Property("Constraints", &TControl::Constraints, &TControl::SetConstraints);
}
template <class T>
TPropBuilder<T> Caption(TClassBuilder<T>& p) {
  return p.Property("Caption", &TControl::Caption, &TControl::SetCaption);
}
template <class T>
TPropBuilder<T> Text(TClassBuilder<T>& p) {
  return p.Property("Text", &TControl::Text, &TControl::SetText);
}
template <class T>
TPropBuilder<T> Color(TClassBuilder<T>& p, TColor def = clBtnFace) {
  return p.Property("Color", &TControl::Color, &TControl::SetColor)
      .Type(TColorTypeInfo())
      .Default(clWindow)
      .Stored(&TControl::IsColorStored)
      .Default(def);
}
template <class T>
TPropBuilder<T> Cursor(TClassBuilder<T>& p) {
  return p.Property("Cursor", &TControl::Cursor, &TControl::SetCursor)
      .Type(CursorTypeInfo())
      .Default(crDefault);
}
template <class T>
TPropBuilder<T> DragCursor(TClassBuilder<T>& p) {
  return p.Property("DragCursor", &TControl::DragCursor, &TControl::SetDragCursor)
      .Type(CursorTypeInfo())
      .Default(crDrag);
}
template <class T>
TPropBuilder<T> DragMode(TClassBuilder<T>& p) {
  return p.Property("DragMode", &TControl::DragMode, &TControl::SetDragMode).Default(dmManual);
}
template <class T>
TPropBuilder<T> Enabled(TClassBuilder<T>& p) {
  return p.Property("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
}
template <class T>
TPropBuilder<T> Font(TClassBuilder<T>& p) {
  return p.Property("Font", &TControl::Font, &TControl::SetFont).Stored(&TControl::IsFontStored);
}
template <class T>
TPropBuilder<T> Hint(TClassBuilder<T>& p) {
  return p.Property("Hint", &TControl::Hint, &TControl::SetHint);
}
template <class T>
TPropBuilder<T> HelpContext(TClassBuilder<T>& p) {
  return p.Property("HelpContext", &TControl::HelpContext, &TControl::SetHelpContext).Default(0);
}
template <class T>
TPropBuilder<T> ParentColor(TClassBuilder<T>& p, bool def = true) {
  return p.Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor)
      .Default(true)
      .Default(def);
}
template <class T>
TPropBuilder<T> ParentFont(TClassBuilder<T>& p) {
  return p.Property("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true);
}
template <class T>
TPropBuilder<T> ParentShowHint(TClassBuilder<T>& p) {
  return p.Property("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint)
      .Default(true);
}
template <class T>
TPropBuilder<T> PopupMenu(TClassBuilder<T>& p) {
  return p.Property("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
}
template <class T>
TPropBuilder<T> ShowHint(TClassBuilder<T>& p) {
  return p.Property("ShowHint", &TControl::ShowHint, &TControl::SetShowHint)
      .Stored(&TControl::IsShowHintStored);
}
template <class T>
TPropBuilder<T> Visible(TClassBuilder<T>& p) {
  return p.Property("Visible", &TControl::Visible, &TControl::SetVisible).Default(true);
}
template <class T>
TPropBuilder<T> TabOrder(TClassBuilder<T>& p) {
  static_assert(std::is_base_of_v<TWinControl, T>, "a windowed control's property");
  return p.Property("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder)
      .Type(TabOrderTypeInfo())
      .Default(-1);
}
template <class T>
TPropBuilder<T> TabStop(TClassBuilder<T>& p, bool def = false) {
  static_assert(std::is_base_of_v<TWinControl, T>, "a windowed control's property");
  return p.Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop)
      .Default(false)
      .Default(def);
}
template <class T>
TPropBuilder<T> Ctl3D(TClassBuilder<T>& p) {
  static_assert(std::is_base_of_v<TWinControl, T>, "a windowed control's property");
  return p.Property("Ctl3D", &TWinControl::Ctl3D, &TWinControl::SetCtl3D)
      .Stored(&TWinControl::IsCtl3DStored);
}
template <class T>
TPropBuilder<T> ParentCtl3D(TClassBuilder<T>& p) {
  static_assert(std::is_base_of_v<TWinControl, T>, "a windowed control's property");
  return p.Property("ParentCtl3D", &TWinControl::ParentCtl3D, &TWinControl::SetParentCtl3D)
      .Default(true);
}
// The events: each publishes the control's event of that name.
#define VCL_PUBLISH_EVENT(Name, Class)                                     \
  template <class T>                                                       \
  TPropBuilder<T> Name(TClassBuilder<T>& p) {                              \
    static_assert(std::is_base_of_v<Class, T>, "an event of " #Class "s"); \
    return p.Event(#Name, &Class::Name);                                   \
  }
VCL_PUBLISH_EVENT(OnEnter, TWinControl)
VCL_PUBLISH_EVENT(OnExit, TWinControl)
VCL_PUBLISH_EVENT(OnKeyDown, TWinControl)
VCL_PUBLISH_EVENT(OnKeyPress, TWinControl)
VCL_PUBLISH_EVENT(OnKeyUp, TWinControl)
VCL_PUBLISH_EVENT(OnMouseWheel, TWinControl)
VCL_PUBLISH_EVENT(OnClick, TControl)
VCL_PUBLISH_EVENT(OnDblClick, TControl)
VCL_PUBLISH_EVENT(OnMouseDown, TControl)
VCL_PUBLISH_EVENT(OnMouseMove, TControl)
VCL_PUBLISH_EVENT(OnMouseUp, TControl)
VCL_PUBLISH_EVENT(OnDragDrop, TControl)
VCL_PUBLISH_EVENT(OnDragOver, TControl)
VCL_PUBLISH_EVENT(OnStartDrag, TControl)
VCL_PUBLISH_EVENT(OnEndDrag, TControl)
VCL_PUBLISH_EVENT(OnResize, TControl)
VCL_PUBLISH_EVENT(OnContextPopup, TControl)
#undef VCL_PUBLISH_EVENT

// --- Bundles
// --------------------------------------------------------------------------------------

// OnClick, OnDblClick, the drag events and the mouse events, in the platform's order.
template <class T>
void MouseEvents(TClassBuilder<T>& p) {
  // The names run alphabetically. All nine belong to TControl, so the bundle also suits controls
  // without a window. OnMouseWheel is left out because it needs a TWinControl, and OnResize and
  // OnContextPopup must be published separately.
  OnClick(p);
  OnDblClick(p);
  OnDragDrop(p);
  OnDragOver(p);
  OnEndDrag(p);
  OnMouseDown(p);
  OnMouseMove(p);
  OnMouseUp(p);
  OnStartDrag(p);
}
template <class T>
void FocusEvents(TClassBuilder<T>& p) {
  // Both events assert a TWinControl base, so calling this bundle for another class fails to
  // compile.
  OnEnter(p);
  OnExit(p);
}
template <class T>
void KeyEvents(TClassBuilder<T>& p) {
  // Needs a TWinControl as well, through the asserts in the three event functions.
  OnKeyDown(p);
  OnKeyPress(p);
  OnKeyUp(p);
}

}  // namespace vcl::publish
