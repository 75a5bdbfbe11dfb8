// Forms written by others open in the designer and save back as they were read: objects of
// classes the designer does not have stand as placeholders and are written back whole,
// properties it cannot read are kept, and what nobody edited keeps the file's own text.
#include <filesystem>

#include "DesignerFixture.h"
#include "apps/designer/DesignDocument.h"
#include "apps/designer/Placeholder.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/engine/FormSyntax.h"

namespace designtest {
namespace {

using designer::TDesignDocument;
using designer::TPlaceholderComponent;
using designer::TPlaceholderControl;

String ReadFile(const std::filesystem::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A form of standard controls holding a control of an unknown library (with a child and a
// property of a known class inside), an unknown component, a property no class has, and
// defaults stated that the designer's own writer would leave out.
const char* const kMixedForm =
    "object Main: TMainForm\n"
    "  Left = 10\n"
    "  Top = 10\n"
    "  Caption = 'Mixed'\n"
    "  ClientHeight = 240\n"
    "  ClientWidth = 320\n"
    "  OldCreateOrder = False\n"
    "  PixelsPerInch = 96\n"
    "  TextHeight = 13\n"
    "  object Label1: TLabel\n"
    "    Left = 8\n"
    "    Top = 8\n"
    "    Width = 40\n"
    "    Height = 13\n"
    "    Caption = 'Name'\n"
    "    Transparent = False\n"
    "  end\n"
    "  object Wizard: TJvWizard\n"
    "    Left = 40\n"
    "    Top = 60\n"
    "    Width = 200\n"
    "    Height = 100\n"
    "    ButtonBarHeight = 42\n"
    "    Pages.Count = 2\n"
    "    object Inner: TButton\n"
    "      Left = 4\n"
    "      Top = 4\n"
    "      Width = 75\n"
    "      Height = 25\n"
    "      Caption = 'Inside'\n"
    "      TabOrder = 0\n"
    "    end\n"
    "  end\n"
    "  object Edit1: TEdit\n"
    "    Left = 8\n"
    "    Top = 200\n"
    "    Width = 121\n"
    "    Height = 21\n"
    "    TabOrder = 1\n"
    "    Text = 'x'\n"
    "    ExtraFromNewerVersion = 7\n"
    "    OnChange = Edit1Change\n"
    "  end\n"
    "  object Saver: TJvFormStorage\n"
    "    AppStorage = Storage1\n"
    "    Left = 280\n"
    "    Top = 8\n"
    "  end\n"
    "end\n";

class KeptObjects : public DesignerTest {
 protected:
  TDesignSurface& OpenText(const String& Text, const char* Name) {
    const std::filesystem::path path = std::filesystem::path(OMBRIX_BINARY_DIR) / Name;
    {
      std::ofstream out(path, std::ios::binary);
      out << Text;
    }
    TDesignSurface& s = d->OpenDocument(path.string());
    s.Show();
    drv.Process();
    return s;
  }
};

TEST_F(KeptObjects, EveryCorpusFileSavesBackAsItWasRead) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(OMBRIX_CORPUS_DIR))
    if (entry.path().extension() == ".dfm") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  d->CloseDocument(*surface);  // several files name their form Form1
  const std::filesystem::path saved = std::filesystem::path(OMBRIX_BINARY_DIR) / "corpus-saved.dfm";
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    TDesignSurface* s = nullptr;
    try {
      s = &d->OpenDocument(file.string());
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
      continue;
    }
    d->SaveDocument(*s, saved.string());
    EXPECT_TRUE(form::Parse(ReadFile(saved)) == form::Parse(ReadFile(file)))
        << ReadFile(saved);
    d->CloseDocument(*s);
  }
}

TEST_F(KeptObjects, UnknownObjectsStandAsPlaceholdersAndAreWrittenWhole) {
  TDesignSurface& s = OpenText(kMixedForm, "mixed.dfm");
  TComponent* root = s.Root();
  auto* wizard = dynamic_cast<TPlaceholderControl*>(root->FindComponent("Wizard"));
  auto* saver = dynamic_cast<TPlaceholderComponent*>(root->FindComponent("Saver"));
  ASSERT_TRUE(wizard && saver);
  // The box stands at the object's bounds; what it holds is not made.
  EXPECT_EQ(wizard->BoundsRect(), Bounds(40, 60, 200, 100));
  EXPECT_EQ(root->FindComponent("Inner"), nullptr);
  EXPECT_EQ(wizard->Info().KeptClass, "TJvWizard");
  EXPECT_EQ(saver->Info().KeptClass, "TJvFormStorage");
  // Drawn as a box with a frame, its name and its class.
  const TColor face = drv.PixelAt(wizard, wizard->Width() / 2, wizard->Height() - 4);
  EXPECT_EQ(face, ColorToRGB(clBtnFace));
  EXPECT_EQ(drv.PixelAt(wizard, 0, wizard->Height() / 2), ColorToRGB(clGrayText));
  bool text = false;
  for (int x = 4; x < 60 && !text; ++x)
    for (int y = 2; y < 30 && !text; ++y)
      text = drv.PixelAt(wizard, x, y) != face;
  EXPECT_TRUE(text) << "no name or class drawn";
  EXPECT_EQ(form::Parse(s.Document().Text()), form::Parse(kMixedForm));
}

TEST_F(KeptObjects, APlaceholderIsInspectedReadOnly) {
  TDesignSurface& s = OpenText(kMixedForm, "inspected.dfm");
  s.Select(s.Root()->FindComponent("Wizard"));
  d->InspectSelection();
  const int cls = Row("KeptClass");
  const int props = Row("KeptProperties");
  ASSERT_GE(cls, 0);
  ASSERT_GE(props, 0);
  EXPECT_EQ(d->Inspector().Rows()[cls].Value, "TJvWizard");
  EXPECT_TRUE(d->Inspector().Rows()[props].Attributes.Contains(paReadOnly));
  EXPECT_NE(d->Inspector().Rows()[props].Value.find("ButtonBarHeight = 42"), String::npos);
  EXPECT_THROW(d->Inspector().SetValue(cls, "TOther"), EPropertyError);
  EXPECT_EQ(form::Parse(s.Document().Text()), form::Parse(kMixedForm));
}

TEST_F(KeptObjects, MovingAPlaceholderMovesTheKeptObjectOnly) {
  TDesignSurface& s = OpenText(kMixedForm, "moved.dfm");
  auto* wizard = s.Root()->FindComponent("Wizard");
  TCustomForm* window = s.Window();
  drv.Drag(60, 120, 80, 136, window);  // by 20, 16: snapped to the 8-pixel grid
  const form::ObjectNode saved = form::Parse(s.Document().Text());
  const form::ObjectNode* kept = saved.FindChild("Wizard");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->ClassName, "TJvWizard");
  EXPECT_EQ(kept->FindProperty("Left")->Val.AsInteger(), dynamic_cast<TControl*>(wizard)->Left());
  EXPECT_NE(kept->FindProperty("Left")->Val.AsInteger(), 40);
  EXPECT_EQ(kept->FindProperty("Top")->Val.AsInteger(), dynamic_cast<TControl*>(wizard)->Top());
  // Everything else of it, its child included, as read.
  form::ObjectNode original = form::Parse(kMixedForm);
  form::ObjectNode* before = nullptr;
  for (auto& child : original.Children)
    if (child.Name == "Wizard") before = &child;
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(kept->Children, before->Children);
  EXPECT_EQ(kept->Properties.size(), before->Properties.size());
  EXPECT_TRUE(*kept->FindProperty("Pages.Count") == *before->FindProperty("Pages.Count"));
  // The other objects are untouched.
  for (const char* name : {"Label1", "Edit1", "Saver"})
    EXPECT_TRUE(*saved.FindChild(name) == *original.FindChild(name)) << name;
}

