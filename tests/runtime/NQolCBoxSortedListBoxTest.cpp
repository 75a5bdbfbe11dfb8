// The sorted list box: its order, its horizontal scrolling, Tab and the click as Return.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/NQolCBox.h"
#include "vcl/window/Forms.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/core/SysUtils.h"
#include "vcl/window/Windows.h"
#include "vcl/testing/TestDriver.h"

namespace ombrix {
namespace {

using vcl::TObject;
using vcl::TShiftState;
using vcl::TWinControl;

// Reaches the fields that the combo box sets directly.
class TTestSortedListBox : public TSortedListBox {
 public:
  using TSortedListBox::FHorzExtent;
  using TSortedListBox::FHorzScrollBar;
  using TSortedListBox::TSortedListBox;
};

// Marker objects attached to items.
struct TTag : TObject {
  explicit TTag(int n) : N(n) {}
  // Creation number within the test. It equals the item's original index only after the first
  // SetItems call, because tags is not emptied between calls.
  int N;
};

class SortedListBoxTest : public testing::Test {
 protected:
  void SetUp() override {
    form = new vcl::TForm(vcl::Application);
    form->SetBounds(0, 0, 400, 300);
    list = new TTestSortedListBox(form);
    list->SetParent(form);
    list->SetBounds(10, 10, 200, 160);
    form->Show();
    drv.Process();
  }
  // The fixture owns the tags. Clearing the list drops the items but leaves their tags in this
  // vector until here.
  void TearDown() override {
    for (TTag* t : tags) delete t;
  }

  void SetItems(std::initializer_list<const char*> items) {
    list->Items()->Clear();
    for (const char* s : items) {
      tags.push_back(new TTag(static_cast<int>(tags.size())));
      list->Items()->AddObject(s, tags.back());
    }
  }
  std::vector<String> Items() const { return list->Items()->ToVector(); }
  // Wraps a plain comparison as an event handler that also checks the sender and logs the pair.
  // The log entry is made before f runs, so a call that throws is recorded too.
  TCompareEvent Handler(std::function<Integer(const String&, const String&)> f) {
    return TCompareEvent::FromFunction(
        [this, f](TWinControl* control, const String& a, const String& b, Integer& result) {
          EXPECT_EQ(control, list);
          calls.emplace_back(a, b);
          result = f(a, b);
        });
  }

