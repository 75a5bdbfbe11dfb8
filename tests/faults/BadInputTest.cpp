// Bad input where it enters: form files that are huge, deeply nested, cut short, hold very
// long strings or lists or values of the wrong kind; column definitions and item strings
// far past what a column number can address. Each gives a clear error or the documented
// default, never a crash, and a failed read leaves nothing behind.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "runtime/NQolCBox.h"
#include "runtime/QNavigat.h"
#include "runtime/QomboBox.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/window/Forms.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/testing/TestDriver.h"

namespace {

using namespace vcl;
using namespace ombrix;

String Repeat(const String& s, int n) {
  String out;
  out.reserve(s.size() * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A form whose single child is `body` (the lines of one object, without indentation).
String FormWith(const String& objectClass, const String& body) {
  return "object BadForm: TForm\n  object Child: " + objectClass + "\n" + body + "  end\nend\n";
}

class BadInput : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterFormsUnit();
    RegisterStdCtrlsUnit();
    RegisterExtCtrlsUnit();
    RegisterQomboBoxUnit();
    ClassInfoOf<TNQolumnComboBox>();
    ClassInfoOf<TQNavigator>();
    before = Application->ComponentCount();
  }

  // Reads text as the application reads a form file. Returns the form, or null after
  // checking that the read failed with a read error naming a line and left nothing.
  TComponent* Read(const String& text, const char* error = nullptr) {
    try {
      TComponent* form = Application->CreateFormFromText(text, "bad.dfm");
      if (error) {
        ADD_FAILURE() << "read, expected: " << error;
        delete form;
        return nullptr;
      }
      return form;
    } catch (const EReadError& e) {
      if (!error) {
        ADD_FAILURE() << e.what();
      } else {
        EXPECT_NE(String(e.what()).find(error), String::npos) << e.what();
        EXPECT_NE(String(e.what()).find("bad.dfm:"), String::npos) << e.what();
      }
      EXPECT_EQ(Application->ComponentCount(), before) << "left behind";
      EXPECT_EQ(PendingFixupCount(), 0);
      return nullptr;
    }
  }

  backend::TestDriver drv;
  int before = 0;
};

TEST_F(BadInput, NestingBeyondTheLimitIsAnErrorAndWithinItReads) {
  const int deep = 3000;
  String objects;
  for (int i = 0; i < deep; ++i) objects += "object P" + std::to_string(i) + ": TPanel\n";
  objects += Repeat("end\n", deep);
  Read("object BadForm: TForm\n" + objects + "end\n", "Nesting too deep");

  Read(FormWith("TNQolumnComboBox",
                "Items.Strings = " + Repeat("(", deep) + "'a'" + Repeat(")", deep) + "\n"),
       "Nesting too deep");

  // Panels inside panels as deep as a form file may go: read, shown, painted and freed.
  const int fits = 400;
  objects.clear();
  for (int i = 0; i < fits; ++i) objects += "object P" + std::to_string(i) + ": TPanel\n";
  objects += "object Cols: TNQolumnComboBox\nend\n" + Repeat("end\n", fits);
  auto* form = dynamic_cast<TForm*>(Read("object BadForm: TForm\n" + objects + "end\n"));
  ASSERT_NE(form, nullptr);
  form->Show();
  drv.Process();
  delete form;
}

TEST_F(BadInput, HugeFormsLongStringsAndLongListsRead) {
  // A caption of 4 MB, an item of 1 MB, a list of 100 000 items, 3 000 components.
  const String longText(4 << 20, 'x');
  String items;
  for (int i = 0; i < 100000; ++i)
    items += "'item " + std::to_string(i) + "'#9'" + std::to_string(i) + "'\n";
  String many;
  for (int i = 0; i < 3000; ++i)
    many += "object E" + std::to_string(i) + ": TEdit\nTop = " + std::to_string(i) + "\nend\n";
  const String text = "object BadForm: TForm\nCaption = '" + longText +
                      "'\nobject Cols: TNQolumnComboBox\nItems.Strings = (\n'" +
                      String(1 << 20, 'y') + "'\n" + items + ")\nend\n" + many + "end\n";
  auto* form = dynamic_cast<TForm*>(Read(text));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Caption().size(), longText.size());
  auto* cols = dynamic_cast<TNQolumnComboBox*>(form->FindComponent("Cols"));
  ASSERT_NE(cols, nullptr);
  EXPECT_EQ(cols->GetItems()->Count(), 100001);
  EXPECT_EQ(form->ComponentCount(), 3001);
  // Typing into it and dropping the list down paints only what shows.
  form->Show();
  cols->SetFocus();
  drv.TypeText("item 9999");
  EXPECT_EQ(cols->Text(), "item 9999");
  EXPECT_EQ(GetColumnFromString(cols->GetItems()->Strings(cols->GetItemIndex()), 0), "item 9999");
  delete form;
}

