#include "vcl/controls/Buttons.h"
#include "vcl/core/ScopeExit.h"
#include "vcl/core/Translation.h"

#include <algorithm>

#include "vcl/controls/ButtonsGlyphs.h"
#include "vcl/window/Forms.h"
#include "vcl/controls/StdCtrlsPublish.h"

namespace vcl {

namespace {

// Swaps the red and blue bytes, because bitmap pixels are 0xRRGGBB and TColor keeps red in the low
// byte: 0xFF8000 becomes 0x0080FF.
TColor RgbToColor(uint32_t rgb) {
  return static_cast<TColor>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

// The picture's transparent colour: its bottom-left pixel.
uint32_t TransparentPixel(const TBitmap& bmp) {
  // An empty bitmap has no last row to read, so it yields 0. The mask drops the top byte so that
  // DrawGlyph compares colours alone.
  if (bmp.Empty()) return 0;
  return bmp.ScanLine(bmp.Height() - 1)[0] & 0xFFFFFF;
}

// Weighted brightness from 0 to 255; the weights add up to 100. Pure yellow 0xFFFF00 gives 226,
// mid grey 0x808080 gives 128.
int Luminance(uint32_t px) {
  int r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
  return (r * 30 + g * 59 + b * 11) / 100;
}

}  // namespace

// --- TButtonGlyph -------------------------------------------------------------------------------

TButtonGlyph::TButtonGlyph() : FGlyph(std::make_unique<TBitmap>()) {
  FGlyph->SetOnChange(TNotifyEvent(this, &TButtonGlyph::BitmapChanged));
}
TButtonGlyph::~TButtonGlyph() = default;

// Reached when the bitmap is changed in place. During SetGlyph the flag silences it, since the
// picture count may not match the new bitmap yet.
void TButtonGlyph::BitmapChanged(TObject*) {
  if (!FAssigning && OnChange.Assigned()) OnChange(nullptr);
}

void TButtonGlyph::SetGlyph(TBitmap* Value) {
  {
    FAssigning = true;
    // Clears the flag at the end of this block even when Assign throws; otherwise later in-place
    // changes would go unreported.
    ScopeExit assigned([&] { FAssigning = false; });
    FGlyph->Assign(Value);
  }
  if (Value && !Value->Empty() && Value->Height() > 0) {
    // A strip of square pictures tells its own number of pictures.
    int n = Value->Width() / Value->Height();
    if (Value->Width() % Value->Height() == 0 && n >= 1 && n <= 4) FNumGlyphs = n;
  }
  // Raised once, after both bitmap and count are settled, so a listener that repaints sees a
  // matching pair.
  if (OnChange.Assigned()) OnChange(nullptr);
}

void TButtonGlyph::SetNumGlyphs(TNumGlyphs Value) {
  Value = std::clamp(Value, 1, 4);
  if (Value == FNumGlyphs) return;
  FNumGlyphs = Value;
  if (OnChange.Assigned()) OnChange(nullptr);
}

TSize TButtonGlyph::GlyphSize() const {
  if (FGlyph->Empty()) return {0, 0};
  return {FGlyph->Width() / FNumGlyphs, FGlyph->Height()};
}

// Works in coordinates relative to Client: first centres picture and text across the layout
// direction, then resolves Margin and Spacing along it. Margin is the distance from the edge on
// the picture's side. With width 75, a 16-pixel picture on the left, 30 pixels of text, Margin -1
// and Spacing 4, Margin becomes (75 - 50 + 1) / 2 = 13, so the picture starts at 13 and the text
// at 33.
void TButtonGlyph::CalcLayout(TCanvas* Canvas, const TRect& Client, const String& Caption,
                              TButtonLayout Layout, int Margin, int Spacing, TPoint& GlyphPos,
                              TRect& TextRect) const {
  TSize g = GlyphSize();
  TSize t{0, 0};
  if (!Caption.empty()) {
    t.cx = AccelTextWidth(Canvas, Caption);
    t.cy = Canvas->TextHeight("Wg");
  }
  int cw = Client.Width(), ch = Client.Height();
  bool horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
  TPoint gp, tp;
  if (horizontal) {
    gp.Y = (ch - g.cy + 1) / 2;
    tp.Y = (ch - t.cy + 1) / 2;
  } else {
    gp.X = (cw - g.cx + 1) / 2;
    tp.X = (cw - t.cx + 1) / 2;
  }
  // With just one of the two present there is no gap. This also replaces a Spacing of -1, so the
  // lone part is centred below instead of being put at a third of the free space.
  if (t.cx == 0 || g.cx == 0) Spacing = 0;
  int extent = horizontal ? cw : ch;
  int gsz = horizontal ? g.cx : g.cy;
  int tsz = horizontal ? t.cx : t.cy;
  if (Margin == -1) {
    if (Spacing == -1) {
      // The free space is split into three equal parts: before, between and after. For the same
      // 75, 16 and 30 that is 29 / 3 = 9, which puts the text at 34.
      Margin = (extent - (gsz + tsz)) / 3;
      Spacing = Margin;
    } else {
      Margin = (extent - (gsz + Spacing + tsz) + 1) / 2;
    }
  } else if (Spacing == -1) {
    // With a fixed margin, the text is centred in what remains beyond the picture: Margin 5 leaves
    // (75 - 21 - 30) / 2 = 12 as the gap.
    Spacing = (extent - (Margin + gsz) - tsz) / 2;
  }
  switch (Layout) {
    case blGlyphLeft:
      gp.X = Margin;
      tp.X = gp.X + g.cx + Spacing;
      break;
    case blGlyphRight:
      gp.X = cw - Margin - g.cx;
      tp.X = gp.X - Spacing - t.cx;
      break;
    case blGlyphTop:
      gp.Y = Margin;
      tp.Y = gp.Y + g.cy + Spacing;
      break;
    case blGlyphBottom:
      gp.Y = ch - Margin - g.cy;
      tp.Y = gp.Y - Spacing - t.cy;
      break;
  }
  GlyphPos = Point(Client.Left + gp.X, Client.Top + gp.Y);
  TextRect = Bounds(Client.Left + tp.X, Client.Top + tp.Y, t.cx, t.cy);
}

void TButtonGlyph::DrawGlyph(TCanvas* Canvas, int X, int Y, TButtonState State) const {
  if (FGlyph->Empty()) return;
  TSize g = GlyphSize();
  // The order of TButtonState is also the order of the pictures in the strip, so reordering the
  // enum would show the wrong pictures.
  int index = static_cast<int>(State);
  // Without a picture of its own, a state shows the up picture (bsExclusive the down one
  // when there is one).
  if (State == bsExclusive && FNumGlyphs < 4) index = FNumGlyphs >= 3 ? 2 : 0;
  if (index >= FNumGlyphs) index = 0;
  bool emboss = State == bsDisabled && FNumGlyphs < 2;
  // Taken from the whole strip, so its bottom-left pixel decides the transparent colour for every
  // picture in it.
  uint32_t transparent = TransparentPixel(*FGlyph);
  auto draw = [&](int dx, int dy, TColor mono) {
    for (int y = 0; y < g.cy; ++y) {
      const uint32_t* row = FGlyph->ScanLine(y);
      for (int x = 0; x < g.cx; ++x) {
        // Skips the pictures to the left: with 16-pixel pictures, index 1 reads columns 16 to 31.
        uint32_t px = row[index * g.cx + x] & 0xFFFFFF;
        if (px == transparent) continue;
        if (mono != clNone) {
          // The embossed picture keeps only the darker pixels as its shape.
          if (Luminance(px) >= 0xC0) continue;
          Canvas->SetPixel(X + x + dx, Y + y + dy, mono);
        } else {
          Canvas->SetPixel(X + x + dx, Y + y + dy, RgbToColor(px));
        }
      }
    }
  };
  if (emboss) {
    // The highlight copy goes first, one pixel down and right; the shadow copy then covers it
    // except along the lower right edges, which gives the engraved look.
    draw(1, 1, clBtnHighlight);
    draw(0, 0, clBtnShadow);
  } else {
    draw(0, 0, clNone);
  }
}

TRect TButtonGlyph::Draw(TCanvas* Canvas, const TRect& Client, const String& Caption,
                         TButtonLayout Layout, int Margin, int Spacing, TButtonState State,
                         bool Pressed) const {
  TPoint gp;
  TRect tr;
  CalcLayout(Canvas, Client, Caption, Layout, Margin, Spacing, gp, tr);
  // Shifted after the layout, so picture and caption move together and the returned rectangle is
  // where the caption was really drawn.
  if (Pressed) {
    OffsetRect(tr, 1, 1);
    gp.X += 1;
    gp.Y += 1;
  }
  DrawGlyph(Canvas, gp.X, gp.Y, State);
  if (!Caption.empty()) {
    if (State == bsDisabled)
      DrawDisabledAccelText(Canvas, tr.Left, tr.Top, Caption);
    else
      DrawAccelText(Canvas, tr.Left, tr.Top, Caption);
  }
  return tr;
}

// --- TSpeedButton -------------------------------------------------------------------------------

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks};
  SetBounds(0, 0, 23, 22);
  SetParentFont(true);
  FGlyph.OnChange = TNotifyEvent(this, &TSpeedButton::GlyphChanged);
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::GlyphChanged(TObject*) {
  Invalidate();
}

void TSpeedButton::SetAllowAllUp(bool Value) {
  if (FAllowAllUp == Value) return;
  FAllowAllUp = Value;
  // Passes the new value on to the rest of the group, so that its members agree on whether all of
  // them may be up.
  UpdateExclusive();
}

void TSpeedButton::SetGroupIndex(int Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  // On joining a group, this button's AllowAllUp overrides that of the members, and if this button
  // is down, a member that was down goes up.
  UpdateExclusive();
}

// Without a group, a request to go down becomes a request to go up. Past the equality test, a
// button that is down can only be asked to go up, which is refused unless AllowAllUp is set; it
// then goes up when another member goes down, through UpdateExclusive.
void TSpeedButton::SetDown(bool Value) {
  if (FGroupIndex == 0) Value = false;
  if (Value == FDown) return;
  if (FDown && !FAllowAllUp) return;
  FDown = Value;
  if (Value) {
    // Must run before FState is overwritten. A button already drawn pressed by the mouse is not
    // repainted here; MouseUp does that.
    if (FState == bsUp) Invalidate();
    FState = bsExclusive;
  } else {
    FState = bsUp;
    Invalidate();
  }
  if (Value) UpdateExclusive();
}

void TSpeedButton::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  Invalidate();
}

