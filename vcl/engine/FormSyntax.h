// Text form file syntax: parse into a tree, build a tree in code, print it
// back in normalised text.
//
// This unit knows the syntax only. It does not know classes or properties;
// the component reader walks the tree this unit produces and the component
// writer builds a tree and prints it.
//
//   object OrderForm: TOrderForm          <- ObjectNode (kind, name, class)
//     Caption = 'Orders'                  <- Property (dotted name, Value)
//     Items.Strings = (                   <- ValueKind::List
//       'Berlin'#9'DE')                   <- ValueKind::String (FormString)
//     object Cities: TNQolumnComboBox     <- child ObjectNode
//     end
//   end
//
// Every node and value carries the 1-based line it starts on, so that a
// reader can name the line of a bad value.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vcl::form {

// A malformed form file. what() is "file:line: message" ("line N: message"
// when there is no file name); Message() is the message alone.
class SyntaxError : public std::runtime_error {
 public:
  SyntaxError(std::string message, int line, std::string fileName = {});

  int Line() const noexcept { return FLine; }
  const std::string& FileName() const noexcept { return FFileName; }
  const std::string& Message() const noexcept { return FMessage; }

 private:
  std::string FMessage;
  std::string FFileName;
  int FLine;
};

// Deepest nesting of objects, lists and collections the parser accepts.
// Parsing, printing and freeing a tree that deep fit in 512 KB of stack in
// an unoptimised build, 256 KB optimised.
inline constexpr int kMaxNesting = 1000;

// A string value as a sequence of character codes.
//
// Codes 0..255 are bytes of the active code page (vcl/engine/CodePage.h): what
// `#233` or a quoted byte of a file in the writer's code page means. Codes
// above 255 are UTF-16 code units of wide characters (`#1060`, as later
// versions of the platform write them), kept as they are so that printing
// reproduces them; they are converted to the code page when the text is taken.
// A file that starts with a UTF-8 byte-order mark has its quoted text decoded
// from UTF-8: a character up to U+00FF becomes the code page's byte for it,
// one above becomes UTF-16 units, and one up to U+00FF that the code page
// lacks (a C1 control, or À in 1250) is a syntax error: it has no code.
class FormString {
 public:
  FormString() = default;
  explicit FormString(std::u16string codes) : FCodes(std::move(codes)) {}

  // Each byte becomes one code (a byte of the code page).
  static FormString FromAnsi(std::string_view bytes);
  // Decodes UTF-8 with the rule above; invalid sequences, and characters that have no
  // code, become '?'.
  static FormString FromUtf8(std::string_view utf8);

  const std::u16string& Codes() const noexcept { return FCodes; }
  std::size_t Length() const noexcept { return FCodes.size(); }
  bool Empty() const noexcept { return FCodes.empty(); }
  // True when every code is a byte, i.e. Ansi() loses nothing.
  bool IsAnsi() const noexcept;
  // Bytes of the active code page: byte codes as they are, a wide character
  // as its byte (U+20AC -> 0x80 in 1252) or best fit, any other as '?'.
  std::string Ansi() const;
  // The same, but nullopt when a wide character has no byte in the code page.
  std::optional<std::string> ExactAnsi() const;
  // UTF-8 text, byte codes read in the active code page.
  std::string Utf8() const;

  void Append(char16_t code) { FCodes.push_back(code); }
  friend bool operator==(const FormString&, const FormString&) = default;

 private:
  std::optional<std::string> ConvertAnsi(bool exact) const;

  std::u16string FCodes;
};

enum class ValueKind : uint8_t {
  Integer,     // 123, -5, $7F (64-bit)
  Float,       // 1.5, 2.5E10, optional type suffix: 1.5s 2.25c 30000.0d 1.0f
  String,      // 'it''s'#13#10'x' + 'y'
  Ident,       // True, alClient, clBtnFace, DataModule1.Table1, nil
  Set,         // [akLeft, akTop]
  List,        // ( value value ... )
  Binary,      // { 0A1B ... }
  Collection,  // < item ... end item [3] ... end >
};

// Lower-case name of a kind for messages ("integer", "string", ...).
const char* KindName(ValueKind kind) noexcept;

