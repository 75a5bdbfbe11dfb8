/*
 * Reads form text into a tree of objects, properties and values, and writes such a tree back as
 * text the same parser accepts. Parser is a recursive descent over one character position: it
 * fills tree nodes in place and throws SyntaxError with a line number at the first problem.
 * Printer walks a finished tree, while ObjectPrinter writes the same layout piece by piece,
 * keeping its depth between calls. Value, FormString and the node types sit between the two and
 * check names and kinds. String codes depend on the active code page, so it should stay the same
 * between reading and converting.
 */
#include "vcl/engine/FormSyntax.h"

#include "vcl/engine/AsciiCase.h"
#include "vcl/engine/CodePage.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <utility>

#include "vcl/engine/RegularFile.h"

namespace vcl::form {

namespace {

// Line length of the printed form: string pieces and binary lines.
constexpr std::size_t kStringPiece = 64;
constexpr std::size_t kBinaryBytesPerLine = 32;

// Any byte from 0x80 up counts as a letter, so accented names pass both as code page bytes and as
// UTF-8 sequences, whose bytes all lie in that range. The parameter is unsigned because a negative
// char would fail the last test.
bool IsIdentStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}
bool IsIdentChar(unsigned char c) {
  return IsIdentStart(c) || (c >= '0' && c <= '9');
}
bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}
// The -1 for anything that is not a hex digit doubles as the stop signal in the number, character
// code and binary loops.
int HexDigit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

using ascii::SameText;

// The code of a character decoded from a UTF-8 file, with the FormString rule: up to U+00FF
// the active code page's byte for it, above as UTF-16 units. -1 for a character up to
// U+00FF that the code page lacks (it has no code).
int AppendDecoded(std::u16string& codes, int32_t cp) {
  // A negative code point from the decoder becomes a question mark here, so the steps below deal
  // only with non-negative values.
  if (cp < 0) cp = '?';
  if (cp <= 0xFF) {
    // Codes up to 0xFF are page bytes, not Unicode values, which is why the lookup is needed. The
    // euro sign U+20AC is above that range and is kept as 0x20AC, even on a page that has it as
    // byte 0x80.
    const int b = codepage::Active().ToByte(static_cast<char32_t>(cp));
    if (b < 0) return -1;
    codes += static_cast<char16_t>(b);
  } else if (cp < 0x10000) {
    codes += static_cast<char16_t>(cp);
  } else {
    // UTF-16 splits the remaining 20 bits into two halves of 10. For U+1F600 the rest is 0xF600,
    // giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
    cp -= 0x10000;
    codes += static_cast<char16_t>(0xD800 + (cp >> 10));
    codes += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
  return 0;
}

// U+ notation of a code point: 4 hex digits at least.
std::string Hex4(int32_t cp) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // Starting at bit 12 gives four digits and at bit 20 gives six, so U+00E9 becomes 00E9 and
  // U+1F600 becomes 01F600.
  for (int shift = cp > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4)
    out += kDigits[(cp >> shift) & 15];
  return out;
}

// The wide character starting at codes[i] (a surrogate pair counts as one), advancing i.
char32_t NextWide(const std::u16string& codes, std::size_t& i) {
  const char16_t c = codes[i++];
  // The second half is consumed only when it really is a low surrogate. Otherwise i has moved by
  // one and the next call looks at that unit on its own.
  if (c >= 0xD800 && c <= 0xDBFF && i < codes.size() && codes[i] >= 0xDC00 && codes[i] <= 0xDFFF)
    return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (codes[i++] - 0xDC00);
  // A surrogate without its partner is no character, so the replacement character stands in and
  // the converters never receive half a pair.
  if (c >= 0xD800 && c <= 0xDFFF) return 0xFFFD;
  return c;
}

// Guards names handed over by calling code, hence invalid_argument and not SyntaxError: there is
// no source line to report. The builders and the printer share it, so a bad name cannot be written
// as text that would parse differently.
void RequireName(std::string_view name, bool allowDots, const char* what) {
  if (!IsIdent(name, allowDots))
    throw std::invalid_argument(std::string(what) + " is not an identifier: '" + std::string(name) +
                                "'");
}

}  // namespace

// --- SyntaxError --------------------------------------------------------------------------------

namespace {
std::string Located(const std::string& message, int line, const std::string& fileName) {
  if (fileName.empty()) return "line " + std::to_string(line) + ": " + message;
  return fileName + ":" + std::to_string(line) + ": " + message;
}
}  // namespace

// The base class is initialised before any member, so Located still sees the full message and file
// name before they are moved into their fields. The fields keep the bare parts apart from the
// combined what() text.
SyntaxError::SyntaxError(std::string message, int line, std::string fileName)
    : std::runtime_error(Located(message, line, fileName)),
      FMessage(std::move(message)),
      FFileName(std::move(fileName)),
      FLine(line) {}

// --- FormString ---------------------------------------------------------------------------------

FormString FormString::FromAnsi(std::string_view bytes) {
  std::u16string codes;
  codes.reserve(bytes.size());
  // Going through unsigned char matters where char is signed: byte 0xE9 must become code 0x00E9,
  // while sign extension would make it 0xFFE9 and no longer a page byte.
  for (unsigned char c : bytes) codes += static_cast<char16_t>(c);
  return FormString(std::move(codes));
}

// A character up to U+00FF that the page lacks turns into a question mark here. The parser treats
// the same case as an error, because a form file should not lose text silently.
FormString FormString::FromUtf8(std::string_view utf8) {
  std::u16string codes;
  codes.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();)
    if (AppendDecoded(codes, codepage::NextUtf8(utf8, pos)) < 0) codes += u'?';
  return FormString(std::move(codes));
}

bool FormString::IsAnsi() const noexcept {
  for (char16_t c : FCodes)
    if (c > 0xFF) return false;
  return true;
}

// Codes up to 0xFF are copied as they are, since they already are bytes of the page. Wider ones
// are looked up: in exact mode one character without a byte makes the whole result empty,
// otherwise the nearest byte is used, or a question mark when there is none.
std::optional<std::string> FormString::ConvertAnsi(bool exact) const {
  std::string out;
  // An upper bound: each code yields at most one byte, and a surrogate pair yields one for two
  // codes.
  out.reserve(FCodes.size());
  const codepage::CodePage& cp = codepage::Active();
  for (std::size_t i = 0; i < FCodes.size();) {
    if (FCodes[i] <= 0xFF) {
      out += static_cast<char>(FCodes[i++]);
      continue;
    }
    const char32_t c = NextWide(FCodes, i);
    const int b = exact ? cp.ToByte(c) : cp.BestFitByte(c);
    if (b < 0 && exact) return std::nullopt;
    out += b < 0 ? '?' : static_cast<char>(b);
  }
  return out;
}

