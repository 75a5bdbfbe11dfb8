// The sample application's form as its users meet it, headless: Escape keeps the window,
// closing with a pending edit asks first, the status line tells what a delete did, accented
// city names are found, the columns and the city information fit, a read-only database
// says so, and the delete confirmation comes up over the form.
#include <gtest/gtest.h>

#include <functional>

#include "e2e/OrderFormFixture.h"
#include "vcl/engine/FormSyntax.h"

namespace {

using namespace orderform;

// The centre of a form on the screen.
TPoint Centre(TCustomForm* f) {
  const TRect r = f->BoundsRect();
  return TPoint{r.Left + r.Width() / 2, r.Top + r.Height() / 2};
}

TEST_F(OrderFormTest, EscapeDoesNotCloseTheWindow) {
  EXPECT_FALSE(F->CloseButton->Cancel());
  for (TWinControl* c : std::initializer_list<TWinControl*>{F->NameEdit, F->Cities, F->StyleBox}) {
    c->SetFocus();
    FDrv.KeyPress(VK_ESCAPE);
    EXPECT_TRUE(F->Visible()) << c->Name();
    EXPECT_FALSE(Application->Terminated()) << c->Name();
  }
}

TEST_F(OrderFormTest, ClosingWithAPendingChangeAsksToSaveDiscardOrStay) {
  struct Case {
    const char* what;
    bool insert;          // a new customer rather than a change
    bool closeBox;        // the frame's close box rather than the Close button
    TModalResult answer;  // Yes: save, No: discard, Cancel: stay
    bool closed;
    const char* stored;  // the name the table holds afterwards
  };
  const Case cases[] = {
      {"change, save", false, true, mrYes, true, "Anna Smith"},
      {"change, discard", false, false, mrNo, true, "Anna Becker"},
      {"change, stay", false, true, mrCancel, false, "Anna Becker"},
      {"new customer, save", true, false, mrYes, true, "Anna Smith"},
      {"new customer, discard", true, true, mrNo, true, nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case on a fresh copy of the sample data.
    const String database = (FDir / ("case" + std::to_string(++n) + ".sqlite")).string();
    demo::EnsureDatabase(database);
    Reopen(database);
    if (c.insert) Press(ombrix::nbInsert);
    Retype(F->NameEdit, "Anna Smith");
    ASSERT_EQ(F->Customers->State(), c.insert ? dsInsert : dsEdit);
    DialogInfo asked;
    int questions = 0;
    SetDialogAnswerHook([&](const DialogInfo& d) {
      asked = d;
      ++questions;
      return c.answer;
    });
    if (c.closeBox)
      FDrv.CloseRequest(F);
    else
      FDrv.Click(F->CloseButton);
    SetDialogAnswerHook(nullptr);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(asked.DlgType, mtConfirmation);
    EXPECT_EQ(asked.Buttons, mbYesNoCancel);
    EXPECT_EQ(asked.Text, c.insert ? "Save the new customer before closing?"
                                   : "Save the changes to this customer before closing?");
    EXPECT_EQ(!F->Visible(), c.closed);
    EXPECT_EQ(Application->Terminated(), c.closed);
    const auto names = CustomerNames(database);
    EXPECT_EQ(Contains(names, "Anna Becker"), c.insert || c.answer != mrYes);
    EXPECT_EQ(Contains(names, "Anna Smith"), c.stored && String(c.stored) == "Anna Smith");
    if (!c.closed) {
      // Still editing, the typed text still there.
      EXPECT_EQ(F->Customers->State(), dsEdit);
      EXPECT_EQ(F->NameEdit->Text(), "Anna Smith");
      EXPECT_EQ(F->StatusLabel->Caption(), "Still editing: Post saves, Cancel discards");
    }
    Application->ResetTerminated();
  }
}

TEST_F(OrderFormTest, ClosingWithoutAPendingChangeAsksNothing) {
  int questions = 0;
  SetDialogAnswerHook([&](const DialogInfo&) {
    ++questions;
    return mrCancel;
  });
  FDrv.Click(F->CloseButton);
  EXPECT_EQ(questions, 0);
  EXPECT_FALSE(F->Visible());
}

TEST_F(OrderFormTest, ASavingThatFailsKeepsTheWindowAndTheEdit) {
  // Another customer's e-mail address would be a second customer of the same name: make the
  // post fail with a constraint of the table.
  {
    auto db = db::SQLiteDatabase::Open(FDb);
    db->Exec("CREATE UNIQUE INDEX one_name ON customers(name)");
  }
  Retype(F->NameEdit, "Bruno Costa");
  SetDialogAnswerHook([](const DialogInfo&) { return mrYes; });
  FDrv.AnswerMessageBoxes({IDOK});
  FDrv.Click(F->CloseButton);
  SetDialogAnswerHook(nullptr);
  EXPECT_TRUE(F->Visible());
  EXPECT_EQ(F->Customers->State(), dsEdit);
  EXPECT_EQ(F->NameEdit->Text(), "Bruno Costa");
  ASSERT_FALSE(Application->MessageBoxLog().empty());
  EXPECT_NE(Application->MessageBoxLog().back().Text.find("UNIQUE"), String::npos);
}

TEST_F(OrderFormTest, TheStatusLineTellsWhetherTheCustomerWasDeleted) {
  const std::pair<TModalResult, const char*> cases[] = {
      {mrCancel, "Customer kept"}, {mrOk, "Customer deleted"}, {mrCancel, "Customer kept"}};
  for (const auto& [answer, status] : cases) {
    SetDialogAnswerHook([answer = answer](const DialogInfo&) { return answer; });
    Press(ombrix::nbDelete);
    EXPECT_EQ(F->StatusLabel->Caption(), status);
  }
  SetDialogAnswerHook(nullptr);
  EXPECT_EQ(CustomerNames(FDb).size(), 23u);
}

TEST_F(OrderFormTest, TheCityButtonFindsAccentedNamesWhateverTheirCase) {
  // A city typed before must not lend its information to the next one.
  FDrv.Click(F->Cities);
  FDrv.TypeText("Lis");
  ASSERT_EQ(F->Cities->Text(), "Lisbon");
  for (const char* typed : {"Krak\xF3w", "KRAK\xD3W", "krak\xF3w"}) {
    SCOPED_TRACE(typed);
    Retype(F->CustCityEdit, typed);
    Press(ombrix::nbUser1);
    EXPECT_EQ(F->Cities->Text(), "Krak\xF3w");
    EXPECT_EQ(F->CityInfo->Caption(), "Krak\xF3w, Poland: 780,000 inhabitants");
    EXPECT_EQ(F->Countries->Text(), "Poland");
    Press(ombrix::nbCancel);
  }
  Retype(F->CustCityEdit, "Atlantis");
  Press(ombrix::nbUser1);
  EXPECT_EQ(F->CityInfo->Caption(), "Not in the list: a new delivery city");
  EXPECT_EQ(F->Countries->Text(), "") << "Poland came with Krakow, not with Atlantis";
}

TEST_F(OrderFormTest, ACityThatMatchesNothingTakesAwayTheCountryItsPredecessorPutIn) {
  FDrv.Click(F->Cities);
  FDrv.TypeText("Lis");
  ASSERT_EQ(F->Cities->Text(), "Lisbon");
  ASSERT_EQ(F->Countries->Text(), "Portugal");
  // Typing on past every city: the information and the country no longer speak of Lisbon.
  FDrv.KeyPress(VK_END);
  FDrv.TypeText("xq");
  EXPECT_EQ(F->Cities->Text(), "Lisbonxq");
  EXPECT_EQ(F->CityInfo->Caption(), "Not in the list: a new delivery city");
  EXPECT_EQ(F->Countries->Text(), "");
  // A country the user chose is the user's: an unknown city leaves it.
  FDrv.Click(F->Cities);
  FDrv.KeyPress('A', {ssCtrl});
  FDrv.TypeText("Lis");
  ASSERT_EQ(F->Countries->Text(), "Portugal");
  FDrv.KeyPress(VK_TAB);  // the dropped list lies over the country box
  ASSERT_TRUE(F->Countries->Focused());
  FDrv.KeyPress('A', {ssCtrl});
  FDrv.TypeText("Spain");
  FDrv.Click(F->Cities);
  FDrv.KeyPress(VK_END);
  FDrv.TypeText("xq");
  EXPECT_EQ(F->CityInfo->Caption(), "Not in the list: a new delivery city");
  EXPECT_EQ(F->Countries->Text(), "Spain");
}

TEST_F(OrderFormTest, TheColumnWidthsOfTheFormFileTakeEffect) {
  // What the file says is what the list shows: nothing in the program overrides it.
  const vcl::form::ObjectNode file = vcl::form::ParseFile(OMBRIX_DEMO_SOURCE_DIR "/OrderForm.dfm");
  const vcl::form::ObjectNode* cities = nullptr;
  std::function<void(const vcl::form::ObjectNode&)> find = [&](const vcl::form::ObjectNode& n) {
    if (n.Name == "Cities") cities = &n;
    for (const auto& child : n.Children) find(child);
  };
  find(file);
  ASSERT_NE(cities, nullptr);
  const vcl::form::Property* defs = cities->FindProperty("Columns.ColumnDefs");
  ASSERT_NE(defs, nullptr);
  const auto& stored = defs->Val.ListItems();
  ombrix::TColumnInfo* columns = F->Cities->Columns();
  ASSERT_EQ(columns->GetNumColumns(), static_cast<int>(stored.size()));
  for (size_t c = 0; c < stored.size(); ++c)
    EXPECT_EQ(columns->ColDefs()->Get(static_cast<int>(c)), stored[c].AsString().Ansi());
  const vcl::form::Property* width = cities->FindProperty("ListWidth");
  ASSERT_NE(width, nullptr);
  EXPECT_EQ(F->Cities->GetListWidth(), width->Val.AsInteger());
}

TEST_F(OrderFormTest, EveryColumnFitsItsLongestValueInEveryStyle) {
  ombrix::TColumnInfo* columns = F->Cities->Columns();
  TBitmap scratch;
  TCanvas* canvas = scratch.Canvas();
  canvas->SetFont(F->Cities->Font());
  TTextMetric tm;
  canvas->GetTextMetrics(tm);
  bool sawEmirates = false;
  int columnsWidth = 0;
  for (int c = 0; c < columns->GetNumColumns(); ++c) {
    const auto col = static_cast<ombrix::TColumnRange>(c);
    const int cell = columns->GetWidth(col) * tm.tmAveCharWidth;
    columnsWidth += cell;
    const int gap = columns->GetJust(col) == ombrix::cjCenter ? 0 : columns->GetGap(col);
    for (TFontStyles style : {TFontStyles{}, TFontStyles{fsBold}}) {
      canvas->Font()->SetStyle(style);
      for (int i = 0; i < F->Cities->GetItems()->Count(); ++i) {
        const String s = F->Cities->GetColumnStr(col, i);
        sawEmirates = sawEmirates || s == "United Arab Emirates";
        EXPECT_LT(canvas->TextWidth(s) + gap, cell) << s << " in column " << c;
      }
    }
  }
  EXPECT_TRUE(sawEmirates);
  // The dropped list shows every column whole.
  EXPECT_GE(F->Cities->GetListWidth(), columnsWidth);
}

TEST_F(OrderFormTest, TheCityInformationFitsItsGroupBox) {
  TLabel* info = F->CityInfo;
  TLabel* hint = dynamic_cast<TLabel*>(F->FindComponent("HintLabel"));
  ASSERT_NE(hint, nullptr);
  auto fits = [&](const String& shown) {
    EXPECT_GE(info->Left(), 0) << shown;
    EXPECT_LE(info->Left() + info->Width(), F->DeliveryBox->ClientWidth() - 4) << shown;
    EXPECT_LE(info->Top() + info->Height(), hint->Top()) << shown;
    // Every line of the wrapped text is inside the label.
    TBitmap scratch;
    scratch.Canvas()->SetFont(info->Font());
    const int lines = info->Height() / scratch.Canvas()->TextHeight("Ag");
    EXPECT_LE(scratch.Canvas()->TextWidth(shown), lines * info->Width()) << shown;
  };
  fits(info->Caption());
  for (int i = 0; i < F->Cities->GetItems()->Count(); ++i) {
    F->Cities->SetFocus();
    FDrv.KeyPress('A', {ssCtrl});
    FDrv.TypeText(F->Cities->GetColumnStr(0, i));
    ASSERT_NE(info->Caption().find(" inhabitants"), String::npos) << F->Cities->GetColumnStr(0, i);
    fits(info->Caption());
  }
  F->Cities->SetFocus();
  FDrv.KeyPress('A', {ssCtrl});
  FDrv.TypeText("Qqqqqq");
  fits(info->Caption());
}

TEST_F(OrderFormTest, AReadOnlyDatabaseMakesTheFieldsReadOnlyAndSaysSo) {
  Reopen("file:" + FDb + "?mode=ro");
  EXPECT_FALSE(F->Customers->CanModify());
  EXPECT_EQ(F->StatusLabel->Caption(),
            "The database is read-only: customers can be viewed, not changed");
  for (TDBEdit* edit : F->FieldEdits()) {
    SCOPED_TRACE(edit->Name());
    // The edit field itself, not the control's own ReadOnly property, which stays False.
    EXPECT_TRUE(static_cast<TCustomEdit*>(edit)->ReadOnly());
    const String before = edit->Text();
    FDrv.Click(edit);
    FDrv.TypeText("xyz");
    EXPECT_EQ(edit->Text(), before);
  }
  EXPECT_EQ(F->Customers->State(), dsBrowse);
  EXPECT_FALSE(F->Navigator->Buttons(ombrix::nbEdit)->Enabled());
  // Browsing still works.
  Press(ombrix::nbNext);
  EXPECT_EQ(F->NameEdit->Text(), "Bruno Costa");
}

TEST_F(OrderFormTest, TheDeleteConfirmationComesUpOverTheForm) {
  ASSERT_NE(Centre(F).X, Screen->Width() / 2);  // the form is not in the screen's middle
  TPoint dialogCentre{-1, -1};
  String text;
  FDrv.WhenModal([&](TCustomForm* dialog) {
    ASSERT_NE(dialog, nullptr);
    dialogCentre = Centre(dialog);
    text = LastDialogInfo().Text;
    FDrv.KeyPress(VK_ESCAPE);
  });
  Press(ombrix::nbDelete);
  EXPECT_EQ(text, "Ok to delete this record?");
  EXPECT_NEAR(dialogCentre.X, Centre(F).X, 1);
  EXPECT_NEAR(dialogCentre.Y, Centre(F).Y, 1);
  EXPECT_EQ(CustomerNames(FDb).size(), 24u);
  EXPECT_EQ(F->StatusLabel->Caption(), "Customer kept");
}

}  // namespace
