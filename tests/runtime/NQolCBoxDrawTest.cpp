// Drawing of the drop-down column list, read from the rendered pixels of a form on the
// headless backend.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "runtime/NQolCBox.h"
#include "vcl/window/Forms.h"
#include "vcl/graphics/Graphics.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/window/Windows.h"
#include "vcl/backend/Headless.h"
#include "vcl/testing/TestDriver.h"

namespace ombrix {
namespace {

using vcl::ColorToPixel;
using vcl::TColor;

class DrawTest : public testing::Test {
 protected:
  void SetUp() override {
    form = new vcl::TForm(vcl::Application);
    form->SetBounds(0, 0, 600, 400);
    combo = new TNQolumnComboBox(form);
    combo->SetParent(form);
    combo->SetBounds(10, 10, 145, 25);
    combo->SetListWidth(404);  // a client area 400 pixels wide
    form->Show();
    drv.Process();
    list = combo->ListBox();
    vcl::TCanvas* c = list->Canvas();
    c->SetFont(list->Font());
    vcl::TTextMetric tm;
    vcl::GetTextMetrics(c->Handle(), tm);
    A = tm.tmAveCharWidth;
    ASSERT_GT(A, 0);
  }

  void Columns(std::initializer_list<const char*> defs) {
    combo->Columns()->ColDefs()->Clear();
    for (const char* d : defs) combo->Columns()->ColDefs()->Add(d);
  }
  void Items(std::initializer_list<const char*> items) {
    combo->GetItems()->Clear();
    for (const char* s : items) {
      String item = s;
      for (char& ch : item)
        if (ch == '>') ch = '\t';
      combo->GetItems()->Add(item);
    }
  }
  // Opens the list anew, so that it takes the height of its items (the focus stays in the
  // edit field, so no row has a focus rectangle), and renders the form.
  void Render(int selected = -1) {
    combo->SetDroppedDown(false);
    combo->SetDroppedDown(true);
    combo->SetItemIndex(selected);
    list->Invalidate();
    drv.Process();
    picture = vcl::backend::RenderForm(form, true);
    origin = vcl::backend::TestDriver::ToWindow(list, {0, 0}, nullptr);
  }
  // The pixel at a point of the list's client area.
  uint32_t Pixel(int x, int y) const { return picture->ScanLine(origin.Y + y)[origin.X + x]; }
  // The pixels of one pixel row of a list row, x from 0 to width - 1.
  std::vector<uint32_t> Line(int row, int y, int width) const {
    std::vector<uint32_t> line;
    for (int x = 0; x < width; ++x) line.push_back(Pixel(x, row * 16 + y));
    return line;
  }
  // Colours found in a rectangle of the client area.
  std::set<uint32_t> ColorsIn(int left, int top, int right, int bottom) const {
    std::set<uint32_t> colors;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) colors.insert(Pixel(x, y));
    return colors;
  }
  // The first x in [left, right) of row whose column holds a pixel other than background.
  int FirstInk(int row, int left, int right, uint32_t background) const {
    for (int x = left; x < right; ++x)
      for (int y = 0; y < 16; ++y)
        if (Pixel(x, row * 16 + y) != background) return x;
    return -1;
  }
  int InkCount(int row, int left, int right, uint32_t background) const {
    int n = 0;
    for (int x = left; x < right; ++x)
      for (int y = 0; y < 16; ++y)
        if (Pixel(x, row * 16 + y) != background) ++n;
    return n;
  }
  int TextWidth(const String& s) const {
    vcl::TCanvas* c = list->Canvas();
    c->SetFont(list->Font());
    return c->TextWidth(s);
  }

  const uint32_t window = ColorToPixel(vcl::clWindow);
  const uint32_t highlight = ColorToPixel(vcl::clHighlight);
  const uint32_t highlightText = ColorToPixel(vcl::clHighlightText);
  const uint32_t btnFace = ColorToPixel(vcl::clBtnFace);
  const uint32_t btnShadow = ColorToPixel(vcl::clBtnShadow);
  const uint32_t red = ColorToPixel(vcl::clRed);
  const uint32_t text = ColorToPixel(vcl::clWindowText);

