// Which catalogue a text comes from: the language as gettext chooses it from the
// environment, the catalogue folders, and English wherever a catalogue is missing, damaged
// or cannot be shown in the code page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "l10n/L10nFixture.h"
#include "vcl/testing/TempDir.h"

namespace {

using namespace vcl;
using l10ntest::Header;
using l10ntest::InCodePage;
using l10ntest::Joined;
using l10ntest::LanguageEnv;
using l10ntest::MoBytes;
namespace fs = std::filesystem;

using Vars = std::initializer_list<std::pair<const char*, const char*>>;

TEST(LanguageChoice, FollowsGettextsOrderOfVariables) {
  const struct {
    Vars vars;
    std::vector<String> expected;
  } cases[] = {
      {{}, {}},
      {{{"LANG", "pl_PL.UTF-8"}}, {"pl_PL.UTF-8"}},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, {"fr_FR.UTF-8"}},
      {{{"LC_ALL", "cs_CZ"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "de_DE"}}, {"cs_CZ"}},
      {{{"LANG", "de_DE"}, {"LANGUAGE", "pl:ru::de"}}, {"pl", "ru", "de"}},
      {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "pl"}}, {"pl"}},
      // The C locale keeps English whatever LANGUAGE says, as gettext does.
      {{{"LANG", "C"}, {"LANGUAGE", "pl"}}, {}},
      {{{"LC_ALL", "POSIX"}, {"LANG", "pl_PL"}, {"LANGUAGE", "pl"}}, {}},
      {{{"LANGUAGE", "pl"}}, {}},
      {{{"LANG", "pl_PL"}, {"LANGUAGE", ""}}, {"pl_PL"}},
      // The layer's own variable decides alone.
      {{{"OMBRIX_LANGUAGE", "tr"}}, {"tr"}},
      {{{"OMBRIX_LANGUAGE", "C"}, {"LANG", "pl_PL"}}, {"C"}},
      {{{"OMBRIX_LANGUAGE", "el:de"}, {"LANG", "C"}, {"LANGUAGE", "pl"}}, {"el", "de"}},
  };
  for (const auto& c : cases) {
    LanguageEnv env(c.vars, 1252);
    EXPECT_EQ(l10n::LanguagesFromEnvironment(), c.expected) << ::testing::PrintToString(c.expected);
  }
}

TEST(LanguageChoice, TriesEachNameFromTheMostParticular) {
  const struct {
    const char* name;
    std::vector<String> variants;
  } cases[] = {
      {"pl", {"pl"}},
      {"pl_PL", {"pl_PL", "pl"}},
      {"pl_PL.UTF-8", {"pl_PL", "pl"}},
      {"sr_RS.UTF-8@latin", {"sr_RS@latin", "sr_RS", "sr@latin", "sr"}},
      {"sr@latin", {"sr@latin", "sr"}},
      {"C", {}},
      {"C.UTF-8", {}},
      {"POSIX", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(l10n::LanguageVariants(c.name), c.variants) << c.name;
}

const char* const kQuestion = "Ok to delete this record?";
const char* const kPolish = "Usunąć ten rekord?";
const char* const kRussian = "Удалить эту запись?";
const char* const kGerman = "Diesen Datensatz löschen?";

const char* const kPolishRule =
    "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);";

class CatalogueFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    Write("pl", {{"", Header(kPolishRule)},
                 {kQuestion, kPolish},
                 {"&Yes", "&Tak"},
                 {"dialog\x04"
                  "Close",
                  "Zamknij"},
                 {Joined({"Deleted %d record", "Deleted %d records"}),
                  Joined({"Usunięto %d rekord", "Usunięto %d rekordy", "Usunięto %d rekordów"})}});
    Write("ru", {{"", Header()}, {kQuestion, kRussian}});
    Write("de", {{"", Header()},
                 {kQuestion, kGerman},
                 {"Opened %s (%s)", "%s geöffnet (%s)"},
                 {"Package %s loaded from %s", "Aus %1:s geladen: Paket %0:s"},
                 {"Saved %s", "Gespeichert: %d"},
                 {"Grid of %s pixels", "Raster"},
                 {"Set %s.%s", "%s gesetzt"},
                 {"Cut", "Ausschneiden %s"},
                 {"Width %", "Breite %"},
                 {Joined({"Copied %d component", "Copied %d components"}),
                  Joined({"Eine Komponente kopiert", "%d Komponenten kopiert"})},
                 {Joined({"Pasted %d component", "Pasted %d components"}),
                  Joined({"%s Komponente", "%d Komponenten"})}});
    Write("sr@latin", {{"", Header()}, {kQuestion, "Obrisati ovaj zapis?"}});
    Write("cs", {},
          MoBytes({{"", Header()}, {kQuestion, "Odstranit tento záznam?"}}).substr(0, 40));
    Write("hu", {{"", Header("nplurals=2; plural=(n != 1);", "ISO-8859-2")},
                 {kQuestion, "Biztosan t\xf6rli?"}});
    // A rule that names a form the catalogue lacks, and one that is no rule.
    Write("fr",
          {{"", Header("nplurals=3; plural=n;")},
           {Joined({"Deleted %d record", "Deleted %d records"}),
            Joined({"%d enregistrement supprim\xc3\xa9", "%d enregistrements supprim\xc3\xa9s"})}});
    Write("tr", {{"", Header("nplurals=2; plural=n ? ;")},
                 {Joined({"Deleted %d record", "Deleted %d records"}),
                  Joined({"%d kay\xc4\xb1t silindi", "%d kay\xc4\xb1t silindi"})}});
  }

  void Write(const std::string& language,
             const std::vector<std::pair<std::string, std::string>>& entries,
             std::string bytes = std::string()) {
    const fs::path dir = fs::path(tmp.Path()) / language / "LC_MESSAGES";
    fs::create_directories(dir);
    if (bytes.empty()) bytes = MoBytes(entries);
    std::ofstream(dir / "ombrix.mo", std::ios::binary) << bytes;
  }

  vcl::testing::TempDir tmp;
  std::string FDir = tmp.Path().string();
};

