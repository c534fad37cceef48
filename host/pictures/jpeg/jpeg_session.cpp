// libjpeg-turbo driven so that none of its failures crosses a C++ frame:
// its errors and damage warnings go through the bridge of jpeg_errors.h,
// and so do the progress monitor's and the source manager's own failures,
// each of the Guarded* functions below wrapping a single libjpeg call. The
// file's bytes come through a source manager of kzhost's own, from the
// reader's ByteReader in its pieces; what the ByteSource throws is caught
// in the callback, kept, and thrown again once the guard has returned.
#include "host/pictures/jpeg/jpeg_session.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

// Arithmetic-coded files are read: a libjpeg built without their decoder
// (WITH_ARITH_DEC off; on by default) would refuse them at run time.
#if !defined(D_ARITH_CODING_SUPPORTED)
#error "kzhost needs a libjpeg-turbo built with arithmetic decoding (WITH_ARITH_DEC)"
#endif

#include "host/pictures/exif_block.h"
#include "host/pictures/jpeg/jfif_density.h"
#include "host/pictures/jpeg/jpeg_bit_buffer.h"
#include "host/pictures/jpeg/jpeg_errors.h"
#include "host/pictures/jpeg/jpeg_metadata_segments.h"
#include "host/pictures/jpeg/jpeg_scan_walk.h"
#include "host/pictures/picture_metadata.h"
#include "host/pictures/picture_size.h"
#include "host/pictures/warning_words.h"

#if defined(_MSC_VER)
// "interaction between setjmp and C++ object destruction": none here, as
// said above.
#pragma warning(disable : 4611)
#endif

namespace kzhost {

struct JpegSessionState {
    // Libjpeg: an error, or a warning that means damage; Read: the
    // ByteSource threw.
    enum class Failure { None, Libjpeg, TooManyScans, Read };

