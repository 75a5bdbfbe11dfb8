// An exception that escapes an event handler reaches the application's message loop, which
// shows it in a message box: from the very first exception, not only once some other dialog
// has installed the message dialogs.
#include <gtest/gtest.h>

#include "Fixtures.h"

namespace stdtest {
namespace {

class ApplicationExceptionTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    // The state of a program that has shown no dialog yet.
    Application->SetMessageBoxImplementation(nullptr);
    Application->SetTitle("Orders");
    post = Make<TButton>(10, 10, 75, 25);
    post->SetCaption("Post");
    post->OnClick = TNotifyEvent::FromFunction(
        [](TObject*) { throw EDatabaseErrorLike("UNIQUE constraint failed: customers.email"); });
  }
  void TearDown() override { Application->SetTitle(""); }

  // The failing handler's exception: any vcl::Exception will do.
  struct EDatabaseErrorLike : Exception {
    using Exception::Exception;
  };

  // A click on the button as the running application receives it: the events wait in the
  // backend's queue and Application->Run dispatches them.
  void ClickWhileRunning(TControl* control) {
    TWinControl* window = nullptr;
    const TPoint p = backend::TestDriver::ToWindow(
        control, {control->Width() / 2, control->Height() / 2}, &window);
    backend::Event e;
    e.Surface = drv.Backend().ActiveSurface();
    e.X = p.X;
    e.Y = p.Y;
    e.Kind = backend::EventKind::MouseDown;
    e.Shift = backend::kLeft;
    drv.Backend().PushEvent(e);
    e.Kind = backend::EventKind::MouseUp;
    e.Shift = 0;
    drv.Backend().PushEvent(e);
    Application->Run();
    Application->ResetTerminated();
  }

  TButton* post = nullptr;
};

TEST_F(ApplicationExceptionTest, FirstExceptionShowsTheMessageBox) {
  String caption, text;
  bool okFound = false;
  drv.WhenModal([&](TCustomForm* dialog) {
    ASSERT_NE(dialog, nullptr);
    caption = dialog->Caption();
    if (auto* label = dynamic_cast<TLabel*>(dialog->FindComponent("Message")))
      text = label->Caption();
    auto* ok = dynamic_cast<TButton*>(dialog->FindComponent("OK"));
    okFound = ok != nullptr;
    if (ok) drv.Click(ok);
  });
  ClickWhileRunning(post);
  EXPECT_EQ(caption, "Orders");
  EXPECT_EQ(text, "UNIQUE constraint failed: customers.email");
  EXPECT_TRUE(okFound);
  ASSERT_EQ(Application->MessageBoxLog().size(), 1u);
  EXPECT_EQ(Application->MessageBoxLog()[0].Flags & MB_ICONMASK, UINT(MB_ICONSTOP));
  EXPECT_EQ(Application->MessageBoxLog()[0].Answer, IDOK);
  // The form is usable again: the dialog is gone and the button still works.
  EXPECT_EQ(Screen->ActiveForm(), form);
}

TEST_F(ApplicationExceptionTest, MessageGoesToStderrWhenNoBoxCanBeShown) {
  // Headless and nobody to answer: the box cannot be shown, the message is still not lost
  // and the loop goes on.
  testing::internal::CaptureStderr();
  EXPECT_NO_THROW(ClickWhileRunning(post));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Orders: UNIQUE constraint failed: customers.email"), std::string::npos)
      << err;
}

TEST_F(ApplicationExceptionTest, OnExceptionReplacesTheBox) {
  std::vector<String> seen;
  Application->OnException = TExceptionEvent::FromFunction(
      [&](TObject*, const std::exception& e) { seen.push_back(e.what()); });
  ClickWhileRunning(post);
  ClickWhileRunning(post);
  EXPECT_EQ(seen, (std::vector<String>{"UNIQUE constraint failed: customers.email",
                                       "UNIQUE constraint failed: customers.email"}));
  EXPECT_TRUE(Application->MessageBoxLog().empty());
  Application->OnException = nullptr;
}

}  // namespace
}  // namespace stdtest
