// ombrix-form: checks text form files and prints them in normalised form.
//
//   ombrix-form check FILE...   exit 0 when every file parses, else prints
//                               "file:line: message" per bad file, exit 1
//   ombrix-form print FILE      normalised text on stdout
#include <cstdio>
#include <exception>
#include <iostream>
#include <string_view>

#include "vcl/engine/FormSyntax.h"

namespace {

constexpr int kExitBadInput = 1;
constexpr int kExitUsage = 2;

int Usage(const char* message) {
  if (message) std::cerr << "ombrix-form: " << message << "\n";
  std::cerr << "Usage: ombrix-form check FILE...\n"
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
  if (argc < 2) return Usage(nullptr);
  const std::string_view command = argv[1];
  if (command == "-h" || command == "--help") {
    Usage(nullptr);
    return 0;
  }
  if (command == "check") {
    if (argc < 3) return Usage("check needs at least one file");
    bool ok = true;
    for (int i = 2; i < argc; ++i) {
      vcl::form::ObjectNode tree;
      ok = Load(argv[i], tree) && ok;
    }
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