struct CollectionItem;
namespace detail {
struct ValueAccess;  // lets the parser fill values in place
}

// A property value. Immutable once built; make one with the Make* factories.
// The As* accessors throw SyntaxError (at the value's line) when the value
// has another kind, so a reader can pass the error on as its read error.
class Value {
 public:
  Value();  // Integer 0
  Value(const Value&) = default;
  Value(Value&&) noexcept = default;
  Value& operator=(const Value&) = default;
  Value& operator=(Value&&) noexcept = default;
  ~Value();
  static Value MakeInteger(int64_t v, int line = 0);
  // suffix is 0 or one of 's' 'c' 'd' 'f'; throws std::invalid_argument for
  // NaN/infinity (the syntax has no spelling for them) or another suffix.
  static Value MakeFloat(double v, char suffix = 0, int line = 0);
  static Value MakeString(FormString s, int line = 0);
  static Value MakeString(std::string_view ansi, int line = 0);  // FromAnsi
  // Throws std::invalid_argument unless name is a (dotted) identifier.
  static Value MakeIdent(std::string name, int line = 0);
  static Value MakeBoolean(bool v, int line = 0);  // Ident True / False
  // Throws std::invalid_argument unless every element is an identifier.
  static Value MakeSet(std::vector<std::string> elements, int line = 0);
  static Value MakeList(std::vector<Value> items, int line = 0);
  static Value MakeBinary(std::string bytes, int line = 0);
  static Value MakeCollection(std::vector<CollectionItem> items, int line = 0);

  ValueKind Kind() const noexcept { return FKind; }
  bool Is(ValueKind k) const noexcept { return FKind == k; }
  int Line() const noexcept { return FLine; }

  int64_t AsInteger() const;
  // Float, or an Integer converted (a float property may be written as 5).
  double AsFloat() const;
  char FloatSuffix() const;  // 0 when none; Float only
  const FormString& AsString() const;
  const std::string& AsIdent() const;
  // Ident True/False, compared without case.
  bool AsBoolean() const;
  const std::vector<std::string>& SetElements() const;
  const std::vector<Value>& ListItems() const;
  const std::string& BinaryBytes() const;  // raw bytes, not hex
  const std::vector<CollectionItem>& CollectionItems() const;

  // Throws SyntaxError "Expected <what> but found <kind>" at Line().
  [[noreturn]] void Mismatch(const char* what) const;

  friend bool operator==(const Value& a, const Value& b);  // ignores lines

 private:
  friend struct detail::ValueAccess;
  void Require(ValueKind k) const;

  ValueKind FKind = ValueKind::Integer;
  char FSuffix = 0;
  int FLine = 0;
  // What the kind holds, one at a time: a form of many components holds many values. A
  // std::string is an Ident's name or Binary's bytes.
  std::variant<int64_t, double, FormString, std::string, std::vector<std::string>,
               std::vector<Value>, std::vector<CollectionItem>>
      FData;
};

// A property assignment `Name = value`. Name may be dotted (`Font.Style`).
struct Property {
  std::string Name;
  Value Val;
  int Line = 0;

  // Like every operator== of this unit, ignores line numbers.
  friend bool operator==(const Property& a, const Property& b);
};

// One `item ... end` of a collection: its properties and the optional
// `[n]` order written after `item`.
struct CollectionItem {
  std::optional<int64_t> Index;
  std::vector<Property> Properties;
  int Line = 0;

  // Appends `name = value` (name checked as in ObjectNode::AddProperty).
  CollectionItem& Add(std::string name, Value value);
  const Property* Find(std::string_view name) const;  // no case

  friend bool operator==(const CollectionItem& a, const CollectionItem& b);
};

enum class ObjectKind : uint8_t { Object, Inherited, Inline };

// `object|inherited|inline [Name:] Class [ [n] ]`, its properties in file
// order, then its child objects in file order.
struct ObjectNode {
  ObjectKind Kind = ObjectKind::Object;
  std::string Name;  // may be empty: `object TFoo`
  std::string ClassName;
  std::optional<int> ChildPos;  // `[n]` after the class name
  std::vector<Property> Properties;
  std::vector<ObjectNode> Children;
  int Line = 0;