// The dereference relies on ConvertAnsi returning nullopt in exact mode only. Keep that true if
// another failure case is added there.
std::string FormString::Ansi() const {
  return *ConvertAnsi(false);
}

std::optional<std::string> FormString::ExactAnsi() const {
  return ConvertAnsi(true);
}

// Byte codes must pass through the code page first: on page 1252 code 0x80 comes out as the three
// UTF-8 bytes of the euro sign, not as U+0080.
std::string FormString::Utf8() const {
  std::string out;
  out.reserve(FCodes.size());
  const codepage::CodePage& cp = codepage::Active();
  for (std::size_t i = 0; i < FCodes.size();) {
    if (FCodes[i] <= 0xFF)
      codepage::AppendUtf8(out, cp.ToUnicode(static_cast<uint8_t>(FCodes[i++])));
    else
      codepage::AppendUtf8(out, NextWide(FCodes, i));
  }
  return out;
}

// --- Value --------------------------------------------------------------------------------------

const char* KindName(ValueKind kind) noexcept {
  switch (kind) {
    case ValueKind::Integer:
      return "integer";
    case ValueKind::Float:
      return "float";
    case ValueKind::String:
      return "string";
    case ValueKind::Ident:
      return "identifier";
    case ValueKind::Set:
      return "set";
    case ValueKind::List:
      return "list";
    case ValueKind::Binary:
      return "binary data";
    case ValueKind::Collection:
      return "collection";
  }
  return "value";
}

Value::Value() = default;

Value::~Value() {
  // A value nested a thousand levels deep is taken apart here level by level, so that its
  // destruction needs no recursion a thousand destructors deep (a reader on a thread with a
  // small stack). The lists and collections inside are moved out, each leaving an integer in
  // its place, until none is left with anything nested; each is then destroyed at once.
  auto nests = [](const Value& v) {
    // Only these two kinds can hold further values, so every other kind leaves the destructor at
    // once and costs no pending vector.
    return v.FKind == ValueKind::List || v.FKind == ValueKind::Collection;
  };
  if (!nests(*this)) return;
  std::vector<Value> pending;
  auto takeNested = [&](Value& v) {
    if (auto* list = std::get_if<std::vector<Value>>(&v.FData)) {
      for (Value& item : *list)
        if (nests(item)) pending.push_back(std::exchange(item, Value()));
    } else if (auto* items = std::get_if<std::vector<CollectionItem>>(&v.FData)) {
      for (CollectionItem& item : *items)
        for (Property& p : item.Properties)
          if (nests(p.Val)) pending.push_back(std::exchange(p.Val, Value()));
    }
  };
  takeNested(*this);
  while (!pending.empty()) {
    // The value is moved to a local and popped before its children are taken, because takeNested
    // pushes onto the same vector and may reallocate it. When v dies at the end of the pass, its
    // own destructor finds nothing nested left.
    Value v = std::move(pending.back());
    pending.pop_back();
    takeNested(v);
  }
}

Value Value::MakeInteger(int64_t v, int line) {
  Value r;
  r.FKind = ValueKind::Integer;
  r.FData = v;
  r.FLine = line;
  return r;
}

Value Value::MakeFloat(double v, char suffix, int line) {
  // Infinity and NaN have no spelling that ParseNumber reads, so they are refused before they can
  // reach the printer.
  if (!std::isfinite(v)) throw std::invalid_argument("Float value is not finite");
  // Zero means no suffix. The letters are accepted in lower case only; ParseNumber folds the case
  // of what it reads before calling this.
  if (suffix != 0 && suffix != 's' && suffix != 'c' && suffix != 'd' && suffix != 'f')
    throw std::invalid_argument(std::string("Invalid float suffix '") + suffix + "'");
  Value r;
  r.FKind = ValueKind::Float;
  r.FData = v;
  r.FSuffix = suffix;
  r.FLine = line;
  return r;
}

Value Value::MakeString(FormString s, int line) {
  Value r;
  r.FKind = ValueKind::String;
  r.FData = std::move(s);
  r.FLine = line;
  return r;
}

Value Value::MakeString(std::string_view ansi, int line) {
  return MakeString(FormString::FromAnsi(ansi), line);
}

Value Value::MakeIdent(std::string name, int line) {
  // Dots are allowed because a value may be a qualified name such as Unit1.Value. Set elements
  // below are plain names.
  RequireName(name, true, "Identifier value");
  Value r;
  r.FKind = ValueKind::Ident;
  r.FData = std::move(name);
  r.FLine = line;
  return r;
}

// Booleans have no kind of their own: they are the identifiers True and False, and AsBoolean
// recognises them again without regard to case.
Value Value::MakeBoolean(bool v, int line) {
  return MakeIdent(v ? "True" : "False", line);
}

Value Value::MakeSet(std::vector<std::string> elements, int line) {
  for (const auto& e : elements) RequireName(e, false, "Set element");
  Value r;
  r.FKind = ValueKind::Set;
  r.FData = std::move(elements);
  r.FLine = line;
  return r;
}

Value Value::MakeList(std::vector<Value> items, int line) {
  Value r;
  r.FKind = ValueKind::List;
  r.FData = std::move(items);
  r.FLine = line;
  return r;
}

Value Value::MakeBinary(std::string bytes, int line) {
  Value r;
  r.FKind = ValueKind::Binary;
  r.FData = std::move(bytes);
  r.FLine = line;
  return r;
}

Value Value::MakeCollection(std::vector<CollectionItem> items, int line) {
  // Property names are checked because the items are plain structures that the caller may have
  // filled without going through Add. The values inside were checked when they were made.
  for (const auto& item : items)
    for (const auto& p : item.Properties) RequireName(p.Name, true, "Property name");
  Value r;
  r.FKind = ValueKind::Collection;
  r.FData = std::move(items);
  r.FLine = line;
  return r;
}

// Always throws, so AsBoolean can end with this call and no return. The error has the value's line
// but no file name, since a Value doesn't know its file.
void Value::Mismatch(const char* what) const {
  throw SyntaxError(std::string("Expected ") + what + " but found " + KindName(FKind), FLine);
}

void Value::Require(ValueKind k) const {
  if (FKind != k) Mismatch(KindName(k));
}

int64_t Value::AsInteger() const {
  Require(ValueKind::Integer);
  return std::get<int64_t>(FData);
}

double Value::AsFloat() const {
  // An integer is accepted where a float is wanted, because 2 in a form is stored as Integer.
  // Magnitudes above 2^53 may be rounded by the conversion. FloatSuffix doesn't share this
  // leniency and throws for an integer.
  if (FKind == ValueKind::Integer) return static_cast<double>(std::get<int64_t>(FData));
  Require(ValueKind::Float);
  return std::get<double>(FData);
}

