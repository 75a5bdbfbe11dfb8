// The shipped catalogues as a user meets them: the navigator's delete confirmation, a
// message box and the navigator's button names in each language, as bytes of its code page,
// through the real dialog driven by the test driver.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "l10n/L10nFixture.h"
#include "navigator/NavFixture.h"
#include "vcl/controls/Buttons.h"
#include "vcl/engine/MessageCatalog.h"
#include "vcl/engine/RegularFile.h"

namespace {

using namespace vcl;
using namespace ombrix;
using l10ntest::InCodePage;
using l10ntest::LanguageEnv;

struct Language {
  const char* lang;
  const char* locale;
  int codePage;
  // All UTF-8, as a translator writes them.
  const char* confirm;   // the caption of a confirmation
  const char* question;  // the navigator's
  const char* ok;
  const char* cancel;
  const char* yes;
  const char* no;
  const char* firstRecord;
  const char* pluralForms;
};

// Names the language in a failure's message.
void PrintTo(const Language& l, std::ostream* os) {
  *os << l.lang;
}

const Language kLanguages[] = {
    {"pl", "pl_PL.UTF-8", 1250, "Potwierdzenie", "Usunąć ten rekord?", "OK", "Anuluj", "&Tak",
     "&Nie", "Pierwszy rekord",
     "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);"},
    {"cs", "cs_CZ.UTF-8", 1250, "Potvrzení", "Odstranit tento záznam?", "OK", "Storno", "&Ano",
     "&Ne", "První záznam", "nplurals=3; plural=(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2;"},
    {"ru", "ru_RU.UTF-8", 1251, "Подтверждение", "Удалить эту запись?", "OK", "Отмена", "&Да",
     "&Нет", "Первая запись",
     "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
     "n%100>=20) ? 1 : 2);"},
    {"el", "el_GR.UTF-8", 1253, "Επιβεβαίωση", "Να διαγραφεί αυτή η εγγραφή;", "OK", "Άκυρο",
     "&Ναι", "Ό&χι", "Πρώτη εγγραφή", "nplurals=2; plural=(n != 1);"},
    {"tr", "tr_TR.UTF-8", 1254, "Onay", "Bu kayıt silinsin mi?", "Tamam", "İptal", "&Evet",
     "&Hayır", "İlk kayıt", "nplurals=2; plural=(n != 1);"},
    {"de", "de_DE.UTF-8", 1252, "Bestätigung", "Diesen Datensatz löschen?", "OK", "Abbrechen",
     "&Ja", "&Nein", "Erster Datensatz", "nplurals=2; plural=(n != 1);"},
    {"fr", "fr_FR.UTF-8", 1252, "Confirmation", "Supprimer cet enregistrement\u00a0?", "OK",
     "Annuler", "&Oui", "&Non", "Premier enregistrement", "nplurals=2; plural=(n > 1);"},
};

// What a shown dialog held, read from its controls.
struct ShownDialog {
  String caption, text;
  std::vector<String> buttons;
  bool captionsFit = true;
};

ShownDialog Read(TCustomForm* dialog) {
  ShownDialog d;
  d.caption = dialog->Caption();
  for (int i = 0; i < dialog->ComponentCount(); ++i) {
    if (auto* label = dynamic_cast<TLabel*>(dialog->Components(i))) d.text = label->Caption();
    if (auto* button = dynamic_cast<TButton*>(dialog->Components(i))) {
      d.buttons.push_back(button->Caption());
      const int needed = dialog->Canvas()->TextWidth(StripAccelChars(button->Caption()));
      d.captionsFit = d.captionsFit && needed + 8 <= button->Width();
    }
  }
  return d;
}

TCustomControl* ButtonWithResult(TCustomForm* dialog, TModalResult result) {
  for (int i = 0; i < dialog->ComponentCount(); ++i)
    if (auto* button = dynamic_cast<TButton*>(dialog->Components(i)))
      if (button->ModalResult() == result) return button;
  return nullptr;
}

class Languages : public navtest::NavTest, public ::testing::WithParamInterface<Language> {
 protected:
  String In(const char* utf8) const { return InCodePage(GetParam().codePage, utf8); }
};

TEST_P(Languages, TheDeleteConfirmationSpeaksTheUsersLanguage) {
  const Language& l = GetParam();
  LanguageEnv env({{"LANG", l.locale}, {"OMBRIX_LOCALE_DIR", l10ntest::kBuildLocaleDir}},
                  l.codePage);
  ASSERT_EQ(l10n::ActiveLanguage(), l.lang);
  nav->SetDataSet(MakeTable(form));
  ShownDialog shown;
  drv.WhenModal([&](TCustomForm* dialog) {
    shown = Read(dialog);
    drv.Click(ButtonWithResult(dialog, mrCancel));
  });
  drv.Click(Btn(nbDelete));
  EXPECT_EQ(shown.caption, In(l.confirm));
  EXPECT_EQ(shown.text, In(l.question));
  EXPECT_EQ(shown.buttons, (std::vector<String>{In(l.ok), In(l.cancel)}));
  EXPECT_TRUE(shown.captionsFit);
  EXPECT_EQ(navtest::CountRows(dbFile), 5);  // Cancel keeps the record
  EXPECT_EQ(NavButtonName(nbFirst), In(l.firstRecord));
}

TEST_P(Languages, AMessageBoxsButtonsAreTranslatedAndFitTheirText) {
  const Language& l = GetParam();
  LanguageEnv env({{"LANG", l.locale}, {"OMBRIX_LOCALE_DIR", l10ntest::kBuildLocaleDir}},
                  l.codePage);
  ShownDialog shown;
  drv.WhenModal([&](TCustomForm* dialog) {
    shown = Read(dialog);
    drv.Click(ButtonWithResult(dialog, mrNo));
  });
  const TMsgDlgButtons everyButton{mbYes,    mbNo,  mbOK,      mbCancel,   mbAbort, mbRetry,
                                   mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp};
  EXPECT_EQ(MessageDlg("?", mtConfirmation, everyButton, 0), mrNo);
  ASSERT_EQ(shown.buttons.size(), 11u);
  EXPECT_EQ(shown.buttons[0], In(l.yes));
  EXPECT_EQ(shown.buttons[1], In(l.no));
  EXPECT_EQ(shown.buttons[3], In(l.cancel));
  EXPECT_TRUE(shown.captionsFit);
  // The bit buttons' kinds use the same words.
  EXPECT_EQ(TBitBtn::KindCaption(bkYes), In(l.yes));
  EXPECT_EQ(MsgDlgButtonCaption(mbCancel), In(l.cancel));
}

TEST_P(Languages, TheCataloguesPluralRuleIsTheLanguages) {
  // msgfmt does not check the rule against the language; a wrong one would pick wrong forms.
  const Language& l = GetParam();
  const auto mo = catalog::ParseMo(files::ReadRegularFile(String(l10ntest::kBuildLocaleDir) + "/" +
                                                          l.lang + "/LC_MESSAGES/ombrix.mo"));
  EXPECT_EQ(catalog::HeaderField(mo.Header, "Plural-Forms"), l.pluralForms);
  EXPECT_EQ(catalog::HeaderCharset(mo.Header), "UTF-8");
  EXPECT_EQ(catalog::HeaderField(mo.Header, "Language"), l.lang);
}

INSTANTIATE_TEST_SUITE_P(Shipped, Languages, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<Language>& info) {
                           return std::string(info.param.lang);
                         });

