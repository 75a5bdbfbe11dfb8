// A configured auto-completing combo box written to a form file and read back.
#include <gtest/gtest.h>

#include <memory>

#include "runtime/NQolCBox.h"
#include "runtime/QomboBox.h"
#include "vcl/backend/TestDriver.h"
#include "vcl/core/Classes.h"
#include "vcl/core/TypInfo.h"
#include "vcl/window/Forms.h"

namespace qombotest {

using namespace vcl;
using ombrix::TOnComplete;
using ombrix::TQomboBox;

class TQomboForm : public TForm {
  VCL_DECLARE_CLASS(TQomboForm);

 public:
  using inherited = TForm;
  explicit TQomboForm(TComponent* AOwner) : TForm(AOwner) {}
  // Appends to the text it is given, so that a test can tell from the result that this handler
  // ran: "x" becomes "x!".
  void FruitsComplete(TObject*, Word, String& aCompleteWith, bool&) { aCompleteWith += "!"; }
};

// Publishing gives the method a name, which the writer can store as the event's value and the
// reader can look up again on another form.
VCL_PUBLISHED(TQomboForm, TForm) {
  p.Method("FruitsComplete", &TQomboForm::FruitsComplete);
}

namespace {

// Controls keep SetName protected; the component interface names them.
void Rename(TComponent* Component, const String& Name) {
  Component->SetName(Name);
}

// The caller owns the form, and the form owns both combo boxes as their Owner, so the plain
// pointers need no delete. The first box has its properties set away from their initial values;
// the second keeps them apart from name, parent and bounds.
std::unique_ptr<TQomboForm> BuildForm() {
  auto form = std::make_unique<TQomboForm>(nullptr);
  Rename(form.get(), "QomboForm1");
  auto* fruits = new TQomboBox(form.get());
  Rename(fruits, "Fruits");
  fruits->SetParent(form.get());
  fruits->SetBounds(8, 16, 160, 21);
  for (const char* s : {"Cherry", "Apple", "apricot"}) fruits->Items()->Add(s);
  // The items go in unsorted, as Cherry, Apple, apricot. Sorting afterwards puts Apple first,
  // which the test checks in the copy.
  fruits->SetSorted(true);
  fruits->SetComplete(false);
  fruits->SetMinLength(2);
  fruits->SetDropDownCount(12);
  fruits->SetMaxLength(20);
  fruits->SetText("Apple");
  fruits->SetHint("Pick a fruit");
  // Bound to a published method of the form and not to a lambda, since a form file can hold a
  // handler just by its name.
  fruits->OnComplete = TOnComplete(form.get(), &TQomboForm::FruitsComplete);
  // Keeps Complete and MinLengthComplete as constructed, to show what the writer does with
  // untouched values.
  auto* plain = new TQomboBox(form.get());
  Rename(plain, "Plain");
  plain->SetParent(form.get());
  plain->SetBounds(8, 48, 160, 21);
  return form;
}

TEST(QomboBoxFormFile, WritesTheConfigurationAndReadsItBackEqual) {
  backend::TestDriver drv;
  auto form = BuildForm();
  const String text = WriteComponentToText(form.get());

  EXPECT_NE(text.find("Complete = False"), String::npos) << text;
  EXPECT_NE(text.find("MinLengthComplete = 2"), String::npos) << text;
  EXPECT_NE(text.find("OnComplete = FruitsComplete"), String::npos) << text;
  EXPECT_NE(text.find("DropDownCount = 12"), String::npos) << text;
  EXPECT_NE(text.find("Sorted = True"), String::npos) << text;
  // Without a declared default, an untouched combo box stores both values too.
  const size_t plain = text.find("object Plain: TQomboBox");
  // The searches below start at this offset, so that they can't be satisfied by the lines of the
  // first box. They need a valid offset, hence the ASSERT.
  ASSERT_NE(plain, String::npos) << text;
  EXPECT_NE(text.find("Complete = True", plain), String::npos) << text;
  EXPECT_NE(text.find("MinLengthComplete = 0", plain), String::npos) << text;
  // The designer's entry holds nothing and is never written; Style is not published.
  EXPECT_EQ(text.find("About"), String::npos) << text;
  // The line break and four blanks pin the match to a property line of a component directly in the
  // form, so that a longer name ending in Style doesn't count.
  EXPECT_EQ(text.find("\n    Style = "), String::npos) << text;

  // A fresh form without name or children, so that what is found in it below came from the text.
  auto copy = std::make_unique<TQomboForm>(nullptr);
  ReadComponentFromText(text, copy.get());
  auto* fruits = dynamic_cast<TQomboBox*>(copy->FindComponent("Fruits"));
  ASSERT_NE(fruits, nullptr);
  EXPECT_FALSE(fruits->Complete());
  EXPECT_EQ(fruits->MinLengthComplete(), 2);
  EXPECT_EQ(fruits->DropDownCount(), 12);
  EXPECT_EQ(fruits->MaxLength(), 20);
  EXPECT_TRUE(fruits->Sorted());
  // An ASSERT, because the next line indexes the list.
  ASSERT_EQ(fruits->Items()->Count(), 3);
  EXPECT_EQ(fruits->Items()->Strings(0), "Apple");
  EXPECT_EQ(fruits->Text(), "Apple");
  EXPECT_EQ(fruits->Parent(), copy.get());
  ASSERT_TRUE(fruits->OnComplete.Assigned());
  String w = "x";
  bool d = true;
  // Calls the event directly: a handler that was found by name and bound to the copy turns "x"
  // into "x!".
  fruits->OnComplete(fruits, 0, w, d);
  EXPECT_EQ(w, "x!");
  auto* plainCopy = dynamic_cast<TQomboBox*>(copy->FindComponent("Plain"));
  ASSERT_NE(plainCopy, nullptr);
  EXPECT_TRUE(plainCopy->Complete());
  EXPECT_EQ(plainCopy->MinLengthComplete(), 0);

  // Writing the copy again catches a difference in properties that are not checked one by one
  // above, the form's name among them.
  EXPECT_EQ(WriteComponentToText(copy.get()), text);
}

// The file leaves out most properties of the box, and reading must cope with that. 65535 is the
// largest value a Word holds and must come through whole.
TEST(QomboBoxFormFile, ReadsAFileThatSetsOnlyItsOwnProperties) {
  backend::TestDriver drv;
  const char* text =
      "object QomboForm1: TQomboForm\n"
      "  object Box: TQomboBox\n"
      "    Left = 4\n"
      "    Top = 4\n"
      "    Width = 100\n"
      "    Height = 21\n"
      "    Items.Strings = (\n"
      "      'One'\n"
      "      'Two')\n"
      "    Complete = False\n"
      "    MinLengthComplete = 65535\n"
      "  end\n"
      "end\n";
  auto form = std::make_unique<TQomboForm>(nullptr);
  ReadComponentFromText(text, form.get());
  auto* box = dynamic_cast<TQomboBox*>(form->FindComponent("Box"));
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->Complete());
  EXPECT_EQ(box->MinLengthComplete(), 65535);
  EXPECT_EQ(box->Items()->Count(), 2);
}

// 65536 is one more than a Word can hold. Cut to 16 bits it would become 0, a valid length, so the
// reader has to raise an error instead.
TEST(QomboBoxFormFile, RejectsAMinimumLengthOutsideAWord) {
  backend::TestDriver drv;
  const char* text =
      "object QomboForm1: TQomboForm\n"
      "  object Box: TQomboBox\n"
      "    MinLengthComplete = 65536\n"
      "  end\n"
      "end\n";
  auto form = std::make_unique<TQomboForm>(nullptr);
  EXPECT_THROW(ReadComponentFromText(text, form.get()), EReadError);
  // The box was already being read when the error came; it must not stay behind in the form half
  // set.
  EXPECT_EQ(form->FindComponent("Box"), nullptr);
}

// About is a plain object reference, the same type as the multi-column combo box's: the
// control needs nothing of the designer, whose editor for the entry is registered by name.
TEST(QomboBoxFormFile, PublishesTheAboutEntryAsAPlainObject) {
  const TPropInfo* about = GetPropInfo(ClassInfoOf<TQomboBox>(), "About");
  ASSERT_NE(about, nullptr);
  // Kind is read through PropType, and the checks below compare PropType itself, as a pointer to
  // the type information.
  ASSERT_EQ(about->PropType->Kind, tkClass);
  EXPECT_EQ(about->PropType, TypeInfo<TObject*>());
  EXPECT_EQ(about->PropType,
            GetPropInfo(ClassInfoOf<ombrix::TNQolumnComboBox>(), "About")->PropType);
  // GetPropInfo gives null for a name the class doesn't publish; the name is added to the message
  // to tell the loop's rounds apart.
  for (const char* hidden : {"Style", "DragMode", "OnDrawItem", "OnMeasureItem", "OnStartDrag"})
    EXPECT_EQ(GetPropInfo(ClassInfoOf<TQomboBox>(), hidden), nullptr) << hidden;
}

}  // namespace
}  // namespace qombotest
