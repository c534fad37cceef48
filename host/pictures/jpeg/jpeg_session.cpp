// libjpeg-turbo driven so that none of its failures crosses a C++ frame.
//
// libjpeg reports a failure by calling error_exit, emit_message and the
// progress monitor from its own C frames, which need not carry unwind
// information: a C++ exception thrown there would unwind through them,
// which is undefined behaviour (it would be defined only with libjpeg built
// with -fexceptions, which no packaged build is). So the callbacks record what happened in
// plain data and longjmp to a setjmp in one of the jr_Guarded* functions
// below, each of which wraps a single libjpeg call. Neither those functions
// nor the callbacks hold an object with a destructor, so the jump skips
// none; the PictureError is built and thrown by ordinary C++ code once the
// guard has returned false.
#include "host/pictures/jpeg/jpeg_session.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <string>

#include <jpeglib.h>
#include <jerror.h>

#include "host/pictures/jpeg/exif_orientation.h"
#include "host/pictures/picture_size.h"

#if defined(_MSC_VER)
// "interaction between setjmp and C++ object destruction": none here, as
// said above.
#pragma warning(disable : 4611)
#endif

namespace kzhost {

enum class jr_Failure { None, Libjpeg, TooManyScans };

struct JpegSessionState {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    bool created = false;
    // The failure, as libjpeg left it when it called back.
    jr_Failure failure = jr_Failure::None;
    int code = 0;
    int parameters[8] = {};
    int marker = 0;  // the segment being read (0 in scan data)
    char text[JMSG_LENGTH_MAX] = {};
    // The scans so far, and a bit for each component that one of them codes.
    int scans = 0;
    unsigned coded = 0;
    int orientation = 1;
    bool exifSeen = false;
};

namespace {

// The warnings that mean the file is damaged; libjpeg would go on with
// made-up data. The others (an unknown JFIF version or Adobe transform)
// say nothing about the pixels.
bool jr_IsDamage(int code) {
    switch (code) {
        case JWRN_JPEG_EOF: case JWRN_HIT_MARKER: case JWRN_HUFF_BAD_CODE: case JWRN_EXTRANEOUS_DATA:
        case JWRN_MUST_RESYNC: case JWRN_NOT_SEQUENTIAL: case JWRN_BOGUS_PROGRESSION: case JWRN_ARITH_BAD_CODE:
            return true;
        default:
            return false;
    }
}

JpegSessionState* jr_State(j_common_ptr cinfo) { return static_cast<JpegSessionState*>(cinfo->client_data); }

void jr_Record(JpegSessionState* s, jr_Failure failure) {
    s->failure = failure;
    s->code = s->errors.msg_code;
    std::copy(s->errors.msg_parm.i, s->errors.msg_parm.i + 8, s->parameters);
    s->marker = s->cinfo.unread_marker;
    (*s->errors.format_message)(reinterpret_cast<j_common_ptr>(&s->cinfo), s->text);
}

// Records the scan that libjpeg has just reached; false past the limit.
bool jr_NoteScan(JpegSessionState* s) {
    const jpeg_decompress_struct& c = s->cinfo;
    if (c.input_scan_number == s->scans) return true;
    s->scans = c.input_scan_number;
    for (int i = 0; i < c.comps_in_scan; ++i) s->coded |= 1u << c.cur_comp_info[i]->component_index;
    return s->scans <= kMaxJpegScans;
}

extern "C" {

void jr_ErrorExit(j_common_ptr cinfo) {
    JpegSessionState* s = jr_State(cinfo);
    jr_Record(s, jr_Failure::Libjpeg);
    std::longjmp(s->jump, 1);
}

void jr_EmitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0 || !jr_IsDamage(cinfo->err->msg_code)) return;  // traces, and warnings about nothing
    JpegSessionState* s = jr_State(cinfo);
    jr_Record(s, jr_Failure::Libjpeg);
    std::longjmp(s->jump, 1);
}

// Called before each step of the input (so before each scan's data).
void jr_Monitor(j_common_ptr cinfo) {
    JpegSessionState* s = jr_State(cinfo);
    if (jr_NoteScan(s)) return;
    s->failure = jr_Failure::TooManyScans;
    std::longjmp(s->jump, 1);
}

// APP1: the EXIF orientation, from the first EXIF segment before the frame
// header (where the size is read from). The memory source holds the whole
// file, so the segment is read in place; one that the file cuts short
// makes the source report the end of the data.
boolean jr_ReadApp1(j_decompress_ptr cinfo) {
    JpegSessionState* s = jr_State(reinterpret_cast<j_common_ptr>(cinfo));
    jpeg_source_mgr* src = cinfo->src;
    if (src->bytes_in_buffer < 2) (*src->fill_input_buffer)(cinfo);
    const std::size_t length = static_cast<std::size_t>(src->next_input_byte[0]) << 8 | src->next_input_byte[1];
    if (length < 2) ERREXIT(cinfo, JERR_BAD_LENGTH);
    if (src->bytes_in_buffer < length) (*src->fill_input_buffer)(cinfo);
    if (src->bytes_in_buffer < length) ERREXIT(cinfo, JERR_BAD_LENGTH);
    const std::uint8_t* payload = src->next_input_byte + 2;
    const std::size_t payloadSize = length - 2;
    if (!s->exifSeen && cinfo->image_width == 0 && payloadSize >= 6) {
        const int orientation = ReadExifOrientation(payload, payloadSize);
        if (payload[0] == 'E' && payload[1] == 'x') {
            s->exifSeen = true;
            s->orientation = orientation;
        }
    }
    src->next_input_byte += length;
    src->bytes_in_buffer -= length;
    return TRUE;
}

}  // extern "C"

