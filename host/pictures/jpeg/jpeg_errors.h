#pragma once
// The bridge that keeps libjpeg's failures out of C++ frames, for the
// reader and the writer alike.
//
// libjpeg reports a failure by calling error_exit and emit_message from its
// own C frames, which need not carry unwind information: a C++ exception
// thrown there would unwind through them, which is undefined behaviour (it
// would be defined only with libjpeg built with -fexceptions, which no
// packaged build is). So the bridge's callbacks record what libjpeg said
// in plain data and longjmp to `jump`, set by a guard that wraps a single
// libjpeg call (`if (setjmp(errors.jump)) return false;`). Neither the
// guards nor the callbacks hold an object with a destructor, so the jump
// skips none; the exception is built and thrown by ordinary C++ code once
// the guard has returned false. The reader's and writer's own callbacks
// (a source or destination manager, a progress monitor) leave the same way,
// through JumpOut.
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t first

#include <jpeglib.h>

namespace kzhost {

// What libjpeg said when it failed, copied while its state was that of the
// failure.
struct JpegMessage {
    int code = 0;
    int parameters[8] = {};
    char text[JMSG_LENGTH_MAX] = {};
};

struct JpegErrors {
    // First, so that the callbacks find the rest from cinfo->err.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    // The warnings that end the work as a failure (null: none; traces never
    // do).
    bool (*warningFails)(int code) = nullptr;
    // Told of each failure before the jump, with the object as it failed
    // (the reader notes the segment it was in). Holds nothing with a
    // destructor.
    void (*onFailure)(j_common_ptr cinfo) = nullptr;
    JpegMessage message;
};

// Makes `errors` the error manager of `cinfo` (before jpeg_create_*): an
// error_exit, or a warning that `warningFails`, records its message, calls
// onFailure and jumps to errors->jump.
void AttachJpegErrors(j_common_ptr cinfo, JpegErrors* errors);

// Leaves libjpeg for the guard whose setjmp is current.
[[noreturn]] void JumpOut(JpegErrors* errors);

}  // namespace kzhost
