// Message dispatch tables: one line per message, naming the message, the cracker (the typed
// view of TMessage the handler takes, or TMessage itself) and the handler.
//
//   void TMyControl::Dispatch(TMessage& Message) {
//     using Self = TMyControl;
//     static const TMessageEntry<Self> kMessages[] = {
//         VCL_MESSAGE(WM_PAINT, TWMPaint, WMPaint),
//         VCL_MESSAGE(CM_ENABLEDCHANGED, TMessage, CMEnabledChanged),
//     };
//     if (!DispatchMessage(kMessages, *this, Message)) inherited::Dispatch(Message);
//   }
//
// The handlers are the class's (virtual) member functions, so an override in a derived
// class is what runs.
#pragma once

#include <cstddef>
#include <type_traits>

#include "vcl/window/Messages.h"

namespace vcl {

template <class C>
struct TMessageEntry {
  Cardinal Msg;
  void (*Handle)(C& self, TMessage& message);
};

namespace msgdetail {
template <class C, class Cracker, auto Handler>
void Crack(C& self, TMessage& message) {
  if constexpr (std::is_same_v<Cracker, TMessage>) {
    (self.*Handler)(message);
  } else {
    Cracker cracked(message);
    (self.*Handler)(cracked);
  }
}
}  // namespace msgdetail

// Runs the handler of the message's entry; false when the table has none.
template <class C, size_t N>
bool DispatchMessage(const TMessageEntry<C> (&table)[N], C& self, TMessage& message) {
  for (const TMessageEntry<C>& e : table) {
    if (e.Msg == message.Msg) {
      e.Handle(self, message);
      return true;
    }
  }
  return false;
}

}  // namespace vcl

// An entry of the table of class Self (a type alias in scope).
#define VCL_MESSAGE(Msg, Cracker, Handler) \
  { Msg, &::vcl::msgdetail::Crack<Self, Cracker, &Self::Handler> }
