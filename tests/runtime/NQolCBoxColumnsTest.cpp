// Column item strings and column definitions of the multi-column combo box.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "vcl/core/Classes.h"
#include "vcl/core/TypInfo.h"

#include "runtime/NQolCBox.h"

namespace ombrix {
namespace {

// Tests write a tab as '>' so that the tables stay readable.
std::string Tabs(std::string s) {
  // Works on its own copy of the argument. Since each '>' is turned into a tab, the tables can't
  // hold a real '>'.
  for (char& c : s)
    if (c == '>') c = '\t';
  return s;
}

// One read: the item with '>' for tabs, the column counted from 0, and the text expected there.
struct GetCase {
  const char* item;
  int column;
  const char* expected;
};

class GetColumnTest : public testing::TestWithParam<GetCase> {};

TEST_P(GetColumnTest, ReadsTheColumn) {
  const GetCase& c = GetParam();
  EXPECT_EQ(GetColumnFromString(Tabs(c.item), static_cast<TColumnRange>(c.column)),
            Tabs(c.expected))
      << "item '" << c.item << "' column " << c.column;
}

// A column that is empty and one that doesn't exist read alike: in "a>b>" column 2 is the empty
// text after the last tab and column 3 is past the end, and both give "". The cases with 255 test
// the far end of the column numbers.
INSTANTIATE_TEST_SUITE_P(Table, GetColumnTest,
                         testing::Values(GetCase{"", 0, ""}, GetCase{"", 3, ""},
                                         GetCase{"abc", 0, "abc"}, GetCase{"abc", 1, ""},
                                         GetCase{"a>b>c", 0, "a"}, GetCase{"a>b>c", 1, "b"},
                                         GetCase{"a>b>c", 2, "c"}, GetCase{"a>>c", 1, ""},
                                         GetCase{"a>>c", 2, "c"}, GetCase{"a>b>", 2, ""},
                                         GetCase{"a>b>", 3, ""}, GetCase{">b", 0, ""},
                                         GetCase{">b", 1, "b"}, GetCase{"a>b", 255, ""}));

// One write: text replaces the given column of item, and expected is the whole item afterwards.
struct PutCase {
  const char* item;
  const char* text;
  int column;
  const char* expected;
};

class PutColumnTest : public testing::TestWithParam<PutCase> {};

TEST_P(PutColumnTest, ReplacesTheColumn) {
  const PutCase& c = GetParam();
  EXPECT_EQ(PutColumnIntoString(Tabs(c.item), Tabs(c.text), static_cast<TColumnRange>(c.column)),
            Tabs(c.expected))
      << "item '" << c.item << "' text '" << c.text << "' column " << c.column;
}

// A missing column is reached by adding tabs: "a>b" with X in column 3 becomes "a>b>>X", while
// "a>b>" already has column 2 and needs one tab less for the same result. Padding happens for an
// empty text too, so "" becomes ">>" for column 2. A tab inside the text isn't escaped: "x>y" put
// into column 0 makes two columns.
INSTANTIATE_TEST_SUITE_P(
    Table, PutColumnTest,
    testing::Values(PutCase{"", "X", 0, "X"}, PutCase{"", "X", 2, ">>X"}, PutCase{"", "", 2, ">>"},
                    PutCase{"a>b>c", "X", 0, "X>b>c"}, PutCase{"a>b>c", "X", 1, "a>X>c"},
                    PutCase{"a>b>c", "X", 2, "a>b>X"}, PutCase{"a>b>c", "", 0, ">b>c"},
                    PutCase{"a>b", "X", 3, "a>b>>X"}, PutCase{"a>b>", "X", 2, "a>b>X"},
                    PutCase{"a>b>", "X", 3, "a>b>>X"}, PutCase{"a", "x>y", 0, "x>y"},
                    PutCase{"a>>c", "long", 1, "a>long>c"}, PutCase{"a>b>c", "", 2, "a>b>"}));

TEST(PutColumnTest, PadsUpToTheLastColumnNumber) {
  // Column 255 has 255 separators before it, so an empty item grows by that many tabs.
  const std::string item = PutColumnIntoString("", "end", 255);
  EXPECT_EQ(item, std::string(255, '\t') + "end");
  EXPECT_EQ(GetColumnFromString(item, 255), "end");
  EXPECT_EQ(GetColumnFromString(item, 254), "");
}

// ---------------------------------------------------------------------------------------------
// Column definitions

struct DecodeCase {
  const char* text;
  Integer width;
  TColumnJust just;
  Integer gap;
};

// Runs DecodeColStr over definitions of width, justification and gap, both well formed and
// damaged.
class DecodeColStrTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeColStrTest, ReadsTheThreeFields) {
  const DecodeCase& c = GetParam();
  // The outputs start at values that differ from the defaults 0, cjLeft and 0, so a field that
  // DecodeColStr left unset would show.
  Integer width = -1, gap = -1;
  TColumnJust just = cjCenter;
  TColumnInfo::DecodeColStr(Tabs(c.text), width, just, gap);
  EXPECT_EQ(width, c.width) << "'" << c.text << "'";
  EXPECT_EQ(just, c.just) << "'" << c.text << "'";
  EXPECT_EQ(gap, c.gap) << "'" << c.text << "'";
}

// Blanks, commas and semicolons separate the fields, and a run of them counts once, so "100,,C;;5"
// reads as 100, C, 5. A separator in front is different: ",100,C,5" gives the defaults throughout.
// A tab doesn't separate, so "100>C>5" is one unreadable width. A bad number becomes 0 without
// disturbing its neighbours: "99999999999 R 1" is too large for an Integer, yet still yields right
// and 1.
INSTANTIATE_TEST_SUITE_P(
    Table, DecodeColStrTest,
    testing::Values(
        DecodeCase{"100, C, 0", 100, cjCenter, 0}, DecodeCase{"200, r, 10", 200, cjRight, 10},
        DecodeCase{"50 L 0", 50, cjLeft, 0}, DecodeCase{"100 R 4", 100, cjRight, 4},
        DecodeCase{"25; L; 0", 25, cjLeft, 0}, DecodeCase{"", 0, cjLeft, 0},
        DecodeCase{"   ", 0, cjLeft, 0}, DecodeCase{"100", 100, cjLeft, 0},
        DecodeCase{"100 Right", 100, cjRight, 0}, DecodeCase{"100 centre 3", 100, cjCenter, 3},
        DecodeCase{"100 x 3", 100, cjLeft, 3}, DecodeCase{"abc C 5", 0, cjCenter, 5},
        DecodeCase{"100,,C;;5", 100, cjCenter, 5}, DecodeCase{",100,C,5", 0, cjLeft, 0},
        DecodeCase{"100 C 5 extra", 100, cjCenter, 5}, DecodeCase{"100>C>5", 0, cjLeft, 0},
        DecodeCase{"-5 L -3", -5, cjLeft, -3}, DecodeCase{"  \x01 7 , R  ;  2 \x1f", 7, cjRight, 2},
        DecodeCase{"100,", 100, cjLeft, 0}, DecodeCase{",", 0, cjLeft, 0},
        DecodeCase{"99999999999 R 1", 0, cjRight, 1}, DecodeCase{"+12 c -0", 12, cjCenter, 0},
        DecodeCase{"12 C 5x", 12, cjCenter, 0}));

TEST(ColJustTest, NamesAndFirstLetters) {
  EXPECT_EQ(TColumnInfo::ColJustToStr(cjLeft), "Left");
  EXPECT_EQ(TColumnInfo::ColJustToStr(cjRight), "Right");
  EXPECT_EQ(TColumnInfo::ColJustToStr(cjCenter), "Center");
  const std::vector<std::pair<const char*, TColumnJust>> cases = {
      {"C", cjCenter}, {"c", cjCenter}, {"Centre", cjCenter}, {"L", cjLeft}, {"left", cjLeft},
      {"R", cjRight},  {"r", cjRight},  {"Rubbish", cjRight}, {"", cjLeft},  {"x", cjLeft},
      {" R", cjLeft},  {"1", cjLeft},   {"\xc9", cjLeft}};
  // The first character decides, in either case, so "Rubbish" is right. Leading blanks are not
  // skipped here, so " R" is left, like an empty or unknown text.
  for (const auto& [text, just] : cases)
    EXPECT_EQ(TColumnInfo::StrToColJust(text), just) << "'" << text << "'";
}

// Checks the written form: width, one capital letter and gap, parted by single blanks. The last
// case has the two limits of a 32-bit number.
TEST(EncodeColStrTest, WritesWidthLetterGap) {
  EXPECT_EQ(TColumnInfo::EncodeColStr(10, cjLeft, 0), "10 L 0");
  EXPECT_EQ(TColumnInfo::EncodeColStr(-5, cjRight, -3), "-5 R -3");
  EXPECT_EQ(TColumnInfo::EncodeColStr(100, cjCenter, 4), "100 C 4");
  EXPECT_EQ(TColumnInfo::EncodeColStr(INT32_MIN, cjLeft, INT32_MAX), "-2147483648 L 2147483647");
}

TEST(EncodeColStrTest, DecodeGivesBackEveryValue) {
  // The limits, their neighbours and the places where the number of digits or the sign changes;
  // powers of two and random numbers are added below.
  std::vector<Integer> values = {INT32_MIN, INT32_MIN + 1, -65536,        -1,       0, 1, 9,
                                 10,        65535,         INT32_MAX - 1, INT32_MAX};
  // Stops at bit 30, the highest that fits a positive Integer. INT32_MIN, whose negation would
  // overflow, is in the list above.
  for (int bit = 0; bit < 31; ++bit) {
    values.push_back(static_cast<Integer>(1u << bit));
    values.push_back(-static_cast<Integer>(1u << bit));
  }
  // A fixed seed makes each run test the same numbers.
  std::mt19937 random(1234);
  for (int i = 0; i < 200; ++i) values.push_back(static_cast<Integer>(random()));
  for (TColumnJust just : {cjLeft, cjRight, cjCenter}) {
    for (size_t i = 0; i < values.size(); ++i) {
      // Pairs each width with the gap at another place in the list, index 0 with 3 and 1 with 10,
      // so that as a rule the two differ and mixed-up fields would show.
      const Integer w = values[i], g = values[(i * 7 + 3) % values.size()];
      Integer dw = 0, dg = 0;
      TColumnJust dj = cjLeft;
      TColumnInfo::DecodeColStr(TColumnInfo::EncodeColStr(w, just, g), dw, dj, dg);
      ASSERT_EQ(dw, w);
      ASSERT_EQ(dj, just);
      ASSERT_EQ(dg, g);
    }
  }
}

// Counts OnChange notifications of a TColumnInfo.
class ColumnInfoTest : public testing::Test {
 protected:
  void SetUp() override {
    // The sender is checked along with the count: a notice has to name info itself, not the string
    // list inside it.
    info.SetOnChange(vcl::TNotifyEvent::FromFunction([this](vcl::TObject* sender) {
      EXPECT_EQ(sender, &info);
      ++changes;
    }));
  }
  // Fills the string list directly and not through a setter of info. The tests rely on this
  // raising no notice, so that changes still stands at 0 afterwards.
  void SetDefs(std::initializer_list<const char*> defs) {
    info.ColDefs()->Clear();
    for (const char* d : defs) info.ColDefs()->Add(d);
  }
  // Gives the stored texts as they are, undecoded, so that tests can see whether a definition was
  // rewritten or left alone.
  std::vector<String> Defs(const TColumnInfo& i) const { return i.ColDefs()->ToVector(); }

