// Text measures that the standard controls share.
#pragma once

#include <cstdint>

#include "vcl/graphics/Graphics.h"

namespace vcl {

// The height of a line of text in the font, measured on the canvas (which takes the font).
inline int32_t FontLineHeight(TCanvas* Canvas, TFont* Font) {
  Canvas->SetFont(Font);
  TTextMetric tm;
  Canvas->GetTextMetrics(tm);
  return tm.tmHeight;
}

}  // namespace vcl