char Value::FloatSuffix() const {
  Require(ValueKind::Float);
  return FSuffix;
}

const FormString& Value::AsString() const {
  Require(ValueKind::String);
  return std::get<FormString>(FData);
}

const std::string& Value::AsIdent() const {
  Require(ValueKind::Ident);
  return std::get<std::string>(FData);
}

bool Value::AsBoolean() const {
  if (FKind == ValueKind::Ident) {
    const std::string& name = std::get<std::string>(FData);
    if (SameText(name, "True")) return true;
    if (SameText(name, "False")) return false;
  }
  Mismatch("True or False");
}

const std::vector<std::string>& Value::SetElements() const {
  Require(ValueKind::Set);
  return std::get<std::vector<std::string>>(FData);
}

const std::vector<Value>& Value::ListItems() const {
  Require(ValueKind::List);
  return std::get<std::vector<Value>>(FData);
}

const std::string& Value::BinaryBytes() const {
  Require(ValueKind::Binary);
  return std::get<std::string>(FData);
}

const std::vector<CollectionItem>& Value::CollectionItems() const {
  Require(ValueKind::Collection);
  return std::get<std::vector<CollectionItem>>(FData);
}

// Line numbers take no part, so a tree that was printed and parsed again can equal the one it came
// from. The suffix does count: 1.5s and 1.5 differ.
bool operator==(const Value& a, const Value& b) {
  // Each kind holds one alternative (Ident and Binary both a std::string), so equal kinds
  // compare their data as it is.
  return a.FKind == b.FKind && a.FData == b.FData &&
         (a.FKind != ValueKind::Float || a.FSuffix == b.FSuffix);
}

// Names compare exactly here, including case, whereas the Find functions ignore case. The
// property's line is left out, as it is for values.
bool operator==(const Property& a, const Property& b) {
  return a.Name == b.Name && a.Val == b.Val;
}

// --- Tree nodes ---------------------------------------------------------------------------------

CollectionItem& CollectionItem::Add(std::string name, Value value) {
  RequireName(name, true, "Property name");
  Properties.push_back(Property{std::move(name), std::move(value), 0});
  return *this;
}

// Duplicates aren't rejected when parsing or adding, and the search returns the first match. The
// pointer refers into Properties, so use it before that container changes.
const Property* CollectionItem::Find(std::string_view name) const {
  for (const auto& p : Properties)
    if (SameText(p.Name, name)) return &p;
  return nullptr;
}

bool operator==(const CollectionItem& a, const CollectionItem& b) {
  return a.Index == b.Index && a.Properties == b.Properties;
}

ObjectNode::ObjectNode(ObjectKind kind, std::string name, std::string className)
    : Kind(kind), Name(std::move(name)), ClassName(std::move(className)) {
  // The checks read the members because the parameters have already been moved from. An empty name
  // stands for an object without one; the class name is required and may have dots.
  if (!Name.empty()) RequireName(Name, false, "Object name");
  RequireName(ClassName, true, "Class name");
}

Property& ObjectNode::AddProperty(std::string name, Value value) {
  RequireName(name, true, "Property name");
  Properties.push_back(Property{std::move(name), std::move(value), 0});
  return Properties.back();
}

ObjectNode& ObjectNode::AddChild(ObjectNode child) {
  Children.push_back(std::move(child));
  return Children.back();
}

const Property* ObjectNode::FindProperty(std::string_view name) const {
  for (const auto& p : Properties)
    if (SameText(p.Name, name)) return &p;
  return nullptr;
}

// Looks at direct children only, ignoring case; it does not descend into their children.
const ObjectNode* ObjectNode::FindChild(std::string_view name) const {
  for (const auto& c : Children)
    if (SameText(c.Name, name)) return &c;
  return nullptr;
}

// Compares whole subtrees, with properties and children in their stored order. Node lines are
// ignored.
bool operator==(const ObjectNode& a, const ObjectNode& b) {
  return a.Kind == b.Kind && a.Name == b.Name && a.ClassName == b.ClassName &&
         a.ChildPos == b.ChildPos && a.Properties == b.Properties && a.Children == b.Children;
}

bool IsIdent(std::string_view s, bool allowDots) noexcept {
  // True at the beginning and after each dot, when a letter is due. Ending in that state means an
  // empty string or a trailing dot, so both "" and "Font." fail, and "a..b" fails at its second
  // dot.
  bool atStart = true;
  for (unsigned char c : s) {
    if (atStart) {
      if (!IsIdentStart(c)) return false;
      atStart = false;
    } else if (c == '.' && allowDots) {
      atStart = true;
    } else if (!IsIdentChar(c)) {
      return false;
    }
  }
  return !atStart;
}

// --- Parser -------------------------------------------------------------------------------------

namespace detail {
// Fills a value in place, so that nested lists and collections cost the
// parser's recursion no temporary Value per level.
struct ValueAccess {
  static std::vector<Value>& StartList(Value& v, int line) {
    v.FKind = ValueKind::List;
    v.FLine = line;
    // The reference points at the vector inside the variant and stays good only until FData is
    // given another alternative. The parser fills the vector and never reassigns the value
    // meanwhile.
    return v.FData.emplace<std::vector<Value>>();
  }
  static std::vector<CollectionItem>& StartCollection(Value& v, int line) {
    v.FKind = ValueKind::Collection;
    v.FLine = line;
    return v.FData.emplace<std::vector<CollectionItem>>();
  }
};
}  // namespace detail

namespace {

using detail::ValueAccess;

// Recursive descent. The functions on the recursion path (objects, values,
// lists, collections, items) keep their frames small: messages are built in
// the out-of-line Fail* helpers and scalars are read by non-inlined leaves,
// so that kMaxNesting levels fit in a small thread stack.
class Parser {
 public:
  // The text is only viewed and must outlive the parser. The file name is copied, as it goes into
  // any error thrown.
  Parser(std::string_view text, std::string_view fileName) : FSrc(text), FFile(fileName) {}

  // A text holds exactly one root object. Blanks may surround it, but anything else after its
  // 'end' is an error.
  ObjectNode ParseRoot() {
    CheckEncoding();
    SkipBlanks();
    if (AtEnd()) Fail("Expected 'object', 'inherited' or 'inline' but found end of file");
    ObjectNode root;
    ParseObject(root);
    SkipBlanks();
    if (!AtEnd()) FailExpected("end of file after the root object");
    return root;
  }

 private:
  std::string_view FSrc;
  std::string FFile;
  std::size_t FPos = 0;
  int FLine = 1;
  bool FUtf8 = false;
  int FDepth = 0;

  // --- characters ---------------------------------------------------------

