#pragma once
// --skip-existing: a result that is there already is kept, and its picture
// is never opened, so that an interrupted batch goes on where it stopped.
#include <cstddef>
#include <vector>

#include "host/names/batch_jobs.h"

namespace kzhost {

// Whether the job keeps a result that exists already (a file at its
// output, of any content) instead of filtering its picture.
bool ResultAlreadyThere(const Job& job);

// ResultAlreadyThere for each of a batch's jobs, told once per picture, at
// the first of its turn and its opening ahead: a picture not opened ahead
// because its result was there is not filtered at its turn either.
class KeptResults {
public:
    explicit KeptResults(const std::vector<Job>& jobs) : jobs_(jobs), told_(jobs.size(), Untold) {}
    bool Kept(std::size_t index);

private:
    enum Told : unsigned char { Untold, Kept_, NotKept };
    const std::vector<Job>& jobs_;
    std::vector<Told> told_;
};

}  // namespace kzhost
