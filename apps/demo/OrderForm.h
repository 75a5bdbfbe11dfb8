// The order-entry form of the sample application. Its controls and their event bindings come
// from OrderForm.dfm; this class fills them with the sample data and ties the edit fields to
// the customers table (the layer has no data-aware controls).
#pragma once

#include <vector>

#include "runtime/NQolCBox.h"
#include "runtime/QNavigat.h"
#include "runtime/QomboBox.h"
#include "vcl/window/Forms.h"
#include "vcl/graphics/ImgList.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/db/PgTable.h"
#include "vcl/db/SQLiteTable.h"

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
  vcl::TEdit* NameEdit = nullptr;
  vcl::TEdit* CompanyEdit = nullptr;
  vcl::TEdit* CustCityEdit = nullptr;
  vcl::TEdit* PhoneEdit = nullptr;
  vcl::TEdit* EmailEdit = nullptr;
  vcl::TButton* CloseButton = nullptr;
  vcl::TImageList* NavGlyphs = nullptr;
  // A TSQLiteTable, or a TPgTable when the database is a server (CreateOrderForm).
  vcl::TDataSet* Customers = nullptr;

  // Event handlers named in the form file.
  void CitiesChange(vcl::TObject* Sender);
  void StyleBoxChange(vcl::TObject* Sender);
  void NavigatorClick(vcl::TObject* Sender, ombrix::TQNavBtn Button);
  void CustomerFieldChange(vcl::TObject* Sender);
  void CustomersAfterScroll(vcl::TDataSet* DataSet);
  void CustomersBeforePost(vcl::TDataSet* DataSet);
  void CloseButtonClick(vcl::TObject* Sender);

  // The data-set field behind each edit field, in the order of FieldEdits().
  static constexpr const char* kFieldNames[] = {"name", "company", "city", "phone", "email"};
  std::vector<vcl::TEdit*> FieldEdits() const;

 private:
  void ShowRecord();
  void ShowCity();

  bool FShowingRecord = false;
};

// Registers the classes the form file names.
void RegisterDemoClasses();

// Creates the form from its form file (owned by the application, its main form when it is
// the first) and sets it up with the cities and the customers of the database file.
TOrderForm* CreateOrderForm(const vcl::String& formFile, const std::vector<City>& cities,
                            const vcl::String& databasePath);

}  // namespace demo
