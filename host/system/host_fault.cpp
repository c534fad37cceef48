// The table of a host fault's words: each kind once, its variable parts as
// named fields. The words are what users and the tests see: keep them as
// they are.
#include "host/system/host_fault.h"

namespace kzhost {

const char* HostFaultWords(HostFault fault) {
    switch (fault) {
        // The command line (exit status 2), each told with UsageHint
        case HostFault::UsageHint: return "{problem} (see kzhost --help)";
        case HostFault::NoCommand: return "no command given";
        case HostFault::UnknownCommand: return "unknown command '{command}'";
        case HostFault::UnknownOption: return "unknown option '{option}'";
        case HostFault::CommandHasNoOption: return "'{command}' has no option '{option}'";
        case HostFault::OptionGivenTwice: return "{option} given twice";
        case HostFault::OptionBeforeCommand:
            return "{option} goes after the command: kzhost COMMAND [PLUGIN.dll] ... [OPTIONS]";
        case HostFault::OptionTakesNoValue: return "{option} takes no value";
        case HostFault::OptionNeedsDirectory: return "{option} needs a directory";
        case HostFault::OptionNeedsValue: return "{option} needs a value";
        case HostFault::VersionTakesNoArguments: return "--version takes no arguments";
        case HostFault::CommandTakesOnlyPlugin:
            return "'{command}' takes no argument but the plug-in (a name ending in .dll), not '{value}'";
        case HostFault::RunWithOutDirTakesPictures: return "'run' with --out-dir takes at least one picture";
        case HostFault::RunTakesTwoNotMore:
            return "'run' takes 2 arguments, IN and OUT, not {count}: [PLUGIN.dll] IN OUT, or [PLUGIN.dll] IN... "
                   "--out-dir DIR for several pictures";
        case HostFault::RunTakesTwoNotFewer:
            return "'run' takes 2 arguments, IN and OUT, not {count}: [PLUGIN.dll] IN OUT";
        case HostFault::MaxPixelsNotANumber:
            return "--max-pixels takes a whole number of pixels above 0, not '{value}'";
        case HostFault::MaxPixelsAboveLimit:
            return "--max-pixels takes at most {most} pixels, the largest picture the plug-in interface "
                   "carries, not '{value}'";
        case HostFault::ThreadsOutOfRange: return "--threads takes a whole number from 1 to {most}, not '{value}'";
        case HostFault::JobsOutOfRange: return "--jobs takes a whole number from 1 to {most}, not '{value}'";
        case HostFault::QualityOutOfRange:
            return "--quality takes a whole number from {least} to {most}, not '{value}'";
        case HostFault::OutDirEmpty: return "--out-dir needs a directory, not \"\" (. is the current one)";
        case HostFault::FormatUnknown: return "--format takes {formats}, not '{value}'";
        case HostFault::FormatWithoutOutDir:
            return "--format goes with --out-dir; without it OUT's extension names the format";
        case HostFault::StandardOutputNeedsFormat:
            return "OUT - (standard output) has no extension: --format names its format, {formats}";
        case HostFault::StandardInputInBatch:
            return "- (standard input) is a single run's IN, not one of a batch's pictures";
        case HostFault::OutExtensionUnknown: return "OUT must end in {extensions}: '{path}'";
        case HostFault::QualityWithoutJpeg:
            return "--quality goes with JPEG results (OUT.jpg, or --format jpg with --out-dir)";
        case HostFault::DirectionUnknown: return "--direction takes 0 or 1, not '{value}'";
        case HostFault::GreyUnknown: return "--grey takes on or off, not '{value}'";
        case HostFault::NameTemplateEmpty: return "--name needs a template that makes a name, not \"\"";
        case HostFault::NameTemplateSeparator:
            return "--name makes a file's name, not a path: '{value}' holds a '\\' or '/'";
        case HostFault::NameTemplateCharacter:
            return "--name '{value}' holds a character that Windows refuses in a name (< > : \" | ? * or a "
                   "control character)";
        case HostFault::NameTemplateField:
            return "--name takes the fields {name} and {ext}, not '{field}' in '{value}'";
        case HostFault::NameWithoutOutDir: return "--name goes with --out-dir; without it OUT is the result's name";
        // Writing a result (pending_output)
        case HostFault::WriteReadOnly: return "cannot write {file}: the file is read-only; it is left as it is";
        case HostFault::WriteIsFolder: return "cannot write {file}: it is a folder";
        case HostFault::WriteFolderMissing: return "cannot write {file}: the folder {folder} does not exist";
        case HostFault::WriteFailed: return "cannot write {file}: {system}";
        case HostFault::WriteNotMarkedForRemoval:
            return "cannot write {file}: the temporary file cannot be marked for removal ({system})";
        case HostFault::WriteNameTaken:
            return "cannot write {file}: a file of that name appeared meanwhile; it is left as it is";
        case HostFault::ReadBackFailed: return "cannot read back {file}: {system}";
        // Reading and listing files, making folders
        case HostFault::ReadIsFolder: return "cannot read {file}: it is a folder";
        case HostFault::ReadFailed: return "cannot read {file}: {system}";
        case HostFault::ReadFileShrank: return "cannot read {file}: the file got shorter while it was read";
        case HostFault::ListFailed: return "cannot list the folder {folder}: {system}";
        case HostFault::CreateFolderFailed: return "cannot create the folder {folder}: {system}";
        case HostFault::CreateFolderIsFile: return "cannot create the folder {folder}: a file has that name";
        // Loading a plug-in
        case HostFault::PluginMissing: return "plug-in {plugin} does not exist (looked for {looked})";
        case HostFault::PluginNotBeside:
            return "no plug-in given, and there is no {plugin} beside kzhost.exe (looked for {looked})";
        case HostFault::PluginIsFolder: return "plug-in {plugin} is a folder, not a DLL";
        case HostFault::PluginNot64Bit: return "plug-in {plugin} is not a 64-bit Windows DLL";
        case HostFault::PluginNeedsDll: return "plug-in {plugin} needs a DLL that cannot be found";
        case HostFault::PluginLoadFailed: return "cannot load plug-in {plugin}: {system}";
        case HostFault::PluginExportMissing: return "{plugin} is not a filter plug-in: it does not export {export}";
        // The settings directory the plug-in is given
        case HostFault::SettingsDirNotInCodePage:
            return "the settings directory {folder} cannot be named in the system's code page, which the "
                   "plug-in takes; give one with --settings-dir whose name it can express";
        case HostFault::SettingsDirIsFile: return "the settings directory {folder} is a file, not a folder";
        case HostFault::SettingsDirMissing:
            return "the settings directory {folder} does not exist (the plug-in would use its defaults; 'kzhost "
                   "settings' with --direction or --grey creates it)";
        case HostFault::SettingsDirTooLong:
            return "the settings directory {folder} is longer than {most} bytes, which the plug-in cannot use";
        // The plug-in's thread and windows
        case HostFault::FilterThreadNotStarted: return "cannot start a thread for the plug-in: {system}";
        case HostFault::ProgressClassNotRegistered: return "cannot register the progress window's class";
        case HostFault::ProgressWindowNotMade: return "cannot create the progress window";
        case HostFault::OwnerWindowNotMade:
            return "cannot create a window to own the settings dialog (is a display available?)";
        // Why a name cannot be a file's
        case HostFault::NameIsDevice:
            return "'{part}' is a reserved device name on Windows (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, "
                   "with any extension), not a file name";
        case HostFault::NameIsStream: return "'{part}' names a stream inside a file (the part after ':'), not a file";
        case HostFault::NamePartTooLong:
            return "a part of the name is {length} characters long; the file system takes at most {most}";
        case HostFault::NameFolderWildcard:
            return "wildcards ('*', '?') are taken in the last part of a name only, not in the folder '{part}'";
        case HostFault::NameEndsInSpace:
            return "'{part}' ends in a space, which Windows drops from a name: no file or folder can be made so";
        case HostFault::NameEndsInDot:
            return "'{part}' ends in a dot, which Windows drops from a name: no file or folder can be made so";
        case HostFault::NameUnreadable: return "cannot read {path}: {reason}";
        case HostFault::NameUnwritable: return "cannot write {path}: {reason}";
        // A folder's roles
        case HostFault::RoleSettingsDirectory: return "the settings directory";
        case HostFault::RoleOutputFolder: return "the output folder";
        case HostFault::RoleResultsFolder: return "a folder for results";
        case HostFault::FolderUnusable: return "cannot use {folder} as {role}: {reason}";
        case HostFault::FolderBelowFile:
            return "cannot use {folder} as {role}: {file} is a file, so no folder can be made in it";
        // The pictures the arguments name
        case HostFault::NoFileMatches: return "no file matches {pattern}";
        case HostFault::InputIsFolder:
            return "cannot read {folder}: it is a folder; the pictures in a folder go with --out-dir DIR";
        case HostFault::FolderHoldsNoPicture: return "the folder {folder} holds no {extensions} file";
        case HostFault::EarlierResultsLeftOut:
            return "{folder}: {count} of kzhost's earlier results left out (NAME-contour.png, NAME-contour (2).png "
                   "...)";
        case HostFault::FilesLeftOut: return "{folder}: {count} of its files left out, not {extensions} files: {names}";
        case HostFault::FoldersLeftOut: return "{folder}: {count} of its folders left out, not looked into: {names}";
        case HostFault::NamesAndMore: return "{names} and {count} more";
        case HostFault::InputMatchesSeveral:
            return "IN {pattern} matches {count} files; several pictures go with --out-dir DIR";
        case HostFault::NoFreeResultName:
            return "no free name for the result of {file}: {base}.png up to ({most}) all exist";
        // The results a batch would write
        case HostFault::ResultsOnOneFile: return "{first} and {second} would both be written to {file}; nothing written";
        case HostFault::ResultsOnOneFileUseName:
            return "{first} and {second} would both be written to {file}; nothing written; use --name {hint} to "
                   "tell them apart";
        case HostFault::ResultReplacesPicture:
            return "the result {file} would replace one of the pictures to filter; nothing written";
        case HostFault::OutIsIn: return "OUT {file} is IN itself; IN is never overwritten";
        case HostFault::ResultWrittenEarlier:
            return "the result {file} is the file written as {earlier} earlier in this batch; that result is kept, "
                   "nothing written";
        // One picture's run
        case HostFault::PictureRunFailed: return "{run}";
        case HostFault::OutOfMemory: return "{file}: out of memory; nothing written";
        case HostFault::WorkerNotStarted: return "cannot start a worker process: {reason}";
        case HostFault::WorkerEnded:
            return "the worker process filtering {file} ended with exit status {status} and no message; nothing "
                   "written";
        case HostFault::WorkerChannelBroken: return "a worker process sent what kzhost cannot read: {reason}";
        case HostFault::FaultsInARow:
            return "the plug-in failed {count} pictures in a row, each ending its worker process: the batch stops";
    }
    return "";
}

std::string HostFaultText(HostFault fault, const FaultFields& fields) {
    return FillFields(HostFaultWords(fault), fields);
}

}  // namespace kzhost