void TSpeedButton::SetGlyph(TBitmap* Value) {
  FGlyph.SetGlyph(Value);
}
void TSpeedButton::SetNumGlyphs(TNumGlyphs Value) {
  FGlyph.SetNumGlyphs(Value);
}

void TSpeedButton::SetLayout(TButtonLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TSpeedButton::SetMargin(int Value) {
  // -1 means centred and is the lowest value accepted; anything below it is ignored.
  if (FMargin == Value || Value < -1) return;
  FMargin = Value;
  Invalidate();
}

void TSpeedButton::SetSpacing(int Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  Invalidate();
}

void TSpeedButton::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  Invalidate();
}

// Group membership means the same parent and the same nonzero GroupIndex. The siblings' fields are
// written directly, because SetDown(false) would refuse to raise a button while AllowAllUp is off.
void TSpeedButton::UpdateExclusive() {
  // Tells the other buttons of the group that this one went down.
  if (FGroupIndex == 0 || !Parent()) return;
  TWinControl* parent = Parent();
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* other = dynamic_cast<TSpeedButton*>(parent->Controls(i));
    if (!other || other == this || other->FGroupIndex != FGroupIndex) continue;
    if (FDown && other->FDown) {
      other->FDown = false;
      other->FState = bsUp;
      other->Invalidate();
    }
    // Copied even when this button is up, since SetAllowAllUp and SetGroupIndex rely on it.
    other->FAllowAllUp = FAllowAllUp;
  }
}

