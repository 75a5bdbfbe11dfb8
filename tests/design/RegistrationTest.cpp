// Register: the palette page and the four editor registrations, and how the designer
// finds the editors through them.
#include "Fixtures.h"
#include "design/NQolEdit.h"
#include "design/PackageResources.h"
#include "runtime/NQolCBox.h"
#include "runtime/QNavigat.h"
#include "runtime/QomboBox.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/db/DB.h"

namespace designtest {
namespace {

using ombrix::TNQolumnComboBox;
using ombrix::TQNavigator;
using ombrix::TQomboBox;

TEST(Register, PutsTheThreeComponentsOnPageOmbrixInOrder) {
  PackageRegistration::Get();
  const auto pages = PalettePages();
  auto page = std::find_if(pages.begin(), pages.end(),
                           [](const TPalettePage& p) { return p.Name == "Ombrix"; });
  ASSERT_NE(page, pages.end());
  EXPECT_EQ(page->Classes,
            (std::vector<TComponentClass>{ClassInfoOf<TQNavigator>(), ClassInfoOf<TQomboBox>(),
                                          ClassInfoOf<TNQolumnComboBox>()}));
  // Registering again (a second load) keeps one entry per class.
  RegisterComponents("Ombrix", {ClassInfoOf<TQomboBox>()});
  EXPECT_EQ(PalettePages()[static_cast<size_t>(page - pages.begin())].Classes.size(), 3u);
}

TEST(Register, BindsFourEditorsInOrder) {
  const auto& added = PackageRegistration::Get().Added;
  ASSERT_EQ(added.size(), 4u);
  struct Expected {
    const TTypeInfo* Type;
    TClass Component;
    const char* Name;
    const char* Editor;
  };
  const Expected expected[] = {
      {TypeInfo<TDataSet*>(), ClassInfoOf<TQNavigator>(), "DataSet", "TNDataSetProperty"},
      {TypeInfo<TObject*>(), ClassInfoOf<TQomboBox>(), "ABOUT", "TQomboBoxAboutProperty"},
      {TypeInfo<TObject*>(), ClassInfoOf<TNQolumnComboBox>(), "ABOUT",
       "TNQolComboBoxAboutProperty"},
      {TypeInfo<ombrix::TColumnInfo*>(), ClassInfoOf<TNQolumnComboBox>(), "Columns",
       "TNColumnProperty"},
  };
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(expected[i].Editor);
    EXPECT_EQ(added[i].PropertyType, expected[i].Type);
    EXPECT_EQ(added[i].ComponentClass, expected[i].Component);
    EXPECT_EQ(added[i].PropertyName, expected[i].Name);
    EXPECT_EQ(added[i].EditorClass.ClassName(), expected[i].Editor);
    EXPECT_TRUE(added[i].EditorClass.ClassInfo->InheritsFrom("TPropertyEditor"));
  }
}

// Which editor class the designer takes for each property of the three components.
TEST(Register, TheDesignerFindsEachEditorByTypeClassAndName) {
  PackageRegistration::Get();
  struct Case {
    TClass Component;
    const char* Property;
    const char* Editor;
  };
  const Case cases[] = {
      {ClassInfoOf<TQNavigator>(), "DataSet", "TNDataSetProperty"},
      // "ABOUT" serves About: names compare without case.
      {ClassInfoOf<TQomboBox>(), "About", "TQomboBoxAboutProperty"},
      {ClassInfoOf<TNQolumnComboBox>(), "About", "TNQolComboBoxAboutProperty"},
      {ClassInfoOf<TNQolumnComboBox>(), "Columns", "TNColumnProperty"},
      // The other properties keep the standard editors of their kinds.
      {ClassInfoOf<TNQolumnComboBox>(), "Items", "TClassProperty"},
      {ClassInfoOf<TNQolumnComboBox>(), "Font", "TClassProperty"},
      {ClassInfoOf<TNQolumnComboBox>(), "Style", "TEnumProperty"},
      {ClassInfoOf<TNQolumnComboBox>(), "ReferenceColumnColor", "TColorProperty"},
      {ClassInfoOf<TNQolumnComboBox>(), "OnComplete", "TMethodProperty"},
      {ClassInfoOf<TQNavigator>(), "VisibleButtons", "TSetProperty"},
      {ClassInfoOf<TQNavigator>(), "Name", "TComponentNameProperty"},
      {ClassInfoOf<TQomboBox>(), "MinLengthComplete", "TIntegerProperty"},
      {ClassInfoOf<TQomboBox>(), "Text", "TCaptionProperty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Property);
    const TPropInfo* prop = GetPropInfo(c.Component, c.Property);
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(GetEditorClass(prop, c.Component).ClassName(), c.Editor);
  }
}

// A component class of its own, to see registrations reach descendants only.
class TDerivedCombo : public TNQolumnComboBox {
  VCL_DECLARE_CLASS(TDerivedCombo);

 public:
  using TNQolumnComboBox::TNQolumnComboBox;
};
VCL_PUBLISHED(TDerivedCombo, TNQolumnComboBox) {}

// An editor class of its own, registered after the package's.
class TLaterProperty : public TPropertyEditor {
  VCL_DECLARE_CLASS(TLaterProperty);

 public:
  using TPropertyEditor::TPropertyEditor;
};
VCL_PUBLISHED(TLaterProperty, TPropertyEditor) {}

TEST(Register, RegistrationsReachDescendantsAndTheLastOneWins) {
  PackageRegistration::Get();
  const TPropInfo* about = GetPropInfo(ClassInfoOf<TDerivedCombo>(), "About");
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(GetEditorClass(about, ClassInfoOf<TDerivedCombo>()).ClassName(),
            "TNQolComboBoxAboutProperty");
  // The navigator's registration does not reach a panel, though both have a base in common.
  const TPropInfo* caption = GetPropInfo(ClassInfoOf<TPanel>(), "Caption");
  EXPECT_EQ(GetEditorClass(caption, ClassInfoOf<TPanel>()).ClassName(), "TCaptionProperty");

  // A later registration for the derived class only: it wins there and nowhere else.
  RegisterPropertyEditor(TypeInfo<TObject*>(), ClassInfoOf<TDerivedCombo>(), "about",
                         PropertyEditorClassOf<TLaterProperty>());
  EXPECT_EQ(GetEditorClass(about, ClassInfoOf<TDerivedCombo>()).ClassName(), "TLaterProperty");
  EXPECT_EQ(GetEditorClass(GetPropInfo(ClassInfoOf<TNQolumnComboBox>(), "About"),
                           ClassInfoOf<TNQolumnComboBox>())
                .ClassName(),
            "TNQolComboBoxAboutProperty");
}

TEST(Register, RegistrationRefusesWhatCannotWork) {
  EXPECT_THROW(
      RegisterPropertyEditor(nullptr, nullptr, "X", PropertyEditorClassOf<TLaterProperty>()),
      EInvalidArgument);
  EXPECT_THROW(RegisterPropertyEditor(TypeInfo<TObject*>(), nullptr, "X", TPropertyEditorClass{}),
               EInvalidArgument);
  EXPECT_THROW(RegisterComponents("", {ClassInfoOf<TQNavigator>()}), EInvalidArgument);
  // An abstract base has no factory: it cannot be placed.
  EXPECT_THROW(RegisterComponents("Test", {ClassInfoOf<TDataSet>()}), EComponentError);
}

TEST(Register, ThePackageCarriesA16ColourPicturePerComponent) {
  for (TClass c :
       {ClassInfoOf<TQNavigator>(), ClassInfoOf<TQomboBox>(), ClassInfoOf<TNQolumnComboBox>()}) {
    const String name = UpperCase(c->ClassName);
    SCOPED_TRACE(name);
    size_t size = 0;
    const unsigned char* data = ombrix::PackageResource(name.c_str(), &size);
    ASSERT_NE(data, nullptr);
    ASSERT_GT(size, 54u);
    EXPECT_EQ(data[0], 'B');
    EXPECT_EQ(data[1], 'M');
    EXPECT_EQ(data[28], 4);  // bits per pixel: 16 colours
    TBitmap picture;
    picture.LoadFromMemory(data, size);
    EXPECT_EQ(picture.Width(), 24);
    EXPECT_EQ(picture.Height(), 24);
  }
  EXPECT_EQ(ombrix::PackageResource("TNOSUCHCOMPONENT", nullptr), nullptr);
  // Names compare without case, as resource names do.
  EXPECT_NE(ombrix::PackageResource("tqnavigator", nullptr), nullptr);
}

TEST(Register, TheLayerStandsForThePackagesThePackageRequires) {
  for (const char* name : {"VCL30", "VCLDB30", "VCLDBX30", "vcl30"})
    EXPECT_TRUE(IsPackageRegistered(name)) << name;
  EXPECT_FALSE(IsPackageRegistered("DCLSTD30"));
}

}  // namespace
}  // namespace designtest
