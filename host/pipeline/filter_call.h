#pragma once
// The plug-in's run over one picture, as the host makes the call: on
// Windows its FilterProc on the plug-in's own thread (host/session), natively
// the plug-in's engine (filter/'s RunFilter). Takes the picture's descriptor
// and the cells of the row callbacks; returns what FilterProc returns.
#include <cstdint>
#include <functional>

#include "interface/host_contract.h"

namespace kzhost {

using FilterCall = std::function<std::int32_t(FilterImage* image, RowProc* writeRow, RowProc* readRow)>;

}  // namespace kzhost