void TSpeedButton::Loaded() {
  inherited::Loaded();
  // Rebuilds the press state from the loaded properties; disabled takes precedence over down.
  if (!Enabled())
    FState = bsDisabled;
  else if (FDown)
    FState = bsExclusive;
}

void TSpeedButton::Click() {
  inherited::Click();
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && Enabled()) {
    // A button that is down already keeps its look, but the press is still tracked so that the
    // release can raise it or click it.
    if (!FDown) {
      FState = bsDown;
      Invalidate();
    }
    FDragging = true;
  }
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
  inherited::MouseMove(Shift, X, Y);
  if (!FDragging) return;
  // Leaving the button during a press shows it released, and coming back shows it pressed again.
  // For a button that is down both cases give bsExclusive, so nothing is repainted.
  TButtonState next = FDown ? bsExclusive : bsUp;
  if (X >= 0 && X < ClientWidth() && Y >= 0 && Y <= ClientHeight())
    next = FDown ? bsExclusive : bsDown;
  if (next != FState) {
    FState = next;
    Invalidate();
  }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  inherited::MouseUp(Button, Shift, X, Y);
  if (!FDragging) return;
  // Cleared before Click runs, so a handler does not find the button still tracking a press.
  FDragging = false;
  bool doClick = X >= 0 && X < ClientWidth() && Y >= 0 && Y <= ClientHeight();
  if (FGroupIndex == 0) {
    FState = bsUp;
    FMouseInControl = FMouseInControl && doClick;
    Invalidate();
  } else if (doClick) {
    // May leave the button down when AllowAllUp is off; the click is still raised.
    SetDown(!FDown);
    // Going from bsDown to bsExclusive adds the dithered face, and SetDown does not repaint for
    // that change.
    if (FDown) Invalidate();
  } else {
    if (FDown) FState = bsExclusive;
    Invalidate();
  }
  // Comes last, so that an OnClick handler reads the new value of Down.
  if (doClick) Click();
}

void TSpeedButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_ENABLEDCHANGED:
      inherited::Dispatch(Message);
      FState = !Enabled() ? bsDisabled : (FDown ? bsExclusive : bsUp);
      FDragging = false;
      Invalidate();
      return;
    case CM_MOUSEENTER:
      inherited::Dispatch(Message);
      if (!FMouseInControl && Enabled()) {
        FMouseInControl = true;
        // Hovering changes the frame of flat buttons alone, so others need no repaint.
        if (FFlat) Invalidate();
      }
      return;
    case CM_MOUSELEAVE:
      inherited::Dispatch(Message);
      if (FMouseInControl) {
        FMouseInControl = false;
        if (FFlat) Invalidate();
      }
      return;
    case WM_LBUTTONDBLCLK:
      inherited::Dispatch(Message);
      if (FDown) DblClick();
      return;
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      inherited::Dispatch(Message);
      Invalidate();
      return;
    case WM_CANCELMODE:
    case CM_CANCELMODE:
      // Abandons the press without a click: once FDragging is false, a later MouseUp returns
      // early. The message still goes on to the base class.
      if (FDragging) {
        FDragging = false;
        FState = FDown ? bsExclusive : bsUp;
        Invalidate();
      }
      break;
    default:
      break;
  }
  inherited::Dispatch(Message);
}

void TSpeedButton::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  // Brings the press state in line with Enabled at drawing time too, in case the two have drifted
  // apart.
  if (!Enabled()) {
    FState = bsDisabled;
    FDragging = false;
  } else if (FState == bsDisabled) {
    FState = FDown ? bsExclusive : bsUp;
  }
  bool pressed = FState == bsDown || FState == bsExclusive;
  if (!FFlat) {
    DrawButtonFace(c, r, pressed);
    // Odd rows start one pixel off from even ones, which makes a checkerboard. It is drawn before
    // the picture and caption so that they stay on top.
    if (FState == bsExclusive) {
      // A button that stays down shows the classic dithered face.
      for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left + ((y + r.Left) & 1); x < r.Right; x += 2)
          c->SetPixel(x, y, clBtnHighlight);
    }
  } else {
    if (!FTransparent) {
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(clBtnFace);
      c->FillRect(r);
    }
    // Pressed wins over hover: the shadow colour on the top and left looks sunken, the swapped
    // colours look raised.
    TRect frame = r;
    if (pressed)
      Frame3D(c, frame, clBtnShadow, clBtnHighlight, 1);
    else if (FMouseInControl && Enabled())
      Frame3D(c, frame, clBtnHighlight, clBtnShadow, 1);
  }
  c->SetFont(Font());
  c->Brush()->SetStyle(bsClear);
  TRect inner = ClientRect();
  // Keeps the content off the one-pixel edge. At the default 23x22 this leaves 21x20, so a 16x16
  // picture without caption lands at (4, 3).
  InflateRect(inner, -1, -1);
  FGlyph.Draw(c, inner, Caption(), FLayout, FMargin, FSpacing, FState, pressed);
}

