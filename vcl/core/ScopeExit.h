// Runs a function when a scope ends, by return or by exception: the layer's one way to put
// state back (a flag, a counter, a saved pointer, an update bracket) around work that may
// throw.
//
//   ++FAlignLevel;
//   ScopeExit leave([&] { --FAlignLevel; });
//   AlignControls(nullptr, r);
//
// Dismiss() keeps the function from running (the work succeeded and its state stays). When
// the scope is left by an exception and the function throws too, the first exception is the
// one that goes on.
#pragma once

#include <exception>
#include <utility>

namespace vcl {

template <class F>
class ScopeExit {
 public:
  explicit ScopeExit(F fn) : FFn(std::move(fn)), FUncaught(std::uncaught_exceptions()) {}
  ~ScopeExit() noexcept(false) {
    if (!FActive) return;
    if (std::uncaught_exceptions() > FUncaught) {
      try {
        FFn();
      } catch (...) {
      }
    } else {
      FFn();
    }
  }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  void Dismiss() { FActive = false; }

 private:
  F FFn;
  int FUncaught;
  bool FActive = true;
};

}  // namespace vcl
