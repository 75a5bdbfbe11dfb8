// The posted-message queue.
#include "vcl/window/MessageQueue.h"

#include "vcl/window/Forms.h"

namespace vcl {

void MessageQueue::Post(HWND window, const TMessage& message) {
  Posted p;
  p.Window = window;
  p.Message = message;
  FQueue.push_back(std::move(p));
}

void MessageQueue::Post(std::function<void()> callback) {
  Posted p;
  p.Callback = std::move(callback);
  FQueue.push_back(std::move(p));
}

bool MessageQueue::DeliverOne() {
  if (FQueue.empty()) return false;
  // Taken off the queue before it runs, so the callback or handler can post, clear or deliver
  // further entries without disturbing this one.
  Posted p = std::move(FQueue.front());
  FQueue.pop_front();
  if (p.Callback) {
    p.Callback();
  } else if (p.Window) {
    if (TWinControl* w = FindControl(p.Window)) w->Perform(p.Message);
  } else if (p.Message.Msg == WM_QUIT) {
    Application->Terminate();
  }
  // Also true when the entry had no effect: it was still consumed.
  return true;
}

}  // namespace vcl
