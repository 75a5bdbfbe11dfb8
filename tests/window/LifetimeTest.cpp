// Ownership and parenthood: a parent deletes its child controls whoever owns them, an
// owner never deletes again what a parent already deleted, and nothing keeps a pointer to
// a deleted control (capture, focus, timers, references). Run under ASan these catch any
// double free or use after free.
#include <gtest/gtest.h>

#include "Fixtures.h"

namespace {

using namespace vcl;
using namespace fixtures;
using vcl::backend::TestDriver;

// Owned by one component, parented to another window, with a back reference that its
// destructor clears: the drop-down list arrangement.
class TOwnerWithList;
class TDropList : public TProbe {
 public:
  using TProbe::TProbe;
  TOwnerWithList* Combo = nullptr;
  ~TDropList() override;
};

class TOwnerWithList : public TProbe {
 public:
  explicit TOwnerWithList(TComponent* AOwner) : TProbe(AOwner) {
    List = new TDropList(this);
    List->Combo = this;
  }
  ~TOwnerWithList() override {
    if (List) delete List;  // unless its parent deleted it first
  }
  TDropList* List = nullptr;
};

TDropList::~TDropList() {
  if (Combo) Combo->List = nullptr;
}

TEST(Lifetime, AParentDeletesAChildItDoesNotOwn) {
  TestDriver drv;
  TForm* form = NewForm();
  auto* holder = new TComponent(nullptr);
  auto* panel = Place<TProbe>(form, "Panel", 0, 0, 100, 100);
  bool childGone = false;
  auto* child = Place<TProbe>(panel, "Child", 0, 0, 10, 10, holder);
  child->DestroyedFlag = &childGone;
  ASSERT_EQ(holder->ComponentCount(), 1);
  delete panel;
  EXPECT_TRUE(childGone);
  EXPECT_EQ(holder->ComponentCount(), 0);  // it left its owner
  delete holder;                           // and is not deleted again
}

TEST(Lifetime, AnOwnerDeletingAControlRemovesItFromItsParent) {
  TestDriver drv;
  TForm* form = NewForm();
  auto* holder = new TComponent(nullptr);
  auto* child = Place<TProbe>(form, "Child", 0, 0, 10, 10, holder);
  form->Show();
  ASSERT_EQ(form->ControlCount(), 1);
  delete holder;
  EXPECT_EQ(form->ControlCount(), 0);
  (void)child;
  drv.Process();  // painting the form does not reach the deleted child
  vcl::backend::RenderForm(form, true);
}

TEST(Lifetime, AFormDeletesAListAndItsOwnerInEitherOrder) {
  for (bool comboOnTop : {false, true}) {
    TestDriver drv;
    TForm* form = NewForm();
    auto* combo = Place<TOwnerWithList>(form, "Combo", 0, 0, 100, 20);
    combo->List->SetParent(form);  // owned by the combo, a child of the form
    if (comboOnTop) combo->BringToFront();
    form->Show();
    combo->List->SetFocus();
    // The form goes and its children (in z-order from the top) go with it: first the list,
    // then the combo, or the combo, which takes its list along.
    delete form;
    EXPECT_EQ(Screen->FormCount(), 0);
  }
}

TEST(Lifetime, ListDestroyedByItsOwnerBeforeItsParent) {
  TestDriver drv;
  TForm* form = NewForm();
  auto* combo = Place<TOwnerWithList>(form, "Combo", 0, 0, 100, 20);
  combo->List->SetParent(form);
  combo->List->BringToFront();
  ASSERT_EQ(form->ControlCount(), 2);
  delete combo;
  EXPECT_EQ(form->ControlCount(), 0);
  delete form;
}

TEST(Lifetime, AParentDeletedFirstClearsTheOwnersReference) {
  TestDriver drv;
  TForm* form = NewForm();
  TForm* other = NewForm(100, 100, "Other");
  auto* combo = Place<TOwnerWithList>(form, "Combo", 0, 0, 100, 20);
  combo->List->SetParent(other);
  delete other;
  EXPECT_EQ(combo->List, nullptr);
  delete form;
}

TEST(Lifetime, ApplicationDeletesItsFormsAndTheirComponents) {
  TestDriver drv;
  TForm* form = NewForm();
  bool gone = false;
  auto* p = Place<TProbe>(form, "P", 0, 0, 10, 10);
  p->DestroyedFlag = &gone;
  auto* timer = new TTimer(form);
  timer->SetOnTimer(TNotifyEvent::FromFunction([](TObject*) {}));
  ASSERT_EQ(Application->ComponentCount(), 1);
  Application->Reset();
  EXPECT_TRUE(gone);
  EXPECT_EQ(Application->ComponentCount(), 0);
  drv.AdvanceClock(5000);  // the timer died with its form
}

TEST(Lifetime, DeletingTheControlThatHasTheMouseCaptureReleasesIt) {
  TestDriver drv;
  TForm* form = NewForm();
  auto* p = Place<TProbe>(form, "P", 10, 10, 50, 50);
  form->Show();
  drv.MouseDown(p, 5, 5);
  EXPECT_TRUE(p->MouseCapture());
  delete p;
  EXPECT_EQ(GetCaptureControl(), nullptr);
  drv.MouseMove(100, 100);
  drv.MouseUp(mbLeft, 100, 100);
}

TEST(Lifetime, AFormClosedWithCaFreeIsDeletedByTheQueue) {
  TestDriver drv;
  TForm* main = NewForm(100, 100, "Main");
  TForm* form = NewForm(100, 100, "Second");
  main->Show();
  form->Show();
  form->OnClose = TCloseEvent::FromFunction([](TObject*, TCloseAction& a) { a = caFree; });
  form->Close();
  EXPECT_EQ(Application->ComponentCount(), 2);  // still there until the queue runs
  drv.Process();
  EXPECT_EQ(Application->ComponentCount(), 1);
  EXPECT_EQ(Screen->ActiveForm(), main);
}

TEST(Lifetime, PostedMessagesToADeletedWindowAreDropped) {
  TestDriver drv;
  TForm* form = NewForm();
  auto* p = Place<TProbe>(form, "P", 10, 10, 50, 50);
  HWND h = p->Handle();
  EXPECT_TRUE(PostMessage(h, WM_USER + 1, 0, 0));
  delete p;
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(SendMessage(h, WM_USER + 1, 0, 0), 0);
  drv.Process();
  EXPECT_FALSE(PostMessage(h, WM_USER, 0, 0));
}

// Controls and windows made after others were deleted take their places in the registry
// (often their memory too): what named a deleted one still finds nothing.
TEST(Lifetime, ReferencesAndHandlesOfDeletedControlsStayDeadWhenTheirPlacesAreReused) {
  TestDriver drv;
  TForm* form = NewForm();
  std::vector<TControlRef> refs;
  std::vector<HWND> handles;
  for (int round = 0; round < 4; ++round) {
    auto* p = Place<TProbe>(form, ("P" + std::to_string(round)).c_str(), 10, 10, 50, 50);
    const TControlRef ref(p);
    ASSERT_EQ(ref.Get(), p);
    const HWND h = p->Handle();
    ASSERT_EQ(FindControl(h), p);
    for (HWND old : handles) EXPECT_NE(old, h);
    delete p;
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(TControlRef(p).Get(), nullptr) << "made after the control was deleted";
    refs.push_back(ref);
    handles.push_back(h);
    for (const TControlRef& r : refs) EXPECT_EQ(r.Get(), nullptr) << round;
    for (HWND old : handles) {
      EXPECT_EQ(FindControl(old), nullptr) << round;
      EXPECT_FALSE(IsWindow(old)) << round;
    }
  }
  // The children of a deleted form go with it.
  auto* last = Place<TProbe>(form, "Last", 0, 0, 5, 5);
  const TControlRef live(last);
  EXPECT_EQ(live.Get(), last);
  delete form;
  EXPECT_EQ(live.Get(), nullptr);
}

}  // namespace

