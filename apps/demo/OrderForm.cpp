/*
 * Builds the order form from its text file and keeps its edit fields in step with the customers
 * data set. CreateOrderForm registers the classes, reads the form text, has the application create
 * the form and then calls Setup, which fills the lists and opens the table. From then on events
 * drive it: a scroll copies the record's fields into the edits, typing puts the data set into edit
 * state, and the edits go back into the fields just before a post. The delivery part runs
 * separately through ShowCity, which looks up the chosen city and sets its country.
 */
#include "OrderForm.h"

#include "vcl/controls/ExtCtrls.h"
#include "vcl/core/SysUtils.h"

#include <fstream>
#include <sstream>

namespace demo {

using namespace vcl;
using ombrix::TQNavBtn;

// The strings are the names by which the form text refers to these members, so a component or
// handler renamed in one place must be renamed in the other.
VCL_PUBLISHED(TOrderForm, TForm) {
  p.ComponentField("DeliveryBox", &TOrderForm::DeliveryBox);
  p.ComponentField("CustomerBox", &TOrderForm::CustomerBox);
  p.ComponentField("Cities", &TOrderForm::Cities);
  p.ComponentField("Countries", &TOrderForm::Countries);
  p.ComponentField("StyleBox", &TOrderForm::StyleBox);
  p.ComponentField("CityInfo", &TOrderForm::CityInfo);
  p.ComponentField("RecordLabel", &TOrderForm::RecordLabel);
  p.ComponentField("StatusLabel", &TOrderForm::StatusLabel);
  p.ComponentField("Navigator", &TOrderForm::Navigator);
  p.ComponentField("NameEdit", &TOrderForm::NameEdit);
  p.ComponentField("CompanyEdit", &TOrderForm::CompanyEdit);
  p.ComponentField("CustCityEdit", &TOrderForm::CustCityEdit);
  p.ComponentField("PhoneEdit", &TOrderForm::PhoneEdit);
  p.ComponentField("EmailEdit", &TOrderForm::EmailEdit);
  p.ComponentField("CloseButton", &TOrderForm::CloseButton);
  p.ComponentField("NavGlyphs", &TOrderForm::NavGlyphs);
  p.ComponentField("Customers", &TOrderForm::Customers);
  p.Method("CitiesChange", &TOrderForm::CitiesChange);
  p.Method("StyleBoxChange", &TOrderForm::StyleBoxChange);
  p.Method("NavigatorClick", &TOrderForm::NavigatorClick);
  p.Method("CustomerFieldChange", &TOrderForm::CustomerFieldChange);
  p.Method("CustomersAfterScroll", &TOrderForm::CustomersAfterScroll);
  p.Method("CustomersBeforePost", &TOrderForm::CustomersBeforePost);
  p.Method("CloseButtonClick", &TOrderForm::CloseButtonClick);
}

TOrderForm::TOrderForm(TComponent* AOwner) : TForm(AOwner) {}

// The order must match kFieldNames, because ShowRecord and CustomersBeforePost use one index for
// both: index 2 pairs CustCityEdit with "city". The pointers are null until the form text has been
// read.
std::vector<TEdit*> TOrderForm::FieldEdits() const {
  return {NameEdit, CompanyEdit, CustCityEdit, PhoneEdit, EmailEdit};
}

void TOrderForm::Setup(const std::vector<City>& cities, const String& databasePath) {
  TStrings* items = Cities->GetItems();
  items->BeginUpdate();
  for (const City& c : cities) items->Add(CityItem(c));
  items->EndUpdate();
  TStrings* countries = Countries->Items();
  countries->BeginUpdate();
  for (const String& c : CountriesOf(cities)) countries->Add(c);
  countries->EndUpdate();
  // The style's numeric value serves as the item index, and StyleBoxChange casts the index back,
  // so the box's items must stand in the order of TListStyle.
  StyleBox->SetItemIndex(static_cast<int>(Cities->Style()));

  // Missing glyphs do not stop the setup; they only change the status text.
  if (!NavGlyphs->ResourceLoad("navigator-glyphs", clOlive))
    StatusLabel->SetCaption("The navigator's glyphs were not found; the buttons show none");
  Navigator->SetImageList(NavGlyphs);

  // Customers is declared as a plain TDataSet, so the database name is set through the property's
  // name, which works for either table class. It must be set before Open.
  SetStrProp(Customers, "DatabaseName", databasePath);
  Customers->Open();
  // The navigator follows the data set's state after its own actions; this one is ours.
  Navigator->ActiveChanged();
}

void TOrderForm::ShowCity() {
  const int index = Cities->GetItemIndex();
  // Text that is not a member of the list leaves the country as it was, so a new delivery city can
  // be combined with a country chosen by hand.
  if (index < 0 || !Cities->IsRefColMember(Cities->Text())) {
    CityInfo->SetCaption(Cities->Text().empty() ? "Type a city name: the list completes it."
                                                : "Not in the list: a new delivery city");
    return;
  }
  // Columns 0, 1 and 2 are the tab-separated parts that CityItem joined: city, country and
  // formatted population.
  const String country = Cities->GetColumnStr(1, index);
  CityInfo->SetCaption(Cities->GetColumnStr(0, index) + ", " + country + ": " +
                       Cities->GetColumnStr(2, index) + " inhabitants");
  // A known city decides the country; the user may still change it.
  Countries->SetText(country);
}

void TOrderForm::CitiesChange(TObject*) {
  ShowCity();
}

void TOrderForm::StyleBoxChange(TObject*) {
  const int i = StyleBox->ItemIndex();
  // The range check comes before the cast: an index of -1, meaning no selection, must not become a
  // style.
  if (i >= 0 && i <= ombrix::psStandard) Cities->SetStyle(static_cast<ombrix::TListStyle>(i));
}

void TOrderForm::NavigatorClick(TObject*, TQNavBtn Button) {
  // Indexed by the button's value, so the texts must stay in the order of TQNavBtn. The two user
  // buttons return from their own cases and never read the table.
  static const char* const kDone[] = {"First customer",
                                      "Previous customer",
                                      "Next customer",
                                      "Last customer",
                                      "New customer",
                                      "Customer deleted",
                                      "Editing",
                                      "Changes saved",
                                      "Changes discarded",
                                      "Table read again",
                                      "",
                                      ""};
  switch (Button) {
    case ombrix::nbUser1:
      // Deliver to the customer's city.
      Cities->SetFocus();
      // The text is set first because ShowCity reads it back from the box.
      Cities->SetText(CustCityEdit->Text());
      ShowCity();
      StatusLabel->SetCaption("Delivery city taken from the customer");
      return;
    case ombrix::nbUser2:
      Cities->SetText("");
      // Cleared here because ShowCity leaves the country alone when the city text matches no item.
      Countries->SetText("");
      ShowCity();
      StatusLabel->SetCaption("Order cleared");
      return;
    default:
      StatusLabel->SetCaption(kDone[Button]);
  }
}

void TOrderForm::ShowRecord() {
  // While the flag is set, CustomerFieldChange returns at once. Otherwise filling the edits could
  // pass for typing and put a record that was only scrolled to into edit state.
  FShowingRecord = true;
  // A closed data set counts as empty, and the order of the tests keeps IsEmpty from being asked
  // of it.
  const bool empty = !Customers->Active() || Customers->IsEmpty();
  const auto edits = FieldEdits();
  for (size_t i = 0; i < edits.size(); ++i) {
    String value;
    // A record being inserted is read even when the table has no rows. A field that is not found
    // gives an empty string, so no text of the previous record stays in its edit.
    if (!empty || Customers->State() == dsInsert)
      if (TField* f = Customers->FindField(kFieldNames[i])) value = f->AsString();
    edits[i]->SetText(value);
  }
  FShowingRecord = false;
  // Tested before the empty case, so that the first insert into an empty table reads "New
  // customer" and not "No customer".
  if (Customers->State() == dsInsert)
    RecordLabel->SetCaption("New customer");
  else if (empty)
    RecordLabel->SetCaption("No customer");
  else
    RecordLabel->SetCaption("Customer " + IntToStr(Customers->RecNo()) + " of " +
                            IntToStr(Customers->RecordCount()));
}

void TOrderForm::CustomersAfterScroll(TDataSet*) {
  ShowRecord();
}

// Typing changes only the edits, so this copy is what brings the typed text into the record before
// it is saved.
void TOrderForm::CustomersBeforePost(TDataSet*) {
  const auto edits = FieldEdits();
  for (size_t i = 0; i < edits.size(); ++i)
    Customers->FieldByName(kFieldNames[i])->SetAsString(edits[i]->Text());
}

void TOrderForm::CustomerFieldChange(TObject*) {
  // Typing into a field of the shown customer starts editing it, so that the navigator
  // offers Post and Cancel.
  if (FShowingRecord || !Customers->Active() || Customers->State() != dsBrowse) return;
  // Without a record, or in a read-only data set, there is nothing to edit, and the typed text
  // stays in the edit field alone.
  if (Customers->IsEmpty() || !Customers->CanModify()) return;
  // Leaves dsBrowse, so further keystrokes return at the first test above and editing starts once
  // per record.
  Customers->Edit();
  Navigator->ActiveChanged();
  StatusLabel->SetCaption("Editing: Post saves, Cancel discards");
}

void TOrderForm::CloseButtonClick(TObject*) {
  Close();
}

// Must run before the form text is read, since the reader creates components from the class names
// in it.
void RegisterDemoClasses() {
  RegisterStdCtrlsUnit();
  RegisterExtCtrlsUnit();
  RegisterImgListUnit();
  RegisterSQLiteUnit();
  RegisterPgUnit();
  ombrix::RegisterQomboBoxUnit();
  ClassInfoOf<ombrix::TNQolumnComboBox>();
  ClassInfoOf<ombrix::TQNavigator>();
  ClassInfoOf<TOrderForm>();
}

TOrderForm* CreateOrderForm(const String& formFile, const std::vector<City>& cities,
                            const String& databasePath) {
  RegisterDemoClasses();
  std::ifstream in(formFile, std::ios::binary);
  if (!in) throw Exception("Cannot read " + formFile);
  std::stringstream text;
  text << in.rdbuf();
  String source = text.str();
  if (IsServerDatabase(databasePath)) {
    // The same form on a database server: only the data set's class differs.
    const String sqlite = "object Customers: TSQLiteTable";
    // The search needs this exact spelling, so a change to the data set's name or class in the
    // form file must be repeated here.
    size_t at = source.find(sqlite);
    if (at != String::npos) source.replace(at, sqlite.size(), "object Customers: TPgTable");
  }
  TComponent* root = Application->CreateFormFromText(source, formFile);
  // The form text decides which class is created. A root of another class is deleted before the
  // throw, because the caller receives no pointer to it.
  auto* form = dynamic_cast<TOrderForm*>(root);
  if (!form) {
    delete root;
    throw Exception(formFile + " does not describe a TOrderForm");
  }
  form->Setup(cities, databasePath);
  return form;
}

}  // namespace demo
