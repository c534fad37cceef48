/*
 * Decides from the job's fields and a look at its output path whether filtering can be skipped; a
 * folder at that path does not count.
 */
#include "host/names/existing_results.h"

#include "host/system/files.h"
#include "host/system/host_words.h"
#include "host/system/text.h"

namespace kzhost {

bool ResultAlreadyThere(const Job& job) {
    return job.skipExisting && !job.fault && job.output != kStandardStream && KindOf(job.output) == PathKind::File;
}

std::string SkippedLine(const Job& job) {
    return HostWordsText(HostWords::SkippedExisting, {{"file", Utf8(job.input)}, {"result", Utf8(job.output)}}) + "\n";
}

}  // namespace kzhost
