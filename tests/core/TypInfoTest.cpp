/*
 * Checks run-time type information: class descriptors, the registry that finds them by name,
 * property lists, and reading or writing properties through a name or a TPropInfo. Small classes
 * publish their accessors in VCL_PUBLISHED blocks, and the tests compare what the generic
 * functions report with what the typed accessors return. Registration is global to the program
 * rather than tied to a test, so the tests that add or remove classes at the end use types of
 * their own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestComponents.h"
#include "vcl/core/Classes.h"
#include "vcl/core/TypInfo.h"

using namespace vcl;
using namespace vcltest;

namespace {

// A class publishing an accessor of its base class, republishing a base property with
// another default, and a class that is not registered at all.
class TCustomThing : public TComponent {
  VCL_DECLARE_CLASS(TCustomThing);

 public:
  explicit TCustomThing(TComponent* AOwner) : TComponent(AOwner) {}
  const String& Text() const { return FText; }
  void SetText(const String& v) { FText = v; }
  int Size() const { return FSize; }
  void SetSize(int v) { FSize = v; }

 private:
  String FText;
  int FSize = 3;
};

class TThing : public TCustomThing {
  VCL_DECLARE_CLASS(TThing);

 public:
  // Brings the inherited 3 up to the default that TThing publishes for Size. Without this call a
  // new TThing would not count as holding its default value, which the property list test expects.
  explicit TThing(TComponent* AOwner) : TCustomThing(AOwner) { SetSize(5); }
};

// Has neither a class declaration macro nor a published block, so type queries on it are answered
// with the class info of TThing.
class TUnregisteredThing : public TThing {
 public:
  using TThing::TThing;
};

// Text has accessors here but stays unpublished at this level; the default of 3 matches the
// initial value of FSize.
VCL_PUBLISHED(TCustomThing, TComponent) {
  p.Property("Size", &TCustomThing::Size, &TCustomThing::SetSize).Default(3);
}

VCL_PUBLISHED(TThing, TCustomThing) {
  p.Property("Text", &TCustomThing::Text, &TCustomThing::SetText);
  // Replaces the inherited Size entry instead of adding a second one. The entry keeps its
  // inherited place, so Size is listed before Text although Text is declared first in this block.
  p.Property("Size", &TCustomThing::Size, &TCustomThing::SetSize).Default(5);
}

// Reduces a property list to its names, so that one comparison covers content, order and
// duplicates.
std::vector<String> Names(const std::vector<const TPropInfo*>& props) {
  std::vector<String> r;
  for (const TPropInfo* p : props) r.push_back(p->Name);
  return r;
}

TEST(TypInfoTest, ClassNamesAndAncestry) {
  TThing thing(nullptr);
  TUnregisteredThing other(nullptr);
  EXPECT_EQ(thing.ClassName(), "TThing");
  EXPECT_EQ(thing.ClassType(), ClassInfoOf<TThing>());
  EXPECT_EQ(other.ClassName(), "TUnregisteredThing");   // the C++ name
  EXPECT_EQ(other.ClassType(), ClassInfoOf<TThing>());  // nearest registered ancestor
  EXPECT_EQ(ClassInfoOf<TUnregisteredThing>(), ClassInfoOf<TThing>());
  // Class names compare without regard to case.
  EXPECT_TRUE(other.InheritsFrom("tcustomthing"));
  // The name check also accepts the object's own C++ name, although no class info carries it.
  EXPECT_TRUE(other.InheritsFrom("TUnregisteredThing"));
  EXPECT_TRUE(other.InheritsFrom(ClassInfoOf<TComponent>()));
  EXPECT_FALSE(thing.InheritsFrom("TStrings"));
  EXPECT_TRUE(ClassInfoOf<TThing>()->InheritsFrom(ClassInfoOf<TPersistent>()));
  EXPECT_EQ(ClassInfoOf<TThing>()->Parent(), ClassInfoOf<TCustomThing>());
  EXPECT_EQ(ClassInfoOf<TObject>()->Parent(), nullptr);
  TStringList list;
  EXPECT_EQ(list.ClassName(), "TStringList");
}

TEST(TypInfoTest, RegistryFindsClassesByNameAndCreatesComponents) {
  EXPECT_EQ(FindClass("tthing"), ClassInfoOf<TThing>());
  // GetClass answers an unknown name with null, while FindClass throws.
  EXPECT_EQ(GetClass("TNoSuchClass"), nullptr);
  try {
    FindClass("TNoSuchClass");
    ADD_FAILURE();
  } catch (const EClassNotFound& e) {
    EXPECT_EQ(e.Message(), "Class TNoSuchClass not found");
  }
  TComponent owner(nullptr);
  // The object is created through its class info alone. It belongs to owner, so the test does not
  // delete it.
  TComponent* c = FindClass("TThing")->Create(&owner);
  EXPECT_NE(dynamic_cast<TThing*>(c), nullptr);
  EXPECT_EQ(c->Owner(), &owner);
  // Having a class info does not make a class creatable: TStrings is not a component, and Create
  // refuses it with an exception.
  EXPECT_THROW(ClassInfoOf<TStrings>()->Create(&owner), EInvalidOperation);
  EXPECT_FALSE(ClassInfoOf<TStringList>()->IsComponent);
}

TEST(TypInfoTest, PropertyListsInheritAndKeepDeclarationOrder) {
  TThing thing(nullptr);
  // Inherited properties come first: Name and Tag from TComponent, then Size from TCustomThing,
  // then Text, which TThing adds.
  EXPECT_EQ(Names(GetPropList(&thing)), (std::vector<String>{"Name", "Tag", "Size", "Text"}));
  const TPropInfo* size = GetPropInfo(&thing, "size");
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->Default, 5);  // the republished default
  EXPECT_TRUE(IsDefaultPropValue(&thing, size));
  EXPECT_EQ(Names(GetPropList(ClassInfoOf<TTestFont>())),
            (std::vector<String>{"Name", "Size", "Style"}));
}

TEST(TypInfoTest, GenericAccessByName) {
  TTestItem item(nullptr);
  SetOrdProp(&item, "Width", 42);
  EXPECT_EQ(item.Width(), 42);
  EXPECT_EQ(GetOrdProp(&item, "width"), 42);
  SetEnumProp(&item, "Shape", "tsSquare");
  EXPECT_EQ(item.Shape(), tsSquare);
  EXPECT_EQ(GetEnumProp(&item, "Shape"), "tsSquare");
  // The parser accepts a space after the comma, but the text read back has none. The true argument
  // below asks for the brackets.
  SetSetProp(&item, "Flags", "[tfB, tfK]");
  EXPECT_EQ(item.Flags(), (TTestFlags{tfB, tfK}));
  EXPECT_EQ(GetSetProp(&item, "Flags", true), "[tfB,tfK]");
  // A Boolean property is handled as an ordinal, with 0 meaning false.
  SetOrdProp(&item, "Enabled", 0);
  EXPECT_FALSE(item.Enabled());
  SetStrProp(&item, "Caption", "Hello");
  EXPECT_EQ(GetStrProp(&item, "Caption"), "Hello");
  SetFloatProp(&item, "Ratio", 0.25);
  EXPECT_EQ(GetFloatProp(&item, "Ratio"), 0.25);
  // The value needs more than 32 bits, so a detour through int would lose it.
  SetInt64Prop(&item, "Big", -(int64_t{1} << 50));
  EXPECT_EQ(item.Big(), -(int64_t{1} << 50));

  TObject* font = GetObjectProp(&item, "Font");
  EXPECT_EQ(font, item.Font());
  // GetObjectProp returns the item's own font and not a copy, so this write is visible through
  // item.
  SetStrProp(font, "Name", "Mono");
  EXPECT_EQ(item.Font()->Name(), "Mono");

  TTestItem buddy(nullptr);
  SetObjectProp(&item, "Buddy", &buddy);
  EXPECT_EQ(item.Buddy(), &buddy);
  TStringList wrong;
  // The property's class is checked before the assignment: a TStringList is an object but not a
  // TTestItem.
  EXPECT_THROW(SetObjectProp(&item, "Buddy", &wrong), EPropertyError);
  SetObjectProp(&item, "Buddy", nullptr);
  EXPECT_EQ(item.Buddy(), nullptr);
}

TEST(TypInfoTest, AccessErrors) {
  TTestItem item(nullptr);
  // Runs f and returns the text of the property error it throws, or a fixed text if it throws
  // nothing. Both returns must have the same type for the lambda to compile, hence the explicit
  // String.
  auto message = [](auto&& f) {
    try {
      f();
    } catch (const EPropertyError& e) {
      return e.Message();
    }
    return String("no exception");
  };
  EXPECT_EQ(message([&] { GetOrdProp(&item, "Nope"); }), "Unknown property: Nope");
  // Width is an integer, and the string accessor reports an error instead of converting it.
  EXPECT_EQ(message([&] { GetStrProp(&item, "Width"); }), "Invalid property type");
  EXPECT_EQ(message([&] { SetEnumProp(&item, "Shape", "tsOval"); }),
            "Invalid property element: tsOval");
  // The message names the offending element without the brackets of the set text.
  EXPECT_EQ(message([&] { SetSetProp(&item, "Shapes", "[tsOval]"); }),
            "Invalid property element: tsOval");
  // A property info taken from TTestItem is applied to an unrelated object. The failure is a cast
  // error and not an EPropertyError, so the helper above would not catch it.
  TThing thing(nullptr);
  // A class without such a property, through a property info of another class.
  EXPECT_THROW(GetOrdProp(&thing, GetPropInfo(&item, "Width")), EInvalidCast);
}

TEST(TypInfoTest, EventsThroughMethodTables) {
  TTestRoot root(nullptr);
  // Must be declared after root: item is on the stack but owned by root, so it has to be destroyed
  // before its owner.
  TTestItem item(&root);
  const TPropInfo* onChange = GetPropInfo(&item, "OnChange");
  ASSERT_NE(onChange, nullptr);
  EXPECT_EQ(onChange->PropType->Kind, tkMethod);
  // The handler is found in root's table of published methods, ignoring case. Reading the name
  // back below gives the declared spelling.
  SetMethodPropByName(&item, onChange, &root, "itemchanged");
  item.Change();
  EXPECT_EQ(root.ChangedCount, 1);
  EXPECT_EQ(GetMethodPropName(&item, onChange, &root), "ItemChanged");
  EXPECT_THROW(SetMethodPropByName(&item, onChange, &root, "Nope"), EPropertyError);
  SetMethodPropByName(&item, onChange, &root, "");
  EXPECT_FALSE(item.OnChange().Assigned());
  // An unassigned event reads as an empty optional.
  EXPECT_FALSE(GetMethodProp(&item, onChange).has_value());
  // A closure of another signature does not fit.
  EXPECT_THROW(
      SetMethodProp(&item, onChange, std::any(Closure<void(int)>::FromFunction([](int) {}))),
      EPropertyError);
}

TEST(TypInfoTest, TypeInformation) {
  const TTypeInfo* shape = TypeInfo<TTestShape>();
  EXPECT_EQ(shape->Kind, tkEnumeration);
  EXPECT_EQ(shape->Name, "TTestShape");
  EXPECT_EQ(shape->Size, 1);
  EXPECT_EQ(shape->EnumNames, (std::vector<String>{"tsCircle", "tsSquare", "tsTriangle"}));
  // EnumValue turns a name into its ordinal, ignoring case: tsSquare is the second element, so 1.
  EXPECT_EQ(shape->EnumValue("TSSQUARE"), 1);
  EXPECT_EQ(FindTypeInfo("TTestShape"), shape);
  EXPECT_EQ(TypeInfo<bool>(), BooleanTypeInfo());
  // The size follows the storage type of the set: three shapes fit in one byte, while the twelve
  // flags need 12 bits and so take two.
  EXPECT_EQ(TypeInfo<TTestShapes>()->Size, 1);
  EXPECT_EQ(TypeInfo<TTestFlags>()->Size, 2);
  EXPECT_EQ(TypeInfo<TTestFlags>()->CompType, TypeInfo<TTestFlag>());
  EXPECT_EQ(TypeInfo<uint16_t>()->Name, "Word");
  EXPECT_EQ(TypeInfo<uint16_t>()->MaxValue, 65535);
  EXPECT_EQ(TypeInfo<int64_t>()->Kind, tkInt64);
  // Type information for a class pointer describes the class pointed to and leads to its class
  // info.
  EXPECT_TRUE(TypeInfo<TTestItem*>()->IsComponent);
  EXPECT_EQ(TypeInfo<TTestItem*>()->ClassData(), ClassInfoOf<TTestItem>());
  EXPECT_FALSE(TypeInfo<TStrings*>()->IsComponent);
  EXPECT_EQ(TypeInfo<TNotifyEvent>()->Kind, tkMethod);
  EXPECT_EQ(sizeof(TTestFlags), 2u);
  EXPECT_EQ(sizeof(TComponentState), 2u);
}

TEST(TypInfoTest, StoredFlagsAndDefaults) {
  TTestItem item(nullptr);
  const TPropInfo* hint = GetPropInfo(&item, "Hint");
  // Whether Hint is stored is asked of the instance at each call, so the answer changes with
  // ShowHint.
  EXPECT_FALSE(IsStoredProp(&item, hint));
  item.SetShowHint(true);
  EXPECT_TRUE(IsStoredProp(&item, hint));
  EXPECT_FALSE(IsStoredProp(&item, GetPropInfo(&item, "Secret")));
  // With no default declared, even the initial 20 does not count as a default value.
  EXPECT_FALSE(IsDefaultPropValue(&item, GetPropInfo(&item, "Height")));  // nodefault
  EXPECT_TRUE(IsDefaultPropValue(&item, GetPropInfo(&item, "Shapes")));
  // The default of Shapes is the set holding tsCircle, so the empty set differs from it.
  item.SetShapes({});
  EXPECT_FALSE(IsDefaultPropValue(&item, GetPropInfo(&item, "Shapes")));
}

// Classes registered by hand, in an order a program loading packages may use: a class
// before its parent, and a parent that goes with its module while a child stays.
class TLateBase : public TComponent {
 public:
  using TComponent::TComponent;
};
class TLateChild : public TLateBase {
 public:
  using TLateBase::TLateBase;
};
class TModuleBase : public TComponent {
 public:
  using TComponent::TComponent;
};
class TModuleChild : public TModuleBase {
 public:
  using TModuleBase::TModuleBase;
};

TEST(TypInfoTest, ClassInfoFollowsLaterRegistrations) {
  const TClassInfo* component = ClassInfoOf<TComponent>();
  // Created before its class is registered, to show that ClassType looks the class up when called
  // and not at construction.
  TLateChild object(nullptr);
  EXPECT_EQ(object.ClassType(), component);  // nothing of its own registered yet
  const TClassInfo* child = detail::DoRegisterClass<TLateChild, TLateBase>("TLateChild", nullptr);
  EXPECT_EQ(object.ClassType(), child);
  // Its parent is not registered: the nearest registered ancestor stands in.
  EXPECT_EQ(child->Parent(), component);
  EXPECT_FALSE(child->InheritsFrom("TLateBase"));
  const TClassInfo* base = detail::DoRegisterClass<TLateBase, TComponent>("TLateBase", nullptr);
  // The same child descriptor now reports another parent: the link follows later registrations, so
  // callers must not keep an old Parent result.
  EXPECT_EQ(child->Parent(), base);
  EXPECT_TRUE(child->InheritsFrom("TLateBase"));
  EXPECT_TRUE(child->InheritsFrom(component));
  TLateBase other(nullptr);
  EXPECT_EQ(other.ClassType(), base);
  EXPECT_EQ(ClassInfoOfType(typeid(TLateBase)), base);
}

TEST(TypInfoTest, ClassInfoForgetsTheClassesOfAnUnloadedModule) {
  const TClassInfo* component = ClassInfoOf<TComponent>();
  const TClassInfo* base =
      detail::DoRegisterClass<TModuleBase, TComponent>("TModuleBase", nullptr);
  const TClassInfo* child =
      detail::DoRegisterClass<TModuleChild, TModuleBase>("TModuleChild", nullptr);
  TModuleBase baseObject(nullptr);
  TModuleChild childObject(nullptr);
  // These lookups run before the unload, so an answer remembered from here would show up as a
  // stale one below.
  ASSERT_EQ(baseObject.ClassType(), base);
  ASSERT_EQ(ClassInfoOfType(typeid(TModuleBase)), base);
  ASSERT_EQ(child->Parent(), base);
  ASSERT_TRUE(child->InheritsFrom("TModuleBase"));

  // The module holds the base class only: its type and its functions.
  const TModulePredicate inModule = [](const void* a) {
    // The predicate says whether an address lies in the module. Comparing with the type and
    // functions made for TModuleBase stands for a real address range; anything of TModuleChild
    // gives false, so that class stays registered.
    return a == &typeid(TModuleBase) ||
           a == reinterpret_cast<const void*>(&detail::IsInstanceOf<TModuleBase>) ||
           a == reinterpret_cast<const void*>(&detail::ThrowNullOf<TModuleBase>) ||
           a == reinterpret_cast<const void*>(&detail::CatchesNullOf<TModuleBase>);
  };
  // The result is the number of classes removed.
  ASSERT_EQ(UnregisterModuleClasses(inModule), 1);
  EXPECT_EQ(GetClassInfo("TModuleBase"), nullptr);
  // A lookup by exact type gives null, whereas a living object of that type falls back to its
  // nearest registered ancestor, as the next line shows.
  EXPECT_EQ(ClassInfoOfType(typeid(TModuleBase)), nullptr);
  EXPECT_EQ(baseObject.ClassType(), component);
  EXPECT_EQ(childObject.ClassType(), child);
  EXPECT_EQ(child->Parent(), component);
  EXPECT_FALSE(child->InheritsFrom("TModuleBase"));
  EXPECT_TRUE(child->InheritsFrom(component));
}

}  // namespace
