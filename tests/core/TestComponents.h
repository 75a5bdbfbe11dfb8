// Small components for the streaming, type-information and component tests: a root that
// writes its owned components, a panel that holds children through a parent relation (as
// windowed controls do), and an item with a property of every kind.
#pragma once

#include <string>
#include <vector>

#include "vcl/core/Classes.h"

namespace vcltest {

using vcl::String;

enum TTestShape : uint8_t { tsCircle, tsSquare, tsTriangle };
VCL_ENUM_INFO(TTestShape, "tsCircle", "tsSquare", "tsTriangle");
using TTestShapes = vcl::Set<TTestShape, uint8_t>;

enum TTestFlag : uint8_t { tfA, tfB, tfC, tfD, tfE, tfF, tfG, tfH, tfI, tfJ, tfK, tfL };
VCL_ENUM_INFO(TTestFlag, "tfA", "tfB", "tfC", "tfD", "tfE", "tfF", "tfG", "tfH", "tfI", "tfJ",
              "tfK", "tfL");
using TTestFlags = vcl::Set<TTestFlag, uint16_t>;

// What happened, in order, across all test components.
std::vector<std::string>& Log();

// A persistent sub-object written as nested properties (Font.Name, Font.Style ...).
class TTestFont : public vcl::TPersistent {
  VCL_DECLARE_CLASS(TTestFont);

 public:
  const String& Name() const { return FName; }
  void SetName(const String& v) { FName = v; }
  int Size() const { return FSize; }
  void SetSize(int v) { FSize = v; }
  TTestShapes Style() const { return FStyle; }
  void SetStyle(TTestShapes v) { FStyle = v; }
  void Assign(vcl::TPersistent* Source) override;

 private:
  String FName = "Sans";
  int FSize = 8;
  TTestShapes FStyle;
};

class TTestPanel;

// A component with a published property of every kind.
class TTestItem : public vcl::TComponent {
  VCL_DECLARE_CLASS(TTestItem);

 public:
  using inherited = vcl::TComponent;
  explicit TTestItem(vcl::TComponent* AOwner);
  ~TTestItem() override;

  int Width() const { return FWidth; }
  void SetWidth(int v);
  int Height() const { return FHeight; }  // nodefault: always written
  void SetHeight(int v) { FHeight = v; }
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& v) { FCaption = v; }
  TTestShape Shape() const { return FShape; }
  void SetShape(TTestShape v) { FShape = v; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool v) { FEnabled = v; }
  TTestShapes Shapes() const { return FShapes; }
  void SetShapes(TTestShapes v) { FShapes = v; }
  TTestFlags Flags() const { return FFlags; }
  void SetFlags(TTestFlags v) { FFlags = v; }
  char Accel() const { return FAccel; }
  void SetAccel(char v) { FAccel = v; }
  double Ratio() const { return FRatio; }
  void SetRatio(double v) { FRatio = v; }
  vcl::Int64 Big() const { return FBig; }
  void SetBig(vcl::Int64 v) { FBig = v; }
  uint8_t Level() const { return FLevel; }
  void SetLevel(uint8_t v) { FLevel = v; }
  vcl::TStrings* Items() const { return FItems; }
  void SetItems(vcl::TStrings* v) { FItems->Assign(v); }
  TTestFont* Font() const { return FFont; }
  void SetFont(TTestFont* v) { FFont->Assign(v); }
  TTestItem* Buddy() const { return FBuddy; }
  void SetBuddy(TTestItem* v);
  const String& Secret() const { return FSecret; }  // stored False
  void SetSecret(const String& v) { FSecret = v; }
  const String& Hint() const { return FHint; }  // stored while ShowHint
  void SetHint(const String& v) { FHint = v; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool v) { FShowHint = v; }
  bool IsHintStored() const { return FShowHint; }
  const vcl::TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const vcl::TNotifyEvent& v) { FOnChange = v; }
  void Change() {
    if (FOnChange.Assigned()) FOnChange(this);
  }

  // A defined entry "Extra" (written when not empty) and binary data "Blob".
  String Extra;
  std::string Blob;
  void DefineProperties(vcl::TFiler* Filer) override;

  // Controls' parent relation, as windowed controls have it.
  TTestPanel* ParentPanel() const { return FParent; }
  void SetParentPanel(TTestPanel* p);
  vcl::TComponent* GetParentComponent() const override;
  bool HasParent() const override { return FParent != nullptr; }
  void SetParentComponent(vcl::TComponent* Value) override;

  void Loaded() override;
  void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;

  // State seen while the reader set Width / resolved Buddy.
  bool LoadingWhenWidthSet = false;
  bool ReadingWhenWidthSet = false;
  bool BuddyKnownAtLoaded = false;

 private:
  void ReadExtra(vcl::TReader* Reader);
  void WriteExtra(vcl::TWriter* Writer);
  void ReadBlob(vcl::TStream* Stream);
  void WriteBlob(vcl::TStream* Stream);

  int FWidth = 10;
  int FHeight = 20;
  String FCaption;
  TTestShape FShape = tsCircle;
  bool FEnabled = true;
  TTestShapes FShapes{tsCircle};
  TTestFlags FFlags;
  char FAccel = 0;
  double FRatio = 0;
  vcl::Int64 FBig = 0;
  uint8_t FLevel = 0;
  vcl::TStringList* FItems;
  TTestFont* FFont;
  TTestItem* FBuddy = nullptr;
  String FSecret;
  String FHint;
  bool FShowHint = false;
  vcl::TNotifyEvent FOnChange;
  TTestPanel* FParent = nullptr;
};

// A container of items through the parent relation; writes the root's components whose
// parent it is.
class TTestPanel : public TTestItem {
  VCL_DECLARE_CLASS(TTestPanel);

 public:
  using inherited = TTestItem;
  explicit TTestPanel(vcl::TComponent* AOwner) : TTestItem(AOwner) {}
  ~TTestPanel() override;
  void GetChildren(vcl::TGetChildProc Proc, vcl::TComponent* Root) override;
  std::vector<TTestItem*> Children;
};

// A root (form-like): writes the components it owns that have no parent; publishes a
// handler method and component fields.
class TTestRoot : public vcl::TComponent {
  VCL_DECLARE_CLASS(TTestRoot);

 public:
  using inherited = vcl::TComponent;
  explicit TTestRoot(vcl::TComponent* AOwner) : vcl::TComponent(AOwner) {}
  void GetChildren(vcl::TGetChildProc Proc, vcl::TComponent* Root) override;
  void Loaded() override;

  void ItemChanged(vcl::TObject* Sender);
  void OtherChanged(vcl::TObject* Sender);
  int ChangedCount = 0;
  vcl::TObject* LastSender = nullptr;

  TTestItem* Item1 = nullptr;  // follows the owned component named Item1
  String Caption;
};

}  // namespace vcltest
