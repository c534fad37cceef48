// libjpeg-turbo's encoder driven as the decoder is: its errors go through
// the bridge of jpeg_errors.h, and so do the destination manager's own
// failures, each of the Guarded* functions below wrapping a single libjpeg
// call and holding no object with a destructor. What the sink throws (a
// full disk, an interrupted run) is caught in the callback, kept, and
// thrown again once the guard has returned false.
#include "host/pictures/jpeg/jpeg_writer.h"

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <exception>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "host/pictures/jpeg/jpeg_errors.h"

#if defined(_MSC_VER)
// "interaction between setjmp and C++ object destruction": none here, as
// said above.
#pragma warning(disable : 4611)
#endif

namespace kzhost {

// The bytes libjpeg gathers before they go to the sink.
constexpr std::size_t kJpegOutputBuffer = 64 * 1024;

struct JpegWriterState {
    enum class Failure { None, Libjpeg, Write };

    jpeg_compress_struct cinfo;
    JpegErrors errors;
    jpeg_destination_mgr destination;
    bool created = false;
    Failure failure = Failure::None;
    std::exception_ptr writeFault;  // what the sink threw
    ByteSink write;
    std::vector<JOCTET> buffer;
    std::vector<JSAMPROW> rows;  // the row pointers of one Rows call
    std::size_t rowBytes = 0;
};

namespace {

JpegWriterState* State(j_common_ptr cinfo) { return static_cast<JpegWriterState*>(cinfo->client_data); }

// The bridge's word of an error, as it happens.
void NoteLibjpegFailure(j_common_ptr cinfo) { State(cinfo)->failure = JpegWriterState::Failure::Libjpeg; }

// C linkage, whose names are one for the whole program: the decoder's are
// others.
extern "C" {

void InitDestination(j_compress_ptr cinfo) {
    JpegWriterState* s = State(reinterpret_cast<j_common_ptr>(cinfo));
    s->destination.next_output_byte = s->buffer.data();
    s->destination.free_in_buffer = s->buffer.size();
}

// `size` bytes of the buffer to the sink; what it throws is kept and
// libjpeg left through the guard.
void Flush(JpegWriterState* s, std::size_t size) {
    bool failed = false;
    try {
        if (size > 0) s->write(s->buffer.data(), size);
    } catch (...) {
        s->writeFault = std::current_exception();
        failed = true;
    }
    if (failed) {  // out of the handler first: the jump must leave no frame with work to undo
        s->failure = JpegWriterState::Failure::Write;
        JumpOut(&s->errors);
    }
}

boolean EmptyOutput(j_compress_ptr cinfo) {
    JpegWriterState* s = State(reinterpret_cast<j_common_ptr>(cinfo));
    Flush(s, s->buffer.size());  // libjpeg's rule: the whole buffer, whatever free_in_buffer says
    InitDestination(cinfo);
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
    JpegWriterState* s = State(reinterpret_cast<j_common_ptr>(cinfo));
    Flush(s, s->buffer.size() - s->destination.free_in_buffer);
}

}  // extern "C"

bool GuardedCreate(JpegWriterState* s) {
    if (setjmp(s->errors.jump)) return false;
    jpeg_create_compress(&s->cinfo);
    s->created = true;
    return true;
}

bool GuardedStart(JpegWriterState* s, const JpegWriterOptions& options) {
    if (setjmp(s->errors.jump)) return false;
    jpeg_compress_struct& c = s->cinfo;
    c.input_components = options.grey ? 1 : 3;
    c.in_color_space = options.grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, options.quality, TRUE);
    if (options.density) {
        c.density_unit = static_cast<UINT8>(options.density->unit);
        c.X_density = options.density->x;
        c.Y_density = options.density->y;
    }
    // Chroma at full resolution (4:4:4): an edge picture's thin coloured
    // lines on black lose their colour at half resolution (docs/kzhost.md
    // has the figures).
    c.comp_info[0].h_samp_factor = 1;
    c.comp_info[0].v_samp_factor = 1;
    // The integer DCT, exact on every build: the same bytes natively and
    // on Windows, with or without SIMD.
    c.dct_method = JDCT_ISLOW;
    c.optimize_coding = FALSE;
    c.restart_interval = options.restartInterval;
    jpeg_start_compress(&c, TRUE);
    return true;
}

bool GuardedMarker(JpegWriterState* s, int code, const std::uint8_t* data, unsigned size) {
    if (setjmp(s->errors.jump)) return false;
    jpeg_write_marker(&s->cinfo, code, data, size);
    return true;
}

bool GuardedRows(JpegWriterState* s, JDIMENSION count) {
    if (setjmp(s->errors.jump)) return false;
    for (JDIMENSION done = 0; done < count;) {
        const JDIMENSION got = jpeg_write_scanlines(&s->cinfo, s->rows.data() + done, count - done);
        if (got == 0) break;  // rows past the picture's last, which libjpeg drops
        done += got;
    }
    return true;
}

bool GuardedAgain(JpegWriterState* s, JDIMENSION height) {
    if (setjmp(s->errors.jump)) return false;
    s->cinfo.image_height = height;
    jpeg_start_compress(&s->cinfo, TRUE);
    return true;
}

bool GuardedFinish(JpegWriterState* s) {
    if (setjmp(s->errors.jump)) return false;
    jpeg_finish_compress(&s->cinfo);
    return true;
}

// What a guard that returned false found, thrown: the sink's own
// exception, or a PictureError.
[[noreturn]] void Throw(const JpegWriterState& s) {
    if (s.failure == JpegWriterState::Failure::Write) std::rethrow_exception(s.writeFault);
    if (s.errors.message.code == JERR_OUT_OF_MEMORY) throw PictureError(PictureFault::JpegEncodeNoMemory);
    throw PictureError(PictureFault::JpegEncoderFailed, {{"libjpeg", s.errors.message.text}});
}

}  // namespace

