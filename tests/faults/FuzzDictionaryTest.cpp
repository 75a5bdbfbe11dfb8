// The dictionary of the form-file fuzz targets (fuzz/form.dict) holds the numbers at the
// ends of every range a form file can reach and the name of every class, published property
// and enumeration member the fuzzers' layer knows, so that a fuzzer reaches the boundaries
// at once instead of by chance. A class or property added to the layer joins it here.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "fuzz/FuzzSetup.h"

namespace {

using namespace vcl;

std::set<std::string> DictionaryEntries() {
  std::ifstream in(std::string(OMBRIX_SOURCE_DIR) + "/fuzz/form.dict");
  std::set<std::string> entries;
  std::string line;
  while (std::getline(in, line)) {
    const size_t open = line.find('"'), close = line.rfind('"');
    if (line.empty() || line[0] == '#' || open == std::string::npos || close <= open) continue;
    entries.insert(line.substr(open + 1, close - open - 1));
  }
  return entries;
}

TEST(FuzzDictionary, NamesEveryClassPropertyAndMemberOfTheLayer) {
  ombrix_fuzz::SetUpLayer();
  const std::set<std::string> entries = DictionaryEntries();
  ASSERT_FALSE(entries.empty()) << "fuzz/form.dict not found";
  std::set<std::string> missing;
  auto want = [&](const std::string& word) {
    if (!word.empty() && entries.count(word) == 0) missing.insert(word);
  };
  for (const TClassInfo* cls : RegisteredClasses()) {
    want(cls->ClassName);
    for (const TPropInfo* pi : GetPropList(cls)) {
      want(pi->Name);
      const TTypeInfo* type = pi->PropType;
      const TTypeInfo* members = type->Kind == tkSet ? type->CompType : type;
      if (members && members->Kind == tkEnumeration)
        for (const String& name : members->EnumNames) want(name);
    }
  }
  String list;
  for (const std::string& word : missing) list += "\"" + word + "\"\n";
  EXPECT_TRUE(missing.empty()) << "missing from fuzz/form.dict:\n" << list;
}

TEST(FuzzDictionary, HoldsTheEndsOfTheRanges) {
  const std::set<std::string> entries = DictionaryEntries();
  for (const char* number : {"2147483647", "-2147483648", "2147483648", "$7FFFFFFF", "$80000000",
                             "4294967295", "9223372036854775807", "-9223372036854775808",
                             "65535", "32767", "-32768", "255", "-1", "0"})
    EXPECT_EQ(entries.count(number), 1u) << number;
}

}  // namespace
