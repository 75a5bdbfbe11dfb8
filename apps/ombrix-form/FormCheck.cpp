#include "FormCheck.h"

#include <memory>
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
  KeepDataSetsClosed(tree);
  TFormReadOptions options;
  options.FileName = path;
  options.BindMethods = false;
  try {
    std::unique_ptr<TComponent> root(cls->Create(nullptr));
    ReadComponentFromTree(tree, root.get(), options);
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