struct EnvCase {
  const char* what;
  std::vector<std::pair<const char*, const char*>> vars;
  int codePage;
  const char* expectedUtf8;  // the question as the user reads it
  const char* language;      // the catalogue used ("" for English)
};

TEST_F(CatalogueFolder, UsesTheFirstCatalogueTheCodePageCanHoldElseEnglish) {
  const EnvCase cases[] = {
      {"the locale's language", {{"LANG", "pl_PL.UTF-8"}}, 1250, kPolish, "pl"},
      {"a country falls back to its language", {{"LANG", "de_AT.UTF-8"}}, 1252, kGerman, "de"},
      {"a modifier is kept",
       {{"LANG", "sr_RS.UTF-8@latin"}},
       1250,
       "Obrisati ovaj zapis?",
       "sr@latin"},
      {"Polish under 1251 is not used",
       {{"LANG", "ru_RU.UTF-8"}, {"LANGUAGE", "pl"}},
       1251,
       kQuestion,
       ""},
      {"the next language of the list is",
       {{"LANG", "ru_RU.UTF-8"}, {"LANGUAGE", "pl:ru"}},
       1251,
       kRussian,
       "ru"},
      {"Polish under 1252 is not used either", {{"LANG", "pl_PL.UTF-8"}}, 1252, kQuestion, ""},
      {"a missing catalogue is passed over",
       {{"LANG", "pl_PL"}, {"LANGUAGE", "fi:xx_YY:de"}},
       1250,
       kGerman,
       "de"},
      {"no catalogue at all", {{"LANG", "fi_FI.UTF-8"}}, 1252, kQuestion, ""},
      {"C in the list stops it", {{"LANG", "pl_PL"}, {"LANGUAGE", "C:pl"}}, 1250, kQuestion, ""},
      {"a damaged catalogue is passed over",
       {{"LANG", "cs_CZ"}, {"LANGUAGE", "cs:de"}},
       1250,
       kGerman,
       "de"},
      {"a damaged catalogue alone", {{"LANG", "cs_CZ.UTF-8"}}, 1250, kQuestion, ""},
      {"a catalogue in another charset", {{"LANG", "hu_HU.ISO-8859-2"}}, 1250, kQuestion, ""},
      {"the C locale", {{"LANG", "C"}, {"LANGUAGE", "pl"}}, 1250, kQuestion, ""},
      {"OMBRIX_LANGUAGE over the locale",
       {{"LANG", "pl_PL"}, {"OMBRIX_LANGUAGE", "de"}},
       1250,
       kGerman,
       "de"},
      {"OMBRIX_LANGUAGE=C", {{"LANG", "pl_PL"}, {"OMBRIX_LANGUAGE", "C"}}, 1250, kQuestion, ""},
  };
  for (const EnvCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::pair<const char*, const char*>> vars = c.vars;
    vars.push_back({"OMBRIX_LOCALE_DIR", FDir.c_str()});
    LanguageEnv env({}, c.codePage);
    for (const auto& [n, v] : vars) setenv(n, v, 1);
    l10n::Reload();
    EXPECT_EQ(Tr(kQuestion), InCodePage(c.codePage, c.expectedUtf8));
    EXPECT_EQ(l10n::ActiveLanguage(), c.language);
    // A text the catalogue lacks stays English in any case.
    EXPECT_EQ(Tr("Not in any catalogue"), "Not in any catalogue");
  }
}

