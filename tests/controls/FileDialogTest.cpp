// The file dialogs, driven as a user drives them: the list of a folder, a filter, a typed
// name, a folder to go into, a pattern, and the questions of Open and Save.
#include <fstream>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "vcl/controls/FileDialogs.h"
#include "vcl/testing/TempDir.h"

using namespace vcl;
using namespace stdtest;

namespace {

class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"b.txt", "a.dfm", "Z.DFM", ".hidden.dfm", "sub/c.dfm"}) Touch(f);
    std::filesystem::create_directories(dir.Path() / "empty");
  }
  void TearDown() override { SetDialogAnswerHook(nullptr); }

  void Touch(const std::string& name) {
    const auto path = dir.Path() / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "x";
  }
  String Path(const std::string& name) const { return (dir.Path() / name).string(); }

  template <class T>
  static T* Find(TCustomForm* form) {
    for (int i = 0; i < form->ComponentCount(); ++i)
      if (auto* c = dynamic_cast<T*>(form->Components(i))) return c;
    return nullptr;
  }
  static std::vector<String> Rows(TCustomForm* form) {
    std::vector<String> rows;
    TStrings* items = Find<TListBox>(form)->Items();
    for (int i = 0; i < items->Count(); ++i) rows.push_back(items->Get(i));
    return rows;
  }
  // Types into the name field (all of it replaced) and presses Return.
  void Enter(TCustomForm* form, const String& text) {
    drv.Click(Find<TEdit>(form));
    drv.KeyPress('A', {ssCtrl});
    drv.TypeText(text);
    drv.KeyPress(VK_RETURN);
  }
  // Moves the file type box's choice by a key, as with the keyboard in the box.
  void ChooseType(TCustomForm* form, Word key) {
    auto* types = Find<TComboBox>(form);
    types->SetFocus();
    drv.KeyPress(key);
  }
  // Double-clicks the list's row that shows text.
  void DoubleClickRow(TCustomForm* form, const String& text) {
    auto* list = Find<TListBox>(form);
    for (int i = 0; i < list->Items()->Count(); ++i)
      if (list->Items()->Get(i) == text) {
        const TRect r = list->ItemRect(i);
        drv.DblClick(list, 20, r.Top + r.Height() / 2);
        return;
      }
    ADD_FAILURE() << "no row " << text;
  }

  vcl::testing::TempDir dir{"ombrix-filedialog"};
  backend::TestDriver drv;
};

TEST_F(FileDialogTest, OpenListsFoldersThenTheFilesTheFilterTakesAndGoesIntoAFolder) {
  TOpenDialog open(nullptr);
  open.SetFilter("Form files (*.dfm)|*.dfm|All files (*)|*");
  open.SetInitialDir(dir.Path().string());
  std::vector<std::vector<String>> seen;
  String caption;
  drv.WhenModal([&](TCustomForm* f) {
    caption = f->Caption();
    seen.push_back(Rows(f));  // folders first, in brackets; *.dfm of either case; no dot names
    ChooseType(f, VK_DOWN);  // All files
    seen.push_back(Rows(f));
    Enter(f, "*.txt");  // a pattern lists what it matches
    seen.push_back(Rows(f));
    ChooseType(f, VK_UP);  // Form files again, instead of the pattern
    Enter(f, "sub");  // a folder typed: into it
    seen.push_back(Rows(f));
    DoubleClickRow(f, "[..]");
    DoubleClickRow(f, "[sub]");
    seen.push_back(Rows(f));
    DoubleClickRow(f, "c.dfm");  // a file: chosen
  });
  ASSERT_TRUE(open.Execute());
  EXPECT_EQ(caption, "Open");
  EXPECT_EQ(open.FileName(), Path("sub/c.dfm"));
  const std::vector<std::vector<String>> expected = {
      {"[..]", "[empty]", "[sub]", "a.dfm", "Z.DFM"},
      {"[..]", "[empty]", "[sub]", "a.dfm", "b.txt", "Z.DFM"},
      {"[..]", "[empty]", "[sub]", "b.txt"},
      {"[..]", "c.dfm"},
      {"[..]", "c.dfm"},
  };
  EXPECT_EQ(seen, expected);
}

