#include "vcl/controls/Dialogs.h"

#include "vcl/controls/FileDialogs.h"
#include "vcl/core/ScopeExit.h"
#include "vcl/core/Translation.h"

#include <algorithm>

namespace vcl {

namespace {

// A function-local static is constructed on first use, so a hook can be installed even while other
// files' globals are still being initialised. The reference lets SetDialogAnswerHook replace the
// stored value.
TDialogAnswerHook& AnswerHook() {
  static TDialogAnswerHook hook;
  return hook;
}

DialogInfo& LastInfo() {
  static DialogInfo info;
  return info;
}

// Translated where they are shown.
const char* const kCaptions[] = {N_("Warning"), N_("Error"), N_("Information"), N_("Confirm"), ""};

const char* const kButtonCaptions[] = {
    N_("&Yes"),    N_("&No"),  N_("OK"),         N_("Cancel"),      N_("&Abort"), N_("&Retry"),
    N_("&Ignore"), N_("&All"), N_("N&o to All"), N_("Yes to &All"), N_("&Help")};
// Runs parallel to kButtonCaptions: position b in both belongs to the TMsgDlgBtn of value b. Help
// carries mrNone because it stands for no answer.
const TModalResult kButtonResults[] = {mrYes,    mrNo,  mrOk,      mrCancel,   mrAbort, mrRetry,
                                       mrIgnore, mrAll, mrNoToAll, mrYesToAll, mrNone};

// The icon of a dialog type, drawn the classic way in 32 x 32 pixels.
class TDialogIcon : public TGraphicControl {
 public:
  TDialogIcon(TComponent* AOwner, TMsgDlgType Type) : TGraphicControl(AOwner), FType(Type) {
    SetBounds(0, 0, 32, 32);
  }

 protected:
  void Paint() override {
    TCanvas* c = Canvas();
    c->Pen()->SetColor(clBlack);
    switch (FType) {
      case mtWarning:
        c->Brush()->SetColor(clYellow);
        c->Polygon({Point(16, 1), Point(31, 29), Point(1, 29)});
        Glyph(c, "!", clBlack);
        break;
      case mtError:
        c->Brush()->SetColor(clRed);
        Disc(c);
        Glyph(c, "X", clWhite);
        break;
      case mtInformation:
        c->Brush()->SetColor(clWhite);
        Disc(c);
        Glyph(c, "i", clBlue);
        break;
      case mtConfirmation:
        c->Brush()->SetColor(clWhite);
        Disc(c);
        Glyph(c, "?", clBlue);
        break;
      default:
        break;
    }
  }

