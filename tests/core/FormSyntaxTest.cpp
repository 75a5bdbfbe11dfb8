/*
 * Tests the reader and the printer of text form files against each other: text is parsed to a tree
 * of objects, properties and values, the tree is printed, and the result is parsed again and must
 * give an equal tree. The corpus tests do this for real files, compared after Canonical() has
 * evened out line ends and trailing blanks. The other tests use short snippets, where
 * ParseValueText wraps one value in an object and ParseError turns the expected exception into a
 * value whose line and message can be checked. Equality of trees leaves line numbers out, so
 * Lines() gathers them for a comparison of their own.
 */
#include "vcl/engine/FormSyntax.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;
using namespace vcl::form;

namespace {

fs::path CorpusDir() { return OMBRIX_CORPUS_DIR; }

std::vector<fs::path> CorpusFiles() {
  std::vector<fs::path> files;
  // The extension is compared with case, so a file ending in .DFM is passed over. Directory order
  // is unspecified, and the sort below makes runs go through the files in the same order.
  for (const auto& entry : fs::directory_iterator(CorpusDir()))
    if (entry.path().extension() == ".dfm") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::string ReadFile(const fs::path& path) {
  // Binary mode keeps line ends and bytes above 127 as they are in the file.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The file as the printer lays it out: LF line ends, no trailing blanks.
std::string Canonical(std::string_view text) {
  std::string out, line;
  // Runs one step past the end so that a last line without a line feed is also written out. "a
  // \r\nb" becomes "a\nb\n", while "a\n" stays as it is because the empty rest after the final
  // line feed adds nothing.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n') {
      while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
      if (i < text.size() || !line.empty()) out += line + '\n';
      line.clear();
    } else {
      line += text[i];
    }
  }
  return out;
}

// Line numbers of every node and value, in tree order.
void CollectLines(const Value& v, std::vector<int>& lines) {
  // A value's own line comes before those of its contents. Lists and collections are the two kinds
  // that hold further values, so other kinds add a single number.
  lines.push_back(v.Line());
  if (v.Is(ValueKind::List))
    for (const auto& item : v.ListItems()) CollectLines(item, lines);
  if (v.Is(ValueKind::Collection))
    for (const auto& item : v.CollectionItems()) {
      lines.push_back(item.Line);
      for (const auto& p : item.Properties) {
        lines.push_back(p.Line);
        CollectLines(p.Val, lines);
      }
    }
}
// Goes through properties before children in a fixed order, so that two equal trees give vectors
// which match place by place.
void CollectLines(const ObjectNode& node, std::vector<int>& lines) {
  lines.push_back(node.Line);
  for (const auto& p : node.Properties) {
    lines.push_back(p.Line);
    CollectLines(p.Val, lines);
  }
  for (const auto& c : node.Children) CollectLines(c, lines);
}
std::vector<int> Lines(const ObjectNode& node) {
  std::vector<int> lines;
  CollectLines(node, lines);
  return lines;
}

// Parses `object A: TA` with one property and returns that property's value.
Value ParseValueText(const std::string& valueText, const std::string& prefix = {}) {
  const ObjectNode root = Parse(prefix + "object A: TA\n  P = " + valueText + "\nend\n");
  EXPECT_EQ(root.Properties.size(), 1u);
  return root.Properties.at(0).Val;
}

SyntaxError ParseError(const std::string& text) {
  try {
    // The file name passed here is what the error table later expects in FileName() and at the
    // start of what().
    Parse(text, "t.dfm");
  } catch (const SyntaxError& e) {
    return e;
  }
  ADD_FAILURE() << "no error for:\n" << text;
  return SyntaxError("none", 0);
}

}  // namespace

// --- The corpus of real form files --------------------------------------------------------------

TEST(FormSyntaxCorpus, EveryFileParsesAndPrintsAsThePlatformLaysItOut) {
  const auto files = CorpusFiles();
  // Without this an empty or wrong directory would let the loop run zero times and the test pass.
  ASSERT_FALSE(files.empty()) << "no corpus in " << CorpusDir();
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    ObjectNode tree;
    ASSERT_NO_THROW(tree = ParseFile(file));
    const std::string printed = Print(tree);
    // The files were written by the platform's designer: the normalised
    // layout is the platform's, so only line ends and trailing blanks differ.
    EXPECT_EQ(Canonical(printed), Canonical(ReadFile(file)));
    // Printing must be a fixed point: the printed text gives an equal tree, and printing that tree
    // again gives the same text.
    const ObjectNode again = Parse(printed);
    EXPECT_EQ(again, tree);
    EXPECT_EQ(Print(again), printed);
  }
}