TEST_F(CatalogueFolder, PolishBytesAreThoseOfWindows1250) {
  LanguageEnv env({{"LANG", "pl_PL.UTF-8"}, {"OMBRIX_LOCALE_DIR", FDir.c_str()}}, 1250);
  EXPECT_EQ(Tr(kQuestion), "Usun\xb9\xe6 ten rekord?");
  EXPECT_EQ(Tr("&Yes"), "&Tak");
}

TEST_F(CatalogueFolder, ConvertsAgainWhenTheCodePageChanges) {
  LanguageEnv env(
      {{"LANG", "ru_RU.UTF-8"}, {"LANGUAGE", "pl:ru"}, {"OMBRIX_LOCALE_DIR", FDir.c_str()}}, 1250);
  EXPECT_EQ(Tr(kQuestion), InCodePage(1250, kPolish));
  codepage::SetActive(1251);
  EXPECT_EQ(Tr(kQuestion), InCodePage(1251, kRussian));
  EXPECT_EQ(l10n::ActiveLanguage(), "ru");
  codepage::SetActive(1250);
  EXPECT_EQ(Tr(kQuestion), InCodePage(1250, kPolish));
}

TEST_F(CatalogueFolder, ThePluralFormFollowsTheCatalogueRule) {
  LanguageEnv env({{"LANG", "pl_PL.UTF-8"}, {"OMBRIX_LOCALE_DIR", FDir.c_str()}}, 1250);
  const struct {
    unsigned long n;
    const char* utf8;
  } cases[] = {
      {0, "Usunięto %d rekordów"},  {1, "Usunięto %d rekord"},    {2, "Usunięto %d rekordy"},
      {5, "Usunięto %d rekordów"},  {12, "Usunięto %d rekordów"}, {22, "Usunięto %d rekordy"},
      {25, "Usunięto %d rekordów"}, {104, "Usunięto %d rekordy"}, {112, "Usunięto %d rekordów"}};
  for (const auto& c : cases)
    EXPECT_EQ(TrN("Deleted %d record", "Deleted %d records", c.n), InCodePage(1250, c.utf8)) << c.n;
  EXPECT_EQ(Format(TrN("Deleted %d record", "Deleted %d records", 22), 22),
            InCodePage(1250, "Usunięto 22 rekordy"));
}

TEST_F(CatalogueFolder, PluralsOutsideTheRuleFallBackToEnglish) {
  // French here names form n, which exists for 0 and 1 only; Turkish's rule does not parse
  // and is read as English's.
  const struct {
    const char* language;
    unsigned long n;
    const char* utf8;
  } cases[] = {
      {"fr", 0, "%d enregistrement supprimé"}, {"fr", 1, "%d enregistrements supprimés"},
      {"fr", 2, "Deleted %d records"},         {"tr", 1, "%d kayıt silindi"},
      {"tr", 3, "%d kayıt silindi"},           {"xx", 1, "Deleted %d record"},
      {"xx", 3, "Deleted %d records"},
  };
  for (const auto& c : cases) {
    LanguageEnv env({{"LANG", c.language}, {"OMBRIX_LOCALE_DIR", FDir.c_str()}}, 1254);
    EXPECT_EQ(TrN("Deleted %d record", "Deleted %d records", c.n), InCodePage(1254, c.utf8))
        << c.language << " " << c.n;
  }
}

