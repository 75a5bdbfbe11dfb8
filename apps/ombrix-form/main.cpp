// ombrix-form: checks text form files and prints them in normalised form.
//
//   ombrix-form check FILE...           reads each file as the component reader does, against
//                                       the classes of the layer and the components; exit 0
//                                       when every file reads, else prints "file:line: message"
//                                       for each fault (up to 100 a file; every class the
//                                       layer lacks once, at its first object), exit 1
//   ombrix-form check --allow-unknown FILE...
//                                       lists the objects of classes the layer lacks on stdout
//                                       and checks the rest of each file
//   ombrix-form check --syntax FILE...  the syntax alone (files of other class libraries)
//   ombrix-form print FILE              normalised text on stdout
#include <cstdio>
#include <exception>
#include <iostream>
#include <string_view>

#include "FormCheck.h"
#include "vcl/backend/Backend.h"
#include "vcl/engine/CodePage.h"
#include "vcl/engine/Environment.h"
#include "vcl/engine/FormSyntax.h"
#include "vcl/window/Forms.h"

namespace {

constexpr int kExitBadInput = 1;
constexpr int kExitUsage = 2;

int Usage(const char* message) {
  if (message) std::cerr << "ombrix-form: " << message << "\n";
  std::cerr << "Usage: ombrix-form check [--syntax | --allow-unknown] FILE...\n"
               "       ombrix-form print FILE\n";
  return kExitUsage;
}

// Parses one file; on failure reports it and returns false.
bool Load(const char* path, vcl::form::ObjectNode& tree) {
  try {
    tree = vcl::form::ParseFile(path);
    return true;
  } catch (const vcl::form::SyntaxError& e) {
    std::cerr << path << ":" << e.Line() << ": " << e.Message() << "\n";
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Settings of the environment that cannot be used are named, and the run goes on.
  vcl::codepage::Active();
  for (const std::string& problem : vcl::env::Problems())
    std::cerr << "ombrix-form: " << problem << "\n";
  if (argc < 2) return Usage(nullptr);
  const std::string_view command = argv[1];
  if (command == "-h" || command == "--help") {
    Usage(nullptr);
    return 0;
  }
  if (command == "check") {
    bool syntaxOnly = false;
    ombrixform::TCheckOptions options;
    options.Listing = &std::cout;
    int first = 2;
    for (; first < argc && std::string_view(argv[first]).starts_with("--"); ++first) {
      const std::string_view flag = argv[first];
      if (flag == "--syntax")
        syntaxOnly = true;
      else if (flag == "--allow-unknown")
        options.AllowUnknown = true;
      else
        return Usage((std::string("unknown option '") + argv[first] + "'").c_str());
    }
    if (argc <= first) return Usage("check needs at least one file");
    // Nothing a form file holds ever opens a window here.
    vcl::backend::SetCurrent(vcl::backend::CreateBackend("headless"));
    bool ok = true;
    for (int i = first; i < argc; ++i) {
      vcl::form::ObjectNode tree;
      ok = (syntaxOnly ? Load(argv[i], tree) : ombrixform::CheckFormFile(argv[i], std::cerr, options)) && ok;
    }
    vcl::Application->Reset();
    vcl::backend::SetCurrent(nullptr);
    return ok ? 0 : kExitBadInput;
  }
  if (command == "print") {
    if (argc != 3) return Usage("print takes exactly one file");
    vcl::form::ObjectNode tree;
    if (!Load(argv[2], tree)) return kExitBadInput;
    const std::string text = vcl::form::Print(tree);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : kExitBadInput;
  }
  return Usage((std::string("unknown command '") + argv[1] + "'").c_str());
}
