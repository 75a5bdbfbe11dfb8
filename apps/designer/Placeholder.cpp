#include "apps/designer/Placeholder.h"

#include "vcl/design/DsgnIntf.h"
#include "vcl/graphics/Graphics.h"

namespace designer {

using namespace vcl;

String TKeptObjectInfo::Joined() const {
  String text;
  for (const String& line : Lines) {
    if (!text.empty()) text += "; ";
    text += line;
  }
  return text;
}

// --- TPlaceholderControl ------------------------------------------------------------------------

TPlaceholderControl::TPlaceholderControl(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks};
  SetBounds(0, 0, 100, 40);
  SetColor(clBtnFace);
  SetParentColor(false);
}

void TPlaceholderControl::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(r);
  c->Pen()->SetColor(clGrayText);
  c->Brush()->SetStyle(bsClear);
  c->Rectangle(r.Left, r.Top, r.Right, r.Bottom);
  c->SetFont(Font());
  c->Font()->SetColor(clGrayText);
  TCanvas::TState saved = c->SaveState();
  c->IntersectClipRect(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1));
  const int h = c->TextHeight("W");
  c->TextOut(r.Left + 4, r.Top + 2, Name());
  c->TextOut(r.Left + 4, r.Top + 2 + h, FInfo.KeptClass);
  c->RestoreState(saved);
}

TKeptObjectInfo* KeptObjectInfo(TComponent* Component) {
  if (auto* control = dynamic_cast<TPlaceholderControl*>(Component)) return &control->Info();
  if (auto* component = dynamic_cast<TPlaceholderComponent*>(Component))
    return &component->Info();
  return nullptr;
}

namespace {

// The entries of a placeholder: shown, never typed into.
class TKeptValueProperty : public TStringProperty {
  VCL_DECLARE_CLASS(TKeptValueProperty);

 public:
  using TStringProperty::TStringProperty;
  TPropertyAttributes GetAttributes() override { return {paReadOnly}; }
};

VCL_PUBLISHED(TKeptValueProperty, TStringProperty) {}

template <class T>
void PublishKept(TClassBuilder<T>& p) {
  // Not stored: the document writes the kept object itself.
  p.Property(
       "KeptClass", [](T& c) { return c.Info().KeptClass; }, [](T&, const String&) {})
      .Stored(false);
  p.Property(
       "KeptProperties", [](T& c) { return c.Info().Joined(); }, [](T&, const String&) {})
      .Stored(false);
}

}  // namespace

VCL_PUBLISHED(TPlaceholderControl, TCustomControl) {
  PublishKept(p);
}

VCL_PUBLISHED(TPlaceholderComponent, TComponent) {
  PublishKept(p);
}

void RegisterPlaceholders() {
  static const bool done = [] {
    for (TClass cls : {ClassInfoOf<TPlaceholderControl>(), ClassInfoOf<TPlaceholderComponent>()})
      for (const char* name : {"KeptClass", "KeptProperties"})
        RegisterPropertyEditor(TypeInfo<String>(), cls, name,
                               PropertyEditorClassOf<TKeptValueProperty>());
    return true;
  }();
  (void)done;
}

}  // namespace designer