// The writer prints each object as it meets it, through ObjectPrinter: the same text as the
// tree, for every real form (long strings, lists, collections, binary data, child positions).
TEST(FormSyntaxCorpus, PrintingObjectByObjectGivesTheTreesText) {
  // A std::function, because the lambda has to call itself by name. It opens an object, writes its
  // properties, then its children, then closes it, which is the order of the text.
  std::function<void(ObjectPrinter&, const ObjectNode&)> emit = [&](ObjectPrinter& out,
                                                                    const ObjectNode& node) {
    out.BeginObject(node.Kind, node.Name, node.ClassName, node.ChildPos);
    for (const auto& p : node.Properties) out.AddProperty(p.Name, p.Val);
    for (const auto& c : node.Children) emit(out, c);
    out.EndObject();
  };
  for (const auto& file : CorpusFiles()) {
    SCOPED_TRACE(file.filename().string());
    const ObjectNode tree = ParseFile(file);
    std::string text;
    ObjectPrinter printer(text);
    emit(printer, tree);
    // Back at zero when each BeginObject has met its EndObject.
    EXPECT_EQ(printer.Depth(), 0);
    EXPECT_EQ(text, Print(tree));
  }
  std::string text;
  ObjectPrinter printer(text);
  // Outside an object, properties and ends are refused as wrong calls (logic_error), while a bad
  // name is a wrong argument. The object opened further down is needed so that "Left Top" fails
  // for its name and not for its place.
  EXPECT_THROW(printer.AddProperty("Left", Value::MakeInteger(1)), std::logic_error);
  EXPECT_THROW(printer.EndObject(), std::logic_error);
  EXPECT_THROW(printer.BeginObject(ObjectKind::Object, "1st", "TForm"), std::invalid_argument);
  printer.BeginObject(ObjectKind::Object, "Form", "TForm");
  EXPECT_THROW(printer.AddProperty("Left Top", Value::MakeInteger(1)), std::invalid_argument);
}

TEST(FormSyntaxCorpus, TreeHoldsKindsNamesValuesAndLines) {
  const ObjectNode form01 = ParseFile(CorpusDir() / "form01.dfm");
  EXPECT_EQ(form01.Kind, ObjectKind::Inherited);
  EXPECT_EQ(form01.Name, "frmJvColorProviderDesigner");
  EXPECT_EQ(form01.ClassName, "TfrmJvColorProviderDesigner");
  EXPECT_EQ(form01.Line, 1);
  // The lookup ignores case: the file's OldCreateOrder is found in lower case too.
  ASSERT_NE(form01.FindProperty("oldcreateorder"), nullptr);
  EXPECT_TRUE(form01.FindProperty("OldCreateOrder")->Val.AsBoolean());
  const ObjectNode* colors = form01.FindChild("fmeColors");
  ASSERT_NE(colors, nullptr);
  EXPECT_EQ(colors->Kind, ObjectKind::Inline);
  EXPECT_EQ(colors->Line, 41);
  EXPECT_EQ(colors->FindProperty("Anchors")->Val.SetElements(),
            (std::vector<std::string>{"akLeft", "akTop", "akBottom"}));
  ASSERT_EQ(colors->Children.size(), 1u);
  EXPECT_EQ(colors->Children[0].Kind, ObjectKind::Inherited);
  const ObjectNode* ok = form01.FindChild("btnOK");
  EXPECT_EQ(ok->FindProperty("OnClick")->Val.AsIdent(), "btnOKClick");
  EXPECT_EQ(ok->FindProperty("Left")->Val.AsInteger(), 520);
  EXPECT_EQ(ok->FindProperty("Left")->Line, 32);

  // Collection items with their properties.
  const ObjectNode form07 = ParseFile(CorpusDir() / "form07.dfm");
  // Points into form07, so that tree has to stay alive and unchanged while the pointer is used.
  // The walk does not stop at a hit, so a later Columns property would replace an earlier one.
  const Property* columns = nullptr;
  std::function<void(const ObjectNode&)> find = [&](const ObjectNode& n) {
    for (const auto& p : n.Properties)
      if (p.Name == "Columns") columns = &p;
    for (const auto& c : n.Children) find(c);
  };
  find(form07);
  ASSERT_NE(columns, nullptr);
  const auto& items = columns->Val.CollectionItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].Find("Caption")->Val.AsString().Ansi(), "Form");
  EXPECT_EQ(items[1].Find("Width")->Val.AsInteger(), 400);
  EXPECT_EQ(items[0].Line, 122);

  // A string split over lines with '+' and #nn codes is one value.
  const std::string form16 = Print(ParseFile(CorpusDir() / "form16.dfm"));
  const ObjectNode tree16 = Parse(form16);
  std::string hint;
  std::function<void(const ObjectNode&)> findHint = [&](const ObjectNode& n) {
    if (n.Name == "CheckBoxXPTheming") hint = n.FindProperty("Hint")->Val.AsString().Ansi();
    for (const auto& c : n.Children) findHint(c);
  };
  findHint(tree16);
  // rfind with position 0 looks at the start alone, so this asks whether the hint begins with the
  // text.
  EXPECT_EQ(
      hint.rfind("Activate this if you have Mike Lischke's Theme Manager\r\n(<c:navy>http", 0), 0u)
      << hint;

  // Bytes of another code page stay bytes.
  const ObjectNode form30 = ParseFile(CorpusDir() / "form30.dfm");
  // Font.Name is a single property with a dotted name, not a property inside another.
  EXPECT_EQ(form30.FindProperty("Font.Name")->Val.AsString().Ansi(), "\xCB\xCE\xCC\xE5");

  const ObjectNode form27 = ParseFile(CorpusDir() / "form27.dfm");
  std::vector<double> floats;
  std::function<void(const ObjectNode&)> findFloats = [&](const ObjectNode& n) {
    for (const auto& p : n.Properties)
      if (p.Val.Is(ValueKind::Float)) floats.push_back(p.Val.AsFloat());
    for (const auto& c : n.Children) findFloats(c);
  };
  findFloats(form27);
  EXPECT_EQ(floats, std::vector<double>{1.9});
}

