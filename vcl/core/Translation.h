// The layer's own texts in the user's language.
//
// Every text the layer shows a user (dialog captions and buttons, the navigator's question,
// the data sets' messages, the designer's commands) is written in English in the source and
// passed through Tr, TrC or TrN where it is shown:
//
//   MessageDlg(Tr("Ok to delete this record?"), mtConfirmation, {mbOK, mbCancel}, 0);
//   Status(Format(TrN("Pasted %d component", "Pasted %d components", n), n));
//
// The translations are GNU gettext catalogues of the domain "ombrix"
// (DIR/LANGUAGE/LC_MESSAGES/ombrix.mo), read by the layer itself: no setlocale, no
// generated locale is needed. The language is chosen as gettext chooses it: OMBRIX_LANGUAGE
// when set (a list like LANGUAGE's, "C" for English), else, unless the locale of messages
// (LC_ALL, else LC_MESSAGES, else LANG) is "C", "POSIX" or unset, the LANGUAGE list, else that
// locale. Each name is tried with its country and modifier, then without them (its code set
// dropped) in each catalogue folder: OMBRIX_LOCALE_DIR, the build tree's, share/locale beside
// the program's bin/, the installed one.
//
// A catalogue is converted once to the active code page (and again after
// codepage::SetActive). A catalogue with a character the code page has no byte for is not
// used: the next language of the list is tried, finally English, so a Polish user under
// Windows-1251 reads English, never question marks. Without any catalogue each function
// returns its English text unchanged.
//
// A program translates its own texts the same way in a domain of its own:
//
//   l10n::BindTextDomain("myapp", "/usr/share/locale");
//   Caption = TrD("myapp", "Customers");
//
// Not translated: property, class and component names, form-file syntax, the words a Boolean
// field's text is read from, and messages meant for developers (of the test driver, the
// registration functions, the form reader's checks).
#pragma once

#include <filesystem>
#include <vector>

#include "vcl/core/System.h"

// Marks a text that is translated where it is used (a table of texts): xgettext extracts it,
// the compiler sees the bare literal. The same as gettext.h's gettext_noop.
#ifndef N_
#define N_(text) text
#endif

namespace vcl {

// The translation of msgid in the user's language, as bytes of the active code page; msgid
// itself when there is none.
String Tr(const char* msgid);
// The same for a msgid with a context (msgctxt), for texts whose translation depends on where
// they stand.
String TrC(const char* context, const char* msgid);
// The form of a message for the number n, as the catalogue's Plural-Forms picks it; without a
// translation, singular for n == 1 and plural otherwise.
String TrN(const char* singular, const char* plural, unsigned long n);
// Tr and TrN in a program's own domain (bound with l10n::BindTextDomain).
String TrD(const char* domain, const char* msgid);
String TrDN(const char* domain, const char* singular, const char* plural, unsigned long n);

namespace l10n {

// The layer's domain: share/locale/LANGUAGE/LC_MESSAGES/ombrix.mo.
inline constexpr const char* kDomain = "ombrix";

// The languages to try, in order, as the environment gives them ("pl_PL", "de"); empty for
// English.
std::vector<String> LanguagesFromEnvironment();
// The names a language is looked up by, the most particular first: with its country and
// modifier, with the country, with the modifier, the bare language; its code set dropped.
// Empty for "C" and "POSIX".
std::vector<String> LanguageVariants(const String& language);

// Chooses the languages for every domain from now on ("pl", "pl:de"), instead of the
// environment; "C" is English, "" goes back to the environment.
void SetLanguage(const String& languages);
// The folder whose catalogue the layer's domain uses ("pl", "de_AT"), "" for English.
String ActiveLanguage();

// Where the layer's catalogues are looked for, in order.
std::vector<std::filesystem::path> CatalogueDirs();
// Makes a domain of the program's own looked up in dir (DIR/LANGUAGE/LC_MESSAGES/DOMAIN.mo)
// before the layer's folders.
void BindTextDomain(const String& domain, const std::filesystem::path& dir);

// Forgets every catalogue read: the next text reads them again, from the environment as it
// is then (for tests, and for programs that change their environment).
void Reload();

}  // namespace l10n

}  // namespace vcl