// A translation that takes other arguments than its English text would make Format fail
// where English works: such a message stays English, the rest of the catalogue is used.
TEST_F(CatalogueFolder, ATranslationWhoseArgumentsDoNotFitStaysEnglish) {
  LanguageEnv env({{"LANG", "de_DE.UTF-8"}, {"OMBRIX_LOCALE_DIR", FDir.c_str()}}, 1252);
  const struct {
    const char* msgid;
    const char* expectedUtf8;
  } cases[] = {
      {"Opened %s (%s)", "%s geöffnet (%s)"},
      {"Package %s loaded from %s", "Aus %1:s geladen: Paket %0:s"},  // reordered by index
      {"Saved %s", "Saved %s"},                                       // another type
      {"Grid of %s pixels", "Grid of %s pixels"},                     // an argument dropped
      {"Set %s.%s", "Set %s.%s"},
      {"Cut", "Cut"},           // an argument the English text does not have
      {"Width %", "Breite %"},  // not a pattern: never formatted, taken as it is
  };
  for (const auto& c : cases) EXPECT_EQ(Tr(c.msgid), InCodePage(1252, c.expectedUtf8)) << c.msgid;
  EXPECT_EQ(Format(Tr("Package %s loaded from %s"), "Orders", "/opt"),
            "Aus /opt geladen: Paket Orders");
  // A plural form may leave the number out, but take nothing else.
  EXPECT_EQ(TrN("Copied %d component", "Copied %d components", 1), "Eine Komponente kopiert");
  EXPECT_EQ(TrN("Copied %d component", "Copied %d components", 3), "%d Komponenten kopiert");
  EXPECT_EQ(TrN("Pasted %d component", "Pasted %d components", 3), "Pasted %d components");
  EXPECT_EQ(l10n::ActiveLanguage(), "de");
}

TEST_F(CatalogueFolder, ContextsKeepTheirOwnTranslations) {
  LanguageEnv env({{"LANG", "pl_PL.UTF-8"}, {"OMBRIX_LOCALE_DIR", FDir.c_str()}}, 1250);
  EXPECT_EQ(TrC("dialog", "Close"), "Zamknij");
  EXPECT_EQ(Tr("Close"), "Close");
  EXPECT_EQ(TrC("menu", "Close"), "Close");
}

TEST_F(CatalogueFolder, AProgramChoosesTheLanguageOverTheEnvironment) {
  LanguageEnv env({{"LANG", "pl_PL.UTF-8"}, {"OMBRIX_LOCALE_DIR", FDir.c_str()}}, 1250);
  l10n::SetLanguage("xx:de");
  EXPECT_EQ(Tr(kQuestion), InCodePage(1250, kGerman));
  l10n::SetLanguage("C");
  EXPECT_EQ(Tr(kQuestion), kQuestion);
  l10n::SetLanguage("");
  EXPECT_EQ(Tr(kQuestion), InCodePage(1250, kPolish));
}

TEST_F(CatalogueFolder, AProgramsOwnDomainIsReadTheSameWay) {
  const fs::path own = fs::path(tmp.Path()) / "app";
  fs::create_directories(own / "pl" / "LC_MESSAGES");
  std::ofstream(own / "pl" / "LC_MESSAGES" / "orders.mo", std::ios::binary)
      << MoBytes({{"", Header(kPolishRule)},
                  {"Customers", "Klienci"},
                  {Joined({"%d order", "%d orders"}),
                   Joined({"%d zamówienie", "%d zamówienia", "%d zamówień"})}});
  LanguageEnv env({{"LANG", "pl_PL.UTF-8"}, {"OMBRIX_LOCALE_DIR", FDir.c_str()}}, 1250);
  EXPECT_EQ(TrD("orders", "Customers"), "Customers");  // not bound yet
  l10n::BindTextDomain("orders", own);
  EXPECT_EQ(TrD("orders", "Customers"), "Klienci");
  EXPECT_EQ(TrDN("orders", "%d order", "%d orders", 5), InCodePage(1250, "%d zamówień"));
  EXPECT_EQ(TrD("orders", kQuestion), kQuestion);  // the layer's texts are not in it
  EXPECT_EQ(Tr(kQuestion), InCodePage(1250, kPolish));
}

}  // namespace
