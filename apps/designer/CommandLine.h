// The designer's command-line mode: the same operations as its windows, for scripts and
// tests. Arguments run in order, each on the current document:
//
//   --package PATH            load a package module (only that file)
//   --unload NAME|PATH        unload a package
//   --new-form NAME           a new form; --new-datamodule NAME a new data module
//   --open FILE               open a form file
//   --add NAME:CLASS[@PARENT][=LEFT,TOP[,WIDTH,HEIGHT]]
//                             place a component
//   --select NAME[,NAME...]   select components (the root by its name)
//   --set COMPONENT.PROPERTY=VALUE
//                             set a value through the property's editor; PROPERTY may be
//                             a path of sub-properties (Font.Style.fsBold); COMPONENT may
//                             be a comma list, which edits them together
//   --values COMPONENT.PROPERTY
//                             print the value list as the inspector shows it
//   --props COMPONENT[,COMPONENT...]
//                             print the inspector's entries with their attributes
//   --edit COMPONENT.PROPERTY run the entry's editor (its dialog or message box)
//   --list                    print packages, palette pages and the open documents
//   --print                   print the current document's form file
//   --save FILE               save the current document
//   --snapshot DIR            write pictures of the windows (main.png, inspector.png and
//                             ROOT.png for each document) to DIR
//   --batch                   the command-line mode even without another command
#pragma once

#include <iosfwd>
#include <vector>

#include "apps/designer/Designer.h"

namespace designer {

// True when the arguments ask for the command-line mode (any of the commands above other
// than --package and --open).
bool IsBatch(const std::vector<String>& Args);

// Runs the commands; prints results to Out and errors to Err. Returns the exit code: 0,
// 1 after an error (the remaining commands are not run), 2 for a usage error.
int RunCommands(TDesigner& Designer, const std::vector<String>& Args, std::ostream& Out,
                std::ostream& Err);

}  // namespace designer