  bool AtEnd() const { return FPos >= FSrc.size(); }
  // Reads past the end give 0, which is neither digit, letter nor punctuation, so lookahead needs
  // no bounds test. A zero byte in the text looks the same, which is why loops also ask AtEnd.
  unsigned char Peek(std::size_t ahead = 0) const {
    return FPos + ahead < FSrc.size() ? static_cast<unsigned char>(FSrc[FPos + ahead]) : 0;
  }
  bool At(char c) const { return FPos < FSrc.size() && FSrc[FPos] == c; }

  void CheckEncoding() {
    // Only the byte order mark switches on UTF-8 decoding. Without it, bytes from 0x80 up in
    // strings are taken as bytes of the active code page, even if they happen to form UTF-8.
    if (FSrc.substr(0, 3) == "\xEF\xBB\xBF") {
      FPos = 3;
      FUtf8 = true;
    } else if (FSrc.substr(0, 2) == "\xFF\xFE" || FSrc.substr(0, 2) == "\xFE\xFF") {
      Fail("UTF-16 form files are not supported; save the file as UTF-8 or Windows-1252");
    } else if (FSrc.substr(0, 4) == "TPF0") {
      Fail("This is a binary form file, not a text form file");
    }
  }

  // Blanks are spaces, tabs, form feeds and line ends (CRLF, LF or CR).
  void SkipBlanks() {
    // The only loop that counts lines up; all other tokens stay within one line. Whoever saves
    // FPos to go back must save FLine with it.
    while (FPos < FSrc.size()) {
      const char c = FSrc[FPos];
      if (c == ' ' || c == '\t' || c == '\f' || c == '\v') {
        ++FPos;
      } else if (c == '\n') {
        ++FPos, ++FLine;
      } else if (c == '\r') {
        ++FPos, ++FLine;
        // The line feed of a CRLF pair is swallowed uncounted, so the pair adds one line, the same
        // as a lone CR or LF.
        if (FPos < FSrc.size() && FSrc[FPos] == '\n') ++FPos;
      } else {
        break;
      }
    }
  }

  // The object header stays on its line.
  void SkipSpaces() {
    while (FPos < FSrc.size() && (FSrc[FPos] == ' ' || FSrc[FPos] == '\t')) ++FPos;
  }

  // --- errors -------------------------------------------------------------

  [[noreturn, gnu::noinline]] void Fail(const std::string& message) { Fail(message, ErrorLine()); }
  [[noreturn, gnu::noinline]] void Fail(const std::string& message, int line) {
    throw SyntaxError(message, line, FFile);
  }
  [[noreturn, gnu::noinline]] void FailExpected(const char* what) {
    Fail(std::string("Expected ") + what + " but found " + Here());
  }
  [[noreturn, gnu::noinline]] void FailExpectedEquals(std::string_view word) {
    Fail("Expected '=' after '" + std::string(word) + "' but found " + Here());
  }
  [[noreturn, gnu::noinline]] void FailUnclosed(const char* closer, const char* what, int line) {
    Fail(std::string("Unexpected end of file: '") + closer + "' expected for the " + what +
         " of line " + std::to_string(line));
  }
  [[noreturn, gnu::noinline]] void FailUnclosedObject(const ObjectNode& node) {
    const std::string name = node.Name.empty() ? node.ClassName : node.Name + ": " + node.ClassName;
    Fail("Unexpected end of file: 'end' expected for '" + name + "' of line " +
         std::to_string(node.Line));
  }
  [[noreturn, gnu::noinline]] void FailPropertyAfterChild(std::string_view word, int line) {
    Fail("Property '" + std::string(word) + "' after child objects: properties come first", line);
  }
  [[noreturn, gnu::noinline]] void FailTooDeep() {
    Fail("Nesting too deep: more than " + std::to_string(kMaxNesting) + " levels");
  }

  // At the end of the input, the line of the last non-blank character: that
  // is where the text was cut off.
  int ErrorLine() const {
    if (!AtEnd()) return FLine;
    std::size_t last = FSrc.size();
    while (last > 0 && std::strchr(" \t\f\v\r\n", FSrc[last - 1]) != nullptr) --last;
    int line = 1;
    for (std::size_t i = 0; i < last; ++i) {
      if (FSrc[i] == '\n') {
        ++line;
      } else if (FSrc[i] == '\r') {
        ++line;
        // CRLF must count once here too, or this line would disagree with the one SkipBlanks
        // reaches.
        if (i + 1 < last && FSrc[i + 1] == '\n') ++i;
      }
    }
    return line;
  }

  // The token at the current position, for messages.
  std::string Here() const {
    if (AtEnd()) return "end of file";
    const unsigned char c = Peek();
    if (IsIdentStart(c)) {
      std::size_t end = FPos;
      while (end < FSrc.size() && end - FPos < 40 && IsIdentChar(FSrc[end])) ++end;
      return "'" + std::string(FSrc.substr(FPos, end - FPos)) + "'";
    }
    if (IsDigit(c) || c == '-' || c == '$') return "number";
    if (c == '\'' || c == '#') return "string";
    if (c == '\r' || c == '\n') return "end of line";
    if (c >= 32 && c < 127) return std::string("'") + static_cast<char>(c) + "'";
    return "character #" + std::to_string(c);
  }

  void Enter() {
    // One counter serves objects, lists and collections together, since all of them use the same
    // stack. Exactly kMaxNesting levels pass and the next one throws. The throw ends the parse, so
    // the missing Leave has no effect.
    if (++FDepth > kMaxNesting) FailTooDeep();
  }
  void Leave() { --FDepth; }

  // --- identifiers --------------------------------------------------------

  std::string_view ReadIdent(bool allowDots) {
    // Callers check the first character beforehand, because this loop would also accept a leading
    // digit. The result is a view into the text.
    const std::size_t start = FPos;
    while (!AtEnd() && IsIdentChar(Peek())) ++FPos;
    // A dot is taken only when a name follows it. Font.Name is one word, while in "Font." the dot
    // stays behind for the caller to report.
    while (allowDots && Peek() == '.' && IsIdentStart(Peek(1))) {
      ++FPos;
      while (!AtEnd() && IsIdentChar(Peek())) ++FPos;
    }
    return FSrc.substr(start, FPos - start);
  }

  // --- objects ------------------------------------------------------------

  static bool ObjectKeyword(std::string_view word, ObjectKind& kind) {
    // The comma operator sets kind and returns true in one step. When no keyword matches, kind is
    // left untouched.
    if (SameText(word, "object")) return kind = ObjectKind::Object, true;
    if (SameText(word, "inherited")) return kind = ObjectKind::Inherited, true;
    if (SameText(word, "inline")) return kind = ObjectKind::Inline, true;
    return false;
  }

