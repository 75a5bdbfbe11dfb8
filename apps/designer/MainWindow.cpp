#include "apps/designer/MainWindow.h"

#include <algorithm>

#include "vcl/controls/Dialogs.h"
#include "vcl/controls/FileDialogs.h"
#include "vcl/core/Translation.h"
#include "vcl/window/Windows.h"

namespace designer {

using namespace vcl;

namespace {

constexpr int kButtonSize = 28;

// The folder part of a path ("" when it has none).
String FolderOf(const String& Path) {
  const size_t slash = Path.find_last_of('/');
  return slash == String::npos ? String() : Path.substr(0, slash);
}

// A palette picture for a class without one of its own: its capitals on a plain face.
std::unique_ptr<TBitmap> InitialsPicture(TClass Class) {
  auto bmp = std::make_unique<TBitmap>(24, 24);
  TCanvas* c = bmp->Canvas();
  c->Brush()->SetColor(clOlive);
  c->FillRect(Rect(0, 0, 24, 24));
  c->Brush()->SetColor(clWhite);
  c->Pen()->SetColor(clGray);
  c->Rectangle(1, 3, 23, 21);
  String initials;
  // Skips the first letter of the class name and keeps at most two capitals: TSpeedButton gives
  // SB, TEdit gives E. A name without further capitals leaves the face blank.
  for (char ch : Class->ClassName.substr(1))
    if (ch >= 'A' && ch <= 'Z' && initials.size() < 2) initials += ch;
  c->Font()->SetColor(clNavy);
  // A clear brush draws the letters without a filled box behind them. Centring is by measured
  // width: initials 14 pixels wide start at (24 - 14) / 2 = 5.
  c->Brush()->SetStyle(bsClear);
  c->TextOut((24 - c->TextWidth(initials)) / 2, 5, initials);
  return bmp;
}

}  // namespace

bool AskFileName(const String& Caption, const String& Prompt, String& Value) {
  std::unique_ptr<TForm> dlg(new TForm(Application));
  dlg->SetCaption(Caption);
  dlg->SetBorderStyle(bsDialog);
  dlg->SetPosition(poScreenCenter);
  dlg->SetClientWidth(420);
  dlg->SetClientHeight(92);
  auto* label = new TLabel(dlg.get());
  label->SetParent(dlg.get());
  label->SetCaption(Prompt);
  label->SetBounds(8, 8, 404, 16);
  auto* edit = new TEdit(dlg.get());
  edit->SetParent(dlg.get());
  edit->SetBounds(8, 28, 404, 22);
  edit->SetText(Value);
  auto* ok = new TButton(dlg.get());
  ok->SetParent(dlg.get());
  ok->SetCaption(Tr("OK"));
  ok->SetModalResult(mrOk);
  ok->SetDefault(true);
  ok->SetBounds(256, 60, 75, 25);
  auto* cancel = new TButton(dlg.get());
  cancel->SetParent(dlg.get());
  cancel->SetCaption(Tr("Cancel"));
  cancel->SetModalResult(mrCancel);
  cancel->SetCancel(true);
  cancel->SetBounds(337, 60, 75, 25);
  dlg->SetActiveControl(edit);
  if (dlg->ShowModal() != mrOk || Trim(edit->Text()).empty()) return false;
  Value = Trim(edit->Text());
  return true;
}

bool AskChoice(const String& Caption, const std::vector<String>& Choices, int& Index) {
  std::unique_ptr<TForm> dlg(new TForm(Application));
  dlg->SetCaption(Caption);
  dlg->SetBorderStyle(bsDialog);
  dlg->SetPosition(poScreenCenter);
  dlg->SetClientWidth(260);
  const int listHeight = static_cast<int>(Choices.size()) * 16 + 4;
  dlg->SetClientHeight(listHeight + 48);
  auto* list = new TListBox(dlg.get());
  list->SetParent(dlg.get());
  list->SetBounds(8, 8, 244, listHeight);
  for (const String& c : Choices) list->Items()->Add(c);
  list->SetItemIndex(Index);
  list->OnDblClick = TNotifyEvent::FromFunction([&dlg](TObject*) { dlg->SetModalResult(mrOk); });
  auto* ok = new TButton(dlg.get());
  ok->SetParent(dlg.get());
  ok->SetCaption(Tr("OK"));
  ok->SetModalResult(mrOk);
  ok->SetDefault(true);
  ok->SetBounds(96, listHeight + 16, 75, 25);
  auto* cancel = new TButton(dlg.get());
  cancel->SetParent(dlg.get());
  cancel->SetCaption(Tr("Cancel"));
  cancel->SetModalResult(mrCancel);
  cancel->SetCancel(true);
  cancel->SetBounds(177, listHeight + 16, 75, 25);
  dlg->SetActiveControl(list);
  if (dlg->ShowModal() != mrOk || list->ItemIndex() < 0) return false;
  Index = list->ItemIndex();
  return true;
}

// --- TInspectorWindow ---------------------------------------------------------------------------

TInspectorWindow::TInspectorWindow(TComponent* AOwner, TDesigner& Designer)
    : TForm(AOwner), FDesigner(Designer) {
  SetCaption(Tr("Object Inspector"));
  SetBounds(8, 150, 300, 520);
  FComponents = new TComboBox(this);
  FComponents->SetParent(this);
  FComponents->SetStyle(csDropDownList);
  FComponents->OnChange = TNotifyEvent(this, &TInspectorWindow::ComponentPicked);
  auto pageButton = [this](const String& Caption, TInspectorModel::TPage Page) {
    auto* b = new TSpeedButton(this);
    b->SetParent(this);
    b->SetCaption(Caption);
    b->SetGroupIndex(1);
    b->OnClick = TNotifyEvent::FromFunction([this, Page](TObject*) { ShowPage(Page); });
    return b;
  };
  FPropertiesButton = pageButton(Tr("Properties"), TInspectorModel::TPage::Properties);
  FEventsButton = pageButton(Tr("Events"), TInspectorModel::TPage::Events);
  FGrid = new TInspectorGrid(this, Designer.Inspector());
  FGrid->SetParent(this);
  Designer.Inspector().OnChanged = [this] { FGrid->ModelChanged(); };
  ShowPage(TInspectorModel::TPage::Properties);
  Resize();
}

TInspectorWindow::~TInspectorWindow() {
  // The command line shares the model: it lists every entry again.
  FDesigner.Inspector().SetPage(TInspectorModel::TPage::All);
}

// Any page but Events maps to the Properties button, TPage::All included, so the result is never a
// third button.
TSpeedButton* TInspectorWindow::PageButton(TInspectorModel::TPage Page) const {
  return Page == TInspectorModel::TPage::Events ? FEventsButton : FPropertiesButton;
}

// Scrolls to the top before the model changes page, since the old offset belongs to the other
// page's rows. The first row is then selected, or -1 when the page has none. Needs the grid and
// both buttons to exist.
void TInspectorWindow::ShowPage(TInspectorModel::TPage Page) {
  PageButton(Page)->SetDown(true);
  FGrid->SetTopRow(0);
  FDesigner.Inspector().SetPage(Page);
  FGrid->SelectRow(FDesigner.Inspector().Rows().empty() ? -1 : 0);
}

void TInspectorWindow::Resize() {
  TForm::Resize();
  // A resize can arrive before the constructor has created the controls; the constructor therefore
  // calls Resize itself once they are all there.
  if (!FComponents || !FGrid || !FPropertiesButton || !FEventsButton) return;
  FComponents->SetBounds(2, 2, std::max(ClientWidth() - 4, 10), 22);
  // At a client width of 300 half is 148: the buttons cover 2 to 150 and 150 to 298. The lower
  // bound of 10 keeps sizes positive in a very small window.
  const int half = std::max((ClientWidth() - 4) / 2, 10);
  FPropertiesButton->SetBounds(2, 27, half, 22);
  FEventsButton->SetBounds(2 + half, 27, half, 22);
  FGrid->SetBounds(2, 52, std::max(ClientWidth() - 4, 10), std::max(ClientHeight() - 54, 10));
}

// Rebuilds the component list from the current surface. FListed holds plain pointers in the same
// order as the combo box items, so both must be refilled together, and again whenever components
// come or go. Without a current surface both stay empty and no row is selected.
void TInspectorWindow::SelectionChanged() {
  FListed.clear();
  FComponents->Items()->Clear();
  TDesignSurface* s = FDesigner.Current();
  if (s == nullptr) {
    FGrid->SelectRow(-1);
    return;
  }
  FListed.push_back(s->Root());
  for (int i = 0; i < s->Root()->ComponentCount(); ++i) FListed.push_back(s->Root()->Components(i));
  for (TComponent* c : FListed) FComponents->Items()->Add(c->Name() + ": " + c->ClassName());
  // The combo box can name just one component, so an empty or multiple selection shows no item.
  // With one selected, its position in FListed is the item index: the root is 0, its first
  // component 1.
  if (s->Selection().size() == 1) {
    auto it = std::find(FListed.begin(), FListed.end(), s->Selection()[0]);
    FComponents->SetItemIndex(it == FListed.end() ? -1 : static_cast<int>(it - FListed.begin()));
  } else {
    FComponents->SetItemIndex(-1);
  }
  FGrid->SelectRow(FDesigner.Inspector().Rows().empty() ? -1 : 0);
}

void TInspectorWindow::ComponentPicked(TObject*) {
  const int i = FComponents->ItemIndex();
  TDesignSurface* s = FDesigner.Current();
  // The index is checked against FListed as well as for -1, because the item number is used
  // directly as a subscript there.
  if (s == nullptr || i < 0 || i >= static_cast<int>(FListed.size())) return;
  s->Select(FListed[static_cast<size_t>(i)]);
}

// --- TMainWindow --------------------------------------------------------------------------------

TMainWindow::TMainWindow(TComponent* AOwner, TDesigner& Designer)
    : TForm(AOwner), FDesigner(Designer) {
  SetCaption(Tr("Ombrix Designer"));
  SetBounds(8, 8, 860, 140);
  SetClientWidth(860);
  SetClientHeight(116);
  SetShowHint(true);
  int x = 4;
  AddCommand(Tr("New Form"), x, &TMainWindow::NewForm);
  AddCommand(Tr("New Module"), x += 82, &TMainWindow::NewDataModule);
  AddCommand(Tr("Open..."), x += 82, &TMainWindow::OpenFile);
  AddCommand(Tr("Save"), x += 82, &TMainWindow::SaveFile);
  AddCommand(Tr("Save As..."), x += 82, &TMainWindow::SaveFileAs);
  AddCommand(Tr("Close"), x += 82, &TMainWindow::CloseFile);
  AddCommand(Tr("Package..."), x += 100, &TMainWindow::LoadPackage);
  AddCommand(Tr("Unload..."), x += 82, &TMainWindow::UnloadPackage);
  // The editing commands, on the right of the component buttons; the design window
  // takes their keys too (Ctrl+Z, Ctrl+Y, Ctrl+X, Ctrl+C, Ctrl+V).
  x = 440;
  AddCommand(Tr("Undo"), x, &TMainWindow::Undo, 62, 50);
  AddCommand(Tr("Redo"), x += 52, &TMainWindow::Redo, 62, 50);
  AddCommand(Tr("Cut"), x += 52, &TMainWindow::Cut, 62, 50);
  AddCommand(Tr("Copy"), x += 52, &TMainWindow::Copy, 62, 50);
  AddCommand(Tr("Paste"), x += 52, &TMainWindow::Paste, 62, 50);
  AddCommand(Tr("Align..."), x += 52, &TMainWindow::AlignSelection, 62, 64);
  AddCommand(Tr("Grid..."), x += 66, &TMainWindow::SetGrid, 62, 64);
  FStatus = new TLabel(this);
  FStatus->SetParent(this);
  FStatus->SetBounds(4, 98, 850, 16);
  FInspector = new TInspectorWindow(AOwner, Designer);
  Designer.OnPaletteChanged = [this] { PaletteChanged(); };
  Designer.OnSelectionChanged = [this] {
    FInspector->SelectionChanged();
    UpdateCaption();
  };
  Designer.OnDocumentsChanged = [this] {
    FInspector->SelectionChanged();
    UpdateCaption();
  };
  Designer.OnMessage = [this](const String& Text) { SetStatus(Text); };
  Designer.OnStatus = [this](const String& Text) { SetStatus(Text); };
  Designer.OnPackagePage = [this](const String& Page) { ShowPage(Page); };
  PaletteChanged();
}

// The designer is only referenced here and can go on calling its handlers, so those that captured
// this window are removed, including the tool handlers on open surfaces. The model's OnChanged was
// set by the inspector window and is cleared here too. A new callback set in the constructor needs
// its line here.
TMainWindow::~TMainWindow() {
  FDesigner.OnPaletteChanged = nullptr;
  FDesigner.OnSelectionChanged = nullptr;
  FDesigner.OnDocumentsChanged = nullptr;
  FDesigner.OnMessage = nullptr;
  FDesigner.OnStatus = nullptr;
  FDesigner.OnPackagePage = nullptr;
  FDesigner.Inspector().OnChanged = nullptr;
  for (TDesignSurface* s : FDesigner.Surfaces()) s->OnToolUsed = nullptr;
}

// Turns an exception into a status text and an error box, so a failed command does not leave the
// click handler. Whatever the action did before it threw stays done.
void TMainWindow::Guarded(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const std::exception& e) {
    SetStatus(e.what());
    MessageDlg(e.what(), mtError, {mbOK}, 0);
  }
}