  TColumnInfo info;
  int changes = 0;
};

TEST_F(ColumnInfoTest, StartsEmpty) {
  TColumnInfo fresh;
  EXPECT_EQ(fresh.GetNumColumns(), 0);
  EXPECT_FALSE(fresh.OnChange().Assigned());
}

TEST_F(ColumnInfoTest, GettersDecodeEachColumnAndDefaultPastTheEnd) {
  SetDefs({"100, C, 0", "200, r, 10"});
  EXPECT_EQ(info.GetWidth(0), 100);
  EXPECT_EQ(info.GetJust(0), cjCenter);
  EXPECT_EQ(info.GetGap(1), 10);
  EXPECT_EQ(info.GetJust(1), cjRight);
  // Reading past the end gives width 0, left and gap 0, and must not add columns: the count is
  // still 2 afterwards.
  for (int col : {2, 3, 255}) {
    EXPECT_EQ(info.GetWidth(static_cast<TColumnRange>(col)), 0);
    EXPECT_EQ(info.GetJust(static_cast<TColumnRange>(col)), cjLeft);
    EXPECT_EQ(info.GetGap(static_cast<TColumnRange>(col)), 0);
  }
  EXPECT_EQ(info.GetNumColumns(), 2);
  EXPECT_EQ(changes, 0);
}

// The definitions are parsed once per change: every way of changing the texts shows at the
// next read, also a read inside an update bracket.
TEST_F(ColumnInfoTest, ReadsFollowEveryChangeOfTheTexts) {
  SetDefs({"100, C, 0", "200, r, 10"});
  EXPECT_EQ(info.GetWidth(1), 200);
  vcl::TStringList* defs = info.ColDefs();
  defs->SetStrings(1, "7 L 3");
  EXPECT_EQ(info.GetWidth(1), 7);
  EXPECT_EQ(info.GetJust(1), cjLeft);
  // After the exchange the list is "7 L 3", "100, C, 0", so both columns have to be read anew.
  defs->Exchange(0, 1);
  EXPECT_EQ(info.GetWidth(0), 7);
  EXPECT_EQ(info.GetJust(1), cjCenter);
  // Inserting at the front moves the rest up: the width of 100 goes from column 1 to column 2.
  defs->Insert(0, "5 R 1");
  EXPECT_EQ(info.GetGap(0), 1);
  EXPECT_EQ(info.GetWidth(2), 100);
  defs->BeginUpdate();
  defs->Delete(0);
  // The read comes before EndUpdate, so parsed values can't wait for the end of the bracket to be
  // thrown away. With "5 R 1" deleted, "7 L 3" is column 0 again.
  EXPECT_EQ(info.GetWidth(0), 7);  // inside the bracket
  defs->Add("9 C 9");
  EXPECT_EQ(info.GetGap(2), 9);
  defs->EndUpdate();
  EXPECT_EQ(info.GetGap(2), 9);
  info.SetWidth(2, 12);
  EXPECT_EQ(info.GetWidth(2), 12);
  TColumnInfo other;
  other.ColDefs()->Add("3 R 0");
  info.Assign(&other);
  EXPECT_EQ(info.GetNumColumns(), 1);
  EXPECT_EQ(info.GetJust(0), cjRight);
  EXPECT_EQ(info.GetWidth(1), 0);
  // defs was fetched before Assign and still has to be the list that info reads, so Assign must
  // copy the texts into it and not put another list in its place.
  defs->Clear();
  EXPECT_EQ(info.GetWidth(0), 0);
}

TEST_F(ColumnInfoTest, SetterRewritesTheColumnInWrittenForm) {
  SetDefs({"200, r, 10", "50 L 0"});
  // A setter decodes the column, changes one field and writes the three back: "200, r, 10" becomes
  // "200 R 4". The other column keeps its text.
  info.SetGap(0, 4);
  EXPECT_EQ(Defs(info), (std::vector<String>{"200 R 4", "50 L 0"}));
  info.SetWidth(1, 7);
  info.SetJust(1, cjCenter);
  EXPECT_EQ(Defs(info), (std::vector<String>{"200 R 4", "7 C 0"}));
  info.SetJust(1, cjCenter);  // unchanged value: still a change notice
  // Four setter calls, four notices; filling the list with SetDefs added none.
  EXPECT_EQ(changes, 4);
}

TEST_F(ColumnInfoTest, SetterPastTheEndAppendsOneColumn) {
  SetDefs({"10 L 0", "20 L 0"});
  // Column 5 of a list of two is not reached by padding. One definition is appended, which makes
  // it column 2, and column 5 still reads as 0.
  info.SetWidth(5, 80);
  EXPECT_EQ(info.GetNumColumns(), 3);
  EXPECT_EQ(info.GetWidth(2), 80);
  EXPECT_EQ(info.GetWidth(5), 0);
  EXPECT_EQ(Defs(info).back(), "80 L 0");
  EXPECT_EQ(changes, 1);

  TColumnInfo a, b;
  // Shows what an appended column has in the fields that were not set: width 10, left and gap 0,
  // so setting the justification alone gives "10 R 0".
  a.SetJust(0, cjRight);
  b.SetGap(0, 7);
  EXPECT_EQ(Defs(a), (std::vector<String>{"10 R 0"}));
  EXPECT_EQ(Defs(b), (std::vector<String>{"10 L 7"}));
}

TEST_F(ColumnInfoTest, AssignCopiesTextsUnchanged) {
  TColumnInfo source;
  source.ColDefs()->Add("100, C, 0");
  // Neither source text is in the form the setters write. Copying them by decoding and encoding
  // would lose the blanks, the small letter and the trailing word.
  source.ColDefs()->Add("  25; l ;0 junk");
  SetDefs({"1 L 1", "2 L 2", "3 L 3"});
  info.Assign(&source);
  EXPECT_EQ(Defs(info), Defs(source));
  // One notice for the whole assignment, though three lines were replaced by two.
  EXPECT_EQ(changes, 1);
}

// Clearing the target before copying would empty the source as well here, so the definitions must
// survive. The notice is still raised.
TEST_F(ColumnInfoTest, AssignFromItselfOnlyNotifies) {
  SetDefs({"100, C, 0"});
  info.Assign(&info);
  EXPECT_EQ(Defs(info), (std::vector<String>{"100, C, 0"}));
  EXPECT_EQ(changes, 1);
}

// Null is a valid source and means no columns; it is reported as one change.
TEST_F(ColumnInfoTest, AssignFromNilClears) {
  SetDefs({"100, C, 0"});
  info.Assign(nullptr);
  EXPECT_EQ(info.GetNumColumns(), 0);
  EXPECT_EQ(changes, 1);
}

// A string list is not taken for column definitions, although info keeps its own in one. The call
// neither throws, changes the texts nor raises a notice.
TEST_F(ColumnInfoTest, AssignFromAnotherClassIsIgnored) {
  SetDefs({"100, C, 0"});
  vcl::TStringList other;
  other.Add("5 R 5");
  EXPECT_NO_THROW(info.Assign(&other));
  EXPECT_EQ(Defs(info), (std::vector<String>{"100, C, 0"}));
  EXPECT_EQ(changes, 0);
}

// A root component with a column-definitions property, as the combo box has one.
class TColumnsHost : public vcl::TComponent {
  VCL_DECLARE_CLASS(TColumnsHost);

