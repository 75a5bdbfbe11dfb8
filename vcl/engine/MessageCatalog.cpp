#include "vcl/engine/MessageCatalog.h"

#include <cctype>
#include <cstring>

namespace vcl::catalog {

// --- Plural rules -------------------------------------------------------------------------------

struct PluralRule::Node {
  enum Kind : uint8_t { Number, Var, Not, Binary, Choice } kind = Number;
  char op = 0;  // Binary: one of * / % + - < > l(<=) g(>=) = (==) ! (!=) & (&&) | (||)
  unsigned long value = 0;
  int a = -1, b = -1, c = -1;  // operands, indexes into the node vector
};

namespace {

using Node = PluralRule::Node;

// Deep enough for any language's rule (the deepest in use nests five choices), shallow
// enough that evaluating a hostile header cannot exhaust the stack.
constexpr int kMaxDepth = 64;
// The same for long chains ("n+n+...+n"), which evaluate as deep as they are long.
constexpr size_t kMaxNodes = 512;

class RuleParser {
 public:
  explicit RuleParser(std::string_view text) : FText(text) {}

  // The root's index, or -1 on a syntax error.
  int Parse(std::vector<Node>& nodes) {
    FNodes = &nodes;
    const int root = Expression(0);
    Skip();
    return root >= 0 && FPos == FText.size() ? root : -1;
  }

 private:
  void Skip() {
    while (FPos < FText.size() && std::isspace(static_cast<unsigned char>(FText[FPos]))) ++FPos;
  }
  bool Take(std::string_view token) {
    Skip();
    if (FText.substr(FPos, token.size()) != token) return false;
    FPos += token.size();
    return true;
  }
  int Add(Node n) {
    if (FNodes->size() >= kMaxNodes) return -1;
    FNodes->push_back(n);
    return static_cast<int>(FNodes->size()) - 1;
  }
  int Binary(char op, int a, int b) {
    if (a < 0 || b < 0) return -1;
    Node n;
    n.kind = Node::Binary;
    n.op = op;
    n.a = a;
    n.b = b;
    return Add(n);
  }

  int Expression(int depth) {
    if (depth > kMaxDepth) return -1;
    const int cond = Or(depth);
    if (cond < 0 || !Take("?")) return cond;
    const int yes = Expression(depth + 1);
    if (yes < 0 || !Take(":")) return -1;
    const int no = Expression(depth + 1);
    if (no < 0) return -1;
    Node n;
    n.kind = Node::Choice;
    n.a = cond;
    n.b = yes;
    n.c = no;
    return Add(n);
  }
  int Or(int depth) {
    int left = And(depth);
    while (left >= 0 && Take("||")) left = Binary('|', left, And(depth));
    return left;
  }
  int And(int depth) {
    int left = Equality(depth);
    while (left >= 0 && Take("&&")) left = Binary('&', left, Equality(depth));
    return left;
  }
  int Equality(int depth) {
    int left = Relation(depth);
    while (left >= 0) {
      if (Take("=="))
        left = Binary('=', left, Relation(depth));
      else if (Take("!="))
        left = Binary('!', left, Relation(depth));
      else
        break;
    }
    return left;
  }
  int Relation(int depth) {
    int left = Sum(depth);
    while (left >= 0) {
      if (Take("<="))
        left = Binary('l', left, Sum(depth));
      else if (Take(">="))
        left = Binary('g', left, Sum(depth));
      else if (Take("<"))
        left = Binary('<', left, Sum(depth));
      else if (Take(">"))
        left = Binary('>', left, Sum(depth));
      else
        break;
    }
    return left;
  }
  int Sum(int depth) {
    int left = Product(depth);
    while (left >= 0) {
      if (Take("+"))
        left = Binary('+', left, Product(depth));
      else if (Take("-"))
        left = Binary('-', left, Product(depth));
      else
        break;
    }
    return left;
  }
  int Product(int depth) {
    int left = Unary(depth);
    while (left >= 0) {
      if (Take("*"))
        left = Binary('*', left, Unary(depth));
      else if (Take("/"))
        left = Binary('/', left, Unary(depth));
      else if (Take("%"))
        left = Binary('%', left, Unary(depth));
      else
        break;
    }
    return left;
  }
  int Unary(int depth) {
    if (depth > kMaxDepth) return -1;
    Skip();
    // "!=" is no negation; Equality takes it.
    if (FText.substr(FPos, 1) == "!" && FText.substr(FPos, 2) != "!=") {
      ++FPos;
      const int operand = Unary(depth + 1);
      if (operand < 0) return -1;
      Node n;
      n.kind = Node::Not;
      n.a = operand;
      return Add(n);
    }
    return Primary(depth);
  }
  int Primary(int depth) {
    Skip();
    if (FPos >= FText.size()) return -1;
    const char ch = FText[FPos];
    if (ch == 'n') {
      ++FPos;
      Node n;
      n.kind = Node::Var;
      return Add(n);
    }
    if (std::isdigit(static_cast<unsigned char>(ch))) {
      unsigned long v = 0;
      while (FPos < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos]))) {
        const unsigned long digit = static_cast<unsigned long>(FText[FPos] - '0');
        if (v > (~0UL - digit) / 10) return -1;  // a constant no rule needs
        v = v * 10 + digit;
        ++FPos;
      }
      Node n;
      n.value = v;
      return Add(n);
    }
    if (Take("(")) {
      const int inner = Expression(depth + 1);
      if (inner < 0 || !Take(")")) return -1;
      return inner;
    }
    return -1;
  }

  std::string_view FText;
  size_t FPos = 0;
  std::vector<Node>* FNodes = nullptr;
};

