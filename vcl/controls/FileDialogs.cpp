#include "vcl/controls/FileDialogs.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "vcl/controls/Dialogs.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/core/SysUtils.h"
#include "vcl/core/Translation.h"
#include "vcl/window/Forms.h"

namespace vcl {

namespace fs = std::filesystem;

namespace {

// File names cross into the code page here and back.
fs::path ToPath(const String& name) {
  const std::string utf8 = AnsiToUtf8(name);
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}
String FromPath(const fs::path& path) {
  const std::u8string utf8 = path.u8string();
  return Utf8ToAnsi(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}

// Whether the name matches the wildcard pattern (* any run, ? one character), ASCII letters
// without regard to case, as file dialogs match.
bool Matches(const char* name, const char* pattern) {
  auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern == '?' || (*pattern && fold(*pattern) == fold(*name))) {
      ++pattern;
      ++name;
    } else if (star) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

std::vector<String> SplitOn(const String& text, char separator) {
  std::vector<String> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == String::npos ? String::npos : at - start));
    if (at == String::npos) break;
    start = at + 1;
  }
  return parts;
}

struct FilterEntry {
  String Description;
  std::vector<String> Patterns;
};

std::vector<FilterEntry> ParseFilter(const String& filter) {
  std::vector<FilterEntry> entries;
  const std::vector<String> parts = SplitOn(filter, '|');
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    FilterEntry e{Trim(parts[i]), {}};
    for (const String& p : SplitOn(parts[i + 1], ';'))
      if (!Trim(p).empty()) e.Patterns.push_back(Trim(p));
    if (e.Patterns.empty()) e.Patterns.push_back("*");
    entries.push_back(std::move(e));
  }
  if (entries.empty()) entries.push_back({Tr("All files (*)"), {"*"}});
  return entries;
}

bool IsPattern(const String& s) { return s.find_first_of("*?") != String::npos; }

// The dialog's window and what it shows.
class TFileDialogForm : public TForm {
 public:
  TFileDialogForm(const TOpenDialog& Dialog, bool Saving, const String& Caption)
      : TForm(Application), FDialog(Dialog), FSaving(Saving) {
    SetCaption(Caption);
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(440);
    SetClientHeight(332);
    FFolderLabel = new TLabel(this);
    FFolderLabel->SetParent(this);
    FFolderLabel->SetAutoSize(false);
    FFolderLabel->SetBounds(8, 8, 424, 16);
    FList = new TListBox(this);
    FList->SetParent(this);
    FList->SetBounds(8, 28, 424, 212);
    FList->OnClick = TNotifyEvent::FromFunction([this](TObject*) { ListClicked(); });
    FList->OnDblClick = TNotifyEvent::FromFunction([this](TObject*) { ListChosen(); });
    auto* nameLabel = new TLabel(this);
    nameLabel->SetParent(this);
    nameLabel->SetCaption(Tr("File name:"));
    nameLabel->SetBounds(8, 251, 90, 16);
    FName = new TEdit(this);
    FName->SetParent(this);
    FName->SetBounds(100, 248, 250, 22);
    auto* typeLabel = new TLabel(this);
    typeLabel->SetParent(this);
    typeLabel->SetCaption(Tr("Files of type:"));
    typeLabel->SetBounds(8, 279, 90, 16);
    FTypes = new TComboBox(this);
    FTypes->SetParent(this);
    FTypes->SetStyle(csDropDownList);
    FTypes->SetBounds(100, 276, 250, 22);
    FFilters = ParseFilter(Dialog.Filter());
    for (const FilterEntry& f : FFilters) FTypes->Items()->Add(f.Description);
    FTypes->SetItemIndex(std::clamp(Dialog.FilterIndex() - 1, 0,
                                    static_cast<int>(FFilters.size()) - 1));
    FTypes->OnChange = TNotifyEvent::FromFunction([this](TObject*) {
      FPatterns.clear();
      Fill();
    });
    auto* ok = new TButton(this);
    ok->SetParent(this);
    ok->SetCaption(Saving ? Tr("Save") : Tr("Open"));
    ok->SetDefault(true);
    ok->SetBounds(358, 246, 75, 25);
    ok->OnClick = TNotifyEvent::FromFunction([this](TObject*) { Accept(); });
    auto* cancel = new TButton(this);
    cancel->SetParent(this);
    cancel->SetCaption(Tr("Cancel"));
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    cancel->SetBounds(358, 275, 75, 25);
    SetActiveControl(FName);
  }