  ObjectNode() = default;
  // Throws std::invalid_argument unless className (and a non-empty name)
  // is an identifier.
  ObjectNode(ObjectKind kind, std::string name, std::string className);

  // Throws std::invalid_argument unless name is a dotted identifier.
  Property& AddProperty(std::string name, Value value);
  ObjectNode& AddChild(ObjectNode child);
  // First property of that name (compared without case), or nullptr.
  const Property* FindProperty(std::string_view name) const;
  const ObjectNode* FindChild(std::string_view name) const;

  friend bool operator==(const ObjectNode& a, const ObjectNode& b);
};

// Parses a whole form file: one root object, nothing but blanks after its
// `end`. Accepts CRLF, LF or CR line ends, a UTF-8 byte-order mark, tabs.
// Throws SyntaxError naming fileName (which is used for messages only).
ObjectNode Parse(std::string_view text, std::string_view fileName = {});
// Reads and parses a file. Throws SyntaxError for bad syntax and
// std::runtime_error when the file cannot be read.
ObjectNode ParseFile(const std::filesystem::path& path);

// Normalised text, laid out as the platform's designer writes it: two-space
// indentation, LF line ends, keywords in lower case, printable ASCII inside
// quotes and any other code (the quote included) as #n, a string longer than
// 64 characters on the lines after `Name = ` in `+` pieces of 64 characters,
// one list item per line, binary data as 64 hex digits a line.
// Print(Parse(Print(t))) == Print(t). Throws std::invalid_argument for a
// tree whose names are not identifiers (only possible when built by hand).
std::string Print(const ObjectNode& root);
void Print(const ObjectNode& root, std::ostream& out);
// Writes a form file object by object as the objects are met, without a tree: BeginObject,
// the object's properties, its children (each the same way), EndObject. The text is the one
// Print gives for the same tree, and names are checked as the tree checks them (throws
// std::invalid_argument).
class ObjectPrinter {
 public:
  explicit ObjectPrinter(std::string& out) : FOut(out) {}

  void BeginObject(ObjectKind kind, std::string_view name, std::string_view className,
                   std::optional<int> childPos = {});
  void AddProperty(std::string_view name, const Value& value);
  void EndObject();
  // Objects begun and not yet ended.
  int Depth() const noexcept { return FIndent / 2; }

 private:
  std::string& FOut;
  int FIndent = 0;  // of the lines inside the innermost open object
};
// One value as it would follow `Name = ` at the given indentation.
std::string PrintValue(const Value& value, int indent = 0);
// Canonical quoting of a string on one line: 'it'#39's'#13#10'x'.
std::string QuoteString(const FormString& s);

// True for an identifier (letters, digits, '_', not starting with a digit),
// or with allowDots, identifiers joined by '.'.
bool IsIdent(std::string_view s, bool allowDots = false) noexcept;

// Walks a list value item by item, for readers of list properties
// (`Items.Strings = ( ... )`). Errors name the line of the item at fault, or
// of the list when it ran out.
class ListCursor {
 public:
  // Throws SyntaxError unless value is a List. The value must outlive the
  // cursor.
  explicit ListCursor(const Value& list);
  explicit ListCursor(const Value&&) = delete;

  bool AtEnd() const noexcept { return FPos >= FItems->size(); }
  std::size_t Remaining() const noexcept { return FItems->size() - FPos; }
  // Line of the next item, or of the list at the end.
  int Line() const noexcept;
  // Next item without moving; throws SyntaxError at the end.
  const Value& Peek() const;
  const Value& Next();
  int64_t ReadInteger() { return Next().AsInteger(); }
  double ReadFloat() { return Next().AsFloat(); }
  const FormString& ReadString() { return Next().AsString(); }
  const std::string& ReadIdent() { return Next().AsIdent(); }
  bool ReadBoolean() { return Next().AsBoolean(); }
  const std::vector<std::string>& ReadSet() { return Next().SetElements(); }

 private:
  const std::vector<Value>* FItems;
  int FListLine;
  std::size_t FPos = 0;
};

}  // namespace vcl::form
