// The property inspector: the entries of the selected components, each served by the
// editor the registry gives for it, and the window that shows and edits them.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "vcl/controls/Buttons.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/design/DsgnIntf.h"
#include "vcl/window/Forms.h"

namespace designer {

using vcl::String;

// The entries, as a tree: sub-properties (paSubProperties) unfold below their entry.
class TInspectorModel {
 public:
  struct TRow {
    vcl::TPropertyEditor* Editor = nullptr;
    int Level = 0;
    bool Expandable = false;
    bool Expanded = false;
    String Name;
    String Value;  // empty while the selected components differ
    vcl::TPropertyAttributes Attributes;
  };

  // Which entries show: every one (the command line), the properties or the events; each
  // in alphabetical order.
  enum class TPage { All, Properties, Events };

  TInspectorModel() = default;
  ~TInspectorModel();
  TInspectorModel(const TInspectorModel&) = delete;
  TInspectorModel& operator=(const TInspectorModel&) = delete;

  // Lists the editors for the selection (entries without paMultiSelect are left out while
  // several components are selected).
  void SetSelection(vcl::IFormDesigner* Designer, const std::vector<vcl::TPersistent*>& Selection);
  void Clear();
  const std::vector<vcl::TPersistent*>& Selection() const { return FSelection; }
  TPage Page() const { return FPage; }
  void SetPage(TPage Value);

  // The rows shown, top to bottom.
  const std::vector<TRow>& Rows() const { return FRows; }
  // The row of an entry by its path of names ("Font.Style.fsBold"), unfolding the entries
  // on the way; -1 when there is none.
  int Find(const String& Path);

  void Expand(int Row);
  void Collapse(int Row);
  // Writes a typed or chosen value (the editor's SetValue), then reads every value again.
  // A read-only entry refuses typing (EPropertyError "Property is read-only").
  void SetValue(int Row, const String& Value);
  // The ellipsis button or a double click (the editor's Edit).
  void Edit(int Row);
  // The value list, sorted when the editor asks for it (paSortList).
  std::vector<String> ValueList(int Row);
  // Reads every value again (after a change anywhere).
  void Refresh();

  // After every change of the rows or their values.
  std::function<void()> OnChanged;
  // What to show for an unset top-level entry of a component when its document knows
  // better (an unresolved reference); empty for nothing.
  std::function<String(vcl::TPersistent*, const String& Property)> KeptValue;
  // After a top-level entry was set (typed, chosen or from its dialog), per component.
  std::function<void(vcl::TPersistent*, const String& Property)> OnValueSet;

 private:
  struct TNode {
    std::unique_ptr<vcl::TPropertyEditor> Editor;
    int Level = 0;
    bool Expanded = false;
    bool ChildrenMade = false;
    std::vector<std::unique_ptr<TNode>> Children;
  };
  void Rebuild();
  void Flatten(const std::vector<std::unique_ptr<TNode>>& Nodes);
  TNode& NodeAt(int Row);
  void MakeChildren(TNode& Node);
  String KeptValueOf(const TNode& Node) const;
  void ValueSet(const TNode& Node);

  // The entry is Name and a selected component is inherited (its name is its ancestor's).
  bool RenamesInherited(const String& Property) const;
  vcl::IFormDesigner* FDesigner = nullptr;
  std::vector<vcl::TPersistent*> FSelection;
  std::vector<std::unique_ptr<TNode>> FNodes;
  std::vector<TNode*> FVisible;
  std::vector<TRow> FRows;
  TPage FPage = TPage::All;
};

// The grid of entries: names on the left, values on the right, an edit field over the
// selected value, a drop-down button for value lists and an ellipsis button for dialogs.
class TInspectorGrid : public vcl::TCustomControl {
 public:
  explicit TInspectorGrid(vcl::TComponent* AOwner, TInspectorModel& Model);
  ~TInspectorGrid() override;

  static constexpr int RowHeight = 18;
  int NameWidth() const { return FNameWidth; }
  int SelectedRow() const { return FSelected; }
  // The first row shown; the wheel and the row keys scroll.
  int TopRow() const { return FTopRow; }
  void SetTopRow(int Row);
  // The rows that fit the grid's height.
  int VisibleRows() const;
  void SelectRow(int Row);
  // Rebuilds the in-place controls from the model (after it changed).
  void ModelChanged();

  vcl::TEdit* ValueEdit() const { return FEdit; }
  vcl::TSpeedButton* ListButton() const { return FListButton; }
  vcl::TSpeedButton* DialogButton() const { return FDialogButton; }
  vcl::TListBox* ValueListBox() const { return FList; }
  // The rectangle of a row's value, in the grid's client coordinates.
  vcl::TRect ValueRect(int Row) const;
  vcl::TRect NameRect(int Row) const;

  // Opens the value list of the selected row below it; CommitList takes the list's item.
  void DropDown();
  void CommitEdit();
  // The ellipsis button's editor, as Ctrl+Return runs it.
  void OpenDialog();

 protected:
  void CreateParams(vcl::TCreateParams& Params) override;
  void Paint() override;
  void KeyDown(vcl::Word& Key, vcl::TShiftState Shift) override;
  void KeyUp(vcl::Word& Key, vcl::TShiftState Shift) override;
  void WMVScroll(vcl::TWMVScroll& Message) override;
  void MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  void Resize() override;
  bool DoMouseWheel(vcl::TShiftState Shift, int WheelDelta, vcl::TPoint MousePos) override;

 private:
  void PlaceInPlaceControls();
  void UpdateScrollBar();
  // Moves the selection by Delta rows (the arrow and page keys), keeping it in sight.
  void StepRow(int Delta);
  void EditKeyDown(vcl::TObject* Sender, vcl::Word& Key, vcl::TShiftState Shift);
  void EditChange(vcl::TObject* Sender);
  void EditKeyUp(vcl::TObject* Sender, vcl::Word& Key, vcl::TShiftState Shift);
  void ListButtonClick(vcl::TObject* Sender);
  void DialogButtonClick(vcl::TObject* Sender);
  void ListClick(vcl::TObject* Sender);
  void ListKeyDown(vcl::TObject* Sender, vcl::Word& Key, vcl::TShiftState Shift);
  void CloseList();
  // Runs an editor operation; its error is shown, not thrown into the message loop.
  void Guarded(const std::function<void()>& Action);

  TInspectorModel& FModel;
  int FSelected = -1;
  int FNameWidth = 130;
  int FTopRow = 0;
  bool FUpdating = false;
  bool FDialogOnKeyUp = false;  // Ctrl+Return went down
  vcl::TEdit* FEdit = nullptr;
  vcl::TSpeedButton* FListButton = nullptr;
  vcl::TSpeedButton* FDialogButton = nullptr;
  vcl::TListBox* FList = nullptr;
};

}  // namespace designer
