#pragma once
// What fails one picture's run: its kind (run_fault.h) and a one-line
// message for the user (UTF-8) that names the file. The host tells it as
// its own error.
#include "host/pictures/kinded_error.h"
#include "host/pipeline/run_fault.h"

namespace kzhost {

class RunError : public KindedError<RunFault, RunFaultText> {
public:
    using KindedError::KindedError;
};

}  // namespace kzhost
