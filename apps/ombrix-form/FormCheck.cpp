#include "FormCheck.h"

#include <algorithm>
#include <memory>
#include <vector>
#include <ostream>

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

}  // namespace

void RegisterClasses() {
  // The program and the check know the same classes.
  ombrix::RegisterClasses();
}

bool CheckFormFile(const std::string& path, std::ostream& err) {
  return CheckFormFile(path, err, TCheckOptions{});
}

bool CheckFormFile(const std::string& path, std::ostream& err, const TCheckOptions& options) {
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
  std::vector<TUnknownClass> unknown;
  FindUnknownClasses(tree, unknown, options.AllowUnknown);
  for (const TUnknownClass& u : unknown) {
    std::ostream& to = options.AllowUnknown && options.Listing ? *options.Listing : err;
    Report(to, path, u.Line,
           (options.AllowUnknown ? "Class " + u.ClassName + " not known, left out"
                                 : "Class " + u.ClassName + " not found"));
  }
  if (!unknown.empty() && !options.AllowUnknown) return false;
  KeepDataSetsClosed(tree);
  TFormReadOptions readOptions;
  readOptions.FileName = path;
  readOptions.BindMethods = false;
  try {
    std::unique_ptr<TComponent> root(cls->Create(nullptr));
    ReadComponentFromTree(tree, root.get(), readOptions);
  } catch (const EReadError& e) {
    Report(err, path, e.Line(), e.Reason());
    return false;
  } catch (const std::exception& e) {
    Report(err, path, 0, e.what());
    return false;
  }
  return true;
}

}  // namespace ombrixform