 private:
  static void Disc(TCanvas* c) {
    std::vector<TPoint> pts;
    for (int i = 0; i < 24; ++i) {
      // A 24-gon is round enough at this size and needs no ellipse primitive.
      static const int dx[24] = {0, 4,  8,  11,  13,  15,  15,  15,  13,  11,  8,  4,
                                 0, -4, -8, -11, -13, -15, -15, -15, -13, -11, -8, -4};
      // Reading the same table 18 steps on, three quarters of a turn, gives the vertical offset.
      // Point 0 is (16 + 0, 16 - 15) = (16, 1), the top, and point 6 is (16 + 15, 16 + 0) = (31,
      // 16), the right edge, so the disc fits the 32 pixel box.
      pts.push_back(Point(16 + dx[i], 16 + dx[(i + 18) % 24]));
    }
    c->Polygon(pts.data(), static_cast<int32_t>(pts.size()));
  }
  static void Glyph(TCanvas* c, const char* s, TColor color) {
    TFont f;
    f.SetHeight(-18);
    f.SetStyle(TFontStyles{fsBold});
    f.SetColor(color);
    c->SetFont(&f);
    // Without a clear brush the text would paint a filled box over the shape drawn just before it.
    c->Brush()->SetStyle(bsClear);
    int w = c->TextWidth(s), h = c->TextHeight(s);
    c->TextOut(16 - w / 2, 17 - h / 2, s);
  }
  TMsgDlgType FType;
};

// A set has no order of its own, so the enum's order decides: {mbNo, mbYes} still gives Yes, No.
// MakeInfo and CreateMessageDialog both use this, which keeps the Results of a MessageDlg in step
// with the buttons on its form.
std::vector<TMsgDlgBtn> ButtonOrder(TMsgDlgButtons Buttons) {
  std::vector<TMsgDlgBtn> out;
  for (int b = mbYes; b <= mbHelp; ++b)
    if (Buttons.Contains(static_cast<TMsgDlgBtn>(b))) out.push_back(static_cast<TMsgDlgBtn>(b));
  return out;
}

// The result may be a button that is not in the set: {mbAbort, mbIgnore} gives mbRetry. Callers
// have to test for that before using it as an index; CancelButtonOf works the same way with mbOK.
TMsgDlgBtn DefaultButtonOf(TMsgDlgButtons Buttons) {
  if (Buttons.Contains(mbOK)) return mbOK;
  if (Buttons.Contains(mbYes)) return mbYes;
  return mbRetry;
}

TMsgDlgBtn CancelButtonOf(TMsgDlgButtons Buttons) {
  if (Buttons.Contains(mbCancel)) return mbCancel;
  if (Buttons.Contains(mbNo)) return mbNo;
  return mbOK;
}

String CaptionOf(TMsgDlgType Type) {
  if (Type == mtCustom) return Application->Title();
  return Tr(kCaptions[Type]);
}

DialogInfo MakeInfo(const String& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons,
                    THelpContext HelpCtx) {
  if (Buttons.Empty()) Buttons = TMsgDlgButtons{mbOK};
  DialogInfo info;
  info.Caption = CaptionOf(Type);
  info.Text = Msg;
  info.DlgType = Type;
  info.Buttons = Buttons;
  info.HelpCtx = HelpCtx;
  for (TMsgDlgBtn b : ButtonOrder(Buttons)) {
    info.Results.push_back(kButtonResults[b]);
    info.Captions.push_back(Tr(kButtonCaptions[b]));
  }
  TMsgDlgBtn def = DefaultButtonOf(Buttons), cancel = CancelButtonOf(Buttons);
  info.DefaultResult = Buttons.Contains(def) ? kButtonResults[def] : info.Results.front();
  info.CancelResult = Buttons.Contains(cancel) ? kButtonResults[cancel] : mrCancel;
  return info;
}

// The flags of the message box that asks the same (for the application's answer hook).
UINT FlagsOf(const DialogInfo& info) {
  UINT f = MB_OK;
  // Help is taken out before comparing, so {mbYes, mbNo, mbHelp} still maps to MB_YESNO. A set
  // that matches none of the combinations keeps MB_OK.
  TMsgDlgButtons b = info.Buttons - TMsgDlgButtons{mbHelp};
  if (b == mbOKCancel)
    f = MB_OKCANCEL;
  else if (b == mbYesNo)
    f = MB_YESNO;
  else if (b == mbYesNoCancel)
    f = MB_YESNOCANCEL;
  else if (b == mbAbortRetryIgnore)
    f = MB_ABORTRETRYIGNORE;
  else if (b == TMsgDlgButtons{mbRetry, mbCancel})
    f = MB_RETRYCANCEL;
  switch (info.DlgType) {
    case mtWarning:
      f |= MB_ICONWARNING;
      break;
    case mtError:
      f |= MB_ICONERROR;
      break;
    case mtInformation:
      f |= MB_ICONINFORMATION;
      break;
    case mtConfirmation:
      f |= MB_ICONQUESTION;
      break;
    default:
      break;
  }
  return f;
}

// A message belongs to the window the user works in: the dialog comes up over the middle of
// the active form (kept on the screen), or of the screen when no form is active.
void CentreOverActiveForm(TForm* dlg) {
  TCustomForm* active = Screen->ActiveForm();
  if (!active || active == dlg || !active->Visible()) return;  // poScreenCenter stays
  const TRect r = active->BoundsRect();
  // The inner max keeps the upper limit from going below 0, which std::clamp does not allow; a
  // dialog wider than the screen then starts at 0. Example: a 300 wide dialog over a 200 wide form
  // at 900 wants 900 - 50 = 850, but a 1024 wide screen limits it to 724.
  const int x = std::clamp(r.Left + (r.Width() - dlg->Width()) / 2, 0,
                           std::max(0, Screen->Width() - dlg->Width()));
  const int y = std::clamp(r.Top + (r.Height() - dlg->Height()) / 2, 0,
                           std::max(0, Screen->Height() - dlg->Height()));
  // poScreenCenter from CreateMessageDialog would move the form again when it is shown, so the
  // position mode changes before the bounds are set.
  dlg->SetPosition(poDesigned);
  dlg->SetBounds(x, y, dlg->Width(), dlg->Height());
}

// Builds and runs the dialog; X or Y of -1 centres it.
int RunDialog(const DialogInfo& info, int X, int Y) {
  // Recorded before any hook runs, so LastDialogInfo already describes this question inside the
  // hook.
  LastInfo() = info;
  if (AnswerHook()) return AnswerHook()(info);
  if (!info.FromMessageBox && Application->MessageBoxAnswerHook())
    return Application->MessageBox(info.Text, info.Caption, FlagsOf(info));
  TForm* dlg = CreateMessageDialog(info.Text, info.DlgType, info.Buttons);
  dlg->SetCaption(info.Caption);
  // Both coordinates must be 0 or more; one negative value is enough to centre the dialog.
  if (X >= 0 && Y >= 0) {
    dlg->SetPosition(poDesigned);
    dlg->SetBounds(X, Y, dlg->Width(), dlg->Height());
  } else {
    CentreOverActiveForm(dlg);
  }
  ScopeExit release([&] { delete dlg; });
  return dlg->ShowModal();
}

int MessageBoxDialogImpl(const String& Text, const String& Caption, UINT Flags) {
  int ids[3] = {IDOK, 0, 0};
  int n = MessageBoxButtons(Flags, ids);
  DialogInfo info;
  info.Caption = Caption;
  info.Text = Text;
  info.FromMessageBox = true;
  info.MessageBoxFlags = Flags;
  switch (Flags & MB_ICONMASK) {
    case MB_ICONERROR:
      info.DlgType = mtError;
      break;
    case MB_ICONQUESTION:
      info.DlgType = mtConfirmation;
      break;
    case MB_ICONWARNING:
      info.DlgType = mtWarning;
      break;
    case MB_ICONINFORMATION:
      info.DlgType = mtInformation;
      break;
    default:
      info.DlgType = mtCustom;
      break;
  }
  for (int i = 0; i < n; ++i) {
    for (int b = mbYes; b <= mbYesToAll; ++b)
      if (kButtonResults[b] == ids[i]) {
        info.Buttons.Include(static_cast<TMsgDlgBtn>(b));
        info.Results.push_back(ids[i]);
        info.Captions.push_back(Tr(kButtonCaptions[b]));
      }
  }
  info.DefaultResult = MessageBoxDefaultAnswer(Flags);
  info.CancelResult = info.Buttons.Contains(mbCancel) ? mrCancel : n == 1 ? ids[0] : mrNone;
  LastInfo() = info;
  if (AnswerHook()) return AnswerHook()(info);
  if (!Application->CanShowDialogs()) return 0;  // nobody could answer it
  // The message box's own buttons, in the order the flags give, default as the flags say.
  TForm* dlg = CreateMessageDialog(Text, info.DlgType, info.Buttons);
  dlg->SetCaption(Caption);
  CentreOverActiveForm(dlg);
  for (int i = 0; i < dlg->ComponentCount(); ++i)
    if (auto* b = dynamic_cast<TButton*>(dlg->Components(i))) {
      b->SetDefault(b->ModalResult() == info.DefaultResult);
      b->SetCancel(b->ModalResult() == info.CancelResult);
    }
  ScopeExit release([&] { delete dlg; });
  const int result = dlg->ShowModal();
  return result == mrNone ? IDCANCEL : result;
}

}  // namespace

int ShowMessageBoxDialog(const String& Text, const String& Caption, UINT Flags) {
  return MessageBoxDialogImpl(Text, Caption, Flags);
}

// The old hook is moved out before the new one goes in, so a caller can keep the returned value
// and put it back later.
TDialogAnswerHook SetDialogAnswerHook(TDialogAnswerHook Hook) {
  TDialogAnswerHook old = std::move(AnswerHook());
  AnswerHook() = std::move(Hook);
  return old;
}

// Refers to the shared record, which the next dialog overwrites; copy it to compare two questions.
const DialogInfo& LastDialogInfo() {
  return LastInfo();
}

String MsgDlgButtonCaption(TMsgDlgBtn Button) {
  return Tr(kButtonCaptions[Button]);
}
TModalResult MsgDlgButtonResult(TMsgDlgBtn Button) {
  return kButtonResults[Button];
}

// Does nothing while Application is null, so RegisterDialogsUnit may run before the application
// object exists.
void InstallMessageDialogs() {
  // Set every time: the application object may have been replaced since the last call.
  if (Application) Application->SetMessageBoxImplementation(&ShowMessageBoxDialog);
}

namespace {

// A message dialog reads as an alert.
class TMessageForm : public TForm {
 public:
  using TForm::TForm;
  void GetAccessibleInfo(int32_t Part, TAccessibleInfo& Info) const override {
    TForm::GetAccessibleInfo(Part, Info);
    if (Part == 0) Info.Role = TAccessibleRole::Alert;
  }
};

}  // namespace

TForm* CreateMessageDialog(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
  InstallMessageDialogs();
  if (Buttons.Empty()) Buttons = TMsgDlgButtons{mbOK};
  TForm* dlg = new TMessageForm(Application);
  ScopeExit discard([&] { delete dlg; });
  dlg->SetBorderStyle(bsDialog);
  dlg->SetPosition(poScreenCenter);
  dlg->SetBorderIcons(TBorderIcons{biSystemMenu});
  dlg->SetCaption(CaptionOf(DlgType));
  const int margin = 8, gap = 10, btnH = 25;
  int textLeft = margin;
  int iconH = 0;
  if (DlgType != mtCustom) {
    auto* icon = new TDialogIcon(dlg, DlgType);
    icon->SetParent(dlg);
    icon->SetBounds(margin + 4, margin + 4, 32, 32);
    textLeft = margin + 4 + 32 + 12;
    iconH = 32 + 4;
  }
  auto* label = new TLabel(dlg);
  static_cast<TComponent*>(label)->SetName("Message");
  label->SetParent(dlg);
  label->SetShowAccelChar(false);
  label->SetCaption(Msg);
  // Long messages wrap at half the screen's width.
  int maxText = std::max(200, Screen->Width() / 2);
  if (label->Width() > maxText) {
    label->SetAutoSize(false);
    label->SetWordWrap(true);
    label->SetWidth(maxText);
    label->SetAutoSize(true);
  }
  label->SetBounds(textLeft,
                   margin + 4 + (iconH > label->Height() ? (iconH - 4 - label->Height()) / 2 : 0),
                   label->Width(), label->Height());
  std::vector<TMsgDlgBtn> order = ButtonOrder(Buttons);
  // 75 pixels, or wider when a caption needs it (as translated captions may): all alike.
  int btnW = 75;
  for (TMsgDlgBtn b : order)
    btnW = std::max(btnW, dlg->Canvas()->TextWidth(StripAccelChars(Tr(kButtonCaptions[b]))) + 16);
  int n = static_cast<int>(order.size());
  int buttonsW = n * btnW + (n - 1) * gap;
  int clientW = std::max(textLeft + label->Width() + margin * 2, buttonsW + margin * 2);
  int top = std::max(margin + 4 + iconH, label->Top() + label->Height()) + 12;
  int x = (clientW - buttonsW) / 2;
  TMsgDlgBtn def = DefaultButtonOf(Buttons), cancel = CancelButtonOf(Buttons);
  for (TMsgDlgBtn b : order) {
    auto* btn = new TButton(dlg);
    static const char* const names[] = {"Yes",    "No",  "OK",      "Cancel",   "Abort", "Retry",
                                        "Ignore", "All", "NoToAll", "YesToAll", "Help"};
    static_cast<TComponent*>(btn)->SetName(names[b]);
    btn->SetParent(dlg);
    btn->SetCaption(Tr(kButtonCaptions[b]));
    btn->SetModalResult(kButtonResults[b]);
    btn->SetDefault(b == def);
    btn->SetCancel(b == cancel);
    btn->SetBounds(x, top, btnW, btnH);
    if (b == def) dlg->SetActiveControl(btn);
    x += btnW + gap;
  }
  dlg->SetClientWidth(clientW);
  dlg->SetClientHeight(top + btnH + margin + 4);
  discard.Dismiss();
  return dlg;
}

int MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
               THelpContext HelpCtx) {
  return MessageDlgPos(Msg, DlgType, Buttons, HelpCtx, -1, -1);
}

int MessageDlgPos(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                  THelpContext HelpCtx, int X, int Y) {
  InstallMessageDialogs();
  return RunDialog(MakeInfo(Msg, DlgType, Buttons, HelpCtx), X, Y);
}

// mtCustom gives the application's title and no icon; the result is dropped because one button
// leaves nothing to choose.
void ShowMessage(const String& Msg) {
  InstallMessageDialogs();
  DialogInfo info = MakeInfo(Msg, mtCustom, TMsgDlgButtons{mbOK}, 0);
  RunDialog(info, -1, -1);
}

void RegisterDialogsUnit() {
  InstallMessageDialogs();
  RegisterFileDialogsUnit();
}

}  // namespace vcl