  // Where the dialog starts, and the name in its field.
  void Start(const fs::path& folder, const String& name) {
    GoTo(folder);
    FName->SetText(name);
    FName->SelectAll();
  }

  const String& Chosen() const { return FChosen; }

 private:
  void GoTo(const fs::path& folder) {
    std::error_code ec;
    fs::path f = fs::weakly_canonical(folder, ec);
    if (ec || f.empty()) f = folder;
    FFolder = f;
    FFolderLabel->SetCaption(FromPath(FFolder));
    Fill();
  }

  const std::vector<String>& Patterns() const {
    return FPatterns.empty() ? FFilters[static_cast<size_t>(std::max(0, FTypes->ItemIndex()))]
                                   .Patterns
                             : FPatterns;
  }

  void Fill() {
    std::vector<String> folders, files;
    std::error_code ec;
    const bool hidden = FDialog.Options().Contains(ofShowHidden);
    for (fs::directory_iterator it(FFolder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
      const String name = FromPath(it->path().filename());
      if (name.empty() || (name[0] == '.' && !hidden)) continue;
      std::error_code typeError;
      if (it->is_directory(typeError)) {
        folders.push_back(name);
      } else {
        const auto& patterns = Patterns();
        if (std::any_of(patterns.begin(), patterns.end(),
                        [&](const String& p) { return Matches(name.c_str(), p.c_str()); }))
          files.push_back(name);
      }
    }
    auto byName = [](const String& a, const String& b) { return AnsiCompareText(a, b) < 0; };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    FEntries.clear();
    TStrings* items = FList->Items();
    items->BeginUpdate();
    items->Clear();
    if (FFolder.has_parent_path() && FFolder.parent_path() != FFolder) {
      items->Add("[..]");
      FEntries.push_back({"..", true});
    }
    for (const String& f : folders) {
      items->Add("[" + f + "]");
      FEntries.push_back({f, true});
    }
    for (const String& f : files) {
      items->Add(f);
      FEntries.push_back({f, false});
    }
    items->EndUpdate();
  }

  void ListClicked() {
    const int i = FList->ItemIndex();
    if (i < 0 || i >= static_cast<int>(FEntries.size())) return;
    if (!FEntries[static_cast<size_t>(i)].Folder) FName->SetText(FEntries[static_cast<size_t>(i)].Name);
  }

  void ListChosen() {
    const int i = FList->ItemIndex();
    if (i < 0 || i >= static_cast<int>(FEntries.size())) return;
    const Entry e = FEntries[static_cast<size_t>(i)];
    if (e.Folder) {
      GoTo(e.Name == ".." ? FFolder.parent_path() : FFolder / ToPath(e.Name));
      FList->SetFocus();
      if (FList->Items()->Count() > 0) FList->SetItemIndex(0);
      return;
    }
    FName->SetText(e.Name);
    Accept();
  }

  // OK, Return in the field, a double click on a file.
  void Accept() {
    // Return in the list on a folder goes into it.
    if (FList->Focused() && FList->ItemIndex() >= 0 &&
        FEntries[static_cast<size_t>(FList->ItemIndex())].Folder) {
      ListChosen();
      return;
    }
    const String typed = Trim(FName->Text());
    if (typed.empty()) return;
    if (IsPattern(typed)) {
      FPatterns = SplitOn(typed, ';');
      FName->SetText("");
      Fill();
      return;
    }
    fs::path path = ToPath(typed);
    if (typed[0] == '~' && (typed.size() == 1 || typed[1] == '/'))
      if (const char* home = std::getenv("HOME")) path = fs::path(home) / ToPath(typed.substr(std::min<size_t>(2, typed.size())));
    if (path.is_relative()) path = FFolder / path;
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
      GoTo(path);
      FName->SetText("");
      return;
    }
    if (FSaving && !FDialog.DefaultExt().empty() && path.extension().empty())
      path += ToPath("." + FDialog.DefaultExt());
    const String shown = FromPath(path);
    const bool exists = fs::exists(path, ec);
    if (FDialog.Options().Contains(ofPathMustExist) && !fs::is_directory(path.parent_path(), ec)) {
      MessageDlg(Format(Tr("%s\nThe folder does not exist."), FromPath(path.parent_path())),
                 mtWarning, {mbOK}, 0);
      return;
    }
    if (!FSaving && !exists && FDialog.Options().Contains(ofFileMustExist)) {
      MessageDlg(Format(Tr("%s\nFile not found. Check the file name and try again."), shown),
                 mtWarning, {mbOK}, 0);
      return;
    }
    if (FSaving && exists && FDialog.Options().Contains(ofOverwritePrompt) &&
        MessageDlg(Format(Tr("%s already exists.\nDo you want to replace it?"), shown),
                   mtConfirmation, mbYesNo, 0) != mrYes)
      return;
    FChosen = shown;
    SetModalResult(mrOk);
  }

