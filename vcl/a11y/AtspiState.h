// Internal to vcl/a11y: the bridge's state shared by its connection (AtspiBridge.cpp), its
// object tree (AtspiObjects.cpp), its method handlers (AtspiMethods.cpp) and its events
// (AtspiEvents.cpp).
#pragma once

#include <systemd/sd-bus.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "vcl/a11y/AtspiBridge.h"
#include "vcl/window/Accessible.h"
#include "vcl/window/Controls.h"

namespace vcl::a11y {

inline constexpr const char* kAccessiblePrefix = "/org/a11y/atspi/accessible";
inline constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
inline constexpr const char* kNullPath = "/org/a11y/atspi/null";
inline constexpr const char* kCachePath = "/org/a11y/atspi/cache";

// An object of the tree: the application (Root) or a part of a control.
struct ObjectRef {
  bool Root = false;
  TAccessiblePart Part;
  bool Valid() const { return Root || Part.Control != nullptr; }
};

// The path of a part: /org/a11y/atspi/accessible/SLOT_SERIAL, and _PART after it for a
// part other than 0 (the numbers in decimal); the root's for
// the application ({null, 0}).
std::string PathOf(TAccessiblePart Part);
// The object a path names, or an invalid one: a path of a control that is gone names none.
ObjectRef Resolve(const char* Path);

// The AT-SPI role number and state words of the model's values.
uint32_t AtspiRole(TAccessibleRole Role);
const char* AtspiRoleName(TAccessibleRole Role);
void AtspiStates(TAccessibleStates States, uint32_t Words[2]);
const char* AtspiStateName(TAccessibleState State);

// The text that crosses the bus: UTF-8 from the code page and back.
std::string ToBus(const String& S);
String FromBus(const char* Utf8);

struct CaretMemo {
  int32_t Caret = -1;
  int32_t SelStart = 0;
  int32_t SelLength = 0;
};

struct AtspiBridge::State : TAccessibleListener {
  ~State() override;

  sd_bus* Session = nullptr;  // the session bus, for the switch and the address
  sd_bus* Bus = nullptr;      // the accessibility bus, while connected
  std::string Address;
  std::string UniqueName;
  std::string DesktopName;  // the registry's desktop, the root's parent
  std::string DesktopPath = kNullPath;
  int Forced = -1;  // OMBRIX_ACCESSIBILITY: 1 on, 0 off, -1 the session decides
  int32_t AppId = 0;
  bool Embedding = false;  // the registry has not answered yet
  bool Embedded = false;
  static int OnEmbedded(sd_bus_message* M, void* UserData, sd_bus_error* Error);
  // The part that was told to have the focus, and what the text parts were told last.
  std::string FocusPath;
  std::map<std::string, CaretMemo> Carets;

  bool Connect();
  void Disconnect();
  // Reads the switch and connects or disconnects to follow it.
  void Follow();

  // TAccessibleListener
  void AccessibleEvent(const TAccessibleEventData& Event) override;
  void AccessibleGone(TControl* Control) override;

  // Signals: org.a11y.atspi.Event.IFACE, member MEMBER, with (detail, detail1, detail2, any,
// an empty dictionary).
  void Emit(const std::string& Path, const char* Iface, const char* Member, const char* Detail,
            int32_t D1, int32_t D2, char AnyType, const void* Any);
  void EmitObject(const std::string& Path, const char* Member, const char* Detail, int32_t D1,
                  int32_t D2);
  void EmitStateChanged(const std::string& Path, const char* State, bool Value);
  void EmitChildrenChanged(TAccessiblePart Parent, TAccessiblePart Child, bool Added);
  void FollowCaret(TAccessiblePart Part);
};

// The method handler of every object below kAccessiblePrefix, and of the cache.
int HandleAccessibleCall(sd_bus_message* M, void* UserData, sd_bus_error* Error);
int HandleCacheCall(sd_bus_message* M, void* UserData, sd_bus_error* Error);

}  // namespace vcl::a11y
