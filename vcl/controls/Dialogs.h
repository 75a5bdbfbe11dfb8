// Message dialogs: MessageDlg, ShowMessage and the dialog behind Application->MessageBox.
//
// Each shows a modal form of the layer (icon, text, buttons) and runs a nested message loop
// until a button closes it. Tests and automation answer without a window through a hook:
//
//   std::vector<vcl::DialogInfo> asked;
//   vcl::SetDialogAnswerHook([&](const vcl::DialogInfo& d) { asked.push_back(d); return vcl::mrYes;
//   }); int r = vcl::MessageDlg("Delete?", vcl::mtConfirmation, {vcl::mbYes, vcl::mbNo}, 0);
//   vcl::SetDialogAnswerHook(nullptr);
//
// Without this hook, a message-box answer hook of the application (the test driver's
// AnswerMessageBoxes) answers MessageDlg too, through Application->MessageBox; without
// either, the real dialog is shown.
#pragma once

#include <functional>
#include <vector>

#include "vcl/window/Controls.h"
#include "vcl/window/Forms.h"
#include "vcl/controls/StdCtrls.h"

namespace vcl {

enum TMsgDlgType : uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
VCL_ENUM_INFO(TMsgDlgType, "mtWarning", "mtError", "mtInformation", "mtConfirmation", "mtCustom");

enum TMsgDlgBtn : uint8_t {
  mbYes,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp
};
VCL_ENUM_INFO(TMsgDlgBtn, "mbYes", "mbNo", "mbOK", "mbCancel", "mbAbort", "mbRetry", "mbIgnore",
              "mbAll", "mbNoToAll", "mbYesToAll", "mbHelp");
using TMsgDlgButtons = Set<TMsgDlgBtn, uint16_t>;

inline constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr TMsgDlgButtons mbYesNo{mbYes, mbNo};
inline constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline constexpr TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};
inline constexpr TMsgDlgButtons mbAbortIgnore{mbAbort, mbIgnore};

// What a dialog asks: everything an answer hook may look at.
struct DialogInfo {
  String Caption;
  String Text;
  TMsgDlgType DlgType = mtCustom;
  TMsgDlgButtons Buttons;
  std::vector<TModalResult> Results;  // the buttons' results, in the order shown
  std::vector<String> Captions;       // their captions
  THelpContext HelpCtx = 0;
  TModalResult DefaultResult = mrNone;  // what Return gives
  TModalResult CancelResult = mrNone;   // what Escape gives
  bool FromMessageBox = false;          // asked through Application->MessageBox
  UINT MessageBoxFlags = 0;
};

using TDialogAnswerHook = std::function<int(const DialogInfo& Info)>;
// Installs the hook (null removes it) and returns the previous one.
TDialogAnswerHook SetDialogAnswerHook(TDialogAnswerHook Hook);
// The last dialog asked for (answered by a hook or shown).
const DialogInfo& LastDialogInfo();

// Shows the message with the type's caption ("Warning", "Error", "Information", "Confirm";
// the application's title for mtCustom) and icon, and the buttons in the platform's order;
// returns the modal result of the button pressed (mrCancel when the window is closed).
int MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
               THelpContext HelpCtx);
// The same with the dialog's top-left at (X, Y) on the screen (-1: centred). A centred
// dialog (MessageDlg, ShowMessage, Application->MessageBox) comes up over the middle of the
// active form, kept on the screen; over the middle of the screen when no form is active.
int MessageDlgPos(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                  THelpContext HelpCtx, int X, int Y);
// An information dialog with one OK button and the application's title as caption.
void ShowMessage(const String& Msg);

// The dialog form itself (owned by the application; the caller deletes it), for
// applications that want to change it before ShowModal.
TForm* CreateMessageDialog(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons);
// The caption and result of a button kind.
String MsgDlgButtonCaption(TMsgDlgBtn Button);
TModalResult MsgDlgButtonResult(TMsgDlgBtn Button);

// Makes Application->MessageBox show this unit's dialog. The application uses this dialog
// from its first message box on anyway (ShowMessageBoxDialog in Forms.h); the call puts it
// back after another implementation was installed.
void InstallMessageDialogs();

void RegisterDialogsUnit();

}  // namespace vcl
