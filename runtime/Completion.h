// The completion rule the two completing combo boxes share (TQomboBox, TNQolumnComboBox):
// when a change of the text is completed from the items, and when only the list follows.
// Each box searches its own items (the auto-completing one its texts, the multi-column one
// its reference column), both folding only the letters a-z (vcl/engine/AsciiCase.h).
#pragma once

#include <cstddef>

#include "vcl/core/System.h"
#include "vcl/window/Windows.h"

namespace ombrix {

enum class TCompletionStep {
  None,      // no completion: switched off, too short a text, no items, or Tab or Escape
  Follow,    // Backspace or Delete: the list follows the text, which stays as typed
  Complete,  // the text becomes the item's (OnComplete may change or refuse it)
};

// What a change of the text that came with lastKey (the last key that went down) does.
inline TCompletionStep CompletionStep(bool complete, std::size_t textLength,
                                      vcl::Word minLength, int itemCount, vcl::Word lastKey) {
  if (!complete || textLength < minLength || itemCount == 0) return TCompletionStep::None;
  if (lastKey == vcl::VK_TAB || lastKey == vcl::VK_ESCAPE) return TCompletionStep::None;
  if (lastKey == vcl::VK_BACK || lastKey == vcl::VK_DELETE) return TCompletionStep::Follow;
  return TCompletionStep::Complete;
}

}  // namespace ombrix