TButton* TMainWindow::AddCommand(const String& Caption, int Left, void (TMainWindow::*Action)(),
                                 int Top, int Width) {
  // A caption longer than its button (as a translation may be) widens the button; the
  // commands after it in the row move along, and the window grows to hold the row.
  Width = std::max(Width, Canvas()->TextWidth(StripAccelChars(Caption)) + 10);
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* before = dynamic_cast<TButton*>(Components(i)); before && before->Top() == Top)
      Left = std::max(Left, before->Left() + before->Width() + 2);
  if (Left + Width + 4 > ClientWidth()) SetClientWidth(Left + Width + 4);
  auto* b = new TButton(this);
  b->SetParent(this);
  b->SetCaption(Caption);
  b->SetBounds(Left, Top, Width, 24);
  b->OnClick =
      TNotifyEvent::FromFunction([this, Action](TObject*) { Guarded([&] { (this->*Action)(); }); });
  return b;
}

void TMainWindow::SetStatus(const String& Text) {
  FStatus->SetCaption(Text);
}

void TMainWindow::UpdateCaption() {
  String caption = Tr("Ombrix Designer");
  if (TDesignSurface* s = FDesigner.Current()) {
    caption += " - " + s->Root()->Name();
    if (s->Document().Modified()) caption += " *";
  }
  if (Caption() != caption) SetCaption(caption);
}

