// The clipboard: the code page's text in, UTF-8 to the backend.
#include "vcl/window/Clipboard.h"

#include "vcl/backend/Backend.h"
#include "vcl/core/SysUtils.h"

namespace vcl {

String TClipboard::AsText() const {
  return Utf8ToAnsi(backend::Current().GetClipboardText());
}

void TClipboard::SetAsText(const String& Value) const {
  backend::Current().SetClipboardText(AnsiToUtf8(Value));
}

TClipboard& Clipboard() {
  static TClipboard clipboard;
  return clipboard;
}

}  // namespace vcl
