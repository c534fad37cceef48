// kzhost run: IN through the plug-in's FilterProc into OUT.
#include <chrono>

#include "host/commands.h"
#include "host/console_text.h"
#include "host/files.h"
#include "host/host_error.h"
#include "host/image_io.h"
#include "host/plugin_loader.h"
#include "host/progress_bar.h"
#include "host/progress_window.h"
#include "host/row_server.h"
#include "host/settings_location.h"

namespace kzhost {
namespace {

// Whatever the plug-in did wrong with the rows, as the reason the result is
// not written.
void rc_CheckRun(std::int32_t result, const RowServer& server, const Picture& target, bool inPlace) {
    if (result == 0) throw HostError("the plug-in's run failed (FilterProc returned 0); nothing written");
    if (server.refusedCalls() > 0) {
        throw HostError("the plug-in asked for rows outside the picture (" + std::to_string(server.refusedCalls()) +
                        " calls refused); nothing written");
    }
    if (server.rowsWritten() != target.height) {
        throw HostError("the plug-in wrote " + std::to_string(server.rowsWritten()) + " of " +
                        std::to_string(target.height) + " rows; nothing written");
    }
    if (inPlace && server.readsAfterWrite() > 0) {
        throw HostError("the plug-in read rows after writing them, which spoils an in-place run; nothing written");
    }
}

}  // namespace

int RunCommand(const CommandLine& line) {
    const Plugin plugin = Plugin::Load(line.pluginPath);
    plugin.RequireExport("FilterProc");
    const std::string settingsDir = CheckedSettingsDir(line, plugin);
    const ImageFormat format = *FormatForPath(line.outputPath);

    Picture source = DecodePicture(ReadWholeFile(line.inputPath), line.inputPath);
    if (SameFile(line.inputPath, line.outputPath)) {
        throw HostError("OUT " + line.outputPath + " is IN itself; IN is never overwritten");
    }
    // Taken before the run, so that an unwritable OUT costs no run.
    TemporaryFile pending = CreateTemporaryBeside(line.outputPath);

    Picture separate = line.inPlace ? Picture() : Picture::Blank(source.width, source.height);
    Picture& target = line.inPlace ? source : separate;
    RowServer server(source, target);
    ProgressBar bar([](const std::string& text) { WriteText(Stream::Err, std::wstring(text.begin(), text.end())); },
                    IsConsole(Stream::Err));
    ProgressWindow window(bar);
    FilterImage image = {source.width, source.height};

    const auto start = std::chrono::steady_clock::now();
    std::int32_t result = 0;
    {
        RowServer::ActiveRun active(server);
        result = plugin.Run(window.handle(), &image, server.writerCell(), server.readerCell(), settingsDir.c_str());
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    bar.Close();

    rc_CheckRun(result, server, target, line.inPlace);
    WriteAndCommit(pending, EncodePicture(target, format), line.outputPath);

    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    WriteText(Stream::Out, L"filtered " + std::to_wstring(target.width) + L"\u00D7" + std::to_wstring(target.height) +
                               L" in " + std::to_wstring(milliseconds) + L" ms into " +
                               FromAnsi(line.outputPath) + L"\n");
    return 0;
}

}  // namespace kzhost
