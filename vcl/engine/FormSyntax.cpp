#include "vcl/engine/FormSyntax.h"

#include "vcl/engine/AsciiCase.h"
#include "vcl/engine/CodePage.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>

#include "vcl/engine/RegularFile.h"

namespace vcl::form {

namespace {

// Line length of the printed form: string pieces and binary lines.
constexpr std::size_t kStringPiece = 64;
constexpr std::size_t kBinaryBytesPerLine = 32;

bool IsIdentStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}
bool IsIdentChar(unsigned char c) {
  return IsIdentStart(c) || (c >= '0' && c <= '9');
}
bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}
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
  if (cp < 0) cp = '?';
  if (cp <= 0xFF) {
    const int b = codepage::Active().ToByte(static_cast<char32_t>(cp));
    if (b < 0) return -1;
    codes += static_cast<char16_t>(b);
  } else if (cp < 0x10000) {
    codes += static_cast<char16_t>(cp);
  } else {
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
  for (int shift = cp > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4)
    out += kDigits[(cp >> shift) & 15];
  return out;
}

// The wide character starting at codes[i] (a surrogate pair counts as one), advancing i.
char32_t NextWide(const std::u16string& codes, std::size_t& i) {
  const char16_t c = codes[i++];
  if (c >= 0xD800 && c <= 0xDBFF && i < codes.size() && codes[i] >= 0xDC00 && codes[i] <= 0xDFFF)
    return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (codes[i++] - 0xDC00);
  if (c >= 0xD800 && c <= 0xDFFF) return 0xFFFD;
  return c;
}

void RequireName(std::string_view name, bool allowDots, const char* what) {
  if (!IsIdent(name, allowDots))
    throw std::invalid_argument(std::string(what) + " is not an identifier: '" + std::string(name) +
                                "'");
}

}  // namespace

// ---------------------------------------------------------------------------
// SyntaxError

namespace {
std::string Located(const std::string& message, int line, const std::string& fileName) {
  if (fileName.empty()) return "line " + std::to_string(line) + ": " + message;
  return fileName + ":" + std::to_string(line) + ": " + message;
}
}  // namespace

SyntaxError::SyntaxError(std::string message, int line, std::string fileName)
    : std::runtime_error(Located(message, line, fileName)),
      Message_(std::move(message)),
      FileName_(std::move(fileName)),
      Line_(line) {}

// ---------------------------------------------------------------------------
// FormString

FormString FormString::FromAnsi(std::string_view bytes) {
  std::u16string codes;
  codes.reserve(bytes.size());
  for (unsigned char c : bytes) codes += static_cast<char16_t>(c);
  return FormString(std::move(codes));
}

FormString FormString::FromUtf8(std::string_view utf8) {
  std::u16string codes;
  codes.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();)
    if (AppendDecoded(codes, codepage::NextUtf8(utf8, pos)) < 0) codes += u'?';
  return FormString(std::move(codes));
}

bool FormString::IsAnsi() const noexcept {
  for (char16_t c : Codes_)
    if (c > 0xFF) return false;
  return true;
}

std::optional<std::string> FormString::ConvertAnsi(bool exact) const {
  std::string out;
  out.reserve(Codes_.size());
  const codepage::CodePage& cp = codepage::Active();
  for (std::size_t i = 0; i < Codes_.size();) {
    if (Codes_[i] <= 0xFF) {
      out += static_cast<char>(Codes_[i++]);
      continue;
    }
    const char32_t c = NextWide(Codes_, i);
    const int b = exact ? cp.ToByte(c) : cp.BestFitByte(c);
    if (b < 0 && exact) return std::nullopt;
    out += b < 0 ? '?' : static_cast<char>(b);
  }
  return out;
}

std::string FormString::Ansi() const {
  return *ConvertAnsi(false);
}

std::optional<std::string> FormString::ExactAnsi() const {
  return ConvertAnsi(true);
}

