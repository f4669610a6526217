#pragma once
// A long host call that keeps the program alive: the work runs on a thread of its own while the
// calling (user-interface) thread waits. Past a moment the waiting thread turns to its events:
// windows repaint and timers run (the wait window's animation), but no key, click or window
// close reaches a window; Esc asks the work to stop. The call returns when the work has ended.

#include <functional>

namespace quarnhost {

// Runs Work and answers when it has ended; an exception of Work is thrown here. Cancel runs on
// the calling thread when Esc is pressed during the wait (it must make Work end soon). On a
// thread without an event loop of the application the call simply waits.
void RunWhileAlive(const std::function<void()>& Work, const std::function<void()>& Cancel);

} // namespace quarnhost