TSpeedButton* TMainWindow::PageButton(const String& Page) const {
  // Compares without regard to case, as PaletteChanged and ShowPage do for page names.
  for (TSpeedButton* b : FPageButtons)
    if (SameText(b->Caption(), Page)) return b;
  return nullptr;
}

// Page buttons are deleted here, so this must not run from a page button's own click; PageClick
// calls ShowPage, which leaves them alone.
void TMainWindow::PaletteChanged() {
  for (TSpeedButton* b : FPageButtons) delete b;
  FPageButtons.clear();
  const auto pages = PalettePages();
  int x = 4;
  for (const TPalettePage& page : pages) {
    auto* b = new TSpeedButton(this);
    b->SetParent(this);
    b->SetCaption(page.Name);
    b->SetGroupIndex(1);
    // A caption 70 pixels wide gives a button of 86, so the next starts at 4 + 86 + 2 = 92; short
    // captions still get 60.
    const int w = std::max(Canvas()->TextWidth(page.Name) + 16, 60);
    b->SetBounds(x, 34, w, 22);
    b->OnClick = TNotifyEvent(this, &TMainWindow::PageClick);
    x += w + 2;
    FPageButtons.push_back(b);
  }
  const bool stillThere = std::any_of(
      pages.begin(), pages.end(), [&](const TPalettePage& p) { return SameText(p.Name, FPage); });
  // Keeps the current page if it survived the change, else falls back to the last one. With no
  // pages the name is empty and only the arrow is shown.
  ShowPage(stillThere ? FPage : (pages.empty() ? String() : pages.back().Name));
}

