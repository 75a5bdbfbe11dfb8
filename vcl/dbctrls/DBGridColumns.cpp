// The grid's columns: what each shows, its title, and the collection the form file holds.
#include "vcl/dbctrls/DBGrids.h"

#include <algorithm>

#include "vcl/core/Translation.h"

namespace vcl {

namespace {

bool IsNumeric(TFieldType t) {
  switch (t) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftAutoInc:
    case ftLargeint:
      return true;
    default:
      return false;
  }
}

}  // namespace

// --- TColumnTitle, TColumn, TDBGridColumns -------------------------------------------------------

void TColumnTitle::SetCaption(const String& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  if (FColumn->Grid()) FColumn->Grid()->Invalidate();
}

void TColumnTitle::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  if (FColumn->Grid()) FColumn->Grid()->Invalidate();
}

TPersistent* TColumnTitle::GetOwner() const {
  return FColumn;
}

TColumn::TColumn(TDBGrid* Grid) : FGrid(Grid), FTitle(std::make_unique<TColumnTitle>(this)) {}

void TColumn::Changed() {
  if (FGrid) FGrid->LayoutChanged();
}

void TColumn::SetFieldName(const String& Value) {
  if (Value == FFieldName) return;
  FFieldName = Value;
  Changed();
}

void TColumn::SetWidth(int Value) {
  Value = std::max(Value, 0);
  if (Value == FWidth) return;
  FWidth = Value;
  Changed();
}

void TColumn::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  Changed();
}

void TColumn::SetReadOnly(bool Value) {
  FReadOnly = Value;
}

void TColumn::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  Changed();
}

TField* TColumn::Field() const {
  TDataSet* ds = FGrid && FGrid->DataSource() ? FGrid->DataSource()->DataSet() : nullptr;
  return ds && ds->Active() && !FFieldName.empty() ? ds->FindField(FFieldName) : nullptr;
}

String TColumn::TitleText() const {
  return FTitle->Caption().empty() ? FFieldName : FTitle->Caption();
}

TPersistent* TColumn::GetOwner() const {
  return FGrid ? FGrid->Columns() : nullptr;
}

TColumn* TDBGridColumns::Column(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return FItems[Index].get();
}

TColumn* TDBGridColumns::Add() {
  FItems.push_back(std::make_unique<TColumn>(FGrid));
  if (FGrid) FGrid->LayoutChanged();
  return FItems.back().get();
}

void TDBGridColumns::Delete(int Index) {
  Column(Index);
  FItems.erase(FItems.begin() + Index);
  if (FGrid) FGrid->LayoutChanged();
}

void TDBGridColumns::Clear() {
  if (FItems.empty()) return;
  FItems.clear();
  if (FGrid) FGrid->LayoutChanged();
}

void TDBGridColumns::RebuildColumns() {
  FItems.clear();
  TDataSet* ds = FGrid && FGrid->DataSource() ? FGrid->DataSource()->DataSet() : nullptr;
  if (ds && ds->Active()) {
    for (int i = 0; i < ds->FieldCount(); ++i) {
      TField* f = ds->Fields()[i];
      auto column = std::make_unique<TColumn>(FGrid);
      column->SetFieldName(f->FieldName());
      if (IsNumeric(f->DataType())) column->SetAlignment(taRightJustify);
      FItems.push_back(std::move(column));
    }
  }
  if (FGrid) FGrid->LayoutChanged();
}

void TDBGridColumns::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TDBGridColumns*>(Source);
  if (other == nullptr) return inherited::Assign(Source);
  if (other == this) return;
  FItems.clear();
  for (const auto& c : other->FItems) {
    auto column = std::make_unique<TColumn>(FGrid);
    column->FFieldName = c->FFieldName;
    column->FWidth = c->FWidth;
    column->FAlignment = c->FAlignment;
    column->FReadOnly = c->FReadOnly;
    column->FVisible = c->FVisible;
    column->Title()->SetCaption(c->Title()->Caption());
    column->Title()->SetAlignment(c->Title()->Alignment());
    FItems.push_back(std::move(column));
  }
  if (FGrid) FGrid->LayoutChanged();
}

std::vector<String> TDBGridColumns::Lines() const {
  std::vector<String> lines;
  for (const auto& c : FItems) {
    String line = c->FieldName() + ";" + c->Title()->Caption();
    if (c->Width() != TColumn::kDefaultWidth) line += ";" + IntToStr(c->Width());
    lines.push_back(line);
  }
  return lines;
}

void TDBGridColumns::SetLines(const std::vector<String>& lines) {
  constexpr int kMaxWidth = 10000;
  struct Parsed {
    String FieldName, Title;
    int Width;
  };
  // Every line is checked before anything changes.
  std::vector<Parsed> parsed;
  for (size_t n = 0; n < lines.size(); ++n) {
    const String line = Trim(lines[n]);
    if (line.empty()) continue;
    std::vector<String> parts;
    for (size_t start = 0;;) {
      const size_t semi = line.find(';', start);
      parts.push_back(Trim(line.substr(start, semi == String::npos ? String::npos : semi - start)));
      if (semi == String::npos) break;
      start = semi + 1;
    }
    int width = TColumn::kDefaultWidth;
    if (parts.size() > 2 && !parts[2].empty()) {
      Int64 w = 0;
      if (!TryStrToInt64(parts[2], w) || w < 0 || w > kMaxWidth)
        throw EConvertError(Format(Tr("Line %d: '%s' is not a column width (0 to %d)"),
                                   static_cast<int>(n + 1), parts[2], kMaxWidth));
      width = static_cast<int>(w);
    }
    parsed.push_back(Parsed{parts[0], parts.size() > 1 ? parts[1] : String(), width});
  }
  std::vector<std::unique_ptr<TColumn>> old = std::move(FItems);
  FItems.clear();
  for (const Parsed& p : parsed) {
    std::unique_ptr<TColumn> column;
    for (auto& o : old) {
      if (o && SameText(o->FieldName(), p.FieldName)) {
        column = std::move(o);
        break;
      }
    }
    if (!column) column = std::make_unique<TColumn>(FGrid);
    column->FFieldName = p.FieldName;
    column->FWidth = p.Width;
    column->Title()->SetCaption(p.Title);
    FItems.push_back(std::move(column));
  }
  if (FGrid) FGrid->LayoutChanged();
}

TPersistent* TDBGridColumns::GetOwner() const {
  return FGrid;
}


}  // namespace vcl
