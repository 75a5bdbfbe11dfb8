// The sample application when it cannot start: a database that cannot be opened, a form file
// that cannot be read, a customers table without a column the form needs. Each failure names
// the file and the cause, in a message box when the sample runs in a window and on stderr,
// and the program ends with a non-zero exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "OrderForm.h"
#include "SampleData.h"
#include "StartupFailure.h"
#include "e2e/XSession.h"
#include "vcl/testing/TempDir.h"
#include "vcl/testing/TestDriver.h"
#include "vcl/controls/Dialogs.h"
#include "vcl/db/SQLiteDatabase.h"

namespace {

namespace fs = std::filesystem;
using namespace vcl;

// Every test gets a new temporary folder and builds its good and bad files inside it, so no test
// sees another's database. StartFailure runs the start-up steps in this process; the tests further
// down run the built program instead.
class SampleStartup : public ::testing::Test {
 protected:
  String Path(const char* name) const { return (FDir / name).string(); }
  // The stream is a temporary, so the file is flushed and closed when the statement ends and can
  // be read straight away.
  void Write(const String& file, const char* text) const {
    std::ofstream(file, std::ios::binary) << text;
  }
  // A database whose customers table lacks the email column.
  String DatabaseWithoutEmail() const {
    const String file = Path("old.sqlite");
    auto db = db::SQLiteDatabase::Open(file);
    db->Exec(
        "CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT, company TEXT, city TEXT,"
        " phone TEXT); INSERT INTO customers (name) VALUES ('Anna Becker');");
    return file;
  }

  // What starting the form with these files raises ("" when it starts).
  static String StartFailure(const String& database, const String& formFile) {
    // Lives outside the try block, so it outlasts whatever the start-up steps create, also while
    // an exception unwinds.
    backend::TestDriver drv;
    try {
      // The database comes first: a case about a bad form file needs a usable database path, or it
      // would report the wrong failure. Only Exception becomes a message; anything else escapes
      // and fails the test.
      demo::EnsureDatabase(database);
      const auto cities = demo::LoadCities(OMBRIX_DEMO_SOURCE_DIR "/cities.csv");
      demo::CreateOrderForm(formFile, cities, database);
    } catch (const Exception& e) {
      return e.what();
    }
    return "";
  }