using EnglishFallback = navtest::NavTest;

// English is the source text, byte for byte, where no catalogue is chosen.
TEST_F(EnglishFallback, WithoutALanguageTheDialogStaysEnglish) {
  LanguageEnv env({{"LANG", "C.UTF-8"}, {"OMBRIX_LOCALE_DIR", l10ntest::kBuildLocaleDir}}, 1252);
  nav->SetDataSet(MakeTable(form));
  ShownDialog shown;
  drv.WhenModal([&](TCustomForm* dialog) {
    shown = Read(dialog);
    drv.Click(ButtonWithResult(dialog, mrCancel));
  });
  drv.Click(Btn(nbDelete));
  EXPECT_EQ(shown.caption, "Confirm");
  EXPECT_EQ(shown.text, "Ok to delete this record?");
  EXPECT_EQ(shown.buttons, (std::vector<String>{"OK", "Cancel"}));
  EXPECT_EQ(NavButtonName(nbFirst), "First record");
  EXPECT_EQ(NavButtonName(nbUser2), "User button 2");
}

// A Polish user whose code page is Cyrillic reads English, never question marks.
TEST_F(EnglishFallback, ACatalogueTheCodePageCannotHoldIsNotUsed) {
  LanguageEnv env({{"LANG", "ru_RU.UTF-8"},
                   {"LANGUAGE", "pl"},
                   {"OMBRIX_LOCALE_DIR", l10ntest::kBuildLocaleDir}},
                  1251);
  nav->SetDataSet(MakeTable(form));
  SetDialogAnswerHook([](const DialogInfo&) { return static_cast<int>(mrCancel); });
  drv.Click(Btn(nbDelete));
  EXPECT_EQ(LastDialogInfo().Text, "Ok to delete this record?");
  EXPECT_EQ(LastDialogInfo().Captions, (std::vector<String>{"OK", "Cancel"}));
}

using DataSetMessages = navtest::NavTest;

// A data set's message to its user is translated; the words a Boolean field is read from are
// not (form files and stored data keep them), and a developer's message stays English.
TEST_F(DataSetMessages, AFieldsErrorIsTranslatedButTheBooleanWordsAreNot) {
  LanguageEnv env({{"LANG", "pl_PL.UTF-8"}, {"OMBRIX_LOCALE_DIR", l10ntest::kBuildLocaleDir}},
                  1250);
  db::SQLiteDatabase::Open(dbFile)->Exec(
      "CREATE TABLE flags(id INTEGER PRIMARY KEY, done BOOLEAN); INSERT INTO flags VALUES (1, 0)");
  auto* t = new TSQLiteTable(form);
  t->SetName("Flags");
  t->SetDatabaseName(dbFile);
  t->SetTableName("flags");
  t->Open();
  const auto messageOf = [](const std::function<void()>& action) {
    try {
      action();
    } catch (const EDatabaseError& e) {
      return e.Message();
    }
    return String("no error");
  };
  TField* done = t->FieldByName("done");
  EXPECT_EQ(messageOf([&] { done->SetAsString("Yes"); }),
            "Flags: " + InCodePage(1250, "Zbiór danych nie jest w trybie edycji ani wstawiania"));
  t->Edit();
  EXPECT_EQ(messageOf([&] { done->SetAsString(InCodePage(1250, "Prawda")); }),
            "Flags: " +
                InCodePage(1250, "'Prawda' nie jest poprawną wartością logiczną dla pola 'done'"));
  done->SetAsString("Yes");
  EXPECT_TRUE(done->AsBoolean());
  EXPECT_EQ(messageOf([&] { t->FieldByName("missing"); }), "Flags: Field 'missing' not found");
  t->Cancel();
  t->Close();
  EXPECT_EQ(
      messageOf([&] { t->Edit(); }),
      "Flags: " + InCodePage(1250, "Nie można wykonać tej operacji na zamkniętym zbiorze danych"));
}

}  // namespace
