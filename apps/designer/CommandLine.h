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
//                             be a comma list, which edits them together. An entry that
//                             holds lines (Columns, Items, Lines) takes them as one text,
//                             the two characters \n between lines (\t a tab, \\ a
//                             backslash): --set 'Cities.Columns=100, C, 0\n50 L 4'.
//                             An object entry without lines refuses a value (exit code 1).
//   --values COMPONENT.PROPERTY
//                             print the value list as the inspector shows it
//   --props COMPONENT[,COMPONENT...]
//                             print the inspector's entries with their attributes
//   --edit COMPONENT.PROPERTY run the entry's editor (its message box); an editor that needs
//                             a dialog is refused with an error naming the option, the
//                             later commands still run and the exit code is 1
//   --undo, --redo            the current document one change back or on
//   --copy NAME[,NAME...]     put the components on the clipboard (form-file text) and
//                             print it; --cut NAME[,NAME...] deletes them too
//   --paste FILE|-            add the components of a form-file text (- standard input)
//   --align HOW:NAME,NAME...  line up with the first named (lefts, rights, tops, bottoms,
//                             hcentres, vcentres, widths, heights)
//   --grid N                  the design grid in pixels (8 by default, 1 for none)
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
// than --package, --open and --grid, which the windows take too).
bool IsBatch(const std::vector<String>& Args);
// The usage text of both modes.
String Usage();

// Runs the commands; prints results to Out and errors to Err. Returns the exit code: 0,
// 1 after an error (the remaining commands are not run, except after a refused --edit),
// 2 for a usage error or when there is nothing to do.
int RunCommands(TDesigner& Designer, const std::vector<String>& Args, std::ostream& Out,
                std::ostream& Err);

}  // namespace designer
