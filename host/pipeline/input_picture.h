#pragma once
// IN's picture as kzhost reads it: the file opened and its header read,
// then its decode on a thread of its own while the plug-in reads the rows
// (DecodingPicture). In a batch the next pictures are opened and decoded
// ahead of the one filtered (ReadAhead), so what fails in the opening is
// kept and told when the picture's turn comes, and the file is asked then
// whether it is still the one opened (FileChanged).
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "host/pictures/picture_reader.h"
#include "host/pictures/picture_types.h"
#include "host/session/decoding_picture.h"
#include "host/session/read_ahead.h"
#include "host/system/files.h"

namespace kzhost {

class InputPicture final : public AheadPicture {
public:
    // Opens `input` and reads its header (its size held to `maxPixels`,
    // and for a BMP result to what BMP holds, told as a fault of
    // `output`). Never throws: a failure is kept for Decoding.
    InputPicture(const std::wstring& input, std::int64_t maxPixels, OutputFormat format, const std::wstring& output);
    ~InputPicture() override;
    InputPicture(const InputPicture&) = delete;
    InputPicture& operator=(const InputPicture&) = delete;

    // What the decoded picture takes, as the header tells (AheadBytesFor).
    std::uint64_t PictureBytes() const override { return bytes_.picture; }
    std::uint64_t HeldBytes() const override { return bytes_.held; }
    void StartDecode() override;
    // Its file, by its name, is no longer what was opened, or it could not
    // be opened.
    bool FileChanged() const override;
    // The decode, started (StartDecode, here when not yet); throws what
    // the opening or the start met, a HostError naming the file.
    DecodingPicture& Decoding();

private:
    // `step()`, its picture faults told as faults of IN.
    template <typename Step>
    void Told(const Step& step);

    std::string name_;
    std::unique_ptr<InputFile> file_;
    ByteSource source_;
    PictureReaderPtr reader_;
    AheadBytes bytes_;
    std::exception_ptr failure_;
    // Set as the picture goes: a decode still going ends at its next read
    // of the file, not after the whole picture (a bottom-up BMP or an
    // interlaced PNG tells no rows before its end).
    std::atomic<bool> unwanted_{false};
    std::unique_ptr<DecodingPicture> decoding_;  // last: stopped before the rest goes
};

}  // namespace kzhost
