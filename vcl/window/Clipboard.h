// The clipboard as the controls see it: text in the active code page.
//
// The system clipboard holds Unicode. Text put on it is converted from the code page to UTF-8;
// text taken from it keeps what the code page can hold (best fit) and gets '?' for the rest.
// The conversion is the layer's one converter (vcl/engine/CodePage.h), so no control talks to
// the backend for it.
#pragma once

#include "vcl/core/System.h"

namespace vcl {

class TClipboard {
 public:
  // The clipboard's text in the code page; empty when it holds none.
  String AsText() const;
  void SetAsText(const String& Value) const;
};

// The program's clipboard.
TClipboard& Clipboard();

}  // namespace vcl