  // Must stay declared before FDir, which is initialised from it.
  vcl::testing::TempDir FTemp{"ombrix-startup"};
  const fs::path FDir = FTemp.Path();
};

const String kForm = OMBRIX_DEMO_SOURCE_DIR "/OrderForm.dfm";

TEST_F(SampleStartup, EachFailureNamesTheFileAndTheCause) {
  // A regular file that a case below uses as if it were a folder, which gives "Not a directory".
  Write(Path("plain-file"), "not a folder");
  Write(Path("broken.dfm"), "object OrderForm: TOrderForm\n  Caption = 'Orders\nend\n");
  Write(Path("other.dfm"), "object Panel1: TPanel\nend\n");
  struct Case {
    const char* what;
    String database, formFile;
    String file;                // the file the message names
    std::vector<String> cause;  // and what it says about it
  };
  // DatabaseWithoutEmail() runs while this array is built, so old.sqlite exists before the first
  // case starts.
  const Case cases[] = {
      {"the database is a folder",
       FDir.string(),
       kForm,
       FDir.string(),
       {"unable to open database file"}},
      {"the database's folder cannot be made",
       Path("plain-file") + "/demo.sqlite",
       kForm,
       Path("plain-file") + "/demo.sqlite",
       {"Cannot open the database", "Not a directory"}},
      {"the form file is missing",
       Path("demo.sqlite"),
       Path("missing.dfm"),
       Path("missing.dfm"),
       {"No such file or directory"}},
      {"the form file is broken",
       Path("demo.sqlite"),
       Path("broken.dfm"),
       Path("broken.dfm") + ":2",
       {"string"}},
      {"the form file holds another form",
       Path("demo.sqlite"),
       Path("other.dfm"),
       Path("other.dfm"),
       {"TOrderForm"}},
      {"the customers table lacks a column",
       DatabaseWithoutEmail(),
       kForm,
       Path("old.sqlite"),
       {"no column \"email\"", "which the form needs"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const String message = StartFailure(c.database, c.formFile);
    // A case that starts after all fails here too, since "" contains no file name.
    EXPECT_NE(message.find(c.file), String::npos) << message;
    for (const String& cause : c.cause) EXPECT_NE(message.find(cause), String::npos) << message;
  }
  // The counter-check: with a usable database path and the real form nothing is raised, so the
  // failures above come from their inputs.
  EXPECT_EQ(StartFailure(Path("fine.sqlite"), kForm), "");
}

TEST_F(SampleStartup, InAWindowTheFailureIsShownInAMessageBoxAndOnStderr) {
  backend::TestDriver drv;
  DialogInfo shown;
  int dialogs = 0;
  // Set before the report, because the call returns only once the box is closed; the Return key
  // pressed in here closes it.
  drv.WhenModal([&](TCustomForm* dialog) {
    ASSERT_NE(dialog, nullptr);
    ++dialogs;
    shown = LastDialogInfo();
    drv.KeyPress(VK_RETURN);
  });
  ::testing::internal::CaptureStderr();
  demo::ReportStartupFailure("Cannot open database \"/x/demo.sqlite\": disk I/O error", true);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(shown.DlgType, mtError);
  EXPECT_EQ(shown.Text, "Cannot open database \"/x/demo.sqlite\": disk I/O error");
  EXPECT_EQ(err, "ombrix-demo: Cannot open database \"/x/demo.sqlite\": disk I/O error\n");
}

#ifdef OMBRIX_DEMO_EXE
// The program's exit status and what it wrote, run headless.
std::pair<int, std::string> RunDemo(const std::string& args) {
  // The shell splits args, so paths in it must hold no spaces. Stderr joins stdout in the pipe, as
  // the failure text goes there.
  const std::string command =
      "OMBRIX_BACKEND=headless " OMBRIX_DEMO_EXE " " + args + " 2>&1 </dev/null";
  FILE* p = popen(command.c_str(), "r");
  std::string out;
  char buf[512];
  // Reads to the end of the output before pclose waits for the program.
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int status = pclose(p);
  // A death by signal gives -1, which cannot pass for the expected status 1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST_F(SampleStartup, TheProgramEndsWithAnErrorStatusAndSaysWhy) {
  const std::pair<std::string, std::string> cases[] = {
      {"--database " + FDir.string(), FDir.string()},
      {"--database " + Path("demo.sqlite") + " --form " + Path("missing.dfm"), Path("missing.dfm")},
      {"--database " + DatabaseWithoutEmail(), Path("old.sqlite")},
  };
  for (const auto& [args, file] : cases) {
    SCOPED_TRACE(args);
    const auto [status, out] = RunDemo(args);
    EXPECT_EQ(status, 1);
    // Searching backwards from position 0 can match only there, so this demands that the output
    // begins with the prefix.
    EXPECT_EQ(out.rfind("ombrix-demo: ", 0), 0u) << out;
    EXPECT_NE(out.find(file), std::string::npos) << out;
  }
}
#if defined(OMBRIX_HAVE_SDL2)
TEST_F(SampleStartup, OnADisplayTheFailureComesUpInAMessageBox) {
  e2e::XSession x;
  if (!x.Available()) GTEST_SKIP() << x.WhyNot();
  const char* old = std::getenv("OMBRIX_BACKEND");
  // Copied, because the setenv below may invalidate the pointer from getenv.
  const std::string saved = old ? old : "";
  // Spawn hands on this process's environment, so the variable is changed just around that call,
  // and put back before an assertion can leave the test.
  setenv("OMBRIX_BACKEND", "sdl", 1);
  int out = -1;
  const pid_t pid = e2e::Spawn({OMBRIX_DEMO_EXE, "--database", FDir.string()}, x.Display(), &out);
  setenv("OMBRIX_BACKEND", saved.c_str(), 1);
  ASSERT_GT(pid, 0);
  const std::string box = x.FindWindow("^Error$");
  EXPECT_FALSE(box.empty()) << "no message box came up";
  // Without a box there is nothing to receive the key.
  if (!box.empty()) {
    EXPECT_EQ(x.Xdo({"key", "Return"}), 0);
  }
  int status = 0;
  // Kills and reaps the program if it is still running after 20 seconds, so a failure leaves no
  // process behind.
  const bool ended = e2e::AwaitExit(pid, &status);
  close(out);
  ASSERT_TRUE(ended) << "the sample kept running after its message box";
  EXPECT_EQ(e2e::ExitStatus(status), 1);
}
#endif
#endif

}  // namespace
