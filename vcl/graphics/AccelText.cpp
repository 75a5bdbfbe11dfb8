#include "vcl/graphics/AccelText.h"

#include "vcl/core/SysUtils.h"

namespace vcl {

namespace {

// The parts of a caption: the text without ampersands and the index of the underlined
// character in it (-1 when none).
struct AccelParts {
  String Text;
  int Underline = -1;
};

AccelParts SplitAccel(const String& Caption) {
  AccelParts parts;
  for (size_t i = 0; i < Caption.size(); ++i) {
    char c = Caption[i];
    if (c == '&' && i + 1 < Caption.size()) {
      ++i;
      if (Caption[i] != '&' && parts.Underline < 0)
        parts.Underline = static_cast<int>(parts.Text.size());
      parts.Text += Caption[i];
    } else if (c != '&') {
      parts.Text += c;
    }
  }
  return parts;
}

}  // namespace

String StripAccelChars(const String& Caption) {
  return SplitAccel(Caption).Text;
}

char AccelCharOf(const String& Caption) {
  AccelParts parts = SplitAccel(Caption);
  if (parts.Underline < 0) return 0;
  return UpCase(parts.Text[static_cast<size_t>(parts.Underline)]);
}

bool IsAccel(char Key, const String& Caption) {
  char a = AccelCharOf(Caption);
  return a != 0 && UpCase(Key) == a;
}

void DrawAccelText(TCanvas* Canvas, int X, int Y, const String& Caption, bool ShowAccel) {
  AccelParts parts = ShowAccel ? SplitAccel(Caption) : AccelParts{Caption, -1};
  TBrushStyle oldStyle = Canvas->Brush()->Style();
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->TextOut(X, Y, parts.Text);
  if (parts.Underline >= 0) {
    TTextMetric tm;
    Canvas->GetTextMetrics(tm);
    int x0 = X + Canvas->TextWidth(parts.Text.substr(0, static_cast<size_t>(parts.Underline)));
    int w = Canvas->TextWidth(parts.Text.substr(static_cast<size_t>(parts.Underline), 1));
    int y = Y + tm.tmAscent + 1;
    TColor old = Canvas->Brush()->Color();
    Canvas->Brush()->SetColor(Canvas->Font()->Color());
    Canvas->FillRect(Rect(x0, y, x0 + w, y + 1));
    Canvas->Brush()->SetColor(old);
  }
  Canvas->Brush()->SetStyle(oldStyle);
}

int AccelTextWidth(TCanvas* Canvas, const String& Caption) {
  return Canvas->TextWidth(StripAccelChars(Caption));
}

void DrawDisabledAccelText(TCanvas* Canvas, int X, int Y, const String& Caption, bool ShowAccel) {
  TColor old = Canvas->Font()->Color();
  Canvas->Font()->SetColor(clBtnHighlight);
  DrawAccelText(Canvas, X + 1, Y + 1, Caption, ShowAccel);
  Canvas->Font()->SetColor(clBtnShadow);
  DrawAccelText(Canvas, X, Y, Caption, ShowAccel);
  Canvas->Font()->SetColor(old);
}

}  // namespace vcl