void CheckJpegSize(std::int64_t width, std::int64_t height) {
    if (width > kMaxJpegSide || height > kMaxJpegSide) {
        throw PictureError(PictureFault::JpegSideTooLarge,
                           {{"most", kMaxJpegSide}, {"size", DescribePictureSize(width, height)}});
    }
}

void CheckJpegQuality(int quality) {
    if (quality < kMinJpegQuality || quality > kMaxJpegQuality) {
        throw PictureError(PictureFault::JpegQualityOutOfRange,
                           {{"least", kMinJpegQuality}, {"most", kMaxJpegQuality}, {"quality", quality}});
    }
}

void CheckJpegSegmentSize(std::size_t size) {
    if (size > kMostJpegSegmentBytes) {
        throw PictureError(PictureFault::JpegSegmentTooLarge, {{"most", kMostJpegSegmentBytes}, {"bytes", size}});
    }
}

JpegWriter::JpegWriter(std::int32_t width, std::int32_t height, const JpegWriterOptions& options, const ByteSink& write)
    : state_(new JpegWriterState()) {
    CheckJpegSize(width, height);
    CheckJpegQuality(options.quality);
    JpegWriterState* s = state_.get();
    s->write = write;
    s->buffer.resize(kJpegOutputBuffer);
    s->rowBytes = static_cast<std::size_t>(width) * (options.grey ? 1 : 3);
    // The encoder's traces and warnings say nothing about the file: none
    // fails.
    AttachJpegErrors(reinterpret_cast<j_common_ptr>(&s->cinfo), &s->errors);
    s->errors.onFailure = NoteLibjpegFailure;
    s->cinfo.client_data = s;
    if (!GuardedCreate(s)) Throw(*s);
    s->destination.init_destination = InitDestination;
    s->destination.empty_output_buffer = EmptyOutput;
    s->destination.term_destination = TermDestination;
    s->cinfo.dest = &s->destination;
    s->cinfo.image_width = static_cast<JDIMENSION>(width);
    s->cinfo.image_height = static_cast<JDIMENSION>(height);
    if (!GuardedStart(s, options)) Throw(*s);
}

JpegWriter::~JpegWriter() {
    if (state_->created) jpeg_destroy_compress(&state_->cinfo);
}

void JpegWriter::Marker(int code, const std::uint8_t* data, std::size_t size) {
    JpegWriterState* s = state_.get();
    CheckJpegSegmentSize(size);
    if (!GuardedMarker(s, code, data, static_cast<unsigned>(size))) Throw(*s);
}

void JpegWriter::Rows(const std::uint8_t* rows, std::size_t count) {
    JpegWriterState* s = state_.get();
    s->rows.resize(count);
    // libjpeg reads the rows, never writes them: its row type is not const.
    for (std::size_t i = 0; i < count; ++i) s->rows[i] = const_cast<JSAMPROW>(rows + i * s->rowBytes);
    if (!GuardedRows(s, static_cast<JDIMENSION>(count))) Throw(*s);
}

void JpegWriter::End() {
    JpegWriterState* s = state_.get();
    if (!GuardedFinish(s)) Throw(*s);
}

void JpegWriter::Again(std::int32_t height) {
    JpegWriterState* s = state_.get();
    CheckJpegSize(s->cinfo.image_width, height);
    if (!GuardedAgain(s, static_cast<JDIMENSION>(height))) Throw(*s);
}

}  // namespace kzhost
