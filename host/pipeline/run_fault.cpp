// The table of a run fault's words: each kind once, its variable parts as
// named fields. The words are what users and the tests see: keep them as
// they are.
#include "host/pipeline/run_fault.h"

namespace kzhost {

const char* RunFaultWords(RunFault fault) {
    switch (fault) {
        // IN's picture
        case RunFault::TooLarge: return "{file} is too large to filter ({fault})";
        case RunFault::NotAPicture: return "{file} is not a picture that can be read ({fault})";
        case RunFault::ChangedWhileRead: return "{file} changed while it was read; nothing written";
        case RunFault::DecodeThreadNotStarted:
            return "cannot read {file}: the thread to decode it could not be started ({system})";
        case RunFault::NeverRead: return "{file} was never read";
        // The result
        case RunFault::WriteFailed: return "cannot write {file}: {fault}";
        // What the plug-in did wrong with the rows
        case RunFault::PluginRunFailed: return "{file}: the plug-in's run failed (FilterProc returned 0); nothing written";
        case RunFault::RowsOutside:
            return "{file}: the plug-in asked for rows outside the picture ({calls} calls refused); nothing written";
        case RunFault::ColumnsOutside:
            return "{file}: the plug-in asked for columns outside the row ({calls} calls refused); nothing written";
        case RunFault::RowsMissing: return "{file}: the plug-in wrote {written} of {height} rows; nothing written";
        case RunFault::RowWrittenLate:
            return "{file}: the plug-in wrote row {row} again after it was complete and encoded ({calls} calls "
                   "refused); nothing written";
        case RunFault::RowWrittenInPart:
            return "{file}: the plug-in wrote only part of row {row} (1 row not written in full); nothing written";
        case RunFault::RowsWrittenInPart:
            return "{file}: the plug-in wrote only part of row {row} ({count} rows not written in full); nothing "
                   "written";
        case RunFault::ReadAfterWrite:
            return "{file}: the plug-in read rows after writing them, which spoils an in-place run; nothing written";
    }
    return "";
}

std::string RunFaultText(RunFault fault, const FaultFields& fields) {
    return FillFields(RunFaultWords(fault), fields);
}

}  // namespace kzhost
