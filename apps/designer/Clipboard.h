// Components on the clipboard: form-file text, one object after the other, as a person
// may also edit it in a text editor and paste it back.
#pragma once

#include <vector>

#include "vcl/core/Classes.h"
#include "vcl/engine/FormSyntax.h"

namespace designer {

// The objects of these components (each with what it holds) out of a root's form file.
vcl::String ClipboardText(const vcl::form::ObjectNode& RootNode,
                          const std::vector<vcl::TComponent*>& Components);

// The clipboard's objects as the children of one node. Raises EReadError (with the line)
// when the text is not a list of objects.
vcl::form::ObjectNode ParseClipboard(const vcl::String& Text);

// Makes the objects fit into Root: refuses (EComponentError) a class that no palette
// offers and a control for a data module; renames an object whose name is taken (the
// class name without its T and a number), moving such a copy 8 pixels right and down; and
// points references among the pasted objects to their new names.
void PrepareForPaste(vcl::form::ObjectNode& Holder, vcl::TComponent* Root, bool DataModule);

}  // namespace designer
