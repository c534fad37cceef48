#include "host/names/existing_results.h"

#include "host/system/files.h"

namespace kzhost {

bool ResultAlreadyThere(const Job& job) {
    return job.skipExisting && !job.fault && job.output != kStandardStream && KindOf(job.output) == PathKind::File;
}

}  // namespace kzhost
