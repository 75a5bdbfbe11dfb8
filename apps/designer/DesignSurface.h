// The designing of one document on screen: selecting, placing, moving and sizing its
// components with the mouse and the keyboard.
//
// The designed controls are real controls in csDesigning state. The surface takes over
// their mouse and key messages (through their WindowProc, as a designer does) so that
// they never react to them; paint and every other message still reach them. Selected
// components get grab handles, and components without a window of their own get an icon
// on the design window. Handles and icons belong to the surface, not to the root, so they
// are never written to the form file.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "apps/designer/DesignDocument.h"
#include "apps/designer/PackageLoader.h"
#include "vcl/window/Controls.h"
#include "vcl/window/Forms.h"

namespace designer {

using vcl::TClass;
using vcl::TPoint;
using vcl::TRect;

class TDesignSurface;

// One of the eight handles around a selected control (0 top-left, then clockwise).
class TGrabHandle : public vcl::TCustomControl {
 public:
  TGrabHandle(TDesignSurface& Surface, int Position);
  int Position() const { return FPosition; }
  void SetActive(bool Value);  // black and sizing for a single selection, else grey
  static constexpr int Size = 6;

 protected:
  void Paint() override;
  void MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
  void MouseMove(vcl::TShiftState Shift, int X, int Y) override;
  void MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;

 private:
  TDesignSurface& FSurface;
  int FPosition;
  bool FActive = true;
};

// Stands for a component without a window on the design window, at its DesignInfo.
class TComponentIcon : public vcl::TCustomControl {
 public:
  TComponentIcon(TComponent* Component, std::unique_ptr<vcl::TBitmap> Picture);
  TComponent* Component() const { return FComponent; }
  static constexpr int Size = 28;

 protected:
  void Paint() override;

 private:
  TComponent* FComponent;
  std::unique_ptr<vcl::TBitmap> FPicture;
};

class TDesignSurface {
 public:
  TDesignSurface(TDesignDocument& Document, const TPackageManager* Packages);
  ~TDesignSurface();
  TDesignSurface(const TDesignSurface&) = delete;
  TDesignSurface& operator=(const TDesignSurface&) = delete;

  TDesignDocument& Document() const { return FDocument; }
  TComponent* Root() const { return FDocument.Root(); }
  // The window the root is designed in: the form itself, or a window showing the data
  // module's components.
  vcl::TCustomForm* Window() const { return FWindow; }
  void Show();

  // --- Selection --------------------------------------------------------------------------
  // Never empty: selecting nothing selects the root.
  const std::vector<TComponent*>& Selection() const { return FSelection; }
  bool IsSelected(const TComponent* Component) const;
  // Select(c) selects only c; Select(c, true) adds c, or takes it out when selected.
  void Select(TComponent* Component, bool Toggle = false);
  void SelectMany(const std::vector<TComponent*>& Components);
  void ClearSelection();
  std::function<void()> OnSelectionChanged;

  // --- Placing ----------------------------------------------------------------------------
  // The class the next click on the design window places (null: selecting).
  void SetTool(TClass Class) { FTool = Class; }
  TClass Tool() const { return FTool; }
  std::function<void()> OnToolUsed;

  // Creates a component of Class on the root, named Name (or a new name), inside Parent
  // (a control: the root form when null) at Bounds, given in Parent's client coordinates; an
  // empty Bounds keeps the control's own size at its top-left. A component without a
  // window is placed at Bounds' top-left on the design window. Selects it. Raises
  // EComponentError for a control on a data module or a parent that takes no controls.
  TComponent* Place(TClass Class, vcl::TWinControl* Parent, const TRect& Bounds,
                    const String& Name = {});
  // Moves (by dx, dy) or sizes (by dw, dh) every selected component but the root.
  void MoveSelection(int DX, int DY);
  void SizeSelection(int DW, int DH);
  // Deletes the selected components (never the root); selects the root.
  void DeleteSelection();

  // --- Undo, clipboard --------------------------------------------------------------------
  // Ctrl+Z and Ctrl+Y: the document one change back or forward; the components selected
  // before stay selected where they still exist. False when there was nothing to do.
  bool Undo();
  bool Redo();
  // Ctrl+C, Ctrl+X, Ctrl+V: the selected components as form-file text on the clipboard,
  // and the clipboard's components added to this document and selected.
  void CopySelection();
  void CutSelection();
  void Paste();