    jpeg_decompress_struct cinfo;
    JpegErrors errors;  // what libjpeg said, as it left it when it called back
    jpeg_progress_mgr progress;
    jpeg_source_mgr source;
    ByteReader* bytes = nullptr;
    bool created = false;
    Failure failure = Failure::None;
    std::exception_ptr readFault;  // what the ByteSource threw
    int marker = 0;  // the segment being read (0 in scan data)
    // The scans so far, and a bit for each component that one of them codes.
    int scans = 0;
    unsigned coded = 0;
    bool exifSeen = false;
    bool headerRead = false;  // the first scan reached: EXIF after it is not read
    int strayChecked = 0;     // the last scan whose end was checked for stray bytes
    // The first EXIF block's TIFF structure; what was wrong with it.
    std::vector<std::uint8_t> exif;
    const char* exifFault = nullptr;
    // The colour profile's parts from the APP2 segments, by sequence number
    // (1 to count), and what is wrong with them.
    std::vector<std::vector<std::uint8_t>> iccParts;
    int iccCount = 0;
    std::size_t iccBytes = 0;
    std::size_t iccDeclared = 0;  // the length that part 1's header gives, once it has come
    const char* iccFault = nullptr;
    // An APP1 or APP2 segment's payload, gathered from the source's pieces.
    std::uint8_t segment[65535];
};

namespace {

// The warnings that mean the file is damaged; libjpeg would go on with
// made-up data. The others (an unknown JFIF version or Adobe transform)
// say nothing about the pixels.
bool IsDamage(int code) {
    switch (code) {
        case JWRN_JPEG_EOF: case JWRN_HIT_MARKER: case JWRN_HUFF_BAD_CODE: case JWRN_EXTRANEOUS_DATA:
        case JWRN_MUST_RESYNC: case JWRN_NOT_SEQUENTIAL: case JWRN_BOGUS_PROGRESSION: case JWRN_ARITH_BAD_CODE:
            return true;
        default:
            return false;
    }
}

JpegSessionState* State(j_common_ptr cinfo) { return static_cast<JpegSessionState*>(cinfo->client_data); }

// The bridge's word of an error or a damage warning, as it happens.
void NoteLibjpegFailure(j_common_ptr cinfo) {
    JpegSessionState* s = State(cinfo);
    s->failure = JpegSessionState::Failure::Libjpeg;
    s->marker = s->cinfo.unread_marker;
}

// Records the scan that libjpeg has just reached; false past the limit.
bool NoteScan(JpegSessionState* s) {
    const jpeg_decompress_struct& c = s->cinfo;
    if (c.input_scan_number == s->scans) return true;
    s->scans = c.input_scan_number;
    for (int i = 0; i < c.comps_in_scan; ++i) s->coded |= 1u << c.cur_comp_info[i]->component_index;
    return s->scans <= kMaxJpegScans;
}

// At the end of a Huffman-coded scan, before libjpeg reads the marker
// after it: the whole bytes left in the decoder's bit buffer and those
// between it and the marker are stray, each one of them (libjpeg itself
// counts only the second kind). True when there are some, the failure then
// recorded as libjpeg's own warning of them, or when the ByteSource threw.
// Arithmetic-coded scans are left to libjpeg: the bytes their decoder
// reads ahead (up to 2) may be the coder's own, which may leave out a
// scan's last zero bytes. Holds no object with a destructor: the callbacks
// call it.
bool StrayBeforeMarker(JpegSessionState* s) {
    const jpeg_decompress_struct& c = s->cinfo;
    if (c.arith_code || c.total_iMCU_rows == 0 || c.input_iMCU_row < c.total_iMCU_rows ||
        s->strayChecked == c.input_scan_number) {
        return false;
    }
    s->strayChecked = c.input_scan_number;
    std::uint64_t count = static_cast<std::uint64_t>(UnusedHuffmanBytes(&c));
    int marker = c.unread_marker;
    if (marker == 0) {
        // Not reached yet: walked to from where libjpeg stands, then its
        // buffer taken again from there.
        ByteReader& bytes = *s->bytes;
        const std::uint64_t at = bytes.offset() - s->source.bytes_in_buffer;
        std::uint8_t next = 0;
        bool failed = false;
        try {
            count += CountJpegBytesBeforeMarker(bytes, at, next);
            bytes.Seek(at);
        } catch (...) {
            s->readFault = std::current_exception();
            failed = true;
        }
        s->source.bytes_in_buffer = 0;
        if (failed) {
            s->failure = JpegSessionState::Failure::Read;
            return true;
        }
        if (next == 0) return false;  // the file ends first, which libjpeg reports
        marker = next;
    }
    if (count == 0) return false;
    s->failure = JpegSessionState::Failure::Libjpeg;
    s->errors.message.code = JWRN_EXTRANEOUS_DATA;
    s->errors.message.parameters[0] = static_cast<int>(std::min<std::uint64_t>(count, 0x7FFFFFFF));
    s->errors.message.parameters[1] = marker;
    s->marker = 0;
    return true;
}

extern "C" {

// Called before each step of the input (so before each scan's data).
void Monitor(j_common_ptr cinfo) {
    JpegSessionState* s = State(cinfo);
    if (StrayBeforeMarker(s)) JumpOut(&s->errors);
    if (NoteScan(s)) return;
    s->failure = JpegSessionState::Failure::TooManyScans;
    JumpOut(&s->errors);
}

// The source manager: libjpeg's buffer is the ByteReader's, taken in place
// a piece at a time; the ByteReader's offset is just past what libjpeg
// holds.
void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr cinfo) {
    JpegSessionState* s = State(reinterpret_cast<j_common_ptr>(cinfo));
    ByteReader& bytes = *s->bytes;
    if (bytes.offset() >= bytes.size()) {
        // As libjpeg's own sources do: a warning (damage, so it ends the
        // decode here) and an end marker.
        static const JOCTET kEnd[2] = {0xFF, JPEG_EOI};
        WARNMS(cinfo, JWRN_JPEG_EOF);
        s->source.next_input_byte = kEnd;
        s->source.bytes_in_buffer = 2;
        return TRUE;
    }
    const std::uint8_t* data = nullptr;
    std::size_t count = 0;
    bool failed = false;
    try {
        count = bytes.Take(data, static_cast<std::size_t>(bytes.size() - bytes.offset()));
    } catch (...) {
        s->readFault = std::current_exception();
        failed = true;
    }
    if (failed) {  // out of the handler first: the jump must leave no frame with work to undo
        s->failure = JpegSessionState::Failure::Read;
        JumpOut(&s->errors);
    }
    s->source.next_input_byte = data;
    s->source.bytes_in_buffer = count;
    return TRUE;
}

void SkipInput(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    JpegSessionState* s = State(reinterpret_cast<j_common_ptr>(cinfo));
    jpeg_source_mgr& source = s->source;
    const auto skip = static_cast<std::size_t>(count);
    if (skip <= source.bytes_in_buffer) {
        source.next_input_byte += skip;
        source.bytes_in_buffer -= skip;
        return;
    }
    // On past what libjpeg holds: the pieces between are never read.
    ByteReader& bytes = *s->bytes;
    const std::uint64_t beyond = skip - source.bytes_in_buffer;
    source.bytes_in_buffer = 0;
    if (beyond > bytes.size() - bytes.offset()) {
        bytes.Seek(bytes.size());
        FillInput(cinfo);  // the file's end
    } else {
        bytes.Seek(bytes.offset() + beyond);
    }
}

// The next byte of the data.
unsigned NextByte(j_decompress_ptr cinfo) {
    jpeg_source_mgr* src = cinfo->src;
    if (src->bytes_in_buffer == 0) (*src->fill_input_buffer)(cinfo);
    --src->bytes_in_buffer;
    return *src->next_input_byte++;
}

// A segment's payload into s->segment, gathered from the source's pieces;
// one that the file cuts short makes the source report the end of the data.
std::size_t GatherSegment(j_decompress_ptr cinfo, JpegSessionState* s) {
    jpeg_source_mgr* src = cinfo->src;
    const unsigned high = NextByte(cinfo);
    const std::size_t length = high << 8 | NextByte(cinfo);
    if (length < 2) ERREXIT(cinfo, JERR_BAD_LENGTH);
    const std::size_t payloadSize = length - 2;
    for (std::size_t got = 0; got < payloadSize;) {
        if (src->bytes_in_buffer == 0) (*src->fill_input_buffer)(cinfo);
        const std::size_t n = std::min(payloadSize - got, src->bytes_in_buffer);
        std::memcpy(s->segment + got, src->next_input_byte, n);
        src->next_input_byte += n;
        src->bytes_in_buffer -= n;
        got += n;
    }
    return payloadSize;
}

// APP1: the EXIF orientation and block, from the first EXIF segment before
// the first scan, before or after the frame header, as ImageMagick takes
// it.
boolean ReadApp1(j_decompress_ptr cinfo) {
    JpegSessionState* s = State(reinterpret_cast<j_common_ptr>(cinfo));
    const std::size_t payloadSize = GatherSegment(cinfo, s);
    const std::uint8_t* payload = s->segment;
    if (!s->exifSeen && !s->headerRead && payloadSize >= 6 && payload[0] == 'E' && payload[1] == 'x') {
        s->exifSeen = true;
        if (std::memcmp(payload, kJpegExifMark, sizeof kJpegExifMark) != 0 ||
            !IsTiffHeader(payload + sizeof kJpegExifMark, payloadSize - sizeof kJpegExifMark)) {
            s->exifFault = PictureWarningWords(PictureWarning::JpegExifNoTiffHeader);
            return TRUE;
        }
        // Checked, and its orientation read, once the header is read.
        try {
            s->exif.assign(payload + sizeof kJpegExifMark, payload + payloadSize);
        } catch (...) {  // no memory: the block is left out
            s->exifFault = PictureWarningWords(PictureWarning::JpegExifNoMemory);
        }
    }
    return TRUE;
}

// APP2: a part of the colour profile ("ICC_PROFILE", a zero, its sequence
// number from 1 and the count of parts, then its bytes), before the first
// scan. A part that disagrees with the others spoils the profile, whose
// fault is kept for the header's end; the parts together are bounded by
// kMostProfileBytes. Memory that cannot be had is caught here, where it is
// asked for, and leaves the profile out: nothing is thrown into libjpeg.
boolean ReadApp2(j_decompress_ptr cinfo) {
    JpegSessionState* s = State(reinterpret_cast<j_common_ptr>(cinfo));
    const std::size_t payloadSize = GatherSegment(cinfo, s);
    const std::uint8_t* payload = s->segment;
    constexpr std::size_t kHead = sizeof kJpegProfileMark + 2;
    if (s->headerRead || payloadSize < sizeof kJpegProfileMark || std::memcmp(payload, kJpegProfileMark, sizeof kJpegProfileMark) != 0) {
        return TRUE;
    }
    if (s->iccFault != nullptr) return TRUE;
    const char* fault = nullptr;
    const int sequence = payloadSize >= kHead ? payload[sizeof kJpegProfileMark] : 0;
    const int count = payloadSize >= kHead ? payload[sizeof kJpegProfileMark + 1] : 0;
    if (sequence == 0 || count == 0 || sequence > count) {
        fault = PictureWarningWords(PictureWarning::ProfilePartNumberedWrongly);
    } else if (s->iccCount != 0 && count != s->iccCount) {
        fault = PictureWarningWords(PictureWarning::ProfilePartsDisagree);
    } else if (s->iccBytes + (payloadSize - kHead) > kMostProfileBytes) {
        fault = PictureWarningWords(PictureWarning::ProfileLargerThanKept);
    } else {
        try {
            if (s->iccParts.empty()) s->iccParts.resize(static_cast<std::size_t>(count));
            std::vector<std::uint8_t>& part = s->iccParts[static_cast<std::size_t>(sequence - 1)];
            if (!part.empty()) {
                fault = PictureWarningWords(PictureWarning::ProfilePartTwice);
            } else if (payloadSize == kHead) {
                fault = PictureWarningWords(PictureWarning::ProfilePartEmpty);
            } else {
                part.assign(payload + kHead, payload + payloadSize);
                s->iccCount = count;
                s->iccBytes += part.size();
                // The header checked as soon as it comes: the parts after
                // a damaged one are not gathered.
                if (sequence == 1 && part.size() >= kIccHeaderBytes) {
                    fault = JpegProfileHeaderFault(part.data(), s->iccDeclared);
                }
                if (fault == nullptr && s->iccDeclared != 0 && s->iccBytes > s->iccDeclared) {
                    fault = PictureWarningWords(PictureWarning::ProfileOtherLength);
                }
            }
        } catch (...) {
            fault = PictureWarningWords(PictureWarning::ProfileNoMemory);
        }
    }
    if (fault != nullptr) {
        s->iccFault = fault;
        s->iccParts.clear();
    }
    return TRUE;
}

}  // extern "C"

bool GuardedCreate(JpegSessionState* s) {
    if (setjmp(s->errors.jump)) return false;
    jpeg_create_decompress(&s->cinfo);
    s->created = true;
    s->source.init_source = InitSource;
    s->source.fill_input_buffer = FillInput;
    s->source.skip_input_data = SkipInput;
    s->source.resync_to_restart = jpeg_resync_to_restart;
    s->source.term_source = TermSource;
    s->cinfo.src = &s->source;
    jpeg_set_marker_processor(&s->cinfo, JPEG_APP0 + 1, ReadApp1);
    jpeg_set_marker_processor(&s->cinfo, JPEG_APP0 + 2, ReadApp2);
    return true;
}

bool GuardedReadHeader(JpegSessionState* s) {
    if (setjmp(s->errors.jump)) return false;
    jpeg_read_header(&s->cinfo, TRUE);
    return true;
}

bool GuardedStart(JpegSessionState* s) {
    if (setjmp(s->errors.jump)) return false;
    jpeg_start_decompress(&s->cinfo);
    return true;
}

// false on failure; `done` counts the rows read, 0 in a call meaning data
// that cannot come (the source never suspends).
bool GuardedReadRows(JpegSessionState* s, std::uint8_t* const* rows, JDIMENSION count, JDIMENSION* done) {
    if (setjmp(s->errors.jump)) return false;
    *done = 0;
    while (*done < count) {
        const JDIMENSION got = jpeg_read_scanlines(&s->cinfo, const_cast<JSAMPARRAY>(rows + *done), count - *done);
        if (got == 0) return true;
        *done += got;
    }
    return true;
}

bool GuardedFinish(JpegSessionState* s) {
    if (setjmp(s->errors.jump)) return false;
    jpeg_finish_decompress(&s->cinfo);
    return true;
}

std::string Hex(int marker) {
    static const char kDigits[] = "0123456789ABCDEF";
    return std::string("FF") + kDigits[marker >> 4 & 15] + kDigits[marker & 15];
}

bool IsFrameMarker(int marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

PictureError TooManyScans() { return PictureError(PictureFault::JpegTooManyScans, {{"most", kMaxJpegScans}}); }

// What libjpeg found, as kzhost's kind; its own text where kzhost has none.
PictureError Fault(const JpegSessionState& s) {
    using F = PictureFault;
    if (s.failure == JpegSessionState::Failure::TooManyScans) return TooManyScans();
    const jpeg_decompress_struct& c = s.cinfo;
    const int* p = s.errors.message.parameters;
    switch (s.errors.message.code) {
        case JWRN_JPEG_EOF:
            if (s.marker != 0) return PictureError(F::JpegEndsInSegment, {{"marker", Hex(s.marker)}});
            return PictureError(F::JpegEndsEarly);
        case JWRN_HIT_MARKER: return PictureError(F::JpegScanEndsEarly);
        case JWRN_HUFF_BAD_CODE: return PictureError(F::JpegBadHuffmanCode);
        case JWRN_ARITH_BAD_CODE: return PictureError(F::JpegBadArithmeticCode);
        case JWRN_EXTRANEOUS_DATA:
            return PictureError(F::JpegStrayBytes, {{"bytes", static_cast<unsigned>(p[0])}, {"marker", Hex(p[1])}});
        case JWRN_MUST_RESYNC: return PictureError(F::JpegMarkerWhereRestart, {{"marker", Hex(p[0])}, {"restart", p[1]}});
        case JWRN_BOGUS_PROGRESSION: return PictureError(F::JpegProgressionOutOfOrder);
        case JERR_COMPONENT_COUNT:
            if (IsFrameMarker(s.marker)) return PictureError(F::JpegComponentCount, {{"components", p[0]}});
            return PictureError(F::JpegScanHeaderDamaged);
        case JWRN_NOT_SEQUENTIAL: case JERR_BAD_PROGRESSION: case JERR_BAD_COMPONENT_ID:
            return PictureError(F::JpegScanHeaderDamaged);
        case JERR_SOF_UNSUPPORTED:
            // Huffman (C0 to C2) and arithmetic (C9, CA) frames are read;
            // the others are lossless (C3, CB), hierarchical, or C8, kept
            // for extensions.
            if (p[0] == 0xC3 || p[0] == 0xCB) return PictureError(F::JpegLossless);
            if (p[0] == 0xC8) return PictureError(F::JpegReservedFrame);
            return PictureError(F::JpegHierarchical);
        case JERR_BAD_PRECISION: return PictureError(F::JpegSampleBits, {{"bits", p[0]}});
        case JERR_EMPTY_IMAGE:
            if (c.num_components <= 0) return PictureError(F::JpegComponentCount, {{"components", 0}});
            if (c.image_height == 0) return PictureError(F::JpegNoHeight);
            return PictureError(F::JpegZeroWidth);
        case JERR_IMAGE_TOO_BIG:
            return PictureError(F::JpegAboveLibjpegSide,
                                {{"size", DescribePictureSize(c.image_width, c.image_height)}, {"most", p[0]}});
        case JERR_BAD_SAMPLING: return PictureError(F::JpegBadSampling);
        case JERR_SOF_DUPLICATE: return PictureError(F::JpegSecondFrame);
        case JERR_SOS_NO_SOF: return PictureError(F::JpegScanBeforeFrame);
        case JERR_NO_IMAGE: case JERR_SOF_NO_SOS:
            if (c.image_width == 0) return PictureError(F::JpegNoFrame);
            return PictureError(F::JpegNoScan);
        case JERR_NO_HUFF_TABLE: return PictureError(F::JpegUndefinedHuffmanTable);
        case JERR_NO_ARITH_TABLE: return PictureError(F::JpegScanHeaderDamaged);
        case JERR_DAC_INDEX: case JERR_DAC_VALUE: return PictureError(F::JpegConditioningTableDamaged);
        case JERR_BAD_HUFF_TABLE: case JERR_DHT_INDEX: return PictureError(F::JpegHuffmanTableDamaged);
        case JERR_NO_QUANT_TABLE: return PictureError(F::JpegUndefinedQuantizationTable);
        case JERR_DQT_INDEX: return PictureError(F::JpegQuantizationTableDamaged);
        case JERR_BAD_LENGTH:
            if (IsFrameMarker(s.marker)) return PictureError(F::JpegFrameWrongLength, {{"marker", Hex(s.marker)}});
            if (s.marker == 0xDA) return PictureError(F::JpegScanHeaderDamaged);
            if (s.marker != 0) return PictureError(F::JpegSegmentWrongLength, {{"marker", Hex(s.marker)}});
            break;
        case JERR_OUT_OF_MEMORY: return PictureError(F::JpegDecodeNoMemory);
        default: break;
    }
    return PictureError(F::JpegDamaged, {{"libjpeg", s.errors.message.text}});
}

// What a guard that returned false found, thrown: the ByteSource's own
// exception, or a PictureError.
[[noreturn]] void Throw(const JpegSessionState& s) {
    if (s.failure == JpegSessionState::Failure::Read) std::rethrow_exception(s.readFault);
    throw Fault(s);
}

// The profile's parts joined, the EXIF block and the JFIF density, into
// the header; what is wrong with them as warnings.
void ReadMetadata(JpegSessionState& s, JpegHeader& header) {
    PictureMetadata& metadata = header.metadata;
    const char* profileFault = s.iccFault;
    if (profileFault == nullptr && !s.iccParts.empty()) {
        for (const std::vector<std::uint8_t>& part : s.iccParts) {
            if (part.empty()) profileFault = PictureWarningWords(PictureWarning::JpegProfilePartMissing);
        }
    }
    if (profileFault == nullptr && !s.iccParts.empty()) {
        std::vector<std::uint8_t> profile;
        profile.reserve(s.iccBytes);
        for (const std::vector<std::uint8_t>& part : s.iccParts) profile.insert(profile.end(), part.begin(), part.end());
        const std::string fault = CheckIccProfile(profile.data(), profile.size());
        if (fault.empty()) {
            metadata.iccProfile = std::move(profile);
        } else {
            header.warnings.push_back(PictureWarningText(PictureWarning::JpegProfileDamaged, {{"fault", fault}}));
        }
    } else if (profileFault != nullptr) {
        header.warnings.push_back(PictureWarningText(PictureWarning::JpegProfileDamaged, {{"fault", profileFault}}));
    }
    s.iccParts.clear();
    ExifLayout layout;
    const char* damage = s.exif.empty() ? nullptr : CheckExifBlock(s.exif.data(), s.exif.size(), layout);
    if (s.exifFault != nullptr) {
        header.warnings.push_back(PictureWarningText(PictureWarning::JpegExifLeftOut, {{"why", s.exifFault}}));
    } else if (damage != nullptr) {
        header.warnings.push_back(PictureWarningText(PictureWarning::JpegExifDamaged, {{"fault", damage}}));
    } else if (!s.exif.empty()) {
        // Only a sound block's orientation is applied.
        const int orientation = ExifBlockOrientation(s.exif.data(), layout);
        header.orientation = orientation != 0 ? orientation : 1;
        metadata.exif = std::move(s.exif);
    }
    const jpeg_decompress_struct& c = s.cinfo;
    if (c.saw_JFIF_marker) {
        // Units past 2 are no unit JFIF has: taken as a ratio alone.
        const JfifUnit unit = c.density_unit == 1   ? JfifUnit::PerInch
                              : c.density_unit == 2 ? JfifUnit::PerCentimetre
                                                    : JfifUnit::AspectOnly;
        metadata.density = DensityOfJfif(unit, c.X_density, c.Y_density);
    }
}

}  // namespace

JpegSession::JpegSession(ByteReader& bytes) : state_(new JpegSessionState()) {
    JpegSessionState* s = state_.get();
    AttachJpegErrors(reinterpret_cast<j_common_ptr>(&s->cinfo), &s->errors);
    s->errors.warningFails = IsDamage;
    s->errors.onFailure = NoteLibjpegFailure;
    s->cinfo.client_data = s;
    s->bytes = &bytes;
    if (!GuardedCreate(s)) Throw(*s);
    s->progress.progress_monitor = Monitor;
    s->cinfo.progress = &s->progress;
}

JpegSession::~JpegSession() {
    if (state_->created) jpeg_destroy_decompress(&state_->cinfo);
}

JpegHeader JpegSession::ReadHeader() {
    JpegSessionState* s = state_.get();
    if (!GuardedReadHeader(s)) Throw(*s);
    s->headerRead = true;
    NoteScan(s);  // the first scan, which the header read has reached
    const jpeg_decompress_struct& c = s->cinfo;
    if (c.num_components != 1 && c.num_components != 3 && c.num_components != 4) {
        throw PictureError(PictureFault::JpegComponentCount, {{"components", c.num_components}});
    }
    JpegHeader header;
    header.width = c.image_width;
    header.height = c.image_height;
    header.components = c.num_components;
    header.arithmetic = c.arith_code != 0;
    for (int i = 0; i < c.num_components; ++i) {
        header.blocks += static_cast<std::uint64_t>(c.comp_info[i].width_in_blocks) * c.comp_info[i].height_in_blocks;
    }
    ReadMetadata(*s, header);
    return header;
}

void JpegSession::CheckScans() {
    JpegSessionState* s = state_.get();
    const jpeg_decompress_struct& c = s->cinfo;
    // One scan coding every component is the only one libjpeg reads.
    if (!c.progressive_mode && c.comps_in_scan == c.num_components) return;
    // Walked from where libjpeg stands (the first scan's coded data), then
    // libjpeg's buffer taken again from there.
    ByteReader& bytes = *s->bytes;
    const std::uint64_t at = bytes.offset() - s->source.bytes_in_buffer;
    const int scans = 1 + CountJpegScansAfter(bytes, at, kMaxJpegScans - 1);
    bytes.Seek(at);
    s->source.bytes_in_buffer = 0;
    if (scans > kMaxJpegScans) throw TooManyScans();
    const std::int64_t pixels = static_cast<std::int64_t>(c.image_width) * c.image_height;
    if (scans * pixels > kMaxJpegScanPixels) {
        throw PictureError(PictureFault::JpegScanPixelsTooMany,
                           {{"scans", scans},
                            {"pixels", DescribePixelCount(pixels)},
                            {"work", DescribePixelCount(scans * pixels)},
                            {"most", DescribePixelCount(kMaxJpegScanPixels)}});
    }
}

void JpegSession::Start() {
    JpegSessionState* s = state_.get();
    jpeg_decompress_struct& c = s->cinfo;
    c.out_color_space = c.num_components == 4 ? JCS_CMYK : JCS_RGB;
    // libjpeg's defaults, said here because the pixels must be the peers':
    // ImageMagick and libvips decode with them.
    c.dct_method = JDCT_ISLOW;
    c.do_fancy_upsampling = TRUE;
    if (!GuardedStart(s)) Throw(*s);
    // A file of several scans has been read to its end: each component must
    // have been coded by one of them, or the picture is made up.
    if (jpeg_has_multiple_scans(&c)) {
        for (int i = 0; i < c.num_components; ++i) {
            if ((s->coded & 1u << i) == 0) {
                throw PictureError(PictureFault::JpegComponentUncoded,
                                   {{"component", i + 1}, {"components", c.num_components}});
            }
        }
    }
}

void JpegSession::ReadRows(std::uint8_t* const* rows, int count) {
    JpegSessionState* s = state_.get();
    JDIMENSION done = 0;
    if (!GuardedReadRows(s, rows, static_cast<JDIMENSION>(count), &done)) Throw(*s);
    if (done != static_cast<JDIMENSION>(count)) throw PictureError(PictureFault::JpegEndsEarly);
}

void JpegSession::Finish() {
    JpegSessionState* s = state_.get();
    // A single scan's end, which no step of the input has passed yet.
    if (StrayBeforeMarker(s)) Throw(*s);
    if (!GuardedFinish(s)) Throw(*s);
}

}  // namespace kzhost