bool jr_GuardedCreate(JpegSessionState* s, const std::uint8_t* data, unsigned long size) {
    if (setjmp(s->jump)) return false;
    jpeg_create_decompress(&s->cinfo);
    s->created = true;
    jpeg_mem_src(&s->cinfo, data, size);
    jpeg_set_marker_processor(&s->cinfo, JPEG_APP0 + 1, jr_ReadApp1);
    return true;
}

bool jr_GuardedReadHeader(JpegSessionState* s) {
    if (setjmp(s->jump)) return false;
    jpeg_read_header(&s->cinfo, TRUE);
    return true;
}

bool jr_GuardedStart(JpegSessionState* s) {
    if (setjmp(s->jump)) return false;
    jpeg_start_decompress(&s->cinfo);
    return true;
}

// false on failure; `done` counts the rows read, 0 in a call meaning data
// that cannot come (the memory source never suspends).
bool jr_GuardedReadRows(JpegSessionState* s, std::uint8_t* const* rows, JDIMENSION count, JDIMENSION* done) {
    if (setjmp(s->jump)) return false;
    *done = 0;
    while (*done < count) {
        const JDIMENSION got = jpeg_read_scanlines(&s->cinfo, const_cast<JSAMPARRAY>(rows + *done), count - *done);
        if (got == 0) return true;
        *done += got;
    }
    return true;
}

bool jr_GuardedFinish(JpegSessionState* s) {
    if (setjmp(s->jump)) return false;
    jpeg_finish_decompress(&s->cinfo);
    return true;
}

std::string jr_Hex(int marker) {
    static const char kDigits[] = "0123456789ABCDEF";
    return std::string("FF") + kDigits[marker >> 4 & 15] + kDigits[marker & 15];
}

