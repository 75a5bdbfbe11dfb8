// The classic 3D frames and edges, drawn with a canvas: the window layer's client edges and
// scroll bar buttons and the standard controls' faces use the same ones.
#pragma once

#include "vcl/graphics/Graphics.h"

namespace vcl {

// Draws Width nested one-pixel frames inside Rect, top and left edges in TopColor, bottom
// and right in BottomColor, and shrinks Rect to the area inside them.
void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width);
// The classic sunken (or raised) two-pixel edge of edit fields and check boxes.
void DrawEdge3D(TCanvas* Canvas, TRect& Rect, bool Sunken);

}  // namespace vcl