TEST(FormSyntaxCorpus, LineEndsAndByteOrderMarkGiveTheSameTree) {
  const std::string lf = Canonical(ReadFile(CorpusDir() / "form16.dfm"));
  const ObjectNode expected = Parse(lf);
  // The input has been through Canonical, so '\n' is its one kind of line end and replacing it
  // converts the whole text.
  auto replaceAll = [](std::string s, const std::string& to) {
    std::string out;
    for (char c : s) c == '\n' ? out += to : out += c;
    return out;
  };
  const std::string variants[] = {replaceAll(lf, "\r\n"), replaceAll(lf, "\r"),
                                  "\xEF\xBB\xBF" + replaceAll(lf, "\r\n"), "\xEF\xBB\xBF" + lf};
  // A byte-order mark switches quoted text to UTF-8, so the file used here must hold text that
  // reads the same both ways; otherwise the marked variants would give other strings.
  for (const auto& text : variants) {
    const ObjectNode tree = Parse(text);
    EXPECT_EQ(tree, expected);
    // Compared apart from the trees, whose equality ignores lines. A reader that counted "\r\n" as
    // two line ends would fail here and nowhere above.
    EXPECT_EQ(Lines(tree), Lines(expected));
  }
}

// --- Strings ------------------------------------------------------------------------------------