  struct Entry {
    String Name;
    bool Folder;
  };
  const TOpenDialog& FDialog;
  bool FSaving;
  fs::path FFolder;
  std::vector<FilterEntry> FFilters;
  std::vector<String> FPatterns;  // typed into the field, over the chosen filter
  std::vector<Entry> FEntries;    // what the list's rows stand for
  String FChosen;
  TLabel* FFolderLabel = nullptr;
  TListBox* FList = nullptr;
  TEdit* FName = nullptr;
  TComboBox* FTypes = nullptr;
};

}  // namespace

VCL_PUBLISHED(TOpenDialog, TComponent) {
  p.Property("DefaultExt", &TOpenDialog::DefaultExt, &TOpenDialog::SetDefaultExt);
  p.Property("FileName", &TOpenDialog::FileName, &TOpenDialog::SetFileName);
  p.Property("Filter", &TOpenDialog::Filter, &TOpenDialog::SetFilter);
  p.Property("FilterIndex", &TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex).Default(1);
  p.Property("InitialDir", &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir);
  p.Property("Options", &TOpenDialog::Options, &TOpenDialog::SetOptions)
      .Default(TOpenOptions{ofFileMustExist, ofPathMustExist});
  p.Property("Title", &TOpenDialog::Title, &TOpenDialog::SetTitle);
}

VCL_PUBLISHED(TSaveDialog, TOpenDialog) {
  p.Property("Options", &TOpenDialog::Options, &TOpenDialog::SetOptions)
      .Default(TOpenOptions{ofOverwritePrompt, ofPathMustExist});
}

TOpenDialog::TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}
TOpenDialog::~TOpenDialog() = default;

TSaveDialog::TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {
  SetOptions(TOpenOptions{ofOverwritePrompt, ofPathMustExist});
}

bool TOpenDialog::Execute() {
  const String caption = !FTitle.empty() ? FTitle : (Saving() ? Tr("Save As") : Tr("Open"));
  std::unique_ptr<TFileDialogForm> form(new TFileDialogForm(*this, Saving(), caption));
  std::error_code ec;
  fs::path folder = fs::current_path(ec);
  String name;
  if (!FInitialDir.empty()) folder = ToPath(FInitialDir);
  if (!FFileName.empty()) {
    const fs::path file = ToPath(FFileName);
    if (fs::is_directory(file, ec)) {
      folder = file;
    } else {
      if (file.has_parent_path()) folder = file.parent_path();
      name = FromPath(file.filename());
    }
  }
  if (folder.is_relative()) folder = fs::current_path(ec) / folder;
  form->Start(folder, name);
  if (form->ShowModal() != mrOk || form->Chosen().empty()) return false;
  FFileName = form->Chosen();
  return true;
}

void RegisterFileDialogsUnit() {
  ClassInfoOf<TOpenDialog>();
  ClassInfoOf<TSaveDialog>();
}

}  // namespace vcl
