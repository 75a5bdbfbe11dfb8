#include "apps/designer/Clipboard.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "vcl/core/Translation.h"
#include "vcl/core/TypInfo.h"
#include "vcl/design/DsgnIntf.h"
#include "vcl/window/Controls.h"

namespace designer {

using namespace vcl;

namespace {

// Searches depth first below Node, so Node itself is never the result.
const form::ObjectNode* FindNode(const form::ObjectNode& Node, const String& Name) {
  for (const form::ObjectNode& child : Node.Children) {
    if (SameText(child.Name, Name)) return &child;
    if (const form::ObjectNode* inner = FindNode(child, Name)) return inner;
  }
  return nullptr;
}

bool OnSomePalettePage(const TClassInfo* Class) {
  for (const TPalettePage& page : PalettePages())
    for (TClass c : page.Classes)
      if (c == Class) return true;
  return false;
}

void NamesOf(const form::ObjectNode& Node, std::vector<String>& Names) {
  Names.push_back(Node.Name);
  for (const form::ObjectNode& child : Node.Children) NamesOf(child, Names);
}

// Leaves out the holder's own name. Parents come before their children, so two calls on a tree of
// the same shape list the same objects at the same positions.
std::vector<String> NamesOf(const form::ObjectNode& Holder) {
  std::vector<String> names;
  for (const form::ObjectNode& child : Holder.Children) NamesOf(child, names);
  return names;
}

// The names in use, looked up without regard to case in constant time, and for each base
// name the number the free-name search goes on from: pasting n copies of one component
// costs n lookups, not n * n.
class TPasteNames {
 public:
  TPasteNames(TComponent* Root, bool DataModule) : FDataModule(DataModule) {
    FTaken.insert(UpperCase(Root->Name()));
    for (int i = 0; i < Root->ComponentCount(); ++i)
      FTaken.insert(UpperCase(Root->Components(i)->Name()));
  }

  void Prepare(form::ObjectNode& Node, bool Top) {
    const TClassInfo* cls = GetClassInfo(Node.ClassName);
    if (cls == nullptr || !OnSomePalettePage(cls))
      throw EComponentError(Format(Tr("Class %s is on no palette page"), Node.ClassName));
    if (FDataModule && cls->InheritsFrom(ClassInfoOf<TControl>()))
      throw EComponentError(Tr("Controls cannot be placed on a data module"));
    if (Taken(Node.Name)) {
      String base = cls->ClassName;
      if (base.size() > 1 && (base[0] == 'T' || base[0] == 't')) base.erase(0, 1);
      Int64& next = FNext[UpperCase(base)];
      String name;
      while (Taken(name)) name = base + IntToStr(++next);
      Node.Name = name;
      if (Top) Shift(Node);
    }
    FTaken.insert(UpperCase(Node.Name));
    for (form::ObjectNode& child : Node.Children) Prepare(child, false);
  }

 private:
  bool Taken(const String& Name) const {
    return Name.empty() || FTaken.count(UpperCase(Name)) != 0;
  }
  // The copy goes 8 pixels right and down; a position at the end of the coordinates'
  // range stays there, and one outside it is left for the reader to refuse.
  static void Shift(form::ObjectNode& Node) {
    for (form::Property& p : Node.Properties)
      if ((SameText(p.Name, "Left") || SameText(p.Name, "Top")) &&
          p.Val.Is(form::ValueKind::Integer)) {
        const Int64 v = p.Val.AsInteger();
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
          p.Val = form::Value::MakeInteger(std::min<Int64>(v + 8, std::numeric_limits<int32_t>::max()));
      }
  }

  bool FDataModule;
  std::unordered_set<String> FTaken;        // upper case
  std::unordered_map<String, Int64> FNext;  // upper-case base name -> last number tried
};

// A pasted navigator linked to a pasted table links to the copy of the table.
void Relink(form::ObjectNode& Node, const std::vector<std::pair<String, String>>& Renamed) {
  const TClassInfo* cls = GetClassInfo(Node.ClassName);
  for (form::Property& p : Node.Properties) {
    // Only an identifier in a class-typed property is taken as a reference; the same word as an
    // enumeration value stays as it is.
    const TPropInfo* info =
        cls && p.Name.find('.') == String::npos ? cls->FindProperty(p.Name) : nullptr;
    if (!info || !info->PropType || info->PropType->Kind != tkClass ||
        !p.Val.Is(form::ValueKind::Ident))
      continue;
    for (const auto& [from, to] : Renamed)
      if (SameText(p.Val.AsIdent(), from)) p.Val = form::Value::MakeIdent(to);
  }
  for (form::ObjectNode& child : Node.Children) Relink(child, Renamed);
}

}  // namespace

String ClipboardText(const form::ObjectNode& RootNode, const std::vector<TComponent*>& Components) {
  String text;
  for (TComponent* c : Components)
    if (const form::ObjectNode* node = c ? FindNode(RootNode, c->Name()) : nullptr)
      text += form::Print(*node);
  return text;
}

form::ObjectNode ParseClipboard(const String& Text) {
  form::ObjectNode holder;
  try {
    holder = form::Parse("object Pasted: TPasted\n" + Text + "\nend\n", "clipboard");
  } catch (const form::SyntaxError& e) {
    throw EReadError(Format(Tr("The clipboard holds no components: %s"), e.Message()), e.Line() - 1,
                     "clipboard");
  }
  if (holder.Children.empty() || !holder.Properties.empty())
    throw EReadError(Tr("The clipboard holds no components"));
  return holder;
}

void PrepareForPaste(form::ObjectNode& Holder, TComponent* Root, bool DataModule) {
  const std::vector<String> before = NamesOf(Holder);
  TPasteNames names(Root, DataModule);
  for (form::ObjectNode& child : Holder.Children) names.Prepare(child, true);
  const std::vector<String> after = NamesOf(Holder);
  std::vector<std::pair<String, String>> renamed;
  // Prepare never adds, drops or moves nodes, so equal positions mean the same object: {Table1}
  // before and {Table2} after give the pair Table1, Table2.
  for (size_t i = 0; i < before.size() && i < after.size(); ++i)
    if (before[i] != after[i]) renamed.emplace_back(before[i], after[i]);
  for (form::ObjectNode& child : Holder.Children) Relink(child, renamed);
}

}  // namespace designer
