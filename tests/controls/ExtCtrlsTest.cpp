// The bevel, the image (BMP and PNG pictures of form files), the radio group, the splitter
// and the static text: drawn, driven by the mouse and the keys, read and written.
#include "Fixtures.h"
#include "vcl/controls/StdCtrlsStaticText.h"
#include "vcl/core/Classes.h"
#include "vcl/engine/FormSyntax.h"

using namespace vcl;

namespace stdtest {
namespace {

using ExtControls = FormTest;

TEST_F(ExtControls, BevelDrawsEachShape) {
  auto* bevel = Make<TBevel>(10, 10, 40, 30);
  struct Case {
    TBevelShape Shape;
    TBevelStyle Style;
    int X, Y;
    TColor Want;
  };
  for (const Case& c : {Case{bsBox, bsLowered, 0, 10, clBtnShadow},
                        Case{bsBox, bsLowered, 39, 10, clBtnHighlight},
                        Case{bsBox, bsRaised, 0, 10, clBtnHighlight},
                        Case{bsFrame, bsLowered, 1, 10, clBtnHighlight},
                        Case{bsTopLine, bsLowered, 20, 0, clBtnShadow},
                        Case{bsTopLine, bsLowered, 20, 1, clBtnHighlight},
                        Case{bsBottomLine, bsRaised, 20, 29, clBtnShadow},
                        Case{bsLeftLine, bsLowered, 0, 15, clBtnShadow},
                        Case{bsRightLine, bsLowered, 39, 15, clBtnHighlight}}) {
    bevel->SetShape(c.Shape);
    bevel->SetStyle(c.Style);
    EXPECT_EQ(drv.PixelAt(bevel, c.X, c.Y), ColorToRGB(c.Want))
        << int(c.Shape) << "/" << int(c.Style) << " at " << c.X << "," << c.Y;
  }
  // A line leaves the rest of its box to what is behind it.
  bevel->SetShape(bsTopLine);
  EXPECT_EQ(drv.PixelAt(bevel, 20, 15), ColorToRGB(form->Color()));
}

// A form file with a picture of each kind the reader draws: the platform's BMP (TBitmap's
// data) and a PNG (TPngImage's data, the PNG file itself).
String PictureForm() {
  TBitmap red(4, 3);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(Rect(0, 0, 4, 3));
  TBitmap blue(6, 5);
  blue.Canvas()->Brush()->SetColor(clBlue);
  blue.Canvas()->FillRect(Rect(0, 0, 6, 5));
  const std::vector<uint8_t> png = blue.SaveToPngMemory();
  std::string data = "\x09TPngImage";
  data.append(png.begin(), png.end());
  String hex;
  static const char digits[] = "0123456789ABCDEF";
  for (unsigned char b : data) {
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  // The bitmap's data as the writer gives it.
  std::unique_ptr<TForm> holder(new TForm(nullptr));
  holder->SetName("Pictures");
  auto* bmp = new TImage(holder.get());
  bmp->SetName("Bmp");
  bmp->SetParent(holder.get());
  bmp->SetAutoSize(true);
  bmp->Picture()->SetGraphic(&red);
  String text = WriteComponentToText(holder.get());
  const String pngObject =
      "  object Png: TImage\n    Left = 20\n    Top = 0\n    Width = 30\n    Height = 25\n"
      "    Picture.Data = {\n      " + hex + "}\n    Stretch = True\n  end\nend\n";
  text.replace(text.rfind("end\n"), 4, pngObject);
  return text;
}

TEST_F(ExtControls, ImageShowsBmpAndPngPicturesOfAFormFile) {
  RegisterExtCtrlsUnit();
  const String text = PictureForm();
  auto* f = new TForm(Application);
  ReadComponentFromText(text, f, "pictures.dfm");
  f->SetBounds(0, 0, 200, 100);
  f->Show();
  auto* bmp = dynamic_cast<TImage*>(f->FindComponent("Bmp"));
  auto* png = dynamic_cast<TImage*>(f->FindComponent("Png"));
  ASSERT_TRUE(bmp && png);
  // AutoSize takes the picture's size; Stretch fills the control.
  EXPECT_EQ(bmp->Width(), 4);
  EXPECT_EQ(bmp->Height(), 3);
  EXPECT_EQ(drv.PixelAt(bmp, 2, 1), ColorToRGB(clRed));
  EXPECT_EQ(png->Picture()->Width(), 6);
  EXPECT_EQ(drv.PixelAt(png, 28, 23), ColorToRGB(clBlue));
  // Both are written back byte for byte.
  EXPECT_TRUE(form::Parse(WriteComponentToText(f)).Children == form::Parse(text).Children)
      << WriteComponentToText(f) << "\n---\n" << text;
  // Centred at its own size, with Proportional a large picture shrinks to fit.
  png->SetStretch(false);
  png->SetCenter(true);
  EXPECT_EQ(png->DestRect(), Rect(12, 10, 18, 15));
  png->SetBounds(20, 0, 3, 10);
  png->SetStretch(true);
  png->SetProportional(true);
  EXPECT_EQ(png->DestRect().Width(), 3);
  EXPECT_EQ(png->DestRect().Height(), 2);
  // A click reaches the image's OnClick.
  int clicks = 0;
  bmp->OnClick = TNotifyEvent::FromFunction([&](TObject*) { ++clicks; });
  drv.Click(bmp);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ExtControls, RadioGroupChecksByClickArrowsAndAccelerators) {
  auto* group = Make<TRadioGroup>(10, 10, 200, 100);
  group->Items()->Add("&Red");
  group->Items()->Add("&Green");
  group->Items()->Add("&Blue");
  group->Items()->Add("&Cyan");
  group->SetColumns(2);
  std::vector<int> clicks;
  group->OnClick = TNotifyEvent::FromFunction([&](TObject*) { clicks.push_back(group->ItemIndex()); });
  // Two columns of two: the third item starts the second column.
  EXPECT_GT(group->ItemRect(2).Left, group->ItemRect(0).Right - 1);
  EXPECT_EQ(group->ItemRect(2).Top, group->ItemRect(0).Top);
  const TRect green = group->ItemRect(1);
  drv.Click(group, green.Left + 20, (green.Top + green.Bottom) / 2);
  EXPECT_EQ(group->ItemIndex(), 1);
  EXPECT_TRUE(group->Focused());
  // The checked button shows its dot; the others are empty.
  const int cy = (green.Top + green.Bottom) / 2;
  EXPECT_EQ(drv.PixelAt(group, green.Left + 6, cy), ColorToRGB(clWindowText));
  const TRect red = group->ItemRect(0);
  EXPECT_EQ(drv.PixelAt(group, red.Left + 6, (red.Top + red.Bottom) / 2), ColorToRGB(clWindow));
  struct Case {
    Word Key;
    int Want;
  };
  for (const Case& c : {Case{VK_DOWN, 2}, Case{VK_LEFT, 0}, Case{VK_UP, 3}, Case{VK_HOME, 0},
                        Case{VK_RIGHT, 2}, Case{VK_END, 3}})
  {
    drv.KeyPress(c.Key);
    EXPECT_EQ(group->ItemIndex(), c.Want) << c.Key;
  }
  drv.KeyPress('G', {ssAlt});
  EXPECT_EQ(group->ItemIndex(), 1);
  EXPECT_EQ(clicks, (std::vector<int>{1, 2, 0, 3, 0, 2, 3, 1}));
  // Items and ItemIndex go to the form file and come back.
  RegisterExtCtrlsUnit();
  group->SetName("Colours");
  const String written = WriteComponentToText(form);
  EXPECT_NE(written.find("ItemIndex = 1"), String::npos) << written;
  auto* again = new TForm(nullptr);
  ReadComponentFromText(written, again);
  auto* read = dynamic_cast<TRadioGroup*>(again->FindComponent("Colours"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->ItemIndex(), 1);
  EXPECT_EQ(read->Items()->Count(), 4);
  delete again;
}

TEST_F(ExtControls, SplitterResizesTheControlBesideIt) {
  auto* left = Make<TPanel>(0, 0, 100, 300);
  left->SetAlign(alLeft);
  auto* splitter = Make<TSplitter>(100, 0, 4, 300);
  auto* rest = Make<TPanel>(104, 0, 100, 300);
  rest->SetAlign(alClient);
  EXPECT_EQ(splitter->FindControl(), left);
  EXPECT_EQ(splitter->Cursor(), crHSplit);
  int moved = 0;
  splitter->OnMoved = TNotifyEvent::FromFunction([&](TObject*) { ++moved; });
  drv.MouseDown(splitter, 2, 50);
  drv.MouseMove(splitter, 42, 50, {ssLeft});
  drv.MouseUp(splitter, 42, 50);
  EXPECT_EQ(left->Width(), 140);
  EXPECT_EQ(splitter->Left(), 140);
  EXPECT_EQ(rest->Left(), 144);
  EXPECT_GT(moved, 0);
  // Never below MinSize, never leaving the rest less than MinSize.
  drv.MouseDown(splitter, 2, 50);
  drv.MouseMove(splitter, -500, 50, {ssLeft});
  drv.MouseUp(splitter, -500, 50);
  EXPECT_EQ(left->Width(), splitter->MinSize());
  drv.MouseDown(splitter, 2, 50);
  drv.MouseMove(splitter, 900, 50, {ssLeft});
  drv.MouseUp(splitter, 900, 50);
  EXPECT_EQ(rest->Width(), splitter->MinSize());
  // OnCanResize may change the size.
  splitter->OnCanResize = TCanResizeEvent::FromFunction([](TObject*, int& size, bool&) { size = 77; });
  drv.MouseDown(splitter, 2, 50);
  drv.MouseMove(splitter, -10, 50, {ssLeft});
  drv.MouseUp(splitter, -10, 50);
  EXPECT_EQ(left->Width(), 77);
}

TEST_F(ExtControls, StaticTextSizesItselfAndItsAcceleratorFocuses) {
  auto* edit = Make<TEdit>(100, 10, 80, 21);
  auto* text = Make<TStaticText>(10, 10, 10, 10);
  text->SetCaption("&Name");
  EXPECT_GT(text->Width(), 20);  // AutoSize
  text->SetBorderStyle(sbsSunken);
  drv.Process();
  EXPECT_EQ(drv.PixelAt(text, 0, 3), ColorToRGB(clBtnShadow));
  text->SetFocusControl(edit);
  auto* other = Make<TButton>(10, 60, 75, 25);
  other->SetFocus();
  drv.KeyPress('N', {ssAlt});
  EXPECT_TRUE(edit->Focused());
  int clicks = 0;
  text->OnClick = TNotifyEvent::FromFunction([&](TObject*) { ++clicks; });
  drv.Click(text);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace stdtest