TEST_F(FileDialogTest, OpenTakesATypedPathAndRefusesAMissingFile) {
  struct Case {
    const char* what;
    std::vector<String> typed;  // in turn, each followed by Return
    bool chosen;
    String fileName;
    int questions;  // message boxes shown on the way
  };
  const Case cases[] = {
      {"a name in the folder", {"a.dfm"}, true, Path("a.dfm"), 0},
      {"a relative path", {"sub/c.dfm"}, true, Path("sub/c.dfm"), 0},
      {"an absolute path", {Path("b.txt")}, true, Path("b.txt"), 0},
      {"a missing file, then one that is there", {"nope.dfm", "a.dfm"}, true, Path("a.dfm"), 1},
      {"a missing folder", {"nowhere/x.dfm"}, false, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int questions = 0;
    SetDialogAnswerHook([&](const DialogInfo&) {
      ++questions;
      return mrOk;
    });
    TOpenDialog open(nullptr);
    open.SetInitialDir(dir.Path().string());
    drv.WhenModal([&](TCustomForm* f) {
      for (const String& t : c.typed) Enter(f, t);
      if (f->ModalResult() == mrNone) drv.KeyPress(VK_ESCAPE);
    });
    EXPECT_EQ(open.Execute(), c.chosen);
    if (c.chosen) {
      EXPECT_EQ(open.FileName(), c.fileName);
    }
    EXPECT_EQ(questions, c.questions);
  }
}

TEST_F(FileDialogTest, SaveAddsTheExtensionAndAsksBeforeItReplacesAFile) {
  struct Case {
    const char* what;
    String typed;
    int answer;  // to the replace question
    bool chosen;
    String fileName;
    int questions;
  };
  const Case cases[] = {
      {"a new name gets the extension", "new", mrYes, true, Path("new.dfm"), 0},
      {"a name with its own extension keeps it", "new.txt", mrYes, true, Path("new.txt"), 0},
      {"an existing file, replaced", "a", mrYes, true, Path("a.dfm"), 1},
      {"an existing file, kept", "a.dfm", mrNo, false, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int questions = 0;
    SetDialogAnswerHook([&](const DialogInfo& info) {
      ++questions;
      EXPECT_NE(info.Text.find("already exists"), String::npos) << info.Text;
      return c.answer;
    });
    TSaveDialog save(nullptr);
    save.SetDefaultExt("dfm");
    save.SetFileName(Path("Form1.dfm"));  // starts in its folder, with its name
    String shownName, caption;
    drv.WhenModal([&](TCustomForm* f) {
      caption = f->Caption();
      shownName = Find<TEdit>(f)->Text();
      Enter(f, c.typed);
      if (f->ModalResult() == mrNone) drv.KeyPress(VK_ESCAPE);
    });
    EXPECT_EQ(save.Execute(), c.chosen);
    EXPECT_EQ(caption, "Save As");
    EXPECT_EQ(shownName, "Form1.dfm");
    if (c.chosen) {
      EXPECT_EQ(save.FileName(), c.fileName);
    }
    EXPECT_EQ(questions, c.questions);
  }
}

TEST_F(FileDialogTest, CancelLeavesTheFileNameAsItWas) {
  TOpenDialog open(nullptr);
  open.SetFileName(Path("a.dfm"));
  String shown;
  drv.WhenModal([&](TCustomForm* f) {
    shown = Find<TEdit>(f)->Text();  // starts with the file's name, in its folder
    Enter(f, "b.txt");
  });
  EXPECT_TRUE(open.Execute());
  EXPECT_EQ(shown, "a.dfm");
  EXPECT_EQ(open.FileName(), Path("b.txt"));
  drv.WhenModal([&](TCustomForm*) { drv.KeyPress(VK_ESCAPE); });
  EXPECT_FALSE(open.Execute());
  EXPECT_EQ(open.FileName(), Path("b.txt"));
}

}  // namespace