  void ParseObject(ObjectNode& node) {
    Enter();
    ParseHeader(node);
    for (;;) {
      SkipBlanks();
      if (AtEnd()) FailUnclosedObject(node);
      if (!IsIdentStart(Peek())) FailExpected("property, object or 'end'");
      // Line and start are remembered because the word may turn out to open a child object, whose
      // header has to be read from its keyword again.
      const int line = FLine;
      const std::size_t start = FPos;
      const std::string_view word = ReadIdent(true);
      SkipBlanks();
      // The equals sign is tested before 'end' and the keywords, so a property may itself be
      // called End or Object.
      if (At('=')) {
        if (!node.Children.empty()) FailPropertyAfterChild(word, line);
        ++FPos;
        Property& p = node.Properties.emplace_back();
        p.Name.assign(word);
        p.Line = line;
        CheckValueFollows(word, line);
        ParseValue(p.Val);  // fills in place; nothing below touches Properties
        continue;
      }
      if (SameText(word, "end")) break;
      ObjectKind kind;
      if (!ObjectKeyword(word, kind)) FailExpectedEquals(word);
      // Steps back to the keyword, since ParseHeader reads it itself and records its line as the
      // child's.
      FPos = start, FLine = line;
      ParseObject(node.Children.emplace_back());
    }
    Leave();
  }

  // `object|inherited|inline [Name:] Class [ [n] ]`, all on one line.
  [[gnu::noinline]] void ParseHeader(ObjectNode& node) {
    SkipBlanks();
    node.Line = FLine;
    const std::size_t start = FPos;
    if (AtEnd() || !IsIdentStart(Peek()) || !ObjectKeyword(ReadIdent(false), node.Kind)) {
      FPos = start;
      FailExpected("'object', 'inherited' or 'inline'");
    }
    std::string first = ExpectHeaderIdent("object name or class name");
    // Line ends must not be skipped here. With "object TForm1" followed by "Left = 8" on the next
    // line, Left would otherwise be taken for a class name after a missing colon.
    SkipSpaces();
    if (At(':')) {
      ++FPos;
      // The first word was read with dots allowed, as it might have been a class name. The colon
      // shows that it is an object name, where dots are not permitted.
      if (!IsIdent(first, false)) Fail("Invalid object name '" + first + "'");
      node.Name = std::move(first);
      node.ClassName = ExpectHeaderIdent("class name");
    } else {
      SkipSpaces();
      // `object B TEdit`: a name and a class without the colon between them.
      if (!AtEnd() && IsIdentStart(Peek()))
        Fail("Expected ':' between the object name '" + first + "' and the class name " +
             Here());
      node.ClassName = std::move(first);
    }
    SkipSpaces();
    if (At('[')) {
      ++FPos;
      SkipSpaces();
      const int64_t pos = ReadIntegerToken("child position");
      // The token is read as 64 bits but stored as an int, so the range is tested before the cast.
      if (pos < 0 || pos > INT32_MAX) Fail("Child position out of range");
      node.ChildPos = static_cast<int>(pos);
      SkipSpaces();
      if (!At(']')) FailExpected("']'");
      ++FPos;
    }
  }

  std::string ExpectHeaderIdent(const char* what) {
    SkipSpaces();
    if (AtEnd() || !IsIdentStart(Peek())) FailExpected(what);
    return std::string(ReadIdent(true));
  }

  // --- values -------------------------------------------------------------

  // `Left =` and a line end: what the next line holds is the next property (`Top = 8`) or
  // the end of the object, not the value. Said at the line of the '=', where the value is
  // missing.
  void CheckValueFollows(std::string_view property, int line) {
    // This is pure lookahead: position and line are put back before anything else happens, so
    // ParseValue starts right after the equals sign.
    const std::size_t pos = FPos;
    const int at = FLine;
    SkipBlanks();
    bool missing = false;  // the end of the file is reported as it always was
    if (!AtEnd() && FLine > at && IsIdentStart(Peek())) {
      ObjectKind kind;
      const std::string_view next = ReadIdent(true);
      SkipBlanks();
      // For "Left =" followed by "Top = 8", the word Top has an equals sign after it, so Left
      // lacks its value. For "Color =" followed by clRed alone on the next line, no equals sign
      // follows and the value is accepted.
      missing = At('=') || SameText(next, "end") || ObjectKeyword(next, kind);
    }
    FPos = pos, FLine = at;
    if (missing) Fail("Property '" + std::string(property) + "' has no value", line);
  }

  void ParseValue(Value& out) {
    SkipBlanks();
    if (AtEnd()) Fail("Unexpected end of file: value expected");
    // Brackets that can nest are dispatched here; everything else goes to ParseScalar, whose
    // larger frame is then never on the stack during recursion.
    if (At('(')) return ParseList(out);
    if (At('<')) return ParseCollection(out);
    ParseScalar(out);
  }

  void ParseList(Value& out) {
    const int line = FLine;
    ++FPos;  // (
    Enter();
    std::vector<Value>& items = ValueAccess::StartList(out, line);
    for (;;) {
      SkipBlanks();
      if (AtEnd()) FailUnclosed(")", "list", line);
      if (At(')')) break;
      // Items are separated by blanks alone. The new element is filled where it stands, and
      // nothing adds to this vector until that call returns, so the reference holds.
      ParseValue(items.emplace_back());
    }
    ++FPos;  // )
    Leave();
  }

  void ParseCollection(Value& out) {
    const int line = FLine;
    ++FPos;  // <
    Enter();
    std::vector<CollectionItem>& items = ValueAccess::StartCollection(out, line);
    for (;;) {
      SkipBlanks();
      if (AtEnd()) FailUnclosed(">", "collection", line);
      if (At('>')) break;
      CollectionItem& item = items.emplace_back();
      ParseItemHeader(item);
      ParseItemProperties(item);
    }
    ++FPos;  // >
    Leave();
  }

  // `item` or `item [n]`.
  [[gnu::noinline]] void ParseItemHeader(CollectionItem& item) {
    item.Line = FLine;
    const std::size_t start = FPos;
    // Items open with this word only. On a mismatch the position goes back, so the message names
    // the offending word and not what comes after it.
    if (!IsIdentStart(Peek()) || !SameText(ReadIdent(false), "item")) {
      FPos = start;
      FailExpected("'item' or '>'");
    }
    SkipBlanks();
    if (At('[')) {
      ++FPos;
      SkipBlanks();
      item.Index = ReadIntegerToken("item index");
      SkipBlanks();
      if (!At(']')) FailExpected("']'");
      ++FPos;
    }
  }

