// The posted-message queue: messages posted to windows (PostMessage) and calls posted by
// the layer itself (a form's Release), delivered one at a time by the application's loop.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>

#include "vcl/window/Messages.h"

namespace vcl {

class MessageQueue {
 public:
  // A message to a window; to no window, only WM_QUIT means something (the application
  // terminates).
  void Post(HWND window, const TMessage& message);
  void Post(std::function<void()> callback);
  // Delivers the oldest entry; false when the queue is empty. A message to a window that is
  // gone is dropped.
  bool DeliverOne();
  bool Empty() const { return FQueue.empty(); }
  size_t Size() const { return FQueue.size(); }
  void Clear() { FQueue.clear(); }

 private:
  struct Posted {
    HWND Window = nullptr;
    TMessage Message;
    std::function<void()> Callback;
  };
  std::deque<Posted> FQueue;
};

}  // namespace vcl
