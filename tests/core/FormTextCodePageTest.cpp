// Form files in the code page: bytes and #nnn escapes are the writer's code page, #nnnn
// escapes above 255 are Unicode and converted, and a character the code page cannot hold is
// a read error naming the line.
#include <gtest/gtest.h>

#include <string>

#include "TestComponents.h"
#include "vcl/core/Classes.h"
#include "vcl/core/SysUtils.h"

using namespace vcl;
using namespace vcltest;

namespace {

class FormTextCodePageTest : public ::testing::Test {
 protected:
  void TearDown() override { SetCodePage(1252); }

  String CaptionOf(const std::string& text) {
    TTestRoot root(nullptr);
    root.SetName("Form1");
    ReadComponentFromText(text, &root, "cp.dfm");
    return root.Caption;
  }
};

TEST_F(FormTextCodePageTest, EscapesAndBytesReadInTheCodePage) {
  const struct {
    int codePage;
    const char* text;
    const char* caption;
  } cases[] = {
      // #324 is U+0144 (n acute): 0xF1 in 1250.
      {1250, "object Form1: TTestRoot\n  Caption = 'Gda'#324'sk'\nend\n", "Gda\xF1sk"},
      // Bytes and #nnn up to 255 are the writer's code page as they stand.
      {1250, "object Form1: TTestRoot\n  Caption = #163'\xF3'\nend\n", "\xA3\xF3"},
      {1251, "object Form1: TTestRoot\n  Caption = #1046#1091#1082\nend\n", "\xC6\xF3\xEA"},
      {1253, "object Form1: TTestRoot\n  Caption = #937\nend\n", "\xD9"},
      {1252, "object Form1: TTestRoot\n  Caption = #8364'5'\nend\n",
       "\x80"
       "5"},
      // A UTF-8 file (byte-order mark): Łódź.
      {1250,
       "\xEF\xBB\xBFobject Form1: TTestRoot\n  Caption = '\xC5\x81\xC3\xB3"
       "d\xC5\xBA'\nend\n",
       "\xA3\xF3"
       "d\x9F"},
  };
  for (const auto& c : cases) {
    SetCodePage(c.codePage);
    EXPECT_EQ(CaptionOf(c.text), c.caption) << c.text;
  }
}

TEST_F(FormTextCodePageTest, ACharacterTheCodePageCannotHoldIsAnErrorNamingTheLine) {
  const struct {
    int codePage;
    const char* text;
  } cases[] = {
      {1252, "object Form1: TTestRoot\n  Tag = 1\n  Caption = 'Gda'#324'sk'\nend\n"},
      {1250, "object Form1: TTestRoot\n  Tag = 1\n  Caption = #20013\nend\n"},
      // U+00C0 has no byte in 1250.
      {1250, "\xEF\xBB\xBFobject Form1: TTestRoot\n  Tag = 1\n  Caption = '\xC3\x80'\nend\n"},
  };
  for (const auto& c : cases) {
    SetCodePage(c.codePage);
    try {
      CaptionOf(c.text);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Line(), 3) << e.Message();
      EXPECT_NE(e.Message().find(std::to_string(c.codePage)), String::npos) << e.Message();
    }
  }
}

}  // namespace
