// A key and mouse script played against a form holding the three components, the navigator
// bound to a table: the input is a list of user actions (keys, characters, clicks, drags,
// held buttons, time passing), some property writes and the destruction of components in
// the middle. Nothing may crash, leak or use freed memory; after each navigator click the
// buttons follow the data set's state; the table stays whole.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzSetup.h"
#include "vcl/db/SQLiteDatabase.h"
#include "vcl/testing/TestDriver.h"

using namespace vcl;
using namespace ombrix;

namespace {

// Keeps the components of the script and forgets each one that goes.
class TWatch : public TComponent {
 public:
  // With a null owner the watcher belongs to no form, so deleting the form cannot free it. It
  // lives on the stack of the fuzz target.
  explicit TWatch() : TComponent(nullptr) {}
  // A freed component leaves a null entry here rather than being erased, so the indexes of the
  // other entries do not move.
  std::vector<TComponent*> Items;
  void Watch(TComponent* c) {
    Items.push_back(c);
    // Asks the component to report its own destruction to Notification below. Without this the
    // entry would dangle once the script, or the owning form, frees the component.
    c->FreeNotification(this);
  }
  template <class T>
  T* Get(size_t i) const {
    // Null stands for three cases alike: an index past the end, a component already freed, and one
    // of another type than T. Callers have to test the result.
    return i < Items.size() ? dynamic_cast<T*>(Items[i]) : nullptr;
  }

 protected:
  // The component named here may already be partly destroyed, so its address is compared and
  // nothing is called on it.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove)
      for (auto& c : Items)
        if (c == AComponent) c = nullptr;
  }
};

enum Slot : size_t { kForm, kColumns, kQombo, kNav, kTable, kEdit, kImages, kSlots };

// Step picks from this table with arg modulo its 26 entries, so adding or moving a key changes
// what stored inputs replay.
const Word kKeys[] = {VK_TAB,    VK_RETURN, VK_ESCAPE, VK_UP,    VK_DOWN,   VK_LEFT,   VK_RIGHT,
                      VK_PRIOR,  VK_NEXT,   VK_HOME,   VK_END,   VK_BACK,   VK_DELETE, VK_SPACE,
                      VK_INSERT, VK_F4,     'A',       'B',      'C',       'L',       'R',
                      'Z',       '1',       '0',       VK_SHIFT, VK_CONTROL};

// The connection is static because an in-memory SQLite database vanishes when its last connection
// closes. It therefore outlives a single input, and ResetTable has to clear what the previous one
// left.
std::shared_ptr<db::SQLiteDatabase> Database() {
  static std::shared_ptr<db::SQLiteDatabase> conn = db::SQLiteDatabase::Open(":memory:");
  return conn;
}

// Rebuilds the same four rows for each input, so that a result does not depend on the inputs run
// before it. IF EXISTS covers the first run. The default name lets a row be inserted without one,
// and the UNIQUE country makes SQLite refuse a second 'DE', which gives the script a post that can
// fail.
void ResetTable() {
  Database()->Exec(
      "DROP TABLE IF EXISTS fuzz_city;"
      "CREATE TABLE fuzz_city(id INTEGER PRIMARY KEY, name TEXT NOT NULL DEFAULT 'x', "
      "country TEXT UNIQUE);"
      "INSERT INTO fuzz_city(name, country) VALUES ('Berlin','DE'), ('Paris','FR'), "
      "('Rome','IT'), ('Bern','CH');");
}