  void ParseItemProperties(CollectionItem& item) {
    for (;;) {
      SkipBlanks();
      if (AtEnd()) FailUnclosed("end", "item", item.Line);
      if (!IsIdentStart(Peek())) FailExpected("property or 'end'");
      const int line = FLine;
      const std::string_view word = ReadIdent(true);
      SkipBlanks();
      if (At('=')) {
        ++FPos;
        Property& p = item.Properties.emplace_back();
        p.Name.assign(word);
        p.Line = line;
        CheckValueFollows(word, line);
        ParseValue(p.Val);
        continue;
      }
      // An item holds properties but no child objects, so a word without an equals sign is either
      // 'end' or an error.
      if (SameText(word, "end")) return;
      FailExpectedEquals(word);
    }
  }

  // Strings, numbers, identifiers, sets and binary data: nothing nests.
  [[gnu::noinline]] void ParseScalar(Value& out) {
    const int line = FLine;
    // The first character alone decides the kind; no scalar needs a second attempt.
    const unsigned char c = Peek();
    if (c == '\'' || c == '#') {
      out = Value::MakeString(ParseString(), line);
    } else if (IsDigit(c) || c == '-' || c == '$') {
      out = ParseNumber();
    } else if (IsIdentStart(c)) {
      out = Value::MakeIdent(std::string(ReadIdent(true)), line);
    } else if (c == '[') {
      out = ParseSet();
    } else if (c == '{') {
      out = ParseBinary();
    } else {
      FailExpected("value");
    }
  }

  // Quoted pieces and #codes, joined with '+' across line ends.
  FormString ParseString() {
    std::u16string codes;
    for (;;) {
      ParseStringPieces(codes);
      // The plus sign may stand on the next line. Without it the string is over: in a list, 'a' +
      // 'b' is one item, but 'a' 'b' is two.
      SkipBlanks();
      if (!At('+')) break;
      ++FPos;
      SkipBlanks();
      if (!At('\'') && !At('#')) FailExpected("string after '+'");
    }
    return FormString(std::move(codes));
  }

  // Pieces join without a plus sign only when they touch, as in 'one'#13#10'two'. The first blank
  // ends the run.
  void ParseStringPieces(std::u16string& codes) {
    for (;;) {
      if (At('\'')) {
        ParseQuoted(codes);
      } else if (At('#')) {
        ++FPos;
        codes += ParseCharCode();
      } else {
        break;
      }
    }
  }

  void ParseQuoted(std::u16string& codes) {
    ++FPos;  // opening quote
    for (;;) {
      if (AtEnd() || At('\r') || At('\n')) Fail("Unterminated string", FLine);
      const unsigned char c = Peek();
      if (c == '\'') {
        // Two quotes in a row stand for one, so '''' is a string of a single quote. A lone quote
        // closes the piece.
        if (Peek(1) != '\'') {
          ++FPos;
          return;
        }
        codes += u'\'';
        FPos += 2;
      } else if (c >= 0x80 && FUtf8) {
        // NextUtf8 moves FPos past the whole sequence. AppendDecoded then refuses a character the
        // page cannot hold, and the parse stops instead of storing a substitute.
        const int32_t cp = codepage::NextUtf8(FSrc, FPos);
        if (AppendDecoded(codes, cp) < 0)
          Fail("Character U+" + Hex4(cp) + " has no byte in code page " +
                   std::to_string(codepage::Active().Number()),
               FLine);
      } else {
        codes += static_cast<char16_t>(c);
        ++FPos;
      }
    }
  }

  char16_t ParseCharCode() {
    const bool hex = At('$');
    if (hex) ++FPos;
    const std::size_t start = FPos;
    uint32_t code = 0;
    while (!AtEnd()) {
      const int d = hex ? HexDigit(Peek()) : (IsDigit(Peek()) ? Peek() - '0' : -1);
      if (d < 0) break;
      code = code * (hex ? 16 : 10) + static_cast<uint32_t>(d);
      // Tested after every digit: code is at most 0xFFFF before each step, so the multiplication
      // cannot overflow 32 bits however many digits follow.
      if (code > 0xFFFF) Fail("Character code out of range (0..65535)");
      ++FPos;
    }
    // A bare # or #$ has no digits and is an error, not character 0, which has to be written #0.
    if (FPos == start) FailExpected("character code after '#'");
    return static_cast<char16_t>(code);
  }

  int64_t ReadIntegerToken(const char* what) {
    if (AtEnd() || !(IsDigit(Peek()) || At('-') || At('$'))) FailExpected(what);
    const Value v = ParseNumber();
    // ParseNumber also accepts 1.5 or 2s, and neither can serve as a position or an index.
    if (!v.Is(ValueKind::Integer)) Fail(std::string("Expected integer ") + what, v.Line());
    return v.AsInteger();
  }

