// The order-entry form of the sample application. Its controls and their event bindings come
// from OrderForm.dfm, the customers part whole: data-aware edit fields and a grid on a data
// source over the customers table, and a navigator that follows it. This class fills the
// order part with the sample data and looks up cities and countries.
#pragma once

#include <vector>

#include "runtime/NQolCBox.h"
#include "runtime/QNavigat.h"
#include "runtime/QomboBox.h"
#include "vcl/window/Forms.h"
#include "vcl/graphics/ImgList.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/db/DataSource.h"
#include "vcl/db/PgTable.h"
#include "vcl/db/SQLiteTable.h"
#include "vcl/dbctrls/DBCtrls.h"
#include "vcl/dbctrls/DBGrids.h"

#include "SampleData.h"

namespace demo {

class TOrderForm : public vcl::TForm {
  VCL_DECLARE_CLASS(TOrderForm);

 public:
  using inherited = vcl::TForm;
  explicit TOrderForm(vcl::TComponent* AOwner);

  // Fills the lists, loads the navigator's glyphs and opens the customers table of the
  // database file.
  void Setup(const std::vector<City>& cities, const vcl::String& databasePath);

  // Components of the form file, set by name when it is read.
  vcl::TGroupBox* DeliveryBox = nullptr;
  vcl::TGroupBox* CustomerBox = nullptr;
  ombrix::TNQolumnComboBox* Cities = nullptr;
  ombrix::TQomboBox* Countries = nullptr;
  vcl::TComboBox* StyleBox = nullptr;
  vcl::TLabel* CityInfo = nullptr;
  vcl::TLabel* RecordLabel = nullptr;
  vcl::TLabel* StatusLabel = nullptr;
  ombrix::TQNavigator* Navigator = nullptr;
  vcl::TDBEdit* NameEdit = nullptr;
  vcl::TDBEdit* CompanyEdit = nullptr;
  vcl::TDBEdit* CustCityEdit = nullptr;
  vcl::TDBEdit* PhoneEdit = nullptr;
  vcl::TDBEdit* EmailEdit = nullptr;
  vcl::TDBGrid* CustomerGrid = nullptr;
  vcl::TDataSource* CustomerSource = nullptr;
  vcl::TButton* CloseButton = nullptr;
  vcl::TImageList* NavGlyphs = nullptr;
  // A TSQLiteTable, or a TPgTable when the database is a server (CreateOrderForm).
  vcl::TDataSet* Customers = nullptr;

  // Event handlers named in the form file.
  void CitiesChange(vcl::TObject* Sender);
  void StyleBoxChange(vcl::TObject* Sender);
  void NavigatorClick(vcl::TObject* Sender, ombrix::TQNavBtn Button);
  // Which customer of how many is shown.
  void CustomerSourceDataChange(vcl::TObject* Sender, vcl::TField* Field);
  void CustomersAfterDelete(vcl::TDataSet* DataSet);
  void CloseButtonClick(vcl::TObject* Sender);
  // Closing with an edit or insert pending asks to save, discard or stay.
  void FormCloseQuery(vcl::TObject* Sender, bool& CanClose);

  // The columns the form shows, in the order of FieldEdits().
  static constexpr const char* kFieldNames[] = {"name", "company", "city", "phone", "email"};
  std::vector<vcl::TDBEdit*> FieldEdits() const;

 private:
  // Opens the table and checks it has every column the edit fields show.
  void OpenCustomers(const vcl::String& databasePath);
  // The city of the list named by the text (compared as the user's language does: without
  // regard to case, accents counting), or -1.
  int FindCity(const vcl::String& name) const;
  void ShowCity();

  bool FDeleted = false;  // the last delete did take place
  vcl::String FCountryOfCity;  // the country the last known city put in, while it stands
};

// Registers the classes the form file names.
void RegisterDemoClasses();

// Creates the form from its form file (owned by the application, its main form when it is
// the first) and sets it up with the cities and the customers of the database file. Raises
// vcl::Exception naming the file and the cause when the form file cannot be read, or the
// customers table cannot be opened or lacks a column the form needs.
TOrderForm* CreateOrderForm(const vcl::String& formFile, const std::vector<City>& cities,
                            const vcl::String& databasePath);

}  // namespace demo