TEST(FormSyntaxStrings, CodesAndCanonicalQuoting) {
  // text is the source as written, codes the UTF-16 units it must give, and printed the one form
  // the printer chooses for them.
  struct Case {
    const char* text;
    std::u16string codes;
    const char* printed;
  };
  // Quotes, control characters and codes from 127 up are printed as decimal numbers, and the rest
  // goes between quotes. In 'x'#$41#$0424 the code $41 is 65, the letter A, and joins the quoted
  // run, while $0424 is 1060 and stays a number: 'xA'#1060. Texts that hold a zero byte need an
  // explicit length.
  const Case cases[] = {
      {"'it''s'", u"it's", "'it'#39's'"},
      {"'a'#9'b'", u"a\tb", "'a'#9'b'"},
      {"'Line'#13#10'Two'", u"Line\r\nTwo", "'Line'#13#10'Two'"},
      {"#1060#1099", u"\u0424\u044B", "#1060#1099"},
      {"'x'#$41#$0424", u"xA\u0424", "'xA'#1060"},
      {"'ab' +\n      'cd' + #33", u"abcd!", "'abcd!'"},
      {"''", u"", "''"},
      {"'' + ''", u"", "''"},
      {"#0'~'#127", std::u16string(u"\0~\x7F", 3), "#0'~'#127"},
      {"#128#159#160#255", u"\x80\x9F\xA0\xFF", "#128#159#160#255"},
      {"'\xE9t\xE9'", u"\xE9t\xE9", "#233't'#233"},  // Windows-1252 file
      {"'tab\there'", u"tab\there", "'tab'#9'here'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Value v = ParseValueText(c.text);
    ASSERT_TRUE(v.Is(ValueKind::String));
    EXPECT_EQ(v.AsString().Codes(), c.codes);
    EXPECT_EQ(QuoteString(v.AsString()), c.printed);
    // The printed form has to read back as the same string, so the choice of quoting loses
    // nothing.
    EXPECT_EQ(ParseValueText(c.printed).AsString(), v.AsString());
  }
}

TEST(FormSyntaxStrings, Utf8FileDecodesQuotedText) {
  // With a byte-order mark the quoted text is UTF-8: é is byte code 233,
  // the euro sign and Cyrillic stay wide.
  const Value v = ParseValueText("'Caf\xC3\xA9 \xE2\x82\xAC \xD0\xA4'", "\xEF\xBB\xBF");
  EXPECT_EQ(v.AsString().Codes(), u"Caf\xE9 \u20AC \u0424");
  // Ansi() converts to Windows-1252: the euro sign has byte 80 there, while the Cyrillic letter
  // has none and becomes a question mark.
  EXPECT_EQ(v.AsString().Ansi(), "Caf\xE9 \x80 ?");
  EXPECT_EQ(v.AsString().Utf8(), "Caf\xC3\xA9 \xE2\x82\xAC \xD0\xA4");
  EXPECT_FALSE(v.AsString().IsAnsi());
  // Without one the same bytes are Windows-1252 characters.
  const Value ansi = ParseValueText("'Caf\xC3\xA9'");
  EXPECT_EQ(ansi.AsString().Ansi(), "Caf\xC3\xA9");
  EXPECT_TRUE(ansi.AsString().IsAnsi());
}

TEST(FormSyntaxStrings, AnsiAndUtf8Conversions) {
  // FromAnsi keeps the bytes as codes without translating them: 80 stays 80 and becomes the euro
  // sign first in Utf8(). Byte 81 has no character in Windows-1252 and passes through as U+0081.
  const FormString bytes = FormString::FromAnsi("\x80\x81\xE9");
  EXPECT_EQ(bytes.Codes(), u"\x80\x81\xE9");
  EXPECT_EQ(bytes.Utf8(), "\xE2\x82\xAC\xC2\x81\xC3\xA9");  // euro, hole kept, e-acute
  // A character beyond U+FFFF takes two UTF-16 units, and Utf8() must join them into one sequence
  // of four bytes.
  EXPECT_EQ(FormString::FromUtf8("\xF0\x9F\x98\x80").Codes(), u"\U0001F600");
  EXPECT_EQ(FormString::FromUtf8("\xF0\x9F\x98\x80").Utf8(), "\xF0\x9F\x98\x80");
  // FF can never occur in UTF-8 and ends up as a question mark. The literal is split because b is
  // a hex digit and would be drawn into the escape.
  EXPECT_EQ(FormString::FromUtf8("a\xFF"
                                 "b")
                .Ansi(),
            "a?b");
  EXPECT_EQ(FormString(u"\u2019\u0424").Ansi(), "\x92?");
}

TEST(FormSyntaxStrings, LongStringsBreakIntoPiecesOf64) {
  std::string text;
  for (int i = 0; i < 150; ++i) text += static_cast<char>('a' + i % 26);
  // The quote at 70 lies in the second piece, which covers 64 to 127. It counts as one character
  // although it prints as '#39', so the piece holds 6 + 1 + 57 = 64; the third has the remaining
  // 22.
  text[70] = '\'';
  ObjectNode root(ObjectKind::Object, "F", "TF");
  root.AddProperty("Hint", Value::MakeString(text));
  // In a list a broken string starts on a line of its own and is indented one step deeper than a
  // short item such as 'x'.
  root.AddProperty("Lines", Value::MakeList({Value::MakeString(text), Value::MakeString("x")}));
  const std::string printed = Print(root);
  const std::string p1 = text.substr(0, 64), p2a = text.substr(64, 6), p2b = text.substr(71, 57),
                    p3 = text.substr(128);
  EXPECT_EQ(printed,
            "object F: TF\n"
            "  Hint = \n"
            "    '" +
                p1 +
                "' +\n"
                "    '" +
                p2a + "'#39'" + p2b +
                "' +\n"
                "    '" +
                p3 +
                "'\n"
                "  Lines = (\n"
                "    \n"
                "      '" +
                p1 +
                "' +\n"
                "      '" +
                p2a + "'#39'" + p2b +
                "' +\n"
                "      '" +
                p3 +
                "'\n"
                "    'x')\n"
                "end\n");
  EXPECT_EQ(Parse(printed), root);
}

// --- Other values -------------------------------------------------------------------------------

TEST(FormSyntaxValues, Numbers) {
  struct Case {
    // For a Float case the integer field is unused, and for an Integer case real and suffix are. A
    // suffix of 0 means that the number has none.
    const char* text;
    ValueKind kind;
    int64_t integer;
    double real;
    char suffix;
    const char* printed;
  };
  // Hex digits fill all 64 bits, so sixteen F give -1, and a minus applies to the hex value: -$10
  // is -16. A whole float is printed with ".0", since 2 alone would read back as an integer. The
  // suffix is printed in lower case.
  const Case cases[] = {
      {"0", ValueKind::Integer, 0, 0, 0, "0"},
      {"-5", ValueKind::Integer, -5, 0, 0, "-5"},
      {"$FF", ValueKind::Integer, 255, 0, 0, "255"},
      {"-$10", ValueKind::Integer, -16, 0, 0, "-16"},
      {"$FFFFFFFFFFFFFFFF", ValueKind::Integer, -1, 0, 0, "-1"},
      {"9223372036854775807", ValueKind::Integer, INT64_MAX, 0, 0, "9223372036854775807"},
      {"-9223372036854775808", ValueKind::Integer, INT64_MIN, 0, 0, "-9223372036854775808"},
      {"1.9", ValueKind::Float, 0, 1.9, 0, "1.9"},
      {"-0.25", ValueKind::Float, 0, -0.25, 0, "-0.25"},
      {"2.000000000000000000", ValueKind::Float, 0, 2.0, 0, "2.0"},
      {"1.5E3", ValueKind::Float, 0, 1500, 0, "1500.0"},
      {"1e-7", ValueKind::Float, 0, 1e-7, 0, "1e-07"},
      {"2.5s", ValueKind::Float, 0, 2.5, 's', "2.5s"},
      {"12.75C", ValueKind::Float, 0, 12.75, 'c', "12.75c"},
      {"3d", ValueKind::Float, 0, 3, 'd', "3.0d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Value v = ParseValueText(c.text);
    ASSERT_EQ(v.Kind(), c.kind);
    if (c.kind == ValueKind::Integer) {
      EXPECT_EQ(v.AsInteger(), c.integer);
    } else {
      EXPECT_EQ(v.AsFloat(), c.real);
      EXPECT_EQ(v.FloatSuffix(), c.suffix);
    }
    EXPECT_EQ(PrintValue(v), c.printed);
    // Equality covers the kind as well, so this catches a float that would come back as an
    // integer.
    EXPECT_EQ(ParseValueText(c.printed), v);
  }
}

TEST(FormSyntaxValues, IdentsSetsListsBinaryCollections) {
  EXPECT_EQ(ParseValueText("DataModule1.Table1").AsIdent(), "DataModule1.Table1");
  EXPECT_FALSE(ParseValueText("false").AsBoolean());
  EXPECT_EQ(ParseValueText("[]").SetElements(), std::vector<std::string>{});
  EXPECT_EQ(ParseValueText("[ fsBold ,\n fsItalic ]").SetElements(),
            (std::vector<std::string>{"fsBold", "fsItalic"}));
  // The length is given because the first byte is zero and would end the literal early.
  EXPECT_EQ(ParseValueText("{ 00 ff\n 7A }").BinaryBytes(), std::string("\x00\xFF\x7A", 3));
  EXPECT_EQ(ParseValueText("{}").BinaryBytes(), "");
  EXPECT_EQ(ParseValueText("()").ListItems().size(), 0u);

  // One value of several kinds in a single list, with blanks as the separators. Printing puts the
  // closing bracket directly after the last element instead of on a new line.
  const Value nested = ParseValueText("(1 (2 'x') [a] {01} < item end >)");
  const auto& items = nested.ListItems();
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[1].ListItems()[1].AsString().Ansi(), "x");
  EXPECT_EQ(items[4].CollectionItems().size(), 1u);
  EXPECT_EQ(PrintValue(nested, 2),
            "(\n    1\n    (\n      2\n      'x')\n    [a]\n    {\n      01}\n    <\n"
            "      item\n      end>)");

  const Value coll = ParseValueText("<\n item [3]\n  A = 1\n  B.C = (\n 'x')\n end\n Item\n end>");
  const auto& ci = coll.CollectionItems();
  ASSERT_EQ(ci.size(), 2u);
  EXPECT_EQ(ci[0].Index, 3);
  EXPECT_EQ(ci[0].Line, 3);
  EXPECT_EQ(ci[0].Properties[1].Name, "B.C");
  EXPECT_EQ(ci[0].Properties[1].Line, 5);
  EXPECT_FALSE(ci[1].Index.has_value());
  EXPECT_TRUE(ci[1].Properties.empty());
  EXPECT_EQ(ParseValueText("<>").CollectionItems().size(), 0u);
}

TEST(FormSyntaxValues, ObjectHeaders) {
  // Keywords are read in any case and printed in lower case. A header with one identifier, as in
  // "object TTimer", gives the class and leaves the name empty.
  const ObjectNode root = Parse(
      "Object Form1: TForm1\n"
      "  object TTimer\n"
      "  end\n"
      "  INHERITED Panel1: TPanel [2]\n"
      "  end\n"
      "  inline Frame1: Unit1.TFrame1\n"
      "  End\n"
      "end");
  ASSERT_EQ(root.Children.size(), 3u);
  EXPECT_EQ(root.Children[0].Name, "");
  EXPECT_EQ(root.Children[0].ClassName, "TTimer");
  EXPECT_EQ(root.Children[1].Kind, ObjectKind::Inherited);
  EXPECT_EQ(root.Children[1].ChildPos, 2);
  EXPECT_EQ(root.Children[2].ClassName, "Unit1.TFrame1");
  EXPECT_EQ(root.Children[2].Line, 6);
  EXPECT_EQ(Print(root),
            "object Form1: TForm1\n  object TTimer\n  end\n  inherited Panel1: TPanel [2]\n"
            "  end\n  inline Frame1: Unit1.TFrame1\n  end\nend\n");
}

TEST(FormSyntaxValues, MessyInputNormalises) {
  const fs::path data = OMBRIX_TEST_DATA_DIR;
  const std::string printed = Print(ParseFile(data / "messy.dfm"));
  // The expected file is compared byte for byte, without Canonical, so its line ends and blanks
  // count.
  EXPECT_EQ(printed, ReadFile(data / "messy.expected.dfm"));
  EXPECT_EQ(Print(Parse(printed)), printed);
}

// --- Errors -------------------------------------------------------------------------------------

TEST(FormSyntaxErrors, MalformedInputNamesTheLine) {
  struct Case {
    const char* name;
    // A plain C string, so the parser receives it up to the first zero byte: of the UTF-16 case it
    // gets the two mark bytes and one letter.
    const char* text;
    // The line where the trouble was met. "set with trailing comma" gives 3, where the bracket
    // stands, not 2, where the set began. A property without a value is the exception and gives
    // its own line. At the end of the text the line is that of the last text, not of the blank
    // lines after it.
    int line;
    const char* message;
  };
  // In "missing end of child" the single end closes B, so the message names A, the object still
  // open, with the line where it began. Messages of this kind carry two places: the line of the
  // error and the line of the opening.
  const Case cases[] = {
      {"empty", "  \n\n", 1, "Expected 'object', 'inherited' or 'inline' but found end of file"},
      {"not an object", "form A: TA\nend\n", 1,
       "Expected 'object', 'inherited' or 'inline' but found 'form'"},
      {"no class", "object A:\n  Left = 1\nend\n", 1, "Expected class name but found end of line"},
      {"cut off in body", "object A: TA\n  Left = 1\n  Top = 2\n", 3,
       "Unexpected end of file: 'end' expected for 'A: TA' of line 1"},
      {"cut off after =", "object A: TA\n  Left =\n\n", 2,
       "Unexpected end of file: value expected"},
      {"missing end of child", "object A: TA\n  object B: TB\n    Left = 1\nend\n", 4,
       "Unexpected end of file: 'end' expected for 'A: TA' of line 1"},
      {"bad token", "object A: TA\n  Left = 1\n  Top ) 2\nend\n", 3,
       "Expected '=' after 'Top' but found ')'"},
      {"bad value", "object A: TA\n  Left = )\nend\n", 2, "Expected value but found ')'"},
      {"unterminated string", "object A: TA\n  Left = 1\n  Caption = 'Orders\nend\n", 3,
       "Unterminated string"},
      {"dangling plus", "object A: TA\n  Caption = 'a' +\n\n  Left = 1\nend\n", 4,
       "Expected string after '+' but found 'Left'"},
      {"code too big", "object A: TA\n  Caption = #65536\nend\n", 2,
       "Character code out of range (0..65535)"},
      {"hash without code", "object A: TA\n  Caption = 'a'#x\nend\n", 2,
       "Expected character code after '#' but found 'x'"},
      {"bad binary", "object A: TA\n  Data = {\n    0A0B\n    0G}\nend\n", 4,
       "Invalid character 'G' in binary data"},
      {"odd binary", "object A: TA\n  Data = {\n    0A0}\nend\n", 3,
       "Odd number of hex digits in binary data"},
      {"open binary", "object A: TA\n  Data = {\n    0A0B\n", 3,
       "Unexpected end of file: '}' expected for the binary data of line 2"},
      {"open list", "object A: TA\n  Items = (\n    'a'\n", 3,
       "Unexpected end of file: ')' expected for the list of line 2"},
      {"open collection", "object A: TA\n  Cols = <\n    item\n    end\n", 4,
       "Unexpected end of file: '>' expected for the collection of line 2"},
      {"item without end", "object A: TA\n  Cols = <\n    item\n      W = 1>\nend\n", 4,
       "Expected property or 'end' but found '>'"},
      {"not an item", "object A: TA\n  Cols = <\n    entry\n    end>\nend\n", 3,
       "Expected 'item' or '>' but found 'entry'"},
      {"set without comma", "object A: TA\n  S = [a b]\nend\n", 2,
       "Expected ',' or ']' but found 'b'"},
      {"set with trailing comma", "object A: TA\n  S = [a,\n  ]\nend\n", 3,
       "Expected set element but found ']'"},
      {"set of number", "object A: TA\n  S = [1]\nend\n", 2,
       "Expected set element but found number"},
      {"bad number", "object A: TA\n  Left = 12px\nend\n", 2, "Invalid number '12px'"},
      {"bad float", "object A: TA\n  Left = 1.5.3\nend\n", 2, "Invalid number '1.5.3'"},
      {"minus alone", "object A: TA\n  Left = - 1\nend\n", 2,
       "Expected digits after '-' but found ' '"},
      {"too big", "object A: TA\n  Left = 9223372036854775808\nend\n", 2,
       "Integer out of range: 9223372036854775808"},
      {"hex too big", "object A: TA\n  Left = $10000000000000000\nend\n", 2,
       "Integer out of range"},
      {"float too big", "object A: TA\n  X = 1e999\nend\n", 2, "Float out of range: 1e999"},
      {"property after child", "object A: TA\n  object B: TB\n  end\n  Left = 1\nend\n", 4,
       "Property 'Left' after child objects: properties come first"},
      {"garbage after root", "object A: TA\nend\nend\n", 3,
       "Expected end of file after the root object but found 'end'"},
      {"second root", "object A: TA\nend\n\nobject B: TB\nend\n", 4,
       "Expected end of file after the root object but found 'object'"},
      {"no value, next property", "object A: TA\n  Left =\n  Top = 8\nend\n", 2,
       "Property 'Left' has no value"},
      {"no value, end", "object A: TA\n  Left =\nend\n", 2, "Property 'Left' has no value"},
      {"no value, child", "object A: TA\n  Left =\n  object B: TB\n  end\nend\n", 2,
       "Property 'Left' has no value"},
      {"no value in an item", "object A: TA\n  Cols = <\n    item\n      W =\n    end>\nend\n", 4,
       "Property 'W' has no value"},
      {"name and class without colon", "object A: TA\n  object B TEdit\n    Left = 1\n  end\nend\n",
       2, "Expected ':' between the object name 'B' and the class name 'TEdit'"},
      {"bad child pos", "object A: TA [x]\nend\n", 1, "Expected child position but found 'x'"},
      {"open child pos", "object A: TA [1\nend\n", 1, "Expected ']' but found end of line"},
      {"control character", "object A: TA\n  \x01 = 1\nend\n", 2,
       "Expected property, object or 'end' but found character #1"},
      {"binary form file",
       "TPF0\x06TForm1\x05"
       "Form1",
       1, "This is a binary form file, not a text form file"},
      {"utf-16", "\xFF\xFEo\0b\0", 1, "UTF-16 form files are not supported"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SyntaxError e = ParseError(c.text);
    EXPECT_EQ(e.Line(), c.line);
    // Only the beginning has to match, so a case may give a shorter text than the full message.
    EXPECT_EQ(e.Message().rfind(c.message, 0), 0u) << e.Message();
    EXPECT_EQ(e.FileName(), "t.dfm");
    EXPECT_EQ(std::string(e.what()), "t.dfm:" + std::to_string(c.line) + ": " + e.Message());
  }
}

TEST(FormSyntaxErrors, NestingIsLimitedNotAStackOverflow) {
  // Each level takes one line to open, so level n begins on line n and the first level beyond the
  // limit is reported on line kMaxNesting + 1.
  auto nestedObjects = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "object TA\n";
    for (int i = 0; i < depth; ++i) text += "end\n";
    return text;
  };
  EXPECT_NO_THROW(Parse(nestedObjects(kMaxNesting)));
  EXPECT_EQ(ParseError(nestedObjects(kMaxNesting + 1)).Line(), kMaxNesting + 1);
  EXPECT_EQ(ParseError(nestedObjects(kMaxNesting + 1)).Message(),
            "Nesting too deep: more than 1000 levels");

  // Lists and collections count too; a million brackets fail fast.
  const std::string lists = "object A: TA\n  P = " + std::string(1000000, '(');
  EXPECT_EQ(ParseError(lists).Message(), "Nesting too deep: more than 1000 levels");
  std::string colls = "object A: TA\n  P = ";
  // A collection with its item and property counts as one level, so 1200 of them pass the limit of
  // 1000.
  for (int i = 0; i < 1200; ++i) colls += "< item P = ";
  EXPECT_EQ(ParseError(colls).Message(), "Nesting too deep: more than 1000 levels");
}

// Runs fn on a thread with a 1 MB stack, as a reader on a worker thread would. AddressSanitizer
// adds red zones to every frame, so its builds get four times as much.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kSmallStack = 4u << 20;
#else
constexpr std::size_t kSmallStack = 1u << 20;
#endif
void OnSmallStack(const std::function<void()>& fn) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kSmallStack);
  pthread_t thread;
  // pthread_create takes a plain function pointer, which a lambda without captures converts to;
  // the function to run travels through the void pointer instead.
  auto run = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  // A failed ASSERT leaves this helper but not the test that called it. The join below keeps fn,
  // which is passed by address, alive until the thread has finished with it.
  ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&fn)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

