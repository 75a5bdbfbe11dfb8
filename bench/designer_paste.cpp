// Pasting many components into a designed form: n copies of one component, whose names are
// all taken and each gets the next free number, against n components of distinct names (the
// baseline: no name to find). Finding the free names costs one look-up each, so the ratio
// stays near 1; a search that counted up from 1 for each copy made it grow with n (4,000
// copies took 60 times as long as 4,000 distinct names). Build Release.
//   bench_designer_paste [repetitions [copies]]   (default 5 4000)
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "apps/designer/Designer.h"
#include "design/OmbrixReg.h"
#include "vcl/testing/TestDriver.h"

namespace {

using namespace vcl;

String Copies(int n, bool distinct) {
  String text;
  for (int i = 0; i < n; ++i)
    text += "object " + (distinct ? "Edit" + std::to_string(100000 + i) : String("Edit1")) +
            ": TEdit\n  Left = 8\n  Top = 8\nend\n";
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const int reps = bench::Repetitions(argc, argv, 5);
  const int n = argc > 2 ? std::atoi(argv[2]) : 4000;
  std::printf("pasting %d components into a form, %d repetitions each\n", n, reps);
  backend::TestDriver drv;
  ombrix::Register();
  designer::TDesigner d;
  const String same = Copies(n, false), distinct = Copies(n, true);
  designer::TDesignSurface* surface = nullptr;
  // A fresh form for every paste, made and closed untimed.
  auto fresh = [&] {
    if (surface) d.CloseDocument(*surface);
    surface = &d.NewDocument(designer::TRootKind::Form, "Form1");
    surface->Document().Paste("object Edit1: TEdit\nend\n");  // the name the copies take
  };
  size_t added = 0;
  const auto stats = bench::MeasureAndPrint(
      {
          {"copies of one name (each renamed to the next free number)", fresh,
           [&] { added = surface->Document().Paste(same).size(); }},
          {"baseline: as many distinct names", fresh,
           [&] { added = surface->Document().Paste(distinct).size(); }},
      },
      reps);
  bench::Check(added == static_cast<size_t>(n), "every component pasted");
  bench::PrintRatio("paste of copies of one name / distinct names", stats[0], stats[1],
                    "(near 1: one look-up per name)");
  if (surface) d.CloseDocument(*surface);
  return 0;
}
