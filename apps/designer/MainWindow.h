// The designer's windows: the main window with its commands and the component palette,
// and the property inspector.
#pragma once

#include <vector>

#include "apps/designer/Designer.h"
#include "vcl/controls/Buttons.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/window/Forms.h"

namespace designer {

// Asks for a file name; false when the user cancels.
bool AskFileName(const String& Caption, const String& Prompt, String& Value);
// Asks for one of the choices; false when the user cancels.
bool AskChoice(const String& Caption, const std::vector<String>& Choices, int& Index);

class TInspectorWindow : public vcl::TForm {
 public:
  TInspectorWindow(vcl::TComponent* AOwner, TDesigner& Designer);
  // After the selection or the documents changed.
  void SelectionChanged();
  ~TInspectorWindow() override;
  TInspectorGrid* Grid() const { return FGrid; }
  vcl::TComboBox* ComponentList() const { return FComponents; }
  // The page buttons: "Properties" and "Events".
  vcl::TSpeedButton* PageButton(TInspectorModel::TPage Page) const;
  void ShowPage(TInspectorModel::TPage Page);

 protected:
  void Resize() override;

 private:
  void ComponentPicked(vcl::TObject* Sender);
  TDesigner& FDesigner;
  vcl::TComboBox* FComponents = nullptr;
  vcl::TSpeedButton* FPropertiesButton = nullptr;
  vcl::TSpeedButton* FEventsButton = nullptr;
  TInspectorGrid* FGrid = nullptr;
  std::vector<vcl::TComponent*> FListed;
};

class TMainWindow : public vcl::TForm {
 public:
  TMainWindow(vcl::TComponent* AOwner, TDesigner& Designer);
  ~TMainWindow() override;

  // Rebuilds the page buttons and the current page's component buttons.
  void PaletteChanged();
  void ShowPage(const String& Page);
  const String& CurrentPage() const { return FPage; }
  // The component buttons of the current page (the first one is the selection arrow).
  const std::vector<vcl::TSpeedButton*>& ComponentButtons() const { return FComponentButtons; }
  vcl::TSpeedButton* PageButton(const String& Page) const;
  void SetStatus(const String& Text);
  // "Ombrix Designer - OrderForm *": the current document, marked while it has unsaved
  // changes.
  void UpdateCaption();
  vcl::TLabel* StatusLine() const { return FStatus; }
  TInspectorWindow* InspectorWindow() const { return FInspector; }

  // The commands of the buttons.
  void NewForm();
  void NewDataModule();
  void OpenFile();
  void SaveFile();
  void SaveFileAs();
  void CloseFile();
  void LoadPackage();
  void UnloadPackage();
  void Undo();
  void Redo();
  void Cut();
  void Copy();
  void Paste();
  void AlignSelection();  // asks how
  void SetGrid();         // asks for the size

 protected:
  bool CloseQuery() override;

 private:
  vcl::TButton* AddCommand(const String& Caption, int Left, void (TMainWindow::*Action)(),
                           int Top = 4, int Width = 78);
  void PageClick(vcl::TObject* Sender);
  void ComponentClick(vcl::TObject* Sender);
  void ToolUsed();
  void Guarded(const std::function<void()>& Action);
  void ShowSurface(TDesignSurface& Surface);

  TDesigner& FDesigner;
  TInspectorWindow* FInspector = nullptr;
  std::vector<vcl::TSpeedButton*> FPageButtons;
  std::vector<vcl::TSpeedButton*> FComponentButtons;
  std::vector<vcl::TClass> FButtonClasses;  // beside FComponentButtons (null for the arrow)
  String FPage;
  vcl::TLabel* FStatus = nullptr;
};

}  // namespace designer
