// Captions with an accelerator: "&File" shows "File" with F underlined; "&&" shows "&". The
// labels, buttons and menus draw and answer their accelerators with these.
#pragma once

#include "vcl/core/System.h"
#include "vcl/graphics/Graphics.h"

namespace vcl {

String StripAccelChars(const String& Caption);
// The accelerator character (upper-cased), or 0 when the caption has none.
char AccelCharOf(const String& Caption);
// Whether a key character is the caption's accelerator (ASCII letters without case).
bool IsAccel(char Key, const String& Caption);
// Draws the caption at (X, Y) in the canvas font, brush bsClear, with the accelerator
// underlined (ShowAccel) or the ampersands only removed.
void DrawAccelText(TCanvas* Canvas, int X, int Y, const String& Caption, bool ShowAccel = true);
int AccelTextWidth(TCanvas* Canvas, const String& Caption);
// Draws the caption disabled the classic way: once in clBtnHighlight one pixel down and
// right, then in clBtnShadow.
void DrawDisabledAccelText(TCanvas* Canvas, int X, int Y, const String& Caption,
                           bool ShowAccel = true);

}  // namespace vcl
