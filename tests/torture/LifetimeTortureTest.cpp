// Lifetime torture: seeded random orders of creating, linking and destroying forms, data
// modules, both combo boxes (the multi-column one with its drop-down list), navigators,
// data sets and image lists, with owners, parents and references that cross forms and
// modules. After every step no live component refers to a destroyed one; at the end nothing
// is left and nothing leaked (under ASan every use of freed memory is a failure).
//
// The seeds of the suite are fixed; OMBRIX_TORTURE_SEEDS="7,8,9" or OMBRIX_TORTURE_SEEDS=
// "1000-1999" runs more, OMBRIX_TORTURE_STEPS changes the number of steps of each seed, and
// OMBRIX_TORTURE_TRACE=1 prints every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/NQolCBox.h"
#include "runtime/QNavigat.h"
#include "runtime/QomboBox.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/core/Classes.h"
#include "vcl/db/SQLiteDatabase.h"
#include "vcl/db/SQLiteTable.h"
#include "vcl/graphics/ImgList.h"
#include "vcl/testing/TestDriver.h"
#include "vcl/window/Forms.h"

namespace {

using namespace vcl;
using namespace ombrix;

// Every component the torture made and that still exists, kept by the components' own
// constructors and destructors (not by the notifications under test).
std::set<const TComponent*>& Live() {
  static std::set<const TComponent*> live;
  return live;
}
bool IsLive(const TComponent* c) {
  return Live().count(c) != 0;
}
// The names of the destroyed ones, for messages.
std::map<const TComponent*, std::string>& Graves() {
  static std::map<const TComponent*, std::string> graves;
  return graves;
}
std::string Grave(const TComponent* c) {
  auto it = Graves().find(c);
  return it == Graves().end() ? "?" : it->second;
}

template <class Base>
class Tracked : public Base {
 public:
  explicit Tracked(TComponent* owner) : Base(owner) { Live().insert(this); }
  ~Tracked() override {
    Live().erase(this);
    Graves()[this] = this->Name();
  }
};

using TForm_ = Tracked<TForm>;
using TModule_ = Tracked<TDataModule>;
using TCombo_ = Tracked<TNQolumnComboBox>;
using TQombo_ = Tracked<TQomboBox>;
using TNav_ = Tracked<TQNavigator>;
using TTable_ = Tracked<TSQLiteTable>;
using TImages_ = Tracked<TImageList>;

// Roots read from form files are made by the reader, not by us: they are watched through
// their free notification instead.
class TRootWatch : public TComponent {
 public:
  TRootWatch() : TComponent(nullptr) {}
  std::vector<TComponent*> Roots;
  void Watch(TComponent* c) {
    Roots.push_back(c);
    c->FreeNotification(this);
  }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) std::erase(Roots, AComponent);
  }
};

class Torture {
 public:
  explicit Torture(unsigned seed) : rng_(seed), seed_(seed) {}

  void Run(int steps) {
    for (step_ = 0; step_ < steps; ++step_) {
      std::string what;
      try {
        what = StepOnce();
      } catch (const std::exception& e) {
        FAIL() << e.what() << "; " << Where();
      }
      if (std::getenv("OMBRIX_TORTURE_TRACE")) std::cout << "  " << step_ << ": " << what << "\n";
      history_.push_back(what);
      if (history_.size() > 12) history_.erase(history_.begin());
      CheckLinks();
      if (::testing::Test::HasFailure()) return;
    }
  }

  std::string Where() const {
    std::ostringstream s;
    s << "seed " << seed_ << ", step " << step_ << "; last steps:";
    for (const auto& h : history_) s << " " << h << ";";
    return s.str();
  }

  TRootWatch& Watch() { return watch_; }

 private:
  template <class T>
  std::vector<T*> All() const {
    std::vector<T*> out;
    for (const TComponent* c : Live())
      if (auto* t = dynamic_cast<T*>(const_cast<TComponent*>(c))) out.push_back(t);
    std::sort(out.begin(), out.end(), [](T* a, T* b) { return a->Name() < b->Name(); });
    return out;
  }
  template <class T>
  T* Pick() {
    auto all = All<T>();
    if (all.empty()) return nullptr;
    return all[std::uniform_int_distribution<size_t>(0, all.size() - 1)(rng_)];
  }
  int Roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool Chance(int percent) { return Roll(100) < percent; }

