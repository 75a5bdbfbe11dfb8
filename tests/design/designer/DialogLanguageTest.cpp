// The designer's dialogs and messages in each shipped language, shown as a user meets them:
// the grid's columns editor and its messages, a component's About box, a package module the
// loader refuses and the line that names the packages a form's placeholders need.
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "DesignerFixture.h"
#include "apps/designer/CommandLine.h"
#include "l10n/DialogTexts.h"
#include "l10n/L10nFixture.h"
#include "runtime/QomboBox.h"
#include "vcl/controls/Dialogs.h"
#include "vcl/dbctrls/DBGrids.h"
#include "vcl/testing/TempDir.h"

namespace designtest {
namespace {

using l10ntest::ExpectNoEnglishLeft;
using l10ntest::ExpectTextsFit;
using l10ntest::Language;
using l10ntest::LanguageEnv;
using l10ntest::Shown;
using l10ntest::ShownTexts;

// What the designer showed a user for one language.
struct Seen {
  std::vector<Shown> columnsEditor;
  String addFieldsMessage;
  String refusedColumns;
  String aboutCaption, aboutText;
  String refusedPackage;
  String placeholdersLine;
};

class DesignerDialogLanguages : public DesignerTest,
                                public ::testing::WithParamInterface<Language> {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    std::ofstream(dir.Path() / "notes.so") << "not a shared library";
    std::ofstream(dir.Path() / "Kept.dfm") << "object Kept: TForm\n"
                                              "  object Widget1: TWidgetNobodyRegisters\n"
                                              "  end\n"
                                              "end\n";
  }
  void TearDown() override {
    SetDialogAnswerHook(nullptr);
    d->OnMessage = nullptr;
    DesignerTest::TearDown();
  }

  Seen SeeAll() {
    Seen seen;
    // A form of its own for each run.
    surface = &d->NewDocument(TRootKind::Form);
    surface->SetSnapToGrid(false);
    form = surface->Document().Form();
    form->SetBounds(0, 0, 480, 360);
    form->Show();
    drv.Process();
    // The columns editor; its Add fields button on a grid without an open data set.
    auto* grid = Placed<TDBGrid>(20, 20);
    surface->Select(grid);
    SetDialogAnswerHook([&](const DialogInfo& info) {
      seen.addFieldsMessage = info.Text;
      return static_cast<int>(mrOk);
    });
    drv.WhenModal([&](TCustomForm* editor) {
      seen.columnsEditor = ShownTexts(editor);
      ExpectTextsFit(editor);
      std::vector<TButton*> buttons;  // Add fields, OK, Cancel
      TMemo* lines = nullptr;
      for (int i = 0; i < editor->ComponentCount(); ++i) {
        if (auto* button = dynamic_cast<TButton*>(editor->Components(i))) buttons.push_back(button);
        if (auto* memo = dynamic_cast<TMemo*>(editor->Components(i))) lines = memo;
      }
      ASSERT_EQ(buttons.size(), 3u);
      drv.Click(buttons[0]);
      // A width the grid refuses, then OK.
      drv.Click(lines);
      drv.TypeText("Name; Title; wide");
      drv.Click(buttons[1]);
    });
    EXPECT_GE(Row("Columns"), 0);
    try {
      d->Inspector().Edit(Row("Columns"));
    } catch (const Exception& e) {
      seen.refusedColumns = e.Message();
    }
    // A component's About box.
    auto* qombo = Placed<ombrix::TQomboBox>(20, 200);
    surface->Select(qombo);
    EXPECT_GE(Row("About"), 0) << (qombo ? qombo->Name() : String("nothing placed"));
    Application->ClearMessageBoxLog();
    drv.AnswerMessageBoxes({IDOK});
    d->Inspector().Edit(Row("About"));
    if (!Application->MessageBoxLog().empty()) {
      seen.aboutCaption = Application->MessageBoxLog()[0].Caption;
      seen.aboutText = Application->MessageBoxLog()[0].Text;
    }
    // A file that is no package module.
    try {
      d->LoadPackage(dir.File("notes.so"));
    } catch (const Exception& e) {
      seen.refusedPackage = e.Message();
    }
    // A form with an object of a class no package registers.
    d->OnMessage = [&](const String& line) { seen.placeholdersLine = line; };
    TDesignSurface& kept = d->OpenDocument(dir.File("Kept.dfm"));
    d->OnMessage = nullptr;
    d->CloseDocument(kept);
    return seen;
  }

