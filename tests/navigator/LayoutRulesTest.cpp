// The navigator's layout arithmetic and enable rules as pure functions.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/QNavigat.h"

using namespace ombrix;

namespace {

// Checks the navigator's sizing and enabling rules as plain calls, with no window, database or
// driver behind them. Each table row holds inputs and the expected result, and one parameterized
// test per table compares them. Layout results are indexed by button value, shown or hidden, while
// the expected lists hold the shown buttons alone. The enable rules take a six-flag snapshot of
// the data set and return a set of buttons, either as a whole or in two halves that can be called
// on their own.
struct LayoutCase {
  const char* name;
  int width, height;
  TQNavBtnSet shown;
  // True cuts the row down to a whole number of equal buttons; false keeps the given width and
  // spreads the spare pixels.
  bool alignNone;
  int wantWidth, wantHeight, wantButtonWidth;
  std::vector<int> wantLefts;   // left edge of each shown button, in button order
  std::vector<int> wantWidths;  // width of each shown button
};

class LayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTable, SizesAndPlacesTheButtons) {
  const LayoutCase& c = GetParam();
  // Shown buttons are laid out across the requested width, but hidden ones are parked just past
  // the current width, at 301, and buttons keep the current height of 25 even where the result's
  // own height is 18.
  const int currentWidth = 300, currentHeight = 25;
  TQNavLayout L =
      QNavComputeLayout(c.width, c.height, currentWidth, currentHeight, c.shown, c.alignNone);
  EXPECT_EQ(L.Width, c.wantWidth);
  EXPECT_EQ(L.Height, c.wantHeight);
  EXPECT_EQ(L.ButtonWidth, c.wantButtonWidth);
  std::vector<int> lefts, widths;
  for (int k = 0; k < QNavButtonCount; ++k) {
    const vcl::TRect& r = L.Buttons[k];
    EXPECT_EQ(r.Top, 0);
    EXPECT_EQ(r.Height(), currentHeight) << "button " << k;
    if (c.shown.Contains(static_cast<TQNavBtn>(k))) {
      lefts.push_back(r.Left);
      widths.push_back(r.Width());
    } else {
      EXPECT_EQ(r.Left, currentWidth + 1) << "hidden button " << k;
      EXPECT_EQ(r.Width(), c.wantButtonWidth);
    }
  }
  EXPECT_EQ(lefts, c.wantLefts);
  EXPECT_EQ(widths, c.wantWidths);
  // The shown buttons cover the row without gaps.
  if (!widths.empty()) {
    EXPECT_EQ(lefts.back() + widths.back(), L.Width);
  }
}

std::vector<int> Steps(int n, int step) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(i * step);
  return v;
}

