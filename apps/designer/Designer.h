// The designer's working state, shared by its windows and its command line: the loaded
// packages, the open documents with their design surfaces, the current selection and the
// inspector's entries for it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "apps/designer/DesignDocument.h"
#include "apps/designer/DesignSurface.h"
#include "apps/designer/Inspector.h"
#include "apps/designer/PackageLoader.h"

namespace designer {

// Registers the layer's own components on the palette ("Standard", "Additional",
// "System", "Data Access") and the host's editors (string lists); once.
void RegisterHostComponents();

class TDesigner {
 public:
  TDesigner();
  ~TDesigner();  // closes every document, then unloads every package
  TDesigner(const TDesigner&) = delete;
  TDesigner& operator=(const TDesigner&) = delete;

  TPackageManager& Packages() { return FPackages; }
  // Loads a package module (see TPackageManager::Load) and reports the palette change.
  TPackage& LoadPackage(const String& Path);
  // Closes the documents that hold components of the package's classes first.
  bool UnloadPackage(TPackage& Package);
  // The package this designer came with (its path, empty when none): loaded at the start
  // unless the command line names packages itself, and named when a form needs classes
  // that no loaded package has.
  const String& DefaultPackage() const { return FDefaultPackage; }
  void SetDefaultPackage(const String& Path) { FDefaultPackage = Path; }

  // Documents; each has its design surface. The current one is where commands act.
  TDesignSurface& NewDocument(TRootKind Kind, const String& Name = {});
  TDesignSurface& OpenDocument(const String& Path);
  // Saves to Path (the document's own file when empty).
  void SaveDocument(TDesignSurface& Surface, const String& Path = {});
  void CloseDocument(TDesignSurface& Surface);
  std::vector<TDesignSurface*> Surfaces() const;
  TDesignSurface* Current() const { return FCurrent; }
  void SetCurrent(TDesignSurface* Surface);
  TDesignSurface* FindSurface(const String& RootName) const;

  // The grid of every design window (1: none), 8 pixels unless set.
  int GridSize() const { return FGridSize; }
  void SetGridSize(int Value);

  // The inspector's entries for the current selection.
  TInspectorModel& Inspector() { return FInspector; }
  void InspectSelection();
  // A component of the current document by name (the root by its own name).
  TComponent* FindComponent(const String& Name) const;

  std::function<void()> OnPaletteChanged;
  // After a package was loaded: the first palette page that shows its components.
  std::function<void(const String& Page)> OnPackagePage;
  std::function<void()> OnDocumentsChanged;
  std::function<void()> OnSelectionChanged;
  std::function<void(const String&)> OnMessage;
  // The current action, for the status line (not printed by the command line).
  std::function<void(const String&)> OnStatus;

 private:
  struct TEntry {
    std::unique_ptr<TDesignDocument> Document;
    std::unique_ptr<TDesignSurface> Surface;
  };
  TDesignSurface& Adopt(std::unique_ptr<TDesignDocument> Document);
  bool UsesPackage(TDesignDocument& Document, TPackage& Package) const;
  void Say(const String& Text);

  TPackageManager FPackages;
  std::vector<TEntry> FEntries;
  TDesignSurface* FCurrent = nullptr;
  TInspectorModel FInspector;
  int FGridSize = 8;
  String FDefaultPackage;
};

}  // namespace designer