std::string FormString::Utf8() const {
  std::string out;
  out.reserve(Codes_.size());
  const codepage::CodePage& cp = codepage::Active();
  for (std::size_t i = 0; i < Codes_.size();) {
    if (Codes_[i] <= 0xFF)
      codepage::AppendUtf8(out, cp.ToUnicode(static_cast<uint8_t>(Codes_[i++])));
    else
      codepage::AppendUtf8(out, NextWide(Codes_, i));
  }
  return out;
}

// ---------------------------------------------------------------------------
// Value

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

Value Value::MakeInteger(int64_t v, int line) {
  Value r;
  r.Kind_ = ValueKind::Integer;
  r.Int_ = v;
  r.Line_ = line;
  return r;
}

Value Value::MakeFloat(double v, char suffix, int line) {
  if (!std::isfinite(v)) throw std::invalid_argument("Float value is not finite");
  if (suffix != 0 && suffix != 's' && suffix != 'c' && suffix != 'd' && suffix != 'f')
    throw std::invalid_argument(std::string("Invalid float suffix '") + suffix + "'");
  Value r;
  r.Kind_ = ValueKind::Float;
  r.Float_ = v;
  r.Suffix_ = suffix;
  r.Line_ = line;
  return r;
}

Value Value::MakeString(FormString s, int line) {
  Value r;
  r.Kind_ = ValueKind::String;
  r.Str_ = std::move(s);
  r.Line_ = line;
  return r;
}

Value Value::MakeString(std::string_view ansi, int line) {
  return MakeString(FormString::FromAnsi(ansi), line);
}

Value Value::MakeIdent(std::string name, int line) {
  RequireName(name, true, "Identifier value");
  Value r;
  r.Kind_ = ValueKind::Ident;
  r.Text_ = std::move(name);
  r.Line_ = line;
  return r;
}

Value Value::MakeBoolean(bool v, int line) {
  return MakeIdent(v ? "True" : "False", line);
}

Value Value::MakeSet(std::vector<std::string> elements, int line) {
  for (const auto& e : elements) RequireName(e, false, "Set element");
  Value r;
  r.Kind_ = ValueKind::Set;
  r.Set_ = std::move(elements);
  r.Line_ = line;
  return r;
}

Value Value::MakeList(std::vector<Value> items, int line) {
  Value r;
  r.Kind_ = ValueKind::List;
  r.List_ = std::move(items);
  r.Line_ = line;
  return r;
}

Value Value::MakeBinary(std::string bytes, int line) {
  Value r;
  r.Kind_ = ValueKind::Binary;
  r.Text_ = std::move(bytes);
  r.Line_ = line;
  return r;
}

Value Value::MakeCollection(std::vector<CollectionItem> items, int line) {
  for (const auto& item : items)
    for (const auto& p : item.Properties) RequireName(p.Name, true, "Property name");
  Value r;
  r.Kind_ = ValueKind::Collection;
  r.Items_ = std::move(items);
  r.Line_ = line;
  return r;
}

void Value::Mismatch(const char* what) const {
  throw SyntaxError(std::string("Expected ") + what + " but found " + KindName(Kind_), Line_);
}

void Value::Require(ValueKind k) const {
  if (Kind_ != k) Mismatch(KindName(k));
}

int64_t Value::AsInteger() const {
  Require(ValueKind::Integer);
  return Int_;
}

double Value::AsFloat() const {
  if (Kind_ == ValueKind::Integer) return static_cast<double>(Int_);
  Require(ValueKind::Float);
  return Float_;
}

char Value::FloatSuffix() const {
  Require(ValueKind::Float);
  return Suffix_;
}

const FormString& Value::AsString() const {
  Require(ValueKind::String);
  return Str_;
}

const std::string& Value::AsIdent() const {
  Require(ValueKind::Ident);
  return Text_;
}

