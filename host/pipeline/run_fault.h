#pragma once
// Every way one picture's run fails, as a kind: a throw site names its kind
// and the message's fields (host/pictures/fault_fields.h), and one table,
// RunFaultWords, holds the words of each kind in English and Japanese.
// Plain C++: the pipeline has its own table, below the host's.
#include <string>

#include "host/pictures/fault_fields.h"
#include "host/pictures/message_language.h"

namespace kzhost {

enum class RunFault {
    // IN's picture
    TooLarge,
    NotAPicture,
    ChangedWhileRead,
    DecodeThreadNotStarted,
    NeverRead,
    // The result
    WriteFailed,
    // What the plug-in did wrong with the rows
    PluginRunFailed,
    RowsOutside,
    ColumnsOutside,
    RowsMissing,
    RowWrittenLate,
    RowWrittenInPart,
    RowsWrittenInPart,
    ReadAfterWrite,
};

// The kinds number 0 to kRunFaultCount - 1, in the order above.
constexpr int kRunFaultCount = static_cast<int>(RunFault::ReadAfterWrite) + 1;

// The kind's words, its fields as {name}.
MessageTexts RunFaultTexts(RunFault fault);
// The kind's words in `language`, or in the messages' language.
const char* RunFaultWords(RunFault fault, Language language);
const char* RunFaultWords(RunFault fault);
// The kind's message with its fields filled in.
std::string RunFaultText(RunFault fault, const FaultFields& fields);

}  // namespace kzhost
