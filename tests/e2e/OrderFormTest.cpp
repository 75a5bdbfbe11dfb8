// The sample application's form, headless: the edit fields follow the customers table and
// write back on post, the city box fills in the country, and the sample data loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "e2e/OrderFormFixture.h"

namespace {

using namespace orderform;

TEST_F(OrderFormTest, TheFieldsShowTheCurrentCustomerAndFollowTheNavigator) {
  EXPECT_EQ(F->NameEdit->Text(), "Anna Becker");
  EXPECT_EQ(F->CustCityEdit->Text(), "Berlin");
  EXPECT_EQ(F->RecordLabel->Caption(), "Customer 1 of 24");
  EXPECT_FALSE(F->Navigator->Buttons(ombrix::nbPost)->Enabled());
  Press(ombrix::nbNext);
  EXPECT_EQ(F->NameEdit->Text(), "Bruno Costa");
  EXPECT_EQ(F->RecordLabel->Caption(), "Customer 2 of 24");
  Press(ombrix::nbLast);
  // Last by name: Cyrillic, which the default code page shows with '?'.
  EXPECT_EQ(F->NameEdit->Text(), "????? ????????");
  EXPECT_EQ(F->StatusLabel->Caption(), "Last customer");
}

TEST_F(OrderFormTest, TypingStartsEditingAndPostWritesTheRecordBack) {
  Retype(F->NameEdit, "Anna Schmidt");
  // Typing alone has to bring the table into edit mode; no test step presses the Edit button.
  EXPECT_EQ(F->Customers->State(), dsEdit);
  Press(ombrix::nbPost);
  EXPECT_EQ(F->Customers->State(), dsBrowse);
  EXPECT_EQ(F->NameEdit->Text(), "Anna Schmidt");
  const auto names = CustomerNames(FDb);
  EXPECT_TRUE(Contains(names, "Anna Schmidt"));
  EXPECT_FALSE(Contains(names, "Anna Becker"));
  // Still 24 rows: the post changed the existing row and did not add one.
  EXPECT_EQ(names.size(), 24u);
}

TEST_F(OrderFormTest, CancelBringsTheStoredValuesBack) {
  const String company = F->CompanyEdit->Text();
  Retype(F->CompanyEdit, "Nobody GmbH");
  Press(ombrix::nbCancel);
  EXPECT_EQ(F->CompanyEdit->Text(), company);
  EXPECT_EQ(F->Customers->State(), dsBrowse);
  EXPECT_EQ(F->StatusLabel->Caption(), "Changes discarded");
}

TEST_F(OrderFormTest, InsertStartsWithEmptyFieldsAndPostAddsTheCustomer) {
  Press(ombrix::nbInsert);
  EXPECT_EQ(F->RecordLabel->Caption(), "New customer");
  for (TDBEdit* e : F->FieldEdits()) EXPECT_EQ(e->Text(), "");
  FDrv.Click(F->NameEdit);
  FDrv.TypeText("Zoe Example");
  FDrv.Click(F->CustCityEdit);
  FDrv.TypeText("Oslo");
  Press(ombrix::nbPost);
  const auto names = CustomerNames(FDb);
  EXPECT_EQ(names.size(), 25u);
  EXPECT_TRUE(Contains(names, "Zoe Example"));
  EXPECT_EQ(F->NameEdit->Text(), "Zoe Example");
}

TEST_F(OrderFormTest, DeleteAsksAndTheAnswerDecides) {
  String asked;
  TModalResult answer = mrCancel;
  // The hook holds answer by reference, so assigning mrOk further down changes the reply without
  // installing a new hook.
  SetDialogAnswerHook([&](const DialogInfo& d) {
    asked = d.Text;
    return answer;
  });
  Press(ombrix::nbDelete);
  EXPECT_EQ(asked, "Ok to delete this record?");
  EXPECT_EQ(CustomerNames(FDb).size(), 24u);
  EXPECT_EQ(F->NameEdit->Text(), "Anna Becker");
  answer = mrOk;
  Press(ombrix::nbDelete);
  const auto names = CustomerNames(FDb);
  EXPECT_EQ(names.size(), 23u);
  EXPECT_FALSE(Contains(names, "Anna Becker"));
  // The customer after the deleted one becomes current: Bruno Costa was second in name order.
  EXPECT_EQ(F->NameEdit->Text(), "Bruno Costa");
}

TEST_F(OrderFormTest, AKnownCityFillsInItsCountry) {
  FDrv.Click(F->Cities);
  FDrv.TypeText("Lis");
  // Three typed letters are completed to the full list entry, and the country follows from that
  // entry.
  EXPECT_EQ(F->Cities->Text(), "Lisbon");
  EXPECT_EQ(F->Countries->Text(), "Portugal");
  EXPECT_EQ(F->CityInfo->Caption(), "Lisbon, Portugal: 545,000 inhabitants");
  // The customer's city through the navigator's first user button.
  Press(ombrix::nbUser1);
  EXPECT_EQ(F->Cities->Text(), "Berlin");
  EXPECT_EQ(F->Countries->Text(), "Germany");
  Press(ombrix::nbUser2);
  EXPECT_EQ(F->Cities->Text(), "");
  EXPECT_EQ(F->Countries->Text(), "");
}

TEST_F(OrderFormTest, TheStyleBoxSwitchesTheListStyle) {
  EXPECT_EQ(F->StyleBox->ItemIndex(), int(ombrix::psColumnStyle));
  F->StyleBox->SetFocus();
  // The box starts on psColumnStyle, so one step up gives psBoldStyle, and End below reaches the
  // last entry, psStandard.
  FDrv.KeyPress(VK_UP);
  EXPECT_EQ(F->Cities->Style(), ombrix::psBoldStyle);
  FDrv.KeyPress(VK_END);
  EXPECT_EQ(F->Cities->Style(), ombrix::psStandard);
}

TEST(SampleData, TheDatabaseIsSeededOnceAndKeepsWhatTheUserChanged) {
  const vcl::testing::TempDir tmp("ombrix-order");
  const fs::path dir = tmp.Path();
  const String file = (dir / "sub" / "demo.sqlite").string();  // the folder is created
  demo::EnsureDatabase(file);
  EXPECT_EQ(CustomerNames(file).size(), 24u);
  {
    auto db = db::SQLiteDatabase::Open(file);
    db->Exec("DELETE FROM customers");
  }
  demo::EnsureDatabase(file);
  EXPECT_TRUE(CustomerNames(file).empty());
}

TEST(SampleData, TheCityListReadsUtf8AndRejectsMalformedLines) {
  const vcl::testing::TempDir tmp("ombrix-order");
  const fs::path dir = tmp.Path();
  const String file = (dir / "cities.csv").string();
  auto write = [&](const char* text) { std::ofstream(file, std::ios::binary) << text; };
  write("# comment\nZ\xC3\xBCrich;Switzerland;420000\r\n\nS\xC3\xA3o Paulo;Brazil;12300000\n");
  const auto cities = demo::LoadCities(file);
  ASSERT_EQ(cities.size(), 2u);
  EXPECT_EQ(cities[0].Name, "Z\xFCrich");
  EXPECT_EQ(cities[1].Name, "S\xE3o Paulo");
  EXPECT_EQ(demo::CityItem(cities[1]), "S\xE3o Paulo\tBrazil\t12,300,000");
  for (const char* bad : {"Berlin;Germany\n", "Berlin;Germany;many\n", ";Germany;5\n",
                          "Berlin;Germany;-5\n", "Berlin;Germany;\n"}) {
    write(bad);
    EXPECT_THROW(demo::LoadCities(file), Exception) << bad;
  }
  EXPECT_THROW(demo::LoadCities((dir / "missing.csv").string()), Exception);
}

TEST(SampleData, PopulationsHaveThousandsSeparators) {
  // 999 is the largest value without a separator, 1000 the first with one, and 3645000 needs two.
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {82000, "82,000"}, {3645000, "3,645,000"}};
  for (const auto& [n, text] : cases) EXPECT_EQ(demo::FormatPopulation(n), text);
}

}  // namespace

