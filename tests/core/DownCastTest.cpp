#include <gtest/gtest.h>

#include "vcl/core/Classes.h"
#include "vcl/core/DownCast.h"

using namespace vcl;

namespace {

// Single inheritance (the quick way), a class of two bases whose TObject is not at offset 0
// and one derived from it (the walk passes a class of several bases), and unrelated classes.
class TPlain : public TComponent {
 public:
  using TComponent::TComponent;
};
class TPlainChild : public TPlain {
 public:
  using TPlain::TPlain;
};
struct TOtherBase {
  virtual ~TOtherBase() = default;
  int Padding = 7;
};
class TMixed : public TOtherBase, public TPersistent {};
class TMixedChild : public TMixed {};

// DownCast gives what dynamic_cast gives, and the test says which of them is null.
template <class T>
void ExpectAsDynamicCast(TObject* object, bool found, const char* what) {
  SCOPED_TRACE(what);
  T* cast = DownCast<T>(object);
  EXPECT_EQ(cast, dynamic_cast<T*>(object));
  EXPECT_EQ(cast != nullptr, found);
  const TObject* constObject = object;
  EXPECT_EQ(DownCast<const T>(constObject), cast);
}

TEST(DownCast, GivesWhatDynamicCastGives) {
  TPlain plain(nullptr);
  TPlainChild plainChild(nullptr);
  TMixed mixed;
  TMixedChild mixedChild;
  TStringList list;
  ExpectAsDynamicCast<TPlain>(&plain, true, "the class itself");
  ExpectAsDynamicCast<TPlain>(&plainChild, true, "a descendant");
  ExpectAsDynamicCast<TComponent>(&plainChild, true, "an ancestor two up");
  ExpectAsDynamicCast<TPlainChild>(&plain, false, "an ancestor as its descendant");
  ExpectAsDynamicCast<TComponent>(&list, false, "an unrelated class");
  ExpectAsDynamicCast<TPlain>(nullptr, false, "null");
  ExpectAsDynamicCast<TMixed>(&mixed, true, "a class of two bases");
  ExpectAsDynamicCast<TMixed>(&mixedChild, true, "a descendant of a class of two bases");
  ExpectAsDynamicCast<TMixedChild>(&mixedChild, true, "its own class, above two bases");
  ExpectAsDynamicCast<TPlain>(&mixedChild, false, "another branch");
  // The object found is the one of that class, not the TObject the cast started from.
  EXPECT_EQ(DownCast<TMixed>(static_cast<TObject*>(&mixedChild)), &mixedChild);
  EXPECT_EQ(DownCast<TMixed>(static_cast<TObject*>(&mixedChild))->Padding, 7);
}

}  // namespace
