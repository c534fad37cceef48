#pragma once
// kzhost's own lines that are no fault: what a run reports, a batch's
// summary, the wait for a key and the start text, as kinds with named
// fields like the fault tables (host_fault.h), each row in English and
// Japanese. Plain C++, below every room that writes such a line.
#include <string>

#include "host/pictures/fault_fields.h"
#include "host/pictures/message_language.h"

namespace kzhost {

enum class HostWords {
    // One picture done, and one kept by --skip-existing
    Filtered,
    SkippedExisting,
    // A batch's last line, in pieces: the count, then what applies
    SummaryOnePicture,
    SummaryPictures,
    SummaryInto,
    SummaryFailed,
    SummarySkipped,
    SummaryNotDone,
    // A warning about a picture that is still filtered
    Warning,
    // What the settings command shows, and where the settings come from
    SettingsDirection0,
    SettingsDirection1,
    SettingsGreyOn,
    SettingsGreyOff,
    SettingsStoredAs,
    SettingsStoredIn,
    SettingsFrom,
    SettingsDefaultsNoFolder,
    SettingsDefaultsNoFile,
    SettingsDefaultsUnopened,
    // The options command's lines: where the settings went, or Cancel
    OptionsStored,
    OptionsCancelled,
    // Ctrl-C, Ctrl-Break or the console closed
    Interrupted,
    ConsoleClosed,
    // An error code the system has no words for
    SystemErrorNumber,
    // The progress bar's stages
    StageReading,
    StageFiltering,
    StageWriting,
    // A plug-in that failed the process: the report's line, what kzhost had
    // it do (its errand), and what it did
    PluginFailed,
    ErrandRunning,
    ErrandFiltering,
    ErrandTitle,
    ErrandDialog,
    FaultCrashed,
    FaultCrashedCode,
    FaultUnknownAddress,
    ExceptionAccessViolation,
    ExceptionStackOverflow,
    ExceptionIllegalInstruction,
    ExceptionPrivilegedInstruction,
    ExceptionIntegerDivideByZero,
    ExceptionIntegerOverflow,
    ExceptionMisalignedData,
    ExceptionInPageError,
    ExceptionArrayBounds,
    ExceptionBreakpoint,
    ExceptionFloatingPoint,
    ExceptionCpp,
    EndedProcess,
    EndedProcessExit,
    Aborted,
    EndedThread,
    EndedThreadWithoutReturning,
    LetExceptionOut,
    Hung,
    // A window of kzhost's own waits for a key before it closes
    CloseWindowPrompt,
    // Double-clicked, in a window of its own: the key that opens the
    // settings dialog, or that closes the window
    SettingsKeyPrompt,
    // kzhost started with no argument (double-clicked)
    StartText,
};

// The kinds number 0 to kHostWordsCount - 1, in the order above.
constexpr int kHostWordsCount = static_cast<int>(HostWords::StartText) + 1;

MessageTexts HostWordsTexts(HostWords words);
// The kind's words in the messages' language, its fields as {name}.
const char* HostWordsOf(HostWords words);
// The kind's line with its fields filled in.
std::string HostWordsText(HostWords words, const FaultFields& fields);

}  // namespace kzhost
