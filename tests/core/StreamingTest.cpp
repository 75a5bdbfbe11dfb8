#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestComponents.h"
#include "vcl/core/Classes.h"

using namespace vcl;
using namespace vcltest;

namespace {

// A form with items of every property kind, a panel holding a child, and a reference.
std::unique_ptr<TTestRoot> BuildForm() {
  auto root = std::make_unique<TTestRoot>(nullptr);
  root->SetName("Form1");
  root->Caption = "Orders";
  auto* a = new TTestItem(root.get());
  a->SetName("Item1");
  // The high byte, the tab and the quote each have to leave the quoted part of the text, as #246,
  // #9 and #39.
  a->SetCaption("K\xf6ln\tit's");
  a->SetShapes({tsSquare, tsTriangle});
  a->SetFlags({tfA, tfL});
  a->SetShape(tsTriangle);
  a->SetEnabled(false);
  a->SetAccel('&');
  a->SetRatio(2.5);
  // 2 to the power 40, 1099511627776, does not fit in 32 bits, so a narrowing step on the way
  // would show.
  a->SetBig(int64_t{1} << 40);
  a->SetLevel(255);
  a->Items()->Add("Berlin\tDE");
  a->Items()->Add("");
  a->Items()->Add("M\xfcnchen\x80\x01");
  a->Font()->SetStyle({tsCircle});
  a->Font()->SetName("Arial");
  a->Extra = "more";
  // The length is given because the last byte is zero; built from the bare literal, the string
  // would end after three bytes.
  a->Blob = std::string("\x01\x02\xff\x00", 4);
  a->SetOnChange(TNotifyEvent(root.get(), &TTestRoot::ItemChanged));
  a->SetSecret("never written");
  auto* p = new TTestPanel(root.get());
  p->SetName("Panel1");
  p->SetShowHint(true);
  p->SetHint("Tip");
  auto* b = new TTestItem(root.get());
  b->SetName("Item2");
  // The owner stays the root, but the parent decides the nesting: Item2 is written inside Panel1's
  // block.
  b->SetParentPanel(p);
  b->SetBuddy(a);
  // Top is in the high 16 bits and Left in the low 16, so this value is written as Left = 7 and
  // Top = 5.
  b->SetDesignInfo(0x00050007);
  b->SetHint("not stored without ShowHint");
  return root;
}

// Compared byte for byte, so indentation, property order and number format all count. Height = 20
// and Font.Name = 'Sans' appear although BuildForm does not set them. Extra, Blob, Left and Top
// follow the other properties of their object, and child objects come last. Secret and Item2's
// hint are absent on purpose.
const char kFormText[] =
    "object Form1: TTestRoot\n"
    "  Caption = 'Orders'\n"
    "  object Item1: TTestItem\n"
    "    Height = 20\n"
    "    Caption = 'K'#246'ln'#9'it'#39's'\n"
    "    Shape = tsTriangle\n"
    "    Enabled = False\n"
    "    Shapes = [tsSquare, tsTriangle]\n"
    "    Flags = [tfA, tfL]\n"
    "    Accel = '&'\n"
    "    Ratio = 2.5\n"
    "    Big = 1099511627776\n"
    "    Level = 255\n"
    "    Items.Strings = (\n"
    "      'Berlin'#9'DE'\n"
    "      ''\n"
    "      'M'#252'nchen'#128#1)\n"
    "    Font.Name = 'Arial'\n"
    "    Font.Style = [tsCircle]\n"
    "    OnChange = ItemChanged\n"
    "    Extra = 'more'\n"
    "    Blob = {\n"
    "      0102FF00}\n"
    "  end\n"
    "  object Panel1: TTestPanel\n"
    "    Height = 20\n"
    "    Font.Name = 'Sans'\n"
    "    ShowHint = True\n"
    "    Hint = 'Tip'\n"
    "    object Item2: TTestItem\n"
    "      Height = 20\n"
    "      Font.Name = 'Sans'\n"
    "      Buddy = Item1\n"
    "      Left = 7\n"
    "      Top = 5\n"
    "    end\n"
    "  end\n"
    "end\n";

class StreamingTest : public ::testing::Test {
 protected:
  // The log outlives a single test, and one test compares its whole content, so entries left by an
  // earlier test would break it.
  void SetUp() override { Log().clear(); }
};

TEST_F(StreamingTest, WritesStoredNonDefaultPropertiesInDeclarationOrder) {
  auto form = BuildForm();
  EXPECT_EQ(WriteComponentToText(form.get()), kFormText);
}

// Equal texts cannot reveal a value that the writer leaves out or the reader misplaces in the same
// way twice, so the values are also checked directly on the copy. The copy starts without a name
// and takes Form1 from the text.
TEST_F(StreamingTest, ReadBackAndWrittenAgainIsByteIdentical) {
  auto form = BuildForm();
  String first = WriteComponentToText(form.get());
  TTestRoot copy(nullptr);
  ReadComponentFromText(first, &copy, "Form1.dfm");
  EXPECT_EQ(WriteComponentToText(&copy), first);

  auto* item = dynamic_cast<TTestItem*>(copy.FindComponent("Item1"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(copy.Item1, item);  // published field set by name
  EXPECT_EQ(item->Caption(), "K\xf6ln\tit's");
  EXPECT_EQ(item->Items()->Strings(2), "M\xfcnchen\x80\x01");
  EXPECT_EQ(item->Shapes(), (TTestShapes{tsSquare, tsTriangle}));
  // tfA is bit 0 and tfL is bit 11: 0x001 + 0x800 = 0x801.
  EXPECT_EQ(item->Flags().Bits(), 0x801);
  EXPECT_EQ(item->Blob, std::string("\x01\x02\xff\x00", 4));
  EXPECT_EQ(item->Secret(), "");
  auto* item2 = dynamic_cast<TTestItem*>(copy.FindComponent("Item2"));
  ASSERT_NE(item2, nullptr);
  EXPECT_EQ(item2->Buddy(), item);
  EXPECT_EQ(item2->ParentPanel(), copy.FindComponent("Panel1"));
  EXPECT_EQ(item2->DesignInfo(), 0x00050007);
  EXPECT_EQ(copy.Name(), "Form1");
  EXPECT_EQ(copy.Caption, "Orders");
}

// The text holds just a method name. Reading looks it up among the root's published methods, and
// writing does the reverse, from the bound handler to a name.
TEST_F(StreamingTest, EventsAreBoundByMethodNameOnTheRoot) {
  TTestRoot root(nullptr);
  ReadComponentFromText(kFormText, &root);
  auto* item = dynamic_cast<TTestItem*>(root.FindComponent("Item1"));
  item->Change();
  EXPECT_EQ(root.ChangedCount, 1);
  EXPECT_EQ(root.LastSender, item);

  // Bound to another published method: written under that name; bound to anything else:
  // not written.
  item->SetOnChange(TNotifyEvent(&root, &TTestRoot::OtherChanged));
  EXPECT_NE(WriteComponentToText(&root).find("OnChange = OtherChanged"), String::npos);
  // A plain function has no published name, so the whole OnChange line is left out, until the
  // FindMethodName hook below supplies one for the same handler.
  item->SetOnChange(TNotifyEvent::FromFunction([](TObject*) {}));
  EXPECT_EQ(WriteComponentToText(&root).find("OnChange"), String::npos);
  TFormWriteOptions options;
  options.FindMethodName = [](TComponent*, const std::any&, const TPropInfo*) {
    return String("KeptByDesigner");
  };
  EXPECT_NE(WriteComponentToText(&root, options).find("OnChange = KeptByDesigner"), String::npos);
}

TEST_F(StreamingTest, ReaderHookSuppliesUnknownHandlers) {
  const char text[] =
      "object Form1: TTestRoot\n"
      "  object Item1: TTestItem\n"
      "    OnChange = Missing\n"
      "  end\n"
      "end\n";
  TTestRoot root(nullptr);
  TFormReadOptions options;
  String asked;
  // Asked for a name the root does not publish. The return type is spelled out so that the event
  // is wrapped in std::any as the hook's signature requires.
  options.FindMethod = [&](TComponent*, const String& name, const TPropInfo*) -> std::any {
    asked = name;
    return TNotifyEvent::FromFunction([](TObject*) {});
  };
  ReadComponentFromText(text, &root, options);
  EXPECT_EQ(asked, "Missing");
  EXPECT_TRUE(root.Item1->OnChange().Assigned());
}

// When Buddy is read, Item2 does not exist yet, so the reference has to be kept and resolved
// later. Loaded must come after that step, since components may rely on their references there;
// BuddyKnownAtLoaded records what Item1 saw. The log also fixes the order: the root first, then
// its components in file order.
TEST_F(StreamingTest, StatesDuringReadingAndLoadedAfterFixups) {
  // Item1 refers forward to Item2.
  const char text[] =
      "object Form1: TTestRoot\n"
      "  object Item1: TTestItem\n"
      "    Width = 5\n"
      "    Buddy = Item2\n"
      "  end\n"
      "  object Item2: TTestItem\n"
      "  end\n"
      "end\n";
  TTestRoot root(nullptr);
  ReadComponentFromText(text, &root);
  auto* item1 = root.Item1;
  ASSERT_NE(item1, nullptr);
  EXPECT_TRUE(item1->LoadingWhenWidthSet);
  EXPECT_TRUE(item1->ReadingWhenWidthSet);
  EXPECT_TRUE(item1->BuddyKnownAtLoaded);
  EXPECT_EQ(item1->Buddy(), root.FindComponent("Item2"));
  EXPECT_EQ(Log(), (std::vector<std::string>{"Loaded Form1", "Loaded Item1", "Loaded Item2"}));
  // The cast gives the list one element type. Both states must be gone from the root as well as
  // from its components.
  for (TComponent* c : {static_cast<TComponent*>(&root), root.Components(0), root.Components(1)}) {
    EXPECT_FALSE(c->ComponentState().Contains(csLoading));
    EXPECT_FALSE(c->ComponentState().Contains(csReading));
  }
}

TEST_F(StreamingTest, ReadRootCreatesTheRootFromTheFilesClass) {
  TComponent app(nullptr);
  auto* existing = new TTestRoot(&app);
  existing->SetName("Form1");
  TComponent* root = ReadRootFromText(kFormText, &app);
  ASSERT_NE(dynamic_cast<TTestRoot*>(root), nullptr);
  EXPECT_EQ(root->Owner(), &app);
  EXPECT_EQ(root->Name(), "Form1_1");  // the name was taken
  // Item1, Panel1 and Item2: the root owns Item2 too, although it sits inside the panel.
  EXPECT_EQ(root->ComponentCount(), 3);
}

TEST_F(StreamingTest, ReferencesAcrossRootsResolveThroughTheGlobalFinder) {
  TComponent app(nullptr);
  int finder =
      RegisterFindGlobalComponent([&](const String& name) { return app.FindComponent(name); });
  // Unregisters on every way out of the test, a failed assertion included. It is declared after
  // app and so destroyed before it, which matters because the finder refers to app.
  struct Unregister {
    int id;
    ~Unregister() { UnregisterFindGlobalComponent(id); }
  } unregister{finder};

  const char moduleText[] =
      "object DataModule1: TTestRoot\n"
      "  object Table1: TTestItem\n"
      "  end\n"
      "end\n";
  const char formText[] =
      "object Form2: TTestRoot\n"
      "  object Nav: TTestItem\n"
      "    Buddy = DataModule1.Table1\n"
      "  end\n"
      "end\n";

  // The module exists first: resolved at once, and written back with the module's name.
  {
    TComponent* module = ReadRootFromText(moduleText, &app);
    TComponent* form = ReadRootFromText(formText, &app);
    auto* nav = dynamic_cast<TTestItem*>(form->FindComponent("Nav"));
    EXPECT_EQ(nav->Buddy(), module->FindComponent("Table1"));
    EXPECT_NE(WriteComponentToText(form).find("Buddy = DataModule1.Table1"), String::npos);
    // Also clears the way for the next block: with DataModule1 still owned by app, the finder
    // would resolve the reference at once and nothing would wait.
    delete module;  // the reference goes with it
    EXPECT_EQ(nav->Buddy(), nullptr);
    delete form;
  }
  // The form first: the reference waits until the module is read.
  {
    TComponent* form = ReadRootFromText(formText, &app);
    auto* nav = dynamic_cast<TTestItem*>(form->FindComponent("Nav"));
    EXPECT_EQ(nav->Buddy(), nullptr);
    EXPECT_EQ(PendingFixupCount(), 1);
    EXPECT_TRUE(nav->ComponentState().Contains(csFixups));
    // Reading the module makes its name available to the finder, and the waiting reference is
    // resolved as part of this call, with no further step by the caller.
    TComponent* module = ReadRootFromText(moduleText, &app);
    EXPECT_EQ(PendingFixupCount(), 0);
    EXPECT_EQ(nav->Buddy(), module->FindComponent("Table1"));
    EXPECT_FALSE(nav->ComponentState().Contains(csFixups));
    delete form;
    delete module;
  }
  // A waiting reference is dropped with its component.
  {
    TComponent* form = ReadRootFromText(formText, &app);
    EXPECT_EQ(PendingFixupCount(), 1);
    // An entry left behind would refer to a destroyed component when a later read tries to resolve
    // it.
    delete form;
    EXPECT_EQ(PendingFixupCount(), 0);
  }
}

// A plain TComponent owns the item but does not offer it to the writer, so just the outer block
// appears. Ownership alone does not put a component into the text.
TEST_F(StreamingTest, DefaultComponentWritesNoChildren) {
  TComponent root(nullptr);
  root.SetName("Holder");
  new TTestItem(&root);
  EXPECT_EQ(WriteComponentToText(&root), "object Holder: TComponent\nend\n");
}

// Lines count from 1 and name the place of the fault, not the start of the enclosing object.
struct BadForm {
  const char* what;
  const char* text;
  int line;
  const char* reason;  // expected part of the message
};

const BadForm kBadForms[] = {
    {"cut off", "object Form1: TTestRoot\n  object Item1: TTestItem\n    Width = 5\n", 3,
     "Unexpected end of file"},
    {"bad token", "object Form1: TTestRoot\n  object Item1: TTestItem\n    Width = @\n  end\nend\n",
     3, ""},
    {"unknown class",
     "object Form1: TTestRoot\n  object Item1: TTestItem\n  end\n  object X: TNope\n  end\nend\n",
     4, "Class TNope not found"},
    {"unknown property",
     "object Form1: TTestRoot\n  object Button1: TTestItem\n    Width = 5\n    Foo = 1\n  "
     "end\nend\n",
     4, "Error reading Button1.Foo: Property Foo does not exist"},
    {"unknown nested property",
     "object Form1: TTestRoot\n  object Item1: TTestItem\n    Font.Color = 1\n  end\nend\n", 3,
     "Error reading Item1.Font.Color: Property Font.Color does not exist"},
    {"wrong value type",
     "object Form1: TTestRoot\n  object Item1: TTestItem\n    Width = 'abc'\n  end\nend\n", 3,
     "Error reading Item1.Width: Invalid property value 'abc': expected an integer"},
    {"unknown enumeration member",
     "object Form1: TTestRoot\n  object Item1: TTestItem\n    Shape = tsOval\n  end\nend\n", 3,
     "Error reading Item1.Shape: Invalid property value tsOval: expected one of tsCircle, "
     "tsSquare or tsTriangle"},
    {"unknown set member",
     "object Form1: TTestRoot\n  object Item1: TTestItem\n    Shapes = [tsCircle, tsOval]\n  "
     "end\nend\n",
     3, "Invalid set member tsOval: expected one of tsCircle, tsSquare or tsTriangle"},
    {"out of range",
     "object Form1: TTestRoot\n  object Item1: TTestItem\n    Level = 256\n  end\nend\n", 3,
     "Error reading Item1.Level: Invalid property value 256: expected an integer from 0 to "
     "255"},
    {"list item of the wrong type",
     "object Form1: TTestRoot\n  object Item1: TTestItem\n    Items.Strings = (\n      'a'\n      "
     "5)\n"
     "  end\nend\n",
     5, "Error reading Item1.Items.Strings"},
    {"list expected",
     "object Form1: TTestRoot\n  object Item1: TTestItem\n    Items.Strings = 'a'\n  end\nend\n", 3,
     "List expected"},
    {"unknown method",
     "object Form1: TTestRoot\n  object Item1: TTestItem\n    OnChange = Nope\n  end\nend\n", 3,
     "Method Nope not found"},
    {"duplicate name",
     "object Form1: TTestRoot\n  object Item1: TTestItem\n  end\n  object ITEM1: TTestItem\n  "
     "end\nend\n",
     4, "A component named ITEM1 already exists"},
    {"bad reference type",
     "object Form1: TTestRoot\n  object Item1: TTestItem\n    Buddy = Form1\n  end\nend\n", 3,
     "Error reading Item1.Buddy: Invalid property value Form1: expected a component of class "
     "TTestItem"},
    {"wrong root class", "object Form1: TTestItem\nend\n", 1,
     "Cannot read a TTestItem into a TTestRoot"},
    {"failure in a nested child",
     "object Form1: TTestRoot\n  object Panel1: TTestPanel\n    object Item2: TTestItem\n"
     "      Width = True\n    end\n  end\nend\n",
     4, "Error reading Item2.Width"},
};

TEST_F(StreamingTest, ReaderHookPassesOverPropertiesItCannotRead) {
  const char text[] =
      "object Form1: TTestRoot\n"
      "  object Item1: TTestItem\n"
      "    Foo = 1\n"
      "    Width = 'abc'\n"
      "    Level = 7\n"
      "  end\n"
      "end\n";
  std::vector<String> asked;
  TFormReadOptions options;
  options.OnPropertyError = [&](TComponent* instance, const String& name, const String& reason) {
    asked.push_back(instance->Name() + "." + name + ": " + reason);
    return name != "Level";
  };
  {
    TTestRoot root(nullptr);
    ReadComponentFromText(text, &root, options);
    ASSERT_NE(root.Item1, nullptr);
    EXPECT_EQ(root.Item1->Level(), 7);
    EXPECT_EQ(asked, (std::vector<String>{"Item1.Foo: Property Foo does not exist",
                                          "Item1.Width: Invalid property value 'abc': expected an integer"}));
  }
  // Refused, the property is the read's error as without the hook.
  options.OnPropertyError = [](TComponent*, const String&, const String&) { return false; };
  TTestRoot root(nullptr);
  try {
    ReadComponentFromText(text, &root, options);
    ADD_FAILURE() << "no exception";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Line(), 3);
  }
  EXPECT_EQ(root.ComponentCount(), 0);
}

// Each case gets a new root, so nothing carries over. The root belongs to the caller and survives
// the failure, but whatever reading added to it has to be undone.
TEST_F(StreamingTest, MalformedFormsRaiseReadErrorsWithTheLineAndLeaveNothing) {
  for (const BadForm& bad : kBadForms) {
    SCOPED_TRACE(bad.what);
    TTestRoot root(nullptr);
    root.SetName("Form1");
    try {
      ReadComponentFromText(bad.text, &root, "bad.dfm");
      ADD_FAILURE() << "no exception";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Line(), bad.line) << e.Message();
      EXPECT_NE(e.Reason().find(bad.reason), String::npos) << e.Message();
      EXPECT_EQ(e.FileName(), "bad.dfm");
      // rfind with position 0 tests for a prefix: for the first row the message has to begin with
      // "bad.dfm:3: ".
      EXPECT_EQ(e.Message().rfind("bad.dfm:" + std::to_string(bad.line) + ": ", 0), 0u);
    }
    EXPECT_EQ(root.ComponentCount(), 0);
    // The published field was set by name when Item1 was created, so it has to be reset with the
    // component or it would dangle.
    EXPECT_EQ(root.Item1, nullptr);
    EXPECT_FALSE(root.ComponentState().Contains(csLoading));
    EXPECT_FALSE(root.ComponentState().Contains(csReading));
    EXPECT_EQ(PendingFixupCount(), 0);
  }
}

// Here the root is created by the reader, so after an error it has to go as well, and the owner
// must end up empty.
TEST_F(StreamingTest, FailedReadRootLeavesNoRoot) {
  TComponent app(nullptr);
  for (const BadForm& bad : kBadForms) {
    SCOPED_TRACE(bad.what);
    if (String(bad.what) == "wrong root class") continue;  // any class will do here
    EXPECT_THROW(ReadRootFromText(bad.text, &app), EReadError);
    EXPECT_EQ(app.ComponentCount(), 0);
  }
  EXPECT_THROW(ReadRootFromText("object X: TNope\nend\n", &app), EReadError);
  try {
    ReadRootFromText("object X: TStringList\nend\n", &app);
    ADD_FAILURE();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Reason(), "Class TStringList not found");  // not a component class
  }
}

// Extra is written as a string, so a list in its place must be refused, with the same line and
// property path as for a published property.
TEST_F(StreamingTest, DefinedPropertiesMustReadTheirValueShape) {
  TTestRoot root(nullptr);
  const char text[] =
      "object Form1: TTestRoot\n"
      "  object Item1: TTestItem\n"
      "    Extra = ('a')\n"
      "  end\n"
      "end\n";
  try {
    ReadComponentFromText(text, &root);
    ADD_FAILURE();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Line(), 3);
    EXPECT_NE(e.Reason().find("Error reading Item1.Extra"), String::npos) << e.Message();
  }
}

TEST_F(StreamingTest, CorpusStyleValuesOfDesignInfo) {
  // Non-visual components carry Left/Top as defined entries.
  const char text[] =
      "object Form1: TTestRoot\n"
      "  object Item1: TTestItem\n"
      "    Left = 48\n"
      "    Top = 16\n"
      "  end\n"
      "end\n";
  TTestRoot root(nullptr);
  ReadComponentFromText(text, &root);
  // Each entry sets its own half: 16 * 65536 + 48 = 1048624.
  EXPECT_EQ(root.Item1->DesignInfo(), (16 << 16) | 48);
}

}  // namespace