 public:
  explicit TColumnsHost(vcl::TComponent* AOwner) : vcl::TComponent(AOwner) {}
  // The host owns the definitions; other code gets the pointer from GetColumns but must not delete
  // it.
  ~TColumnsHost() override { delete FColumns; }
  TColumnInfo* GetColumns() const { return FColumns; }
  // Copies the texts from Value and doesn't keep the pointer, so the caller's object stays the
  // caller's.
  void SetColumns(TColumnInfo* Value) { FColumns->Assign(Value); }

 private:
  // Created with the host and not replaced later, so a reader has an object to fill from the
  // start.
  TColumnInfo* FColumns = new TColumnInfo;
};

// The property name becomes the first part of the entry in the text, Columns.ColumnDefs.
VCL_PUBLISHED(TColumnsHost, vcl::TComponent) {
  p.Property("Columns", &TColumnsHost::GetColumns, &TColumnsHost::SetColumns);
}

class ColumnDefsStreamTest : public ColumnInfoTest {
 protected:
  // Builds a host with the given definitions. Its name matches the "object Host" line of the texts
  // read below.
  std::unique_ptr<TColumnsHost> Host(std::initializer_list<const char*> defs) {
    auto host = std::make_unique<TColumnsHost>(nullptr);
    host->SetName("Host");
    for (const char* d : defs) host->GetColumns()->ColDefs()->Add(d);
    return host;
  }
};

TEST_F(ColumnDefsStreamTest, WrittenReadBackAndWrittenAgainIdentically) {
  // Texts that are easily damaged on the way: outer blanks, an empty line, and a quote and a #
  // that have to come back as plain characters.
  auto original = Host({"100, C, 0", "  50 L 0 ", "abc;;R", "", "it's #9"});
  const String text = vcl::WriteComponentToText(original.get());
  EXPECT_NE(text.find("Columns.ColumnDefs"), String::npos) << text;

  auto copy = Host({});
  // Takes over the counting handler of info. A notice from the copy would be counted, and would
  // also fail the handler's check of the sender.
  copy->GetColumns()->SetOnChange(info.OnChange());
  vcl::ReadComponentFromText(text, copy.get());
  EXPECT_EQ(Defs(*copy->GetColumns()), Defs(*original->GetColumns()));
  EXPECT_EQ(changes, 0) << "reading raises no change notice";
  // A count of 0 means that each BeginUpdate made while reading was matched by an EndUpdate.
  EXPECT_EQ(copy->GetColumns()->ColDefs()->UpdateCount(), 0);
  EXPECT_EQ(vcl::WriteComponentToText(copy.get()), text);
}

// An empty list leaves no entry in the text. Together with the next test this means that reading
// such a text keeps whatever definitions the target has.
TEST_F(ColumnDefsStreamTest, NoDefinitionsWriteNoEntry) {
  auto host = Host({});
  EXPECT_EQ(vcl::WriteComponentToText(host.get()).find("ColumnDefs"), String::npos);
}

TEST_F(ColumnDefsStreamTest, ReadingReplacesButAbsentEntryKeeps) {
  auto host = Host({"1 L 1"});
  vcl::ReadComponentFromText("object Host: TColumnsHost\nend\n", host.get());
  EXPECT_EQ(Defs(*host->GetColumns()), (std::vector<String>{"1 L 1"}));
  // A list that is present replaces the old one: "1 L 1" is gone afterwards, not followed by "7 R
  // 7".
  vcl::ReadComponentFromText(
      "object Host: TColumnsHost\n  Columns.ColumnDefs = (\n    '7 R 7')\nend\n", host.get());
  EXPECT_EQ(Defs(*host->GetColumns()), (std::vector<String>{"7 R 7"}));
}

// The second value is a number where a text is expected, so the read fails in the middle of the
// list. The bracket must be closed on that way out too, or the list would stay in its updating
// state.
TEST_F(ColumnDefsStreamTest, FailedReadClosesTheUpdateBracket) {
  auto host = Host({"1 L 1"});
  EXPECT_THROW(
      vcl::ReadComponentFromText(
          "object Host: TColumnsHost\n  Columns.ColumnDefs = (\n    '7 R 7'\n    12)\nend\n",
          host.get()),
      vcl::EReadError);
  EXPECT_EQ(host->GetColumns()->ColDefs()->UpdateCount(), 0);
}

}  // namespace
}  // namespace ombrix