  vcl::testing::TempDir dir{"ombrix-designer-l10n"};
};

TEST_P(DesignerDialogLanguages, NoTextOfTheDesignersDialogsAndMessagesStaysEnglish) {
  const Language& l = GetParam();
  Seen english;
  {
    LanguageEnv env({{"LANG", "C"}}, l.codePage);
    english = SeeAll();
  }
  EXPECT_EQ(english.columnsEditor[0].text, "Columns Editor");
  EXPECT_EQ(english.refusedColumns, "Line 1: 'wide' is not a column width (0 to 10000)");
  EXPECT_EQ(english.refusedPackage,
            "Cannot load package module " + dir.File("notes.so") + ": it is not a shared library");
  EXPECT_EQ(english.placeholdersLine,
            "No loaded package registers TWidgetNobodyRegisters, shown as placeholders: load the "
            "package that does");

  LanguageEnv env({{"LANG", l.locale}, {"OMBRIX_LOCALE_DIR", l10ntest::kBuildLocaleDir}},
                  l.codePage);
  const Seen shown = SeeAll();
  ExpectNoEnglishLeft(english.columnsEditor, shown.columnsEditor, {"OK"});
  const std::vector<std::pair<String, String>> messages{
      {english.addFieldsMessage, shown.addFieldsMessage},
      {english.refusedColumns, shown.refusedColumns},
      {english.aboutCaption, shown.aboutCaption},
      {english.aboutText, shown.aboutText},
      {english.refusedPackage, shown.refusedPackage},
      {english.placeholdersLine, shown.placeholdersLine}};
  for (const auto& [en, translated] : messages) {
    EXPECT_FALSE(en.empty());
    EXPECT_NE(translated, en);
  }
  // The names in the messages stay as they are; the About box keeps its line breaks.
  EXPECT_NE(shown.refusedPackage.find(dir.File("notes.so")), String::npos);
  EXPECT_NE(shown.placeholdersLine.find("TWidgetNobodyRegisters"), String::npos);
  EXPECT_NE(shown.aboutCaption.find("TQomboBox"), String::npos);
  EXPECT_EQ(std::count(shown.aboutText.begin(), shown.aboutText.end(), '\r'), 5);
  EXPECT_EQ(shown.aboutText.find('\n'), String::npos);
}

// The command-line mode's refusals, in the language and in UTF-8 for the terminal.
TEST_P(DesignerDialogLanguages, TheCommandLinesRefusalsAreTranslated) {
  const Language& l = GetParam();
  const std::vector<std::vector<String>> runs{{"--bogus"},
                                              {"--set", "Form1"},
                                              {"--open"},
                                              {"--select", "Nobody"},
                                              {"--align", "sideways:A,B"},
                                              {"--add", "Button1"},
                                              {"--add", "B1:TNoSuchClass"},
                                              {"--unload", "NoSuchPackage"}};
  const auto firstLines = [&] {
    std::vector<std::string> lines;
    for (const auto& args : runs) {
      std::ostringstream out, err;
      EXPECT_NE(designer::RunCommands(*d, args, out, err), 0);
      lines.push_back(err.str().substr(0, err.str().find('\n')));
    }
    return lines;
  };
  std::vector<std::string> english;
  {
    LanguageEnv env({{"LANG", "C"}}, l.codePage);
    english = firstLines();
  }
  EXPECT_EQ(english[0], "designer: Unknown argument '--bogus'");
  LanguageEnv env({{"LANG", l.locale}, {"OMBRIX_LOCALE_DIR", l10ntest::kBuildLocaleDir}},
                  l.codePage);
  const std::vector<std::string> shown = firstLines();
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_NE(shown[i], english[i]);
    EXPECT_EQ(AnsiToUtf8(Utf8ToAnsi(shown[i])), shown[i]) << "not UTF-8";
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, DesignerDialogLanguages,
                         ::testing::ValuesIn(l10ntest::kLanguages),
                         [](const ::testing::TestParamInfo<Language>& info) {
                           return std::string(info.param.lang);
                         });

// A German user's columns editor, word for word.
TEST_F(DesignerTest, TheColumnsEditorInGerman) {
  LanguageEnv env({{"LANG", "de_DE.UTF-8"}, {"OMBRIX_LOCALE_DIR", l10ntest::kBuildLocaleDir}},
                  1252);
  surface->Select(Placed<TDBGrid>(20, 20));
  std::vector<String> texts;
  drv.WhenModal([&](TCustomForm* editor) {
    for (const Shown& s : ShownTexts(editor)) texts.push_back(s.text);
    drv.KeyPress(VK_ESCAPE);
  });
  d->Inspector().Edit(Row("Columns"));
  const std::vector<String> expected{
      "Spalteneditor", "Eine Spalte je Zeile: Feldname; Titel; Breite",
      l10ntest::InCodePage(1252, "Felder hinzufügen"), "OK", "Abbrechen"};
  EXPECT_EQ(texts, expected);
}

}  // namespace
}  // namespace designtest
