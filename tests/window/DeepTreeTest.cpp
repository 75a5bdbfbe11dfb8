// Deep trees of windows: what a control answers about the controls above it (the form it sits
// on, whether it shows, where it paints, its place in the tab order, where the focus goes when
// a part of the tree is freed) stays true as parents, visibility and the focus change anywhere
// above it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Fixtures.h"

namespace {

using namespace vcl;
using namespace fixtures;
using vcl::backend::RenderForm;
using vcl::backend::TestDriver;

// Changes one place in a deep tree of windows and compares what the levels report with what is
// expected. A shared chain of probes, already shown, is the start for the tests on showing,
// repainting and freeing; two helpers walk the parents to work out the answers without asking the
// controls about their form or showing state. The steps of a table run one after another on the
// same tree, while the freeing cases build a new chain each time.
constexpr int kDepth = 40;

// kDepth probes, each inside the one before, 2 pixels in from its parent's corner.
struct Chain {
  TestDriver drv;
  EventLog log;
  TForm* form = NewForm(300, 300);
  std::vector<TProbe*> level;
  explicit Chain(bool show = true) {
    TWinControl* parent = form;
    for (int i = 0; i < kDepth; ++i) {
      // Two pixels are left free on both sides of the parent: level 0 is 296 wide in a 300 wide
      // form, and level 39 is still 296 - 156 = 140 wide.
      const int size = 296 - 4 * i;
      // The form owns the probes although each sits on the one before, so freeing a level takes
      // the inner ones along through the parent link, not through ownership.
      auto* p = Place<TProbe>(parent, ("P" + std::to_string(i)).c_str(), 2, 2, size, size, form);
      p->Fill = i % 2 ? clBlue : clYellow;
      p->Log = &log;
      level.push_back(p);
      parent = p;
    }
    if (show) {
      form->Show();
      drv.Process();
    }
    // Showing the form gives a probe the focus and logs it; without this a test would find those
    // entries before its own.
    log.clear();
  }
  TProbe* Deepest() const { return level.back(); }
};

// Visible itself and up every parent, the outermost one a form that is visible.
bool ShowsByItsParents(const TControl* c) {
  for (; c->Parent(); c = c->Parent())
    if (!c->Visible()) return false;
  // A chain that was cut off ends at a probe and not at a form, so the cast gives null and nothing
  // counts as showing, however visible its levels are.
  return c->Visible() && dynamic_cast<const TCustomForm*>(c) != nullptr;
}

// Null when the topmost control is no form, which is what GetParentForm must give for a detached
// branch.
TCustomForm* OutermostForm(const TControl* c) {
  while (c->Parent()) c = c->Parent();
  return const_cast<TCustomForm*>(dynamic_cast<const TCustomForm*>(c));
}

TEST(DeepTree, ShowingAndTheFormFollowChangesAnywhereAbove) {
  Chain t;
  TForm* other = NewForm(300, 300, "Other");
  auto* hidden = Place<TProbe>(t.form, "Hidden", 0, 0, 10, 10);
  hidden->SetVisible(false);
  // Level 20: moving it takes levels 20 to 39 along while 0 to 19 stay, so one step can leave two
  // different answers in the same loop.
  TProbe* middle = t.level[kDepth / 2];
  const struct {
    const char* what;
    std::function<void()> step;
  } steps[] = {
      {"as built", [] {}},
      {"a middle level hidden", [&] { middle->Hide(); }},
      {"and shown again", [&] { middle->Show(); }},
      {"the top level hidden", [&] { t.level[0]->SetVisible(false); }},
      {"and shown again", [&] { t.level[0]->SetVisible(true); }},
      {"the middle moved into a hidden panel", [&] { middle->SetParent(hidden); }},
      {"the hidden panel shown", [&] { hidden->SetVisible(true); }},
      {"the middle moved onto a form not shown", [&] { middle->SetParent(other); }},
      {"that form shown", [&] { other->Show(); }},
      {"the first form hidden", [&] { t.form->Hide(); }},
      {"the middle taken off every parent", [&] { middle->SetParent(nullptr); }},
      {"and put back where it was", [&] { middle->SetParent(t.level[kDepth / 2 - 1]); }},
      {"the first form shown again", [&] { t.form->Show(); }},
  };
  for (const auto& s : steps) {
    s.step();
    t.drv.Process();
    for (TProbe* p : t.level) {
      SCOPED_TRACE(std::string(s.what) + ": " + p->Name());
      EXPECT_EQ(p->Showing(), ShowsByItsParents(p));
      EXPECT_EQ(p->GetParentForm(), OutermostForm(p));
      // Only one direction is checked: a showing control needs a window, but a hidden one may keep
      // the window it already had.
      if (p->Showing()) {
        EXPECT_TRUE(p->HandleAllocated());
      }
    }
  }
  delete other;
}

TEST(DeepTree, AFormFileOfNestedPanelsShowsAndPaintsEveryLevel) {
  TestDriver drv;
  RegisterFormsUnit();
  RegisterExtCtrlsUnit();
  String text = "object Deep: TForm\n  Width = 320\n  Height = 320\n";
  // Without a bevel a panel's client area starts at its own corner, so the offsets of the levels
  // simply add up. Sizes shrink by 6 a level, from 290 to 56.
  for (int i = 0; i < kDepth; ++i)
    text += "object Panel" + std::to_string(i) +
            ": TPanel\nLeft = 2\nTop = 2\nWidth = " + std::to_string(290 - 6 * i) +
            "\nHeight = " + std::to_string(290 - 6 * i) + "\nBevelOuter = bvNone\nColor = " +
            (i % 2 ? "clBlue" : "clYellow") + "\n";
  for (int i = 0; i < kDepth; ++i) text += "end\n";
  text += "end\n";
  auto* form = dynamic_cast<TForm*>(Application->CreateFormFromText(text, "deep.dfm"));
  ASSERT_NE(form, nullptr);
  form->Show();
  drv.Process();
  auto* deepest =
      dynamic_cast<TControl*>(form->FindComponent("Panel" + std::to_string(kDepth - 1)));
  ASSERT_NE(deepest, nullptr);
  EXPECT_TRUE(deepest->Showing());
  auto img = RenderForm(form);
  // Each level starts 2 pixels in from its parent's client corner.
  for (int i = 0; i < kDepth; ++i) {
    SCOPED_TRACE(i);
    // Level 0 has its corner at 2 and level 39 at 80. That pixel shows level i itself, since the
    // next level starts 2 further in.
    const int at = 2 * (i + 1);
    EXPECT_EQ(PixelAt(img.get(), at, at), i % 2 ? clBlue : clYellow);
  }
  delete form;
}

TEST(DeepTree, RepaintsDeepInsideEqualAFullRepaint) {
  Chain t;
  auto first = RenderForm(t.form);
  for (int i = 0; i < kDepth; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(PixelAt(first.get(), 2 * i + 2, 2 * i + 2), i % 2 ? clBlue : clYellow);
  }
  const struct {
    const char* what;
    std::function<void()> step;
  } steps[] = {
      {"a deep level recoloured", [&] {
         // Fill is a plain field that repaints nothing by itself, hence the Invalidate; the later
         // steps rely on the setters to mark what has to be painted again.
         t.level[kDepth - 3]->Fill = clLime;
         t.level[kDepth - 3]->Invalidate();
       }},
      {"a middle level moved", [&] { t.level[kDepth / 2]->SetLeft(10); }},
      {"a level near the top resized", [&] { t.level[3]->SetWidth(150); }},
      {"a middle level hidden", [&] { t.level[kDepth / 2 + 1]->Hide(); }},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.step();
    // Taken before the full repaint, which would otherwise refresh the areas a step had failed to
    // mark and hide the difference.
    auto now = RenderForm(t.form);
    auto full = RenderForm(t.form, true);
    ASSERT_EQ(now->Width(), full->Width());
    for (int y = 0; y < now->Height(); ++y)
      for (int x = 0; x < now->Width(); ++x)
        if ((now->ScanLine(y)[x] & 0xFFFFFF) != (full->ScanLine(y)[x] & 0xFFFFFF))
          FAIL() << "pixel " << x << "," << y << " differs from a full repaint";
  }
}

TEST(DeepTree, FreeingAPartOfTheTreeMovesTheFocusOnlyWhenItHeldIt) {
  struct Case {
    const char* what;
    int freed;            // the level freed; -1: a branch beside the focused one
    bool focusOnTheForm;  // else it stays on the deepest level
  };
  const Case cases[] = {
      {"the focused control itself", kDepth - 1, true},
      {"its parent", kDepth - 2, true},
      {"a level in the middle", kDepth / 2, true},
      {"the top level", 0, true},
      {"a branch beside it", -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Chain t;
    auto* branch = Place<TProbe>(t.level[5], "Branch", 100, 100, 20, 20, t.form);
    Place<TProbe>(branch, "Leaf", 1, 1, 10, 10, t.form);
    t.drv.Process();
    t.Deepest()->SetFocus();
    ASSERT_TRUE(t.Deepest()->Focused());
    t.log.clear();
    for (TProbe* p : t.level) p->Log = nullptr;
    // Only the levels that stay log what reaches them.
    const int kept = c.freed < 0 ? kDepth : c.freed;
    for (int i = 0; i < kept; ++i) t.level[i]->Log = &t.log;
    if (c.freed < 0) {
      delete branch;
    } else {
      delete t.level[c.freed];
    }
    EventLog expected;
    // The surviving parents are left from the inside out: with level 20 freed the log runs from
    // exit P19 to exit P0. With the top level freed, or the branch, it stays empty.
    if (c.focusOnTheForm)
      for (int i = kept - 1; i >= 0; --i) expected.push_back("exit P" + std::to_string(i));
    EXPECT_EQ(t.log, expected);
    if (c.focusOnTheForm) {
      EXPECT_EQ(FindControl(GetFocus()), t.form);
      EXPECT_EQ(t.form->ActiveControl(), nullptr);
    } else {
      EXPECT_TRUE(t.Deepest()->Focused());
      EXPECT_EQ(t.form->ActiveControl(), t.Deepest());
    }
    // Tab goes on from where the focus is, through what is left.
    t.drv.KeyPress(VK_TAB);
    TWinControl* now = FindControl(GetFocus());
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->GetParentForm(), t.form);
  }
}

TEST(DeepTree, TabOrderFollowsRemovalsMovesAndInsertions) {
  TestDriver drv;
  TForm* form = NewForm();
  std::vector<TProbe*> all;
  for (const char* n : {"A", "B", "C", "D", "E", "F"})
    all.push_back(Place<TProbe>(form, n, 0, 0, 10, 10));
  auto* panel = Place<TProbe>(form, "Panel", 100, 100, 50, 50);
  panel->SetTabStop(false);
  // Looks a probe up by its present name. A freed one must be set to null in the list first, or
  // its name would be read after its destruction.
  auto byName = [&](const std::string& n) -> TProbe* {
    if (n == "Panel") return panel;
    for (TProbe* p : all)
      if (p && p->Name() == n) return p;
    return nullptr;
  };
  // A control that leaves the form closes the gap behind it, and one that arrives goes to the end:
  // B returns from the panel as number 6, not to its old place.
  const struct {
    const char* what;
    std::function<void()> step;
    const char* order;  // the form's children in tab order
  } steps[] = {
      {"as built", [] {}, "A B C D E F Panel"},
      {"C freed", [&] { delete byName("C"); all[2] = nullptr; }, "A B D E F Panel"},
      {"E made first", [&] { byName("E")->SetTabOrder(0); }, "E A B D F Panel"},
      {"G added", [&] { all.push_back(Place<TProbe>(form, "G", 0, 0, 10, 10)); },
       "E A B D F Panel G"},
      {"F made second", [&] { byName("F")->SetTabOrder(1); }, "E F A B D Panel G"},
      {"B moved into the panel", [&] { byName("B")->SetParent(panel); }, "E F A D Panel G"},
      {"and back", [&] { byName("B")->SetParent(form); }, "E F A D Panel G B"},
      {"the last one freed", [&] { delete byName("B"); all[1] = nullptr; }, "E F A D Panel G"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.step();
    std::vector<std::string> want;
    for (size_t at = 0, end; at < std::string(s.order).size(); at = end + 1) {
      end = std::string(s.order).find(' ', at);
      if (end == std::string::npos) end = std::string(s.order).size();
      want.push_back(std::string(s.order).substr(at, end - at));
    }
    for (size_t i = 0; i < want.size(); ++i) {
      TProbe* p = byName(want[i]);
      ASSERT_NE(p, nullptr) << want[i];
      EXPECT_EQ(p->TabOrder(), static_cast<TTabOrder>(i)) << want[i];
    }
  }
  // Tab walks the same order, past the panel that is no tab stop.
  form->Show();
  drv.Process();
  std::string walked = FindControl(GetFocus())->Name();
  for (int i = 0; i < 4; ++i) {
    drv.KeyPress(VK_TAB);
    walked += " " + FindControl(GetFocus())->Name();
  }
  EXPECT_EQ(walked, "E F A D G");
  delete form;
}

}  // namespace
