#pragma once
// SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C in a terminal, a closed terminal) end the event loop
// the way the File menu's exit does, so what a normal exit saves is saved. The handler only writes a
// byte to a socket pair; the quit runs on the GUI thread.
#include <functional>

namespace QuitOnSignals {

// Calls quit on the GUI thread when one of the signals arrives. False when the socket pair could not
// be made (the signals then keep their default action).
bool Install(std::function<void()> quit);

}
