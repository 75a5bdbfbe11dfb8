// Reading and showing a form of many mixed standard controls (labels, edits, buttons, check
// boxes, radio groups, bevels, images, static texts, progress and track bars, up-down buttons
// with their edits, tool bars with buttons, page controls with sheets, status bars with
// panels) at full size and at a quarter of it, in the same run, on the headless backend. The
// work is linear in the number of controls, so the ratio full / quarter stays near 4 (a cost
// quadratic in the size would give 16). Eleven rounds, each the quarter first; the ratio of
// each round's times is printed as median with min/max. As in bench_form_scaling, the full
// form is also measured against four quarter-size forms alive together (the same number of
// controls in about the same memory): near 1 when the cost grows with the form's size alone,
// what the ratio has above 4 then being the larger tree's use of the caches. Build Release.
//   bench_standard_controls_scaling [controls]   (default 5000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "runtime/OmbrixClasses.h"
#include "vcl/testing/TestDriver.h"
#include "vcl/window/Forms.h"

namespace {

using namespace vcl;

std::string Six(int i) {
  std::string k = std::to_string(i);
  return k.size() < 6 ? std::string(6 - k.size(), '0') + k : k;
}

// One group of controls; `made` counts the controls it holds.
std::string Group(int g, int& made) {
  const std::string k = Six(g);
  const std::string at = "    Left = " + std::to_string(g % 50 * 12) + "\n    Top = " +
                         std::to_string(g / 50 % 38 * 12) + "\n";
  std::string s;
  auto object = [&](const std::string& name, const std::string& cls, const std::string& body) {
    s += "  object " + name + k + ": " + cls + "\n" + at + body + "  end\n";
    ++made;
  };
  object("Label", "TLabel", "    Caption = 'Name " + k + "'\n");
  object("Edit", "TEdit", "    Width = 80\n    Height = 21\n    Text = 'E" + k + "'\n");
  object("Button", "TButton", "    Width = 75\n    Height = 25\n    Caption = 'B" + k + "'\n");
  object("Check", "TCheckBox", "    Width = 90\n    Height = 17\n    Caption = 'C" + k + "'\n");
  object("Bevel", "TBevel", "    Width = 40\n    Height = 20\n    Shape = bsFrame\n");
  object("Static", "TStaticText", "    Caption = 'S" + k + "'\n");
  object("Progress", "TProgressBar", "    Width = 60\n    Height = 12\n    Position = 40\n");
  object("Track", "TTrackBar", "    Width = 80\n    Height = 30\n    Position = 3\n");
  object("UpDown", "TUpDown", "    Width = 17\n    Height = 21\n    Associate = Edit" + k + "\n");
  object("Radio", "TRadioGroup",
         "    Width = 90\n    Height = 60\n    ItemIndex = 0\n    Items.Strings = (\n"
         "      'One'\n      'Two')\n");
  object("Image", "TImage", "    Width = 16\n    Height = 16\n");
  // A tool bar with two buttons, a page control with two sheets, a status bar with panels.
  s += "  object Tools" + k + ": TToolBar\n" + at +
       "    Align = alNone\n    Width = 100\n    Height = 29\n"
       "    object ToolA" + k + ": TToolButton\n    end\n"
       "    object ToolB" + k + ": TToolButton\n    end\n  end\n";
  made += 3;
  s += "  object Pages" + k + ": TPageControl\n" + at +
       "    Width = 120\n    Height = 80\n"
       "    object SheetA" + k + ": TTabSheet\n      Caption = 'A'\n    end\n"
       "    object SheetB" + k + ": TTabSheet\n      Caption = 'B'\n    end\n  end\n";
  made += 3;
  s += "  object Status" + k + ": TStatusBar\n" + at +
       "    Align = alNone\n    Width = 100\n    Height = 19\n    Panels = <\n"
       "      item\n        Text = 'P" + k + "'\n      end\n"
       "      item\n        Width = 30\n      end>\n  end\n";
  made += 1;
  return s;
}

// A form of at least `controls` controls, in whole groups.
String Mixed(int controls, int& made) {
  String s = "object Mixed: TForm\n  Width = 640\n  Height = 480\n";
  made = 0;
  for (int g = 0; made < controls; ++g) s += Group(g, made);
  return s + "end\n";
}

double Seconds(const std::function<void()>& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Times {
  double Read = 0, Show = 0;
};

// Reads `copies` forms of the text and shows them all; each step timed over all copies.
Times Measure(backend::TestDriver& drv, const String& text, int copies) {
  Times t;
  std::vector<TForm*> forms(static_cast<size_t>(copies));
  t.Read = Seconds([&] {
    for (TForm*& form : forms)
      form = dynamic_cast<TForm*>(Application->CreateFormFromText(text, "bench.dfm"));
  });
  t.Show = Seconds([&] {
    for (TForm* form : forms) form->Show();
    drv.Process();
  });
  for (TForm* form : forms) delete form;
  return t;
}

void Print(const char* name, std::vector<double> quarter, std::vector<double> four) {
  std::sort(quarter.begin(), quarter.end());
  std::sort(four.begin(), four.end());
  std::printf("  %-14s ratio %.2f (min %.2f, max %.2f; linear 4, quadratic 16)   against four "
              "alive %.2f (min %.2f, max %.2f; linear 1)\n",
              name, quarter[quarter.size() / 2], quarter.front(), quarter.back(),
              four[four.size() / 2], four.front(), four.back());
}

}  // namespace

int main(int argc, char** argv) {
  const int full = argc > 1 ? std::max(4, std::atoi(argv[1])) : 5000;
  backend::TestDriver drv;
  ombrix::RegisterClasses();
  int bigCount = 0, smallCount = 0;
  const String big = Mixed(full, bigCount), small = Mixed(full / 4, smallCount);
  std::vector<double> read, show, both, read4, show4, both4;
  Times lastBig;
  for (int round = 0; round < 11; ++round) {
    const Times s = Measure(drv, small, 1);
    const Times b = Measure(drv, big, 1);
    const Times f = Measure(drv, small, 4);
    read.push_back(b.Read / s.Read);
    show.push_back(b.Show / s.Show);
    both.push_back((b.Read + b.Show) / (s.Read + s.Show));
    read4.push_back(b.Read / f.Read);
    show4.push_back(b.Show / f.Show);
    both4.push_back((b.Read + b.Show) / (f.Read + f.Show));
    lastBig = b;
  }
  std::printf("mixed standard controls: %d against %d (last round %.0f ms read, %.0f ms show "
              "at full size)\n",
              bigCount, smallCount, lastBig.Read * 1e3, lastBig.Show * 1e3);
  Print("read", read, read4);
  Print("show", show, show4);
  Print("read and show", both, both4);
  return 0;
}
