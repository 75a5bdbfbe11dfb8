// Small controls for the window-layer tests: a focusable, paintable probe that records
// what reaches it, and a button that answers the dialog keys.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/window/Controls.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/window/Forms.h"
#include "vcl/backend/Headless.h"
#include "vcl/testing/TestDriver.h"

namespace fixtures {

using namespace vcl;

using EventLog = std::vector<std::string>;

// A windowed control that paints itself in one colour and logs focus, keys and mouse.
class TProbe : public TCustomControl {
  VCL_DECLARE_CLASS(TProbe);

 public:
  using inherited = TCustomControl;
  explicit TProbe(TComponent* AOwner) : TCustomControl(AOwner) {
    SetTabStop(true);
    SetBounds(0, 0, 60, 20);
  }

  EventLog* Log = nullptr;
  TColor Fill = clRed;
  LRESULT DlgCode = 0;          // added to the WM_GETDLGCODE answer
  bool WantTabSpecial = false;  // answers CM_WANTSPECIALKEY for Tab
  bool ZeroKeyDown = false;     // clears the key in KeyDown
  // Runs inside DoExit, after the log entry (to look at the focus at that moment).
  std::function<void()> DuringExit;
  int Paints = 0;
  bool* DestroyedFlag = nullptr;

  ~TProbe() override {
    if (DestroyedFlag) *DestroyedFlag = true;
  }

  void Add(const std::string& s) {
    if (Log) Log->push_back(s);
  }

  // Public for the tests.
  using TWinControl::FindNextControl;

 protected:
  void DoEnter() override {
    Add("enter " + Name());
    inherited::DoEnter();
  }
  void DoExit() override {
    Add("exit " + Name());
    if (DuringExit) DuringExit();
    inherited::DoExit();
  }
  void KeyDown(Word& Key, TShiftState Shift) override {
    Add("keydown " + Name() + " " + std::to_string(Key));
    inherited::KeyDown(Key, Shift);
    if (ZeroKeyDown) Key = 0;
  }
  void KeyPress(char& Key) override {
    Add("keypress " + Name() + " " + std::to_string(static_cast<unsigned char>(Key)));
    inherited::KeyPress(Key);
  }
  void KeyUp(Word& Key, TShiftState Shift) override {
    Add("keyup " + Name() + " " + std::to_string(Key));
    inherited::KeyUp(Key, Shift);
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    Add("mousedown " + Name() + " " + std::to_string(X) + "," + std::to_string(Y));
    inherited::MouseDown(Button, Shift, X, Y);
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    Add("mouseup " + Name() + " " + std::to_string(X) + "," + std::to_string(Y));
    inherited::MouseUp(Button, Shift, X, Y);
  }
  void Click() override {
    Add("click " + Name());
    inherited::Click();
  }
  void DblClick() override {
    Add("dblclick " + Name());
    inherited::DblClick();
  }
  void WMGetDlgCode(TWMGetDlgCode& Message) override {
    inherited::WMGetDlgCode(Message);
    Message.Result |= DlgCode;
  }
  void CMWantSpecialKey(TCMWantSpecialKey& Message) override {
    inherited::CMWantSpecialKey(Message);
    if (WantTabSpecial && Message.CharCode == VK_TAB) Message.Result = 1;
  }
  void Paint() override {
    ++Paints;
    Canvas()->Brush()->SetColor(Fill);
    Canvas()->FillRect(ClientRect());
  }
};

// A push button as the dialogs have it: Return presses the default button, Escape the
// cancel button; a click sets the form's ModalResult.
class TTestButton : public TCustomControl {
  VCL_DECLARE_CLASS(TTestButton);

 public:
  using inherited = TCustomControl;
  explicit TTestButton(TComponent* AOwner) : TCustomControl(AOwner) {
    SetTabStop(true);
    SetBounds(0, 0, 75, 25);
  }
  bool Default = false;
  bool Cancel = false;
  TModalResult ModalResult = mrNone;
  int Clicks = 0;

  void Click() override {
    ++Clicks;
    if (ModalResult != mrNone)
      if (TCustomForm* f = GetParentForm()) f->SetModalResult(ModalResult);
    inherited::Click();
  }

 protected:
  void CMDialogKey(TCMDialogKey& Message) override {
    const Word key = Message.CharCode;
    if (((key == VK_RETURN && Default) || (key == VK_ESCAPE && Cancel)) &&
        KeyDataToShiftState(Message.KeyData).Empty() && CanFocus()) {
      Click();
      Message.Result = 1;
      return;
    }
    inherited::CMDialogKey(Message);
  }
  void Paint() override {
    Canvas()->Brush()->SetColor(clBtnFace);
    Canvas()->FillRect(ClientRect());
  }
};

// A form shown on the headless backend with the given client size.
inline TForm* NewForm(int w = 300, int h = 200, const char* name = "Form1") {
  auto* f = new TForm(Application);
  f->SetName(name);
  f->SetClientSize(w, h);
  return f;
}

template <class T>
T* Place(TWinControl* parent, const char* name, int x, int y, int w, int h,
         TComponent* owner = nullptr) {
  T* c = new T(owner ? owner : parent);
  c->SetName(name);
  c->SetBounds(x, y, w, h);
  c->SetParent(parent);
  return c;
}

inline TColor PixelAt(TBitmap* b, int x, int y) {
  return PixelToColor(b->ScanLine(y)[x]);
}

}  // namespace fixtures
