#pragma once
// How many processors this process may run on: its affinity mask (what
// `start /affinity`, a job object or taskset under wine leave it), not the
// machine's count.
namespace kzhost {

// At least 1.
int UsableProcessors();

}  // namespace kzhost
