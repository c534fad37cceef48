// kzhost: command dispatch, and the one place where failures become a
// one-line message and an exit code.
#include <windows.h>

#include <new>
#include <string>
#include <vector>

#include "host/command_line.h"
#include "host/commands.h"
#include "host/console_text.h"
#include "host/host_error.h"

namespace {

int km_Dispatch(const kzhost::CommandLine& line) {
    switch (line.command) {
    case kzhost::Command::Title: return kzhost::TitleCommand(line);
    case kzhost::Command::Run: return kzhost::RunCommand(line);
    case kzhost::Command::Options: return kzhost::OptionsCommand(line);
    case kzhost::Command::Help: break;
    }
    kzhost::WriteText(kzhost::Stream::Out, kzhost::FromAnsi(kzhost::UsageText()));
    return 0;
}

void km_Fail(const std::string& message) {
    kzhost::WriteText(kzhost::Stream::Err, L"kzhost: " + kzhost::FromAnsi(message) + L"\n");
}

}  // namespace

int main(int argc, char** argv) {
    // No system dialog boxes for a plug-in that fails to load.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    try {
        return km_Dispatch(kzhost::ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc)));
    } catch (const kzhost::HostError& error) {
        km_Fail(error.what());
        return error.exitCode();
    } catch (const std::bad_alloc&) {
        km_Fail("out of memory");
    } catch (const std::exception& error) {
        km_Fail(error.what());
    }
    return kzhost::kExitFailure;
}
