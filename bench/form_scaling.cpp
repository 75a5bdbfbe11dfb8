// Reading, showing, writing and freeing a form of many components, one of many windowed
// controls side by side (an eighth as many: each has a window and a place in the tab order),
// and one of deeply nested panels (depth levels of objects, the most a form file may have), at
// full size and at a quarter of it, in the same run, on the headless backend. Each step does
// work linear in the size, so each ratio full / quarter stays near 4 (a cost quadratic in the
// size would give 16). Every step is measured in five rounds, each round the quarter first;
// the ratio of each round's times is printed as median with min/max.
//
// What a ratio has above 4 can come from the algorithm or from the memory of the larger tree,
// which fits the processor's caches less well. To tell them apart each step is also measured
// on four quarter-size forms alive together: the same number of components in about the same
// memory, but no form larger than a quarter. The full-size form against those four is near 1
// when the step is linear in the size of a form, whatever the caches do.
//
// Writing is also given per byte written: a form file indents each level of nesting by two
// more spaces, so the text written for n nested panels grows as n * n, and so must the time
// to write it; per byte the ratio stays near 1 or below (spaces are cheap). Build Release.
//   bench_form_scaling [components depth]   (default 40000 1000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "vcl/testing/TestDriver.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/core/Classes.h"
#include "vcl/window/Forms.h"

namespace {

using namespace vcl;

// i with leading zeros to six digits: every component of a form costs the same to read, draw
// and write at both sizes (a longer number would make each caption cost more at full size).
std::string Six(int i) {
  std::string k = std::to_string(i);
  return k.size() < 6 ? std::string(6 - k.size(), '0') + k : k;
}

String ManyLabels(int n) {
  String s = "object Many: TForm\n  Width = 640\n  Height = 480\n";
  for (int i = 0; i < n; ++i) {
    const std::string k = Six(i);
    s += "  object Label" + k + ": TLabel\n    Left = " + std::to_string(i % 600) +
         "\n    Top = " + std::to_string(i % 460) + "\n    Caption = 'L" + k + "'\n  end\n";
  }
  return s + "end\n";
}

// n small panels in rows, each a window of its own once shown.
String SideBySide(int n) {
  String s = "object Side: TForm\n  Width = 640\n  Height = 480\n";
  for (int i = 0; i < n; ++i)
    s += "  object Panel" + Six(i) + ": TPanel\n    Left = " +
         std::to_string(i % 60 * 10) + "\n    Top = " + std::to_string(i / 60 % 46 * 10) +
         "\n    Width = 10\n    Height = 10\n  end\n";
  return s + "end\n";
}

// depth levels of objects: the form and depth - 1 panels, each inside the one before.
String Nested(int depth) {
  String s = "object Deep: TForm\n  Width = 640\n  Height = 480\n";
  for (int i = 0; i + 1 < depth; ++i)
    s += "object Panel" + std::to_string(i) + ": TPanel\nLeft = 1\nTop = 1\nWidth = " +
         std::to_string(std::max(2, 600 - i / 2)) + "\nHeight = 400\n";
  for (int i = 0; i + 1 < depth; ++i) s += "end\n";
  return s + "end\n";
}

struct Steps {
  double Read = 0, Show = 0, Write = 0, Free = 0;
  size_t Written = 0;  // bytes
};

double Seconds(const std::function<void()>& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Reads `copies` forms from the text, shows them all, writes each and frees each; every step
// is timed over all copies. With one copy it is what a user does with one form; with four
// copies of the quarter-size text it is the same number of components alive at once as one
// full-size form, in about the same memory, each form a quarter of the size.
Steps Measure(backend::TestDriver& drv, const String& text, int copies) {
  Steps s;
  std::vector<TForm*> forms(copies);
  s.Read = Seconds([&] {
    for (TForm*& form : forms)
      form = dynamic_cast<TForm*>(Application->CreateFormFromText(text, "bench.dfm"));
  });
  s.Show = Seconds([&] {
    for (TForm* form : forms) form->Show();
    drv.Process();
  });
  std::vector<String> written(copies);
  s.Write = Seconds([&] {
    for (int i = 0; i < copies; ++i) written[i] = WriteComponentToText(forms[i]);
  });
  for (const String& w : written) {
    if (w.size() < text.size() / 2) std::fprintf(stderr, "written text too short\n");
    s.Written += w.size();
  }
  s.Free = Seconds([&] {
    for (TForm* form : forms) delete form;
  });
  return s;
}

struct Ratio {
  double Median, Min, Max;
};

Ratio Summarise(std::vector<double> r) {
  std::sort(r.begin(), r.end());
  return Ratio{r[r.size() / 2], r.front(), r.back()};
}

struct StepRatios {
  std::vector<double> Read, Show, Write, Free, WritePerByte;
  void Add(const Steps& big, const Steps& small) {
    Read.push_back(big.Read / small.Read);
    Show.push_back(big.Show / small.Show);
    Write.push_back(big.Write / small.Write);
    Free.push_back(big.Free / small.Free);
    WritePerByte.push_back(big.Write / static_cast<double>(big.Written) /
                           (small.Write / static_cast<double>(small.Written)));
  }
};

void Print(const char* name, const std::vector<double>& quarter, const std::vector<double>& four) {
  const Ratio q = Summarise(quarter), f = Summarise(four);
  std::printf("  %-5s ratio %.2f (min %.2f, max %.2f; linear 4, quadratic 16)   "
              "against four alive %.2f (min %.2f, max %.2f; linear 1)\n",
              name, q.Median, q.Min, q.Max, f.Median, f.Min, f.Max);
}

void Run(backend::TestDriver& drv, const char* what, const std::function<String(int)>& make,
         int full) {
  const int quarter = std::max(1, full / 4);
  const String big = make(full), small = make(quarter);
  StepRatios toQuarter, toFour;
  Steps lastBig, lastSmall;
  for (int round = 0; round < 5; ++round) {
    lastSmall = Measure(drv, small, 1);
    lastBig = Measure(drv, big, 1);
    const Steps four = Measure(drv, small, 4);
    toQuarter.Add(lastBig, lastSmall);
    toFour.Add(lastBig, four);
  }
  std::printf("%s: %d against %d (last round %.0f/%.0f/%.0f/%.0f ms at full size)\n", what, full,
              quarter, lastBig.Read * 1e3, lastBig.Show * 1e3, lastBig.Write * 1e3,
              lastBig.Free * 1e3);
  Print("read", toQuarter.Read, toFour.Read);
  Print("show", toQuarter.Show, toFour.Show);
  Print("write", toQuarter.Write, toFour.Write);
  Print("free", toQuarter.Free, toFour.Free);
  const Ratio r = Summarise(toQuarter.WritePerByte);
  std::printf("  write ratio per byte %.2f (min %.2f, max %.2f; linear 1), for %.1f times the "
              "text (%zu against %zu bytes)\n",
              r.Median, r.Min, r.Max, lastBig.Written / static_cast<double>(lastSmall.Written),
              lastBig.Written, lastSmall.Written);
}

}  // namespace

int main(int argc, char** argv) {
  const int components = argc > 1 ? std::atoi(argv[1]) : 40000;
  const int depth = argc > 2 ? std::atoi(argv[2]) : 1000;
  backend::TestDriver drv;
  RegisterFormsUnit();
  RegisterStdCtrlsUnit();
  RegisterExtCtrlsUnit();
  Run(drv, "labels", ManyLabels, components);
  Run(drv, "panels side by side", SideBySide, std::max(1, components / 8));
  Run(drv, "nested panels", Nested, depth);
  return 0;
}