TEST_F(BadInput, EveryCutOfAFormFileReadsOrFailsCleanly) {
  const String text =
      "object BadForm: TForm\n"
      "  Caption = 'Cut'#9'short'\n"
      "  object Cols: TNQolumnComboBox\n"
      "    Columns.ColumnDefs = (\n"
      "      '100, C, 0'\n"
      "      '50 L 0')\n"
      "    Items.Strings = (\n"
      "      'Berlin'#9'DE')\n"
      "    ReferenceColumn = 1\n"
      "  end\n"
      "  object Fruits: TQomboBox\n"
      "    Items.Strings = (\n"
      "      'Apple')\n"
      "    MinLengthComplete = 2\n"
      "  end\n"
      "  object Nav: TQNavigator\n"
      "    VisibleButtons = [nbFirst, nbLast]\n"
      "    DataSetName = 'Table1'\n"
      "  end\n"
      "end\n";
  int read = 0;
  for (size_t cut = 0; cut < text.size(); ++cut) {
    SCOPED_TRACE(cut);
    const String part = text.substr(0, cut);
    try {
      delete Application->CreateFormFromText(part, "bad.dfm");
      ++read;
    } catch (const EReadError&) {
      EXPECT_EQ(Application->ComponentCount(), before);
    }
    // A byte that does not belong there, in the same place.
    String broken = text;
    broken[cut] = static_cast<char>(cut % 2 ? 0 : 0xFF);
    try {
      delete Application->CreateFormFromText(broken, "bad.dfm");
    } catch (const EReadError&) {
      EXPECT_EQ(Application->ComponentCount(), before);
    }
  }
  EXPECT_EQ(read, 1);  // only the text without its last line break is one too
  EXPECT_EQ(PendingFixupCount(), 0);
}