TEST(FormSyntaxErrors, DeepestTreesFitASmallStack) {
  // The root takes one level, so 999 nested lists or collections are the deepest that still parse
  // with the limit of 1000.
  const int inner = kMaxNesting - 1;  // below the root object
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  const std::string texts[] = {
      repeat("object TA\n", kMaxNesting) + repeat("end\n", kMaxNesting),
      "object A: TA\n  P = " + repeat("(", inner) + "1" + repeat(")", inner) + "\nend\n",
      "object A: TA\n  P = " + repeat("< item P = ", inner) + "1" + repeat(" end >", inner) +
          "\nend\n",
  };
  for (const auto& text : texts) {
    std::size_t printed = 0;
    // The tree is parsed, printed and destroyed inside the thread, so the recursion of its
    // destructor has to fit the small stack as well.
    OnSmallStack([&] {
      const ObjectNode tree = Parse(text);
      printed = Print(tree).size();
    });
    // Indentation makes the printed text longer than the input. If the thread did not start,
    // printed is still 0 and this fails.
    EXPECT_GT(printed, text.size());
  }
}

TEST(FormSyntaxErrors, ParseFileNamesTheFile) {
  const fs::path path = fs::temp_directory_path() / "ombrix_form_syntax_bad.dfm";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before it is read.
  std::ofstream(path, std::ios::binary) << "object A: TA\r\n  Left = 1\r\n  Top = [x\r\nend\r\n";
  try {
    ParseFile(path);
    ADD_FAILURE() << "no error";
  } catch (const SyntaxError& e) {
    EXPECT_EQ(e.FileName(), path.string());
    EXPECT_EQ(e.Line(), 4);
    EXPECT_EQ(e.Message(), "Expected ',' or ']' but found 'end'");
  }
  fs::remove(path);
  // The file has just been removed, so this is the error for one that cannot be opened.
  EXPECT_THROW(ParseFile(path), std::runtime_error);
}