void TMainWindow::ShowPage(const String& Page) {
  for (TSpeedButton* b : FComponentButtons) delete b;
  FComponentButtons.clear();
  FButtonClasses.clear();
  FPage = Page;
  if (TSpeedButton* pb = PageButton(Page)) pb->SetDown(true);
  auto add = [&](TClass cls, int x) {
    auto* b = new TSpeedButton(this);
    b->SetParent(this);
    b->SetGroupIndex(2);
    b->SetBounds(x, 60, kButtonSize, kButtonSize);
    if (cls) {
      auto picture = FDesigner.Packages().PalettePicture(cls);
      if (!picture) picture = InitialsPicture(cls);
      b->SetGlyph(picture.get());
      b->SetHint(cls->ClassName);
    } else {
      b->SetCaption("^");
      b->SetHint(Tr("Select"));
      b->SetDown(true);
    }
    b->SetShowHint(true);
    b->OnClick = TNotifyEvent(this, &TMainWindow::ComponentClick);
    FComponentButtons.push_back(b);
    FButtonClasses.push_back(cls);
  };
  add(nullptr, 4);
  int x = 4 + kButtonSize + 6;
  for (const TPalettePage& page : PalettePages()) {
    if (!SameText(page.Name, Page)) continue;
    for (TClass cls : page.Classes) {
      add(cls, x);
      x += kButtonSize + 1;
    }
  }
}