bool jr_IsFrameMarker(int marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// What libjpeg found, in kzhost's words; its own text where kzhost has none.
std::string jr_Message(const JpegSessionState& s) {
    if (s.failure == jr_Failure::TooManyScans) {
        return "the JPEG file has more than " + std::to_string(kMaxJpegScans) +
               " scans, more than any encoder makes (a damaged or hostile file)";
    }
    const jpeg_decompress_struct& c = s.cinfo;
    const int* p = s.parameters;
    switch (s.code) {
        case JWRN_JPEG_EOF:
            if (s.marker != 0) return "the JPEG data ends inside the segment " + jr_Hex(s.marker);
            return "the JPEG data ends before the picture is complete";
        case JWRN_HIT_MARKER: return "the JPEG picture data is damaged (a scan ends before its last block)";
        case JWRN_HUFF_BAD_CODE: return "the JPEG picture data is damaged (a bad Huffman code)";
        case JWRN_ARITH_BAD_CODE: return "the JPEG picture data is damaged (a bad arithmetic code)";
        case JWRN_EXTRANEOUS_DATA:
            return "the JPEG data is damaged (" + std::to_string(static_cast<unsigned>(p[0])) +
                   " stray bytes before the marker " + jr_Hex(p[1]) + ")";
        case JWRN_MUST_RESYNC:
            return "the JPEG picture data is damaged (the marker " + jr_Hex(p[0]) + " where RST" + std::to_string(p[1]) +
                   " belongs)";
        case JWRN_BOGUS_PROGRESSION: return "the JPEG picture data is damaged (its progressive scans are out of order)";
        case JERR_COMPONENT_COUNT:
            if (jr_IsFrameMarker(s.marker)) {
                return "the JPEG file has " + std::to_string(p[0]) + " colour components, which kzhost does not read";
            }
            return "the JPEG scan header (FFDA) is damaged";
        case JWRN_NOT_SEQUENTIAL: case JERR_BAD_PROGRESSION: case JERR_BAD_COMPONENT_ID:
            return "the JPEG scan header (FFDA) is damaged";
        case JERR_SOF_UNSUPPORTED:
            if (p[0] == 0xC3) return "the JPEG file is lossless-coded, which kzhost does not read";
            if (p[0] >= 0xC5 && p[0] <= 0xC7) {
                return "the JPEG file is hierarchical (differential), which kzhost does not read";
            }
            return "the JPEG file is arithmetic-coded, which kzhost does not read";
        case JERR_BAD_PRECISION:
            return "the JPEG file has " + std::to_string(p[0]) + "-bit samples; kzhost reads 8-bit JPEG only";
        case JERR_EMPTY_IMAGE:
            if (c.num_components <= 0) return "the JPEG file has 0 colour components, which kzhost does not read";
            if (c.image_height == 0) return "the JPEG frame header gives no height (DNL), which kzhost does not read";
            return "the JPEG frame header gives a width of 0";
        case JERR_IMAGE_TOO_BIG:
            return "the picture is " + DescribePictureSize(c.image_width, c.image_height) + ", above the " +
                   std::to_string(p[0]) + " pixels per side that libjpeg decodes";
        case JERR_BAD_SAMPLING: return "the JPEG frame header gives an invalid sampling";
        case JERR_SOF_DUPLICATE: return "the JPEG file has a second frame header";
        case JERR_SOS_NO_SOF: return "the JPEG file has a scan before its frame header";
        case JERR_NO_IMAGE: case JERR_SOF_NO_SOS:
            if (c.image_width == 0) return "the JPEG file has no frame header";
            return "the JPEG file holds no picture data (no scan)";
        case JERR_NO_HUFF_TABLE: return "the JPEG scan uses a Huffman table that the file does not define";
        case JERR_BAD_HUFF_TABLE: case JERR_DHT_INDEX: return "the JPEG Huffman table (FFC4) is damaged";
        case JERR_NO_QUANT_TABLE: return "the JPEG frame uses a quantization table that the file does not define";
        case JERR_DQT_INDEX: return "the JPEG quantization table (FFDB) is damaged";
        case JERR_BAD_LENGTH:
            if (jr_IsFrameMarker(s.marker)) return "the JPEG frame header (" + jr_Hex(s.marker) + ") has the wrong length";
            if (s.marker == 0xDA) return "the JPEG scan header (FFDA) is damaged";
            if (s.marker != 0) return "the JPEG segment " + jr_Hex(s.marker) + " has the wrong length";
            break;
        case JERR_OUT_OF_MEMORY: return "there is not enough memory to decode the JPEG picture";
        default: break;
    }
    return std::string("the JPEG file is damaged (libjpeg: ") + s.text + ")";
}

}  // namespace

