// A form on the headless backend for the standard-control tests, and a reader of the
// pixels the form last painted.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vcl/controls/Buttons.h"
#include "vcl/controls/Dialogs.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/window/Forms.h"
#include "vcl/graphics/ImgList.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/testing/TestDriver.h"

namespace stdtest {

using namespace vcl;

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = new TForm(Application);
    form->SetBounds(0, 0, 400, 300);
    form->Show();
    drv.Process();
  }

  template <class T>
  T* Make(int left, int top, int width, int height) {
    T* c = new T(form);
    c->SetParent(form);
    c->SetBounds(left, top, width, height);
    return c;
  }

  // The colour the form's window shows at a client point of a control (after painting).
  TColor PixelAt(TControl* control, int x, int y) { return drv.PixelAt(control, x, y); }

  backend::TestDriver drv;
  TForm* form = nullptr;
};

}  // namespace stdtest
