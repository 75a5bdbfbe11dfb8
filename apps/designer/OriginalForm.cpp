#include "apps/designer/OriginalForm.h"

#include <algorithm>

#include "apps/designer/Placeholder.h"
#include "vcl/core/TypInfo.h"

namespace designer {

using namespace vcl;
using form::ObjectKind;
using form::ObjectNode;

namespace {

// An object the designer cannot read into a class of its own: kept whole.
bool IsKept(const ObjectNode& Object) {
  if (Object.Kind == ObjectKind::Inline) return true;
  const TClassInfo* cls = GetClassInfo(Object.ClassName);
  return cls == nullptr || !cls->IsComponent || cls->Factory == nullptr;
}

bool IsBoundsProperty(const std::string& Name) {
  for (const char* bound : {"Left", "Top", "Width", "Height"})
    if (SameText(Name, bound)) return true;
  return false;
}

}  // namespace

String TOriginalForm::Key(const String& Name) {
  return LowerCase(Name);
}

String TOriginalForm::PropertiesText(const Node& Object) {
  Node bare;
  bare.ClassName = "T";
  bare.Properties = Object.Properties;
  return form::Print(bare);
}

form::ObjectNode TOriginalForm::Prepare(const form::ObjectNode& File, const form::ObjectNode* Whole,
                                       const std::function<bool(const Node&)>& ReadsFrame) {
  FFile = File;
  FObjects.clear();
  FOrder.clear();
  FKept.clear();
  FSkipped.clear();
  FWritten.clear();
  FFrames.clear();
  FUnnamed = 0;
  FObjects[String()] = &FFile;
  const Node& source = Whole ? *Whole : FFile;
  Node read;
  read.Kind = ObjectKind::Object;
  read.Name = source.Name;
  read.ClassName = source.ClassName;
  read.Properties = source.Properties;
  read.Line = source.Line;
  // Each level of the file gives the same level of the tree to read.
  std::function<void(const Node&, Node&, bool)> walk = [&](const Node& file, Node& out,
                                                           bool atRoot) {
    for (size_t i = 0; i < file.Children.size(); ++i) {
      const Node& child = file.Children[i];
      String name = child.Name;
      if (name.empty()) name = "KeptObject" + IntToStr(++FUnnamed);
      const String key = Key(name);
      if (child.Kind == ObjectKind::Inline && !child.Name.empty() && ReadsFrame &&
          ReadsFrame(child)) {
        // The layer reads the frame from its own file, with the object's changes.
        FFrames.insert(key);
        out.Children.push_back(child);
        continue;
      }
      if (IsKept(child)) {
        FKept[key] = child;
        const bool visual =
            !atRoot || child.FindProperty("Width") != nullptr || child.FindProperty("Height");
        Node stand(ObjectKind::Object, name,
                   visual ? "TPlaceholderControl" : "TPlaceholderComponent");
        stand.Line = child.Line;
        for (const form::Property& p : child.Properties)
          if (p.Name.find('.') == std::string::npos && IsBoundsProperty(p.Name) &&
              p.Val.Is(form::ValueKind::Integer) && (visual || SameText(p.Name, "Left") ||
                                                     SameText(p.Name, "Top")))
            stand.Properties.push_back(p);
        out.Children.push_back(std::move(stand));
        continue;
      }
      Node copy;
      copy.Kind = ObjectKind::Object;
      copy.Name = child.Name;
      copy.ClassName = child.ClassName;
      copy.Properties = child.Properties;
      copy.Line = child.Line;
      walk(child, copy, false);
      out.Children.push_back(std::move(copy));
    }
  };
  walk(source, read, true);
  // The file's own objects, by the names the tree written back gives them.
  int unnamed = 0;
  std::function<void(const Node&, const String&)> index = [&](const Node& file,
                                                              const String& prefix) {
    for (size_t i = 0; i < file.Children.size(); ++i) {
      const Node& child = file.Children[i];
      const String key =
          prefix + Key(child.Name.empty() ? "KeptObject" + IntToStr(++unnamed) : child.Name);
      FOrder[key] = static_cast<int>(i);
      if (prefix.empty() && FKept.count(key)) continue;
      if (!child.Name.empty()) FObjects[key] = &child;
      index(child, Inside(key, prefix));
    }
  };
  index(FFile, String());
  return read;
}

bool TOriginalForm::PropertyError(TComponent* Instance, TComponent* Root,
                                  const String& Property) {
  FSkipped[Instance == Root ? String() : Key(Instance->Name())].insert(Key(Property));
  return true;
}

void TOriginalForm::Attach(TComponent* Root, const form::ObjectNode& Written) {
  for (int i = 0; i < Root->ComponentCount(); ++i) {
    TComponent* c = Root->Components(i);
    TKeptObjectInfo* info = KeptObjectInfo(c);
    if (info == nullptr) continue;
    auto it = FKept.find(Key(c->Name()));
    if (it == FKept.end()) continue;
    info->KeptName = c->Name();
    info->KeptClass = it->second.ClassName;
    info->Lines.clear();
    for (const form::Property& p : it->second.Properties)
      info->Lines.push_back(p.Name + " = " + form::PrintValue(p.Val));
  }
  FWritten.clear();
  std::function<void(const Node&, bool, const String&)> remember =
      [&](const Node& n, bool isRoot, const String& prefix) {
        const String key = isRoot ? String() : prefix + Key(n.Name);
        FWritten[key] = PropertiesText(n);
        for (const Node& child : n.Children) remember(child, false, Inside(key, prefix));
      };
  remember(Written, true, String());
}

void TOriginalForm::Apply(TComponent* Root, form::ObjectNode& Written) const {
  ApplyTo(Root, Written, true, String());
}

void TOriginalForm::ApplyTo(TComponent* Root, Node& Written, bool IsRoot,
                            const String& Prefix) const {
  const String key = IsRoot ? String() : Prefix + Key(Written.Name);
  // Placeholders stand only among the form's own objects, never inside a frame.
  TComponent* component =
      IsRoot ? Root : (Prefix.empty() ? Root->FindComponent(Written.Name) : nullptr);
  auto written = FWritten.find(key);
  const bool unedited = written != FWritten.end() && written->second == PropertiesText(Written);
  if (!IsRoot && component != nullptr) {
    if (TKeptObjectInfo* info = KeptObjectInfo(component)) {
      auto kept = FKept.find(Key(info->KeptName));
      if (kept == FKept.end()) return;
      Node object = kept->second;
      if (!object.Name.empty() || !SameText(Written.Name, info->KeptName))
        object.Name = Written.Name;
      // Moved or sized in the designer: the kept bounds follow.
      if (!unedited)
        for (const form::Property& p : Written.Properties) {
          auto at = std::find_if(object.Properties.begin(), object.Properties.end(),
                                 [&](const form::Property& q) { return SameText(q.Name, p.Name); });
          if (at != object.Properties.end())
            at->Val = p.Val;
          else
            object.Properties.push_back(p);
        }
      Written = std::move(object);
      return;
    }
  }
  auto found = FObjects.find(key);
  if (found != FObjects.end() && (IsRoot || SameText(found->second->ClassName, Written.ClassName))) {
    const Node& file = *found->second;
    Written.Kind = file.Kind;
    Written.ChildPos = file.ChildPos;
    if (unedited) {
      Written.Properties = file.Properties;
    } else if (auto skipped = FSkipped.find(key); skipped != FSkipped.end()) {
      // What the designer could not read goes back where the file had it.
      for (size_t i = 0; i < file.Properties.size(); ++i) {
        const form::Property& p = file.Properties[i];
        if (!skipped->second.count(Key(p.Name)) || Written.FindProperty(p.Name)) continue;
        auto at = Written.Properties.end();
        if (i > 0)
          at = std::find_if(Written.Properties.begin(), Written.Properties.end(),
                            [&](const form::Property& q) {
                              return SameText(q.Name, file.Properties[i - 1].Name);
                            });
        Written.Properties.insert(at == Written.Properties.end() ? at : at + 1, p);
      }
    }
  }
  const String inside = Inside(key, Prefix);
  for (Node& child : Written.Children) ApplyTo(Root, child, false, inside);
  // The file's order of the children; a new one stays after the one it followed.
  std::vector<std::pair<double, size_t>> ranks;
  double last = -1;
  for (size_t i = 0; i < Written.Children.size(); ++i) {
    auto order = FOrder.find(inside + Key(Written.Children[i].Name));
    const double rank = order != FOrder.end() ? order->second : last + 0.5;
    if (order != FOrder.end()) last = rank;
    ranks.emplace_back(rank, i);
  }
  std::stable_sort(ranks.begin(), ranks.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Node> sorted;
  sorted.reserve(ranks.size());
  for (const auto& [rank, index] : ranks) sorted.push_back(std::move(Written.Children[index]));
  Written.Children = std::move(sorted);
}

std::vector<String> TOriginalForm::Skipped() const {
  std::vector<String> out;
  for (const auto& [object, properties] : FSkipped)
    for (const String& p : properties) out.push_back((object.empty() ? "(root)" : object) + "." + p);
  return out;
}

}  // namespace designer