  // 12, -12, $7F, -$7F, 1.5, 1.5E-3, with an optional float suffix.
  Value ParseNumber() {
    const int line = FLine;
    const std::size_t start = FPos;
    const bool negative = At('-');
    if (negative) ++FPos;
    if (At('$')) {
      ++FPos;
      const std::size_t digits = FPos;
      uint64_t v = 0;
      while (!AtEnd() && HexDigit(Peek()) >= 0) {
        // If any of the top four bits is set, multiplying by 16 would lose it. Sixteen significant
        // digits therefore fit and a seventeenth fails, while leading zeros are harmless.
        if (v >> 60) Fail("Integer out of range");
        v = v * 16 + static_cast<uint64_t>(HexDigit(Peek()));
        ++FPos;
      }
      if (FPos == digits) FailExpected("hex digits after '$'");
      CheckNumberEnd(start);
      // Hex spells the bit pattern: $FFFFFFFFFFFFFFFF is -1.
      const auto bits = static_cast<int64_t>(negative ? 0 - v : v);
      return Value::MakeInteger(bits, line);
    }
    if (AtEnd() || !IsDigit(Peek())) FailExpected("digits after '-'");
    while (!AtEnd() && IsDigit(Peek())) ++FPos;
    bool isFloat = false;
    // A digit has to follow the dot. In "1." the dot is left over, and CheckNumberEnd rejects the
    // token.
    if (At('.') && IsDigit(Peek(1))) {
      isFloat = true;
      ++FPos;
      while (!AtEnd() && IsDigit(Peek())) ++FPos;
    }
    // The letter e starts an exponent only when digits follow, with or without a sign. "12em"
    // therefore reaches CheckNumberEnd as a bad number.
    if ((At('e') || At('E')) &&
        (IsDigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(Peek(2))))) {
      isFloat = true;
      FPos += 2;
      while (!AtEnd() && IsDigit(Peek())) ++FPos;
    }
    // Cut before the suffix is read, so from_chars sees the number alone. The minus sign is
    // included, which lets the lowest 64-bit integer, -9223372036854775808, parse without
    // overflowing.
    const std::string_view text = FSrc.substr(start, FPos - start);
    char suffix = 0;
    // Setting bit 0x20 turns an upper case letter into lower case, so 1.5S and 1.5s give the same
    // suffix.
    const unsigned char s = Peek() | 0x20;
    // The suffix must end the token: in "12cm" the c is followed by m, so it is no suffix and the
    // number is rejected. A suffix makes a float even of whole digits, as in 2s.
    if (!AtEnd() && (s == 's' || s == 'c' || s == 'd' || s == 'f') && !IsIdentChar(Peek(1))) {
      suffix = static_cast<char>(s);
      isFloat = true;
      ++FPos;
    }
    CheckNumberEnd(start);
    if (isFloat) {
      double d = 0;
      // from_chars takes a dot as decimal separator whatever the locale. Requiring it to use the
      // whole text keeps a partial read from passing as a value.
      const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
      if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(d))
        Fail("Float out of range: " + std::string(text), line);
      return Value::MakeFloat(d, suffix, line);
    }
    int64_t v = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size())
      Fail("Integer out of range: " + std::string(text), line);
    return Value::MakeInteger(v, line);
  }

  // `12px` or `1.5.3` is one bad token, not a number and a neighbour.
  void CheckNumberEnd(std::size_t start) {
    if (AtEnd() || !(IsIdentChar(Peek()) || At('.'))) return;
    std::size_t end = FPos;
    // The scan continues over the rest of the token, so the message shows all of "12px". It stops
    // at 40 characters from the start.
    while (end < FSrc.size() && end - start < 40 && (IsIdentChar(FSrc[end]) || FSrc[end] == '.'))
      ++end;
    Fail("Invalid number '" + std::string(FSrc.substr(start, end - start)) + "'");
  }

  Value ParseSet() {
    const int line = FLine;
    ++FPos;  // [
    std::vector<std::string> elements;
    SkipBlanks();
    // The empty set [] skips the loop. Inside it each comma demands another element, so a trailing
    // comma is an error.
    if (!At(']')) {
      for (;;) {
        if (AtEnd() || !IsIdentStart(Peek())) FailExpected("set element");
        elements.emplace_back(ReadIdent(false));
        SkipBlanks();
        if (At(']')) break;
        if (!At(',')) FailExpected("',' or ']'");
        ++FPos;
        SkipBlanks();
      }
    }
    ++FPos;  // ]
    return Value::MakeSet(std::move(elements), line);
  }

  Value ParseBinary() {
    const int line = FLine;
    ++FPos;  // {
    std::string bytes;
    // Holds the first digit of a pair until the second arrives; -1 means none is waiting. In {4D},
    // 4 waits and D gives 4 * 16 + 13 = 77. Blanks are skipped between digits as well, so a line
    // break may split a pair.
    int high = -1;
    for (;;) {
      SkipBlanks();
      if (AtEnd()) FailUnclosed("}", "binary data", line);
      if (At('}')) break;
      const int d = HexDigit(Peek());
      if (d < 0) Fail("Invalid character " + Here() + " in binary data");
      if (high < 0) {
        high = d;
      } else {
        bytes += static_cast<char>(high * 16 + d);
        high = -1;
      }
      ++FPos;
    }
    if (high >= 0) Fail("Odd number of hex digits in binary data");
    ++FPos;  // }
    return Value::MakeBinary(std::move(bytes), line);
  }
};

}  // namespace

// The tree copies every name and string it keeps, so the text may be released afterwards. The file
// name serves error messages only.
ObjectNode Parse(std::string_view text, std::string_view fileName) {
  return Parser(text, fileName).ParseRoot();
}

ObjectNode ParseFile(const std::filesystem::path& path) {
  return Parse(files::ReadRegularFile(path.string()), path.string());
}

// --- Printer ------------------------------------------------------------------------------------

namespace {

// The quote is excluded and so comes out as #39. Codes from 127 up are also written as numbers,
// which makes string values plain ASCII and independent of how the file's encoding is read later.
bool IsPrintable(char16_t c) {
  return c >= 32 && c < 127 && c != '\'';
}

void AppendQuoted(std::string& out, std::u16string_view codes) {
  // Without this case an empty string would print as nothing, and the property would have no value
  // when read back.
  if (codes.empty()) {
    out += "''";
    return;
  }
  bool inQuotes = false;
  // Quotes open and close only where printable and coded characters meet. The codes A, 13, 10, B
  // become 'A'#13#10'B', with no blank between pieces, because a blank would end the string for
  // the parser.
  for (char16_t c : codes) {
    if (IsPrintable(c)) {
      if (!inQuotes) out += '\'';
      inQuotes = true;
      out += static_cast<char>(c);
    } else {
      if (inQuotes) out += '\'';
      inQuotes = false;
      out += '#';
      out += std::to_string(static_cast<unsigned>(c));
    }
  }
  if (inQuotes) out += '\'';
}

// Appends to the caller's string and keeps no other state, so short-lived instances can continue
// the same output.
class Printer {
 public:
  explicit Printer(std::string& out) : FOut(out) {}

  void Object(const ObjectNode& node, int indent) {
    Header(node.Kind, node.Name, node.ClassName, node.ChildPos, indent);
    // Properties come before children because the parser refuses a property after the first child
    // object.
    for (const auto& p : node.Properties) PropertyLine(p.Name, p.Val, indent + 2);
    for (const auto& c : node.Children) Object(c, indent + 2);
    End(indent);
  }

  // Out of line: keeps the recursive Object frame small.
  [[gnu::noinline]] void Header(ObjectKind kindOf, std::string_view name,
                                std::string_view className, std::optional<int> childPos,
                                int indent) {
    // The order must match the numeric values of ObjectKind, which index this table directly.
    static constexpr const char* kKeyword[] = {"object", "inherited", "inline"};
    const auto kind = static_cast<std::size_t>(kindOf);
    if (kind > 2) throw std::invalid_argument("Invalid object kind");
    // Checked again although the constructor does so, because a node's fields can be changed or
    // filled without it.
    if (!name.empty()) RequireName(name, false, "Object name");
    RequireName(className, true, "Class name");
    Indent(indent);
    FOut += kKeyword[kind];
    FOut += ' ';
    if (!name.empty()) {
      FOut += name;
      FOut += ": ";
    }
    FOut += className;
    if (childPos) {
      if (*childPos < 0) throw std::invalid_argument("Negative child position");
      Index(*childPos);
    }
    FOut += '\n';
  }

  void PropertyLine(std::string_view name, const vcl::form::Value& value, int indent) {
    RequireName(name, true, "Property name");
    Indent(indent);
    FOut += name;
    FOut += " = ";
    Value(value, indent);
    FOut += '\n';
  }

  void End(int indent) {
    Indent(indent);
    FOut += "end\n";
  }

