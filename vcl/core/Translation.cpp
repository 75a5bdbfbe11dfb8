#include "vcl/core/Translation.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>

#include "vcl/engine/CodePage.h"
#include "vcl/engine/MessageCatalog.h"
#include "vcl/engine/RegularFile.h"

namespace vcl {

namespace fs = std::filesystem;

namespace {

// Far above any catalogue of a library; a larger file is no catalogue of ours.
constexpr uint64_t kMaxCatalogueSize = uint64_t{16} << 20;

String Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? String(v) : String();
}

std::vector<String> SplitList(const String& list) {
  std::vector<String> out;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == String::npos) end = list.size();
    if (end > start) out.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

bool IsCLocale(const String& name) {
  return name == "C" || name == "POSIX";
}

// The catalogue text in the code page: every character must have a byte of its own there (a
// best-fit "a" for "ą" would be as wrong as a question mark).
bool ToCodePage(const codepage::CodePage& cp, std::string_view utf8, String& out) {
  out.clear();
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    const int32_t c = codepage::NextUtf8(utf8, pos);
    if (c < 0) return false;
    const int b = cp.ToByte(static_cast<char32_t>(c));
    if (b < 0) return false;
    out += static_cast<char>(b);
  }
  return true;
}

// The arguments a Format pattern takes, as Format reads it: (argument number, type) of each
// directive ("%" [index ":"] ["-"] [width] ["." precision] type), a "*" width or precision
// taking an integer of its own. Nullopt for what Format would refuse (a "%" without a type).
using Directives = std::set<std::pair<size_t, char>>;
std::optional<Directives> FormatDirectives(std::string_view f) {
  Directives out;
  size_t arg = 0, i = 0;
  const auto digit = [&](size_t at) { return at < f.size() && f[at] >= '0' && f[at] <= '9'; };
  const auto number = [&] {
    if (i < f.size() && f[i] == '*') {
      out.insert({arg++, 'd'});
      ++i;
    }
    while (digit(i)) ++i;
  };
  while (i < f.size()) {
    if (f[i++] != '%') continue;
    if (i < f.size() && f[i] == '%') {
      ++i;
      continue;
    }
    size_t j = i, index = 0;
    while (digit(j) && index < 100000) index = index * 10 + static_cast<size_t>(f[j++] - '0');
    if (j > i && j < f.size() && f[j] == ':') {
      arg = index;
      i = j + 1;
    }
    if (i < f.size() && f[i] == '-') ++i;
    number();
    if (i < f.size() && f[i] == '.') {
      ++i;
      number();
    }
    if (i >= f.size()) return std::nullopt;
    out.insert({arg++, static_cast<char>(std::tolower(static_cast<unsigned char>(f[i++])))});
  }
  return out;
}

// A translation may be filled in by Format with the English text's arguments: it takes no
// argument the English text does not give, of no other type (every form of a plural message
// among the singular's and the plural's), and a message without plurals takes them all.
bool KeepsTheArguments(std::string_view key, const std::string* plural,
                       const std::vector<std::string_view>& forms) {
  const size_t context = key.find('\x04');
  const std::string_view msgid = context == std::string_view::npos ? key : key.substr(context + 1);
  std::optional<Directives> english = FormatDirectives(msgid);
  if (!english) return true;  // not a pattern: never given to Format
  if (plural) {
    const std::optional<Directives> more = FormatDirectives(*plural);
    if (more) english->insert(more->begin(), more->end());
  }
  for (std::string_view form : forms) {
    const std::optional<Directives> own = FormatDirectives(form);
    if (!own) return false;
    if (plural ? !std::includes(english->begin(), english->end(), own->begin(), own->end())
               : *own != *english)
      return false;
  }
  return true;
}

bool IsUtf8Charset(String charset) {
  for (char& ch : charset) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  // msgfmt always writes one; an absent charset is read as UTF-8, which ASCII is too.
  return charset.empty() || charset == "UTF-8" || charset == "UTF8" || charset == "ASCII" ||
         charset == "US-ASCII";
}