// --- Building a tree in code, and reading values ------------------------------------------------

TEST(FormSyntaxWriter, BuildsAndPrintsATree) {
  ObjectNode form(ObjectKind::Object, "OrderForm", "TOrderForm");
  form.AddProperty("Caption", Value::MakeString("Orders"));
  form.AddProperty("Scaled", Value::MakeBoolean(false));
  form.AddProperty("Font.Style", Value::MakeSet({"fsBold"}));
  form.AddProperty("Ratio", Value::MakeFloat(2.0));
  // The reference is to the child held by form, so the properties added to it below appear in
  // form's text.
  ObjectNode& cities = form.AddChild(ObjectNode(ObjectKind::Object, "Cities", "TNQolumnComboBox"));
  cities.AddProperty("Columns.ColumnDefs", Value::MakeList({Value::MakeString("100, C, 0"),
                                                            Value::MakeString("50 L 0")}));
  cities.AddProperty("Items.Strings",
                     Value::MakeList({Value::MakeString(FormString(u"Berlin\tDE \u0424"))}));
  cities.AddProperty("ReferenceColumn", Value::MakeInteger(1));
  cities.AddProperty("DataSource", Value::MakeIdent("DataModule1.Table1"));
  CollectionItem item;
  // Index 0 is a set index and prints as [0]; the second item, left without one, prints as a bare
  // "item".
  item.Index = 0;
  item.Add("Width", Value::MakeInteger(30)).Add("Data", Value::MakeBinary("\x01\xAB"));
  cities.AddProperty("Columns", Value::MakeCollection({item, CollectionItem{}}));
  const std::string expected =
      "object OrderForm: TOrderForm\n"
      "  Caption = 'Orders'\n"
      "  Scaled = False\n"
      "  Font.Style = [fsBold]\n"
      "  Ratio = 2.0\n"
      "  object Cities: TNQolumnComboBox\n"
      "    Columns.ColumnDefs = (\n"
      "      '100, C, 0'\n"
      "      '50 L 0')\n"
      "    Items.Strings = (\n"
      "      'Berlin'#9'DE '#1060)\n"
      "    ReferenceColumn = 1\n"
      "    DataSource = DataModule1.Table1\n"
      "    Columns = <\n"
      "      item [0]\n"
      "        Width = 30\n"
      "        Data = {\n"
      "          01AB}\n"
      "      end\n"
      "      item\n"
      "      end>\n"
      "  end\n"
      "end\n";
  EXPECT_EQ(Print(form), expected);
  // The tree built in code never had source lines, yet it equals the parsed one, because lines do
  // not take part in equality.
  EXPECT_EQ(Parse(expected), form);
  std::ostringstream out;
  Print(form, out);
  EXPECT_EQ(out.str(), expected);
}

