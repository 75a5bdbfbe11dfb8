// Window messages: the message record, its typed views and the message numbers of the
// window system and of the control layer (CM_*, CN_*).
//
// A message is one TMessage {Msg, WParam, LParam, Result}. The typed records (TWMKey,
// TWMMouse, ...) are views over a TMessage: they hold a reference to it and expose the
// fields the message packs into WParam and LParam under their usual names, so that a
// handler writes `Message.CharCode = 0` or `Message.Result |= DLGC_WANTTAB` and the change
// lands in the message being dispatched.
#pragma once

#include <cstdint>

#include "vcl/core/System.h"
#include "vcl/core/Types.h"

namespace vcl {

// A window handle: an id in the layer's window table, never dereferenced. Null is no
// window. Ids are not reused while the process runs, so a stale handle finds nothing.
struct HWND__;
using HWND = HWND__*;

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using UINT = uint32_t;
using DWORD = uint32_t;
using BOOL = bool;

struct TMessage {
  Cardinal Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;

  Word WParamLo() const { return static_cast<Word>(WParam & 0xFFFF); }
  Word WParamHi() const { return static_cast<Word>((WParam >> 16) & 0xFFFF); }
  Word LParamLo() const { return static_cast<Word>(static_cast<uintptr_t>(LParam) & 0xFFFF); }
  Word LParamHi() const {
    return static_cast<Word>((static_cast<uintptr_t>(LParam) >> 16) & 0xFFFF);
  }
};

inline Word LoWord(uint32_t v) {
  return static_cast<Word>(v & 0xFFFF);
}
inline Word HiWord(uint32_t v) {
  return static_cast<Word>((v >> 16) & 0xFFFF);
}
inline int32_t MakeLong(Word lo, Word hi) {
  return static_cast<int32_t>(static_cast<uint32_t>(lo) | (static_cast<uint32_t>(hi) << 16));
}
inline LPARAM MakeLParam(Word lo, Word hi) {
  return static_cast<LPARAM>(MakeLong(lo, hi));
}
inline WPARAM MakeWParam(Word lo, Word hi) {
  return static_cast<WPARAM>(static_cast<uint32_t>(MakeLong(lo, hi)));
}

namespace msgdetail {

// A field of a message record stored in bits [Shift, Shift + 8*sizeof(T)) of a WPARAM or
// LPARAM. Reads and writes go straight to the message.
template <class T, class Src, unsigned Shift>
class Field {
 public:
  explicit Field(Src& src) : FSrc(&src) {}
  Field(const Field&) = default;
  Field& operator=(const Field& o) { return *this = static_cast<T>(o); }

  operator T() const {
    auto bits = static_cast<uint64_t>(static_cast<std::make_unsigned_t<Src>>(*FSrc));
    if constexpr (sizeof(T) * 8 + Shift >= 64) {
      return static_cast<T>(bits >> Shift);
    } else {
      using U = std::make_unsigned_t<T>;
      return static_cast<T>(
          static_cast<U>((bits >> Shift) & ((uint64_t{1} << (sizeof(T) * 8)) - 1)));
    }
  }
  Field& operator=(T v) {
    auto bits = static_cast<uint64_t>(static_cast<std::make_unsigned_t<Src>>(*FSrc));
    if constexpr (sizeof(T) * 8 + Shift >= 64) {
      bits = static_cast<uint64_t>(static_cast<std::make_unsigned_t<T>>(v)) << Shift;
    } else {
      const uint64_t mask = ((uint64_t{1} << (sizeof(T) * 8)) - 1) << Shift;
      bits = (bits & ~mask) |
             ((static_cast<uint64_t>(static_cast<std::make_unsigned_t<T>>(v)) << Shift) & mask);
    }
    *FSrc = static_cast<Src>(bits);
    return *this;
  }
  Field& operator|=(T v) { return *this = static_cast<T>(static_cast<T>(*this) | v); }
  Field& operator&=(T v) { return *this = static_cast<T>(static_cast<T>(*this) & v); }

 private:
  Src* FSrc;
};

// A pointer or handle stored in the whole of a WPARAM or LPARAM.
template <class P, class Src>
class PtrField {
 public:
  explicit PtrField(Src& src) : FSrc(&src) {}
  operator P() const { return reinterpret_cast<P>(*FSrc); }
  PtrField& operator=(P p) {
    *FSrc = reinterpret_cast<Src>(p);
    return *this;
  }
  P operator->() const { return static_cast<P>(*this); }