TEST_F(BadInput, ValuesOfTheWrongKindOrRangeAreReadErrors) {
  struct Case {
    const char* objectClass;
    const char* line;
    const char* error;
  };
  const Case cases[] = {
      {"TNQolumnComboBox", "ReferenceColumn = 256", "ReferenceColumn"},
      {"TNQolumnComboBox", "ReferenceColumn = -1", "ReferenceColumn"},
      {"TNQolumnComboBox", "MinLengthComplete = 65536", "MinLengthComplete"},
      {"TNQolumnComboBox", "Style = psNoSuchStyle", "Style"},
      {"TNQolumnComboBox", "Style = 1", "Style"},
      {"TNQolumnComboBox", "Columns.ColumnDefs = 5", "ColumnDefs"},
      {"TNQolumnComboBox", "Columns.ColumnDefs = (\n5)", "ColumnDefs"},
      {"TNQolumnComboBox", "Columns.ColumnDefs = (\n'1 L 0'\n(\n'nested'))", "ColumnDefs"},
      {"TNQolumnComboBox", "Items.Strings = 'not a list'", "Items.Strings"},
      {"TNQolumnComboBox", "Sorted = Maybe", "Sorted"},
      {"TNQolumnComboBox", "DropDownCount = 99999999999", "DropDownCount"},
      {"TNQolumnComboBox", "Columns = 3", "Columns"},
      {"TQomboBox", "MinLengthComplete = -1", "MinLengthComplete"},
      {"TQomboBox", "Complete = 'yes'", "Complete"},
      {"TQomboBox", "Items.Strings = (\nFalse)", "Items.Strings"},
      {"TQNavigator", "VisibleButtons = [nbFirst, nbNoSuchButton]", "VisibleButtons"},
      {"TQNavigator", "VisibleButtons = nbFirst", "VisibleButtons"},
      {"TQNavigator", "DataSetName = 5", "DataSetName"},
      {"TQNavigator", "DataSetName = (\n'a'\n'b')", "DataSetName"},
      {"TQNavigator", "Hints.Strings = (\n{00})", "Hints.Strings"},
      {"TQNavigator", "Flat = True\nFlat = 1", "Flat"},
      {"TQNavigator", "OnClick = NoSuchHandler", "OnClick"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Read(FormWith(c.objectClass, String(c.line) + "\n"), c.error);
  }
  // A reference to a component that is not there waits for it, and goes with its form.
  TComponent* form = Read(FormWith("TQNavigator", "Glyphs = NoSuchImages\n"));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(dynamic_cast<TQNavigator*>(form->FindComponent("Child"))->Glyphs(), nullptr);
  EXPECT_EQ(PendingFixupCount(), 1);
  delete form;
  EXPECT_EQ(PendingFixupCount(), 0);
}

TEST_F(BadInput, ColumnDefinitionsGiveTheirDefaultsWhateverTheyHold) {
  // Many definitions, most of them malformed: each field that does not parse is its default.
  String defs;
  for (int i = 0; i < 2000; ++i) {
    switch (i % 4) {
      case 0:
        defs += "'" + std::to_string(i) + " R " + std::to_string(i % 7) + "'\n";
        break;
      case 1:
        defs += "'" + String(5000, ',') + "'\n";
        break;
      case 2:
        defs += "'99999999999 Q 2147483648'\n";
        break;
      case 3:
        defs += "#0#1#2#31'  -0 c -2147483648'#9#10\n";
        break;
    }
  }
  auto* form = dynamic_cast<TForm*>(
      Read(FormWith("TNQolumnComboBox", "Columns.ColumnDefs = (\n" + defs +
                                            ")\n"
                                            "Items.Strings = (\n'a'#9'b'#9'c')\n")));
  ASSERT_NE(form, nullptr);
  auto* cols = dynamic_cast<TNQolumnComboBox*>(form->FindComponent("Child"));
  TColumnInfo* info = cols->Columns();
  ASSERT_EQ(info->GetNumColumns(), 2000);
  EXPECT_EQ(info->GetWidth(4), 4);
  EXPECT_EQ(info->GetJust(4), cjRight);
  EXPECT_EQ(info->GetGap(4), 4);
  for (TColumnRange c : {1, 5, 9}) {
    EXPECT_EQ(info->GetWidth(c), 0);
    EXPECT_EQ(info->GetJust(c), cjLeft);
    EXPECT_EQ(info->GetGap(c), 0);
  }
  EXPECT_EQ(info->GetWidth(2), 0);  // out of range
  EXPECT_EQ(info->GetGap(2), 0);
  const char stored[] = "\0\1\2\x1f  -0 c -2147483648\t\n";
  EXPECT_EQ(info->ColDefs()->Strings(3), String(stored, sizeof stored - 1));  // as read
  EXPECT_EQ(info->GetWidth(3), 0);  // control characters are trimmed at both ends: "-0"
  EXPECT_EQ(info->GetJust(3), cjCenter);
  EXPECT_EQ(info->GetGap(3), INT32_MIN);
  // The list draws with all of them.
  form->Show();
  cols->SetFocus();
  cols->SetDroppedDown(true);
  drv.Process();
  delete form;
}

TEST_F(BadInput, ItemStringsWithMoreColumnsThanAColumnNumberReaches) {
  // 1000 columns: numbers reach the first 256; the rest stays as it is.
  String item;
  for (int i = 0; i < 1000; ++i) item += (i ? "\t" : "") + std::to_string(i);
  EXPECT_EQ(GetColumnFromString(item, 255), "255");
  const String put = PutColumnIntoString(item, "X", 255);
  EXPECT_EQ(GetColumnFromString(put, 255), "X");
  EXPECT_EQ(put.substr(put.find("X") + 1), item.substr(item.find("\t256")));
  EXPECT_EQ(PutColumnIntoString(String(), "end", 255), String(255, '\t') + "end");

  // A combo box whose reference column is the last one a number reaches, with 300 column
  // definitions and items of 1000 columns: completes, draws and builds new items.
  auto* form = new TForm(Application);
  form->SetBounds(0, 0, 400, 300);
  auto* cols = new TNQolumnComboBox(form);
  cols->SetParent(form);
  cols->SetBounds(4, 4, 200, 21);
  for (int i = 0; i < 300; ++i) cols->Columns()->ColDefs()->Add("3 L 1");
  cols->SetReferenceCol(255);
  cols->GetItems()->Add(item);
  cols->GetItems()->Add(PutColumnIntoString(item, "Zeta", 255));
  form->Show();
  cols->SetFocus();
  drv.TypeText("z");
  EXPECT_EQ(cols->Text(), "Zeta");
  drv.KeyPress(VK_DOWN);
  drv.Process();
  String fresh;
  cols->SetText("new");
  cols->CreateNewItem(fresh);
  EXPECT_EQ(GetColumnFromString(fresh, 255), "new");
  delete form;
}

}  // namespace