  // --- Grid and alignment -----------------------------------------------------------------
  // Placing, dragging and sizing snap to a grid of this many pixels (1: no grid).
  int GridSize() const { return FGridSize; }
  void SetGridSize(int Value);
  bool SnapToGrid() const { return FSnap; }
  void SetSnapToGrid(bool Value) { FSnap = Value; }
  enum class TAlign { Lefts, Rights, Tops, Bottoms, HorzCentres, VertCentres, Widths, Heights };
  // Lines up (or sizes alike) the selected controls with the first one selected.
  void AlignSelection(TAlign How);

  // A line on what is going on ("Button1 at 40, 48"), for the status line.
  std::function<void(const String&)> OnStatus;

  // --- Geometry ---------------------------------------------------------------------------
  // The component's outer rectangle in the design window's client coordinates.
  TRect BoundsInWindow(TComponent* Component) const;
  // The designed component under a point of the design window (the root when none).
  TComponent* ComponentAt(const TPoint& WindowPoint) const;
  // Owner is the root, or a frame on it (whose objects are designed too).
  bool IsDesignedOwner(const TComponent* Owner) const;
  // The designed component a control stands for (a control of its own, or a part of one).
  TComponent* DesignedComponentOf(vcl::TControl* Control) const;
  // The control that takes a new control placed on Component (a container, else the
  // container it sits in; the root form at last).
  vcl::TWinControl* ContainerFor(TComponent* Component) const;

  // Brings handles, icons and hooks up to date with the document.
  void Refresh();
  const std::vector<TComponentIcon*> Icons() const;
  const std::vector<TGrabHandle*> Handles() const;

  // The mouse and keys, in design window coordinates (the hooks and handles call these).
  void MouseDown(TComponent* Target, const TPoint& P, vcl::TShiftState Shift);
  void MouseMove(const TPoint& P, vcl::TShiftState Shift);
  void MouseUp(const TPoint& P);
  void KeyDown(vcl::Word Key, vcl::TShiftState Shift);
  void BeginSize(int HandlePosition, const TPoint& P);

 private:
  enum class TDrag { None, Move, Size, Band, Place };
  class TWatcher;

  bool HandleDesignMessage(vcl::TControl* Control, vcl::TMessage& Message);
  void Hook(vcl::TControl* Control);
  void HookTree(vcl::TWinControl* Parent);
  void Unhook();
  void UpdateHandles();
  void UpdateIcons();
  void UpdateBand(const TRect& R);
  void RemoveBand();
  void KeepHelpersLast();
  void SetBoundsInWindow(TComponent* Component, const TRect& R);
  TPoint WindowPointOf(vcl::TControl* Control, const TPoint& ClientPoint) const;
  void Forget(TComponent* Component);
  void SelectionChanged();
  bool IsVisual(const TComponent* Component) const;
  int Snap(int Value) const;
  TPoint SnapPoint(const TPoint& P) const { return {Snap(P.X), Snap(P.Y)}; }
  bool StepBack(bool Forward);
  void Status(const String& Text);
  void ReportBounds();

  TDesignDocument& FDocument;
  const TPackageManager* FPackages;
  vcl::TCustomForm* FWindow = nullptr;
  bool FOwnWindow = false;  // the data module's window
  std::vector<TComponent*> FSelection;
  TClass FTool = nullptr;
  TWatcher* FWatcher = nullptr;

  std::map<vcl::TControl*, vcl::TWndMethod> FOriginalProcs;
  std::vector<vcl::TControlRef> FHandles;
  std::vector<vcl::TControlRef> FIcons;
  std::vector<vcl::TControlRef> FBand;  // four lines

  TDrag FDrag = TDrag::None;
  TPoint FDragOrigin;
  TPoint FDragLast;
  int FSizeHandle = -1;
  TRect FSizeStart;
  vcl::TWinControl* FPlaceParent = nullptr;
  bool FDragMoved = false;
  TPoint FMoveStart;  // the dragged component's top-left when the drag began
  int FGridSize = 8;
  bool FSnap = true;
};

}  // namespace designer