// Nullopt on division by zero. The depth of the tree is bounded by the parser.
std::optional<unsigned long> Evaluate(const std::vector<Node>& nodes, int i, unsigned long n) {
  const Node& node = nodes[static_cast<size_t>(i)];
  switch (node.kind) {
    case Node::Number:
      return node.value;
    case Node::Var:
      return n;
    case Node::Not: {
      const auto v = Evaluate(nodes, node.a, n);
      if (!v) return std::nullopt;
      return *v == 0 ? 1UL : 0UL;
    }
    case Node::Choice: {
      const auto cond = Evaluate(nodes, node.a, n);
      if (!cond) return std::nullopt;
      return Evaluate(nodes, *cond ? node.b : node.c, n);
    }
    case Node::Binary:
      break;
  }
  const auto a = Evaluate(nodes, node.a, n);
  if (!a) return std::nullopt;
  // && and || do not look at their right side when the left decides, as in C.
  if (node.op == '&' && *a == 0) return 0UL;
  if (node.op == '|' && *a != 0) return 1UL;
  const auto b = Evaluate(nodes, node.b, n);
  if (!b) return std::nullopt;
  const unsigned long x = *a, y = *b;
  switch (node.op) {
    case '*':
      return x * y;
    case '/':
      if (y == 0) return std::nullopt;
      return x / y;
    case '%':
      if (y == 0) return std::nullopt;
      return x % y;
    case '+':
      return x + y;
    case '-':
      return x - y;
    case '<':
      return static_cast<unsigned long>(x < y);
    case '>':
      return static_cast<unsigned long>(x > y);
    case 'l':
      return static_cast<unsigned long>(x <= y);
    case 'g':
      return static_cast<unsigned long>(x >= y);
    case '=':
      return static_cast<unsigned long>(x == y);
    case '!':
      return static_cast<unsigned long>(x != y);
    case '&':
    case '|':
      return static_cast<unsigned long>(y != 0);
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<PluralRule> PluralRule::Parse(std::string_view text) {
  const size_t np = text.find("nplurals=");
  const size_t pl = text.find("plural=");
  if (np == std::string_view::npos || pl == std::string_view::npos) return std::nullopt;
  size_t pos = np + 9;
  unsigned long count = 0;
  while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
    count = count * 10 + static_cast<unsigned long>(text[pos++] - '0');
    if (count > 1000) return std::nullopt;
  }
  if (count == 0) return std::nullopt;
  std::string_view expr = text.substr(pl + 7);
  expr = expr.substr(0, expr.find(';'));
  auto nodes = std::make_shared<std::vector<Node>>();
  RuleParser parser(expr);
  const int root = parser.Parse(*nodes);
  if (root < 0) return std::nullopt;
  // The root is the last node made: every node is added after its operands.
  if (static_cast<size_t>(root) != nodes->size() - 1) return std::nullopt;
  PluralRule rule;
  rule.FCount = count;
  rule.FNodes = std::move(nodes);
  return rule;
}

std::optional<unsigned long> PluralRule::Index(unsigned long n) const {
  if (!FNodes || FNodes->empty()) return std::nullopt;
  const auto v = Evaluate(*FNodes, static_cast<int>(FNodes->size()) - 1, n);
  if (!v || *v >= FCount) return std::nullopt;
  return v;
}

// --- .mo files ----------------------------------------------------------------------------------

namespace {

constexpr uint32_t kMagic = 0x950412de;

class MoReader {
 public:
  explicit MoReader(std::string_view bytes) : FBytes(bytes) {
    if (bytes.size() < 28) throw CatalogError("the file is too short for a message catalogue");
    const uint32_t magic = Raw(0);
    if (magic == kMagic)
      FSwap = false;
    else if (Swap(magic) == kMagic)
      FSwap = true;
    else
      throw CatalogError("the file is no message catalogue (bad magic number)");
  }

  uint32_t Word(uint64_t at) const {
    if (at + 4 > FBytes.size()) throw CatalogError("a table lies past the end of the file");
    const uint32_t v = Raw(static_cast<size_t>(at));
    return FSwap ? Swap(v) : v;
  }

  // The string that entry i of the table at offset `table` names.
  std::string_view String(uint32_t table, uint32_t i) const {
    const uint64_t at = uint64_t{table} + uint64_t{i} * 8;
    const uint32_t length = Word(at), offset = Word(at + 4);
    // The string and its terminating NUL lie within the file.
    if (uint64_t{offset} + length >= FBytes.size() || FBytes[offset + length] != '\0')
      throw CatalogError("a string lies past the end of the file");
    return FBytes.substr(offset, length);
  }

 private:
  uint32_t Raw(size_t at) const {
    uint32_t v;
    std::memcpy(&v, FBytes.data() + at, 4);
    return v;
  }
  static uint32_t Swap(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xff00) | ((v << 8) & 0xff0000) | (v << 24);
  }

  std::string_view FBytes;
  bool FSwap = false;
};

}  // namespace