// With alignNone, 241 / 12 gives 20-pixel buttons and a 240-pixel row; 100 / 12 gives 8, which the
// minimum of 20 raises to the same row. Heights of 5 and 10 become 18. Without alignNone, left
// edge k is k * width / count rounded to nearest: for 243 over ten buttons, k = 2 gives 48.6, so
// 49, while the exact half 121.5 at k = 5 goes down to 121. Widths are the gaps between edges,
// hence the scattered 25s. An empty set counts as one button.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutTable,
    ::testing::Values(
        LayoutCase{"New241", 241, 25, QNavAllButtons, true, 240, 25, 20, Steps(12, 20),
                   std::vector<int>(12, 20)},
        LayoutCase{"Free245", 245, 25, QNavAllButtons, true, 240, 25, 20, Steps(12, 20),
                   std::vector<int>(12, 20)},
        LayoutCase{"Free100RaisedToMinimum", 100, 25, QNavAllButtons, true, 240, 25, 20,
                   Steps(12, 20), std::vector<int>(12, 20)},
        LayoutCase{"Height10Raised", 240, 10, QNavAllButtons, true, 240, 18, 20, Steps(12, 20),
                   std::vector<int>(12, 20)},
        LayoutCase{"AlignedTen243",
                   243,
                   25,
                   QNavDataButtons,
                   false,
                   243,
                   25,
                   24,
                   {0, 24, 49, 73, 97, 121, 146, 170, 194, 219},
                   {24, 25, 24, 24, 24, 25, 24, 24, 25, 24}},
        LayoutCase{"AlignedTwelve245",
                   245,
                   25,
                   QNavAllButtons,
                   false,
                   245,
                   25,
                   20,
                   {0, 20, 41, 61, 82, 102, 122, 143, 163, 184, 204, 225},
                   {20, 21, 20, 21, 20, 20, 21, 20, 21, 20, 21, 20}},
        LayoutCase{"FreeTen243Shrinks", 243, 25, QNavDataButtons, true, 240, 25, 24, Steps(10, 24),
                   std::vector<int>(10, 24)},
        LayoutCase{"EmptyCountsAsOne", 5, 5, TQNavBtnSet{}, true, 20, 18, 20, {}, {}},
        LayoutCase{"EmptyAlignedKeepsWidth", 77, 30, TQNavBtnSet{}, false, 77, 30, 77, {}, {}},
        LayoutCase{"SparseShown",
                   60,
                   25,
                   TQNavBtnSet{nbFirst, nbDelete, nbUser2},
                   true,
                   60,
                   25,
                   20,
                   {0, 20, 40},
                   {20, 20, 20}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Enable rules -------------------------------------------------------------------------------

struct RuleCase {
  const char* name;
  bool enabled;
  TQNavDataState ds;
  TQNavBtnSet want;
};

TQNavBtnSet AllBut(std::initializer_list<TQNavBtn> out) {
  TQNavBtnSet s = QNavAllButtons;
  for (TQNavBtn b : out) s.Exclude(b);
  return s;
}

class RuleTable : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RuleTable, EnablesTheExpectedButtons) {
  const RuleCase& c = GetParam();
  TQNavBtnSet got = QNavActiveChangedRule(c.enabled, c.ds);
  EXPECT_EQ(got.Bits(), c.want.Bits());
  // Each half touches only its own buttons.
  EXPECT_TRUE(QNavDataChangedRule(c.enabled, c.ds) <= QNavDataChangedButtons);
  EXPECT_TRUE(QNavEditingChangedRule(c.enabled, c.ds) <= QNavEditingChangedButtons);
}

// The flags are, in order: data set assigned, open, at its start, at its end, modifiable, editing.
constexpr TQNavDataState kNone{};
constexpr TQNavDataState kClosed{true, false, false, false, true, false};
constexpr TQNavDataState kMiddle{true, true, false, false, true, false};
constexpr TQNavDataState kAtBof{true, true, true, false, true, false};
constexpr TQNavDataState kAtEof{true, true, false, true, true, false};
// Without rows the cursor is at the start and the end at once.
constexpr TQNavDataState kEmpty{true, true, true, true, true, false};
constexpr TQNavDataState kEditing{true, true, false, false, true, true};
constexpr TQNavDataState kReadOnly{true, true, false, false, false, false};

// The sets equal those of the same-named situations in ActionsTest.cpp, which reach them with a
// real table, so a changed rule has to be changed in both tables.
INSTANTIATE_TEST_SUITE_P(
    Cases, RuleTable,
    ::testing::Values(
        RuleCase{"Disabled", false, kMiddle, {}}, RuleCase{"DisabledNoDataSet", false, kNone, {}},
        RuleCase{"NoDataSet", true, kNone, AllBut({nbEdit})},
        RuleCase{"Closed", true, kClosed, {nbUser1, nbUser2}},
        RuleCase{"Browsing", true, kMiddle, AllBut({nbPost, nbCancel})},
        RuleCase{"AtBof",
                 true,
                 kAtBof,
                 {nbNext, nbLast, nbDelete, nbInsert, nbEdit, nbRefresh, nbUser1, nbUser2}},
        RuleCase{"AtEof",
                 true,
                 kAtEof,
                 {nbFirst, nbPrior, nbDelete, nbInsert, nbEdit, nbRefresh, nbUser1, nbUser2}},
        RuleCase{"Empty", true, kEmpty, {nbInsert, nbEdit, nbRefresh, nbUser1, nbUser2}},
        RuleCase{"Editing", true, kEditing, AllBut({nbEdit})},
        RuleCase{
            "ReadOnly", true, kReadOnly, {nbFirst, nbPrior, nbNext, nbLast, nbUser1, nbUser2}}),
    [](const auto& info) { return std::string(info.param.name); });

// The halves run on their own too (DataChanged after a click while the navigator is disabled
// is not reachable, but the rule must still follow its table).
TEST(RuleHalves, DisabledNavigatorWithoutDataSetKeepsDataButtonsUp) {
  // For this same input the full rule returns nothing, as the DisabledNoDataSet row expects, so it
  // cannot be a plain union of the halves: in this half the absent data set outweighs the disabled
  // navigator.
  EXPECT_EQ(QNavDataChangedRule(false, kNone).Bits(), QNavDataChangedButtons.Bits());
  EXPECT_TRUE(QNavEditingChangedRule(false, kNone).Empty());
}

}  // namespace
