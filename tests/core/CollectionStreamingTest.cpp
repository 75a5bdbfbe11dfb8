// Collections in form files (< item ... end >): read into a collection property item by
// item, written back the same, and the errors of a bad one at its line.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestComponents.h"
#include "vcl/core/Classes.h"

namespace vcltest {

using namespace vcl;

class TBand : public TPersistent {
  VCL_DECLARE_CLASS(TBand);

 public:
  using inherited = TPersistent;
  const String& Label() const { return FLabel; }
  void SetLabel(const String& v) { FLabel = v; }
  int Size() const { return FSize; }
  void SetSize(int v) { FSize = v; }
  TStrings* Notes() const { return FNotes.get(); }

 private:
  String FLabel;
  int FSize = 10;
  std::unique_ptr<TStringList> FNotes = std::make_unique<TStringList>();
};

class TBands : public TCollection {
  VCL_DECLARE_CLASS(TBands);

 public:
  using inherited = TCollection;
  int Count() const override { return static_cast<int>(FItems.size()); }
  TPersistent* Items(int Index) const override { return FItems[Index].get(); }
  TPersistent* AddItem() override { return FItems.emplace_back(std::make_unique<TBand>()).get(); }
  void Clear() override { FItems.clear(); }
  TBand* Band(int Index) const { return FItems[Index].get(); }

 private:
  std::vector<std::unique_ptr<TBand>> FItems;
};

class TBandBox : public TComponent {
  VCL_DECLARE_CLASS(TBandBox);

 public:
  using inherited = TComponent;
  explicit TBandBox(TComponent* AOwner) : TComponent(AOwner) {}
  TBands* Bands() const { return FBands.get(); }

 private:
  std::unique_ptr<TBands> FBands = std::make_unique<TBands>();
};

VCL_PUBLISHED(TBand, vcl::TPersistent) {
  p.Property("Label", &TBand::Label, &TBand::SetLabel);
  p.Property("Size", &TBand::Size, &TBand::SetSize).Default(10);
}
VCL_PUBLISHED(TBands, vcl::TCollection) {}
VCL_PUBLISHED(TBandBox, vcl::TComponent) {
  p.Property("Bands", &TBandBox::Bands, [](TBandBox&, TBands*) {});
}

namespace {

const char* const kBox =
    "object Box: TBandBox\n"
    "  Bands = <\n"
    "    item\n"
    "      Label = 'first'\n"
    "    end\n"
    "    item\n"
    "      Label = 'second'\n"
    "      Size = 3\n"
    "    end>\n"
    "end\n";

TEST(CollectionStreaming, ItemsAreReadAndWrittenInOrder) {
  ClassInfoOf<TBandBox>();
  TBandBox box(nullptr);
  box.Bands()->AddItem();  // reading replaces what was there
  ReadComponentFromText(kBox, &box);
  ASSERT_EQ(box.Bands()->Count(), 2);
  EXPECT_EQ(box.Bands()->Band(0)->Label(), "first");
  EXPECT_EQ(box.Bands()->Band(0)->Size(), 10);
  EXPECT_EQ(box.Bands()->Band(1)->Size(), 3);
  EXPECT_EQ(WriteComponentToText(&box), kBox);
  box.Bands()->Clear();
  EXPECT_EQ(WriteComponentToText(&box), "object Box: TBandBox\nend\n");
}

struct BadCase {
  const char* what;
  const char* text;
  int line;
  const char* reason;
};

TEST(CollectionStreaming, BadItemsAreErrorsAtTheirLine) {
  ClassInfoOf<TBandBox>();
  const BadCase cases[] = {
      {"unknown property", "object Box: TBandBox\n  Bands = <\n    item\n      Colour = 1\n    end>\nend\n",
       4, "Property Colour does not exist"},
      {"wrong kind", "object Box: TBandBox\n  Bands = <\n    item\n      Size = 'x'\n    end>\nend\n",
       4, "Invalid property value"},
      {"not a collection", "object Box: TBandBox\n  Bands = 3\nend\n", 2, "Invalid property value"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    TBandBox box(nullptr);
    try {
      ReadComponentFromText(c.text, &box);
      ADD_FAILURE() << "read";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Line(), c.line);
      EXPECT_NE(e.Reason().find(c.reason), String::npos) << e.Reason();
    }
  }
}

}  // namespace
}  // namespace vcltest