MoFile ParseMo(std::string_view bytes) {
  const MoReader r(bytes);
  // Revision 0, and 1 (which adds tables of system-dependent strings after the plain ones:
  // those are not read, the plain tables are the same).
  const uint32_t major = r.Word(4) >> 16;
  if (major > 1) throw CatalogError("the catalogue's revision is not known");
  const uint32_t count = r.Word(8), originals = r.Word(12), translations = r.Word(16);
  // Both tables lie within the file before any entry is read.
  for (const uint32_t table : {originals, translations})
    if (uint64_t{table} + uint64_t{count} * 8 > bytes.size())
      throw CatalogError("a table lies past the end of the file");
  MoFile mo;
  mo.Messages.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    std::string_view original = r.String(originals, i);
    const std::string_view translation = r.String(translations, i);
    const size_t nul = original.find('\0');  // a plural message: singular NUL plural
    const std::string_view singular = original.substr(0, nul);
    if (singular.empty()) {
      mo.Header = std::string(translation);
      continue;
    }
    mo.Messages.emplace(std::string(singular), std::string(translation));
    if (nul != std::string_view::npos)
      mo.Plurals.emplace(std::string(singular), std::string(original.substr(nul + 1)));
  }
  return mo;
}

std::string HeaderField(std::string_view header, std::string_view name) {
  size_t start = 0;
  while (start < header.size()) {
    size_t end = header.find('\n', start);
    if (end == std::string_view::npos) end = header.size();
    const std::string_view line = header.substr(start, end - start);
    if (line.size() > name.size() && line.substr(0, name.size()) == name &&
        line[name.size()] == ':') {
      std::string_view value = line.substr(name.size() + 1);
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      while (!value.empty() && (value.back() == ' ' || value.back() == '\r'))
        value.remove_suffix(1);
      return std::string(value);
    }
    start = end + 1;
  }
  return "";
}

std::string HeaderCharset(std::string_view header) {
  const std::string type = HeaderField(header, "Content-Type");
  const size_t at = type.find("charset=");
  if (at == std::string::npos) return "";
  std::string charset = type.substr(at + 8);
  const size_t end = charset.find_first_of("; ");
  if (end != std::string::npos) charset.resize(end);
  return charset;
}

std::vector<std::string_view> SplitForms(std::string_view translation) {
  std::vector<std::string_view> forms;
  size_t start = 0;
  while (true) {
    const size_t end = translation.find('\0', start);
    forms.push_back(translation.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return forms;
}

}  // namespace vcl::catalog