// The application owns the form and the form owns the rest, so deleting the form frees whatever
// the script has left. Watch stores the components in the order of its calls, and that order gives
// the index Get takes.
void BuildForm(TWatch& w) {
  auto* form = new TForm(Application);
  form->SetBounds(0, 0, 420, 300);
  w.Watch(form);

  auto* cols = new TNQolumnComboBox(form);
  cols->SetParent(form);
  cols->SetBounds(8, 8, 160, 21);
  // The definitions mix separators on purpose: a run of commas and blanks counts as one, so "10,
  // L, 2" reads as width 10, left, gap 2, just as "10 L 2" would.
  cols->Columns()->ColDefs()->AddStrings({"10, L, 2", "4 R 0", "6 C 1"});
  // Berlin, Bern and berg begin alike apart from case, so a typed "ber" has several candidates.
  // The last two items have empty columns, one after its text and one before it.
  for (const char* item : {"Berlin\tDE\t3.6", "Bern\tCH\t0.1", "Paris\tFR\t2.1", "Rome\tIT\t2.8",
                           "berg\t\t", "\t\tempty"})
    cols->GetItems()->Add(item);
  w.Watch(cols);

  auto* qombo = new TQomboBox(form);
  qombo->SetParent(form);
  qombo->SetBounds(8, 40, 160, 21);
  // One item begins with the whole of another when case is ignored, and Apple and Apricot part
  // only at the third letter.
  for (const char* item : {"Apple", "Apricot", "Banana", "banana split", "Cherry"})
    qombo->Items()->Add(item);
  w.Watch(qombo);

  auto* table = new TSQLiteTable(form);
  table->SetDatabaseName(":memory:");
  table->SetTableName("fuzz_city");
  w.Watch(table);

  auto* nav = new TQNavigator(form);
  nav->SetParent(form);
  nav->SetBounds(8, 200, 400, 25);
  w.Watch(nav);

  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetBounds(200, 8, 100, 21);
  w.Watch(edit);

  auto* images = new TImageList(form);
  w.Watch(images);

  table->Open();
  nav->SetDataSet(table);
  form->Show();
  // Handles what showing the form has queued, so that the script starts from a settled window.
  Application->ProcessMessages();
}

// Without a data set the remaining fields keep their defaults. Inserting counts as editing, as
// both states hold unsaved input.
TQNavDataState StateOf(TDataSet* ds) {
  TQNavDataState s;
  s.Assigned = ds != nullptr;
  if (!ds) return s;
  s.Active = ds->Active();
  s.Bof = ds->Bof();
  s.Eof = ds->Eof();
  s.CanModify = ds->CanModify();
  s.Editing = ds->State() == dsEdit || ds->State() == dsInsert;
  return s;
}

void CheckNavigator(TQNavigator* nav) {
  const TQNavBtnSet want = QNavActiveChangedRule(nav->Enabled(), StateOf(nav->GetDataSet()));
  for (int i = 0; i < QNavButtonCount; ++i) {
    auto b = static_cast<TQNavBtn>(i);
    FUZZ_CHECK(nav->Buttons(b)->Enabled() == want.Contains(b),
               "button " + std::to_string(i) + " of the navigator");
  }
}

// The result is null when the slot holds no live control. For the column combo box bit 8 chooses
// its list: 5 gives the combo box, 10 gives the list, since both are multiples of 5 but only 10
// has that bit. The list is tested separately because it can be freed before its combo box.
TControl* ControlAt(TWatch& w, uint8_t which) {
  static const Slot slots[] = {kColumns, kQombo, kNav, kEdit, kForm};
  TControl* c = w.Get<TControl>(slots[which % 5]);
  if (which % 5 == 0 && c) {  // sometimes the drop-down list of the column combo box
    if (auto* list = static_cast<TNQolumnComboBox*>(c)->ListBox(); list && which & 8) c = list;
  }
  return c;
}

