#pragma once
// Every failure kzhost reports, as a kind: a throw site names its kind and
// the message's fields (host/pictures/fault_fields.h), and one table,
// HostFaultWords, holds the words of each kind in English and Japanese.
// Plain C++.
#include <string>

#include "host/pictures/fault_fields.h"
#include "host/pictures/message_language.h"

namespace kzhost {

enum class HostFault {
    // The command line (exit status 2), each told with UsageHint
    UsageHint,
    NoCommand,
    UnknownCommand,
    UnknownOption,
    CommandHasNoOption,
    OptionGivenTwice,
    OptionBeforeCommand,
    OptionTakesNoValue,
    OptionNeedsDirectory,
    OptionNeedsValue,
    VersionTakesNoArguments,
    CommandTakesOnlyPlugin,
    RunWithOutDirTakesPictures,
    RunTakesTwoNotMore,
    RunTakesTwoNotFewer,
    MaxPixelsNotANumber,
    MaxPixelsAboveLimit,
    ThreadsOutOfRange,
    JobsOutOfRange,
    QualityOutOfRange,
    OutDirEmpty,
    FormatUnknown,
    FormatWithoutOutDir,
    StandardOutputNeedsFormat,
    StandardInputInBatch,
    OutExtensionUnknown,
    QualityWithoutJpeg,
    DirectionUnknown,
    GreyUnknown,
    NameTemplateEmpty,
    NameTemplateSeparator,
    NameTemplateCharacter,
    NameTemplateField,
    NameWithoutOutDir,
    LangUnknown,
    // Writing a result (pending_output)
    WriteReadOnly,
    WriteIsFolder,
    WriteFolderMissing,
    WriteFailed,
    WriteNotMarkedForRemoval,
    WriteNameTaken,
    ReadBackFailed,
    // Reading and listing files, making folders
    ReadIsFolder,
    ReadFailed,
    ReadFileShrank,
    ListFailed,
    CreateFolderFailed,
    CreateFolderIsFile,
    // Loading a plug-in
    PluginMissing,
    PluginNotBeside,
    PluginIsFolder,
    PluginNot64Bit,
    PluginNeedsDll,
    PluginLoadFailed,
    PluginExportMissing,
    // The settings directory the plug-in is given
    SettingsDirNotInCodePage,
    SettingsDirIsFile,
    SettingsDirMissing,
    SettingsDirTooLong,
    // The plug-in's thread and windows
    FilterThreadNotStarted,
    ProgressClassNotRegistered,
    ProgressWindowNotMade,
    OwnerWindowNotMade,
    // Why a name cannot be a file's, told within NameUnreadable,
    // NameUnwritable and FolderUnusable
    NameIsDevice,
    NameIsStream,
    NamePartTooLong,
    NameFolderWildcard,
    NameEndsInSpace,
    NameEndsInDot,
    NameUnreadable,
    NameUnwritable,
    // A folder's roles, told within FolderUnusable and FolderBelowFile
    RoleSettingsDirectory,
    RoleOutputFolder,
    RoleResultsFolder,
    FolderUnusable,
    FolderBelowFile,
    // The pictures the arguments name
    NoFileMatches,
    InputIsFolder,
    FolderHoldsNoPicture,
    // What a batch leaves out of its folders, told in one line each
    EarlierResultsLeftOut,
    FilesLeftOut,
    FoldersLeftOut,
    NamesAndMore,
    InputMatchesSeveral,
    NoFreeResultName,
    // The results a batch would write
    ResultsOnOneFile,
    ResultsOnOneFileUseName,
    ResultReplacesPicture,
    OutIsIn,
    ResultWrittenEarlier,
    // One picture's run: its words are the pipeline's (host/pipeline/run_fault.h)
    PictureRunFailed,
    OutOfMemory,
    OutOfMemoryAlone,
    // A batch on worker processes
    WorkerNotStarted,
    WorkerEnded,
    WorkerChannelBroken,
    FaultsInARow,
};

// The kinds number 0 to kHostFaultCount - 1, in the order above.
constexpr int kHostFaultCount = static_cast<int>(HostFault::FaultsInARow) + 1;

// The kind's words, its fields as {name}.
MessageTexts HostFaultTexts(HostFault fault);
// The kind's words in `language`, or in the messages' language.
const char* HostFaultWords(HostFault fault, Language language);
const char* HostFaultWords(HostFault fault);
// The kind's message with its fields filled in.
std::string HostFaultText(HostFault fault, const FaultFields& fields);

}  // namespace kzhost
