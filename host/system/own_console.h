#pragma once
// The console that the system makes for kzhost when it is started from
// Explorer (a double-click, pictures dropped on it): it closes as kzhost
// ends, so kzhost waits for a key before, and its messages can be read.
#include <string>

#include "host/system/host_words.h"

namespace kzhost {

// Whether kzhost is the one process on its console and reads keys from it
// and writes errors to it: started from Explorer. Not when it shares a
// console with a command prompt, has none, or has its input or errors
// redirected (as any program that runs kzhost and reads its output does),
// or its console window is hidden (wine's console for a Unix terminal).
// Asked as kzhost starts, before anything else can attach to the console.
bool HasConsoleOfItsOwn();

// What such a window says before it waits, in the messages' language.
inline const char* CloseWindowPrompt() { return HostWordsOf(HostWords::CloseWindowPrompt); }

// Writes `prompt` to the console and waits for a key pressed on it.
void WaitForKey(const std::string& prompt);
// Writes `prompt` to the console and waits for a key pressed on it, as
// WaitForKey; whether that key was `letter` (an upper-case A to Z, taken in
// either case, half or full width). Shift, Ctrl, Alt, Caps Lock and the
// input method's own keys pressed on the way to it are not the key.
bool PressedKey(const std::string& prompt, char letter);
// The wait alone, keys typed before it dropped: it takes no memory, for a
// process whose heap a failing plug-in may have spoilt (plugin_guard.h).
void WaitForKeyPress() noexcept;

}  // namespace kzhost
