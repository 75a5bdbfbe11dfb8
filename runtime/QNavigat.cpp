#include "runtime/QNavigat.h"

namespace ombrix {

TQNavLayout QNavComputeLayout(int width, int height, int currentWidth, int currentHeight,
                              TQNavBtnSet shown, bool alignNone) {
  TQNavLayout L;
  int n = 0;
  for (int k = 0; k < QNavButtonCount; ++k)
    if (shown.Contains(static_cast<TQNavBtn>(k))) ++n;
  if (n == 0) n = 1;

  int w = width, h = height;
  if (w < n * QNavMinButtonWidth) w = n * QNavMinButtonWidth;
  if (h < QNavMinButtonHeight) h = QNavMinButtonHeight;
  L.ButtonWidth = w / n;
  // A free-standing navigator shrinks to a whole multiple of its button width.
  if (alignNone) w = n * L.ButtonWidth;

  // The remainder goes one pixel at a time to the buttons where the accumulator wraps, so the
  // extra pixels are spread evenly over the row.
  const int remainder = w - n * L.ButtonWidth;
  int acc = n / 2;
  int x = 0;
  for (int k = 0; k < QNavButtonCount; ++k) {
    if (shown.Contains(static_cast<TQNavBtn>(k))) {
      int extra = 0;
      if (remainder != 0) {
        acc -= remainder;
        if (acc < 0) {
          acc += n;
          extra = 1;
        }
      }
      L.Buttons[k] = vcl::Bounds(x, 0, L.ButtonWidth + extra, currentHeight);
      x += L.ButtonWidth + extra;
    } else {
      L.Buttons[k] = vcl::Bounds(currentWidth + 1, 0, L.ButtonWidth, currentHeight);
    }
  }
  L.Width = w;
  L.Height = h;
  return L;
}

TQNavBtnSet QNavDataChangedRule(bool enabled, const TQNavDataState& ds) {
  bool up = true, down = true, del = true;
  if (ds.Assigned) {
    if (ds.Active) {
      up = enabled && !ds.Bof;
      down = enabled && !ds.Eof;
      del = enabled && ds.CanModify && !(ds.Bof && ds.Eof);
    } else {
      up = down = del = false;
    }
  }
  TQNavBtnSet r;
  if (up) r << nbFirst << nbPrior;
  if (down) r << nbNext << nbLast;
  if (del) r << nbDelete;
  return r;
}

TQNavBtnSet QNavEditingChangedRule(bool enabled, const TQNavDataState& ds) {
  bool canMod = enabled, editing = enabled;
  if (ds.Assigned) {
    canMod = ds.Active && enabled && ds.CanModify;
    editing = ds.Active && ds.Editing;
  }
  TQNavBtnSet r;
  if (canMod) r << nbInsert << nbRefresh;
  if (canMod && !editing) r << nbEdit;
  if (canMod && editing) r << nbPost << nbCancel;
  if (enabled) r << nbUser1 << nbUser2;
  return r;
}

TQNavBtnSet QNavActiveChangedRule(bool enabled, const TQNavDataState& ds) {
  if (!enabled) return {};
  return QNavDataChangedRule(enabled, ds) + QNavEditingChangedRule(enabled, ds);
}

}  // namespace ombrix
