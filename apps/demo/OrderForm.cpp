#include "OrderForm.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "runtime/OmbrixClasses.h"
#include "vcl/controls/Dialogs.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/core/SysUtils.h"

namespace demo {

using namespace vcl;
using ombrix::TQNavBtn;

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
  p.ComponentField("CustomerGrid", &TOrderForm::CustomerGrid);
  p.ComponentField("CustomerSource", &TOrderForm::CustomerSource);
  p.ComponentField("CloseButton", &TOrderForm::CloseButton);
  p.ComponentField("NavGlyphs", &TOrderForm::NavGlyphs);
  p.ComponentField("Customers", &TOrderForm::Customers);
  p.Method("CitiesChange", &TOrderForm::CitiesChange);
  p.Method("StyleBoxChange", &TOrderForm::StyleBoxChange);
  p.Method("NavigatorClick", &TOrderForm::NavigatorClick);
  p.Method("CustomerSourceDataChange", &TOrderForm::CustomerSourceDataChange);
  p.Method("CustomersAfterDelete", &TOrderForm::CustomersAfterDelete);
  p.Method("CloseButtonClick", &TOrderForm::CloseButtonClick);
  p.Method("FormCloseQuery", &TOrderForm::FormCloseQuery);
}

TOrderForm::TOrderForm(TComponent* AOwner) : TForm(AOwner) {}

std::vector<TDBEdit*> TOrderForm::FieldEdits() const {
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
  StyleBox->SetItemIndex(static_cast<int>(Cities->Style()));

  if (!NavGlyphs->ResourceLoad("navigator-glyphs", clOlive))
    StatusLabel->SetCaption("The navigator's glyphs were not found; the buttons show none");
  Navigator->SetImageList(NavGlyphs);

  OpenCustomers(databasePath);
}

void TOrderForm::OpenCustomers(const String& databasePath) {
  SetStrProp(Customers, "DatabaseName", databasePath);
  // A server's connection string is not repeated in messages: it may hold more than a name.
  const String where = IsServerDatabase(databasePath) ? String("the server") : databasePath;
  try {
    Customers->Open();
  } catch (const std::exception& e) {
    throw Exception(NamingTheFile("Cannot open the customers table of", where, e));
  }
  for (const char* name : kFieldNames)
    if (!Customers->FindField(name)) {
      Customers->Close();
      throw Exception("The customers table of " + where + " has no column \"" + name +
                      "\", which the form needs");
    }
  // The edit fields and the grid see for themselves that nothing can be changed.
  if (!Customers->CanModify())
    StatusLabel->SetCaption("The database is read-only: customers can be viewed, not changed");
}

int TOrderForm::FindCity(const String& name) const {
  const int current = Cities->GetItemIndex();
  if (current >= 0 && AnsiSameText(Cities->GetColumnStr(0, current), name)) return current;
  for (int i = 0; i < Cities->GetItems()->Count(); ++i)
    if (AnsiSameText(Cities->GetColumnStr(0, i), name)) return i;
  return -1;
}

void TOrderForm::ShowCity() {
  const int index = FindCity(Cities->Text());
  if (index < 0) {
    CityInfo->SetCaption(Cities->Text().empty() ? "Type a city name: the list completes it."
                                                : "Not in the list: a new delivery city");
    // The country a known city put in does not belong to this one; one the user chose stays.
    if (!FCountryOfCity.empty() && Countries->Text() == FCountryOfCity) Countries->SetText("");
    FCountryOfCity.clear();
    return;
  }
  const String country = Cities->GetColumnStr(1, index);
  CityInfo->SetCaption(Cities->GetColumnStr(0, index) + ", " + country + ": " +
                       Cities->GetColumnStr(2, index) + " inhabitants");
  // A known city decides the country; the user may still change it.
  Countries->SetText(country);
  FCountryOfCity = country;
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
      Cities->SetText(CustCityEdit->Text());
      if (const int city = FindCity(Cities->Text()); city >= 0) {
        // The list's own spelling, and the list agrees.
        Cities->SetItemIndex(city);
        Cities->SetText(Cities->GetColumnStr(0, city));
      }
      ShowCity();
      StatusLabel->SetCaption("Delivery city taken from the customer");
      return;
    case ombrix::nbUser2:
      Cities->SetText("");
      Countries->SetText("");
      ShowCity();
      StatusLabel->SetCaption("Order cleared");
      return;
    case ombrix::nbDelete:
      // The navigator reports the click whatever the answer to its question was.
      StatusLabel->SetCaption(FDeleted ? "Customer deleted" : "Customer kept");
      FDeleted = false;
      return;
    default:
      StatusLabel->SetCaption(kDone[Button]);
  }
}

void TOrderForm::CustomerSourceDataChange(TObject*, TField*) {
  const bool empty = !Customers->Active() || Customers->IsEmpty();
  if (Customers->State() == dsInsert)
    RecordLabel->SetCaption("New customer");
  else if (empty)
    RecordLabel->SetCaption("No customer");
  else
    RecordLabel->SetCaption("Customer " + IntToStr(Customers->RecNo()) + " of " +
                            IntToStr(Customers->RecordCount()));
}

void TOrderForm::CustomersAfterDelete(TDataSet*) {
  FDeleted = true;
}

void TOrderForm::CloseButtonClick(TObject*) {
  Close();
}

void TOrderForm::FormCloseQuery(TObject*, bool& CanClose) {
  if (!Customers->Active()) return;
  const TDataSetState state = Customers->State();
  if (state != dsEdit && state != dsInsert) return;
  const String question = state == dsInsert ? "Save the new customer before closing?"
                                            : "Save the changes to this customer before closing?";
  switch (MessageDlg(question, mtConfirmation, mbYesNoCancel, 0)) {
    case mrYes:
      try {
        Customers->Post();
      } catch (const std::exception& e) {
        // Nothing is lost: the form stays open with the record still being edited.
        CanClose = false;
        Application->ShowException(e);
      }
      break;
    case mrNo:
      Customers->Cancel();
      break;
    default:
      CanClose = false;
      StatusLabel->SetCaption("Still editing: Post saves, Cancel discards");
      break;
  }
}

void RegisterDemoClasses() {
  ombrix::RegisterClasses();
  ClassInfoOf<TOrderForm>();
}

TOrderForm* CreateOrderForm(const String& formFile, const std::vector<City>& cities,
                            const String& databasePath) {
  RegisterDemoClasses();
  String source;
  try {
    std::ifstream in(formFile, std::ios::binary);
    if (!in) throw Exception(String("Cannot open file \"") + formFile + "\": " + std::strerror(errno));
    std::stringstream text;
    text << in.rdbuf();
    source = text.str();
  } catch (const std::exception& e) {
    throw Exception(NamingTheFile("Cannot read the form file", formFile, e));
  }
  if (IsServerDatabase(databasePath)) {
    // The same form on a database server: only the data set's class differs.
    const String sqlite = "object Customers: TSQLiteTable";
    size_t at = source.find(sqlite);
    if (at != String::npos) source.replace(at, sqlite.size(), "object Customers: TPgTable");
  }
  TComponent* root = nullptr;
  try {
    root = Application->CreateFormFromText(source, formFile);
  } catch (const std::exception& e) {
    throw Exception(NamingTheFile("Cannot read the form file", formFile, e));
  }
  auto* form = dynamic_cast<TOrderForm*>(root);
  if (!form) {
    delete root;
    throw Exception(formFile + " does not describe a TOrderForm");
  }
  try {
    form->Setup(cities, databasePath);
  } catch (...) {
    delete form;
    throw;
  }
  return form;
}

}  // namespace demo
