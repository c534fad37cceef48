#pragma once
// What a run costs without its arithmetic.
#include "run_host/run_host.h"

// The same scratch block from the host's environment, the same reader and
// writer calls and row copy, the current row handed back as it was.
void CopyFloorRun(run_host::Host& host);