// One domain's catalogue, as converted for one code page.
struct Domain {
  std::vector<fs::path> boundDirs;
  bool loaded = false;
  uint32_t generation = 0;  // of the code page it was converted for
  String language;          // the folder whose catalogue is used; "" for English
  std::unordered_map<std::string, std::vector<String>> messages;
  std::optional<catalog::PluralRule> rule;
};

struct State {
  std::mutex mutex;
  std::map<String, Domain, std::less<>> domains;
  std::optional<String> languages;  // SetLanguage's choice
};

State& TheState() {
  static State s;
  return s;
}

// Converts a parsed file for the code page; false when the code page cannot hold it.
bool TakeCatalogue(const catalog::MoFile& mo, const codepage::CodePage& cp, Domain& d) {
  if (!IsUtf8Charset(catalog::HeaderCharset(mo.Header))) return false;
  std::unordered_map<std::string, std::vector<String>> messages;
  messages.reserve(mo.Messages.size());
  for (const auto& [key, translation] : mo.Messages) {
    const std::vector<std::string_view> utf8 = catalog::SplitForms(translation);
    const auto plural = mo.Plurals.find(key);
    // A translation whose arguments do not fit (a catalogue that did not pass msgfmt --check)
    // would make Format fail where the English text works: that message stays English.
    if (!KeepsTheArguments(key, plural == mo.Plurals.end() ? nullptr : &plural->second, utf8))
      continue;
    std::vector<String> forms;
    for (std::string_view form : utf8) {
      String converted;
      if (!ToCodePage(cp, form, converted)) return false;
      forms.push_back(std::move(converted));
    }
    if (forms.size() == 1 && forms[0].empty()) continue;  // left untranslated
    // The key is looked up by its English bytes: it is ASCII in the layer's catalogues, and
    // converted like the translations otherwise.
    String englishKey;
    if (!ToCodePage(cp, key, englishKey)) continue;
    messages.emplace(std::move(englishKey), std::move(forms));
  }
  d.messages = std::move(messages);
  d.rule = catalog::PluralRule::Parse(catalog::HeaderField(mo.Header, "Plural-Forms"));
  return true;
}

std::vector<fs::path> DirsOf(const Domain& d) {
  std::vector<fs::path> dirs = d.boundDirs;
  for (fs::path& p : l10n::CatalogueDirs()) dirs.push_back(std::move(p));
  return dirs;
}

void Load(const String& name, Domain& d, const std::optional<String>& chosen) {
  d.loaded = true;
  d.generation = codepage::Generation();
  d.language.clear();
  d.messages.clear();
  d.rule.reset();
  const codepage::CodePage& cp = codepage::Active();
  const std::vector<String> languages =
      chosen ? SplitList(*chosen) : l10n::LanguagesFromEnvironment();
  const std::vector<fs::path> dirs = DirsOf(d);
  for (const String& language : languages) {
    const std::vector<String> variants = l10n::LanguageVariants(language);
    if (variants.empty()) return;  // "C" in the list: English from here on
    for (const String& variant : variants)
      for (const fs::path& dir : dirs) {
        const fs::path file = dir / variant / "LC_MESSAGES" / (name + ".mo");
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) continue;
        try {
          const catalog::MoFile mo =
              catalog::ParseMo(files::ReadRegularFile(file.string(), kMaxCatalogueSize));
          if (TakeCatalogue(mo, cp, d)) {
            d.language = variant;
            return;
          }
        } catch (const std::exception&) {
          // A damaged or unreadable catalogue is passed over, as gettext does.
        }
      }
  }
}

// The translated forms of key in domain (nullptr when it has none); the caller holds the lock.
const std::vector<String>* Find(State& s, std::string_view domain, const std::string& key,
                                const catalog::PluralRule** rule) {
  auto it = s.domains.find(domain);
  if (it == s.domains.end()) it = s.domains.emplace(String(domain), Domain{}).first;
  Domain& d = it->second;
  if (!d.loaded || d.generation != codepage::Generation()) Load(it->first, d, s.languages);
  if (rule) *rule = d.rule ? &*d.rule : nullptr;
  const auto m = d.messages.find(key);
  return m == d.messages.end() ? nullptr : &m->second;
}

