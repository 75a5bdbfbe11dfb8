// Painting the grid: titles, the indicator column, the cells and their lines.
#include "vcl/dbctrls/DBGrids.h"
#include "vcl/dbctrls/DBGridLink.h"

#include <algorithm>

namespace vcl {

// --- Painting ------------------------------------------------------------------------------------

void TDBGrid::DrawIndicator(TCanvas* Canvas, const TRect& R, bool Current) const {
  Canvas->Brush()->SetColor(clBtnFace);
  Canvas->FillRect(R);
  if (!Current) return;
  TDataSet* ds = FDataLink->DataSet();
  const TDataSetState state = ds ? ds->State() : dsInactive;
  Canvas->Pen()->SetColor(clBtnText);
  Canvas->Brush()->SetColor(clBtnText);
  const int cx = (R.Left + R.Right) / 2;
  const int cy = (R.Top + R.Bottom) / 2;
  if (state == dsEdit) {
    // A caret: editing.
    Canvas->MoveTo(cx, cy - 4);
    Canvas->LineTo(cx, cy + 5);
    Canvas->MoveTo(cx - 2, cy - 4);
    Canvas->LineTo(cx + 3, cy - 4);
    Canvas->MoveTo(cx - 2, cy + 4);
    Canvas->LineTo(cx + 3, cy + 4);
  } else if (state == dsInsert) {
    // A star: a new record.
    Canvas->MoveTo(cx - 3, cy);
    Canvas->LineTo(cx + 4, cy);
    Canvas->MoveTo(cx, cy - 3);
    Canvas->LineTo(cx, cy + 4);
    Canvas->MoveTo(cx - 2, cy - 2);
    Canvas->LineTo(cx + 3, cy + 3);
    Canvas->MoveTo(cx + 2, cy - 2);
    Canvas->LineTo(cx - 3, cy + 3);
  } else {
    // A triangle pointing at the current record.
    Canvas->Polygon({TPoint{cx - 2, cy - 4}, TPoint{cx + 2, cy}, TPoint{cx - 2, cy + 4}});
  }
}

void TDBGrid::Paint() {
  EnsureRows();
  TCanvas* canvas = Canvas();
  canvas->SetFont(Font());
  const TRect client = ClientRect();
  const int h = DefaultRowHeight();
  const int th = TitleHeight();
  const int iw = IndicatorWidth();
  const bool colLines = FOptions.Contains(dgColLines);
  const bool rowLines = FOptions.Contains(dgRowLines);
  const bool selectionShown = Focused() || FOptions.Contains(dgAlwaysShowSelection) ||
                              (FEditor != nullptr && FEditor->Focused());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(client);

  auto drawText = [&](const TRect& r, const String& text, TAlignment align) {
    const int w = canvas->TextWidth(text);
    int x = r.Left + 2;
    if (align == taRightJustify) x = r.Right - 2 - w;
    if (align == taCenter) x = r.Left + (r.Width() - w) / 2;
    canvas->TextRect(r, x, r.Top + 2, text);
  };

  const int rows = VisibleRowCount();
  // The rows among the selected records (dgMultiSelect) are drawn selected in every cell.
  std::vector<bool> rowSelected(RowCount(), false);
  if (MultiSelect() && FSelectedRows->Count() > 0) {
    TDataSet* ds = FDataLink->DataSet();
    for (int r = 0; r < RowCount(); ++r) {
      const bool inserted = r == FRow && ds->State() == dsInsert;
      rowSelected[r] = !inserted && FSelectedRows->Contains(ds->BookmarkOf(FRows[r]));
    }
  }
  // Titles and the cells, column by column.
  for (int c = FLeftCol; c < ColumnCount(); ++c) {
    TColumn* column = ColumnAt(c);
    if (!column->Visible()) continue;
    const int x = ColumnLeft(c);
    if (x >= client.Right) break;
    const TRect cellX{x, 0, x + column->Width(), 0};
    if (th > 0) {
      TRect t{cellX.Left, 0, cellX.Right, th - 1};
      canvas->Brush()->SetColor(clBtnFace);
      canvas->FillRect(TRect{cellX.Left, 0, cellX.Right + (colLines ? 1 : 0), th});
      canvas->Font()->SetColor(clBtnText);
      canvas->Brush()->SetStyle(bsClear);
      drawText(t, column->TitleText(), column->Title()->Alignment());
      canvas->Brush()->SetStyle(bsSolid);
      canvas->Pen()->SetColor(clBtnShadow);
      canvas->MoveTo(cellX.Right, 0);
      canvas->LineTo(cellX.Right, th);
      canvas->MoveTo(cellX.Left, th - 1);
      canvas->LineTo(cellX.Right + 1, th - 1);
    }
    for (int r = 0; r < rows && r < RowCount(); ++r) {
      const TRect cell = CellRect(c, r);
      const bool current = r == FRow;
      const bool selected =
          rowSelected[r] ||
          (current && selectionShown && (FOptions.Contains(dgRowSelect) || c == FCol));
      canvas->Brush()->SetColor(selected ? clHighlight : Color());
      canvas->FillRect(cell);
      canvas->Font()->SetColor(selected ? clHighlightText : Font()->Color());
      drawText(cell, CellValueText(FRows[r], column), column->Alignment());
      canvas->Pen()->SetColor(clSilver);
      if (colLines) {
        canvas->MoveTo(cell.Right, cell.Top);
        canvas->LineTo(cell.Right, cell.Bottom + (rowLines ? 1 : 0));
      }
      if (rowLines) {
        canvas->MoveTo(cell.Left, cell.Bottom);
        canvas->LineTo(cell.Right + (colLines ? 1 : 0), cell.Bottom);
      }
    }
  }
  // The indicator column.
  if (iw > 0) {
    if (th > 0) {
      canvas->Brush()->SetColor(clBtnFace);
      canvas->FillRect(TRect{0, 0, iw + (colLines ? 1 : 0), th});
    }
    for (int r = 0; r < rows && r < RowCount(); ++r) {
      const TRect ind{0, th + r * h, iw, th + (r + 1) * h};
      DrawIndicator(canvas, ind, r == FRow);
      canvas->Pen()->SetColor(clBtnShadow);
      canvas->MoveTo(iw, ind.Top);
      canvas->LineTo(iw, ind.Bottom);
      if (rowLines) {
        canvas->MoveTo(0, ind.Bottom - 1);
        canvas->LineTo(iw, ind.Bottom - 1);
      }
    }
  }
}

}  // namespace vcl
