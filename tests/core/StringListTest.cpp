/*
 * Checks string lists: the change events, index errors, sorting and duplicate handling of
 * TStringList, the text forms it reads and writes, and what TStrings supplies to a small derived
 * class. The fixture connects one list to a recorder that logs each event as a word; a test
 * changes the list, then compares the drained log and the items. Reading the log also empties it,
 * so an expectation covers just what happened since the previous read. Tests that don't look at
 * events mostly build their own local lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vcl/core/Classes.h"

using namespace vcl;

namespace {

// Records the events of a string list.
class Recorder : public TObject {
 public:
  // A wrong sender is logged as "?", so one comparison of the log checks both the order of the
  // events and who raised them.
  void Changing(TObject* Sender) { Events.push_back(Sender == Expected ? "changing" : "?"); }
  void Changed(TObject* Sender) { Events.push_back(Sender == Expected ? "change" : "?"); }
  TObject* Expected = nullptr;
  std::vector<std::string> Events;
};

class StringListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rec.Expected = &list;
    list.SetOnChanging(TNotifyEvent(&rec, &Recorder::Changing));
    list.SetOnChange(TNotifyEvent(&rec, &Recorder::Changed));
  }
  // Hands over the log and empties it. Calling it and dropping the result is how a test discards
  // the events of its own preparation.
  std::vector<std::string> Events() {
    auto e = rec.Events;
    rec.Events.clear();
    return e;
  }
  std::vector<String> Items() const { return list.ToVector(); }

  TStringList list;
  Recorder rec;
};

using Strings = std::vector<String>;
using Ev = std::vector<std::string>;

TEST_F(StringListTest, EveryChangeOutsideABracketRaisesChangingThenChange) {
  list.Add("a");
  EXPECT_EQ(Events(), (Ev{"changing", "change"}));
  list.Insert(0, "b");
  list.Put(1, "c");
  list.PutObject(0, &rec);
  list.Exchange(0, 1);
  list.Move(0, 1);
  list.Delete(0);
  list.Clear();
  // Seven calls since the last read, from Insert to Clear, with two events each make 14.
  EXPECT_EQ(Events().size(), 14u);
  list.Clear();  // already empty: nothing changes
  EXPECT_EQ(Events(), Ev{});
}

TEST_F(StringListTest, UpdateBracketRaisesOnceAtTheOutermostEnd) {
  list.BeginUpdate();
  list.Add("a");
  list.BeginUpdate();
  list.Add("b");
  list.EndUpdate();
  // The inner EndUpdate only lowers the nesting depth. Even "changing" has not been raised yet,
  // although two strings were added.
  EXPECT_EQ(Events(), Ev{});
  list.Delete(0);
  list.EndUpdate();
  // Three changes in the bracket give a single pair, and both events come at the outermost end.
  EXPECT_EQ(Events(), (Ev{"changing", "change"}));
  EXPECT_EQ(Items(), Strings{"b"});

  list.BeginUpdate();  // no change in the bracket: no events
  list.EndUpdate();
  EXPECT_EQ(Events(), Ev{});
  list.EndUpdate();  // unbalanced end is ignored
  // The extra EndUpdate must not push the count to -1, or the next BeginUpdate would no longer
  // open a bracket properly.
  EXPECT_EQ(list.UpdateCount(), 0);
}

TEST_F(StringListTest, AssignAndSetTextRaiseOneChange) {
  TStringList other;
  other.SetText("x\ny\nz");
  list.Assign(&other);
  EXPECT_EQ(Events(), (Ev{"changing", "change"}));
  EXPECT_EQ(Items(), (Strings{"x", "y", "z"}));
  list.SetText("1\r\n2");
  EXPECT_EQ(Events(), (Ev{"changing", "change"}));
}

TEST_F(StringListTest, IndexErrorsNameTheIndexAndChangeNothing) {
  list.Add("a");
  // Drops the two events of the Add above, so that the check after the failing calls can expect an
  // empty log.
  Events();
  // Runs the call and returns the text of its exception. A call that fails to throw yields "no
  // exception", which then shows up in the failed comparison.
  auto message = [](auto&& f) {
    try {
      f();
    } catch (const EStringListError& e) {
      return e.Message();
    }
    return String("no exception");
  };
  EXPECT_EQ(message([&] { list.Get(1); }), "List index out of bounds (1)");
  EXPECT_EQ(message([&] { list.Get(-1); }), "List index out of bounds (-1)");
  EXPECT_EQ(message([&] { list.Delete(5); }), "List index out of bounds (5)");
  EXPECT_EQ(message([&] { list.Insert(2, "x"); }), "List index out of bounds (2)");
  EXPECT_EQ(message([&] { list.Put(1, "x"); }), "List index out of bounds (1)");
  EXPECT_EQ(message([&] { list.Objects(3); }), "List index out of bounds (3)");
  // Index 0 is valid here, so the message has to name the second argument, 1.
  EXPECT_EQ(message([&] { list.Exchange(0, 1); }), "List index out of bounds (1)");
  EXPECT_EQ(message([&] { list.Move(0, 1); }), "List index out of bounds (1)");
  EXPECT_EQ(Items(), Strings{"a"});
  EXPECT_EQ(Events(), Ev{});
  list.Insert(1, "b");  // at Count is allowed
  EXPECT_EQ(Items(), (Strings{"a", "b"}));
}

TEST_F(StringListTest, SortedListKeepsOrderWithoutRegardToCase) {
  list.SetSorted(true);
  for (const char* s : {"cherry", "Apple", "banana", "apple2"}) list.Add(s);
  EXPECT_EQ(Items(), (Strings{"Apple", "apple2", "banana", "cherry"}));
  EXPECT_EQ(list.IndexOf("BANANA"), 2);
  EXPECT_EQ(list.IndexOf("date"), -1);
  int index = -1;
  // Find reports through its result whether the string is there and through index where it is or
  // belongs. "blueberry" falls between "banana" at 2 and "cherry" at 3, so the index is 3, the
  // same as for "CHERRY" when that is found.
  EXPECT_FALSE(list.Find("blueberry", index));
  EXPECT_EQ(index, 3);  // where it would go
  EXPECT_TRUE(list.Find("CHERRY", index));
  EXPECT_EQ(index, 3);

  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf("BANANA"), -1);
  // The lookup still has to find its way in the sorted list after the comparison rule has changed.
  EXPECT_EQ(list.IndexOf("banana"), 2);
}

TEST_F(StringListTest, SortedListRefusesPositionalChanges) {
  list.SetSorted(true);
  list.Add("b");
  list.Add("a");
  // The unary plus turns each lambda into a plain function pointer. Without it the three would
  // have different types and could not share one braced list.
  for (auto op : {+[](TStringList& l) { l.Insert(0, "z"); }, +[](TStringList& l) { l.Put(0, "z"); },
                  +[](TStringList& l) { l.Move(0, 1); }}) {
    try {
      op(list);
      ADD_FAILURE() << "no exception";
    } catch (const EStringListError& e) {
      EXPECT_EQ(e.Message(), "Operation not allowed on sorted list");
    }
  }
  EXPECT_EQ(Items(), (Strings{"a", "b"}));  // nothing lost
}

// On a sorted list "A" counts as a duplicate of "a", since case is ignored. dupIgnore keeps the
// list and returns index 0 of the existing "a"; dupAccept puts "A" in front of it, also at 0;
// dupError throws and leaves the count at 1.
TEST_F(StringListTest, DuplicatesOnASortedList) {
  struct Case {
    TDuplicates dup;
    int index;  // returned by the second Add
    Strings items;
  };
  const Case cases[] = {
      {dupIgnore, 0, {"a", "b"}},
      {dupAccept, 0, {"A", "a", "b"}},
  };
  for (const Case& c : cases) {
    TStringList l;
    l.SetSorted(true);
    l.SetDuplicates(c.dup);
    l.Add("a");
    l.Add("b");
    EXPECT_EQ(l.Add("A"), c.index);
    EXPECT_EQ(l.ToVector(), c.items);
  }
  TStringList l;
  l.SetSorted(true);
  l.SetDuplicates(dupError);
  l.Add("a");
  try {
    l.Add("A");
    ADD_FAILURE();
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), "String list does not allow duplicates");
  }
  EXPECT_EQ(l.Count(), 1);
  // An unsorted list accepts anything.
  TStringList u;
  u.SetDuplicates(dupError);
  u.Add("a");
  u.Add("a");
  EXPECT_EQ(u.Count(), 2);
}

TEST_F(StringListTest, SortUsesTheLocaleCollation) {
  list.SetText("b\n\xe9t\xe9\nA\nz\ne");
  list.Sort();
  // By bytes 0xE9 would come after "z" (0x7A); collation places the accented word right after "e".
  EXPECT_EQ(Items(), (Strings{"A", "b", "e", "\xe9t\xe9", "z"}));
  // The callback gets two positions, not strings, and must look them up in the list. Swapping a
  // and b in the comparison gives descending order.
  list.CustomSort([](TStringList* l, int a, int b) {
    return CompareStr(l->Strings(b), l->Strings(a));  // reverse byte order
  });
  EXPECT_EQ(Items(), (Strings{"\xe9t\xe9", "z", "e", "b", "A"}));
}

TEST_F(StringListTest, ObjectsTravelWithTheirStrings) {
  TObject o1, o2;
  list.AddObject("one", &o1);
  list.AddObject("two", &o2);
  list.Exchange(0, 1);
  EXPECT_EQ(list.Objects(0), &o2);
  EXPECT_EQ(list.IndexOfObject(&o1), 1);
  list.Move(1, 0);
  EXPECT_EQ(list.Strings(0), "one");
  EXPECT_EQ(list.Objects(0), &o1);
  list.SetSorted(true);
  // Sorting must carry the objects along too, so the object is looked up through the string's
  // current index.
  EXPECT_EQ(list.Objects(list.IndexOf("TWO")), &o2);
}

// CR, LF and CR LF each end one line, and a break at the very end opens no further line. In
// "a\r\r\n" the first CR ends "a" and the CR LF after it ends an empty line, giving two lines.
TEST(StringsText, LinesSplitAtEveryLineBreak) {
  struct Case {
    String text;
    Strings lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"\r\n", {""}},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\r\r\n", {"a", ""}},
      {"tab\there", {"tab\there"}},
  };
  for (const Case& c : cases) {
    TStringList l;
    l.SetText(c.text);
    EXPECT_EQ(l.ToVector(), c.lines);
  }
  TStringList l;
  l.SetText("a\nb");
  // Text writes CR LF after every line, the last one included, whatever breaks were read.
  EXPECT_EQ(l.Text(), "a\r\nb\r\n");
}

TEST(StringsText, CommaTextQuotesWhatNeedsIt) {
  TStringList l;
  l.AddStrings(Strings{"plain", "two words", "say \"hi\"", "a,b", "", "\xe9"});
  // Blanks, quotes and commas force quoting, and inner quotes are doubled. An empty string among
  // others needs no quotes, because the commas around it already mark its place.
  EXPECT_EQ(l.CommaText(), "plain,\"two words\",\"say \"\"hi\"\"\",\"a,b\",,\xe9");
  TStringList back;
  back.SetCommaText(l.CommaText());
  EXPECT_EQ(back.ToVector(), l.ToVector());

  // A blank separates items just as a comma does, so "b c" gives two, while blanks next to a comma
  // add none. The comma at the end adds an empty item.
  back.SetCommaText("  a , b c,\"d, e\",");
  EXPECT_EQ(back.ToVector(), (Strings{"a", "b", "c", "d, e", ""}));
  back.Clear();
  back.Add("");
  // A single empty string has no comma to mark it, so it is written as a pair of quotes.
  EXPECT_EQ(back.CommaText(), "\"\"");
  back.SetDelimiter(';');
  back.SetDelimitedText("x;y z");
  EXPECT_EQ(back.ToVector(), (Strings{"x", "y", "z"}));
}

TEST(StringsText, NameValuePairs) {
  TStringList l;
  l.SetText("Width=10\nName=Box\nEmpty=");
  EXPECT_EQ(l.Values("NAME"), "Box");
  EXPECT_EQ(l.Names(0), "Width");
  EXPECT_EQ(l.IndexOfName("empty"), 2);
  l.SetValues("Width", "20");
  l.SetValues("New", "1");
  // Setting an empty value removes the line, while "Empty=" loaded as text stays. "Width" is
  // replaced in place and "New" is appended.
  l.SetValues("Name", "");
  EXPECT_EQ(l.ToVector(), (Strings{"Width=20", "Empty=", "New=1"}));
}

// The abstract base works with only the core operations given.
class VectorStrings : public TStrings {
 public:
  String Get(int i) const override {
    // The check has to come before the cast, since a negative int would turn into a huge size_t.
    CheckIndex(i, GetCount());
    return v[static_cast<size_t>(i)];
  }
  int GetCount() const override { return static_cast<int>(v.size()); }
  // Expects i from 0 to the size, where the size itself appends. The iterator arithmetic does no
  // checking of its own.
  void Insert(int i, const String& s) override { v.insert(v.begin() + i, s); }
  void Delete(int i) override { v.erase(v.begin() + i); }
  void Clear() override { v.clear(); }
  void SetUpdateState(bool updating) override { states.push_back(updating); }
  std::vector<String> v;
  std::vector<bool> states;
};

TEST(StringsBase, DerivedListsGetTheWholeInterface) {
  VectorStrings s;
  s.Add("b");
  s.Add("A");
  s.Put(0, "c");
  EXPECT_EQ(s.v, (Strings{"c", "A"}));
  EXPECT_EQ(s.IndexOf("a"), 1);
  s.Exchange(0, 1);
  // Exchange gave "A", "c"; moving index 1 to 0 restores "c", "A".
  s.Move(1, 0);
  EXPECT_EQ(s.v, (Strings{"c", "A"}));
  TStringList l;
  l.Assign(&s);
  EXPECT_EQ(l.ToVector(), s.v);
  s.Assign(&l);
  // The last state recorded must be false, showing that Assign closed the update bracket it
  // opened.
  EXPECT_EQ(s.states.back(), false);
  EXPECT_TRUE(s.Equals(&l));
  // Appending must stop at the count taken before the start, 2 here, or the list would keep
  // feeding itself.
  s.AddStrings(&s);  // to itself: doubles once
  EXPECT_EQ(s.Count(), 4);
}

TEST(StringsBase, AssignFromAnotherClassNamesBothClasses) {
  TStringList l;
  TComponent c(nullptr);
  try {
    l.Assign(&c);
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TComponent to a TStringList");
  }
  try {
    c.Assign(nullptr);
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a nil to a TComponent");
  }
}

}  // namespace
