// What the designer does with input it did not write: clipboard text and files named on
// its command line, components at the ends of the coordinate range, and a disk that fills
// while it saves.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <limits>
#include <set>

#include "DesignerFixture.h"
#include "apps/designer/CommandLine.h"
#include "vcl/backend/Backend.h"
#include "vcl/controls/ExtCtrlsPanel.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/testing/TempDir.h"

namespace designtest {
namespace {

constexpr int kMax = std::numeric_limits<int32_t>::max();
constexpr int kMin = std::numeric_limits<int32_t>::min();

String Repeated(const String& Text, int Count) {
  String all;
  for (int i = 0; i < Count; ++i) all += Text;
  return all;
}

String FileText(const String& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// --- Names ---------------------------------------------------------------------------------------

TEST_F(DesignerTest, ManyCopiesOfOneNameGetTheNextFreeNumbersInTurn) {
  Placed<TButton>(8, 8);  // Button1
  backend::Current().SetClipboardText("object Button3: TButton\nend\n");
  surface->Paste();  // Button3 is free
  const int copies = 4000;
  const std::vector<TComponent*> added =
      surface->Document().Paste(Repeated("object Button1: TButton\nend\n", copies));
  ASSERT_EQ(static_cast<int>(added.size()), copies);
  // Button2, then past the taken Button3 on to Button4002: each number once, in order.
  EXPECT_EQ(added.front()->Name(), "Button2");
  EXPECT_EQ(added[1]->Name(), "Button4");
  EXPECT_EQ(added.back()->Name(), "Button4002");
  std::set<String> names;
  for (TComponent* c : added) names.insert(UpperCase(c->Name()));
  EXPECT_EQ(static_cast<int>(names.size()), copies);
  EXPECT_EQ(form->ComponentCount(), copies + 2);
}

// --- Tab order -----------------------------------------------------------------------------------

TEST_F(DesignerTest, PastedControlsComeAfterTheOthersInTheTabOrder) {
  auto* a = Placed<TEdit>(8, 8);
  auto* b = Placed<TEdit>(8, 40);
  auto* panel = Placed<TPanel>(8, 80);
  ASSERT_EQ(b->TabOrder(), 1);
  // Copied from another form where they came first, in another order among themselves,
  // with a panel whose own controls keep theirs.
  backend::Current().SetClipboardText(
      "object Second: TEdit\n  TabOrder = 1\nend\n"
      "object First: TEdit\n  TabOrder = 0\nend\n"
      "object NoOrder: TEdit\nend\n"
      "object Box: TPanel\n  TabOrder = 0\n"
      "  object Inner2: TEdit\n    TabOrder = 1\n  end\n"
      "  object Inner1: TEdit\n    TabOrder = 0\n  end\n"
      "end\n");
  surface->Paste();
  auto order = [&](const char* name) {
    return dynamic_cast<TWinControl*>(form->FindComponent(name))->TabOrder();
  };
  EXPECT_EQ(a->TabOrder(), 0);
  EXPECT_EQ(b->TabOrder(), 1);
  EXPECT_EQ(panel->TabOrder(), 2);
  EXPECT_EQ(order("First"), 3);
  EXPECT_EQ(order("Box"), 4);
  EXPECT_EQ(order("Second"), 5);
  EXPECT_EQ(order("NoOrder"), 6);
  EXPECT_EQ(order("Inner1"), 0);
  EXPECT_EQ(order("Inner2"), 1);
  // A copy pasted into the same form goes last too.
  surface->Select(a);
  surface->CopySelection();
  surface->Paste();
  EXPECT_EQ(dynamic_cast<TWinControl*>(Selected().front())->TabOrder(), 7);
  EXPECT_EQ(a->TabOrder(), 0);
}

// --- Text encoding -------------------------------------------------------------------------------

TEST_F(DesignerTest, TheClipboardCarriesUtf8AndTheFormTheCodePage) {
  // 'Zürich €' as another program puts it on the clipboard.
  backend::Current().SetClipboardText(
      "object City: TLabel\n  Caption = 'Z\xC3\xBCrich \xE2\x82\xAC'\nend\n");
  surface->Paste();
  auto* city = dynamic_cast<TLabel*>(form->FindComponent("City"));
  ASSERT_NE(city, nullptr);
  EXPECT_EQ(city->Caption(), "Z\xFCrich \x80");  // Windows-1252
  surface->Select(city);
  surface->CopySelection();
  const String copied = backend::Current().GetClipboardText();
  EXPECT_TRUE(IsValidUtf8(copied));
  EXPECT_NE(copied.find("#252"), String::npos) << copied;
  // And back again, unchanged.
  surface->Paste();
  EXPECT_EQ(dynamic_cast<TLabel*>(Selected().front())->Caption(), "Z\xFCrich \x80");
}

// --- Geometry at the ends of the range ----------------------------------------------------------

TEST_F(DesignerTest, APastedCopyAtTheEndOfTheRangeStaysThere) {
  const String far = "object Far: TButton\n  Left = 2147483647\n  Top = 2147483647\nend\n";
  backend::Current().SetClipboardText(far);
  surface->Paste();
  backend::Current().SetClipboardText(far);
  surface->Paste();  // Far is taken: the copy is shifted, as far as the range goes
  auto* copy = dynamic_cast<TControl*>(Selected().front());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->Name(), "Far");
  EXPECT_EQ(copy->Left(), dynamic_cast<TControl*>(form->FindComponent("Far"))->Left());
  EXPECT_LE(int64_t{copy->Top()} + copy->Height(), kMax);
  // A position outside the range is refused by the reader, renamed copy or not.
  const int count = form->ComponentCount();
  for (const char* left : {"9223372036854775807", "-9223372036854775808", "2147483648"}) {
    backend::Current().SetClipboardText(String("object Far: TButton\n  Left = ") + left +
                                        "\nend\n");
    EXPECT_THROW(surface->Paste(), EReadError) << left;
    EXPECT_EQ(form->ComponentCount(), count);
  }
}

// Every command of the surface on a control whose edges lie at the ends of the range: each
// is carried out with saturating arithmetic (the sanitizer build checks that nothing wraps).
TEST_F(DesignerTest, ControlsAtTheEndsOfTheRangeMoveSizeSnapAndAlign) {
  struct Case {
    const char* Name;
    int Left, Top, Width, Height;
  };
  const Case cases[] = {
      {"far right and down", kMax - 20, kMax - 20, 75, 25},
      {"far left and up", kMin, kMin, 75, 25},
      {"as wide as the range", kMin, 0, kMax, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* far = Placed<TButton>(8, 8);
    auto* near = Placed<TButton>(100, 100);
    far->SetBounds(c.Left, c.Top, c.Width, c.Height);
    for (const bool snap : {false, true}) {
      surface->SetSnapToGrid(snap);
      surface->Select(far);
      for (const Word key : {VK_RIGHT, VK_DOWN, VK_LEFT, VK_UP})
        for (const TShiftState shift : {TShiftState{}, TShiftState{ssCtrl}, TShiftState{ssShift}})
          surface->KeyDown(key, shift);
      for (designer::TGrabHandle* h : surface->Handles()) {
        // A handle's centre lies on the control's edge, wherever that is.
        EXPECT_EQ(h->Width(), designer::TGrabHandle::Size);
      }
      // Sizing through a handle, then moving by dragging: the pointer far away.
      if (!surface->Handles().empty()) {
        surface->BeginSize(4, {0, 0});
        surface->MouseMove({kMax, kMax}, {});
        surface->MouseMove({kMin, kMin}, {});
        surface->MouseUp({kMin, kMin});
      }
      for (const auto how : {TDesignSurface::TAlign::Lefts, TDesignSurface::TAlign::Rights,
                             TDesignSurface::TAlign::Tops, TDesignSurface::TAlign::Bottoms,
                             TDesignSurface::TAlign::HorzCentres,
                             TDesignSurface::TAlign::VertCentres, TDesignSurface::TAlign::Widths,
                             TDesignSurface::TAlign::Heights}) {
        surface->SelectMany({far, near});
        surface->AlignSelection(how);
        surface->SelectMany({near, far});
        surface->AlignSelection(how);
      }
      far->SetBounds(c.Left, c.Top, c.Width, c.Height);
    }
    for (TControl* x : {static_cast<TControl*>(far), static_cast<TControl*>(near)}) {
      EXPECT_LE(int64_t{x->Left()} + x->Width(), kMax);
      EXPECT_LE(int64_t{x->Top()} + x->Height(), kMax);
      EXPECT_GE(x->Width(), 1);
    }
    surface->SelectMany({far, near});
    surface->DeleteSelection();
  }
}

// --- Saving --------------------------------------------------------------------------------------

// A disk that fills during the write, as a file-size limit makes it: the write fails and
// the last saved version is still there, whole.
class FullDisk : public DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    ::getrlimit(RLIMIT_FSIZE, &FOld);
    FOldSignal = ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG
  }
  void TearDown() override {
    ::setrlimit(RLIMIT_FSIZE, &FOld);
    ::signal(SIGXFSZ, FOldSignal);
    DesignerTest::TearDown();
  }
  void LimitFileSize(rlim_t Bytes) {
    rlimit limit = FOld;
    limit.rlim_cur = Bytes;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  vcl::testing::TempDir dir{"ombrix-full-disk"};
  rlimit FOld{};
  sighandler_t FOldSignal = SIG_DFL;
};

TEST_F(FullDisk, SavingOverTheDocumentsOwnFileKeepsTheLastGoodVersion) {
  const String path = dir.File("Form1.dfm");
  Placed<TButton>(8, 8);
  d->SaveDocument(*surface, path);
  const String good = FileText(path);
  ASSERT_NE(good.find("Button1"), String::npos);
  ::chmod(path.c_str(), 0640);
  for (int i = 0; i < 200; ++i) Placed<TButton>(8 + i, 40);
  const String bigger = surface->Document().Text();
  ASSERT_GT(bigger.size(), good.size() + 4096);
  LimitFileSize(good.size() + 1024);
  EXPECT_THROW(surface->Document().Save(path), EWriteError);
  EXPECT_EQ(FileText(path), good);
  EXPECT_TRUE(surface->Document().Modified());
  // The layer's own writer keeps it the same way.
  EXPECT_THROW(WriteComponentToFile(form, path), EWriteError);
  EXPECT_EQ(FileText(path), good);
  // No half-written temporary file is left beside it.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
  // With room again, the new version replaces the old one and keeps its permissions.
  ::setrlimit(RLIMIT_FSIZE, &FOld);
  surface->Document().Save(path);
  EXPECT_EQ(FileText(path), bigger);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// --- Files named on the command line -------------------------------------------------------------

TEST_F(DesignerTest, PasteFromTheCommandLineReadsOnlyARegularFileWithinTheLimit) {
  vcl::testing::TempDir dir("ombrix-paste");
  const String fifo = dir.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const String big = dir.File("big.txt");
  {
    std::ofstream out(big, std::ios::binary);
    out << "object B: TButton\n  Caption = '";
    out << String(size_t{64} << 20, 'x');
    out << "'\nend\n";
  }
  const struct {
    String Path;
    const char* Says;
  } cases[] = {
      {"/dev/zero", "is a character device"},
      {fifo, "is a FIFO"},
      {dir.Path().string(), "is a directory"},
      {big, "is larger than the limit"},
      {dir.File("missing.txt"), "No such file"},
  };
  const int before = form->ComponentCount();
  for (const auto& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(designer::RunCommands(*d, {"--paste", c.Path}, out, err), 1) << c.Path;
    EXPECT_NE(err.str().find(c.Path), String::npos) << err.str();
    EXPECT_NE(err.str().find(c.Says), String::npos) << err.str();
    EXPECT_EQ(form->ComponentCount(), before);
  }
}

TEST_F(DesignerTest, PasteFromTheCommandLineTakesAFormFileInTheCodePage) {
  vcl::testing::TempDir dir("ombrix-paste");
  const String file = dir.File("label.txt");
  {
    std::ofstream out(file, std::ios::binary);
    out << "object City: TLabel\n  Caption = 'Z\xFCrich'\nend\n";  // as a form file holds it
  }
  std::ostringstream out, err;
  ASSERT_EQ(designer::RunCommands(*d, {"--paste", file}, out, err), 0) << err.str();
  auto* city = dynamic_cast<TLabel*>(form->FindComponent("City"));
  ASSERT_NE(city, nullptr);
  EXPECT_EQ(city->Caption(), "Z\xFCrich");
}

}  // namespace
}  // namespace designtest
