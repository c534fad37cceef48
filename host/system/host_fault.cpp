// The table of a host fault's words: each kind once, its variable parts as
// named fields. The words are what users and the tests see: keep them as
// they are.
#include "host/system/host_fault.h"

namespace kzhost {

const char* HostFaultWords(HostFault fault) {
    switch (fault) {
        // The words of a site in host/ that has no kind of its own yet
        case HostFault::Worded: return "{message}";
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
        case HostFault::PluginMissing: return "plug-in {plugin} does not exist";
        case HostFault::PluginIsFolder: return "plug-in {plugin} is a folder, not a DLL";
        case HostFault::PluginNot64Bit: return "plug-in {plugin} is not a 64-bit Windows DLL";
        case HostFault::PluginNeedsDll: return "plug-in {plugin} needs a DLL that cannot be found";
        case HostFault::PluginLoadFailed: return "cannot load plug-in {plugin}: {system}";
        case HostFault::PluginExportMissing: return "{plugin} is not a filter plug-in: it does not export {export}";
        // The settings directory the plug-in is given
        case HostFault::SettingsDirNotInCodePage:
            return "the settings directory {folder} cannot be named in the system's code page, which the plug-in "
                   "takes; give one with --settings-dir whose name it can express";
        case HostFault::SettingsDirTooLong:
            return "the settings directory {folder} is longer than {most} bytes, which the plug-in cannot use";
        // The plug-in's thread and windows
        case HostFault::FilterThreadNotStarted: return "cannot start a thread for the plug-in: {system}";
        case HostFault::ProgressClassNotRegistered: return "cannot register the progress window's class";
        case HostFault::ProgressWindowNotMade: return "cannot create the progress window";
        case HostFault::OwnerWindowNotMade:
            return "cannot create a window to own the settings dialog (is a display available?)";
    }
    return "{message}";
}

std::string HostFaultText(HostFault fault, const FaultFields& fields) {
    return FillFields(HostFaultWords(fault), fields);
}

}  // namespace kzhost
