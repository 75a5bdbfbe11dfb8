// What a dialog shows a user, for the language tests: the shipped languages, the texts a
// dialog shows, that none is left in English, and that each still fits its place.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "vcl/controls/Buttons.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/window/Forms.h"

namespace l10ntest {

using namespace vcl;

struct Language {
  const char* lang;
  const char* locale;
  int codePage;
};

inline void PrintTo(const Language& l, std::ostream* os) {
  *os << l.lang;
}

inline const Language kLanguages[] = {
    {"pl", "pl_PL.UTF-8", 1250}, {"cs", "cs_CZ.UTF-8", 1250}, {"ru", "ru_RU.UTF-8", 1251},
    {"el", "el_GR.UTF-8", 1253}, {"tr", "tr_TR.UTF-8", 1254}, {"de", "de_DE.UTF-8", 1252},
    {"fr", "fr_FR.UTF-8", 1252},
};

// A text a user reads on a dialog, and where it stands.
struct Shown {
  String where;
  String text;
};

// The caption, the visible labels, group boxes and buttons, the hints and a combo box's items.
inline std::vector<Shown> ShownTexts(TCustomForm* dialog) {
  std::vector<Shown> out{{"caption", dialog->Caption()}};
  for (int i = 0; i < dialog->ComponentCount(); ++i) {
    auto* c = dynamic_cast<TControl*>(dialog->Components(i));
    if (c == nullptr || !c->Visible()) continue;
    const String where = c->ClassName() + " " + IntToStr(i);
    if (dynamic_cast<TLabel*>(c) || dynamic_cast<TButton*>(c) || dynamic_cast<TGroupBox*>(c))
      out.push_back({where, c->Caption()});
    if (!c->Hint().empty()) out.push_back({where + " hint", c->Hint()});
    if (auto* box = dynamic_cast<TComboBox*>(c))
      for (int k = 0; k < box->Items()->Count(); ++k)
        out.push_back({where + " item", box->Items()->Get(k)});
  }
  return out;
}

// Every English text is replaced by the language's, except the ones given (a folder's path).
inline void ExpectNoEnglishLeft(const std::vector<Shown>& english,
                                const std::vector<Shown>& translated,
                                const std::vector<String>& same = {}) {
  ASSERT_EQ(english.size(), translated.size());
  for (size_t i = 0; i < english.size(); ++i) {
    EXPECT_EQ(english[i].where, translated[i].where);
    if (english[i].text.empty() ||
        std::find(same.begin(), same.end(), english[i].text) != same.end())
      continue;
    EXPECT_NE(translated[i].text, english[i].text) << english[i].where << " is still English";
  }
}

// Each button shows its whole caption (beside its glyph), and no label's text runs into
// another control of its row or past its parent.
inline void ExpectTextsFit(TCustomForm* dialog) {
  TCanvas* canvas = dialog->Canvas();
  std::vector<TControl*> controls;
  for (int i = 0; i < dialog->ComponentCount(); ++i)
    if (auto* c = dynamic_cast<TControl*>(dialog->Components(i)); c && c->Visible())
      controls.push_back(c);
  for (TControl* c : controls) {
    const int text = AccelTextWidth(canvas, c->Caption());
    if (auto* bit = dynamic_cast<TBitBtn*>(c)) {
      const int glyph = bit->Glyph()->Empty() ? 0 : bit->Glyph()->Width() / bit->NumGlyphs() + 4;
      EXPECT_LE(text + glyph + 8, c->Width()) << c->Caption();
    } else if (dynamic_cast<TButton*>(c)) {
      EXPECT_LE(text + 8, c->Width()) << c->Caption();
    } else if (dynamic_cast<TLabel*>(c)) {
      const int right = c->Left() + std::max(text, c->Width());
      EXPECT_LE(right, c->Parent()->ClientWidth()) << c->Caption();
      for (TControl* other : controls) {
        if (other == c || other->Parent() != c->Parent()) continue;
        const bool sameRow =
            other->Top() < c->Top() + c->Height() && c->Top() < other->Top() + other->Height();
        const bool overlaps = other->Left() < right && c->Left() < other->Left() + other->Width();
        EXPECT_FALSE(sameRow && overlaps) << c->Caption() << " runs into " << other->Name();
      }
    }
  }
}

}  // namespace l10ntest