bool Value::AsBoolean() const {
  if (Kind_ == ValueKind::Ident) {
    if (SameText(Text_, "True")) return true;
    if (SameText(Text_, "False")) return false;
  }
  Mismatch("True or False");
}

const std::vector<std::string>& Value::SetElements() const {
  Require(ValueKind::Set);
  return Set_;
}

const std::vector<Value>& Value::ListItems() const {
  Require(ValueKind::List);
  return List_;
}

const std::string& Value::BinaryBytes() const {
  Require(ValueKind::Binary);
  return Text_;
}

const std::vector<CollectionItem>& Value::CollectionItems() const {
  Require(ValueKind::Collection);
  return Items_;
}

bool operator==(const Value& a, const Value& b) {
  if (a.Kind_ != b.Kind_) return false;
  switch (a.Kind_) {
    case ValueKind::Integer:
      return a.Int_ == b.Int_;
    case ValueKind::Float:
      return a.Float_ == b.Float_ && a.Suffix_ == b.Suffix_;
    case ValueKind::String:
      return a.Str_ == b.Str_;
    case ValueKind::Ident:
    case ValueKind::Binary:
      return a.Text_ == b.Text_;
    case ValueKind::Set:
      return a.Set_ == b.Set_;
    case ValueKind::List:
      return a.List_ == b.List_;
    case ValueKind::Collection:
      return a.Items_ == b.Items_;
  }
  return false;
}

bool operator==(const Property& a, const Property& b) {
  return a.Name == b.Name && a.Val == b.Val;
}

// ---------------------------------------------------------------------------
// Tree nodes

CollectionItem& CollectionItem::Add(std::string name, Value value) {
  RequireName(name, true, "Property name");
  Properties.push_back(Property{std::move(name), std::move(value), 0});
  return *this;
}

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

const ObjectNode* ObjectNode::FindChild(std::string_view name) const {
  for (const auto& c : Children)
    if (SameText(c.Name, name)) return &c;
  return nullptr;
}

bool operator==(const ObjectNode& a, const ObjectNode& b) {
  return a.Kind == b.Kind && a.Name == b.Name && a.ClassName == b.ClassName &&
         a.ChildPos == b.ChildPos && a.Properties == b.Properties && a.Children == b.Children;
}