namespace {

// Under the default code page the Polish customer shows with '?' for the letters 1252 lacks,
// and a Post of another field leaves the stored name alone.
TEST_F(OrderFormTest, ANameOutsideTheCodePageShowsWithQuestionMarksAndSurvivesAPost) {
  // The question marks expected below hold only for this code page.
  ASSERT_EQ(ActiveCodePage(), 1252);
  // Last and then two steps back lead to the third customer from the end, record 22 of 24.
  Press(ombrix::nbLast);
  Press(ombrix::nbPrior);
  Press(ombrix::nbPrior);
  ASSERT_EQ(F->NameEdit->Text(), "?ucja Wi?niewska");
  Retype(F->EmailEdit, "lucja@example.org");
  Press(ombrix::nbPost);
  auto db = db::SQLiteDatabase::Open(FDb);
  // The address just posted finds the row without relying on its name, which is what is being
  // checked.
  db::Query q(*db, "SELECT name FROM customers WHERE email = 'lucja@example.org'");
  ASSERT_TRUE(q.Step());
  // The stored UTF-8 bytes are intact. Had the post written the displayed text back, the name
  // would now begin with '?'.
  EXPECT_EQ(q.ColumnText(0), "\xC5\x81ucja Wi\xC5\x9Bniewska");
}

}  // namespace