// --- TBitBtn ------------------------------------------------------------------------------------

namespace {

// Translated where they are shown.
const char* const kKindCaptions[] = {"",           N_("OK"),      N_("Cancel"), N_("&Help"),
                                     N_("&Yes"),   N_("&No"),     N_("&Close"), N_("Abort"),
                                     N_("&Retry"), N_("&Ignore"), N_("&All")};
const TModalResult kKindResults[] = {mrNone, mrOk,    mrCancel, mrNone,   mrYes, mrNo,
                                     mrNone, mrAbort, mrRetry,  mrIgnore, mrAll};

}  // namespace

void GetKindGlyph(TBitBtnKind Kind, TBitmap* Target) {
  const glyphart::Art* art = glyphart::KindArt(Kind);
  if (!art) {
    // A kind without art empties the target, so no earlier picture is left in it.
    Target->SetSize(0, 0);
    return;
  }
  Target->SetSize(art->Width, art->Height);
  for (int y = 0; y < art->Height; ++y) {
    uint32_t* row = Target->ScanLine(y);
    for (int x = 0; x < art->Width; ++x) row[x] = 0xFF000000u | glyphart::ColorOf(art->Rows[y][x]);
  }
}

String TBitBtn::KindCaption(TBitBtnKind Kind) {
  return Tr(kKindCaptions[Kind]);
}
TModalResult TBitBtn::KindModalResult(TBitBtnKind Kind) {
  return kKindResults[Kind];
}

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner) {
  FGlyph.OnChange = TNotifyEvent(this, &TBitBtn::GlyphChanged);
}

TBitBtn::~TBitBtn() = default;

TBitBtnKind TBitBtn::Kind() const {
  // A changed picture hides the stored kind without erasing it.
  return FModifiedGlyph ? bkCustom : FKind;
}

void TBitBtn::SetKind(TBitBtnKind Value) {
  // Setting the same kind again is not a no-op after the picture was changed: it brings the
  // built-in picture back.
  if (Value == FKind && !FModifiedGlyph) return;
  if (Value != bkCustom) {
    SetDefault(Value == bkOK || Value == bkYes);
    SetCancel(Value == bkCancel || Value == bkNo);
    // A caption read from the form file before the kind stays.
    bool loading = ComponentState().Contains(csLoading);
    // A caption that is empty or equals the component's name counts as not chosen, so the kind's
    // caption replaces it even while loading.
    if ((!loading || Caption().empty() || Caption() == Name()) && !KindCaption(Value).empty())
      SetCaption(KindCaption(Value));
    SetModalResult(KindModalResult(Value));
    TBitmap bmp;
    GetKindGlyph(Value, &bmp);
    TNotifyEvent keep = FGlyph.OnChange;
    // Muted because GlyphChanged would mark the built-in picture as the user's own and turn the
    // button into bkCustom.
    FGlyph.OnChange = nullptr;
    FGlyph.SetGlyph(&bmp);
    // SetGlyph may have derived a count from the bitmap's proportions; a built-in picture is a
    // single one.
    FGlyph.SetNumGlyphs(1);
    FGlyph.OnChange = keep;
    FModifiedGlyph = false;
  }
  FKind = Value;
  Invalidate();
}

bool TBitBtn::IsCustomCaption() const {
  return Kind() == bkCustom || Caption() != KindCaption(FKind);
}

// Also runs when the bitmap returned by Glyph() is modified in place, not just after SetGlyph.
void TBitBtn::GlyphChanged(TObject*) {
  // A picture of its own makes the button a custom one.
  FModifiedGlyph = true;
  Invalidate();
}

