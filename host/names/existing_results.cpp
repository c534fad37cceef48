#include "host/names/existing_results.h"

#include "host/system/files.h"

namespace kzhost {

bool ResultAlreadyThere(const Job& job) {
    return job.skipExisting && !job.fault && KindOf(job.output) == PathKind::File;
}

bool KeptResults::Kept(std::size_t index) {
    if (told_[index] == Untold) told_[index] = ResultAlreadyThere(jobs_[index]) ? Kept_ : NotKept;
    return told_[index] == Kept_;
}

}  // namespace kzhost
