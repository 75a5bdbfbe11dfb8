// File dialogs: TOpenDialog and TSaveDialog, modal forms of the layer that browse the folders.
//
//   vcl::TOpenDialog open(nullptr);
//   open.SetFilter("Form files (*.dfm)|*.dfm|All files (*)|*");
//   if (open.Execute()) Load(open.FileName());
//
// The dialog lists the current folder (its subfolders first, in brackets, then the files the
// chosen filter lets through), with the folder's path above the list, a file name field and
// the filters. A click on a file puts its name into the field; a double click on a folder (or
// Return with it chosen) goes into it, on "[..]" one folder up. The field takes a name in the
// current folder, a path (absolute or relative), a folder to go to, or a pattern (*.txt) that
// lists only what it matches. Open (TOpenDialog) accepts a file that exists unless
// ofFileMustExist is left out; Save (TSaveDialog) adds DefaultExt to a name without an
// extension and asks before it replaces a file (ofOverwritePrompt). File names are in the
// code page, as every String is; the file system's UTF-8 is converted at the dialog.
#pragma once

#include "vcl/core/Classes.h"

namespace vcl {

enum TOpenOption : uint8_t {
  ofOverwritePrompt,  // Save asks before it replaces a file
  ofFileMustExist,    // Open accepts only a file that exists
  ofPathMustExist,    // the folder of the name must exist
  ofShowHidden,       // names that start with a dot are listed too
};
VCL_ENUM_INFO(TOpenOption, "ofOverwritePrompt", "ofFileMustExist", "ofPathMustExist",
              "ofShowHidden");
using TOpenOptions = Set<TOpenOption, uint8_t>;

class TOpenDialog : public TComponent {
  VCL_DECLARE_CLASS(TOpenDialog);

 public:
  using inherited = TComponent;
  explicit TOpenDialog(TComponent* AOwner);
  ~TOpenDialog() override;

  // Shows the dialog; true when the user chose a file, whose full path FileName then holds.
  // Starts in the folder of FileName when it names one, else in InitialDir, else in the
  // current folder.
  virtual bool Execute();

  String FileName() const { return FFileName; }
  void SetFileName(const String& Value) { FFileName = Value; }
  String InitialDir() const { return FInitialDir; }
  void SetInitialDir(const String& Value) { FInitialDir = Value; }
  // "Description|pattern[;pattern]|Description|pattern..."; empty: every file.
  String Filter() const { return FFilter; }
  void SetFilter(const String& Value) { FFilter = Value; }
  // The filter chosen first, from 1.
  int FilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(int Value) { FFilterIndex = Value; }
  // Without a dot: "dfm".
  String DefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const String& Value) { FDefaultExt = Value; }
  // The window's caption; empty: "Open" or "Save As".
  String Title() const { return FTitle; }
  void SetTitle(const String& Value) { FTitle = Value; }
  TOpenOptions Options() const { return FOptions; }
  void SetOptions(TOpenOptions Value) { FOptions = Value; }

 protected:
  // Whether this dialog saves (the Save button, DefaultExt, the replace question).
  virtual bool Saving() const { return false; }

 private:
  String FFileName;
  String FInitialDir;
  String FFilter;
  int FFilterIndex = 1;
  String FDefaultExt;
  String FTitle;
  TOpenOptions FOptions{ofFileMustExist, ofPathMustExist};
};

class TSaveDialog : public TOpenDialog {
  VCL_DECLARE_CLASS(TSaveDialog);

 public:
  using inherited = TOpenDialog;
  explicit TSaveDialog(TComponent* AOwner);

 protected:
  bool Saving() const override { return true; }
};

// Class registrations of the file dialogs (also run on first use of the classes).
void RegisterFileDialogsUnit();

}  // namespace vcl