// Property writes of the column combo box.
void WriteColumnsProperty(FuzzedDataProvider& in, TNQolumnComboBox* cols, uint8_t arg) {
  switch (arg % 10) {
    case 0:
      // Columns 0 to 4 can be chosen although the items made in BuildForm have three, so the
      // reference column may be one that those items lack.
      cols->SetReferenceCol(in.ConsumeIntegral<uint8_t>() % 5);
      break;
    case 1:
      cols->SetSorted(!cols->Sorted());
      break;
    case 2:
      cols->SetStyle(static_cast<TListStyle>(in.ConsumeIntegralInRange(0, 2)));
      break;
    case 3:
      cols->SetMinLength(in.ConsumeIntegralInRange<Word>(0, 4));
      break;
    case 4:
      cols->SetComplete(!cols->Complete());
      break;
    case 5:
      cols->SetListOnTop(!cols->ListOnTop());
      break;
    case 6:
      // The items live in the drop-down list; none once the list is gone.
      if (TStrings* items = cols->GetItems()) items->Add(in.ConsumeRandomLengthString(24));
      break;
    case 7:
      cols->SetDroppedDown(!cols->GetDroppedDown());
      break;
    case 8:
      // The index may lie past the three definitions made in BuildForm, and the width may be
      // negative.
      cols->Columns()->SetWidth(in.ConsumeIntegral<uint8_t>(), in.ConsumeIntegralInRange(-5, 60));
      break;
    case 9:
      // Both ends lie outside the valid indexes, which run from 0 to Count - 1. Once the list is
      // gone there is no count to ask for, and 2 serves as the upper end.
      cols->SetItemIndex(
          in.ConsumeIntegralInRange(-2, cols->GetItems() ? cols->GetItems()->Count() : 2));
      break;
  }
}

// Property writes of the auto-completing combo box.
void WriteQomboProperty(FuzzedDataProvider& in, TQomboBox* qombo, uint8_t arg) {
  switch (arg % 5) {
    case 0:
      qombo->SetMinLength(in.ConsumeIntegralInRange<Word>(0, 4));
      break;
    case 1:
      qombo->SetComplete(!qombo->Complete());
      break;
    case 2:
      qombo->Items()->Add(in.ConsumeRandomLengthString(12));
      break;
    case 3:
      qombo->SetText(in.ConsumeRandomLengthString(12));
      break;
    case 4:
      qombo->SetItemIndex(in.ConsumeIntegralInRange(-2, qombo->Items()->Count()));
      break;
  }
}

// Property writes of the navigator.
void WriteNavigatorProperty(FuzzedDataProvider& in, TWatch& w, TQNavigator* nav, uint8_t arg) {
  switch (arg % 6) {
    case 0:
      nav->SetVisible(TQNavBtnSet::FromBits(in.ConsumeIntegral<uint16_t>() & 0x0FFF));
      break;
    case 1:
      nav->SetEnabled(!nav->Enabled());
      break;
    case 2:
      nav->SetFlat(!nav->Flat());
      break;
    case 3:
      nav->SetBounds(nav->Left(), nav->Top(), in.ConsumeIntegralInRange(0, 500),
                     in.ConsumeIntegralInRange(0, 60));
      break;
    case 4:
      nav->SetDataSet(nav->GetDataSet() ? nullptr : w.Get<TDataSet>(kTable));
      break;
    case 5:
      nav->SetImageList(nav->Glyphs() ? nullptr : w.Get<TImageList>(kImages));
      break;
  }
}

// The data set, behind the navigator's back.
void ChangeDataSet(FuzzedDataProvider& in, TDataSet* t, uint8_t arg) {
  switch (arg % 4) {
    case 0:
      t->SetActive(!t->Active());
      break;
    case 1:
      if (t->Active()) t->Next();
      break;
    case 2:
      if (t->Active()) t->Edit();
      break;
    case 3:
      if (t->Active() && t->State() != dsBrowse)
        t->FieldByName("country")->SetAsString(in.ConsumeRandomLengthString(3));
      break;
  }
}

