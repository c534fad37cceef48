#pragma once
// --skip-existing: a result that is there already is kept, and its picture
// is never opened, so that an interrupted batch goes on where it stopped.
#include <string>

#include "host/names/batch_jobs.h"

namespace kzhost {

// Whether the job keeps a result that exists already (a file at its
// output, of any content) instead of filtering its picture. Asked at the
// picture's turn, and before its picture would be opened ahead.
bool ResultAlreadyThere(const Job& job);

// The line that tells a kept result: "skipped IN: its result OUT is
// already there", with its end.
std::string SkippedLine(const Job& job);

}  // namespace kzhost
