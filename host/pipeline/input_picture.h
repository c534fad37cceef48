#pragma once
// IN's picture as kzhost reads it: the file opened and its header read,
// then its decode on a thread of its own while the plug-in reads the rows
// (DecodingPicture). In a batch the next pictures are opened and decoded
// ahead of the one filtered (ReadAhead), so what fails in the opening is
// kept and told when the picture's turn comes, and the file is asked then
// whether it is still the one opened (FileChanged).
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "host/pictures/picture_reader.h"
#include "host/pictures/picture_types.h"
#include "host/pipeline/decode_stop.h"
#include "host/pipeline/decoding_picture.h"
#include "host/pipeline/read_ahead.h"
#include "host/pipeline/source_file.h"

namespace kzhost {

// What a picture is opened for.
struct InputRequest {
    std::string name;  // IN, as its faults name it (UTF-8)
    // Opens its file; throws, naming it, when it cannot. Empty: a picture
    // whose job failed before its input is read, never opened and never
    // taken, that stands in its place in the read-ahead.
    std::function<std::unique_ptr<SourceFile>()> open;
    std::int64_t maxPixels = 0;
    // The result's format and name: a result too large for BMP or JPEG is
    // told as a fault of the result, before the rest is read.
    OutputFormat format = OutputFormat::Png;
    std::string outName;
    // The threads that take a large picture's fresh memory before its
    // decode writes it (PictureReader::SetTouchThreads).
    int touchThreads = 1;
};

class InputPicture final : public AheadPicture {
public:
    // Opens the file and reads its header (its size held to `maxPixels`,
    // and to what the result's format holds). Never throws: a failure is
    // kept for Decoding.
    explicit InputPicture(InputRequest request);
    ~InputPicture() override;
    InputPicture(const InputPicture&) = delete;
    InputPicture& operator=(const InputPicture&) = delete;

    // What the decoded picture takes, as the header tells (AheadBytesFor).
    std::uint64_t PictureBytes() const override { return bytes_.picture; }
    std::uint64_t HeldBytes() const override { return bytes_.held; }
    void StartDecode(const std::shared_ptr<ThreadPool>& threads) override;
    // Its file, by its name, is no longer what was opened, or it could not
    // be opened.
    bool FileChanged() const override;
    // The decode, started (StartDecode, here on a thread of its own when
    // not yet); throws what
    // the opening or the start met, a RunError naming the file.
    DecodingPicture& Decoding();

private:
    // `step()`, its picture faults told as faults of IN.
    template <typename Step>
    void Told(const Step& step);

    std::string name_;
    bool unread_ = false;
    std::unique_ptr<SourceFile> file_;
    ByteSource source_;
    PictureReaderPtr reader_;
    AheadBytes bytes_;
    std::exception_ptr failure_;
    // Set as the picture goes: checked by every read of the file and by the
    // decode's rows.
    DecodeStop stop_;
    std::unique_ptr<DecodingPicture> decoding_;  // last: stopped before the rest goes
};

}  // namespace kzhost
