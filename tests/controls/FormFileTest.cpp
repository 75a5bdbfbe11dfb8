// A real-world form file of standard controls reads into the controls, and writes back.
#include <fstream>
#include <sstream>

#include "Fixtures.h"

using namespace vcl;

namespace stdtest {

// The form the file is read into. It only logs who raised an event, which is enough to show that
// the event names in the file were bound to methods.
class TDefineWindowLayoutForm : public TForm {
  VCL_DECLARE_CLASS(TDefineWindowLayoutForm);

 public:
  using TForm::TForm;
  std::vector<String> Calls;
  // A sender that is not a component is logged as an empty string, so the number of entries still
  // equals the number of calls.
  void Handler(TObject* Sender) {
    Calls.push_back(dynamic_cast<TComponent*>(Sender) ? dynamic_cast<TComponent*>(Sender)->Name()
                                                      : String());
  }
};

// Publishes one handler under nine method names. An event in the form file is bound by name, so a
// name used there must be listed here; the log tells events apart by their sender.
VCL_PUBLISHED(TDefineWindowLayoutForm, TForm) {
  for (const char* m : {"FormCreate", "FormDestroy", "ViewName_EditChange", "Views_ListBoxClick",
                        "Close_ButtonClick", "Apply_ButtonClick", "Update_ButtonClick",
                        "Delete_ButtonClick", "Rename_ButtonClick"})
    p.Method(m, &TDefineWindowLayoutForm::Handler);
}

namespace {

// Form files find classes by name: the units register theirs.
struct Units {
  Units() {
    RegisterStdCtrlsUnit();
    RegisterExtCtrlsUnit();
    RegisterButtonsUnit();
    RegisterImgListUnit();
  }
};

// The static object registers the units once, on the first call, before a form is read. A file
// that cannot be opened gives an empty string, which the caller has to check.
String ReadCorpus(const char* name) {
  static Units units;
  // Binary mode keeps the line breaks as they are in the file.
  std::ifstream in(std::string(OMBRIX_CORPUS_DIR) + "/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(StdFormFile, CorpusDialogOfStandardControlsReads) {
  backend::TestDriver drv;
  String text = ReadCorpus("form30.dfm");
  ASSERT_FALSE(text.empty());
  auto* form = new TDefineWindowLayoutForm(Application);
  ReadComponentFromText(text, form, "form30.dfm");
  auto* edit = dynamic_cast<TEdit*>(form->FindComponent("ViewName_Edit"));
  auto* list = dynamic_cast<TListBox*>(form->FindComponent("Views_ListBox"));
  auto* close = dynamic_cast<TButton*>(form->FindComponent("Close_Button"));
  auto* label = dynamic_cast<TLabel*>(form->FindComponent("Label1"));
  // A component that is missing or has another class gives null here, and the test stops before
  // using it.
  ASSERT_TRUE(edit && list && close && label);
  EXPECT_EQ(edit->Parent(), form);
  EXPECT_EQ(edit->BoundsRect(), Bounds(8, 24, 209, 22));
  EXPECT_TRUE(list->Sorted());
  EXPECT_EQ(close->Caption(), "&Close");
  EXPECT_EQ(close->TabOrder(), 2);
  EXPECT_EQ(label->Caption(), "View Name:");
  // Writing and reading again gives the same file.
  String written = WriteComponentToText(form);
  {
    // It has no owner, so it is deleted by hand. The comparison is between two written texts, not
    // with the file itself, whose layout may differ.
    auto* again = new TDefineWindowLayoutForm(nullptr);
    ReadComponentFromText(written, again);
    EXPECT_EQ(WriteComponentToText(again), written);
    delete again;
  }
  // The events are bound to the form's methods.
  form->Show();
  drv.Click(close);
  edit->SetText("x");
  // Other events may have been logged earlier, so only the last two entries are compared. Stopping
  // here also keeps the unsigned size minus 2 from wrapping round.
  ASSERT_GE(form->Calls.size(), 2u);
  EXPECT_EQ(form->Calls[form->Calls.size() - 2], "Close_Button");
  EXPECT_EQ(form->Calls.back(), "ViewName_Edit");
}

TEST(StdFormFile, DefaultsAreNotWritten) {
  backend::TestDriver drv;
  // The text is not used; the call makes sure the units are registered even when this test runs
  // alone.
  ReadCorpus("form30.dfm");
  auto* form = new TDefineWindowLayoutForm(Application);
  static_cast<TComponent*>(form)->SetName("F");
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  static_cast<TComponent*>(edit)->SetName("E");
  auto* combo = new TComboBox(form);
  combo->SetParent(form);
  static_cast<TComponent*>(combo)->SetName("C");
  combo->Items()->Add("one");
  combo->SetStyle(csDropDownList);
  String text = WriteComponentToText(form);
  // AutoSelect and MaxLength were never set, so they must not appear, while the changed style and
  // the added item must.
  EXPECT_EQ(text.find("AutoSelect"), String::npos);
  EXPECT_EQ(text.find("MaxLength"), String::npos);
  EXPECT_NE(text.find("Style = csDropDownList"), String::npos);
  EXPECT_NE(text.find("'one'"), String::npos);
  // The form owns the edit and the combo box and frees them with it.
  delete form;
}

}  // namespace
}  // namespace stdtest
