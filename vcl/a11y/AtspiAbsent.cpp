// The bridge of a build without sd-bus: it never starts.
#include "vcl/a11y/AtspiBridge.h"

namespace vcl::a11y {

struct AtspiBridge::State {};

AtspiBridge::AtspiBridge(std::unique_ptr<State> S) : FState(std::move(S)) {}
AtspiBridge::~AtspiBridge() = default;
std::unique_ptr<AtspiBridge> AtspiBridge::Create() {
  return nullptr;
}
bool AtspiBridge::Connected() const {
  return false;
}
bool AtspiBridge::Embedded() const {
  return false;
}
bool AtspiBridge::WaitUntilEmbedded() {
  return false;
}
std::string AtspiBridge::BusAddress() const {
  return {};
}
void AtspiBridge::GetWaitSources(std::vector<WaitSource>& /*Sources*/) const {}
bool AtspiBridge::Process() {
  return false;
}
void AtspiBridge::Pump(int /*TimeoutMs*/) {}

AtspiBridge* StartAccessibility() {
  return nullptr;
}
AtspiBridge* CurrentBridge() {
  return nullptr;
}
void StopAccessibility() {}

}  // namespace vcl::a11y
