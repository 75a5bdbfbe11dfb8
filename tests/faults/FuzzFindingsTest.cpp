// Faults the fuzz targets found, kept as tests of their own.
#include <gtest/gtest.h>

#include "runtime/NQolCBox.h"
#include "runtime/QomboBox.h"
#include "vcl/window/Forms.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/testing/TestDriver.h"

namespace {

using namespace vcl;
using namespace ombrix;

// Item texts with a NUL character: a window keeps text only up to it. Completing to such an
// item set the edit field's text, which took the part before the NUL, reported a change,
// and completed again without end.
TEST(FuzzFindings, CompletingToAnItemWithANulCharacterEnds) {
  backend::TestDriver drv;
  auto* form = new TForm(Application);
  form->SetBounds(0, 0, 300, 200);
  auto* cols = new TNQolumnComboBox(form);
  cols->SetParent(form);
  cols->SetBounds(4, 4, 150, 21);
  cols->GetItems()->Add(String("Be\0rlin", 7));
  cols->GetItems()->Add("Bern");
  auto* qombo = new TQomboBox(form);
  qombo->SetParent(form);
  qombo->SetBounds(4, 40, 150, 21);
  qombo->Items()->Add(String("Ap\0ple", 6));
  form->Show();

  cols->SetFocus();
  drv.TypeText("B");
  EXPECT_EQ(cols->Text(), "Be");
  EXPECT_EQ(cols->GetItemIndex(), 0);
  drv.TypeText("er");  // "Ber" goes on to the next item
  EXPECT_EQ(cols->Text(), "Bern");

  qombo->SetFocus();
  drv.TypeText("A");
  EXPECT_EQ(qombo->Text().substr(0, 1), "A");
}

TEST(FuzzFindings, SettingATextWithANulCharacterChangesItOnce) {
  backend::TestDriver drv;
  auto* form = new TForm(Application);
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  int changes = 0;
  struct Counter {
    int* n;
    void Changed(TObject*) { ++*n; }
  } counter{&changes};
  edit->OnChange = TNotifyEvent(&counter, &Counter::Changed);
  edit->SetText(String("B\0x", 3));
  EXPECT_EQ(edit->Text(), "B");
  EXPECT_EQ(changes, 1);
  edit->SetText(String("B\0y", 3));  // keeps "B" again: no change
  EXPECT_EQ(changes, 1);
}

}  // namespace
