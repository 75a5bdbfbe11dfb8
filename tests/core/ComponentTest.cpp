/*
 * Checks how TComponent keeps its names, its list of owned components and the notices it sends
 * when components come, go or are destroyed. TWatcher writes a line to the shared g_log from its
 * overrides and its destructor, and the fixture's Log() returns those lines and empties the log,
 * so an expectation sees just what happened since the last call. FreeNotificationTest adds two
 * owners with a link between their components, and a test that deletes one of these owners must
 * set its pointer to null before TearDown deletes it again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestComponents.h"
#include "vcl/core/Classes.h"

using namespace vcl;

namespace {

// Global because destructors write to it too, including those that run in TearDown after a test's
// last look; SetUp therefore clears it before each test.
std::vector<std::string> g_log;

// Logs its notifications and keeps a reference to another component safe.
class TWatcher : public TComponent {
 public:
  // The name is set once the base constructor has inserted the component, so the owner's insert
  // notice still carries an empty name. The new watcher logs nothing of its own insertion, because
  // its override is not in force while the base is being built.
  explicit TWatcher(TComponent* AOwner, const char* name) : TComponent(AOwner) { SetName(name); }
  // The trailing "!" records that csDestroying was already set when this destructor ran, which
  // tells a deleted watcher from one that goes out of scope on the stack.
  ~TWatcher() override {
    g_log.push_back("~" + Name() + (ComponentState().Contains(csDestroying) ? "!" : ""));
  }
  void Link(TComponent* c) {
    Ref = c;
    c->FreeNotification(this);
  }
  // The line is logged before the base call, so whatever the base passes on to owned components
  // appears after it. Ref is compared by address and dropped on removal; without that it would
  // point at a freed component.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    g_log.push_back(Name() + (Operation == opInsert ? " +" : " -") + AComponent->Name());
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == Ref) Ref = nullptr;
  }
  void BeforeDestruction() override { g_log.push_back("before " + Name()); }
  TComponent* Ref = nullptr;
};

class ComponentTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  // A bare call to Log() in a test throws away the lines that its preparation produced.
  std::vector<std::string> Log() {
    auto l = g_log;
    g_log.clear();
    return l;
  }
};

using L = std::vector<std::string>;

TEST_F(ComponentTest, NamesMustBeIdentifiers) {
  TComponent owner(nullptr);
  auto* c = new TComponent(&owner);
  for (const char* bad : {"1abc", "a b", "a-b", "a.b", "\xe9"}) {
    try {
      c->SetName(bad);
      // Reached just when SetName accepted the bad name; the exception otherwise skips it.
      ADD_FAILURE() << bad;
    } catch (const EComponentError& e) {
      EXPECT_EQ(e.Message(), String("'") + bad + "' is not a valid component name");
    }
  }
  c->SetName("_ok1");
  c->SetName("");
  EXPECT_EQ(c->Name(), "");
}

TEST_F(ComponentTest, NamesAreUniqueAmongTheOwnersComponentsWithoutCase) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  auto* b = new TComponent(&owner);
  a->SetName("Button1");
  try {
    // The refused name must leave the old one in place, which is why b is still unnamed below.
    b->SetName("BUTTON1");
    ADD_FAILURE();
  } catch (const EComponentError& e) {
    EXPECT_EQ(e.Message(), "A component named BUTTON1 already exists");
  }
  EXPECT_EQ(b->Name(), "");
  a->SetName("BUTTON1");  // its own name in another case
  EXPECT_EQ(a->Name(), "BUTTON1");
  // Unowned components and different owners do not clash.
  TComponent other(nullptr);
  auto* c = new TComponent(&other);
  c->SetName("Button1");
  // Moving a component to an owner that has its name is refused.
  EXPECT_THROW(owner.InsertComponent(c), EComponentError);
  // After the refusal c still belongs to other, which goes on to free it.
  EXPECT_EQ(c->Owner(), &other);
}

TEST_F(ComponentTest, FindComponentIgnoresCase) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  a->SetName("Table1");
  EXPECT_EQ(owner.FindComponent("TABLE1"), a);
  EXPECT_EQ(owner.FindComponent("table1"), a);
  EXPECT_EQ(owner.FindComponent("Table"), nullptr);
  EXPECT_EQ(owner.FindComponent(""), nullptr);
  EXPECT_EQ(owner.Components(0), a);
  EXPECT_THROW(owner.Components(1), EListError);
}

// An owner of many components finds them through its index: it must answer as a search of
// its components would, through renames and removals. Where the owner allows names that
// several components share, any component of the name is an answer, and null only when
// none has it.
class TLenientOwner : public TComponent {
 public:
  using TComponent::TComponent;
  // When set, renames skip the base check for a name already in use, so several owned components
  // can carry one name.
  bool AllowShared = false;
  void ValidateRename(TComponent* AComponent, const String& CurName,
                      const String& NewName) override {
    if (!AllowShared) TComponent::ValidateRename(AComponent, CurName, NewName);
  }
};

// The plain answer that FindComponent is measured against: the first component in list order whose
// name matches without case, and null for an empty name.
TComponent* SearchInOrder(const TComponent& owner, const String& name) {
  for (int i = 0; i < owner.ComponentCount(); ++i)
    if (!name.empty() && SameText(owner.Components(i)->Name(), name)) return owner.Components(i);
  return nullptr;
}

TEST_F(ComponentTest, ManyComponentsAreFoundAsASearchInOrderWouldFindThem) {
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared names" : "unique names");
    TLenientOwner owner(nullptr);
    owner.AllowShared = shared;
    std::vector<TComponent*> all;
    for (int i = 0; i < 200; ++i) {
      all.push_back(new TComponent(&owner));
      all.back()->SetName("C" + std::to_string(i));
    }
    auto answers = [&](const String& name) {
      TComponent* found = owner.FindComponent(name);
      TComponent* expected = SearchInOrder(owner, name);
      // With unique names, or when either side found nothing, the pointers must be equal, so null
      // against a component fails. When names are shared, a different component passes if it has
      // this owner and this name.
      if (!shared || !found || !expected) return found == expected;
      return found->Owner() == &owner && SameText(found->Name(), name);
    };
    auto check = [&] {
      for (int i = 0; i < 200; ++i)
        for (const String& name : {"C" + std::to_string(i), "c" + std::to_string(i),
                                   "Other" + std::to_string(i)})
          ASSERT_TRUE(answers(name)) << name;
    };
    check();
    // Takes 0, 3, 6 and so on up to 198, so that "C3" must now give null and "Other3" the
    // component.
    for (int i = 0; i < 200; i += 3) all[i]->SetName("Other" + std::to_string(i));
    check();
    if (shared) {
      // Neither 10, 20 nor 50 is a multiple of 3, so 20 is still called C20 and three components
      // now share that name. Deleting 10 and then 20 leaves 50 as the sole answer, and the lookup
      // must not lose it along with them.
      all[10]->SetName("C20");
      all[50]->SetName("c20");
      check();
      delete all[10];
      all[10] = nullptr;
      check();
      delete all[20];
      all[20] = nullptr;
      check();
    }
    // Visits 1, 5, 9 and so on, which passes over 10 and 20, the two that the shared run has
    // already deleted.
    for (int i = 1; i < 200; i += 4) {
      delete all[i];
      all[i] = nullptr;
    }
    check();
  }
}

// Components freed from the front (as nested controls are), from the back and from the middle,
// with moves in between: the owner's list keeps the order of what is left.
TEST_F(ComponentTest, TheOwnersListKeepsItsOrderWhateverEndComponentsLeaveFrom) {
  TComponent owner(nullptr);
  std::vector<TComponent*> model;
  for (int i = 0; i < 64; ++i) model.push_back(new TComponent(&owner));
  auto same = [&] {
    ASSERT_EQ(owner.ComponentCount(), static_cast<int>(model.size()));
    for (size_t i = 0; i < model.size(); ++i) {
      ASSERT_EQ(owner.Components(static_cast<int>(i)), model[i]) << i;
      ASSERT_EQ(model[i]->ComponentIndex(), static_cast<int>(i));
    }
  };
  for (int round = 0; !model.empty(); ++round) {
    // Multiples of 3 take the last component, other multiples of 5 the middle one, and the rest
    // the first: rounds 0 to 5 go back, front, front, back, front, middle. Round 15 takes the
    // back, as the test for 3 comes first.
    const size_t at = round % 3 == 0 ? model.size() - 1 : round % 5 == 0 ? model.size() / 2 : 0;
    delete model[at];
    model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
    same();
    // Moving the last component to index 0 shifts the others up by one, and the model makes the
    // same move by hand.
    if (round % 7 == 0 && model.size() > 2) {
      TComponent* c = model.back();
      c->SetComponentIndex(0);
      model.pop_back();
      model.insert(model.begin(), c);
      same();
    }
    if (round == 20) {
      model.push_back(new TComponent(&owner));
      same();
    }
  }
}

TEST_F(ComponentTest, OwnerNotifiesItsComponentsOfInsertAndRemove) {
  TWatcher owner(nullptr, "Owner");
  auto* a = new TWatcher(&owner, "A");
  Log();
  auto* b = new TWatcher(&owner, "B");
  // Created unnamed, then named: the insert notice names no one yet.
  EXPECT_EQ(Log(), (L{"Owner +", "A +"}));
  delete b;
  // The owner hears first, then its components from the last to the first, B itself included. The
  // notices go out before B's destructor body runs, so receivers can still read its name.
  EXPECT_EQ(Log(), (L{"before B", "Owner -B", "B -B", "A -B", "~B!"}));
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(a->Owner(), &owner);
}

TEST_F(ComponentTest, OwnerDestroysItsComponentsLastFirst) {
  {
    TWatcher owner(nullptr, "Owner");
    new TWatcher(&owner, "A");
    new TWatcher(&owner, "B");
    new TWatcher(&owner, "C");
    Log();
  }
  // The owner was on the stack, not deleted: its derived destructor ran before anything
  // could mark it destroying.
  EXPECT_EQ(Log(), (L{"~Owner", "before C", "~C!", "before B", "~B!", "before A", "~A!"}));
}

TEST_F(ComponentTest, DeletingAnOwnerMarksEverythingDestroyingFirst) {
  auto* owner = new TWatcher(nullptr, "Owner");
  auto* a = new TWatcher(owner, "A");
  new TWatcher(a, "A1");
  Log();
  delete owner;
  // An owner's destructor body runs before its components are freed, hence ~A before A1. No
  // removal notices appear, since the owner is itself being destroyed.
  EXPECT_EQ(Log(), (L{"before Owner", "~Owner!", "before A", "~A!", "before A1", "~A1!"}));
}

TEST_F(ComponentTest, OwnerDeletingAComponentAlreadyDeleted) {
  auto* owner = new TWatcher(nullptr, "Owner");
  auto* a = new TWatcher(owner, "A");
  new TWatcher(owner, "B");
  delete a;
  EXPECT_EQ(owner->ComponentCount(), 1);
  EXPECT_EQ(owner->FindComponent("A"), nullptr);
  Log();
  delete owner;
  EXPECT_EQ(Log(), (L{"before Owner", "~Owner!", "before B", "~B!"}));
}

// A reference across owners, each destruction order.
class FreeNotificationTest : public ComponentTest {
 protected:
  // The base SetUp clears the log first. Form owns Nav and Module owns Table, so the link made
  // here crosses owners and a notice between the two cannot come through a common owner.
  void SetUp() override {
    ComponentTest::SetUp();
    form = new TWatcher(nullptr, "Form");
    module = new TWatcher(nullptr, "Module");
    nav = new TWatcher(form, "Nav");
    table = new TWatcher(module, "Table");
    nav->Link(table);
    Log();
  }
  void TearDown() override {
    delete form;
    delete module;
  }
  TWatcher* form;
  TWatcher* module;
  TWatcher* nav;
  TWatcher* table;
};

TEST_F(FreeNotificationTest, ReferencedComponentDeletedFirst) {
  delete table;
  EXPECT_EQ(nav->Ref, nullptr);
  // The linked component hears first, then the owner, which passes the notice on to Table itself.
  EXPECT_EQ(Log(), (L{"before Table", "Nav -Table", "Module -Table", "Table -Table", "~Table!"}));
  delete nav;  // nothing left to tell
  EXPECT_EQ(Log(), (L{"before Nav", "Form -Nav", "Nav -Nav", "~Nav!"}));
}

TEST_F(FreeNotificationTest, ReferringComponentDeletedFirst) {
  delete nav;
  // The link is symmetric: the table hears of the navigator too.
  EXPECT_EQ(Log(), (L{"before Nav", "Table -Nav", "Form -Nav", "Nav -Nav", "~Nav!"}));
  delete table;
  EXPECT_EQ(Log(), (L{"before Table", "Module -Table", "Table -Table", "~Table!"}));
}

TEST_F(FreeNotificationTest, OwnerOfTheReferencedComponentDeleted) {
  delete module;
  module = nullptr;
  EXPECT_EQ(nav->Ref, nullptr);
  Log();
  delete nav;
  EXPECT_EQ(Log(), (L{"before Nav", "Form -Nav", "Nav -Nav", "~Nav!"}));
}

TEST_F(FreeNotificationTest, OwnerOfTheReferringComponentDeleted) {
  delete form;
  form = nullptr;
  Log();
  delete table;
  EXPECT_EQ(Log(), (L{"before Table", "Module -Table", "Table -Table", "~Table!"}));
}

TEST_F(FreeNotificationTest, RemovedRegistrationSendsNothing) {
  // Called on one side, this takes the link off both, as the two state flags show. Ref then keeps
  // its old value when the table goes, and the test has to clear it by hand.
  nav->RemoveFreeNotification(table);
  EXPECT_FALSE(nav->ComponentState().Contains(csFreeNotification));
  EXPECT_FALSE(table->ComponentState().Contains(csFreeNotification));
  delete table;
  EXPECT_EQ(nav->Ref, table);  // never told
  nav->Ref = nullptr;
}

TEST_F(ComponentTest, StackComponentsAndMovesBetweenOwners) {
  TWatcher a(nullptr, "A");
  TWatcher b(nullptr, "B");
  auto* c = new TWatcher(&a, "C");
  Log();
  b.InsertComponent(c);
  EXPECT_EQ(c->Owner(), &b);
  EXPECT_EQ(a.ComponentCount(), 0);
  // A move is a removal followed by an insertion. C is complete by now, so unlike during its
  // construction it logs both notices about itself.
  EXPECT_EQ(Log(), (L{"A -C", "C -C", "B +C", "C +C"}));
  auto* d = new TWatcher(&b, "D");
  d->SetComponentIndex(0);
  EXPECT_EQ(b.Components(0), d);
  EXPECT_EQ(c->ComponentIndex(), 1);
}

TEST_F(ComponentTest, DesigningPassesToOwnedComponents) {
  TComponent root(nullptr);
  auto* a = new TComponent(&root);
  root.SetDesigning(true);
  EXPECT_TRUE(a->ComponentState().Contains(csDesigning));
  auto* b = new TComponent(&root);  // inserted later: designing too
  EXPECT_TRUE(b->ComponentState().Contains(csDesigning));
  // The second argument keeps the change to the root, so b stays in design state.
  root.SetDesigning(false, false);
  EXPECT_TRUE(b->ComponentState().Contains(csDesigning));
}

TEST_F(ComponentTest, ComponentFieldsFollowTheOwnedComponentOfTheirName) {
  vcltest::TTestRoot root(nullptr);
  auto* item = new vcltest::TTestItem(&root);
  EXPECT_EQ(root.Item1, nullptr);
  item->SetName("Item1");
  EXPECT_EQ(root.Item1, item);
  item->SetName("Other");
  EXPECT_EQ(root.Item1, nullptr);
  item->SetName("ITEM1");
  EXPECT_EQ(root.Item1, item);
  delete item;
  EXPECT_EQ(root.Item1, nullptr);
}

TEST_F(ComponentTest, NamePaths) {
  TComponent root(nullptr);
  root.SetName("Form1");
  // Declared after root and therefore destroyed before it, which takes the item out of root's
  // list; root would otherwise try to delete an object that lives on the stack.
  vcltest::TTestItem item(&root);
  item.SetName("Item1");
  EXPECT_EQ(item.GetNamePath(), "Item1");
  EXPECT_EQ(item.Font()->GetNamePath(), "TTestFont");
}

}  // namespace
