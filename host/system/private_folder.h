#pragma once
// A folder of kzhost's own for one run, made under the user's temporary
// folder as kzhost-run-<process id>-<n> and removed with what it holds
// when the run ends, however it ends. A crash or Ctrl-C ends the process
// at once and leaves it; the next one made removes those whose process is
// gone.
#include <string>

namespace kzhost {

class PrivateFolder {
public:
    // Throws a HostError when no folder can be made.
    PrivateFolder();
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // Absolute, with its trailing separator; in 8.3 form where the long
    // form of the temporary folder has characters the ANSI code page lacks.
    const std::wstring& path() const { return path_; }

private:
    std::wstring path_;
};

}  // namespace kzhost
