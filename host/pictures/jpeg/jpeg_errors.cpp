#include "host/pictures/jpeg/jpeg_errors.h"

#include <algorithm>
#include <cstddef>

#if defined(_MSC_VER)
// "interaction between setjmp and C++ object destruction": none here (see
// jpeg_errors.h).
#pragma warning(disable : 4611)
#endif

namespace kzhost {
namespace {

JpegErrors* Errors(j_common_ptr cinfo) { return reinterpret_cast<JpegErrors*>(cinfo->err); }

void Fail(j_common_ptr cinfo) {
    JpegErrors* errors = Errors(cinfo);
    JpegMessage& message = errors->message;
    message.code = errors->manager.msg_code;
    std::copy(errors->manager.msg_parm.i, errors->manager.msg_parm.i + 8, message.parameters);
    (*errors->manager.format_message)(cinfo, message.text);
    if (errors->onFailure != nullptr) errors->onFailure(cinfo);
    JumpOut(errors);
}

// C linkage, whose names are one for the whole program.
extern "C" {

void JpegBridgeErrorExit(j_common_ptr cinfo) { Fail(cinfo); }

void JpegBridgeMessage(j_common_ptr cinfo, int level) {
    const JpegErrors* errors = Errors(cinfo);
    // Traces, and warnings that say nothing about the pixels; libjpeg's own
    // would print them.
    if (level >= 0 || errors->warningFails == nullptr || !errors->warningFails(cinfo->err->msg_code)) return;
    Fail(cinfo);
}

}  // extern "C"

}  // namespace

void AttachJpegErrors(j_common_ptr cinfo, JpegErrors* errors) {
    static_assert(offsetof(JpegErrors, manager) == 0, "the callbacks find the bridge from cinfo->err");
    cinfo->err = jpeg_std_error(&errors->manager);
    errors->manager.error_exit = JpegBridgeErrorExit;
    errors->manager.emit_message = JpegBridgeMessage;
}

void JumpOut(JpegErrors* errors) { std::longjmp(errors->jump, 1); }

}  // namespace kzhost