TEST_F(KeptObjects, AnEditedObjectKeepsWhatTheDesignerCouldNotRead) {
  TDesignSurface& s = OpenText(kMixedForm, "edited.dfm");
  auto* edit = dynamic_cast<TEdit*>(s.Root()->FindComponent("Edit1"));
  ASSERT_NE(edit, nullptr);
  s.Select(edit);
  d->InspectSelection();
  d->Inspector().SetValue(Row("Text"), "changed");
  const form::ObjectNode saved = form::Parse(s.Document().Text());
  const form::ObjectNode* written = saved.FindChild("Edit1");
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(written->FindProperty("Text")->Val.AsString().Ansi(), "changed");
  // The property no class has stays, after the one it followed in the file.
  ASSERT_NE(written->FindProperty("ExtraFromNewerVersion"), nullptr);
  EXPECT_EQ(written->FindProperty("OnChange")->Val.AsIdent(), "Edit1Change");
  // The objects nobody touched keep the file's text, stated defaults included.
  const form::ObjectNode original = form::Parse(kMixedForm);
  for (const char* name : {"Label1", "Wizard", "Saver"})
    EXPECT_TRUE(*saved.FindChild(name) == *original.FindChild(name)) << name;
  EXPECT_NE(saved.FindChild("Label1")->FindProperty("Transparent"), nullptr);
  // Undo gives the file back.
  EXPECT_TRUE(s.Undo());
  EXPECT_EQ(form::Parse(s.Document().Text()), original);
}

TEST_F(KeptObjects, AProgramStillRefusesAClassItDoesNotHave) {
  RegisterStdCtrlsUnit();
  std::unique_ptr<TForm> program(new TForm(nullptr));
  String text = kMixedForm;
  text.replace(text.find("TMainForm"), 9, "TForm");
  try {
    ReadComponentFromText(text, program.get(), "mixed.dfm");
    FAIL() << "read a class nobody has";
  } catch (const EReadError& e) {
    EXPECT_NE(String(e.what()).find("Class TJvWizard not found"), String::npos) << e.what();
    EXPECT_EQ(e.Line(), 18);
  }
  EXPECT_EQ(program->ComponentCount(), 0);
}

}  // namespace
}  // namespace designtest