// Something goes first.
void DeleteSomething(TWatch& w, TNQolumnComboBox* cols, TQomboBox* qombo, TQNavigator* nav,
                     uint8_t arg) {
  // Deleting a null pointer does nothing, so drawing the same victim twice is harmless. The
  // pointers passed in are copies held by Step and dangle after the delete, so Step must not use
  // them after this call. The form is not among the victims; it goes after the script.
  switch (arg % 8) {
    case 0:
      delete w.Get<TComponent>(kTable);
      break;
    case 1:
      delete w.Get<TComponent>(kImages);
      break;
    case 2:
      // The combo box lives on without its list, which is why its methods, such as GetItems and
      // SetDroppedDown, ask ListAlive() first.
      if (cols) delete cols->ListBox();
      break;
    case 3:
      delete cols;
      break;
    case 4:
      delete qombo;
      break;
    case 5:
      delete nav;
      break;
    default:
      break;  // rarer than the rest
  }
}

// A press, a move and a release on one control (which the press may have freed).
void Drag(FuzzedDataProvider& in, TWatch& w, backend::TestDriver& drv, uint8_t arg) {
  TControl* c = ControlAt(w, arg);
  if (c == nullptr) return;
  // The ranges include the width and height themselves, one pixel past the last one inside.
  // ConsumeIntegralInRange requires a minimum not above the maximum, so this relies on sizes that
  // are not negative.
  const int x1 = in.ConsumeIntegralInRange(0, c->Width()),
            y1 = in.ConsumeIntegralInRange(0, c->Height());
  drv.MouseDown(c, x1, y1);
  drv.MouseMove(c, x1 + in.ConsumeIntegralInRange(-40, 40),
                y1 + in.ConsumeIntegralInRange(-40, 40));
  if ((c = ControlAt(w, arg))) drv.MouseUp(c, x1, y1);
}

// Plays one action: the first byte chooses it, the second gives its details, and some actions read
// more. A provider that has run dry yields the lowest value, so a last single byte still makes a
// full step with arg 0.
void Step(FuzzedDataProvider& in, TWatch& w, backend::TestDriver& drv) {
  const uint8_t op = in.ConsumeIntegral<uint8_t>();
  const uint8_t arg = in.ConsumeIntegral<uint8_t>();
  TShiftState shift;
  if (arg & 0x40) shift.Include(ssShift);
  if (arg & 0x80) shift.Include(ssCtrl);
  // Looked up afresh in each step, because an earlier one may have freed the component; the cases
  // below test for null.
  auto* cols = w.Get<TNQolumnComboBox>(kColumns);
  auto* qombo = w.Get<TQomboBox>(kQombo);
  auto* nav = w.Get<TQNavigator>(kNav);
  // Repeated labels give an action more weight. A byte modulo 20 falls on each of 0 to 15 in 13 of
  // 256 values and on 16 to 19 in 12, so key presses get 39 of 256.
  switch (op % 20) {
    case 0:
    case 1:
    case 2:
      // With arg 65 the key is entry 65 % 26 = 13, the space bar, and bit 0x40 adds Shift.
      drv.KeyPress(kKeys[arg % std::size(kKeys)], shift);
      break;
    case 3:
      drv.Char(static_cast<char>(in.ConsumeIntegral<uint8_t>()));
      break;
    case 4:
      drv.TypeText(in.ConsumeRandomLengthString(8));
      break;
    case 5:
      if (TControl* c = ControlAt(w, arg)) {
        // Reaches two pixels beyond each edge, so that clicks just outside the control are tried
        // too.
        const int x = in.ConsumeIntegralInRange(-2, c->Width() + 2);
        const int y = in.ConsumeIntegralInRange(-2, c->Height() + 2);
        // The bits of arg overlap in use: 40 selects the drop-down list through ControlAt and,
        // having bit 0x20, makes it a right click without Shift or Ctrl.
        drv.Click(c, x, y, (arg & 0x20) ? mbRight : mbLeft, shift);
      }
      break;
    case 6:
      if (TControl* c = ControlAt(w, arg)) drv.DblClick(c);
      break;
    case 7:
    case 8:
      if (nav) {
        auto b = static_cast<TQNavBtn>(arg % QNavButtonCount);
        TQNavButton* button = nav->Buttons(b);
        const bool acts =
            button->Visible() && button->Enabled() && nav->Enabled() && nav->Visible();
        drv.Click(button);
        if (acts && (nav = w.Get<TQNavigator>(kNav))) CheckNavigator(nav);
      }
      break;
    case 9:  // a held button: prior and next repeat
      if (nav) {
        TQNavButton* button = nav->Buttons(arg & 1 ? nbNext : nbPrior);
        drv.MouseDown(button, 2, 2);
        drv.AdvanceClock(in.ConsumeIntegralInRange(0, 900));
        if ((nav = w.Get<TQNavigator>(kNav)))
          drv.MouseUp(nav->Buttons(arg & 1 ? nbNext : nbPrior), 2, 2);
      }
      break;
    case 10:
      // Moves the clock by 0 to 1785 in one step, without any real waiting.
      drv.AdvanceClock(arg * 7u);
      break;
    case 11:
      // The drop-down list is hidden while closed, and a hidden or disabled control cannot take
      // the focus, hence the question first.
      if (auto* c = dynamic_cast<TWinControl*>(ControlAt(w, arg)); c && c->CanFocus())
        c->SetFocus();
      break;
    case 12:
      Drag(in, w, drv, arg);
      break;
    case 13:  // property writes of the column combo box
      if (cols) WriteColumnsProperty(in, cols, arg);
      break;
    case 14:  // property writes of the auto-completing combo box
      if (qombo) WriteQomboProperty(in, qombo, arg);
      break;
    case 15:  // property writes of the navigator
      if (nav) WriteNavigatorProperty(in, w, nav, arg);
      break;
    case 16:  // the data set behind the navigator's back
      if (auto* t = w.Get<TDataSet>(kTable)) ChangeDataSet(in, t, arg);
      break;
    case 17:  // something goes first
      DeleteSomething(w, cols, qombo, nav, arg);
      break;
    case 18:
      if (TControl* c = ControlAt(w, arg))
        drv.Wheel(c->Left() + 2, c->Top() + 2, (arg & 1) ? 120 : -120);
      break;
    case 19:
      if (auto* form = w.Get<TForm>(kForm)) {
        if (arg & 1)
          form->Hide();
        else
          form->Show();
      }
      break;
  }
}

}  // namespace