  // An owner for a non-visual component: a form, a data module or nobody.
  TComponent* PickOwner() {
    if (Chance(50)) {
      if (auto* m = Pick<TDataModule>()) return m;
    }
    if (auto* f = Pick<TForm>()) return f;
    return Chance(80) ? static_cast<TComponent*>(Pick<TDataModule>()) : nullptr;
  }
  String NewName(const char* prefix) { return prefix + std::to_string(++names_); }

  template <class T>
  T* Named(T* c, const char* prefix) {
    c->SetName(NewName(prefix));
    return c;
  }

  template <class T>
  std::string NewControl(const char* prefix) {
    TForm* parent = Pick<TForm>();
    if (!parent) return "no form";
    // The owner is mostly the form, sometimes another form or a data module.
    TComponent* owner = parent;
    if (Chance(25)) owner = PickOwner();
    T* c = Named(new T(owner), prefix);
    c->SetParent(parent);
    c->SetBounds(Roll(200), Roll(150), 40 + Roll(200), 20 + Roll(30));
    return std::string("new ") + prefix + " on " + parent->Name();
  }

  std::string StepOnce() {
    switch (Roll(22)) {
      case 0:
        if (All<TForm>().size() > 5) return "enough forms";
        Named(new TForm_(Application), "Form")->SetBounds(0, 0, 320, 240);
        return "new form";
      case 1:
        if (All<TDataModule>().size() > 4) return "enough modules";
        Named(new TModule_(Application), "Module");
        return "new module";
      case 2:
        return NewColumnsCombo();
      case 3:
        return NewControl<TQombo_>("Qombo");
      case 4:
        return NewControl<TNav_>("Nav");
      case 5:
        return NewTable();
      case 6:
        Named(new TImages_(PickOwner()), "Images");
        return "new images";
      case 7:
      case 8:
        if (auto* nav = Pick<TQNavigator>()) {
          nav->SetDataSet(Chance(85) ? Pick<TDataSet>() : nullptr);
          return "link " + nav->Name();
        }
        return "no navigator";
      case 9:
        if (auto* nav = Pick<TQNavigator>()) {
          nav->SetImageList(Chance(85) ? Pick<TImageList>() : nullptr);
          return "glyphs " + nav->Name();
        }
        return "no navigator";
      case 10:
      case 11:
        return DeleteAny();
      case 12:
        if (auto* c = Pick<TNQolumnComboBox>(); c && c->ListBox()) {
          delete c->ListBox();
          return "delete the list of " + c->Name();
        }
        return "no list";
      case 13:
        return Reparent();
      case 14:
        return HandOver();
      case 15:
        return WorkDataSet();
      case 16:
        if (auto* nav = Pick<TQNavigator>()) {
          try {
            nav->BtnClick(static_cast<TQNavBtn>(Roll(QNavButtonCount)));
          } catch (const Exception&) {
          }
          return "click " + nav->Name();
        }
        return "no navigator";
      case 17:
        if (auto* f = Pick<TForm>()) {
          if (Chance(70))
            f->Show();
          else
            f->Hide();
          drv_.Process();
          return "show/hide " + f->Name();
        }
        return "no form";
      case 18:
        return TypeIntoColumns();
      case 19:
        return TypeIntoQombo();
      case 20:
        return ReadFormReferringToModules();
      default:
        if (Chance(10)) {
          Application->Reset();
          return "reset";
        }
        drv_.AdvanceClock(static_cast<uint64_t>(Roll(600)));
        return "time";
    }
  }

  // A column combo box with two columns and two rows.
  std::string NewColumnsCombo() {
    std::string what = NewControl<TCombo_>("Cols");
    if (auto* c = dynamic_cast<TCombo_*>(Pick<TNQolumnComboBox>()); c && c->GetItems()) {
      c->Columns()->ColDefs()->AddStrings({"6 L 0", "4 R 2"});
      c->GetItems()->Add("Berlin\tDE");
      c->GetItems()->Add("Rome\tIT");
    }
    return what;
  }

  // A table on a memory database, mostly open.
  std::string NewTable() {
    auto* t = Named(new TTable_(PickOwner()), "Table");
    t->SetDatabaseName(":memory:");
    t->SetTableName("torture_parts");
    if (Chance(60)) t->Open();
    return "new table";
  }

  // Any component goes.
  std::string DeleteAny() {
    auto all = All<TComponent>();
    if (all.empty()) return "nothing to delete";
    TComponent* victim = all[static_cast<size_t>(Roll(static_cast<int>(all.size())))];
    std::string what = "delete " + victim->Name();
    delete victim;
    return what;
  }