TEST(FormSyntaxWriter, RejectsWhatCannotBeWritten) {
  // An object needs a class but not a name: the empty class is refused here, while the node below
  // with an empty name is accepted.
  EXPECT_THROW(ObjectNode(ObjectKind::Object, "1st", "TA"), std::invalid_argument);
  EXPECT_THROW(ObjectNode(ObjectKind::Object, "A", ""), std::invalid_argument);
  ObjectNode node(ObjectKind::Object, "", "TA");
  // Each part between dots must be an identifier, and here the middle part is empty.
  EXPECT_THROW(node.AddProperty("Font..Style", Value()), std::invalid_argument);
  EXPECT_THROW(node.AddProperty("A B", Value()), std::invalid_argument);
  EXPECT_THROW(Value::MakeIdent("a-b"), std::invalid_argument);
  EXPECT_THROW(Value::MakeSet({"ok", "not ok"}), std::invalid_argument);
  // NaN and infinity have no spelling in the text format, so they are refused when the value is
  // made and not when it is printed.
  EXPECT_THROW(Value::MakeFloat(NAN), std::invalid_argument);
  EXPECT_THROW(Value::MakeFloat(INFINITY), std::invalid_argument);
  EXPECT_THROW(Value::MakeFloat(1, 'x'), std::invalid_argument);
  // Names set directly on the struct are checked when printing.
  node.Properties.push_back(Property{"bad name", Value(), 0});
  // The push_back went round the check in AddProperty, so printing is the last point where the bad
  // name can be stopped.
  EXPECT_THROW(Print(node), std::invalid_argument);
}

