// IN's picture, read in pieces as it is decoded: the file is never held
// whole. Its header comes first: a file of no known format, a picture above
// the limits, or a result too large for BMP (with the alpha that the header
// tells) is refused before the rest of the file is read or memory is taken
// for it. The file is shared for reading only; one written all the same
// while it was read (its size, last write or identity no longer those it
// was opened with) is refused after the decode, and the PNG reader checks
// the CRCs again as it reads the picture data a second time. A batch asks
// again in the picture's turn, and reads one that changed again.
#include "host/pipeline/input_picture.h"

#include <system_error>
#include <utility>

#include "host/pictures/output_formats.h"
#include "host/pictures/picture_codec.h"
#include "host/pipeline/run_error.h"

namespace kzhost {

template <typename Step>
void InputPicture::Told(const Step& step) {
    try {
        step();
    } catch (const PictureTooLarge& error) {
        throw RunError(RunFault::TooLarge, {{"file", name_}, {"fault", error.what()}});
    } catch (const PictureError& error) {
        // A file that changed as it was read is told as that, not as the
        // fault that the change made.
        if (!file_->Unchanged()) throw RunError(RunFault::ChangedWhileRead, {{"file", name_}});
        throw RunError(RunFault::NotAPicture, {{"file", name_}, {"fault", error.what()}});
    }
}

InputPicture::InputPicture(InputRequest request) : name_(std::move(request.name)), unread_(!request.open) {
    if (unread_) return;
    try {
        file_ = request.open();
        source_ = [file = file_.get(), stop = &stop_](std::uint64_t offset, std::uint8_t* data, std::size_t count) {
            stop->Check();
            file->Read(offset, data, count);
        };
        DecodeLimits limits;
        limits.maxPixels = request.maxPixels;
        Told([&] {
            reader_ = OpenPicture(source_, file_->size(), limits);
            reader_->SetTouchThreads(request.touchThreads);
            const PictureInfo info = reader_->Info();
            try {
                OutputFormatOf(request.format).checkSize(info.width, info.height, info.alpha);
            } catch (const PictureError& error) {
                throw RunError(RunFault::WriteFailed, {{"file", request.outName}, {"fault", error.what()}});
            }
            bytes_ = AheadBytesFor(static_cast<std::uint64_t>(info.width) * static_cast<std::uint64_t>(info.height) *
                                       (info.alpha ? 4 : 3),
                                   info.metadataBytes, info.turned);
        });
    } catch (...) {
        failure_ = std::current_exception();
    }
}

InputPicture::~InputPicture() { stop_.Stop(); }

void InputPicture::StartDecode(const std::shared_ptr<ThreadPool>& threads) {
    if (unread_ || failure_ || decoding_) return;
    try {
        decoding_ = std::make_unique<DecodingPicture>([this](PictureFile& picture, const RowsReadyFn& rowsReady) {
            Told([&] {
                reader_->DecodeInto(picture, {}, rowsReady);
                // Written meanwhile by a program that had it open before
                // kzhost: the pixels may be of no one state of the file.
                if (!file_->Unchanged()) throw RunError(RunFault::ChangedWhileRead, {{"file", name_}});
            });
        }, &stop_, threads);
    } catch (const std::system_error& error) {
        failure_ = std::make_exception_ptr(
            RunError(RunFault::DecodeThreadNotStarted, {{"file", name_}, {"system", error.what()}}));
    } catch (...) {
        failure_ = std::current_exception();
    }
}

bool InputPicture::FileChanged() const { return !unread_ && (file_ == nullptr || !file_->Unchanged()); }

DecodingPicture& InputPicture::Decoding() {
    if (unread_) throw RunError(RunFault::NeverRead, {{"file", name_}});
    StartDecode(nullptr);
    if (failure_) std::rethrow_exception(failure_);
    return *decoding_;
}

}  // namespace kzhost
