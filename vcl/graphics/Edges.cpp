// The classic 3D frames and edges.
#include "vcl/graphics/Edges.h"

namespace vcl {

namespace {

void FillLine(TCanvas* Canvas, int L, int T, int R, int B, TColor Color) {
  if (R <= L || B <= T) return;
  Canvas->Brush()->SetColor(Color);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->FillRect(Rect(L, T, R, B));
}

}  // namespace

void Frame3D(TCanvas* Canvas, TRect& R, TColor TopColor, TColor BottomColor, int Width) {
  TBrushStyle oldStyle = Canvas->Brush()->Style();
  TColor oldColor = Canvas->Brush()->Color();
  for (int i = 0; i < Width && !R.IsEmpty(); ++i) {
    // Top and left edges in the top colour; bottom and right, corners included, in the
    // bottom colour, as the platform's polyline frame leaves them.
    FillLine(Canvas, R.Left, R.Top, R.Right - 1, R.Top + 1, TopColor);
    FillLine(Canvas, R.Left, R.Top, R.Left + 1, R.Bottom - 1, TopColor);
    FillLine(Canvas, R.Right - 1, R.Top, R.Right, R.Bottom, BottomColor);
    FillLine(Canvas, R.Left, R.Bottom - 1, R.Right, R.Bottom, BottomColor);
    InflateRect(R, -1, -1);
  }
  Canvas->Brush()->SetColor(oldColor);
  Canvas->Brush()->SetStyle(oldStyle);
}

void DrawEdge3D(TCanvas* Canvas, TRect& R, bool Sunken) {
  if (Sunken) {
    Frame3D(Canvas, R, clBtnShadow, clBtnHighlight, 1);
    Frame3D(Canvas, R, cl3DDkShadow, cl3DLight, 1);
  } else {
    Frame3D(Canvas, R, cl3DLight, cl3DDkShadow, 1);
    Frame3D(Canvas, R, clBtnHighlight, clBtnShadow, 1);
  }
}

}  // namespace vcl
