// Column item strings and column definitions of the multi-column combo box.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "runtime/NQolCBox.h"

namespace ombrix {
namespace {

// Tests write a tab as '>' so that the tables stay readable.
std::string Tabs(std::string s) {
  for (char& c : s)
    if (c == '>') c = '\t';
  return s;
}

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

INSTANTIATE_TEST_SUITE_P(Table, GetColumnTest,
                         testing::Values(GetCase{"", 0, ""}, GetCase{"", 3, ""},
                                         GetCase{"abc", 0, "abc"}, GetCase{"abc", 1, ""},
                                         GetCase{"a>b>c", 0, "a"}, GetCase{"a>b>c", 1, "b"},
                                         GetCase{"a>b>c", 2, "c"}, GetCase{"a>>c", 1, ""},
                                         GetCase{"a>>c", 2, "c"}, GetCase{"a>b>", 2, ""},
                                         GetCase{"a>b>", 3, ""}, GetCase{">b", 0, ""},
                                         GetCase{">b", 1, "b"}, GetCase{"a>b", 255, ""}));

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

INSTANTIATE_TEST_SUITE_P(
    Table, PutColumnTest,
    testing::Values(PutCase{"", "X", 0, "X"}, PutCase{"", "X", 2, ">>X"}, PutCase{"", "", 2, ">>"},
                    PutCase{"a>b>c", "X", 0, "X>b>c"}, PutCase{"a>b>c", "X", 1, "a>X>c"},
                    PutCase{"a>b>c", "X", 2, "a>b>X"}, PutCase{"a>b>c", "", 0, ">b>c"},
                    PutCase{"a>b", "X", 3, "a>b>>X"}, PutCase{"a>b>", "X", 2, "a>b>X"},
                    PutCase{"a>b>", "X", 3, "a>b>>X"}, PutCase{"a", "x>y", 0, "x>y"},
                    PutCase{"a>>c", "long", 1, "a>long>c"}, PutCase{"a>b>c", "", 2, "a>b>"}));

TEST(PutColumnTest, PadsUpToTheLastColumnNumber) {
  const std::string item = PutColumnIntoString("", "end", 255);
  EXPECT_EQ(item, std::string(255, '\t') + "end");
  EXPECT_EQ(GetColumnFromString(item, 255), "end");
  EXPECT_EQ(GetColumnFromString(item, 254), "");
}

}  // namespace
}  // namespace ombrix
