// The designer in the user's language: its commands, its questions and its status lines come
// from the catalogue, in the code page's bytes and with the plural form the language needs.
#include <memory>
#include <ostream>
#include <sstream>
#include <tuple>

#include "DesignerFixture.h"
#include "apps/designer/CommandLine.h"
#include "apps/designer/MainWindow.h"
#include "l10n/L10nFixture.h"
#include "vcl/controls/Dialogs.h"
#include "vcl/controls/StdCtrls.h"

namespace designtest {
namespace {

using l10ntest::InCodePage;
using l10ntest::LanguageEnv;

struct DesignerLanguage {
  const char* lang;
  const char* locale;
  int codePage;
  // UTF-8, as the catalogue has them.
  const char* title;
  const char* newForm;
  const char* close;
  const char* placed;
  const char* saveChanges;
  std::vector<const char*> yesNoCancel;
  std::vector<const char*> copied;  // for 1, 2, 5 and 22 components
};

// Names the language in a failure's message.
void PrintTo(const DesignerLanguage& l, std::ostream* os) {
  *os << l.lang;
}

const DesignerLanguage kLanguages[] = {
    {"pl",
     "pl_PL.UTF-8",
     1250,
     "Projektant Ombrix",
     "Nowy formularz",
     "Zamknij",
     "Umieszczono Button1: TButton",
     "Zapisać zmiany w Form1?",
     {"&Tak", "&Nie", "Anuluj"},
     {"Skopiowano 1 komponent", "Skopiowano 2 komponenty", "Skopiowano 5 komponentów",
      "Skopiowano 22 komponenty"}},
    {"cs",
     "cs_CZ.UTF-8",
     1250,
     "Návrhář Ombrix",
     "Nový formulář",
     "Zavřít",
     "Umístěno Button1: TButton",
     "Uložit změny v Form1?",
     {"&Ano", "&Ne", "Storno"},
     {"Zkopírována 1 komponenta", "Zkopírovány 2 komponenty", "Zkopírováno 5 komponent",
      "Zkopírováno 22 komponent"}},
    {"ru",
     "ru_RU.UTF-8",
     1251,
     "Дизайнер Ombrix",
     "Новая форма",
     "Закрыть",
     "Помещён Button1: TButton",
     "Сохранить изменения в Form1?",
     {"&Да", "&Нет", "Отмена"},
     {"Скопирован 1 компонент", "Скопировано 2 компонента", "Скопировано 5 компонентов",
      "Скопировано 22 компонента"}},
    {"el",
     "el_GR.UTF-8",
     1253,
     "Σχεδιαστής Ombrix",
     "Νέα φόρμα",
     "Κλείσιμο",
     "Τοποθετήθηκε το Button1: TButton",
     "Αποθήκευση των αλλαγών στο Form1;",
     {"&Ναι", "Ό&χι", "Άκυρο"},
     {"Αντιγράφηκε 1 στοιχείο", "Αντιγράφηκαν 2 στοιχεία", "Αντιγράφηκαν 5 στοιχεία",
      "Αντιγράφηκαν 22 στοιχεία"}},
    {"tr",
     "tr_TR.UTF-8",
     1254,
     "Ombrix Tasarımcısı",
     "Yeni Form",
     "Kapat",
     "Yerleştirildi Button1: TButton",
     "Form1 içindeki değişiklikler kaydedilsin mi?",
     {"&Evet", "&Hayır", "İptal"},
     {"1 bileşen kopyalandı", "2 bileşen kopyalandı", "5 bileşen kopyalandı",
      "22 bileşen kopyalandı"}},
    {"de",
     "de_DE.UTF-8",
     1252,
     "Ombrix-Designer",
     "Neues Formular",
     "Schließen",
     "Abgelegt: Button1: TButton",
     "Änderungen an Form1 speichern?",
     {"&Ja", "&Nein", "Abbrechen"},
     {"1 Komponente kopiert", "2 Komponenten kopiert", "5 Komponenten kopiert",
      "22 Komponenten kopiert"}},
    {"fr",
     "fr_FR.UTF-8",
     1252,
     "Concepteur Ombrix",
     "Nouvelle fiche",
     "Fermer",
     "Placé Button1\u00a0: TButton",
     "Enregistrer les modifications de Form1\u00a0?",
     {"&Oui", "&Non", "Annuler"},
     {"1 composant copié", "2 composants copiés", "5 composants copiés", "22 composants copiés"}},
};

TButton* CommandButton(TComponent* owner, const String& caption) {
  for (int i = 0; i < owner->ComponentCount(); ++i)
    if (auto* b = dynamic_cast<TButton*>(owner->Components(i)))
      if (b->Caption() == caption) return b;
  return nullptr;
}

class DesignerLanguages : public DesignerTest,
                          public ::testing::WithParamInterface<DesignerLanguage> {
 protected:
  String In(const char* utf8) const { return InCodePage(GetParam().codePage, utf8); }
};

TEST_P(DesignerLanguages, CommandsQuestionsAndStatusLinesSpeakTheUsersLanguage) {
  const DesignerLanguage& l = GetParam();
  LanguageEnv env({{"LANG", l.locale}, {"OMBRIX_LOCALE_DIR", l10ntest::kBuildLocaleDir}},
                  l.codePage);
  auto* main = new designer::TMainWindow(Application, *d);
  const auto release = [](designer::TMainWindow* w) {
    delete w->InspectorWindow();
    delete w;
  };
  std::unique_ptr<designer::TMainWindow, decltype(release)> owned(main, release);
  main->Show();
  d->SetCurrent(surface);
  drv.Process();

  EXPECT_EQ(main->Caption(), In(l.title) + " - Form1");
  EXPECT_NE(CommandButton(main, In(l.newForm)), nullptr);
  // Every command shows its whole caption, side by side with the others of its row.
  std::vector<TButton*> commands;
  for (int i = 0; i < main->ComponentCount(); ++i)
    if (auto* b = dynamic_cast<TButton*>(main->Components(i))) commands.push_back(b);
  for (TButton* b : commands) {
    EXPECT_LE(main->Canvas()->TextWidth(b->Caption()) + 8, b->Width()) << b->Caption();
    EXPECT_LE(b->Left() + b->Width(), main->ClientWidth()) << b->Caption();
    for (TButton* other : commands) {
      if (other == b || other->Top() != b->Top()) continue;
      EXPECT_TRUE(other->Left() >= b->Left() + b->Width() ||
                  b->Left() >= other->Left() + other->Width())
          << b->Caption() << " / " << other->Caption();
    }
  }
  Placed<TButton>(40, 50);
  EXPECT_EQ(main->StatusLine()->Caption(), In(l.placed));
  drv.KeyPress('C', {ssCtrl});
  EXPECT_EQ(main->StatusLine()->Caption(), In(l.copied[0]));
  const unsigned long counts[] = {1, 2, 5, 22};
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(Format(TrN("Copied %d component(s)", "Copied %d component(s)", counts[i]),
                     static_cast<int>(counts[i])),
              In(l.copied[i]));

  // Closing the changed form asks first, in the same language.
  std::vector<DialogInfo> asked;
  SetDialogAnswerHook([&](const DialogInfo& info) {
    asked.push_back(info);
    return static_cast<int>(mrCancel);
  });
  TButton* close = CommandButton(main, In(l.close));
  ASSERT_NE(close, nullptr);
  drv.Click(close);
  SetDialogAnswerHook(nullptr);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Text, In(l.saveChanges));
  std::vector<String> buttons;
  for (const char* b : l.yesNoCancel) buttons.push_back(In(b));
  EXPECT_EQ(asked[0].Captions, buttons);
}

// The command-line mode prints its messages in the user's language as UTF-8, what the
// terminal reads, not as bytes of the code page.
TEST_F(DesignerTest, TheCommandLineSpeaksTheUsersLanguageInUtf8) {
  LanguageEnv env({{"LANG", "pl_PL.UTF-8"}, {"OMBRIX_LOCALE_DIR", l10ntest::kBuildLocaleDir}},
                  1250);
  std::ostringstream out, err;
  EXPECT_EQ(designer::RunCommands(*d, {"--grid", "100"}, out, err), 1);
  EXPECT_EQ(err.str(), "designer: Siatka co 100 pikseli jest niedostępna (od 1 do 64)\n");
}

// In English every command keeps the place and size it always had.
TEST_F(DesignerTest, EnglishCommandsKeepTheirPlaces) {
  LanguageEnv env({{"LANG", "C"}}, 1252);
  auto* main = new designer::TMainWindow(Application, *d);
  std::vector<std::tuple<String, int, int, int>> placed;
  for (int i = 0; i < main->ComponentCount(); ++i)
    if (auto* b = dynamic_cast<TButton*>(main->Components(i)))
      placed.emplace_back(b->Caption(), b->Left(), b->Top(), b->Width());
  EXPECT_EQ(main->ClientWidth(), 860);
  delete main->InspectorWindow();
  delete main;
  const std::vector<std::tuple<String, int, int, int>> expected{
      {"New Form", 4, 4, 78},     {"New Module", 86, 4, 78},  {"Open...", 168, 4, 78},
      {"Save", 250, 4, 78},       {"Save As...", 332, 4, 78}, {"Close", 414, 4, 78},
      {"Package...", 514, 4, 78}, {"Unload...", 596, 4, 78},  {"Undo", 440, 62, 50},
      {"Redo", 492, 62, 50},      {"Cut", 544, 62, 50},       {"Copy", 596, 62, 50},
      {"Paste", 648, 62, 50},     {"Align...", 700, 62, 64},  {"Grid...", 766, 62, 64}};
  EXPECT_EQ(placed, expected);
}

INSTANTIATE_TEST_SUITE_P(Shipped, DesignerLanguages, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<DesignerLanguage>& info) {
                           return std::string(info.param.lang);
                         });

}  // namespace
}  // namespace designtest