bool IsIdent(std::string_view s, bool allowDots) noexcept {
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

// ---------------------------------------------------------------------------
// Parser

namespace detail {
// Fills a value in place, so that nested lists and collections cost the
// parser's recursion no temporary Value per level.
struct ValueAccess {
  static std::vector<Value>& StartList(Value& v, int line) {
    v.Kind_ = ValueKind::List;
    v.Line_ = line;
    return v.List_;
  }
  static std::vector<CollectionItem>& StartCollection(Value& v, int line) {
    v.Kind_ = ValueKind::Collection;
    v.Line_ = line;
    return v.Items_;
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
  Parser(std::string_view text, std::string_view fileName) : Src_(text), File_(fileName) {}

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
  std::string_view Src_;
  std::string File_;
  std::size_t Pos_ = 0;
  int Line_ = 1;
  bool Utf8_ = false;
  int Depth_ = 0;

  // --- characters ---------------------------------------------------------

  bool AtEnd() const { return Pos_ >= Src_.size(); }
  unsigned char Peek(std::size_t ahead = 0) const {
    return Pos_ + ahead < Src_.size() ? static_cast<unsigned char>(Src_[Pos_ + ahead]) : 0;
  }
  bool At(char c) const { return Pos_ < Src_.size() && Src_[Pos_] == c; }

  void CheckEncoding() {
    if (Src_.substr(0, 3) == "\xEF\xBB\xBF") {
      Pos_ = 3;
      Utf8_ = true;
    } else if (Src_.substr(0, 2) == "\xFF\xFE" || Src_.substr(0, 2) == "\xFE\xFF") {
      Fail("UTF-16 form files are not supported; save the file as UTF-8 or Windows-1252");
    } else if (Src_.substr(0, 4) == "TPF0") {
      Fail("This is a binary form file, not a text form file");
    }
  }

  // Blanks are spaces, tabs, form feeds and line ends (CRLF, LF or CR).
  void SkipBlanks() {
    while (Pos_ < Src_.size()) {
      const char c = Src_[Pos_];
      if (c == ' ' || c == '\t' || c == '\f' || c == '\v') {
        ++Pos_;
      } else if (c == '\n') {
        ++Pos_, ++Line_;
      } else if (c == '\r') {
        ++Pos_, ++Line_;
        if (Pos_ < Src_.size() && Src_[Pos_] == '\n') ++Pos_;
      } else {
        break;
      }
    }
  }

  // The object header stays on its line.
  void SkipSpaces() {
    while (Pos_ < Src_.size() && (Src_[Pos_] == ' ' || Src_[Pos_] == '\t')) ++Pos_;
  }

  // --- errors -------------------------------------------------------------

  [[noreturn, gnu::noinline]] void Fail(const std::string& message) { Fail(message, ErrorLine()); }
  [[noreturn, gnu::noinline]] void Fail(const std::string& message, int line) {
    throw SyntaxError(message, line, File_);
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
    if (!AtEnd()) return Line_;
    std::size_t last = Src_.size();
    while (last > 0 && std::strchr(" \t\f\v\r\n", Src_[last - 1]) != nullptr) --last;
    int line = 1;
    for (std::size_t i = 0; i < last; ++i) {
      if (Src_[i] == '\n') {
        ++line;
      } else if (Src_[i] == '\r') {
        ++line;
        if (i + 1 < last && Src_[i + 1] == '\n') ++i;
      }
    }
    return line;
  }

  // The token at the current position, for messages.
  std::string Here() const {
    if (AtEnd()) return "end of file";
    const unsigned char c = Peek();
    if (IsIdentStart(c)) {
      std::size_t end = Pos_;
      while (end < Src_.size() && end - Pos_ < 40 && IsIdentChar(Src_[end])) ++end;
      return "'" + std::string(Src_.substr(Pos_, end - Pos_)) + "'";
    }
    if (IsDigit(c) || c == '-' || c == '$') return "number";
    if (c == '\'' || c == '#') return "string";
    if (c == '\r' || c == '\n') return "end of line";
    if (c >= 32 && c < 127) return std::string("'") + static_cast<char>(c) + "'";
    return "character #" + std::to_string(c);
  }

  void Enter() {
    if (++Depth_ > kMaxNesting) FailTooDeep();
  }
  void Leave() { --Depth_; }

  // --- identifiers --------------------------------------------------------

  std::string_view ReadIdent(bool allowDots) {
    const std::size_t start = Pos_;
    while (!AtEnd() && IsIdentChar(Peek())) ++Pos_;
    while (allowDots && Peek() == '.' && IsIdentStart(Peek(1))) {
      ++Pos_;
      while (!AtEnd() && IsIdentChar(Peek())) ++Pos_;
    }
    return Src_.substr(start, Pos_ - start);
  }

  // --- objects ------------------------------------------------------------

  static bool ObjectKeyword(std::string_view word, ObjectKind& kind) {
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
      const int line = Line_;
      const std::size_t start = Pos_;
      const std::string_view word = ReadIdent(true);
      SkipBlanks();
      if (At('=')) {
        if (!node.Children.empty()) FailPropertyAfterChild(word, line);
        ++Pos_;
        Property& p = node.Properties.emplace_back();
        p.Name.assign(word);
        p.Line = line;
        ParseValue(p.Val);  // fills in place; nothing below touches Properties
        continue;
      }
      if (SameText(word, "end")) break;
      ObjectKind kind;
      if (!ObjectKeyword(word, kind)) FailExpectedEquals(word);
      Pos_ = start, Line_ = line;
      ParseObject(node.Children.emplace_back());
    }
    Leave();
  }

  // `object|inherited|inline [Name:] Class [ [n] ]`, all on one line.
  [[gnu::noinline]] void ParseHeader(ObjectNode& node) {
    SkipBlanks();
    node.Line = Line_;
    const std::size_t start = Pos_;
    if (AtEnd() || !IsIdentStart(Peek()) || !ObjectKeyword(ReadIdent(false), node.Kind)) {
      Pos_ = start;
      FailExpected("'object', 'inherited' or 'inline'");
    }
    std::string first = ExpectHeaderIdent("object name or class name");
    SkipSpaces();
    if (At(':')) {
      ++Pos_;
      if (!IsIdent(first, false)) Fail("Invalid object name '" + first + "'");
      node.Name = std::move(first);
      node.ClassName = ExpectHeaderIdent("class name");
    } else {
      node.ClassName = std::move(first);
    }
    SkipSpaces();
    if (At('[')) {
      ++Pos_;
      SkipSpaces();
      const int64_t pos = ReadIntegerToken("child position");
      if (pos < 0 || pos > INT32_MAX) Fail("Child position out of range");
      node.ChildPos = static_cast<int>(pos);
      SkipSpaces();
      if (!At(']')) FailExpected("']'");
      ++Pos_;
    }
  }

  std::string ExpectHeaderIdent(const char* what) {
    SkipSpaces();
    if (AtEnd() || !IsIdentStart(Peek())) FailExpected(what);
    return std::string(ReadIdent(true));
  }

  // --- values -------------------------------------------------------------

  void ParseValue(Value& out) {
    SkipBlanks();
    if (AtEnd()) Fail("Unexpected end of file: value expected");
    if (At('(')) return ParseList(out);
    if (At('<')) return ParseCollection(out);
    ParseScalar(out);
  }

  void ParseList(Value& out) {
    const int line = Line_;
    ++Pos_;  // (
    Enter();
    std::vector<Value>& items = ValueAccess::StartList(out, line);
    for (;;) {
      SkipBlanks();
      if (AtEnd()) FailUnclosed(")", "list", line);
      if (At(')')) break;
      ParseValue(items.emplace_back());
    }
    ++Pos_;  // )
    Leave();
  }

  void ParseCollection(Value& out) {
    const int line = Line_;
    ++Pos_;  // <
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
    ++Pos_;  // >
    Leave();
  }

  // `item` or `item [n]`.
  [[gnu::noinline]] void ParseItemHeader(CollectionItem& item) {
    item.Line = Line_;
    const std::size_t start = Pos_;
    if (!IsIdentStart(Peek()) || !SameText(ReadIdent(false), "item")) {
      Pos_ = start;
      FailExpected("'item' or '>'");
    }
    SkipBlanks();
    if (At('[')) {
      ++Pos_;
      SkipBlanks();
      item.Index = ReadIntegerToken("item index");
      SkipBlanks();
      if (!At(']')) FailExpected("']'");
      ++Pos_;
    }
  }

  void ParseItemProperties(CollectionItem& item) {
    for (;;) {
      SkipBlanks();
      if (AtEnd()) FailUnclosed("end", "item", item.Line);
      if (!IsIdentStart(Peek())) FailExpected("property or 'end'");
      const int line = Line_;
      const std::string_view word = ReadIdent(true);
      SkipBlanks();
      if (At('=')) {
        ++Pos_;
        Property& p = item.Properties.emplace_back();
        p.Name.assign(word);
        p.Line = line;
        ParseValue(p.Val);
        continue;
      }
      if (SameText(word, "end")) return;
      FailExpectedEquals(word);
    }
  }

  // Strings, numbers, identifiers, sets and binary data: nothing nests.
  [[gnu::noinline]] void ParseScalar(Value& out) {
    const int line = Line_;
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
      SkipBlanks();
      if (!At('+')) break;
      ++Pos_;
      SkipBlanks();
      if (!At('\'') && !At('#')) FailExpected("string after '+'");
    }
    return FormString(std::move(codes));
  }

  void ParseStringPieces(std::u16string& codes) {
    for (;;) {
      if (At('\'')) {
        ParseQuoted(codes);
      } else if (At('#')) {
        ++Pos_;
        codes += ParseCharCode();
      } else {
        break;
      }
    }
  }

  void ParseQuoted(std::u16string& codes) {
    ++Pos_;  // opening quote
    for (;;) {
      if (AtEnd() || At('\r') || At('\n')) Fail("Unterminated string", Line_);
      const unsigned char c = Peek();
      if (c == '\'') {
        if (Peek(1) != '\'') {
          ++Pos_;
          return;
        }
        codes += u'\'';
        Pos_ += 2;
      } else if (c >= 0x80 && Utf8_) {
        const int32_t cp = codepage::NextUtf8(Src_, Pos_);
        if (AppendDecoded(codes, cp) < 0)
          Fail("Character U+" + Hex4(cp) + " has no byte in code page " +
                   std::to_string(codepage::Active().Number()),
               Line_);
      } else {
        codes += static_cast<char16_t>(c);
        ++Pos_;
      }
    }
  }

  char16_t ParseCharCode() {
    const bool hex = At('$');
    if (hex) ++Pos_;
    const std::size_t start = Pos_;
    uint32_t code = 0;
    while (!AtEnd()) {
      const int d = hex ? HexDigit(Peek()) : (IsDigit(Peek()) ? Peek() - '0' : -1);
      if (d < 0) break;
      code = code * (hex ? 16 : 10) + static_cast<uint32_t>(d);
      if (code > 0xFFFF) Fail("Character code out of range (0..65535)");
      ++Pos_;
    }
    if (Pos_ == start) FailExpected("character code after '#'");
    return static_cast<char16_t>(code);
  }

  int64_t ReadIntegerToken(const char* what) {
    if (AtEnd() || !(IsDigit(Peek()) || At('-') || At('$'))) FailExpected(what);
    const Value v = ParseNumber();
    if (!v.Is(ValueKind::Integer)) Fail(std::string("Expected integer ") + what, v.Line());
    return v.AsInteger();
  }

  // 12, -12, $7F, -$7F, 1.5, 1.5E-3, with an optional float suffix.
  Value ParseNumber() {
    const int line = Line_;
    const std::size_t start = Pos_;
    const bool negative = At('-');
    if (negative) ++Pos_;
    if (At('$')) {
      ++Pos_;
      const std::size_t digits = Pos_;
      uint64_t v = 0;
      while (!AtEnd() && HexDigit(Peek()) >= 0) {
        if (v >> 60) Fail("Integer out of range");
        v = v * 16 + static_cast<uint64_t>(HexDigit(Peek()));
        ++Pos_;
      }
      if (Pos_ == digits) FailExpected("hex digits after '$'");
      CheckNumberEnd(start);
      // Hex spells the bit pattern: $FFFFFFFFFFFFFFFF is -1.
      const auto bits = static_cast<int64_t>(negative ? 0 - v : v);
      return Value::MakeInteger(bits, line);
    }
    if (AtEnd() || !IsDigit(Peek())) FailExpected("digits after '-'");
    while (!AtEnd() && IsDigit(Peek())) ++Pos_;
    bool isFloat = false;
    if (At('.') && IsDigit(Peek(1))) {
      isFloat = true;
      ++Pos_;
      while (!AtEnd() && IsDigit(Peek())) ++Pos_;
    }
    if ((At('e') || At('E')) &&
        (IsDigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(Peek(2))))) {
      isFloat = true;
      Pos_ += 2;
      while (!AtEnd() && IsDigit(Peek())) ++Pos_;
    }
    const std::string_view text = Src_.substr(start, Pos_ - start);
    char suffix = 0;
    const unsigned char s = Peek() | 0x20;
    if (!AtEnd() && (s == 's' || s == 'c' || s == 'd' || s == 'f') && !IsIdentChar(Peek(1))) {
      suffix = static_cast<char>(s);
      isFloat = true;
      ++Pos_;
    }
    CheckNumberEnd(start);
    if (isFloat) {
      double d = 0;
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
    std::size_t end = Pos_;
    while (end < Src_.size() && end - start < 40 && (IsIdentChar(Src_[end]) || Src_[end] == '.'))
      ++end;
    Fail("Invalid number '" + std::string(Src_.substr(start, end - start)) + "'");
  }

  Value ParseSet() {
    const int line = Line_;
    ++Pos_;  // [
    std::vector<std::string> elements;
    SkipBlanks();
    if (!At(']')) {
      for (;;) {
        if (AtEnd() || !IsIdentStart(Peek())) FailExpected("set element");
        elements.emplace_back(ReadIdent(false));
        SkipBlanks();
        if (At(']')) break;
        if (!At(',')) FailExpected("',' or ']'");
        ++Pos_;
        SkipBlanks();
      }
    }
    ++Pos_;  // ]
    return Value::MakeSet(std::move(elements), line);
  }

  Value ParseBinary() {
    const int line = Line_;
    ++Pos_;  // {
    std::string bytes;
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
      ++Pos_;
    }
    if (high >= 0) Fail("Odd number of hex digits in binary data");
    ++Pos_;  // }
    return Value::MakeBinary(std::move(bytes), line);
  }
};

}  // namespace

