// Found by the lifetime torture: a navigator that joins the owner of its image list (or
// data set) and leaves it again must still be told when the image list goes. Leaving an
// owner is no destruction: the free-notification link between the two stays.
#include <gtest/gtest.h>

#include "runtime/QNavigat.h"
#include "vcl/window/Forms.h"
#include "vcl/graphics/ImgList.h"
#include "vcl/testing/TestDriver.h"
#include "vcl/db/SQLiteTable.h"

namespace {

using namespace vcl;
using namespace ombrix;

TEST(OwnerChange, AReferenceSurvivesLeavingTheOwnerOfWhatItRefersTo) {
  backend::TestDriver drv;
  auto* form = new TForm(Application);
  auto* module = new TDataModule(Application);
  auto* other = new TDataModule(Application);
  auto* images = new TImageList(module);
  auto* table = new TSQLiteTable(module);
  table->SetName("Table1");
  auto* nav = new TQNavigator(form);
  nav->SetParent(form);
  nav->SetImageList(images);
  nav->SetDataSet(table);

  module->InsertComponent(nav);  // beside the image list and the table ...
  other->InsertComponent(nav);   // ... and away again
  EXPECT_EQ(nav->Glyphs(), images);
  EXPECT_EQ(nav->GetDataSet(), table);

  delete images;
  EXPECT_EQ(nav->Glyphs(), nullptr);
  delete table;
  EXPECT_EQ(nav->GetDataSet(), nullptr);
}

}  // namespace