// Runs one input from a fresh table to the final database check. SetUpLayer comes first because it
// selects the headless backend and registers the classes before any window is made.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrix_fuzz::SetUpLayer();
  ResetTable();
  FuzzedDataProvider in(data, size);
  {
    backend::TestDriver drv;
    std::vector<int> answers;
    // Every third answer, starting with the first, is Cancel: six of the sixteen, at 0, 3, 6, 9,
    // 12 and 15. Both outcomes of a confirmation thus occur.
    for (int i = 0; i < 16; ++i) answers.push_back(i % 3 ? IDOK : IDCANCEL);
    drv.AnswerMessageBoxes(answers);
    // Declared after the driver, so it is destroyed before it.
    TWatch w;
    BuildForm(w);
    // A step takes at least one byte while any remain, so the loop ends with the input; the limit
    // of 200 bounds the time spent on long ones.
    for (int steps = 0; in.remaining_bytes() > 0 && steps < 200; ++steps) {
      // The try sits inside the loop, so an exception of the layer ends only the current step.
      // Anything of another type passes through and counts as a crash.
      try {
        Step(in, w, drv);
        drv.Process();
      } catch (const Exception&) {
        // A refused post or a closed data set: the application would show it and go on.
      }
    }
    // Done while the watcher and the driver still exist, since the components being freed report
    // to the watcher.
    delete w.Get<TComponent>(kForm);
  }
  // Runs after the inner block, when the form and the driver are gone. SQLite answers with a
  // single row "ok" for a sound database, and the text is read only if Step has delivered a row.
  db::Query check(*Database(), "PRAGMA integrity_check");
  FUZZ_CHECK(check.Step() && check.ColumnText(0) == "ok", "integrity check");
  return 0;
}