ObjectNode Parse(std::string_view text, std::string_view fileName) {
  return Parser(text, fileName).ParseRoot();
}

ObjectNode ParseFile(const std::filesystem::path& path) {
  return Parse(files::ReadRegularFile(path.string()), path.string());
}

// ---------------------------------------------------------------------------
// Printer

namespace {

bool IsPrintable(char16_t c) {
  return c >= 32 && c < 127 && c != '\'';
}

void AppendQuoted(std::string& out, std::u16string_view codes) {
  if (codes.empty()) {
    out += "''";
    return;
  }
  bool inQuotes = false;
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

class Printer {
 public:
  explicit Printer(std::string& out) : Out_(out) {}

  void Object(const ObjectNode& node, int indent) {
    Header(node, indent);
    for (const auto& p : node.Properties) PropertyLine(p, indent + 2);
    for (const auto& c : node.Children) Object(c, indent + 2);
    Indent(indent);
    Out_ += "end\n";
  }

  // indent: of the line the value starts on; nested lines go deeper.
  void Value(const vcl::form::Value& v, int indent) {
    switch (v.Kind()) {
      case ValueKind::Integer:
        Out_ += std::to_string(v.AsInteger());
        break;
      case ValueKind::Float:
        Float(v.AsFloat(), v.FloatSuffix());
        break;
      case ValueKind::Ident:
        Out_ += v.AsIdent();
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
  std::string& Out_;

  void Indent(int n) { Out_.append(static_cast<std::size_t>(n), ' '); }

  // Out of line: keeps the recursive Object frame small.
  [[gnu::noinline]] void Header(const ObjectNode& node, int indent) {
    static constexpr const char* kKeyword[] = {"object", "inherited", "inline"};
    const auto kind = static_cast<std::size_t>(node.Kind);
    if (kind > 2) throw std::invalid_argument("Invalid object kind");
    if (!node.Name.empty()) RequireName(node.Name, false, "Object name");
    RequireName(node.ClassName, true, "Class name");
    Indent(indent);
    Out_ += kKeyword[kind];
    Out_ += ' ';
    if (!node.Name.empty()) {
      Out_ += node.Name;
      Out_ += ": ";
    }
    Out_ += node.ClassName;
    if (node.ChildPos) {
      if (*node.ChildPos < 0) throw std::invalid_argument("Negative child position");
      Index(*node.ChildPos);
    }
    Out_ += '\n';
  }

  [[gnu::noinline]] void Index(int64_t n) {
    Out_ += " [";
    Out_ += std::to_string(n);
    Out_ += ']';
  }

  void PropertyLine(const Property& p, int indent) {
    RequireName(p.Name, true, "Property name");
    Indent(indent);
    Out_ += p.Name;
    Out_ += " = ";
    Value(p.Val, indent);
    Out_ += '\n';
  }

  void Float(double d, char suffix) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    std::string text(buf, ec == std::errc() ? end : buf);
    // Keep it a float when read back: 2 would be an integer.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    Out_ += text;
    if (suffix) Out_ += suffix;
  }

  void Set(const std::vector<std::string>& elements) {
    Out_ += '[';
    for (std::size_t i = 0; i < elements.size(); ++i) {
      if (i) Out_ += ", ";
      Out_ += elements[i];
    }
    Out_ += ']';
  }

  // A long string starts on a line of its own, even as a list item, and goes
  // on in pieces of 64 characters.
  void String(const FormString& s, int indent) {
    const std::u16string_view codes = s.Codes();
    if (codes.size() <= kStringPiece) {
      AppendQuoted(Out_, codes);
      return;
    }
    for (std::size_t at = 0; at < codes.size(); at += kStringPiece) {
      Out_ += at ? " +\n" : "\n";
      Indent(indent + 2);
      AppendQuoted(Out_, codes.substr(at, kStringPiece));
    }
  }

  void List(const std::vector<vcl::form::Value>& items, int indent) {
    Out_ += '(';
    for (const auto& item : items) {
      Out_ += '\n';
      Indent(indent + 2);
      Value(item, indent + 2);
    }
    Out_ += ')';
  }

  void Binary(const std::string& bytes, int indent) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    Out_ += '{';
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (i % kBinaryBytesPerLine == 0) {
        Out_ += '\n';
        Indent(indent + 2);
      }
      const auto b = static_cast<unsigned char>(bytes[i]);
      Out_ += kHex[b >> 4];
      Out_ += kHex[b & 15];
    }
    Out_ += '}';
  }

  void Collection(const std::vector<CollectionItem>& items, int indent) {
    Out_ += '<';
    for (const auto& item : items) {
      Out_ += '\n';
      Indent(indent + 2);
      Out_ += "item";
      if (item.Index) Index(*item.Index);
      Out_ += '\n';
      for (const auto& p : item.Properties) PropertyLine(p, indent + 4);
      Indent(indent + 2);
      Out_ += "end";
    }
    Out_ += '>';
  }
};

}  // namespace

std::string Print(const ObjectNode& root) {
  std::string out;
  Printer(out).Object(root, 0);
  return out;
}

void Print(const ObjectNode& root, std::ostream& out) {
  out << Print(root);
}

std::string PrintValue(const Value& value, int indent) {
  std::string out;
  Printer(out).Value(value, indent);
  return out;
}

std::string QuoteString(const FormString& s) {
  std::string out;
  AppendQuoted(out, s.Codes());
  return out;
}

// ---------------------------------------------------------------------------
// ListCursor

ListCursor::ListCursor(const Value& list) : Items_(&list.ListItems()), ListLine_(list.Line()) {}

int ListCursor::Line() const noexcept {
  return AtEnd() ? ListLine_ : (*Items_)[Pos_].Line();
}

const Value& ListCursor::Peek() const {
  if (AtEnd()) throw SyntaxError("Unexpected end of list", ListLine_);
  return (*Items_)[Pos_];
}

const Value& ListCursor::Next() {
  const Value& v = Peek();
  ++Pos_;
  return v;
}

}  // namespace vcl::form
