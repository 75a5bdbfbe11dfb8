// The check of `ombrix-form check`: a form file read as the component reader reads it, against
// the classes the layer and the components register.
#pragma once

#include <iosfwd>
#include <string>

namespace ombrixform {

// Registers the layer's classes and the three components (once).
void RegisterClasses();

// Reads the file into a root of its own and reports its faults as "file:line: message" on err,
// in the order of their lines, up to 100 of a file: malformed syntax (the first fault only:
// nothing after it can be read), an unknown class, a property the class does not have, a
// value of the wrong kind (named, with what the property takes: the enumeration's members,
// the set's, the type), an unknown set member, a handler name that is no name. True when
// there is none. The root's own class (the application's form class) need not be
// registered: a root that is no registered form or data module is read as a TForm (or a
// TDataModule when nothing in it is visual). Handlers are not bound and data sets are not
// opened: checking a file never touches a database.
//
// Every object of a class nobody registered is reported before anything is read, one line
// per class ("file:line: Class TJvLabel not found"), and the file fails. With AllowUnknown
// those objects are listed on Listing instead ("... not known, left out"), taken out of the
// tree with what they hold, and the rest of the file is checked.
bool CheckFormFile(const std::string& path, std::ostream& err);
struct TCheckOptions {
  bool AllowUnknown = false;
  std::ostream* Listing = nullptr;  // where AllowUnknown lists them (err when null)
};
bool CheckFormFile(const std::string& path, std::ostream& err, const TCheckOptions& options);

}  // namespace ombrixform
