// The package loader with small modules of its own: what it refuses, the order of the
// module's entries, and that unloading lets go of the module.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <unistd.h>

#include "apps/designer/PackageLoader.h"
#include "vcl/design/DsgnIntf.h"

namespace designtest {
namespace {

using designer::EPackageError;
using designer::TPackageManager;
using vcl::String;

// Loads small modules through TPackageManager and compares the log they write, the error texts and
// the package registry with what is expected. Each entry called in a module appends a line to the
// log, whose path travels through the environment variable OMBRIX_TESTPKG_LOG, so the fixture sets
// it before a test loads anything. An empty log shows that a module was refused before its own
// code ran. A log that ends in finalize shows that a load which failed late was undone.
class PackageLoader : public ::testing::Test {
 protected:
  void SetUp() override {
    // One file per test process: tests run side by side.
    log = (std::filesystem::temp_directory_path() /
           ("ombrix-testpkg-" + std::to_string(getpid()) + ".log"))
              .string();
    // The modules append, so a file left by an earlier process with the same id would mix its
    // lines with this test's.
    std::remove(log.c_str());
    setenv("OMBRIX_TESTPKG_LOG", log.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("OMBRIX_TESTPKG_LOG");
    std::remove(log.c_str());
  }
  // A log that was never created reads as an empty string, so "no file" and "no calls" are the
  // same to the tests.
  String Calls() const {
    std::ifstream in(log);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  String log;
};

TEST_F(PackageLoader, LoadsRegistersAndUnloadsTwiceInARow) {
  TPackageManager packages;
  // The second round passes only if the first left nothing behind, since Load throws for a package
  // that is already loaded.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    designer::TPackage& p = packages.Load(OMBRIX_TESTPKG_good);
    EXPECT_EQ(p.Name(), "TestPkg");
    EXPECT_EQ(p.Flags(), vcl::pfDesignOnly);
    EXPECT_EQ(p.Requires(), (std::vector<String>{"VCL30"}));
    EXPECT_EQ(p.Units(), (std::vector<String>{"TestUnit", "Other"}));
    EXPECT_EQ(p.Resource("TESTPICTURE"), (std::vector<unsigned char>{'B', 'M'}));
    EXPECT_TRUE(p.Resource("NOPE").empty());
    EXPECT_TRUE(vcl::IsPackageRegistered("TestPkg"));
    // The lookup ignores case and returns the loaded package itself.
    EXPECT_EQ(packages.Find("testpkg"), &p);
    EXPECT_THROW(packages.Load(OMBRIX_TESTPKG_good), EPackageError);
    bool before = false;
    // Set again in each round because it captures that round's local variable. In round 0 the log
    // must not hold finalize yet, which proves that the hook runs first. In round 1 the log still
    // has the line from round 0, so the search can't tell and the round is let through.
    packages.BeforeUnload = [&](designer::TPackage&) {
      before = Calls().find("finalize") == String::npos || round == 1;
    };
    EXPECT_TRUE(packages.Unload(p));
    EXPECT_TRUE(before);
    EXPECT_FALSE(vcl::IsPackageRegistered("TestPkg"));
    EXPECT_TRUE(packages.Packages().empty());
  }
  // The exact text also proves that the refused second Load of each round called nothing in the
  // module.
  EXPECT_EQ(Calls(), "initialize\nregister\nfinalize\ninitialize\nregister\nfinalize\n");
}

TEST_F(PackageLoader, RefusesWhatItMustNotLoad) {
  // Message may stand anywhere in the error text, while Calls must be the whole log.
  struct Case {
    const char* Path;
    const char* Message;
    const char* Calls;
  };
  // The first three are refused with no entry called. The last fails inside its registration,
  // after Initialize, so Finalize has to follow.
  const Case cases[] = {
      {OMBRIX_TESTPKG_runonly, "Package TestPkg is not a design-time package", ""},
      {OMBRIX_TESTPKG_needsmissing,
       "Package TestPkg requires package NOSUCHPACKAGE50, which is not loaded", ""},
      {OMBRIX_TESTPKG_notapackage, "is not a package module", ""},
      {OMBRIX_TESTPKG_registerthrows, "could not be registered: the registration failed on purpose",
       "initialize\nregister\nfinalize\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path);
    std::remove(log.c_str());
    TPackageManager packages;
    try {
      packages.Load(c.Path);
      ADD_FAILURE() << "loaded";
    } catch (const EPackageError& e) {
      EXPECT_NE(String(e.what()).find(c.Message), String::npos) << e.what();
    }
    EXPECT_TRUE(packages.Packages().empty());
    EXPECT_FALSE(vcl::IsPackageRegistered("TestPkg"));
    EXPECT_EQ(Calls(), c.Calls);
  }
}

// Damaged files never reach the system's loader, which would map what a cut file's
// headers promise and fault on the missing pages.
TEST_F(PackageLoader, RefusesFilesThatAreNoWholeSharedLibrary) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("ombrix-badmodules-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ifstream in(OMBRIX_TESTPKG_good, std::ios::binary);
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  struct Case {
    const char* Name;
    std::string Bytes;
    const char* Why;
  };
  // The last file lacks a single byte, so a check of its beginning alone would not catch it.
  const Case cases[] = {
      {"text.so", "object Form1: TForm\nend\n", "it is not a shared library"},
      {"empty.so", "", "it is not a shared library"},
      {"header.so", whole.substr(0, 80), "cut short"},
      {"half.so", whole.substr(0, whole.size() / 2), "cut short"},
      {"nearly.so", whole.substr(0, whole.size() - 1), "cut short"},
  };
  TPackageManager packages;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto path = dir / c.Name;
    // The temporary stream is closed at the end of this statement, so the bytes are written before
    // Load opens the file.
    std::ofstream(path, std::ios::binary) << c.Bytes;
    try {
      packages.Load(path.string());
      ADD_FAILURE() << "loaded";
    } catch (const EPackageError& e) {
      EXPECT_NE(String(e.what()).find(c.Name), String::npos) << e.what();
      EXPECT_NE(String(e.what()).find(c.Why), String::npos) << e.what();
    }
  }
  EXPECT_TRUE(packages.Packages().empty());
  EXPECT_EQ(Calls(), "");
  std::filesystem::remove_all(dir);
}

TEST_F(PackageLoader, LoadsOnlyThePathItIsGiven) {
  TPackageManager packages;
  EXPECT_THROW(packages.Load(""), EPackageError);
  EXPECT_THROW(packages.Load("/nonexistent/libombrixpkg.so"), EPackageError);
  // A bare name means the current directory: the module beside the test is not found
  // through any search path.
  const std::filesystem::path module(OMBRIX_TESTPKG_good);
  // The current directory belongs to the whole process, so it is kept here and put back at the
  // end.
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  try {
    packages.Load(module.filename().string());
    ADD_FAILURE() << "found elsewhere";
  } catch (const EPackageError& e) {
    EXPECT_NE(String(e.what()).find("not found"), String::npos) << e.what();
  }
  // From its own directory the same bare name is that file.
  std::filesystem::current_path(module.parent_path());
  // An expectation rather than an assertion: a failure still goes on to restore the directory.
  EXPECT_NO_THROW(packages.Load(module.filename().string()));
  std::filesystem::current_path(cwd);
  packages.UnloadAll();
}

}  // namespace
}  // namespace designtest