 private:
  Src* FSrc;
};

}  // namespace msgdetail

// Base of the typed views: the message number, the raw message and its result.
struct TMessageView {
  explicit TMessageView(TMessage& m) : Message(m), Msg(m.Msg), Result(m.Result) {}
  TMessage& Message;
  Cardinal& Msg;
  LRESULT& Result;
  operator TMessage&() const { return Message; }
};

// WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, CN_KEYDOWN, CM_DIALOGKEY, CM_DIALOGCHAR,
// CM_WANTSPECIALKEY: CharCode is the virtual-key code (or the character for WM_CHAR);
// KeyData carries the repeat count and, in bit 29, the Alt state.
struct TWMKey : TMessageView {
  explicit TWMKey(TMessage& m) : TMessageView(m), CharCode(m.WParam), KeyData(m.LParam) {}
  msgdetail::Field<Word, WPARAM, 0> CharCode;
  msgdetail::Field<int32_t, LPARAM, 0> KeyData;
};
using TWMKeyDown = TWMKey;
using TWMKeyUp = TWMKey;
using TWMChar = TWMKey;
using TWMSysKeyDown = TWMKey;
using TWMSysKeyUp = TWMKey;
using TWMSysChar = TWMKey;
using TCMDialogKey = TWMKey;
using TCMDialogChar = TWMKey;
using TCMWantSpecialKey = TWMKey;
using TCMChildKey = TWMKey;

// Mouse button and move messages: Keys holds MK_* flags, XPos/YPos the position in the
// receiving control's client coordinates.
struct TWMMouse : TMessageView {
  explicit TWMMouse(TMessage& m)
      : TMessageView(m), Keys(m.WParam), XPos(m.LParam), YPos(m.LParam) {}
  msgdetail::Field<Word, WPARAM, 0> Keys;
  msgdetail::Field<int16_t, LPARAM, 0> XPos;
  msgdetail::Field<int16_t, LPARAM, 16> YPos;
  TPoint Pos() const { return {static_cast<int16_t>(XPos), static_cast<int16_t>(YPos)}; }
};
using TWMLButtonDown = TWMMouse;
using TWMLButtonUp = TWMMouse;
using TWMLButtonDblClk = TWMMouse;
using TWMRButtonDown = TWMMouse;
using TWMRButtonUp = TWMMouse;
using TWMRButtonDblClk = TWMMouse;
using TWMMButtonDown = TWMMouse;
using TWMMButtonUp = TWMMouse;
using TWMMButtonDblClk = TWMMouse;
using TWMMouseMove = TWMMouse;

// WM_MOUSEWHEEL: WheelDelta in multiples of WHEEL_DELTA (120), position in screen
// coordinates.
struct TWMMouseWheel : TMessageView {
  explicit TWMMouseWheel(TMessage& m)
      : TMessageView(m), Keys(m.WParam), WheelDelta(m.WParam), XPos(m.LParam), YPos(m.LParam) {}
  msgdetail::Field<Word, WPARAM, 0> Keys;
  msgdetail::Field<int16_t, WPARAM, 16> WheelDelta;
  msgdetail::Field<int16_t, LPARAM, 0> XPos;
  msgdetail::Field<int16_t, LPARAM, 16> YPos;
};

// WM_SIZE: SizeType is SIZE_RESTORED, SIZE_MINIMIZED, ...; Width/Height the new client size.
struct TWMSize : TMessageView {
  explicit TWMSize(TMessage& m)
      : TMessageView(m), SizeType(m.WParam), Width(m.LParam), Height(m.LParam) {}
  msgdetail::Field<int32_t, WPARAM, 0> SizeType;
  msgdetail::Field<Word, LPARAM, 0> Width;
  msgdetail::Field<Word, LPARAM, 16> Height;
};

// WM_MOVE: the new position of the client area's top-left corner, in parent coordinates.
struct TWMMove : TMessageView {
  explicit TWMMove(TMessage& m) : TMessageView(m), XPos(m.LParam), YPos(m.LParam) {}
  msgdetail::Field<int16_t, LPARAM, 0> XPos;
  msgdetail::Field<int16_t, LPARAM, 16> YPos;
};

// WM_GETDLGCODE: the answer (DLGC_* flags) goes into Result.
struct TWMGetDlgCode : TMessageView {
  explicit TWMGetDlgCode(TMessage& m) : TMessageView(m) {}
};
using TWMNoParams = TWMGetDlgCode;

// WM_SETFOCUS carries the window that lost the focus, WM_KILLFOCUS the one receiving it
// (either may be null).
struct TWMSetFocus : TMessageView {
  explicit TWMSetFocus(TMessage& m) : TMessageView(m), FocusedWnd(m.WParam) {}
  msgdetail::PtrField<HWND, WPARAM> FocusedWnd;
};
using TWMKillFocus = TWMSetFocus;

// WM_TIMER: the timer's id as given to SetTimer.
struct TWMTimer : TMessageView {
  explicit TWMTimer(TMessage& m) : TMessageView(m), TimerID(m.WParam) {}
  msgdetail::Field<uint32_t, WPARAM, 0> TimerID;
};

// WM_PAINT / WM_ERASEBKGND: DC is the canvas to paint on, already set to the control's
// client origin and clipped to the area being updated.
struct TWMPaint : TMessageView {
  explicit TWMPaint(TMessage& m) : TMessageView(m), DC(m.WParam) {}
  msgdetail::PtrField<HDC, WPARAM> DC;
};
using TWMEraseBkgnd = TWMPaint;

// WM_SETCURSOR: the window under the mouse and the hit-test code.
struct TWMSetCursor : TMessageView {
  explicit TWMSetCursor(TMessage& m)
      : TMessageView(m), CursorWnd(m.WParam), HitTest(m.LParam), MouseMsg(m.LParam) {}
  msgdetail::PtrField<HWND, WPARAM> CursorWnd;
  msgdetail::Field<int16_t, LPARAM, 0> HitTest;
  msgdetail::Field<Word, LPARAM, 16> MouseMsg;
};

// WM_HSCROLL / WM_VSCROLL.
struct TWMScroll : TMessageView {
  explicit TWMScroll(TMessage& m)
      : TMessageView(m), ScrollCode(m.WParam), Pos(m.WParam), ScrollBar(m.LParam) {}
  msgdetail::Field<int16_t, WPARAM, 0> ScrollCode;
  msgdetail::Field<int16_t, WPARAM, 16> Pos;
  msgdetail::PtrField<HWND, LPARAM> ScrollBar;
};
using TWMHScroll = TWMScroll;
using TWMVScroll = TWMScroll;

// WM_CONTEXTMENU: position in screen coordinates (-1, -1 when raised from the keyboard).
struct TWMContextMenu : TMessageView {
  explicit TWMContextMenu(TMessage& m)
      : TMessageView(m), hWnd(m.WParam), XPos(m.LParam), YPos(m.LParam) {}
  msgdetail::PtrField<HWND, WPARAM> hWnd;
  msgdetail::Field<int16_t, LPARAM, 0> XPos;
  msgdetail::Field<int16_t, LPARAM, 16> YPos;
};

// WM_ACTIVATE: Active is WA_INACTIVE, WA_ACTIVE or WA_CLICKACTIVE.
struct TWMActivate : TMessageView {
  explicit TWMActivate(TMessage& m) : TMessageView(m), Active(m.WParam), ActiveWindow(m.LParam) {}
  msgdetail::Field<Word, WPARAM, 0> Active;
  msgdetail::PtrField<HWND, LPARAM> ActiveWindow;
};

class TControl;
// CM_ENTER / CM_EXIT / CM_MOUSEENTER / CM_MOUSELEAVE and the other CM_* notifications that
// name a control pass it in LParam.
struct TCMControl : TMessageView {
  explicit TCMControl(TMessage& m) : TMessageView(m), Control(m.LParam) {}
  msgdetail::PtrField<TControl*, LPARAM> Control;
};
using TCMEnter = TCMControl;
using TCMExit = TCMControl;
using TCMMouseEnter = TCMControl;
using TCMMouseLeave = TCMControl;

// --- Window messages --------------------------------------------------------------------

constexpr Cardinal WM_NULL = 0x0000;
constexpr Cardinal WM_CREATE = 0x0001;
constexpr Cardinal WM_DESTROY = 0x0002;
constexpr Cardinal WM_MOVE = 0x0003;
constexpr Cardinal WM_SIZE = 0x0005;
constexpr Cardinal WM_ACTIVATE = 0x0006;
constexpr Cardinal WM_SETFOCUS = 0x0007;
constexpr Cardinal WM_KILLFOCUS = 0x0008;
constexpr Cardinal WM_ENABLE = 0x000A;
constexpr Cardinal WM_SETREDRAW = 0x000B;
constexpr Cardinal WM_SETTEXT = 0x000C;
constexpr Cardinal WM_GETTEXT = 0x000D;
constexpr Cardinal WM_GETTEXTLENGTH = 0x000E;
constexpr Cardinal WM_PAINT = 0x000F;
constexpr Cardinal WM_CLOSE = 0x0010;
constexpr Cardinal WM_QUIT = 0x0012;
constexpr Cardinal WM_ERASEBKGND = 0x0014;
constexpr Cardinal WM_SHOWWINDOW = 0x0018;
constexpr Cardinal WM_ACTIVATEAPP = 0x001C;
constexpr Cardinal WM_CANCELMODE = 0x001F;
constexpr Cardinal WM_SETCURSOR = 0x0020;
constexpr Cardinal WM_MOUSEACTIVATE = 0x0021;
constexpr Cardinal WM_DRAWITEM = 0x002B;
constexpr Cardinal WM_MEASUREITEM = 0x002C;
constexpr Cardinal WM_SETFONT = 0x0030;
constexpr Cardinal WM_GETFONT = 0x0031;
constexpr Cardinal WM_WINDOWPOSCHANGING = 0x0046;
constexpr Cardinal WM_WINDOWPOSCHANGED = 0x0047;
constexpr Cardinal WM_CONTEXTMENU = 0x007B;
constexpr Cardinal WM_NCHITTEST = 0x0084;
constexpr Cardinal WM_GETDLGCODE = 0x0087;
constexpr Cardinal WM_KEYFIRST = 0x0100;
constexpr Cardinal WM_KEYDOWN = 0x0100;
constexpr Cardinal WM_KEYUP = 0x0101;
constexpr Cardinal WM_CHAR = 0x0102;
constexpr Cardinal WM_DEADCHAR = 0x0103;
constexpr Cardinal WM_SYSKEYDOWN = 0x0104;
constexpr Cardinal WM_SYSKEYUP = 0x0105;
constexpr Cardinal WM_SYSCHAR = 0x0106;
constexpr Cardinal WM_KEYLAST = 0x0108;
constexpr Cardinal WM_COMMAND = 0x0111;
constexpr Cardinal WM_SYSCOMMAND = 0x0112;
constexpr Cardinal WM_TIMER = 0x0113;
constexpr Cardinal WM_HSCROLL = 0x0114;
constexpr Cardinal WM_VSCROLL = 0x0115;
constexpr Cardinal WM_MOUSEFIRST = 0x0200;
constexpr Cardinal WM_MOUSEMOVE = 0x0200;
constexpr Cardinal WM_LBUTTONDOWN = 0x0201;
constexpr Cardinal WM_LBUTTONUP = 0x0202;
constexpr Cardinal WM_LBUTTONDBLCLK = 0x0203;
constexpr Cardinal WM_RBUTTONDOWN = 0x0204;
constexpr Cardinal WM_RBUTTONUP = 0x0205;
constexpr Cardinal WM_RBUTTONDBLCLK = 0x0206;
constexpr Cardinal WM_MBUTTONDOWN = 0x0207;
constexpr Cardinal WM_MBUTTONUP = 0x0208;
constexpr Cardinal WM_MBUTTONDBLCLK = 0x0209;
constexpr Cardinal WM_MOUSEWHEEL = 0x020A;
constexpr Cardinal WM_MOUSELAST = 0x020A;
constexpr Cardinal WM_CAPTURECHANGED = 0x0215;
constexpr Cardinal WM_MOUSELEAVE = 0x02A3;
constexpr Cardinal WM_CUT = 0x0300;
constexpr Cardinal WM_COPY = 0x0301;
constexpr Cardinal WM_PASTE = 0x0302;
constexpr Cardinal WM_CLEAR = 0x0303;
constexpr Cardinal WM_UNDO = 0x0304;
constexpr Cardinal WM_USER = 0x0400;
constexpr Cardinal WM_APP = 0x8000;

// Edit control messages.
constexpr Cardinal EM_GETSEL = 0x00B0;
constexpr Cardinal EM_SETSEL = 0x00B1;
constexpr Cardinal EM_SCROLLCARET = 0x00B7;
constexpr Cardinal EM_GETMODIFY = 0x00B8;
constexpr Cardinal EM_SETMODIFY = 0x00B9;
constexpr Cardinal EM_GETLINECOUNT = 0x00BA;
constexpr Cardinal EM_REPLACESEL = 0x00C2;
constexpr Cardinal EM_LIMITTEXT = 0x00C5;
constexpr Cardinal EM_CANUNDO = 0x00C6;
constexpr Cardinal EM_UNDO = 0x00C7;
constexpr Cardinal EM_SETREADONLY = 0x00CF;
constexpr Cardinal EM_SETPASSWORDCHAR = 0x00CC;

// Combo box messages.
constexpr Cardinal CB_GETEDITSEL = 0x0140;
constexpr Cardinal CB_LIMITTEXT = 0x0141;
constexpr Cardinal CB_SETEDITSEL = 0x0142;
constexpr Cardinal CB_ADDSTRING = 0x0143;
constexpr Cardinal CB_DELETESTRING = 0x0144;
constexpr Cardinal CB_GETCOUNT = 0x0146;
constexpr Cardinal CB_GETCURSEL = 0x0147;
constexpr Cardinal CB_GETLBTEXT = 0x0148;
constexpr Cardinal CB_GETLBTEXTLEN = 0x0149;
constexpr Cardinal CB_INSERTSTRING = 0x014A;
constexpr Cardinal CB_RESETCONTENT = 0x014B;
constexpr Cardinal CB_FINDSTRING = 0x014C;
constexpr Cardinal CB_SELECTSTRING = 0x014D;
constexpr Cardinal CB_SETCURSEL = 0x014E;
constexpr Cardinal CB_SHOWDROPDOWN = 0x014F;
constexpr Cardinal CB_GETITEMDATA = 0x0150;
constexpr Cardinal CB_SETITEMDATA = 0x0151;
constexpr Cardinal CB_GETDROPPEDCONTROLRECT = 0x0152;
constexpr Cardinal CB_SETITEMHEIGHT = 0x0153;
constexpr Cardinal CB_GETITEMHEIGHT = 0x0154;
constexpr Cardinal CB_GETDROPPEDSTATE = 0x0157;
constexpr Cardinal CB_FINDSTRINGEXACT = 0x0158;
constexpr LRESULT CB_ERR = -1;
constexpr LRESULT CB_ERRSPACE = -2;

// List box messages.
constexpr Cardinal LB_ADDSTRING = 0x0180;
constexpr Cardinal LB_INSERTSTRING = 0x0181;
constexpr Cardinal LB_DELETESTRING = 0x0182;
constexpr Cardinal LB_SELITEMRANGEEX = 0x0183;
constexpr Cardinal LB_RESETCONTENT = 0x0184;
constexpr Cardinal LB_SETSEL = 0x0185;
constexpr Cardinal LB_SETCURSEL = 0x0186;
constexpr Cardinal LB_GETSEL = 0x0187;
constexpr Cardinal LB_GETCURSEL = 0x0188;
constexpr Cardinal LB_GETTEXT = 0x0189;
constexpr Cardinal LB_GETTEXTLEN = 0x018A;
constexpr Cardinal LB_GETCOUNT = 0x018B;
constexpr Cardinal LB_SELECTSTRING = 0x018C;
constexpr Cardinal LB_GETTOPINDEX = 0x018E;
constexpr Cardinal LB_FINDSTRING = 0x018F;
constexpr Cardinal LB_GETSELCOUNT = 0x0190;
constexpr Cardinal LB_GETSELITEMS = 0x0191;
constexpr Cardinal LB_SETTABSTOPS = 0x0192;
constexpr Cardinal LB_GETHORIZONTALEXTENT = 0x0193;
constexpr Cardinal LB_SETHORIZONTALEXTENT = 0x0194;
constexpr Cardinal LB_SETCOLUMNWIDTH = 0x0195;
constexpr Cardinal LB_SETTOPINDEX = 0x0197;
constexpr Cardinal LB_GETITEMRECT = 0x0198;
constexpr Cardinal LB_GETITEMDATA = 0x0199;
constexpr Cardinal LB_SETITEMDATA = 0x019A;
constexpr Cardinal LB_SELITEMRANGE = 0x019B;
constexpr Cardinal LB_SETANCHORINDEX = 0x019C;
constexpr Cardinal LB_GETANCHORINDEX = 0x019D;
constexpr Cardinal LB_SETCARETINDEX = 0x019E;
constexpr Cardinal LB_GETCARETINDEX = 0x019F;
constexpr Cardinal LB_SETITEMHEIGHT = 0x01A0;
constexpr Cardinal LB_GETITEMHEIGHT = 0x01A1;
constexpr Cardinal LB_FINDSTRINGEXACT = 0x01A2;
constexpr Cardinal LB_ITEMFROMPOINT = 0x01A9;
constexpr LRESULT LB_OKAY = 0;
constexpr LRESULT LB_ERR = -1;
constexpr LRESULT LB_ERRSPACE = -2;

// Button messages.
constexpr Cardinal BM_GETCHECK = 0x00F0;
constexpr Cardinal BM_SETCHECK = 0x00F1;
constexpr Cardinal BM_GETSTATE = 0x00F2;
constexpr Cardinal BM_SETSTATE = 0x00F3;
constexpr Cardinal BM_SETSTYLE = 0x00F4;
constexpr Cardinal BM_CLICK = 0x00F5;

// --- Messages of the control layer ----------------------------------------------------------

constexpr Cardinal CM_BASE = 0xB000;
constexpr Cardinal CM_ACTIVATE = CM_BASE + 0;
constexpr Cardinal CM_DEACTIVATE = CM_BASE + 1;
constexpr Cardinal CM_GOTFOCUS = CM_BASE + 2;
constexpr Cardinal CM_LOSTFOCUS = CM_BASE + 3;
constexpr Cardinal CM_CANCELMODE = CM_BASE + 4;
constexpr Cardinal CM_DIALOGKEY = CM_BASE + 5;
constexpr Cardinal CM_DIALOGCHAR = CM_BASE + 6;
constexpr Cardinal CM_FOCUSCHANGED = CM_BASE + 7;
constexpr Cardinal CM_PARENTFONTCHANGED = CM_BASE + 8;
constexpr Cardinal CM_PARENTCOLORCHANGED = CM_BASE + 9;
constexpr Cardinal CM_HITTEST = CM_BASE + 10;
constexpr Cardinal CM_VISIBLECHANGED = CM_BASE + 11;
constexpr Cardinal CM_ENABLEDCHANGED = CM_BASE + 12;
constexpr Cardinal CM_COLORCHANGED = CM_BASE + 13;
constexpr Cardinal CM_FONTCHANGED = CM_BASE + 14;
constexpr Cardinal CM_CURSORCHANGED = CM_BASE + 15;
constexpr Cardinal CM_CTL3DCHANGED = CM_BASE + 16;
constexpr Cardinal CM_PARENTCTL3DCHANGED = CM_BASE + 17;
constexpr Cardinal CM_TEXTCHANGED = CM_BASE + 18;
constexpr Cardinal CM_MOUSEENTER = CM_BASE + 19;
constexpr Cardinal CM_MOUSELEAVE = CM_BASE + 20;
constexpr Cardinal CM_MENUCHANGED = CM_BASE + 21;
constexpr Cardinal CM_APPKEYDOWN = CM_BASE + 22;
constexpr Cardinal CM_APPSYSCOMMAND = CM_BASE + 23;
constexpr Cardinal CM_BUTTONPRESSED = CM_BASE + 24;
constexpr Cardinal CM_SHOWINGCHANGED = CM_BASE + 25;
constexpr Cardinal CM_ENTER = CM_BASE + 26;
constexpr Cardinal CM_EXIT = CM_BASE + 27;
constexpr Cardinal CM_DESIGNHITTEST = CM_BASE + 28;
constexpr Cardinal CM_ICONCHANGED = CM_BASE + 29;
constexpr Cardinal CM_WANTSPECIALKEY = CM_BASE + 30;
constexpr Cardinal CM_INVOKEHELP = CM_BASE + 31;
constexpr Cardinal CM_WINDOWHOOK = CM_BASE + 32;
constexpr Cardinal CM_RELEASE = CM_BASE + 33;
constexpr Cardinal CM_SHOWHINTCHANGED = CM_BASE + 34;
constexpr Cardinal CM_PARENTSHOWHINTCHANGED = CM_BASE + 35;
constexpr Cardinal CM_SYSCOLORCHANGE = CM_BASE + 36;
constexpr Cardinal CM_WININICHANGE = CM_BASE + 37;
constexpr Cardinal CM_FONTCHANGE = CM_BASE + 38;
constexpr Cardinal CM_TIMECHANGE = CM_BASE + 39;
constexpr Cardinal CM_TABSTOPCHANGED = CM_BASE + 40;
constexpr Cardinal CM_UIACTIVATE = CM_BASE + 41;
constexpr Cardinal CM_UIDEACTIVATE = CM_BASE + 42;
constexpr Cardinal CM_DOCWINDOWACTIVATE = CM_BASE + 43;
constexpr Cardinal CM_CONTROLLISTCHANGE = CM_BASE + 44;
constexpr Cardinal CM_GETDATALINK = CM_BASE + 45;
constexpr Cardinal CM_CHILDKEY = CM_BASE + 46;
constexpr Cardinal CM_DRAG = CM_BASE + 47;
constexpr Cardinal CM_HINTSHOW = CM_BASE + 48;
constexpr Cardinal CM_DIALOGHANDLE = CM_BASE + 49;
constexpr Cardinal CM_ISTOOLCONTROL = CM_BASE + 50;
constexpr Cardinal CM_RECREATEWND = CM_BASE + 51;
constexpr Cardinal CM_INVALIDATE = CM_BASE + 52;
constexpr Cardinal CM_SYSFONTCHANGED = CM_BASE + 53;
constexpr Cardinal CM_CONTROLCHANGE = CM_BASE + 54;
constexpr Cardinal CM_CHANGED = CM_BASE + 55;
constexpr Cardinal CM_BORDERCHANGED = CM_BASE + 56;
constexpr Cardinal CM_MOUSEWHEEL = CM_BASE + 57;

// Notifications reflected back to the control that caused them.
constexpr Cardinal CN_BASE = 0xBC00;
constexpr Cardinal CN_COMMAND = CN_BASE + WM_COMMAND;
constexpr Cardinal CN_DRAWITEM = CN_BASE + WM_DRAWITEM;
constexpr Cardinal CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM;
constexpr Cardinal CN_KEYDOWN = CN_BASE + WM_KEYDOWN;
constexpr Cardinal CN_KEYUP = CN_BASE + WM_KEYUP;
constexpr Cardinal CN_CHAR = CN_BASE + WM_CHAR;
constexpr Cardinal CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN;
constexpr Cardinal CN_SYSCHAR = CN_BASE + WM_SYSCHAR;
constexpr Cardinal CN_HSCROLL = CN_BASE + WM_HSCROLL;
constexpr Cardinal CN_VSCROLL = CN_BASE + WM_VSCROLL;

// --- Flags carried by messages ---------------------------------------------------------------

// WM_GETDLGCODE answers.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// Mouse message key flags (TWMMouse::Keys).
constexpr Word MK_LBUTTON = 0x0001;
constexpr Word MK_RBUTTON = 0x0002;
constexpr Word MK_SHIFT = 0x0004;
constexpr Word MK_CONTROL = 0x0008;
constexpr Word MK_MBUTTON = 0x0010;
constexpr int WHEEL_DELTA = 120;

// WM_SIZE types.
constexpr int32_t SIZE_RESTORED = 0;
constexpr int32_t SIZE_MINIMIZED = 1;
constexpr int32_t SIZE_MAXIMIZED = 2;

// WM_ACTIVATE states.
constexpr Word WA_INACTIVE = 0;
constexpr Word WA_ACTIVE = 1;
constexpr Word WA_CLICKACTIVE = 2;

// Bit of KeyData that says Alt was held.
constexpr int32_t AltMask = 0x20000000;

}  // namespace vcl
