#pragma once
// Who started kzhost: Explorer, for pictures dropped on it or a
// double-click, or any other program (a command prompt, a script's
// `start /wait`, a program that runs it).
namespace kzhost {

// Whether the process that started kzhost is a program named explorer.exe
// and still runs. The parent's process id is kept by the system after the
// parent ends and may then be given to another process: one created after
// kzhost is not its parent.
bool StartedByExplorer();

}  // namespace kzhost