void TMainWindow::PageClick(TObject* Sender) {
  if (auto* b = dynamic_cast<TSpeedButton*>(Sender)) ShowPage(b->Caption());
}

void TMainWindow::ComponentClick(TObject* Sender) {
  auto it = std::find(FComponentButtons.begin(), FComponentButtons.end(), Sender);
  if (it == FComponentButtons.end()) return;
  const TClass cls = FButtonClasses[static_cast<size_t>(it - FComponentButtons.begin())];
  for (TDesignSurface* s : FDesigner.Surfaces()) s->SetTool(nullptr);
  if (TDesignSurface* s = FDesigner.Current()) {
    s->SetTool(cls);
    s->OnToolUsed = [this] { ToolUsed(); };
    SetStatus(cls ? Format(Tr("Click on %s to place a %s"), s->Root()->Name(), cls->ClassName)
                  : "");
  } else if (cls) {
    SetStatus(Tr("Open or create a form first"));
    ToolUsed();
  }
}

// The arrow is the first button ShowPage adds; pressing it releases the component button of the
// same group.
void TMainWindow::ToolUsed() {
  if (!FComponentButtons.empty()) FComponentButtons[0]->SetDown(true);
}

// New and opened documents pass through here, so that placing a component on them returns the
// palette to the arrow.
void TMainWindow::ShowSurface(TDesignSurface& Surface) {
  Surface.OnToolUsed = [this] { ToolUsed(); };
  Surface.Show();
}

void TMainWindow::NewForm() {
  ShowSurface(FDesigner.NewDocument(TRootKind::Form));
}

void TMainWindow::NewDataModule() {
  ShowSurface(FDesigner.NewDocument(TRootKind::DataModule));
}

void TMainWindow::OpenFile() {
  TOpenDialog dialog(nullptr);
  dialog.SetTitle(Tr("Open"));
  dialog.SetFilter(Tr("Form files (*.dfm)") + "|*.dfm|" + Tr("All files (*)") + "|*");
  if (TDesignSurface* s = FDesigner.Current(); s && !s->Document().FileName().empty())
    dialog.SetInitialDir(FolderOf(s->Document().FileName()));
  if (!dialog.Execute()) return;
  ShowSurface(FDesigner.OpenDocument(dialog.FileName()));
}

// A document without a file name goes to SaveFileAs, where the user may cancel. Returning
// therefore does not mean it was saved; CloseFile checks Modified afterwards.
void TMainWindow::SaveFile() {
  TDesignSurface* s = FDesigner.Current();
  if (s == nullptr) return;
  if (s->Document().FileName().empty()) return SaveFileAs();
  FDesigner.SaveDocument(*s);
}

void TMainWindow::SaveFileAs() {
  TDesignSurface* s = FDesigner.Current();
  if (s == nullptr) return;
  TSaveDialog dialog(nullptr);
  dialog.SetTitle(Tr("Save As"));
  dialog.SetFilter(Tr("Form files (*.dfm)") + "|*.dfm|" + Tr("All files (*)") + "|*");
  dialog.SetDefaultExt("dfm");
  dialog.SetFileName(s->Document().FileName().empty() ? s->Root()->Name() + ".dfm"
                                                      : s->Document().FileName());
  if (!dialog.Execute()) return;
  FDesigner.SaveDocument(*s, dialog.FileName());
}

