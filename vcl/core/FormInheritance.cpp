#include "vcl/core/FormInheritance.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>

#include "vcl/core/TypInfo.h"

namespace vcl {

namespace {

struct TFormFiles {
  std::mutex Mutex;
  std::map<String, String> ByClass;  // lower-case class name -> path
};

TFormFiles& Files() {
  static TFormFiles* files = new TFormFiles;
  return *files;
}

// Objects nest at most this deep in the whole of a form and its ancestors.
constexpr int kMaxAncestors = 32;

}  // namespace

void RegisterFormFile(const String& ClassName, const String& Path) {
  std::lock_guard lock(Files().Mutex);
  Files().ByClass[LowerCase(ClassName)] = Path;
}

void UnregisterFormFile(const String& ClassName) {
  std::lock_guard lock(Files().Mutex);
  Files().ByClass.erase(LowerCase(ClassName));
}

String FindFormFile(const String& ClassName) {
  std::lock_guard lock(Files().Mutex);
  auto it = Files().ByClass.find(LowerCase(ClassName));
  return it == Files().ByClass.end() ? String() : it->second;
}

String FormFileNameOfClass(const String& ClassName) {
  String base = ClassName;
  if (base.size() > 1 && (base[0] == 'T' || base[0] == 't')) base.erase(0, 1);
  return base + ".dfm";
}

String LocateFormFile(const String& ClassName, const TFormReadOptions& Options) {
  if (String registered = FindFormFile(ClassName); !registered.empty()) return registered;
  const String file = FormFileNameOfClass(ClassName);
  std::vector<std::filesystem::path> folders;
  if (!Options.FileName.empty())
    folders.push_back(std::filesystem::path(Options.FileName).parent_path());
  for (const String& dir : Options.SearchPath) folders.emplace_back(dir);
  for (const auto& dir : folders) {
    std::error_code ec;
    const auto candidate = (dir.empty() ? std::filesystem::path(".") : dir) / file;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
  }
  return {};
}

form::ObjectNode ApplyFormDifferences(const form::ObjectNode& Ancestor,
                                      const form::ObjectNode& Differences,
                                      const String& FileName) {
  return inheritance::Apply(Ancestor, Differences, FileName);
}

form::ObjectNode FormDifferences(const form::ObjectNode& Full, const form::ObjectNode& Ancestor) {
  return inheritance::Differences(Full, Ancestor);
}

namespace inheritance {

namespace {

using form::ObjectKind;
using form::ObjectNode;

// The object of that name at any depth below Node, but not inside an inline frame: a
// frame's objects have names of their own.
ObjectNode* FindObject(ObjectNode& Node, const std::string& Name) {
  for (ObjectNode& child : Node.Children) {
    if (SameText(child.Name, Name)) return &child;
    if (child.Kind == ObjectKind::Inline) continue;
    if (ObjectNode* deeper = FindObject(child, Name)) return deeper;
  }
  return nullptr;
}

const ObjectNode* FindObject(const ObjectNode& Node, const std::string& Name) {
  return FindObject(const_cast<ObjectNode&>(Node), Name);
}

void Override(std::vector<form::Property>& Into, const std::vector<form::Property>& From) {
  for (const form::Property& p : From) {
    auto at = std::find_if(Into.begin(), Into.end(),
                           [&](const form::Property& q) { return SameText(q.Name, p.Name); });
    if (at != Into.end())
      at->Val = p.Val;
    else
      Into.push_back(p);
  }
}

// Scope is where an inherited object's name is looked up: the whole form, or the inline
// frame the objects are in. Inside a frame an inherited object the tree does not hold yet
// changes an object of the frame's own file: it stays an inherited object, applied when
// the frame is read.
void ApplyChildren(ObjectNode& Scope, ObjectNode& Target, const ObjectNode& Differences,
                   const String& FileName) {
  const bool inFrame = Scope.Kind == ObjectKind::Inline;
  for (const ObjectNode& child : Differences.Children) {
    if (child.Kind == ObjectKind::Inherited) {
      ObjectNode* existing = FindObject(Scope, child.Name);
      if (existing == nullptr && !inFrame)
        throw EReadError("The ancestor has no component named " + child.Name, child.Line,
                         FileName);
      if (existing == nullptr) {
        Target.Children.push_back(child);
        continue;
      }
      Override(existing->Properties, child.Properties);
      ApplyChildren(existing->Kind == ObjectKind::Inline ? *existing : Scope, *existing, child,
                    FileName);
      continue;
    }
    // A new object, at its [n] place among the ancestor's children when it names one.
    ObjectNode added = child;
    added.ChildPos.reset();
    if (child.ChildPos && *child.ChildPos >= 0 &&
        *child.ChildPos < static_cast<int>(Target.Children.size()))
      Target.Children.insert(Target.Children.begin() + *child.ChildPos, std::move(added));
    else
      Target.Children.push_back(std::move(added));
  }
}

bool SameValue(const form::Property& A, const form::Property& B) {
  return SameText(A.Name, B.Name) && A.Val == B.Val;
}

}  // namespace

bool FindAncestor(const TClassInfo* Class, const TFormReadOptions& Options, ObjectNode& Tree,
                  const TClassInfo** AncestorClass, int Depth) {
  if (Depth > kMaxAncestors)
    throw EReadError("Form files inherit too deeply (more than " + std::to_string(kMaxAncestors) +
                         " ancestors)",
                     0, Options.FileName);
  for (const TClassInfo* c = Class ? Class->Parent() : nullptr; c != nullptr; c = c->Parent()) {
    if (SameText(c->ClassName, "TForm") || SameText(c->ClassName, "TCustomForm") ||
        SameText(c->ClassName, "TDataModule") || SameText(c->ClassName, "TFrame") ||
        SameText(c->ClassName, "TCustomFrame"))
      return false;  // the layer's own classes have no form file
    const String path = LocateFormFile(c->ClassName, Options);
    if (path.empty()) continue;
    const String text = ReadFormFile(path, Options.MaxFileSize);
    ObjectNode tree;
    try {
      tree = form::Parse(text, path);
    } catch (const form::SyntaxError& e) {
      throw EReadError(e.Message(), e.Line(), path);
    }
    if (tree.Kind == ObjectKind::Inherited) {
      TFormReadOptions further = Options;
      further.FileName = path;
      ObjectNode above;
      if (!FindAncestor(c, further, above, nullptr, Depth + 1))
        throw EReadError("The ancestor of " + c->ClassName + " has no form file", tree.Line, path);
      tree = Apply(above, tree, path);
    }
    Tree = std::move(tree);
    if (AncestorClass) *AncestorClass = c;
    return true;
  }
  return false;
}

ObjectNode Apply(const ObjectNode& Ancestor, const ObjectNode& Differences, const String& FileName) {
  ObjectNode whole = Ancestor;
  whole.Kind = ObjectKind::Object;
  whole.Name = Differences.Name;
  whole.ClassName = Differences.ClassName;
  whole.Line = Differences.Line;
  Override(whole.Properties, Differences.Properties);
  ApplyChildren(whole, whole, Differences, FileName);
  return whole;
}

ObjectNode Differences(const ObjectNode& Full, const ObjectNode& Ancestor) {
  // Scope: where the ancestor's objects are looked up by name (the whole ancestor, or the
  // inline frame both sides hold).
  std::function<ObjectNode(const ObjectNode&, const ObjectNode*, const ObjectNode&)> diff =
      [&](const ObjectNode& node, const ObjectNode* before, const ObjectNode& scope) -> ObjectNode {
    if (before == nullptr) return node;  // new: whole
    ObjectNode out;
    out.Kind = ObjectKind::Inherited;
    out.Name = node.Name;
    out.ClassName = node.ClassName;
    for (const form::Property& p : node.Properties) {
      const bool same = std::any_of(before->Properties.begin(), before->Properties.end(),
                                    [&](const form::Property& q) { return SameValue(p, q); });
      if (!same) out.Properties.push_back(p);
    }
    const ObjectNode& inner = before->Kind == ObjectKind::Inline ? *before : scope;
    for (const ObjectNode& child : node.Children) {
      ObjectNode changed = diff(child, FindObject(inner, child.Name), inner);
      // An ancestor's object with nothing changed in or below it is left out.
      if (changed.Kind == ObjectKind::Inherited && changed.Properties.empty() &&
          changed.Children.empty())
        continue;
      out.Children.push_back(std::move(changed));
    }
    return out;
  };
  ObjectNode out = diff(Full, &Ancestor, Ancestor);
  out.Kind = ObjectKind::Inherited;
  return out;
}

bool FindFrame(const String& ClassName, const TClassInfo* Class, const TFormReadOptions& Options,
               ObjectNode& Tree, String& Path) {
  Path = LocateFormFile(ClassName, Options);
  if (Path.empty()) {
    // A frame class derived from one with a file, without a file of its own.
    if (Class == nullptr) return false;
    const TClassInfo* ancestor = nullptr;
    if (!FindAncestor(Class, Options, Tree, &ancestor)) return false;
    Path = LocateFormFile(ancestor->ClassName, Options);
    return true;
  }
  const String text = ReadFormFile(Path, Options.MaxFileSize);
  try {
    Tree = form::Parse(text, Path);
  } catch (const form::SyntaxError& e) {
    throw EReadError(e.Message(), e.Line(), Path);
  }
  if (Tree.Kind == ObjectKind::Inherited) {
    TFormReadOptions further = Options;
    further.FileName = Path;
    ObjectNode above;
    if (Class == nullptr || !FindAncestor(Class, further, above))
      throw EReadError("The ancestor of frame " + ClassName + " has no form file", Tree.Line,
                       Path);
    Tree = Apply(above, Tree, Path);
  }
  Tree.Kind = ObjectKind::Object;
  return true;
}

}  // namespace inheritance
}  // namespace vcl
