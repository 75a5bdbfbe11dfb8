// Inherited forms: a form class derived from another form class has a form file of only its
// differences, `inherited Name: TClass` at the top, its own properties, `inherited` objects
// for the ancestor's components it changes and `object` for those it adds. Reading finds the
// ancestor's file by the ancestor's class (a registered file, else ClassName-without-T.dfm
// in the folder of the file being read and in the search path), applies the differences
// over it, and reads the whole; writing a form whose class has an ancestor with a file
// writes only the differences again. An inline frame's objects have names of their own: an
// inherited object inside one is looked up in that frame. Internal to the streaming of vcl/core.
#pragma once

#include <vector>

#include "vcl/core/Classes.h"
#include "vcl/engine/FormSyntax.h"

namespace vcl::inheritance {

// The ancestor class (of Class or further up) that has a form file, with its file's tree
// made whole (its own ancestors applied); false when none has one. Depth counts the levels
// of ancestors already followed (a file that names itself as its ancestor stops there).
bool FindAncestor(const TClassInfo* Class, const TFormReadOptions& Options, form::ObjectNode& Tree,
                  const TClassInfo** AncestorClass = nullptr, int Depth = 0);
// The differences applied over the ancestor's tree: a tree of plain objects. Raises
// EReadError for an inherited object the ancestor has not, at its line.
form::ObjectNode Apply(const form::ObjectNode& Ancestor, const form::ObjectNode& Differences,
                       const String& FileName);
// The form file of an inline frame of that class (Class: its registered class, or null for a
// class the program does not have), made whole; false when none is found. Path is the file.
bool FindFrame(const String& ClassName, const TClassInfo* Class, const TFormReadOptions& Options,
               form::ObjectNode& Tree, String& Path);
// What Full has that Ancestor has not: the root and the objects both have as `inherited`
// with the properties whose values differ, new objects whole.
form::ObjectNode Differences(const form::ObjectNode& Full, const form::ObjectNode& Ancestor);

}  // namespace vcl::inheritance
