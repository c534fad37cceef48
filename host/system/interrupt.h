#pragma once
// Ctrl-C, Ctrl-Break and closing the console end kzhost at once, with a
// message and exit status kExitInterrupted. Nothing is cleaned up by hand:
// an unfinished output is a file that the system removes when the process
// ends (see PendingOutput). Only a commit in progress is let finish.
namespace kzhost {

void InstallInterruptHandler();

// Held while an output replaces its final name: an interruption waits for
// it.
class CommitSection {
public:
    CommitSection();
    ~CommitSection();
    CommitSection(const CommitSection&) = delete;
    CommitSection& operator=(const CommitSection&) = delete;
};

}  // namespace kzhost
