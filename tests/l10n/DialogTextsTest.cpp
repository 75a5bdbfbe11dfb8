// The layer's own dialogs in each shipped language, shown through the test driver: the file
// dialogs (their labels, buttons, filter and questions) and the column definitions dialog of
// the design package. No text a user reads is left in English, and each still fits its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "design/NQolEdit.h"
#include "l10n/DialogTexts.h"
#include "l10n/L10nFixture.h"
#include "vcl/controls/Buttons.h"
#include "vcl/controls/Dialogs.h"
#include "vcl/controls/FileDialogs.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/testing/TempDir.h"
#include "vcl/testing/TestDriver.h"

namespace {

using namespace vcl;
using l10ntest::ExpectNoEnglishLeft;
using l10ntest::ExpectTextsFit;
using l10ntest::Language;
using l10ntest::LanguageEnv;
using l10ntest::Shown;
using l10ntest::ShownTexts;

class DialogTexts : public ::testing::TestWithParam<Language> {
 protected:
  void SetUp() override { std::ofstream(dir.Path() / "a.dfm") << "x"; }
  void TearDown() override { SetDialogAnswerHook(nullptr); }

  // Runs a file dialog that enters typed: what it showed, and the question it asked.
  struct Run {
    std::vector<Shown> texts;
    DialogInfo question;
  };
  Run RunDialog(TOpenDialog& dialog, const String& typed) {
    Run run;
    SetDialogAnswerHook([&](const DialogInfo& info) {
      run.question = info;
      return static_cast<int>(mrNo);
    });
    drv.WhenModal([&](TCustomForm* f) {
      run.texts = ShownTexts(f);
      ExpectTextsFit(f);
      for (int i = 0; i < f->ComponentCount(); ++i)
        if (auto* edit = dynamic_cast<TEdit*>(f->Components(i))) drv.Click(edit);
      drv.KeyPress('A', {ssCtrl});
      drv.TypeText(typed);
      drv.KeyPress(VK_RETURN);
      drv.KeyPress(VK_ESCAPE);
    });
    EXPECT_FALSE(dialog.Execute());
    return run;
  }
  // The Save dialog on an existing file (it asks before replacing), then the Open dialog on a
  // missing one (it says so).
  std::pair<Run, Run> SaveThenOpen() {
    TSaveDialog save(nullptr);
    save.SetFileName(dir.File("a.dfm"));
    Run saving = RunDialog(save, "a.dfm");
    TOpenDialog open(nullptr);
    open.SetInitialDir(dir.Path().string());
    Run opening = RunDialog(open, "missing.dfm");
    return {saving, opening};
  }

  vcl::testing::TempDir dir{"ombrix-l10n-dialogs"};
  backend::TestDriver drv;
};

TEST_P(DialogTexts, TheFileDialogsAndTheirQuestionsSpeakTheUsersLanguage) {
  const Language& l = GetParam();
  std::pair<Run, Run> english;
  {
    LanguageEnv env({{"LANG", "C"}}, l.codePage);
    english = SaveThenOpen();
  }
  EXPECT_EQ(english.first.question.Text,
            dir.File("a.dfm") + " already exists.\nDo you want to replace it?");
  EXPECT_EQ(english.second.question.Text,
            dir.File("missing.dfm") + "\nFile not found. Check the file name and try again.");

  LanguageEnv env({{"LANG", l.locale}, {"OMBRIX_LOCALE_DIR", l10ntest::kBuildLocaleDir}},
                  l.codePage);
  ASSERT_EQ(l10n::ActiveLanguage(), l.lang);
  const auto [saving, opening] = SaveThenOpen();
  const String folder = dir.Path().string();
  ExpectNoEnglishLeft(english.first.texts, saving.texts, {folder});
  ExpectNoEnglishLeft(english.second.texts, opening.texts, {folder});
  // The questions name the file and are asked in the language, with its buttons.
  for (const auto& [en, shown] :
       {std::pair{english.first, saving}, std::pair{english.second, opening}}) {
    EXPECT_NE(shown.question.Text.find(dir.Path().string()), String::npos) << shown.question.Text;
    EXPECT_NE(shown.question.Text, en.question.Text);
    EXPECT_NE(shown.question.Caption, en.question.Caption);
  }
  EXPECT_EQ(saving.question.Captions,
            (std::vector<String>{MsgDlgButtonCaption(mbYes), MsgDlgButtonCaption(mbNo)}));
}

TEST_P(DialogTexts, TheColumnDefinitionsDialogSpeaksTheUsersLanguage) {
  const Language& l = GetParam();
  std::vector<Shown> english;
  {
    LanguageEnv env({{"LANG", "C"}}, l.codePage);
    ombrix::TEditColumnInfoDlg dlg(nullptr);
    english = ShownTexts(&dlg);
  }
  EXPECT_EQ(english[0].text, "Column Definitions");
  LanguageEnv env({{"LANG", l.locale}, {"OMBRIX_LOCALE_DIR", l10ntest::kBuildLocaleDir}},
                  l.codePage);
  ombrix::TEditColumnInfoDlg dlg(nullptr);
  ExpectNoEnglishLeft(english, ShownTexts(&dlg), {"OK"});
  ExpectTextsFit(&dlg);
}

INSTANTIATE_TEST_SUITE_P(Shipped, DialogTexts, ::testing::ValuesIn(l10ntest::kLanguages),
                         [](const ::testing::TestParamInfo<Language>& info) {
                           return std::string(info.param.lang);
                         });

// A German user's file dialog, word for word.
TEST(GermanFileDialog, ShowsGermanCaptionsButtonsAndFilter) {
  vcl::testing::TempDir dir{"ombrix-l10n-de"};
  LanguageEnv env({{"LANG", "de_DE.UTF-8"}, {"OMBRIX_LOCALE_DIR", l10ntest::kBuildLocaleDir}},
                  1252);
  backend::TestDriver drv;
  TSaveDialog save(nullptr);
  save.SetInitialDir(dir.Path().string());
  std::vector<String> texts;
  drv.WhenModal([&](TCustomForm* f) {
    for (const Shown& s : ShownTexts(f)) texts.push_back(s.text);
    drv.KeyPress(VK_ESCAPE);
  });
  EXPECT_FALSE(save.Execute());
  const std::vector<String> expected{"Speichern unter", dir.Path().string(), "Dateiname:",
                                     "Dateityp:",       "Alle Dateien (*)",  "Speichern",
                                     "Abbrechen"};
  EXPECT_EQ(texts, expected);
}

}  // namespace