TEST(FormSyntaxReader, ListCursorReadsItemsAndReportsTheirLines) {
  const Value list = ParseValueText("(\n    'a'\n    5\n    True\n    [x, y]\n    2.5)");
  ListCursor cursor(list);
  EXPECT_EQ(cursor.Remaining(), 5u);
  EXPECT_EQ(cursor.Line(), 3);
  EXPECT_EQ(cursor.ReadString().Ansi(), "a");
  EXPECT_EQ(cursor.ReadInteger(), 5);
  EXPECT_TRUE(cursor.ReadBoolean());
  EXPECT_EQ(cursor.ReadSet().size(), 2u);
  EXPECT_EQ(cursor.Line(), 7);
  try {
    cursor.ReadIdent();
    ADD_FAILURE() << "no error";
  } catch (const SyntaxError& e) {
    EXPECT_EQ(e.Line(), 7);
    EXPECT_EQ(e.Message(), "Expected identifier but found float");
  }
  // The failed ReadIdent has consumed its item even so, which leaves the cursor at the end. With
  // no item left, Line() falls back to the line of the list.
  EXPECT_TRUE(cursor.AtEnd());
  EXPECT_EQ(cursor.Line(), 2);
  try {
    cursor.Next();
    ADD_FAILURE() << "no error";
  } catch (const SyntaxError& e) {
    EXPECT_EQ(e.Line(), 2);
    EXPECT_EQ(e.Message(), "Unexpected end of list");
  }
  const Value notList = ParseValueText("'not a list'");
  // The braces matter: with parentheses the statement would declare a new variable called notList
  // instead of making a cursor from it.
  EXPECT_THROW(ListCursor{notList}, SyntaxError);
}

TEST(FormSyntaxReader, AccessorsNameTheKindAndLine) {
  const ObjectNode root = Parse("object A: TA\n  S = 'x'\n  N = 3\n  I = Maybe\nend\n");
  const Value& s = root.FindProperty("S")->Val;
  try {
    s.AsInteger();
    ADD_FAILURE() << "no error";
  } catch (const SyntaxError& e) {
    // The value remembers its line, so an accessor called long after parsing can still point into
    // the source.
    EXPECT_EQ(e.Line(), 2);
    EXPECT_EQ(e.Message(), "Expected integer but found string");
  }
  EXPECT_EQ(root.FindProperty("N")->Val.AsFloat(), 3.0);  // integers widen
  // Maybe is a valid identifier but neither True nor False, so it parses and fails only when read
  // as a boolean.
  EXPECT_THROW(root.FindProperty("I")->Val.AsBoolean(), SyntaxError);
  EXPECT_THROW(s.SetElements(), SyntaxError);
  EXPECT_THROW(s.CollectionItems(), SyntaxError);
}
