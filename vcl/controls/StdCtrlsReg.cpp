// Published properties of the standard controls, in the platform's declaration order (the
// order form files list them in).
#include "vcl/window/Menus.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/controls/StdCtrlsPublish.h"
#include "vcl/controls/StdCtrlsStaticText.h"

namespace vcl {

// The body between the braces runs against a class builder p, and each call on it adds one
// published property or event. An empty body like this one still records the class and its
// ancestor, but publishes nothing: the TCustom classes leave it to their descendants to choose
// what to show, as is usual in the VCL.
VCL_PUBLISHED(TCustomLabel, TGraphicControl) {}

VCL_PUBLISHED(TLabel, TCustomLabel) {
  publish::Align(p);
  p.Property("Alignment", &TLabel::Alignment, &TLabel::SetAlignment).Default(taLeftJustify);
  publish::Anchors(p);
  publish::BiDiMode(p);
  p.Property("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize).Default(true);
  publish::Caption(p);
  publish::Color(p);
  publish::Constraints(p);
  publish::DragCursor(p);
  publish::DragMode(p);
  publish::Enabled(p);
  p.Property("FocusControl", &TLabel::FocusControl, &TLabel::SetFocusControl);
  publish::Font(p);
  p.Property("Layout", &TLabel::Layout, &TLabel::SetLayout).Default(tlTop);
  publish::ParentBiDiMode(p);
  publish::ParentColor(p);
  publish::ParentFont(p);
  publish::ParentShowHint(p);
  publish::PopupMenu(p);
  p.Property("ShowAccelChar", &TLabel::ShowAccelChar, &TLabel::SetShowAccelChar).Default(true);
  publish::ShowHint(p);
  p.Property("Transparent", &TLabel::Transparent, &TLabel::SetTransparent).Default(false);
  publish::Visible(p);
  p.Property("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap).Default(false);
  publish::MouseEvents(p);
}

VCL_PUBLISHED(TCustomGroupBox, TCustomControl) {}

VCL_PUBLISHED(TGroupBox, TCustomGroupBox) {
  publish::Align(p);
  publish::Anchors(p);
  publish::BiDiMode(p);
  publish::Caption(p);
  publish::Color(p);
  publish::Constraints(p);
  publish::Ctl3D(p);
  publish::DragCursor(p);
  publish::DragMode(p);
  publish::Enabled(p);
  publish::Font(p);
  publish::ParentBiDiMode(p);
  publish::ParentColor(p);
  publish::ParentCtl3D(p);
  publish::ParentFont(p);
  publish::ParentShowHint(p);
  publish::PopupMenu(p);
  publish::ShowHint(p);
  publish::TabOrder(p);
  publish::TabStop(p, false);
  publish::Visible(p);
  publish::MouseEvents(p);
  publish::FocusEvents(p);
}

// TButton and TCheckBox both name this class as their ancestor. Since it publishes nothing, each
// of them lists even the properties they have in common.
VCL_PUBLISHED(TButtonControl, TCustomControl) {}

VCL_PUBLISHED(TButton, TButtonControl) {
  auto unlinked = [](TButton& b) { return !b.ActionLinked(); };
  p.Property("Action", &TButton::Action, &TButton::SetAction);
  publish::Anchors(p);
  publish::BiDiMode(p);
  p.Property("Cancel", &TButton::Cancel, &TButton::SetCancel).Default(false);
  publish::Caption(p).Stored(unlinked);
  p.Property("Default", &TButton::Default, &TButton::SetDefault).Default(false);
  publish::Constraints(p);
  publish::DragCursor(p);
  publish::DragMode(p);
  publish::Enabled(p).Stored(unlinked);
  publish::Font(p);
  p.Property("ModalResult", &TButton::ModalResult, &TButton::SetModalResult)
      .Type(ModalResultTypeInfo())
      .Default(0);
  publish::ParentBiDiMode(p);
  publish::ParentFont(p);
  publish::ParentShowHint(p);
  publish::PopupMenu(p);
  publish::ShowHint(p);
  publish::TabOrder(p);
  publish::TabStop(p, true);
  publish::Visible(p);
  publish::MouseEvents(p);
  publish::FocusEvents(p);
  publish::KeyEvents(p);
}

VCL_PUBLISHED(TCheckBox, TButtonControl) {
  p.Property("Alignment", &TCheckBox::Alignment, &TCheckBox::SetAlignment).Default(taRightJustify);
  p.Property("AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed).Default(false);
  publish::Anchors(p);
  publish::BiDiMode(p);
  publish::Caption(p);
  p.Property("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked)
      .Default(false)
      .Stored([](TCheckBox& c) { return c.State() != cbGrayed; });
  publish::Color(p);
  publish::Constraints(p);
  publish::Ctl3D(p);
  publish::DragCursor(p);
  publish::DragMode(p);
  publish::Enabled(p);
  publish::Font(p);
  publish::ParentBiDiMode(p);
  publish::ParentColor(p);
  publish::ParentCtl3D(p);
  publish::ParentFont(p);
  publish::ParentShowHint(p);
  publish::PopupMenu(p);
  publish::ShowHint(p);
  p.Property("State", &TCheckBox::State, &TCheckBox::SetState).Default(cbUnchecked);
  publish::TabOrder(p);
  publish::TabStop(p, true);
  publish::Visible(p);
  publish::MouseEvents(p);
  publish::FocusEvents(p);
  publish::KeyEvents(p);
}

VCL_PUBLISHED(TCustomEdit, TCustomControl) {}

VCL_PUBLISHED(TEdit, TCustomEdit) {
  publish::Anchors(p);
  publish::BiDiMode(p);
  p.Property("AutoSelect", &TEdit::AutoSelect, &TEdit::SetAutoSelect).Default(true);
  p.Property("AutoSize", &TEdit::AutoSize, &TEdit::SetAutoSize).Default(true);
  publish::BorderStyle(p);
  p.Property("CharCase", &TEdit::CharCase, &TEdit::SetCharCase).Default(ecNormal);
  publish::Color(p, clWindow);
  publish::Constraints(p);
  publish::Ctl3D(p);
  publish::DragCursor(p);
  publish::DragMode(p);
  publish::Enabled(p);
  publish::Font(p);
  p.Property("HideSelection", &TEdit::HideSelection, &TEdit::SetHideSelection).Default(true);
  p.Property("MaxLength", &TEdit::MaxLength, &TEdit::SetMaxLength).Default(0);
  p.Property("OEMConvert", &TEdit::OEMConvert, &TEdit::SetOEMConvert).Default(false);
  publish::ParentBiDiMode(p);
  publish::ParentColor(p, false);
  publish::ParentCtl3D(p);
  publish::ParentFont(p);
  publish::ParentShowHint(p);
  p.Property("PasswordChar", &TEdit::PasswordChar, &TEdit::SetPasswordChar).Default('\0');
  publish::PopupMenu(p);
  p.Property("ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly).Default(false);
  publish::ShowHint(p);
  publish::TabOrder(p);
  publish::TabStop(p, true);
  publish::Text(p);
  publish::Visible(p);
  p.Event("OnChange", &TEdit::OnChange);
  publish::MouseEvents(p);
  publish::FocusEvents(p);
  publish::KeyEvents(p);
}

VCL_PUBLISHED(TCustomMemo, TCustomEdit) {}

VCL_PUBLISHED(TMemo, TCustomMemo) {
  publish::Align(p);
  p.Property("Alignment", &TMemo::Alignment, &TMemo::SetAlignment).Default(taLeftJustify);
  publish::Anchors(p);
  publish::BiDiMode(p);
  publish::BorderStyle(p);
  publish::Color(p, clWindow);
  publish::Constraints(p);
  publish::Ctl3D(p);
  publish::DragCursor(p);
  publish::DragMode(p);
  publish::Enabled(p);
  publish::Font(p);
  p.Property("HideSelection", &TMemo::HideSelection, &TMemo::SetHideSelection).Default(true);
  p.Property("Lines", &TMemo::Lines, &TMemo::SetLines);
  p.Property("MaxLength", &TMemo::MaxLength, &TMemo::SetMaxLength).Default(0);
  p.Property("OEMConvert", &TMemo::OEMConvert, &TMemo::SetOEMConvert).Default(false);
  publish::ParentBiDiMode(p);
  publish::ParentColor(p, false);
  publish::ParentCtl3D(p);
  publish::ParentFont(p);
  publish::ParentShowHint(p);
  publish::PopupMenu(p);
  p.Property("ReadOnly", &TMemo::ReadOnly, &TMemo::SetReadOnly).Default(false);
  p.Property("ScrollBars", &TMemo::ScrollBars, &TMemo::SetScrollBars).Default(ssNone);
  publish::ShowHint(p);
  publish::TabOrder(p);
  publish::TabStop(p, true);
  publish::Visible(p);
  p.Property("WantReturns", &TMemo::WantReturns, &TMemo::SetWantReturns).Default(true);
  p.Property("WantTabs", &TMemo::WantTabs, &TMemo::SetWantTabs).Default(false);
  p.Property("WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap).Default(true);
  p.Event("OnChange", &TMemo::OnChange);
  publish::MouseEvents(p);
  publish::FocusEvents(p);
  publish::KeyEvents(p);
}

VCL_PUBLISHED(TCustomListBox, TCustomControl) {}

VCL_PUBLISHED(TListBox, TCustomListBox) {
  publish::Align(p);
  publish::Anchors(p);
  publish::BiDiMode(p);
  publish::BorderStyle(p);
  publish::Color(p, clWindow);
  p.Property("Columns", &TListBox::Columns, &TListBox::SetColumns).Default(0);
  publish::Constraints(p);
  publish::Ctl3D(p);
  publish::DragCursor(p);
  publish::DragMode(p);
  publish::Enabled(p);
  p.Property("ExtendedSelect", &TListBox::ExtendedSelect, &TListBox::SetExtendedSelect)
      .Default(true);
  publish::Font(p);
  p.Property("IntegralHeight", &TListBox::IntegralHeight, &TListBox::SetIntegralHeight)
      .Default(false);
  p.Property("ItemHeight", &TListBox::ItemHeight, &TListBox::SetItemHeight).Default(16);
  p.Property("Items", &TListBox::Items, &TListBox::SetItems);
  p.Property("MultiSelect", &TListBox::MultiSelect, &TListBox::SetMultiSelect).Default(false);
  publish::ParentBiDiMode(p);
  publish::ParentColor(p, false);
  publish::ParentCtl3D(p);
  publish::ParentFont(p);
  publish::ParentShowHint(p);
  publish::PopupMenu(p);
  publish::ShowHint(p);
  p.Property("Sorted", &TListBox::Sorted, &TListBox::SetSorted).Default(false);
  p.Property("Style", &TListBox::Style, &TListBox::SetStyle).Default(lbStandard);
  publish::TabOrder(p);
  publish::TabStop(p, true);
  p.Property("TabWidth", &TListBox::TabWidth, &TListBox::SetTabWidth).Default(0);
  publish::Visible(p);
  publish::MouseEvents(p);
  p.Event("OnDrawItem", &TListBox::OnDrawItem);
  p.Event("OnMeasureItem", &TListBox::OnMeasureItem);
  publish::FocusEvents(p);
  publish::KeyEvents(p);
}

// This list class publishes nothing, yet it needs its own block because RegisterStdCtrlsUnit asks
// for its class information too.
VCL_PUBLISHED(TComboListBox, TCustomListBox) {}

VCL_PUBLISHED(TCustomComboBox, TCustomControl) {}

VCL_PUBLISHED(TComboBox, TCustomComboBox) {
  p.Property("Style", &TComboBox::Style, &TComboBox::SetStyle).Default(csDropDown);
  publish::Anchors(p);
  publish::BiDiMode(p);
  publish::Color(p, clWindow);
  publish::Constraints(p);
  publish::Ctl3D(p);
  publish::DragCursor(p);
  publish::DragMode(p);
  p.Property("DropDownCount", &TComboBox::DropDownCount, &TComboBox::SetDropDownCount).Default(8);
  publish::Enabled(p);
  publish::Font(p);
  p.Property("ItemHeight", &TComboBox::ItemHeight, &TComboBox::SetItemHeight).Default(16);
  p.Property("Items", &TComboBox::Items, &TComboBox::SetItems);
  p.Property("MaxLength", &TComboBox::MaxLength, &TComboBox::SetMaxLength).Default(0);
  publish::ParentBiDiMode(p);
  publish::ParentColor(p, false);
  publish::ParentCtl3D(p);
  publish::ParentFont(p);
  publish::ParentShowHint(p);
  publish::PopupMenu(p);
  publish::ShowHint(p);
  p.Property("Sorted", &TComboBox::Sorted, &TComboBox::SetSorted).Default(false);
  publish::TabOrder(p);
  publish::TabStop(p, true);
  publish::Text(p);
  publish::Visible(p);
  p.Event("OnChange", &TComboBox::OnChange);
  publish::MouseEvents(p);
  p.Event("OnDrawItem", &TComboBox::OnDrawItem);
  p.Event("OnDropDown", &TComboBox::OnDropDown);
  p.Event("OnCloseUp", &TComboBox::OnCloseUp);
  p.Event("OnSelect", &TComboBox::OnSelect);
  p.Event("OnMeasureItem", &TComboBox::OnMeasureItem);
  publish::FocusEvents(p);
  publish::KeyEvents(p);
}

void RegisterStdCtrlsUnit() {
  ClassInfoOf<TCustomLabel>();
  ClassInfoOf<TLabel>();
  ClassInfoOf<TCustomGroupBox>();
  ClassInfoOf<TGroupBox>();
  ClassInfoOf<TButtonControl>();
  ClassInfoOf<TButton>();
  ClassInfoOf<TCheckBox>();
  ClassInfoOf<TCustomEdit>();
  ClassInfoOf<TEdit>();
  ClassInfoOf<TCustomMemo>();
  ClassInfoOf<TMemo>();
  ClassInfoOf<TCustomListBox>();
  ClassInfoOf<TListBox>();
  ClassInfoOf<TComboListBox>();
  ClassInfoOf<TCustomComboBox>();
  ClassInfoOf<TComboBox>();
  RegisterStdCtrlsStaticText();
}

}  // namespace vcl
