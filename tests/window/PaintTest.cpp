// Compositing: z-order among siblings for painting and hit-testing, clipping to the
// parents, invalidation (incremental repaints equal a full repaint), the non-client area,
// alignment, and a rendered form saved as PNG.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <utility>

#include "Fixtures.h"

namespace {

using namespace vcl;
using namespace fixtures;
using vcl::backend::RenderForm;
using vcl::backend::TestDriver;

bool SameImage(TBitmap* a, TBitmap* b) {
  if (a->Width() != b->Width() || a->Height() != b->Height()) return false;
  for (int y = 0; y < a->Height(); ++y)
    for (int x = 0; x < a->Width(); ++x)
      if ((a->ScanLine(y)[x] & 0xFFFFFF) != (b->ScanLine(y)[x] & 0xFFFFFF)) return false;
  return true;
}

struct Overlap {
  TestDriver drv;
  EventLog log;
  TForm* form = NewForm(200, 100);
  TProbe* red = Place<TProbe>(form, "Red", 10, 10, 80, 50);
  TProbe* blue = Place<TProbe>(form, "Blue", 50, 30, 80, 50);  // created later: on top
  Overlap() {
    red->Fill = clRed;
    blue->Fill = clBlue;
    red->Log = blue->Log = &log;
    form->Show();
    drv.Process();
    log.clear();
  }
};

TEST(Paint, SiblingsPaintInZOrderAndBringToFrontRaisesOne) {
  Overlap o;
  auto before = RenderForm(o.form);
  EXPECT_EQ(PixelAt(before.get(), 60, 40), clBlue);  // the overlap
  EXPECT_EQ(PixelAt(before.get(), 20, 20), clRed);
  EXPECT_EQ(PixelAt(before.get(), 120, 70), clBlue);
  EXPECT_EQ(PixelAt(before.get(), 5, 5), ColorToRGB(clBtnFace));  // the form's background

  o.red->BringToFront();
  auto after = RenderForm(o.form);
  EXPECT_EQ(PixelAt(after.get(), 60, 40), clRed);
  EXPECT_EQ(PixelAt(after.get(), 120, 70), clBlue);
  // What the incremental repaint produced is what a full repaint produces.
  auto full = RenderForm(o.form, true);
  EXPECT_TRUE(SameImage(after.get(), full.get()));

  o.red->SendToBack();
  auto back = RenderForm(o.form);
  EXPECT_EQ(PixelAt(back.get(), 60, 40), clBlue);
}

TEST(Paint, TheTopmostSiblingIsHitFirst) {
  Overlap o;
  o.red->SetTabStop(false);
  o.blue->SetTabStop(false);
  o.drv.Click(60, 40);
  EXPECT_EQ(o.log.front(), "mousedown Blue 10,10");
  o.log.clear();
  o.red->BringToFront();
  o.drv.Click(60, 40);
  EXPECT_EQ(o.log.front(), "mousedown Red 50,30");
  o.log.clear();
  o.drv.Click(5, 5);  // the form itself
  EXPECT_TRUE(o.log.empty());
}

TEST(Paint, HiddenAndDisabledControlsLetTheClickThrough) {
  Overlap o;
  o.blue->SetEnabled(false);
  o.drv.Click(60, 40);
  EXPECT_EQ(o.log.front(), "mousedown Red 50,30");
  o.log.clear();
  o.blue->SetEnabled(true);
  o.blue->SetVisible(false);
  auto img = RenderForm(o.form);
  EXPECT_EQ(PixelAt(img.get(), 120, 70), ColorToRGB(clBtnFace));
  o.drv.Click(60, 40);
  EXPECT_EQ(o.log.front(), "mousedown Red 50,30");
}

TEST(Paint, ChildrenAreClippedToTheirParentsClientArea) {
  TestDriver drv;
  TForm* form = NewForm(200, 100);
  auto* panel = Place<TProbe>(form, "Panel", 20, 20, 60, 40);
  panel->Fill = clYellow;
  auto* child = Place<TProbe>(panel, "Child", 40, 20, 60, 60, form);  // sticks out
  child->Fill = clGreen;
  form->Show();
  auto img = RenderForm(form);
  EXPECT_EQ(PixelAt(img.get(), 25, 25), clYellow);
  EXPECT_EQ(PixelAt(img.get(), 70, 50), clGreen);                // inside the panel
  EXPECT_EQ(PixelAt(img.get(), 90, 50), ColorToRGB(clBtnFace));  // right of the panel
  EXPECT_EQ(PixelAt(img.get(), 70, 70), ColorToRGB(clBtnFace));  // below the panel
  // Moving the panel repaints both where it was and where it is.
  panel->SetLeft(100);
  auto moved = RenderForm(form);
  EXPECT_EQ(PixelAt(moved.get(), 25, 25), ColorToRGB(clBtnFace));
  EXPECT_EQ(PixelAt(moved.get(), 105, 25), clYellow);
  EXPECT_EQ(PixelAt(moved.get(), 150, 50), clGreen);
  auto full = RenderForm(form, true);
  EXPECT_TRUE(SameImage(moved.get(), full.get()));
}

TEST(Paint, InvalidateRepaintsOnlyWhenTheQueueRuns) {
  Overlap o;
  RenderForm(o.form);
  const int before = o.red->Paints;
  o.red->Invalidate();
  o.red->Invalidate();
  EXPECT_EQ(o.red->Paints, before);
  o.drv.Process();
  EXPECT_EQ(o.red->Paints, before + 1);  // two invalidations, one paint
  o.red->Repaint();
  EXPECT_EQ(o.red->Paints, before + 2);  // Repaint paints at once
  o.blue->Fill = clLime;
  o.blue->Invalidate();
  auto img = RenderForm(o.form);
  EXPECT_EQ(PixelAt(img.get(), 60, 40), clLime);
}

TEST(Paint, WhatAWindowCouldNotShowGoesWithTheNextPresent) {
  Overlap o;
  auto& backend = o.drv.Backend();
  const auto surface = backend.ActiveSurface();
  auto presentedAfter = [&](TProbe* p) {
    p->Invalidate();
    o.drv.Process();
    return backend.Surface(surface)->LastDirty;
  };
  const TRect redPart = presentedAfter(o.red);
  const TRect bluePart = presentedAfter(o.blue);
  ASSERT_FALSE(redPart == bluePart);
  const int presents = backend.Surface(surface)->PresentCount;

  backend.SetPresentFails(true);
  presentedAfter(o.red);
  EXPECT_EQ(backend.Surface(surface)->PresentCount, presents);
  backend.SetPresentFails(false);
  TRect both;
  UnionRect(both, redPart, bluePart);
  EXPECT_EQ(presentedAfter(o.blue), both);
  EXPECT_EQ(backend.Surface(surface)->PresentCount, presents + 1);
  // Once shown, the part is not handed over again.
  EXPECT_EQ(presentedAfter(o.blue), bluePart);
}

TEST(Paint, WhatAnOpaqueControlCoversIsNotPaintedUntilItIsUncovered) {
  TestDriver drv;
  TForm* form = NewForm(200, 100);
  auto* below = Place<TProbe>(form, "Below", 10, 10, 80, 50);
  auto* cover = Place<TProbe>(form, "Cover", 20, 20, 40, 20);  // inside Below, on top
  below->Fill = clRed;
  cover->Fill = clBlue;
  cover->SetControlStyle(cover->ControlStyle() + csOpaque);  // it paints all of its pixels
  form->Show();
  RenderForm(form);
  // Painting the cover again paints nothing below it.
  const int belowPaints = below->Paints, coverPaints = cover->Paints;
  cover->Fill = clLime;
  cover->Invalidate();
  auto img = RenderForm(form);
  EXPECT_EQ(below->Paints, belowPaints);
  EXPECT_EQ(cover->Paints, coverPaints + 1);
  EXPECT_EQ(PixelAt(img.get(), 30, 30), clLime);
  // Below changes under it: the part around the cover shows it, the cover stays on top.
  below->Fill = clYellow;
  below->Invalidate();
  img = RenderForm(form);
  EXPECT_EQ(PixelAt(img.get(), 15, 15), clYellow);
  EXPECT_EQ(PixelAt(img.get(), 30, 30), clLime);
  EXPECT_TRUE(SameImage(img.get(), RenderForm(form, true).get()));
  // Hidden or moved away, the cover uncovers what is below it as it is now.
  cover->SetVisible(false);
  img = RenderForm(form);
  EXPECT_EQ(PixelAt(img.get(), 30, 30), clYellow);
  cover->SetVisible(true);
  below->Fill = clRed;
  below->Invalidate();
  cover->SetLeft(120);
  img = RenderForm(form);
  EXPECT_EQ(PixelAt(img.get(), 30, 30), clRed);
  EXPECT_EQ(PixelAt(img.get(), 130, 30), clLime);
  EXPECT_TRUE(SameImage(img.get(), RenderForm(form, true).get()));
}

TEST(Paint, GraphicControlsPaintOnTheirParentBelowWindowedSiblings) {
  struct TSquare : TGraphicControl {
    using TGraphicControl::TGraphicControl;
    TColor C = clPurple;
    void Paint() override {
      Canvas()->Brush()->SetColor(C);
      Canvas()->FillRect(ClientRect());
    }
  };
  TestDriver drv;
  TForm* form = NewForm(200, 100);
  auto* win = Place<TProbe>(form, "Win", 10, 10, 50, 50);
  win->Fill = clTeal;
  auto* sq = Place<TSquare>(form, "Sq", 30, 30, 50, 50);  // later, but not a window
  form->Show();
  sq->BringToFront();
  auto img = RenderForm(form);
  EXPECT_EQ(PixelAt(img.get(), 40, 40), clTeal);    // windows stay above graphic controls
  EXPECT_EQ(PixelAt(img.get(), 70, 70), clPurple);  // the graphic control's own part
}

// A graphic control whose painting frees a sibling painted after it (an event handler that
// deletes a control): the sibling is passed over, and nothing of it is read once it is gone.
TEST(Paint, AGraphicControlFreedByAnEarlierOnesPaintingIsPassedOver) {
  struct TSquare : TGraphicControl {
    using TGraphicControl::TGraphicControl;
    TColor C = clPurple;
    TControl* Victim = nullptr;
    void Paint() override {
      Canvas()->Brush()->SetColor(C);
      Canvas()->FillRect(ClientRect());
      delete std::exchange(Victim, nullptr);
    }
  };
  TestDriver drv;
  TForm* form = NewForm(200, 100);
  auto* first = Place<TSquare>(form, "First", 10, 10, 40, 40);
  auto* second = Place<TSquare>(form, "Second", 60, 10, 40, 40);
  second->C = clLime;
  first->Victim = second;
  form->Show();
  auto img = RenderForm(form);
  EXPECT_EQ(PixelAt(img.get(), 20, 20), clPurple);
  EXPECT_EQ(form->ControlCount(), 1);
}

TEST(Paint, BorderAndScrollBarShrinkTheClientArea) {
  struct TBoxed : TProbe {
    using TProbe::TProbe;
    void CreateParams(TCreateParams& p) override {
      TProbe::CreateParams(p);
      p.Style |= WS_BORDER | WS_VSCROLL;
    }
  };
  TestDriver drv;
  TForm* form = NewForm(200, 100);
  auto* box = Place<TBoxed>(form, "Box", 10, 10, 100, 50);
  box->Fill = clWhite;
  EXPECT_EQ(box->ClientWidth(), 100 - 2 - GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(box->ClientHeight(), 48);
  form->Show();
  auto img = RenderForm(form);
  EXPECT_EQ(PixelAt(img.get(), 10, 10), ColorToRGB(clWindowFrame));  // the border
  EXPECT_EQ(PixelAt(img.get(), 20, 20), clWhite);
  EXPECT_NE(PixelAt(img.get(), 100, 30), clWhite);  // the scroll bar
  ShowScrollBar(box->Handle(), SB_VERT, false);
  EXPECT_EQ(box->ClientWidth(), 98);
  auto img2 = RenderForm(form);
  EXPECT_EQ(PixelAt(img2.get(), 100, 30), clWhite);
}

TEST(Paint, AlignedChildrenFillTheEdgesAndFollowTheParentsSize) {
  TestDriver drv;
  TForm* form = NewForm(200, 100);
  auto* top = Place<TProbe>(form, "Top", 0, 0, 10, 20);
  auto* left = Place<TProbe>(form, "Left", 0, 0, 30, 10);
  auto* client = Place<TProbe>(form, "Client", 0, 0, 10, 10);
  top->SetAlign(alTop);
  left->SetAlign(alLeft);
  client->SetAlign(alClient);
  EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 200, 20));
  EXPECT_EQ(left->BoundsRect(), Rect(0, 20, 30, 100));
  EXPECT_EQ(client->BoundsRect(), Rect(30, 20, 200, 100));
  form->SetClientSize(300, 150);
  EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 300, 20));
  EXPECT_EQ(client->BoundsRect(), Rect(30, 20, 300, 150));
  auto* anchored = Place<TProbe>(form, "Anchored", 250, 120, 40, 20);
  anchored->SetAlign(alNone);
  anchored->SetAnchors({akRight, akBottom});
  form->SetClientSize(400, 200);
  EXPECT_EQ(anchored->BoundsRect(), Rect(350, 170, 390, 190));
}

TEST(Paint, ARenderedFormSavedAsPngReadsBackTheSame) {
  Overlap o;
  auto img = RenderForm(o.form);
  const std::string path =
      (std::filesystem::temp_directory_path() / "ombrix_controls_render.png").string();
  vcl::backend::SaveFormToPng(o.form, path);
  TBitmap back;
  back.LoadFromFile(path);
  std::remove(path.c_str());
  ASSERT_EQ(back.Width(), 200);
  ASSERT_EQ(back.Height(), 100);
  EXPECT_TRUE(SameImage(img.get(), &back));
  EXPECT_EQ(PixelAt(&back, 60, 40), clBlue);
}

TEST(Paint, RenderingAFormThatIsNotShownIsAnError) {
  TestDriver drv;
  TForm* form = NewForm();
  EXPECT_THROW(RenderForm(form), vcl::Exception);
}

}  // namespace
