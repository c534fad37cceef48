// kzhost: command dispatch, and the one place where failures become a
// one-line message and an exit code. The command line arrives as UTF-16,
// so every name reaches the file system as the user typed it. Started from
// Explorer, kzhost takes what was dropped on it, or double-clicked offers
// the settings dialog, and keeps its window open until a key is pressed.
#include <windows.h>

#include <new>
#include <string>
#include <vector>

#include "host/names/command_line.h"
#include "host/names/language_option.h"
#include "host/commands.h"
#include "host/drop_command.h"
#include "host/plugin_beside.h"
#include "host/start_command.h"
#include "host/session/plugin_guard.h"
#include "host/system/console_text.h"
#include "host/system/host_error.h"
#include "host/system/interrupt.h"
#include "host/system/own_console.h"
#include "host/system/parent_process.h"
#include "host/system/ui_language.h"
#include "host/system/worker_process.h"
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

int Main(std::vector<std::wstring> arguments, bool ownWindow, bool& closedByKey) {
    try {
        // The user's language first, so that a wrong --lang is told in it.
        kzhost::SetMessageLanguage(kzhost::UserUiLanguage());
        const bool given = !arguments.empty();
        if (const auto language = kzhost::TakeLanguageOption(arguments)) kzhost::SetMessageLanguage(*language);
        if (given && arguments.empty()) throw kzhost::UsageFault(kzhost::HostFault::NoCommand);
        // Double-clicked, or typed alone: how to use it (start_command.h).
        if (arguments.empty()) return kzhost::StartCommand(ownWindow, closedByKey);
        // A batch's worker, started by kzhost itself (host/worker_command.cpp).
        if (arguments.size() == 2 && arguments[0] == kzhost::kWorkerWord) return kzhost::WorkerCommand(arguments[1]);
        if (kzhost::AreDropped(arguments)) return kzhost::DropCommand(arguments);
        return Dispatch(kzhost::WithPluginFilledIn(kzhost::ParseCommandLine(arguments)));
    } catch (const kzhost::HostError& error) {
        Fail(error.what());
        return error.exitCode();
    } catch (const std::bad_alloc&) {
        Fail(kzhost::HostFaultWords(kzhost::HostFault::OutOfMemoryAlone));
    } catch (const std::exception& error) {
        Fail(error.what());
    }
    return kzhost::kExitFailure;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // A window of its own closes as kzhost ends: its messages would go
    // unread. Only Explorer's user is there to press a key: a script's
    // `start /wait` gives kzhost a window of its own too, and would hang.
    const bool ownWindow = kzhost::HasConsoleOfItsOwn() && kzhost::StartedByExplorer();
    kzhost::InstallPluginGuard();
    kzhost::SetWaitForKeyAtItsEnd(ownWindow);
    kzhost::InstallInterruptHandler();
    bool closedByKey = false;  // double-clicked, and the key that closes the window pressed
    const int status = Main(std::vector<std::wstring>(argv + (argc > 0 ? 1 : 0), argv + argc), ownWindow, closedByKey);
    if (ownWindow && !closedByKey) kzhost::WaitForKey(kzhost::CloseWindowPrompt());
    return status;
}
