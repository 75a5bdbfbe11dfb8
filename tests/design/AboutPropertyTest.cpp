// The About entries of both combo boxes, as the designer lists them.
#include "Fixtures.h"
#include "design/NQolEdit.h"
#include "runtime/NQolCBox.h"
#include "runtime/QomboBox.h"
#include "vcl/window/Windows.h"

namespace designtest {
namespace {

using ombrix::TNQolumnComboBox;
using ombrix::TQomboBox;

// Finds the About entry of each combo box class through the designer's own listing instead of
// creating the editor directly. SetUp puts one component of each class on the form made by the
// base fixture, and the tests pass a selection to Listed and inspect or run the editor that comes
// back. A null result means that the designer offers no About entry for that selection.
class AboutEntries : public DesignedForm {
 protected:
  void SetUp() override {
    DesignedForm::SetUp();
    cities = Add<TNQolumnComboBox>(form, "Cities", form);
    qombo = Add<TQomboBox>(form, "QomboBox1", form);
  }
  // The entry named About among everything the designer lists for the selection.
  std::unique_ptr<TPropertyEditor> Listed(std::vector<TPersistent*> selection) {
    // Moving the match out of the temporary list keeps this editor alive when the list and its
    // other editors are destroyed.
    for (auto& e : GetPropertyEditors(selection, designer.get()))
      if (e->GetName() == "About") return std::move(e);
    return nullptr;
  }
  TNQolumnComboBox* cities = nullptr;
  TQomboBox* qombo = nullptr;
};

TEST_F(AboutEntries, BothShowAboutAndCannotBeTypedInto) {
  struct Case {
    TPersistent* Component;
    const char* Editor;
  };
  for (const Case& c :
       {Case{cities, "TNQolComboBoxAboutProperty"}, Case{qombo, "TQomboBoxAboutProperty"}}) {
    SCOPED_TRACE(c.Editor);
    auto about = Listed({c.Component});
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->ClassName(), c.Editor);
    EXPECT_EQ(about->GetValue(), "(About)");
    EXPECT_EQ(about->GetAttributes(), (TPropertyAttributes{paDialog, paReadOnly}));
    // 68 is 4 + 64, so the positions of the two attributes within the set are pinned as well as
    // their names.
    EXPECT_EQ(about->GetAttributes().Bits(), 68);
  }
}

TEST_F(AboutEntries, TheEllipsisShowsTheInformationBoxAndChangesNothing) {
  struct Case {
    TPersistent* Component;
    const char* Caption;
    long Returns;  // line breaks in the credits
  };
  for (const Case& c : {Case{cities, "TNQolumnComboBox version 1.0.0", 2},
                        Case{qombo, "TQomboBox version 1.0.0", 5}}) {
    SCOPED_TRACE(c.Caption);
    // Streaming the form to text before and after Edit makes a change to any streamed value
    // visible as a difference.
    const String before = WriteComponentToText(form);
    Application->ClearMessageBoxLog();
    // The answer is queued first because Edit waits until the box has been answered.
    drv.AnswerMessageBoxes({IDOK});
    Listed({c.Component})->Edit();
    const auto& log = Application->MessageBoxLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Caption, c.Caption);
    EXPECT_EQ(log[0].Flags, 64u);  // MB_OK with MB_ICONINFORMATION
    EXPECT_EQ(std::count(log[0].Text.begin(), log[0].Text.end(), '\r'), c.Returns);
    EXPECT_EQ(log[0].Text.find('\n'), String::npos);
    EXPECT_EQ(modified, 0);
    EXPECT_EQ(WriteComponentToText(form), before);
  }
}

TEST_F(AboutEntries, NoAboutEntryWhileTwoComboBoxesAreSelected) {
  auto* second = Add<TNQolumnComboBox>(form, "Towns", form);
  EXPECT_EQ(Listed({cities, second}), nullptr);
  auto* qombo2 = Add<TQomboBox>(form, "QomboBox2", form);
  EXPECT_EQ(Listed({qombo, qombo2}), nullptr);
  // Properties that allow it are still listed for both.
  bool sorted = false;
  for (auto& e : GetPropertyEditors({cities, second}, designer.get()))
    sorted = sorted || e->GetName() == "Sorted";
  // Without this check the null results above could also come from a list that is empty for every
  // multiple selection.
  EXPECT_TRUE(sorted);
}

}  // namespace
}  // namespace designtest
