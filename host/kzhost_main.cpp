// kzhost: command dispatch, and the one place where failures become a
// one-line message and an exit code. The command line arrives as UTF-16,
// so every name reaches the file system as the user typed it.
#include <windows.h>

#include <new>
#include <string>
#include <vector>

#include "host/command_line.h"
#include "host/commands.h"
#include "host/session/plugin_guard.h"
#include "host/system/console_text.h"
#include "host/system/host_error.h"
#include "host/system/interrupt.h"
#include "kz_version.h"

namespace {

int Dispatch(const kzhost::CommandLine& line) {
    switch (line.command) {
    case kzhost::Command::Title: return kzhost::TitleCommand(line);
    case kzhost::Command::Run: return kzhost::RunCommand(line);
    case kzhost::Command::Options: return kzhost::OptionsCommand(line);
    case kzhost::Command::Settings: return kzhost::SettingsCommand(line);
    case kzhost::Command::Version:
        kzhost::WriteText(kzhost::Stream::Out, std::string("kzhost " KZ_VERSION_STRING "\n"));
        return 0;
    case kzhost::Command::Help: break;
    }
    kzhost::WriteText(kzhost::Stream::Out, kzhost::UsageText());
    return 0;
}

void Fail(const std::string& message) { kzhost::WriteText(kzhost::Stream::Err, "kzhost: " + message + "\n"); }

}  // namespace

int wmain(int argc, wchar_t** argv) {
    kzhost::InstallPluginGuard();
    kzhost::InstallInterruptHandler();
    try {
        return Dispatch(
            kzhost::ParseCommandLine(std::vector<std::wstring>(argv + (argc > 0 ? 1 : 0), argv + argc)));
    } catch (const kzhost::HostError& error) {
        Fail(error.what());
        return error.exitCode();
    } catch (const std::bad_alloc&) {
        Fail("out of memory");
    } catch (const std::exception& error) {
        Fail(error.what());
    }
    return kzhost::kExitFailure;
}