  // A windowed control moves to another form, or to none.
  std::string Reparent() {
    auto* c = Pick<TWinControl>();
    if (!c || dynamic_cast<TForm*>(c)) return "nothing to move";
    TForm* to = Chance(85) ? Pick<TForm>() : nullptr;
    c->SetParent(to);
    return "parent " + c->Name() + " to " + (to ? to->Name() : String("nil"));
  }

  // A component gets another owner.
  std::string HandOver() {
    auto all = All<TComponent>();
    if (all.empty()) return "nothing to hand over";
    TComponent* c = all[static_cast<size_t>(Roll(static_cast<int>(all.size())))];
    if (dynamic_cast<TForm*>(c) || dynamic_cast<TDataModule*>(c)) return "a root stays";
    TComponent* to = PickOwner();
    if (!to) return "no owner";
    if (to->FindComponent(c->Name())) return "name taken";
    to->InsertComponent(c);
    return "owner of " + c->Name() + " := " + to->Name();
  }

  // A data set moves, edits, posts or cancels.
  std::string WorkDataSet() {
    if (auto* t = Pick<TDataSet>()) {
      try {
        switch (Roll(6)) {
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
            if (t->Active()) t->Insert();
            break;
          case 4:
            if (t->Active()) t->Post();
            break;
          case 5:
            if (t->Active()) t->Cancel();
            break;
        }
      } catch (const Exception&) {
      }
      return "data set " + t->Name();
    }
    return "no data set";
  }

  // Typing into a column combo box, picking from its list.
  std::string TypeIntoColumns() {
    if (auto* c = Pick<TNQolumnComboBox>()) {
      TCustomForm* form = GetParentForm(c);
      if (form) form->Show();
      if (form && c->CanFocus()) {
        try {
          c->SetFocus();
          drv_.TypeText("Be");
          drv_.KeyPress(VK_DOWN);
          if (Chance(50)) drv_.KeyPress(VK_RETURN);
        } catch (const EInvalidOperation&) {
          // A combo box owned by another form than its own keeps its list on the owner;
          // on a hidden owner the list cannot take the focus. Not a matter of lifetimes.
        }
      }
      return "type into " + c->Name();
    }
    return "no combo";
  }

  // Typing into an auto-completing combo box.
  std::string TypeIntoQombo() {
    if (auto* q = Pick<TQomboBox>()) {
      // A control of a hidden form cannot take the focus.
      if (TCustomForm* form = GetParentForm(q)) form->Show();
      if (q->CanFocus()) {
        q->SetFocus();
        drv_.TypeText("Ro");
      }
      q->Items()->Add("Rome");
      return "type into " + q->Name();
    }
    return "no qombo";
  }

  // A form file whose navigator names a table of a module that may or may not exist (yet).
  std::string ReadFormReferringToModules() {
    String ref;
    auto modules = All<TDataModule>();
    if (!modules.empty() && Chance(70)) {
      TDataModule* m = modules[static_cast<size_t>(Roll(static_cast<int>(modules.size())))];
      ref = m->Name() + ".Table" + std::to_string(1 + Roll(names_ + 1));
    } else {
      ref = "Ghost" + std::to_string(Roll(3)) + ".Table1";
    }
    const String text = "object Read" + std::to_string(++names_) +
                        ": TForm\n  object Nav: TQNavigator\n    DataSet = " + ref +
                        "\n  end\n  object Cols: TNQolumnComboBox\n    Items.Strings = (\n"
                        "      'a'#9'b')\n  end\nend\n";
    TComponent* root = Application->CreateFormFromText(text);
    watch_.Watch(root);
    return "read a form naming " + ref;
  }