void TMainWindow::CloseFile() {
  TDesignSurface* s = FDesigner.Current();
  if (s == nullptr) return;
  if (s->Document().Modified()) {
    const int answer = MessageDlg(Format(Tr("Save changes to %s?"), s->Root()->Name()),
                                  mtConfirmation, mbYesNoCancel, 0);
    if (answer == mrCancel) return;
    if (answer == mrYes) {
      SaveFile();
      if (s->Document().Modified()) return;  // not saved after all
    }
  }
  FDesigner.CloseDocument(*s);
}

void TMainWindow::LoadPackage() {
  // Only the file chosen is loaded: the dialog lists, it searches nothing.
  TOpenDialog dialog(nullptr);
  dialog.SetTitle(Tr("Load Package"));
  dialog.SetFilter(Tr("Package modules (*.so)") + "|*.so|" + Tr("All files (*)") + "|*");
  if (!FDesigner.DefaultPackage().empty()) dialog.SetInitialDir(FolderOf(FDesigner.DefaultPackage()));
  if (!dialog.Execute()) return;
  FDesigner.LoadPackage(dialog.FileName());
}

void TMainWindow::UnloadPackage() {
  if (FDesigner.Packages().Packages().empty()) {
    SetStatus(Tr("No package is loaded"));
    return;
  }
  String name = FDesigner.Packages().Packages().back()->Name();
  if (!AskFileName(Tr("Unload Package"),
                   Tr("Package to unload (forms that use it are closed without saving):"), name))
    return;
  TPackage* p = FDesigner.Packages().Find(name);
  if (p == nullptr) throw EInvalidOperation(Format(Tr("No package %s is loaded"), name));
  FDesigner.UnloadPackage(*p);
}

namespace {

TDesignSurface& CurrentSurface(TDesigner& D) {
  if (D.Current() == nullptr) throw EInvalidOperation(Tr("Open or create a form first"));
  return *D.Current();
}

}  // namespace

void TMainWindow::Undo() {
  CurrentSurface(FDesigner).Undo();
}

void TMainWindow::Redo() {
  CurrentSurface(FDesigner).Redo();
}

void TMainWindow::Cut() {
  CurrentSurface(FDesigner).CutSelection();
}

void TMainWindow::Copy() {
  CurrentSurface(FDesigner).CopySelection();
}

void TMainWindow::Paste() {
  CurrentSurface(FDesigner).Paste();
}

void TMainWindow::AlignSelection() {
  TDesignSurface& s = CurrentSurface(FDesigner);
  using A = TDesignSurface::TAlign;
  static const std::vector<std::pair<const char*, A>> choices{
      {N_("Left edges"), A::Lefts},
      {N_("Right edges"), A::Rights},
      {N_("Tops"), A::Tops},
      {N_("Bottoms"), A::Bottoms},
      {N_("Centres across"), A::HorzCentres},
      {N_("Centres down"), A::VertCentres},
      {N_("Same width"), A::Widths},
      {N_("Same height"), A::Heights}};
  std::vector<String> names;
  for (const auto& c : choices) names.push_back(Tr(c.first));
  int index = 0;
  if (!AskChoice(Format(Tr("Align with %s"), s.Selection()[0]->Name()), names, index)) return;
  s.AlignSelection(choices[static_cast<size_t>(index)].second);
}

void TMainWindow::SetGrid() {
  String size = IntToStr(FDesigner.GridSize());
  if (!AskFileName(Tr("Grid"), Tr("Grid size in pixels (1 for none):"), size)) return;
  FDesigner.SetGridSize(StrToInt(size));
  SetStatus(Format(Tr("Grid of %s pixels"), size));
}

bool TMainWindow::CloseQuery() {
  if (!TForm::CloseQuery()) return false;
  bool modified = false;
  for (TDesignSurface* s : FDesigner.Surfaces()) modified = modified || s->Document().Modified();
  if (!modified) return true;
  return MessageDlg(Tr("Some documents have unsaved changes. Quit anyway?"), mtConfirmation,
                    mbYesNo, 0) == mrYes;
}

}  // namespace designer