  vcl::backend::TestDriver drv;
  vcl::TForm* form = nullptr;
  TTestSortedListBox* list = nullptr;
  std::vector<TTag*> tags;
  // Collects the pairs in the order asked, across all sorts of one test. Nothing clears it, so a
  // test that compares the whole log must sort once.
  std::vector<std::pair<String, String>> calls;
};

TEST_F(SortedListBoxTest, EmptyListOnlyStoresHandlerAndSwitchesOffWindowSorting) {
  // Turned on first so that the check below shows SetOnCompare switching it off even with no items
  // to sort.
  list->SetSorted(true);
  const TCompareEvent h = Handler([](const String&, const String&) { return 0; });
  list->SetOnCompare(h);
  EXPECT_FALSE(list->Sorted());
  EXPECT_TRUE(list->OnCompare() == h);
  EXPECT_TRUE(calls.empty());
}

TEST_F(SortedListBoxTest, WithoutHandlerSortsCaseSensitivelyByLocaleAndKeepsObjects) {
  SetItems({"B", "a", "A", "b"});
  list->SetOnCompare(TCompareEvent());
  const std::vector<String> items = Items();
  ASSERT_EQ(items.size(), 4u);
  // Strict, so "a" and "A" must count as different and have a fixed order between them.
  for (size_t i = 1; i < items.size(); ++i)
    EXPECT_LT(vcl::AnsiCompareStr(items[i - 1], items[i]), 0) << items[i - 1] << " " << items[i];
  for (int i = 0; i < 4; ++i) {
    auto* tag = static_cast<TTag*>(list->Items()->Objects(i));
    // N is the position before sorting, so it picks the item's original letter: tag 0 belongs to
    // "B", tag 2 to "A". A mismatch means that an object was separated from its string.
    EXPECT_EQ(std::string(1, "BaAb"[tag->N]), items[static_cast<size_t>(i)]);
  }
}

struct OrderCase {
  const char* name;
  std::function<Integer(const String&, const String&)> compare;
  std::vector<String> before;
  std::vector<String> after;
};

// A negative result puts the new item after the placed one, while zero and positive both put it
// before. For c, a, b with zero throughout, a goes before c, then b before a, giving b, a, c.
TEST_F(SortedListBoxTest, HandlerDecidesTheOrder) {
  const std::vector<OrderCase> cases = {
      {"always negative keeps the order",
       [](const String&, const String&) { return -1; },
       {"c", "a", "b"},
       {"c", "a", "b"}},
      {"always zero reverses",
       [](const String&, const String&) { return 0; },
       {"c", "a", "b"},
       {"b", "a", "c"}},
      {"always positive reverses",
       [](const String&, const String&) { return 7; },
       {"c", "a", "b", "d"},
       {"d", "b", "a", "c"}},
      {"by length, equal lengths reversed",
       [](const String& a, const String& b) {
         // Both sizes become signed before the subtraction, so a shorter placed string gives a
         // negative result: "a" against "bb" is -1.
         return static_cast<Integer>(a.size()) - static_cast<Integer>(b.size());
       },
       {"ccc", "a", "bb", "x", "yy"},
       {"x", "a", "yy", "bb", "ccc"}},
      {"descending bytes",
       [](const String& a, const String& b) { return vcl::CompareStr(b, a); },
       {"m", "z", "a"},
       {"z", "m", "a"}},
  };
  for (const OrderCase& c : cases) {
    list->Items()->Clear();
    for (const String& s : c.before) list->Items()->Add(s);
    list->SetOnCompare(Handler(c.compare));
    EXPECT_EQ(Items(), c.after) << c.name;
  }
}

TEST_F(SortedListBoxTest, EqualItemsReverseOnEverySort) {
  SetItems({"X1", "A", "X2"});
  const TCompareEvent byFirstChar =
      Handler([](const String& a, const String& b) { return Integer(a[0]) - Integer(b[0]); });
  list->SetOnCompare(byFirstChar);
  EXPECT_EQ(Items(), (std::vector<String>{"A", "X2", "X1"}));
  // Assigning the same handler sorts again, starting from A, X2, X1. X1 now arrives last and goes
  // before its equal X2, so the pair swaps back.
  list->SetOnCompare(byFirstChar);
  EXPECT_EQ(Items(), (std::vector<String>{"A", "X1", "X2"}));
}

TEST_F(SortedListBoxTest, UnassigningTheHandlerResortsByLocaleAndLaterItemsStayAtTheEnd) {
  SetItems({"b", "c", "a"});
  list->SetOnCompare(
      Handler([](const String& a, const String& b) { return vcl::CompareStr(b, a); }));
  EXPECT_EQ(Items(), (std::vector<String>{"c", "b", "a"}));
  list->SetOnCompare(TCompareEvent());
  EXPECT_EQ(Items(), (std::vector<String>{"a", "b", "c"}));
  // By locale "0" would come first. It stays last because sorting happens when the handler is
  // assigned, not when an item is added.
  list->Items()->Add("0");
  EXPECT_EQ(Items(), (std::vector<String>{"a", "b", "c", "0"}));
}

// Inserts each string into an array at the place a binary search finds, asking compare.
std::vector<String> ArrayBinaryInsertion(
    const std::vector<String>& input,
    const std::function<Integer(const String&, const String&)>& compare) {
  std::vector<String> placed;
  for (const String& s : input) {
    int lo = 0, hi = static_cast<int>(placed.size()) - 1;
    while (lo <= hi) {
      const int mid = (lo + hi) / 2;
      // Zero counts as not less, which sends the search left and places an equal string before the
      // earlier one.
      if (compare(placed[static_cast<size_t>(mid)], s) < 0)
        lo = mid + 1;
      else
        hi = mid - 1;
    }
    placed.insert(placed.begin() + lo, s);
  }
  return placed;
}

TEST_F(SortedListBoxTest, InconsistentHandlerGivesTheArrayInsertionResult) {
  // Answers from a hash of the pair: neither transitive nor antisymmetric.
  const auto inconsistent = [](const String& a, const String& b) -> Integer {
    uint32_t h = 2166136261u;
    // The separator keeps the boundary between the strings in the hash, so "ab", "c" and "a", "bc"
    // are different input. The cast to uint8_t keeps bytes above 127 from being sign-extended.
    for (char c : a + '|' + b) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    // The remainder 0, 1 or 2 becomes -1, 0 or 1. The cast comes before the subtraction so that 0
    // gives -1 instead of wrapping around.
    return static_cast<Integer>(h % 3) - 1;
  };
  std::vector<String> input;
  // The two remainders repeat together only after 101 * 7 = 707 steps, so all 700 strings differ
  // and a logged pair identifies its items. For i = 3 the string is "item10_3".
  for (int i = 0; i < 700; ++i)
    input.push_back("item" + std::to_string((i * 37) % 101) + "_" + std::to_string(i % 7));
  list->Items()->Clear();
  for (const String& s : input) list->Items()->Add(s);

  std::vector<std::pair<String, String>> referenceCalls;
  const std::vector<String> expected =
      ArrayBinaryInsertion(input, [&](const String& a, const String& b) {
        referenceCalls.emplace_back(a, b);
        return inconsistent(a, b);
      });
  list->SetOnCompare(Handler(inconsistent));
  EXPECT_EQ(Items(), expected);
  // The questions must match in order as well as the result, so the list has to probe the same
  // middle items as the array search.
  EXPECT_EQ(calls, referenceCalls);
}

TEST_F(SortedListBoxTest, HandlerExceptionLeavesTheItemsAsTheyWere) {
  SetItems({"c", "b", "a", "d"});
  int n = 0;
  const TCompareEvent failing = Handler([&n](const String& a, const String& b) -> Integer {
    // The calls are (c, b), (b, a) and then (b, d), so the exception comes while the last item is
    // being placed, after the others have already found their new order.
    if (++n == 3) throw vcl::Exception("compare failed");
    return vcl::CompareStr(a, b);
  });
  EXPECT_THROW(list->SetOnCompare(failing), vcl::Exception);
  EXPECT_EQ(Items(), (std::vector<String>{"c", "b", "a", "d"}));
  // The objects must be untouched as well: "a" is still at index 2 with its own tag.
  EXPECT_EQ(static_cast<TTag*>(list->Items()->Objects(2))->N, 2);
  // The handler is stored and window sorting is off even though the sort failed. Only the items
  // keep their earlier state.
  EXPECT_TRUE(list->OnCompare() == failing);
  EXPECT_FALSE(list->Sorted());
}

TEST_F(SortedListBoxTest, WindowStyleAllowsTabStopsAndAHorizontalBar) {
  list->HandleNeeded();
  EXPECT_TRUE(list->WindowStyle() & vcl::LBS_USETABSTOPS);
  EXPECT_TRUE(list->WindowStyle() & vcl::WS_HSCROLL);
}

TEST_F(SortedListBoxTest, DoCreateWndAppliesTheHorizontalSettings) {
  // Off: the extent becomes 1 and the bar goes, whatever extent was computed.
  list->FHorzScrollBar = true;
  // Wider than the 200 pixels of the list, so there is something to scroll and the bar can show.
  list->FHorzExtent = 450;
  list->DoCreateWnd();
  EXPECT_EQ(list->HorizontalExtent(), 450);
  EXPECT_TRUE(list->ScrollBar(vcl::SB_HORZ).Shown);
  list->FHorzScrollBar = false;
  list->DoCreateWnd();
  EXPECT_EQ(list->HorizontalExtent(), 1);
  EXPECT_FALSE(list->ScrollBar(vcl::SB_HORZ).Shown);
  // On with extent 0: the extent is 0 (the layer's list box then hides a bar that has
  // nothing to scroll on its own).
  list->FHorzScrollBar = true;
  list->FHorzExtent = 0;
  list->DoCreateWnd();
  EXPECT_EQ(list->HorizontalExtent(), 0);
}

class SortedListBoxInputTest : public SortedListBoxTest {
 protected:
  void SetUp() override {
    SortedListBoxTest::SetUp();
    SetItems({"zero", "one", "two", "three"});  // few enough to need no vertical bar
    list->OnKeyDown = vcl::TKeyEvent::FromFunction([this](TObject*, Word& key, TShiftState) {
      keys.push_back("down " + std::to_string(key));
    });
    list->OnKeyUp = vcl::TKeyEvent::FromFunction([this](TObject*, Word& key, TShiftState) {
      // The selected index is recorded with the key, which lets a test see whether the selection
      // was made before the key arrived.
      keys.push_back("up " + std::to_string(key) + " at " + std::to_string(list->ItemIndex()));
    });
    // A second control that can take the focus, so a test can start with the focus away from the
    // list.
    other = new vcl::TEdit(form);
    other->SetParent(form);
    other->SetBounds(250, 10, 100, 25);
    drv.Process();
  }
  // First x coordinate of the strip at the right edge that is as wide as the metric. One pixel
  // less is still on the items, and the click tests use both sides of this boundary.
  int StripLeft() const { return list->Width() - vcl::GetSystemMetrics(vcl::SM_CXHSCROLL); }
  int RowY(int row) const { return list->ItemRect(row).Top + 4; }