void TBitBtn::SetGlyph(TBitmap* Value) {
  FGlyph.SetGlyph(Value);
}
void TBitBtn::SetNumGlyphs(TNumGlyphs Value) {
  if (Value == FGlyph.NumGlyphs()) return;
  TNotifyEvent keep = FGlyph.OnChange;
  // Changing the count alone must not make the button custom, so the event is muted and the
  // repaint is requested directly.
  FGlyph.OnChange = nullptr;
  FGlyph.SetNumGlyphs(Value);
  FGlyph.OnChange = keep;
  Invalidate();
}

void TBitBtn::SetLayout(TButtonLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TBitBtn::SetMargin(int Value) {
  if (FMargin == Value || Value < -1) return;
  FMargin = Value;
  Invalidate();
}

void TBitBtn::SetSpacing(int Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  Invalidate();
}

void TBitBtn::Click() {
  if (Kind() == bkClose) {
    if (TCustomForm* form = vcl::GetParentForm(this)) form->Close();
    // Calls TControl's version to raise the event without TButton's handling of the modal result.
    TControl::Click();
    return;
  }
  if (Kind() == bkHelp) {
    // No help system: only the event.
    TControl::Click();
    return;
  }
  inherited::Click();
}

void TBitBtn::PaintContent(const TRect& Face) {
  TCanvas* c = Canvas();
  c->SetFont(Font());
  c->Brush()->SetStyle(bsClear);
  // Derived afresh for each paint, with disabled ahead of pressed; bsExclusive does not occur
  // because this button has no group.
  TButtonState state = !Enabled() ? bsDisabled : (FPressed ? bsDown : bsUp);
  FGlyph.Draw(c, Face, Caption(), FLayout, FMargin, FSpacing, state, FPressed);
}

// --- Registration -------------------------------------------------------------------------------

VCL_PUBLISHED(TSpeedButton, TGraphicControl) {
  p.Property("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp).Default(false);
  publish::Anchors(p);
  publish::BiDiMode(p);
  p.Property("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex).Default(0);
  p.Property("Down", &TSpeedButton::Down, &TSpeedButton::SetDown).Default(false);
  publish::Caption(p);
  publish::Constraints(p);
  publish::Enabled(p);
  p.Property("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat).Default(false);
  publish::Font(p);
  p.Property("Glyph", &TSpeedButton::Glyph, &TSpeedButton::SetGlyph).Stored([](TSpeedButton& b) {
    return !b.Glyph()->Empty();
  });
  p.Property("Layout", &TSpeedButton::Layout, &TSpeedButton::SetLayout).Default(blGlyphLeft);
  p.Property("Margin", &TSpeedButton::Margin, &TSpeedButton::SetMargin).Default(-1);
  p.Property("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs).Default(1);
  publish::ParentBiDiMode(p);
  publish::ParentFont(p);
  publish::ParentShowHint(p);
  publish::ShowHint(p);
  p.Property("Spacing", &TSpeedButton::Spacing, &TSpeedButton::SetSpacing).Default(4);
  p.Property("Transparent", &TSpeedButton::Transparent, &TSpeedButton::SetTransparent)
      .Default(true);
  publish::Visible(p);
  publish::MouseEvents(p);
}

VCL_PUBLISHED(TBitBtn, TButton) {
  p.Property("Glyph", &TBitBtn::Glyph, &TBitBtn::SetGlyph).Stored([](TBitBtn& b) {
    // The picture of a built-in kind is not stored, since SetKind recreates it.
    return b.IsCustom() && !b.Glyph()->Empty();
  });
  p.Property("Kind", &TBitBtn::Kind, &TBitBtn::SetKind).Default(bkCustom);
  p.Property("Layout", &TBitBtn::Layout, &TBitBtn::SetLayout).Default(blGlyphLeft);
  p.Property("Margin", &TBitBtn::Margin, &TBitBtn::SetMargin).Default(-1);
  p.Property("NumGlyphs", &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs).Default(1);
  p.Property("Style", &TBitBtn::Style, &TBitBtn::SetStyle).Default(bsAutoDetect);
  p.Property("Spacing", &TBitBtn::Spacing, &TBitBtn::SetSpacing).Default(4);
}

void RegisterButtonsUnit() {
  ClassInfoOf<TSpeedButton>();
  ClassInfoOf<TBitBtn>();
}

}  // namespace vcl
