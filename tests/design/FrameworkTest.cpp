// The property-editor framework itself: the standard editors, the root designer's
// lookups, and forgetting what an unloaded module registered.
#include "Fixtures.h"
#include "vcl/window/Menus.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/db/SQLiteTable.h"

namespace designtest {
namespace {

// A form class with a published handler, as a compiled form has.
class THandlerForm : public TForm {
  // Works together with the VCL_PUBLISHED block below, which lists the methods that can be found
  // by name.
  VCL_DECLARE_CLASS(THandlerForm);

 public:
  using TForm::TForm;
  void ButtonClick(TObject*) { ++Clicks; }
  void OtherClick(TObject*) {}
  // Its parameters differ from those of a click event, so the editor for OnClick must leave it out
  // although it is published.
  void KeyHandler(TObject*, Word&, TShiftState) {}
  // Shows that an event assigned by name really reaches ButtonClick.
  int Clicks = 0;
};
// The method editor takes its names from these entries, so a handler that is not listed here would
// be neither offered nor found.
VCL_PUBLISHED(THandlerForm, TForm) {
  p.Method("ButtonClick", &THandlerForm::ButtonClick);
  p.Method("OtherClick", &THandlerForm::OtherClick);
  p.Method("KeyHandler", &THandlerForm::KeyHandler);
}

// The second edit lets a test make one editor for several components and see whether their values
// agree.
class StandardEditors : public DesignedForm {
 protected:
  void SetUp() override {
    DesignedForm::SetUp();
    edit = Add<TEdit>(form, "Edit1", form);
    edit2 = Add<TEdit>(form, "Edit2", form);
  }
  TEdit* edit = nullptr;
  TEdit* edit2 = nullptr;
};

TEST_F(StandardEditors, EachKindHasItsEditorAndAttributes) {
  struct Case {
    const char* Property;
    const char* Editor;
    TPropertyAttributes Attributes;
    const char* Value;
  };
  // Each row holds a property, its editor's class, the exact attribute set and the text shown for
  // a newly added edit. Name has no attributes at all, not even paMultiSelect, as two components
  // of one owner cannot share a name. Text reads Edit1 although only the name was set, because
  // naming the control carried over to its text. Color has a value list without paSortList, so its
  // names are not to be sorted.
  const Case cases[] = {
      {"Name", "TComponentNameProperty", {}, "Edit1"},
      {"Text", "TCaptionProperty", {paMultiSelect, paAutoUpdate, paRevertable}, "Edit1"},
      {"Hint", "TStringProperty", {paMultiSelect, paRevertable}, ""},
      {"MaxLength", "TIntegerProperty", {paMultiSelect, paRevertable}, "0"},
      {"ReadOnly",
       "TEnumProperty",
       {paMultiSelect, paValueList, paSortList, paRevertable},
       "False"},
      {"CharCase",
       "TEnumProperty",
       {paMultiSelect, paValueList, paSortList, paRevertable},
       "ecNormal"},
      {"PasswordChar", "TCharProperty", {paMultiSelect, paRevertable}, "#0"},
      {"Anchors",
       "TSetProperty",
       {paMultiSelect, paSubProperties, paReadOnly, paRevertable},
       "[akLeft,akTop]"},
      {"Font", "TClassProperty", {paMultiSelect, paSubProperties, paReadOnly}, "(TFont)"},
      {"PopupMenu",
       "TComponentProperty",
       {paMultiSelect, paValueList, paSortList, paRevertable},
       ""},
      {"Color", "TColorProperty", {paMultiSelect, paValueList, paRevertable}, "clWindow"},
      {"Cursor",
       "TCursorProperty",
       {paMultiSelect, paValueList, paSortList, paRevertable},
       "crDefault"},
      {"OnChange", "TMethodProperty", {paMultiSelect, paValueList, paSortList, paRevertable}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Property);
    auto e = EditorFor({edit}, c.Property);
    EXPECT_EQ(e->ClassName(), c.Editor);
    EXPECT_EQ(e->GetAttributes(), c.Attributes);
    EXPECT_EQ(e->GetValue(), c.Value);
  }
}

TEST_F(StandardEditors, TypedValuesAreCheckedBeforeTheyAreStored) {
  auto maxLength = EditorFor({edit, edit2}, "MaxLength");
  // A leading dollar sign marks hexadecimal, so $10 is stored as 16, and one call writes it to
  // both edits.
  maxLength->SetValue("$10");
  EXPECT_EQ(edit->MaxLength(), 16);
  EXPECT_EQ(edit2->MaxLength(), 16);
  // Text that is no number already fails in the conversion, while a number that is too large is
  // refused by the editor, hence the two exception classes. The stored 16 survives both.
  EXPECT_THROW(maxLength->SetValue("many"), EConvertError);
  EXPECT_THROW(maxLength->SetValue("99999999999"), EPropertyError);  // beyond Integer
  EXPECT_EQ(edit->MaxLength(), 16);

  auto readOnly = EditorFor({edit}, "ReadOnly");
  EXPECT_EQ(Values(*readOnly), (std::vector<String>{"False", "True"}));
  // The names of the values are matched without regard to case.
  readOnly->SetValue("true");
  EXPECT_TRUE(edit->ReadOnly());
  EXPECT_THROW(readOnly->SetValue("Maybe"), EPropertyError);

  auto color = EditorFor({edit}, "Color");
  color->SetValue("clRed");
  EXPECT_EQ(edit->Color(), clRed);
  // A colour typed as a number reads back under its name if a constant has that value. $00FF00 is
  // green alone at full strength, which is clLime.
  color->SetValue("$00FF00");
  EXPECT_EQ(color->GetValue(), "clLime");

  auto chr = EditorFor({edit}, "PasswordChar");
  chr->SetValue("*");
  EXPECT_EQ(edit->PasswordChar(), '*');
  // A character may be given as itself or as a number sign followed by its code. Code 9 is a
  // control character and reads back in the numeric form.
  chr->SetValue("#9");
  EXPECT_EQ(chr->GetValue(), "#9");
  EXPECT_THROW(chr->SetValue("ab"), EPropertyError);

  auto name = EditorFor({edit}, "Name");
  // The rules for names belong to the component, so the error is EComponentError and not
  // EPropertyError. A name must not begin with a digit.
  EXPECT_THROW(name->SetValue("2bad"), EComponentError);
  EXPECT_THROW(name->SetValue("edit2"), EComponentError);  // taken, without regard to case
  name->SetValue("Street");
  EXPECT_EQ(edit->Name(), "Street");
}

TEST_F(StandardEditors, SetMembersAreSubPropertiesThatKeepTheOtherMembers) {
  // Now both edits have akLeft, while akTop is set only in the first and akBottom only in the
  // second.
  edit2->SetAnchors(TAnchors{akLeft, akBottom});
  auto anchors = EditorFor({edit, edit2}, "Anchors");
  EXPECT_FALSE(anchors->AllEqual());
  std::vector<std::unique_ptr<TPropertyEditor>> members;
  anchors->GetProperties(
      TGetPropEditProc::FromFunction([&](TPropertyEditor* e) { members.emplace_back(e); }));
  // The members come in the order of the enumeration: akLeft, akTop, akRight, akBottom. Index 0 is
  // therefore equal in both edits and index 1 is not.
  ASSERT_EQ(members.size(), 4u);
  EXPECT_EQ(members[2]->GetName(), "akRight");
  EXPECT_EQ(members[0]->GetValue(), "True");
  EXPECT_TRUE(members[0]->AllEqual());
  EXPECT_FALSE(members[1]->AllEqual());
  // The member editor adds akRight to each component's own set. Writing one common set to both
  // would wipe out the difference between akTop and akBottom.
  members[2]->SetValue("True");
  EXPECT_EQ(edit->Anchors(), (TAnchors{akLeft, akTop, akRight}));
  EXPECT_EQ(edit2->Anchors(), (TAnchors{akLeft, akRight, akBottom}));
  EXPECT_EQ(modified, 1);
}

TEST_F(StandardEditors, ComponentReferencesAreSetByName) {
  auto* menu = Add<TPopupMenu>(form, "PopupMenu1");
  auto popup = EditorFor({edit}, "PopupMenu");
  EXPECT_EQ(Values(*popup), (std::vector<String>{"PopupMenu1"}));
  popup->SetValue("PopupMenu1");
  EXPECT_EQ(edit->PopupMenu(), menu);
  EXPECT_EQ(popup->GetValue(), "PopupMenu1");
  // Edit2 exists but is no popup menu, and Nothing does not exist. Unlike the navigator's data set
  // editor, this one refuses the unknown name too; only an empty text clears the reference.
  EXPECT_THROW(popup->SetValue("Edit2"), EPropertyError);
  EXPECT_THROW(popup->SetValue("Nothing"), EPropertyError);
  EXPECT_EQ(edit->PopupMenu(), menu);
  popup->SetValue("");
  EXPECT_EQ(edit->PopupMenu(), nullptr);
}

TEST_F(StandardEditors, ClassPropertiesUnfoldIntoTheObjectsProperties) {
  auto font = EditorFor({edit, edit2}, "Font");
  std::vector<String> names;
  std::unique_ptr<TPropertyEditor> size;
  // Each editor handed to the callback belongs to it, so the one for Size is kept and the others
  // are deleted at once.
  font->GetProperties(TGetPropEditProc::FromFunction([&](TPropertyEditor* e) {
    names.push_back(e->GetName());
    if (e->GetName() == "Size")
      size.reset(e);
    else
      delete e;
  }));
  EXPECT_NE(std::find(names.begin(), names.end(), "Name"), names.end());
  ASSERT_NE(size, nullptr);
  // The font editor was made for both edits, so its sub-property writes to both fonts.
  size->SetValue("14");
  EXPECT_EQ(edit->Font()->Size(), 14);
  EXPECT_EQ(edit2->Font()->Size(), 14);
}

// The fixture is not used here because its root is a plain TForm, and this test needs a root with
// published methods.
TEST(MethodEditor, TheDefaultsUseTheRootsPublishedMethods) {
  backend::TestDriver drv;
  auto* root = new THandlerForm(Application);
  Rename(root, "HandlerForm1");
  auto* button = Add<TButton>(root, "Button1", root);
  TRootDesigner designer(root);
  auto editor = CreatePropertyEditor(&designer, {button}, GetPropInfo(button, "OnClick"));
  std::vector<String> values;
  editor->GetValues(TGetStrProc::FromFunction([&](const String& s) { values.push_back(s); }));
  EXPECT_EQ(values, (std::vector<String>{"ButtonClick", "OtherClick"}));  // not KeyHandler
  editor->SetValue("ButtonClick");
  EXPECT_EQ(editor->GetValue(), "ButtonClick");
  button->OnClick(button);
  EXPECT_EQ(root->Clicks, 1);
  // Missing is not a published method and two words is no valid identifier, so both are refused.
  EXPECT_THROW(editor->SetValue("Missing"), EPropertyError);
  EXPECT_THROW(editor->SetValue("two words"), EPropertyError);
  editor->SetValue("");
  EXPECT_FALSE(button->OnClick.Assigned());
  // Of the four SetValue calls only the assignment and the clearing succeeded; the two refused
  // ones are not counted.
  EXPECT_EQ(designer.ModifiedCount(), 2);
}

// --- The root designer --------------------------------------------------------------------------

class RootDesigner : public DesignedForm {
 protected:
  void SetUp() override {
    DesignedForm::SetUp();
    table = Add<TSQLiteTable>(form, "Table1");
    // The application owns the module, not the form, which makes it a second root beside the
    // designed one.
    module = new TDataModule(Application);
    Rename(module, "DataModule1");
    customers = Add<TSQLiteTable>(module, "Customers");
  }
  TSQLiteTable* table = nullptr;
  TDataModule* module = nullptr;
  TSQLiteTable* customers = nullptr;
};

TEST_F(RootDesigner, FindsComponentsByPlainAndQualifiedNames) {
  struct Case {
    const char* Name;
    TComponent* Expected;
  };
  // Case does not matter. A plain name is looked up in the designed root only, so Customers alone
  // finds nothing. A qualified name needs a known root before its single dot and a component of
  // that root after it, and the designed root may be named in this way too.
  const Case cases[] = {{"Table1", table},
                        {"table1", table},
                        {"OrderForm", form},
                        {"DataModule1.Customers", customers},
                        {"datamodule1.customers", customers},
                        {"OrderForm.Table1", table},
                        {"Customers", nullptr},
                        {"Nowhere.Table1", nullptr},
                        {"DataModule1.", nullptr},
                        {"DataModule1.Customers.X", nullptr},
                        {"", nullptr}};
  for (const Case& c : cases) EXPECT_EQ(designer->GetComponent(c.Name), c.Expected) << c.Name;
  EXPECT_EQ(designer->GetComponentName(table), "Table1");
  // The opposite direction adds the root's name only for a component outside the designed form.
  EXPECT_EQ(designer->GetComponentName(customers), "DataModule1.Customers");
  EXPECT_EQ(designer->GetComponentName(nullptr), "");
}

TEST_F(RootDesigner, MarksTheRootAndItsComponentsAsDesigned) {
  EXPECT_TRUE(form->ComponentState().Contains(csDesigning));
  EXPECT_TRUE(table->ComponentState().Contains(csDesigning));
  // This button arrives after the designer was attached, so the mark must also reach components
  // added later.
  auto* later = Add<TButton>(form, "Later", form);
  EXPECT_TRUE(later->ComponentState().Contains(csDesigning));
  // The module is not being designed itself, so its table is not marked even though the form may
  // refer to it.
  EXPECT_FALSE(customers->ComponentState().Contains(csDesigning));
}

TEST_F(RootDesigner, TheOtherRootsMayBeGivenAndTheRootMayGoFirst) {
  // The supplied function replaces the default search for other roots, and an empty result hides
  // the module. Setting null brings the default search back.
  designer->SetOtherRoots([] { return std::vector<TComponent*>{}; });
  EXPECT_EQ(designer->GetComponent("DataModule1.Customers"), nullptr);
  designer->SetOtherRoots(nullptr);
  EXPECT_EQ(designer->GetComponent("DataModule1.Customers"), customers);
  // The designer has to outlive its root, since TearDown releases it only afterwards. It must drop
  // its pointer when the form goes, so that later lookups give null instead of reaching a deleted
  // form.
  delete form;
  EXPECT_EQ(designer->GetRoot(), nullptr);
  EXPECT_EQ(designer->GetComponent("Table1"), nullptr);
}

// --- Unloading a module -------------------------------------------------------------------------

struct TProbeType {};  // stands for a class of a module
// This is what the factory creates, while the class information below names TProbeType as its
// type.
class TProbeComponent : public TComponent {
 public:
  using TComponent::TComponent;
};
// The address of this function serves both as the factory and as one of the two addresses that
// count as lying in the module.
TComponent* MakeProbe(TComponent* Owner) {
  return new TProbeComponent(Owner);
}

TEST(ModuleUnloading, ForgetsTheModulesClassesEditorsAndPaletteEntries) {
  auto info = std::make_unique<TClassInfo>();
  info->ClassName = "TUnloadProbe";
  info->Type = &typeid(TProbeType);
  info->ParentType = &typeid(TComponent);
  info->IsComponent = true;
  info->Factory = &MakeProbe;
  // The registry takes ownership here. The plain pointer is for use while the class is registered,
  // and nothing below touches it once the class has been forgotten.
  const TClassInfo* probe = RegisterClassInfoObject(std::move(info));
  ASSERT_EQ(GetClassInfo("TUnloadProbe"), probe);
  RegisterComponents("Probe page", {probe});
  RegisterPropertyEditor(TypeInfo<String>(), probe, "Name",
                         PropertyEditorClassOf<TStringProperty>());
  // This count already includes the probe's editor, so unloading must bring it down by exactly
  // one.
  const size_t editors = PropertyEditorRegistrations().size();

  // Only what lies "in the module" goes: here the probe's type and factory.
  const TModulePredicate inModule = [](const void* a) {
    return a == &typeid(TProbeType) || a == reinterpret_cast<const void*>(&MakeProbe);
  };
  EXPECT_TRUE(ClassBelongsToModule(probe, inModule));
  EXPECT_FALSE(ClassBelongsToModule(ClassInfoOf<TButton>(), inModule));
  // The two items are the palette entry and the property editor registered above. Both refer to
  // the class information, so they are removed before the class itself.
  EXPECT_EQ(UnregisterModuleDesignItems(inModule), 2);
  EXPECT_EQ(PropertyEditorRegistrations().size(), editors - 1);
  for (const TPalettePage& page : PalettePages()) EXPECT_NE(page.Name, "Probe page");
  EXPECT_EQ(UnregisterModuleClasses(inModule), 1);
  EXPECT_EQ(GetClassInfo("TUnloadProbe"), nullptr);
  EXPECT_NE(GetClassInfo("TButton"), nullptr);
  // A second pass finds nothing left to remove.
  EXPECT_EQ(UnregisterModuleClasses(inModule), 0);
}

}  // namespace
}  // namespace designtest