  void CheckLinks() {
    for (TQNavigator* nav : All<TQNavigator>()) {
      if (TDataSet* ds = nav->GetDataSet()) {
        ASSERT_TRUE(IsLive(ds)) << nav->Name() << " keeps the destroyed " << Grave(ds) << "; "
                                << Where();
      }
      if (TImageList* il = nav->Glyphs()) {
        ASSERT_TRUE(IsLive(il)) << nav->Name() << " keeps the destroyed " << Grave(il) << "; "
                                << Where();
      }
    }
    for (TNQolumnComboBox* c : All<TNQolumnComboBox>()) {
      if (TCBList* list = c->ListBox()) {
        ASSERT_EQ(list->Combo(), c) << Where();
        ASSERT_EQ(list->Owner(), c) << Where();
      }
    }
    for (const TComponent* c : Live()) {
      TComponent* owner = c->Owner();
      ASSERT_TRUE(owner == nullptr || owner == Application || IsLive(owner))
          << c->Name() << " has a destroyed owner; " << Where();
      if (auto* control = dynamic_cast<const TControl*>(c)) {
        TWinControl* parent = control->Parent();
        ASSERT_TRUE(parent == nullptr || IsLive(parent)) << c->Name() << "; " << Where();
      }
    }
    // Navigators of forms read from files refer to the tables of the modules.
    for (TComponent* root : watch_.Roots) {
      auto* nav = dynamic_cast<TQNavigator*>(root->FindComponent("Nav"));
      if (TDataSet* ds = nav ? nav->GetDataSet() : nullptr) {
        ASSERT_TRUE(IsLive(ds)) << root->Name() << " keeps the destroyed " << Grave(ds) << "; "
                                << Where();
      }
    }
  }

  std::mt19937 rng_;
  unsigned seed_;
  int step_ = 0;
  int names_ = 0;
  std::vector<std::string> history_;
  backend::TestDriver drv_;
  TRootWatch watch_;
};

int StepsPerSeed() {
  if (const char* s = std::getenv("OMBRIX_TORTURE_STEPS")) return std::max(1, std::atoi(s));
  return 400;
}

// "7,8,9" or "1000-1999" (or both, comma separated).
std::vector<unsigned> EnvSeeds() {
  std::vector<unsigned> seeds;
  const char* env = std::getenv("OMBRIX_TORTURE_SEEDS");
  if (!env) return seeds;
  std::stringstream in(env);
  std::string item;
  while (std::getline(in, item, ',')) {
    if (item.empty()) continue;
    const size_t dash = item.find('-');
    const unsigned long first = std::stoul(item.substr(0, dash));
    const unsigned long last =
        dash == std::string::npos ? first : std::stoul(item.substr(dash + 1));
    for (unsigned long s = first; s <= last; ++s) seeds.push_back(static_cast<unsigned>(s));
  }
  return seeds;
}

class LifetimeTorture : public ::testing::TestWithParam<unsigned> {
 protected:
  static void SetUpTestSuite() {
    RegisterFormsUnit();
    RegisterSQLiteUnit();
    ClassInfoOf<TQNavigator>();
    ClassInfoOf<TNQolumnComboBox>();
    conn_ = db::SQLiteDatabase::Open(":memory:");
    conn_->Exec(
        "DROP TABLE IF EXISTS torture_parts;"
        "CREATE TABLE torture_parts(id INTEGER PRIMARY KEY, code TEXT);"
        "INSERT INTO torture_parts(code) VALUES ('a'), ('b'), ('c');");
  }
  static void TearDownTestSuite() { conn_.reset(); }
  void SetUp() override { Application->Reset(); }

  static void RunSeed(unsigned seed) {
    std::cout << "[ torture  ] seed " << seed << std::endl;
    {
      Torture t(seed);
      t.Run(StepsPerSeed());
      if (::testing::Test::HasFailure()) return;
      // Everything goes with the application's forms and modules; what the torture made
      // without an owner goes by hand.
      Application->Reset();
      for (const TComponent* c : std::set<const TComponent*>(Live()))
        if (IsLive(c) && c->Owner() == nullptr) delete c;
      EXPECT_TRUE(t.Watch().Roots.empty()) << t.Where();
    }
    EXPECT_TRUE(Live().empty()) << Live().size() << " components left; seed " << seed;
    EXPECT_EQ(PendingFixupCount(), 0) << "seed " << seed;
  }

  static std::shared_ptr<db::SQLiteDatabase> conn_;
};

std::shared_ptr<db::SQLiteDatabase> LifetimeTorture::conn_;

TEST_P(LifetimeTorture, Seed) {
  RunSeed(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Fixed, LifetimeTorture,
                         ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 11u, 42u, 99u, 123u,
                                           777u, 1001u, 4242u, 65535u, 100000u, 271828u, 314159u,
                                           2718281u));

TEST_F(LifetimeTorture, SeedsFromTheEnvironment) {
  const std::vector<unsigned> seeds = EnvSeeds();
  if (seeds.empty()) GTEST_SKIP() << "OMBRIX_TORTURE_SEEDS is not set";
  for (unsigned seed : seeds) {
    Application->Reset();
    RunSeed(seed);
    if (HasFailure()) return;
  }
}

}  // namespace