JpegSession::JpegSession(const std::uint8_t* data, std::size_t size) : state_(new JpegSessionState()) {
    JpegSessionState* s = state_.get();
    s->cinfo.err = jpeg_std_error(&s->errors);
    s->errors.error_exit = jr_ErrorExit;
    s->errors.emit_message = jr_EmitMessage;
    s->cinfo.client_data = s;
    // libjpeg's memory source takes an unsigned long (32 bits on Windows);
    // the decoder refuses files above 2 GB before it gets here.
    const auto bytes = static_cast<unsigned long>(std::min<std::size_t>(size, INT_MAX));
    if (!jr_GuardedCreate(s, data, bytes)) throw PictureError(jr_Message(*s));
    s->progress.progress_monitor = jr_Monitor;
    s->cinfo.progress = &s->progress;
}

JpegSession::~JpegSession() {
    if (state_->created) jpeg_destroy_decompress(&state_->cinfo);
}

JpegHeader JpegSession::ReadHeader() {
    JpegSessionState* s = state_.get();
    if (!jr_GuardedReadHeader(s)) throw PictureError(jr_Message(*s));
    jr_NoteScan(s);  // the first scan, which the header read has reached
    const jpeg_decompress_struct& c = s->cinfo;
    if (c.arith_code) throw PictureError("the JPEG file is arithmetic-coded, which kzhost does not read");
    if (c.num_components != 1 && c.num_components != 3 && c.num_components != 4) {
        throw PictureError("the JPEG file has " + std::to_string(c.num_components) +
                           " colour components, which kzhost does not read");
    }
    JpegHeader header;
    header.width = c.image_width;
    header.height = c.image_height;
    header.components = c.num_components;
    header.orientation = s->orientation;
    for (int i = 0; i < c.num_components; ++i) {
        header.blocks += static_cast<std::uint64_t>(c.comp_info[i].width_in_blocks) * c.comp_info[i].height_in_blocks;
    }
    return header;
}

void JpegSession::Start() {
    JpegSessionState* s = state_.get();
    jpeg_decompress_struct& c = s->cinfo;
    c.out_color_space = c.num_components == 4 ? JCS_CMYK : JCS_RGB;
    // libjpeg's defaults, said here because the pixels must be the peers':
    // ImageMagick and libvips decode with them.
    c.dct_method = JDCT_ISLOW;
    c.do_fancy_upsampling = TRUE;
    if (!jr_GuardedStart(s)) throw PictureError(jr_Message(*s));
    // A file of several scans has been read to its end: each component must
    // have been coded by one of them, or the picture is made up.
    if (jpeg_has_multiple_scans(&c)) {
        for (int i = 0; i < c.num_components; ++i) {
            if ((s->coded & 1u << i) == 0) {
                throw PictureError("the JPEG picture data is damaged (no scan codes its colour component " +
                                   std::to_string(i + 1) + " of " + std::to_string(c.num_components) + ")");
            }
        }
    }
}

void JpegSession::ReadRows(std::uint8_t* const* rows, int count) {
    JpegSessionState* s = state_.get();
    JDIMENSION done = 0;
    if (!jr_GuardedReadRows(s, rows, static_cast<JDIMENSION>(count), &done)) throw PictureError(jr_Message(*s));
    if (done != static_cast<JDIMENSION>(count)) throw PictureError("the JPEG data ends before the picture is complete");
}

void JpegSession::Finish() {
    JpegSessionState* s = state_.get();
    if (!jr_GuardedFinish(s)) throw PictureError(jr_Message(*s));
}

}  // namespace kzhost