  // indent: of the line the value starts on; nested lines go deeper.
  void Value(const vcl::form::Value& v, int indent) {
    switch (v.Kind()) {
      case ValueKind::Integer:
        FOut += std::to_string(v.AsInteger());
        break;
      case ValueKind::Float:
        Float(v.AsFloat(), v.FloatSuffix());
        break;
      case ValueKind::Ident:
        FOut += v.AsIdent();
        break;
      case ValueKind::Set:
        Set(v.SetElements());
        break;
      case ValueKind::String:
        String(v.AsString(), indent);
        break;
      case ValueKind::List:
        List(v.ListItems(), indent);
        break;
      case ValueKind::Binary:
        Binary(v.BinaryBytes(), indent);
        break;
      case ValueKind::Collection:
        Collection(v.CollectionItems(), indent);
        break;
    }
  }

 private:
  std::string& FOut;

  void Indent(int n) { FOut.append(static_cast<std::size_t>(n), ' '); }

  [[gnu::noinline]] void Index(int64_t n) {
    FOut += " [";
    FOut += std::to_string(n);
    FOut += ']';
  }

  void Float(double d, char suffix) {
    char buf[64];
    // Without a precision, to_chars gives the shortest text that reads back as the same double, so
    // 0.1 stays 0.1. The buffer is ample for that form.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    std::string text(buf, ec == std::errc() ? end : buf);
    // Keep it a float when read back: 2 would be an integer.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    FOut += text;
    if (suffix) FOut += suffix;
  }

  void Set(const std::vector<std::string>& elements) {
    FOut += '[';
    for (std::size_t i = 0; i < elements.size(); ++i) {
      if (i) FOut += ", ";
      FOut += elements[i];
    }
    FOut += ']';
  }

  // A long string starts on a line of its own, even as a list item, and goes
  // on in pieces of 64 characters.
  void String(const FormString& s, int indent) {
    const std::u16string_view codes = s.Codes();
    // Up to 64 codes stay on the property's line. At 65 the string becomes a piece of 64 and a
    // piece of 1, each on its own line.
    if (codes.size() <= kStringPiece) {
      AppendQuoted(FOut, codes);
      return;
    }
    for (std::size_t at = 0; at < codes.size(); at += kStringPiece) {
      // The first piece follows a bare line end, and each later one is joined by the plus sign
      // that ParseString looks for. Splitting between surrogates is harmless, since both are
      // written as codes and become neighbours again when read.
      FOut += at ? " +\n" : "\n";
      Indent(indent + 2);
      AppendQuoted(FOut, codes.substr(at, kStringPiece));
    }
  }

  void List(const std::vector<vcl::form::Value>& items, int indent) {
    FOut += '(';
    for (const auto& item : items) {
      FOut += '\n';
      Indent(indent + 2);
      // The deeper indent is passed on, so nested lists step in by two at each level. The closing
      // bracket follows the last item directly, and an empty list prints as ().
      Value(item, indent + 2);
    }
    FOut += ')';
  }

  void Binary(const std::string& bytes, int indent) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    FOut += '{';
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      // Breaks the line before bytes 0, 32, 64 and so on, giving 64 hex digits a line. Empty data
      // never gets here and prints as {}.
      if (i % kBinaryBytesPerLine == 0) {
        FOut += '\n';
        Indent(indent + 2);
      }
      const auto b = static_cast<unsigned char>(bytes[i]);
      FOut += kHex[b >> 4];
      FOut += kHex[b & 15];
    }
    FOut += '}';
  }

  void Collection(const std::vector<CollectionItem>& items, int indent) {
    FOut += '<';
    for (const auto& item : items) {
      FOut += '\n';
      Indent(indent + 2);
      FOut += "item";
      if (item.Index) Index(*item.Index);
      FOut += '\n';
      // Properties sit two columns deeper than the item and end their own lines, so the following
      // 'end' needs only its indent. The next item or the closing bracket supplies what comes
      // after it.
      for (const auto& p : item.Properties) PropertyLine(p.Name, p.Val, indent + 4);
      Indent(indent + 2);
      FOut += "end";
    }
    FOut += '>';
  }
};

}  // namespace

void ObjectPrinter::BeginObject(ObjectKind kind, std::string_view name,
                                std::string_view className, std::optional<int> childPos) {
  // The indent grows only after the header succeeds, so a rejected name or class leaves the depth
  // as it was.
  Printer(FOut).Header(kind, name, className, childPos, FIndent);
  FIndent += 2;
}

void ObjectPrinter::AddProperty(std::string_view name, const Value& value) {
  // FIndent also tells the depth: it is 0 only outside every object, as each BeginObject adds 2
  // and each EndObject takes 2 away. A property there would belong to nothing.
  if (FIndent == 0) throw std::logic_error("Property written outside an object");
  Printer(FOut).PropertyLine(name, value, FIndent);
}

void ObjectPrinter::EndObject() {
  if (FIndent == 0) throw std::logic_error("No object to end");
  // Reduced first, so that 'end' lines up with the header of the object it closes.
  FIndent -= 2;
  Printer(FOut).End(FIndent);
}

std::string Print(const ObjectNode& root) {
  std::string out;
  Printer(out).Object(root, 0);
  return out;
}

void Print(const ObjectNode& root, std::ostream& out) {
  // The text is built completely before the stream is touched. A tree with an invalid name throws
  // from the inner Print and leaves the stream without half a form.
  out << Print(root);
}

// Adds no line end after the value. The indent is that of the line the value will be placed on,
// and further lines of lists, long strings or binary data go two deeper.
std::string PrintValue(const Value& value, int indent) {
  std::string out;
  Printer(out).Value(value, indent);
  return out;
}

// Stays on one line whatever the length, unlike a printed property value, which is split into
// pieces.
std::string QuoteString(const FormString& s) {
  std::string out;
  AppendQuoted(out, s.Codes());
  return out;
}

// --- ListCursor ---------------------------------------------------------------------------------

ListCursor::ListCursor(const Value& list) : FItems(&list.ListItems()), FListLine(list.Line()) {}

int ListCursor::Line() const noexcept {
  // At the end there is no item to ask, so the list's own line is given, which keeps messages
  // about a missing item near the right place.
  return AtEnd() ? FListLine : (*FItems)[FPos].Line();
}

// The reference, like the cursor itself, points into the list it was built from, so that Value
// must stay alive and unchanged while it is used.
const Value& ListCursor::Peek() const {
  if (AtEnd()) throw SyntaxError("Unexpected end of list", FListLine);
  return (*FItems)[FPos];
}

const Value& ListCursor::Next() {
  // Peek comes before the step, so a call at the end throws and leaves the position unchanged.
  const Value& v = Peek();
  ++FPos;
  return v;
}

}  // namespace vcl::form