namespace {

// Release: from the queue, and not while a TKeepAlive holds the control, however many
// times the queue runs meanwhile (a modal loop inside the control's click does).
TEST(Lifetime, AReleasedControlWaitsForItsKeepAliveAndThenTheQueue) {
  TestDriver drv;
  TForm* form = NewForm(200, 100);
  auto* probe = Place<TProbe>(form, "Probe", 10, 10, 50, 20);
  form->Show();
  drv.Process();
  TControlRef ref(probe);
  {
    TControl::TKeepAlive hold(probe);
    EXPECT_TRUE(probe->InUse());
    probe->Release();
    drv.Process();
    EXPECT_TRUE(ref) << "freed while held";
  }
  EXPECT_TRUE(ref) << "freed before the queue ran";
  drv.Process();
  EXPECT_FALSE(ref);
  // A control released with nothing holding it goes with the next run of the queue.
  auto* other = Place<TProbe>(form, "Other", 10, 40, 50, 20);
  TControlRef otherRef(other);
  other->Release();
  EXPECT_TRUE(otherRef);
  drv.Process();
  EXPECT_FALSE(otherRef);
  delete form;
}

TEST(Lifetime, AKeepAliveOutlivesAControlFreedAnotherWay) {
  TestDriver drv;
  TForm* form = NewForm(200, 100);
  auto* probe = Place<TProbe>(form, "Probe", 10, 10, 50, 20);
  {
    TControl::TKeepAlive hold(probe);
    probe->Release();
    delete probe;
  }
  drv.Process();
  EXPECT_EQ(form->ControlCount(), 0);
  delete form;
}

}  // namespace
