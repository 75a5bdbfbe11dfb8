// Every class a form file of this library may name: the layer's controls, data sets, data
// sources, data-aware controls and grid, and the three components. A program that reads
// form files calls it once before the first (Application->CreateFormFromFile): a form saved
// by the designer then runs as it is, with no code of the program's own.
//
//   ombrix::RegisterClasses();
//   Application->CreateFormFromFile("Customers.dfm");   // a TForm1 becomes a TForm
//   Application->Run();
#pragma once

namespace ombrix {

void RegisterClasses();

}  // namespace ombrix