  vcl::backend::TestDriver drv;
  vcl::TForm* form = nullptr;
  TNQolumnComboBox* combo = nullptr;
  TCBList* list = nullptr;
  int A = 0;
  std::unique_ptr<vcl::TBitmap> picture;
  vcl::TPoint origin;
};

// Expected colour of each x of a pixel row: cells, separators and background pixels.
std::vector<uint32_t> Layout(const std::vector<std::pair<int, uint32_t>>& runs) {
  std::vector<uint32_t> line;
  for (const auto& [count, color] : runs)
    line.insert(line.end(), static_cast<size_t>(count), color);
  return line;
}

TEST_F(DrawTest, CellsSeparatorsAndBackgroundPixelsOfASelectedColumnRow) {
  Columns({"10 L 0", "5 L 0", "8 L 0"});
  Items({">>", ">>"});
  Render(0);
  const int w0 = 10 * A, w1 = 5 * A, w2 = 8 * A;
  // Only the cells are highlighted; separators keep their colour and the pixel after each
  // separator, like the area right of the last cell, stays in the list's colour.
  const std::vector<uint32_t> selected = Layout({{w0 - 1, highlight},
                                                 {1, btnFace},
                                                 {1, window},
                                                 {w1 - 1, highlight},
                                                 {1, btnFace},
                                                 {1, window},
                                                 {w2, highlight},
                                                 {400 - (w0 + w1 + w2 + 2), window}});
  for (int y : {0, 7, 15}) EXPECT_EQ(Line(0, y, 400), selected) << "y " << y;
  const std::vector<uint32_t> plain = Layout(
      {{w0 - 1, window}, {1, btnFace}, {w1, window}, {1, btnFace}, {400 - w0 - w1 - 1, window}});
  EXPECT_EQ(Line(1, 8, 400), plain);
}

TEST_F(DrawTest, ButtonFaceListsDrawShadowSeparators) {
  Columns({"4 L 0", "4 L 0"});
  Items({">"});
  list->SetColor(vcl::clBtnFace);
  Render();
  EXPECT_EQ(Pixel(4 * A - 1, 5), btnShadow);
  EXPECT_EQ(Pixel(4 * A, 5), btnFace);
  list->SetColor(vcl::clSilver);  // the same RGB as clBtnFace, but not clBtnFace itself
  Render();
  EXPECT_EQ(Pixel(4 * A - 1, 5), btnShadow) << "compared as RGB";
  list->SetColor(vcl::clYellow);
  Render();
  EXPECT_EQ(Pixel(4 * A - 1, 5), btnFace);
}

TEST_F(DrawTest, JustificationAndGapPlaceTheText) {
  // One column of 12 characters per row, each row another justification; the first ink of
  // "HH" moves by the computed offsets.
  const int w = 12 * A, tw = TextWidth("HH");
  struct Case {
    const char* def;
    int offset;
  };
  const std::vector<Case> cases = {{"12 L 0", 0},
                                   {"12 L 3", 3},
                                   {"12 R 2", w - tw - 2},
                                   {"12 C 7", (w - tw) / 2},
                                   {"12 R 0", w - tw}};
  int baseline = -1;
  for (const Case& c : cases) {
    Columns({c.def});
    Items({"HH"});
    Render();
    const int ink = FirstInk(0, 0, 400, window);
    ASSERT_GE(ink, 0) << c.def;
    if (baseline < 0) baseline = ink;
    EXPECT_EQ(ink - baseline, c.offset) << c.def;
  }
}

TEST_F(DrawTest, TextIsClippedToItsCellOnBothSides) {
  // A centred text wider than its column starts left of the cell and is cut at both edges.
  Columns({"6 L 0", "2 C 0", "6 L 0"});
  Items({">WWWWWWWWWWWW>"});
  Render();
  const int cellLeft = 6 * A + 1, cellRight = cellLeft + 2 * A;
  ASSERT_GT(TextWidth("WWWWWWWWWWWW"), 2 * A);
  EXPECT_GT(InkCount(0, cellLeft, cellRight - 1, window), 0) << "the text shows in the cell";
  EXPECT_EQ(InkCount(0, 0, cellLeft - 2, window), 0) << "nothing left of the cell";
  EXPECT_EQ(ColorsIn(cellLeft - 2, 0, cellLeft - 1, 16), std::set<uint32_t>{btnFace});
  EXPECT_EQ(ColorsIn(cellLeft - 1, 0, cellLeft, 16), std::set<uint32_t>{window});
  EXPECT_EQ(ColorsIn(cellRight - 1, 0, cellRight, 16), std::set<uint32_t>{btnFace});
  EXPECT_EQ(InkCount(0, cellRight, 400, window), 0) << "nothing right of the cell";
}

TEST_F(DrawTest, ColumnStyleSelectedRowDrawsTheReferenceColumnInHighlightText) {
  Columns({"8 L 0", "8 L 0"});
  Items({"ABC>DEF", "ABC>DEF"});
  combo->SetRefColColor(vcl::clRed);
  combo->SetReferenceCol(1);
  Render(0);
  const int second = 8 * A + 1;
  EXPECT_EQ(ColorsIn(second, 0, second + 8 * A - 1, 16),
            (std::set<uint32_t>{highlight, highlightText}));
  EXPECT_EQ(ColorsIn(0, 0, 8 * A - 1, 16), (std::set<uint32_t>{highlight, highlightText}));
  // An unselected row shows the reference colour.
  EXPECT_EQ(ColorsIn(second, 16, second + 8 * A - 1, 32), (std::set<uint32_t>{window, red}));
  EXPECT_EQ(ColorsIn(0, 16, 8 * A - 1, 32), (std::set<uint32_t>{window, text}));
}

TEST_F(DrawTest, BoldStyleSelectedRowIsBoldOnTheListColour) {
  Columns({"8 L 0", "8 L 0"});
  Items({"ABC>DEF", "ABC>DEF"});
  combo->SetRefColColor(vcl::clRed);
  combo->SetStyle(psBoldStyle);
  Render(1);
  EXPECT_EQ(ColorsIn(0, 16, 8 * A - 1, 32), (std::set<uint32_t>{window, red}));
  EXPECT_EQ(ColorsIn(8 * A + 1, 16, 16 * A, 32), (std::set<uint32_t>{window, text}));
  EXPECT_GT(InkCount(1, 0, 8 * A - 1, window), InkCount(0, 0, 8 * A - 1, window))
      << "the selected row is bold";
  EXPECT_EQ(Pixel(8 * A - 1, 20), btnFace) << "bold rows keep the column places";
}

TEST_F(DrawTest, BoldStyleDrawsUnselectedRowsWithoutBoldEvenForABoldFont) {
  Columns({"8 L 0"});
  Items({"ABC", "ABC"});
  combo->SetStyle(psBoldStyle);
  Render();
  const int plain = InkCount(0, 0, 8 * A, window);
  vcl::TFontStyles bold{vcl::fsBold};
  combo->Font()->SetStyle(bold);
  Render();
  EXPECT_EQ(InkCount(0, 0, 8 * A, window), plain);
}

TEST_F(DrawTest, StandardStyleSelectedRowKeepsTheReferenceColour) {
  Columns({"8 L 0", "8 L 0"});
  Items({"ABC>DEF"});
  combo->SetRefColColor(vcl::clRed);
  combo->SetStyle(psStandard);
  Render(0);
  const int split = TextWidth("ABC ");
  EXPECT_EQ(ColorsIn(0, 0, split, 16), (std::set<uint32_t>{highlight, red}));
  EXPECT_EQ(ColorsIn(split, 0, 400, 16), (std::set<uint32_t>{highlight, highlightText}));
}

// A reference colour that would vanish into the highlight (under 3:1 against it) gives way
// to the highlight's text colour in a selected standard row, and only there.
TEST_F(DrawTest, AReferenceColourCloseToTheHighlightGivesWayInASelectedStandardRow) {
  struct Case {
    const char* what;
    TColor reference;
    TListStyle style;
    int selected;       // row 0 is drawn: selected (0) or not (-1)
    TColor drawnIn;     // the reference column's ink
    TColor background;  // the row's
  };
  const Case cases[] = {
      {"navy, selected", vcl::clNavy, psStandard, 0, vcl::clHighlightText, vcl::clHighlight},
      {"default black, selected", vcl::clBlack, psStandard, 0, vcl::clHighlightText,
       vcl::clHighlight},
      {"blue, selected", vcl::clBlue, psStandard, 0, vcl::clHighlightText, vcl::clHighlight},
      {"maroon, selected", vcl::clMaroon, psStandard, 0, vcl::clHighlightText,
       vcl::clHighlight},
      {"the highlight itself", vcl::clHighlight, psStandard, 0, vcl::clHighlightText,
       vcl::clHighlight},
      {"green (just above 3:1), selected", vcl::clGreen, psStandard, 0, vcl::clGreen,
       vcl::clHighlight},
      {"red, selected", vcl::clRed, psStandard, 0, vcl::clRed, vcl::clHighlight},
      {"yellow, selected", vcl::clYellow, psStandard, 0, vcl::clYellow, vcl::clHighlight},
      {"navy, not selected", vcl::clNavy, psStandard, -1, vcl::clNavy, vcl::clWindow},
      {"white on the white list, not selected", vcl::clWhite, psStandard, -1, vcl::clWhite,
       vcl::clWindow},
      {"navy, selected bold row (on the list colour)", vcl::clNavy, psBoldStyle, 0,
       vcl::clNavy, vcl::clWindow},
      {"navy, selected column row (every column in the highlight text)", vcl::clNavy,
       psColumnStyle, 0, vcl::clHighlightText, vcl::clHighlight},
  };
  Columns({"8 L 0", "8 L 0"});
  Items({"ABC>DEF"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    combo->SetRefColColor(c.reference);
    combo->SetStyle(c.style);
    Render(c.selected);
    const int width = c.style == psStandard ? TextWidth("ABC ") : 8 * A - 1;
    const std::set<uint32_t> inked = ColorsIn(0, 0, width, 16);
    EXPECT_EQ(inked, (std::set<uint32_t>{ColorToPixel(c.background), ColorToPixel(c.drawnIn)}));
  }
}

TEST_F(DrawTest, StandardStyleRunsTheColumnsTogetherWhateverTheWidths) {
  Columns({"50 R 9", "1 C 3"});
  Items({"ab>c", "ab c>"});
  combo->SetStyle(psStandard);
  Render();
  // "ab " then "c " right after it draws as "ab c " would in one piece.
  for (int y = 0; y < 16; ++y) EXPECT_EQ(Line(0, y, 60), Line(1, y, 60)) << "y " << y;
  EXPECT_GE(FirstInk(0, 0, 400, window), 0);
}

TEST_F(DrawTest, WithoutColumnsTheItemIsDrawnTwoPixelsInWithTabsAsBlanks) {
  Items({"a>b", "a b"});
  vcl::TBitmap reference;
  reference.SetSize(60, 16);
  reference.Canvas()->Brush()->SetColor(vcl::clWindow);
  reference.Canvas()->FillRect(vcl::Rect(0, 0, 60, 16));
  reference.Canvas()->SetFont(list->Font());
  reference.Canvas()->TextOut(2, 0, "a b");
  for (TListStyle style : {psBoldStyle, psColumnStyle, psStandard}) {
    combo->SetStyle(style);
    Render();
    for (int y = 0; y < 16; ++y) {
      std::vector<uint32_t> expected(reference.ScanLine(y), reference.ScanLine(y) + 60);
      ASSERT_EQ(Line(0, y, 60), expected) << "style " << style << " y " << y;
      ASSERT_EQ(Line(1, y, 60), expected) << "style " << style << " y " << y;
    }
  }
  Render(0);
  EXPECT_EQ(ColorsIn(0, 0, 400, 16), (std::set<uint32_t>{highlight, highlightText}));
}

}  // namespace
}  // namespace ombrix