  vcl::TEdit* other = nullptr;
  std::vector<std::string> keys;
};

TEST_F(SortedListBoxInputTest, TabStaysWithTheList) {
  list->SetFocus();
  drv.KeyPress(vcl::VK_TAB);
  EXPECT_TRUE(list->Focused());
  // The list receives Tab (9) as an ordinary key, down and up, and the focus does not move to the
  // edit. The index is -1 because nothing was selected.
  EXPECT_EQ(keys, (std::vector<std::string>{"down 9", "up 9 at -1"}));
}

TEST_F(SortedListBoxInputTest, ManualClickOnTheItemsActsAsReturnAfterSelecting) {
  drv.Click(list, StripLeft() - 1, RowY(2));
  EXPECT_EQ(list->ItemIndex(), 2);
  // The click produces just the key-up of Return (13), with no key-down, and row 2 is already
  // selected when it arrives.
  EXPECT_EQ(keys, (std::vector<std::string>{"up 13 at 2"}));
}

TEST_F(SortedListBoxInputTest, ManualClickInTheScrollBarStripOnlySelects) {
  drv.Click(list, StripLeft(), RowY(1));
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_TRUE(keys.empty());
}

TEST_F(SortedListBoxInputTest, AutomaticClickOnTheItemsFocusesWithoutSelecting) {
  list->SetDragMode(vcl::dmAutomatic);
  // Focus starts on the edit, so finding it on the list afterwards proves that the click moved it.
  other->SetFocus();
  drv.Click(list, 5, RowY(2));
  EXPECT_TRUE(list->Focused());
  EXPECT_EQ(list->ItemIndex(), -1);
  EXPECT_TRUE(keys.empty());
}

TEST_F(SortedListBoxInputTest, AutomaticClickInTheStripIsThePlatformsAlone) {
  // The platform starts its automatic drag there: no selection, and no Return either.
  list->SetDragMode(vcl::dmAutomatic);
  drv.Click(list, StripLeft() + 1, RowY(3));
  EXPECT_EQ(list->ItemIndex(), -1);
  EXPECT_TRUE(keys.empty());
}

}  // namespace
}  // namespace ombrix