String Lookup(std::string_view domain, const std::string& key, const char* english) {
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  const std::vector<String>* forms = Find(s, domain, key, nullptr);
  return forms ? forms->front() : String(english);
}

String LookupPlural(std::string_view domain, const char* singular, const char* plural,
                    unsigned long n) {
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  const catalog::PluralRule* rule = nullptr;
  const std::vector<String>* forms = Find(s, domain, singular, &rule);
  if (forms) {
    // Without a usable rule, the catalogue's forms are read with the rule of English (and of
    // gettext's default): the first for one, the second otherwise.
    const std::optional<unsigned long> index =
        rule ? rule->Index(n) : std::optional<unsigned long>(n == 1 ? 0 : 1);
    if (index && *index < forms->size()) return (*forms)[*index];
  }
  return n == 1 ? String(singular) : String(plural);
}

}  // namespace

String Tr(const char* msgid) {
  return Lookup(l10n::kDomain, msgid, msgid);
}

String TrC(const char* context, const char* msgid) {
  return Lookup(l10n::kDomain, std::string(context) + '\x04' + msgid, msgid);
}

String TrN(const char* singular, const char* plural, unsigned long n) {
  return LookupPlural(l10n::kDomain, singular, plural, n);
}

String TrD(const char* domain, const char* msgid) {
  return Lookup(domain, msgid, msgid);
}

String TrDN(const char* domain, const char* singular, const char* plural, unsigned long n) {
  return LookupPlural(domain, singular, plural, n);
}

namespace l10n {

std::vector<String> LanguagesFromEnvironment() {
  const String own = Env("OMBRIX_LANGUAGE");
  if (!own.empty()) return SplitList(own);
  String locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = Env(name);
    if (!locale.empty()) break;
  }
  // In the C locale gettext leaves every text in English, whatever LANGUAGE says.
  if (locale.empty() || IsCLocale(locale)) return {};
  const std::vector<String> list = SplitList(Env("LANGUAGE"));
  if (!list.empty()) return list;
  return {locale};
}

std::vector<String> LanguageVariants(const String& language) {
  String name = language, modifier;
  const size_t at = name.find('@');
  if (at != String::npos) {
    modifier = name.substr(at);
    name.resize(at);
  }
  const size_t dot = name.find('.');
  if (dot != String::npos) name.resize(dot);  // the code set says nothing about the words
  if (name.empty() || IsCLocale(name)) return {};
  std::vector<String> out;
  const size_t underscore = name.find('_');
  const String base = underscore == String::npos ? name : name.substr(0, underscore);
  if (underscore != String::npos) {
    if (!modifier.empty()) out.push_back(name + modifier);
    out.push_back(name);
  }
  if (!modifier.empty()) out.push_back(base + modifier);
  out.push_back(base);
  return out;
}

void SetLanguage(const String& languages) {
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.languages = languages.empty() ? std::nullopt : std::optional<String>(languages);
  for (auto& [name, d] : s.domains) d.loaded = false;
}

String ActiveLanguage() {
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  Find(s, kDomain, std::string(), nullptr);
  return s.domains.find(kDomain)->second.language;
}

std::vector<fs::path> CatalogueDirs() {
  std::vector<fs::path> dirs;
  const String own = Env("OMBRIX_LOCALE_DIR");
  if (!own.empty()) {
    dirs.emplace_back(own);
    return dirs;
  }
#ifdef OMBRIX_BUILD_LOCALE_DIR
  dirs.emplace_back(OMBRIX_BUILD_LOCALE_DIR);
#endif
#ifdef OMBRIX_INSTALLED_LOCALE_DIR
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) dirs.push_back((exe.parent_path() / OMBRIX_LOCALE_FROM_BIN).lexically_normal());
  dirs.emplace_back(OMBRIX_INSTALLED_LOCALE_DIR);
#endif
  return dirs;
}

void BindTextDomain(const String& domain, const fs::path& dir) {
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  Domain& d = s.domains[domain];
  d.boundDirs.insert(d.boundDirs.begin(), dir);
  d.loaded = false;
}

void Reload() {
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (auto& [name, d] : s.domains) d.loaded = false;
}

}  // namespace l10n

}  // namespace vcl
