#include "FormCheck.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <vector>

#include "runtime/OmbrixClasses.h"
#include "vcl/controls/Buttons.h"
#include "vcl/controls/Dialogs.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/window/Menus.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/core/Classes.h"
#include "vcl/db/SQLiteTable.h"
#include "vcl/engine/FormSyntax.h"
#include "vcl/graphics/ImgList.h"
#include "vcl/window/Forms.h"

namespace ombrixform {

using namespace vcl;

namespace {

bool IsRootClass(const TClassInfo* cls) {
  return cls && cls->IsComponent &&
         (cls->InheritsFrom("TCustomForm") || cls->InheritsFrom("TDataModule"));
}

// A root of an unregistered class: a form when anything says so, else a data module.
bool LooksLikeForm(const form::ObjectNode& node) {
  // One hit is enough. Failing these, only direct children count, and a child of an unregistered
  // class proves nothing.
  for (const char* formOnly : {"ClientHeight", "ClientWidth", "Caption", "PixelsPerInch",
                               "BorderStyle", "BorderIcons", "Position", "Font.Name"})
    if (node.FindProperty(formOnly)) return true;
  for (const form::ObjectNode& child : node.Children) {
    const TClassInfo* cls = GetClassInfo(child.ClassName);
    if (cls && cls->InheritsFrom("TControl")) return true;
  }
  return false;
}

// Data sets stay closed: the value is checked as a Boolean all the same.
void KeepDataSetsClosed(form::ObjectNode& node) {
  // Only the identifier True is replaced, in any letter case; another value stays for the reader
  // to judge. The new value keeps its line number, so messages still point into the file.
  const TClassInfo* cls = GetClassInfo(node.ClassName);
  if (cls && cls->InheritsFrom("TDataSet"))
    for (form::Property& p : node.Properties)
      if (SameText(p.Name, "Active") && p.Val.Is(form::ValueKind::Ident) &&
          SameText(p.Val.AsIdent(), "True"))
        p.Val = form::Value::MakeIdent("False", p.Val.Line());
  for (form::ObjectNode& child : node.Children) KeepDataSetsClosed(child);
}

// Every object below the root whose class is not registered, in file order, each class once;
// with `prune` those objects go from the tree, children included.
struct TUnknownClass {
  std::string ClassName;
  int Line;
};
void FindUnknownClasses(form::ObjectNode& node, std::vector<TUnknownClass>& found, bool prune) {
  auto& children = node.Children;
  for (auto it = children.begin(); it != children.end();) {
    const TClassInfo* cls = GetClassInfo(it->ClassName);
    const bool unknown = cls == nullptr || !cls->IsComponent;
    if (unknown && std::none_of(found.begin(), found.end(), [&](const TUnknownClass& u) {
          return SameText(u.ClassName, it->ClassName);
        }))
      found.push_back(TUnknownClass{it->ClassName, it->Line});
    FindUnknownClasses(*it, found, prune);
    if (unknown && prune)
      it = children.erase(it);
    else
      ++it;
  }
}

void Report(std::ostream& err, const std::string& path, int line, const std::string& message) {
  err << path;
  if (line > 0) err << ":" << line;
  err << ": " << message << "\n";
}

struct Fault {
  int Line;
  std::string Message;
};

// Removes from the tree the property or object that holds `line` (the last one that begins
// at or before it), so that reading again goes past the fault. False when that is the root
// itself or nothing holds the line: the rest of the file cannot be read past it.
bool DropElementAt(form::ObjectNode& node, int line) {
  // Properties and children both come in file order; find the last that begins by `line`.
  int bestLine = -1;
  form::Property* bestProperty = nullptr;
  form::ObjectNode* bestChild = nullptr;
  for (form::Property& p : node.Properties)
    if (p.Line <= line && p.Line > bestLine) {
      bestLine = p.Line;
      bestProperty = &p;
    }
  for (form::ObjectNode& child : node.Children)
    if (child.Line <= line && child.Line >= bestLine) {
      bestLine = child.Line;
      bestChild = &child;
      bestProperty = nullptr;
    }
  if (bestChild) {
    // The line lies inside the child, unless it is the child's own line (its class or name).
    if (bestChild->Line != line && DropElementAt(*bestChild, line)) return true;
    node.Children.erase(node.Children.begin() + (bestChild - node.Children.data()));
    return true;
  }
  if (bestProperty) {
    node.Properties.erase(node.Properties.begin() + (bestProperty - node.Properties.data()));
    return true;
  }
  return false;
}

// Reads the tree into a root of the class; the reader's first fault, if any.
bool ReadOnce(const form::ObjectNode& tree, const TClassInfo* cls, const std::string& path,
              Fault& fault) {
  TFormReadOptions options;
  options.FileName = path;
  options.BindMethods = false;
  try {
    std::unique_ptr<TComponent> root(cls->Create(nullptr));
    ReadComponentFromTree(tree, root.get(), options);
    return true;
  } catch (const EReadError& e) {
    fault = {e.Line(), e.Reason()};
  } catch (const std::exception& e) {
    fault = {0, e.what()};
  }
  return false;
}

}  // namespace

void RegisterClasses() {
  // The program and the check know the same classes.
  ombrix::RegisterClasses();
}

bool CheckFormFile(const std::string& path, std::ostream& err) {
  return CheckFormFile(path, err, TCheckOptions{});
}

bool CheckFormFile(const std::string& path, std::ostream& err, const TCheckOptions& options) {
  constexpr size_t kMostFaults = 100;
  RegisterClasses();
  form::ObjectNode tree;
  try {
    tree = form::ParseFile(path);
  } catch (const form::SyntaxError& e) {
    Report(err, path, e.Line(), e.Message());
    return false;
  } catch (const std::exception& e) {
    Report(err, path, 0, e.what());
    return false;
  }
  const TClassInfo* cls = GetClassInfo(tree.ClassName);
  if (!IsRootClass(cls)) {
    cls = LooksLikeForm(tree) ? ClassInfoOf<TForm>() : ClassInfoOf<TDataModule>();
    tree.ClassName = cls->ClassName;
  }
  // Objects of classes the layer lacks are left out of the read either way: each such class
  // is a fault, or, allowed, listed, and the rest is checked.
  std::vector<TUnknownClass> unknown;
  FindUnknownClasses(tree, unknown, true);
  std::vector<Fault> faults;
  for (const TUnknownClass& u : unknown) {
    if (options.AllowUnknown)
      Report(options.Listing ? *options.Listing : err, path, u.Line,
             "Class " + u.ClassName + " not known, left out");
    else
      faults.push_back(Fault{u.Line, "Class " + u.ClassName + " not found"});
  }
  KeepDataSetsClosed(tree);
  // The reader stops at a fault: each fault's property or object is dropped and the file read
  // again, until it reads or the fault cannot be passed.
  Fault fault;
  bool more = false;
  while (!ReadOnce(tree, cls, path, fault)) {
    faults.push_back(fault);
    if (faults.size() >= kMostFaults) {
      more = true;
      break;
    }
    if (fault.Line <= 0 || fault.Line == tree.Line || !DropElementAt(tree, fault.Line)) break;
  }
  std::stable_sort(faults.begin(), faults.end(),
                   [](const Fault& a, const Fault& b) { return a.Line < b.Line; });
  for (const Fault& f : faults) Report(err, path, f.Line, f.Message);
  if (more)
    Report(err, path, 0,
           "more faults not reported (at most " + std::to_string(kMostFaults) + " a file)");
  return faults.empty();
}

}  // namespace ombrixform
