#pragma once
// A batch's pictures opened and decoded ahead of the one the plug-in
// filters, so that the other processors read and decode the next pictures
// while the plug-in, one picture at a time, works on this one. Plain C++.
//
// The pictures in flight, the one filtered and those decoding ahead of it,
// hold together at most the budget (ReadAhead::budget): a picture starts
// its decode ahead only when all it holds fits beside the others. One
// picture opened but not yet started waits for room; it holds its file and
// header, no pixel memory.
//
// A picture opened ahead is read again from the start in its turn when its
// file changed since (or could not be opened then): a batch writes what is
// on disk at each picture's turn, as if its pictures were filtered one
// after another.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace kzhost {

class ThreadPool;

// The memory the pictures in flight may hold together: 256 MB, or twice
// the largest picture of the batch's so far when that is more, so that one
// picture is always decoded ahead of the one filtered, unless what they
// hold beside the picture (a turned JPEG's second picture) leaves no room.
constexpr std::uint64_t kReadAheadBytes = std::uint64_t{256} << 20;

// How many pictures decode ahead on `processors`: half of them, at least
// one; the rest encode the results beside the plug-in's own thread
// (EncoderProcessorsBeside).
inline std::size_t PicturesAheadFor(int processors) { return processors > 3 ? static_cast<std::size_t>(processors / 2) : 1; }

// The processors the encoders of a result share when unset (--threads):
// those left beside the plug-in's own thread and the `decodingAhead`
// pictures, at least one, so that a batch runs no more threads at once
// than there are processors. The picture's own decode runs ahead of the
// plug-in and is done before most of the encode.
inline int EncoderProcessorsBeside(int processors, std::size_t decodingAhead) {
    const long long rest = static_cast<long long>(processors) - 1 - static_cast<long long>(decodingAhead);
    return rest > 1 ? static_cast<int>(rest) : 1;
}

// What one picture holds in flight, for AheadPicture: as it is filtered,
// its pixels (`pixelBytes`, RGB and alpha) and its metadata twice (the
// picture's own and the copy told with its first rows, which the result
// is written from); at its most, a picture that its decode turns
// (`turned`, a JPEG's EXIF orientation) holds a second one as it turns it.
struct AheadBytes {
    std::uint64_t picture = 0;
    std::uint64_t held = 0;
};
AheadBytes AheadBytesFor(std::uint64_t pixelBytes, std::uint64_t metadataBytes, bool turned);

// One picture of the batch, opened (its header read): what its decode
// takes, the decode's start, and whether its file is still what was opened.
class AheadPicture {
public:
    virtual ~AheadPicture() = default;
    // The picture as it is filtered: its pixels and the copies of its
    // metadata (0 for a file that failed to open). The budget is twice the
    // largest.
    virtual std::uint64_t PictureBytes() const = 0;
    // Everything its decode holds at its most, counted in flight: the
    // picture and what it takes beside it (a turned JPEG's second picture).
    virtual std::uint64_t HeldBytes() const = 0;
    // Starts its decode on a thread of `threads`, the batch's; nothing once
    // started.
    virtual void StartDecode(const std::shared_ptr<ThreadPool>& threads) = 0;
    // True when the file is no longer the one that was opened (its name
    // names another, its length or last write changed) or could not be
    // opened: what was read ahead does not stand for it.
    virtual bool FileChanged() const = 0;
};

// The read-ahead over any picture (ReadAhead gives back the type opened).
class ReadAheadCore {
public:
    // `open(i)` opens picture i (never throws: a failure is kept in the
    // picture for its turn); at most `most` pictures decode ahead.
    using OpenFn = std::function<std::unique_ptr<AheadPicture>(std::size_t index)>;
    ReadAheadCore(std::size_t count, OpenFn open, std::size_t most);

    // Picture `index`, its decode started, for the caller to filter; the
    // pictures before it are done with (their memory gone; those never
    // taken are let go). Called with rising indices. One opened ahead whose
    // file changed since is let go and opened again now. The pictures after
    // it are opened and started as the budget lets them.
    std::unique_ptr<AheadPicture> Take(std::size_t index);

    // What the picture taken last and those decoding ahead hold (HeldBytes).
    std::uint64_t bytesInFlight() const;
    // The budget as it stands (BudgetFor the largest picture opened so far).
    std::uint64_t budget() const;

private:
    struct Ahead {
        std::size_t index = 0;
        std::unique_ptr<AheadPicture> picture;
    };
    std::unique_ptr<AheadPicture> Open(std::size_t index);
    void Fill();

    std::size_t count_;
    OpenFn open_;
    std::size_t most_;
    std::size_t next_ = 0;  // the next picture to open
    std::deque<Ahead> started_;  // decoding ahead, in order
    Ahead waiting_;              // opened, waiting for room
    std::uint64_t takenBytes_ = 0;
    std::uint64_t largest_ = 0;  // PictureBytes
    // The threads the pictures decode on, kept for the batch: a small
    // picture's decode is shorter than a thread's start.
    std::shared_ptr<ThreadPool> threads_;
};

// A batch's read-ahead of pictures of one type, given back as that type.
template <typename Picture = AheadPicture>
class ReadAhead {
public:
    using OpenFn = std::function<std::unique_ptr<Picture>(std::size_t index)>;
    ReadAhead(std::size_t count, OpenFn open, std::size_t most)
        : core_(count, [open = std::move(open)](std::size_t index) -> std::unique_ptr<AheadPicture> { return open(index); },
                most) {}

    // As ReadAheadCore::Take. Every picture the core holds was made by
    // `open`: it is a Picture.
    std::unique_ptr<Picture> Take(std::size_t index) {
        return std::unique_ptr<Picture>(static_cast<Picture*>(core_.Take(index).release()));
    }
    std::uint64_t bytesInFlight() const { return core_.bytesInFlight(); }
    std::uint64_t budget() const { return core_.budget(); }

private:
    ReadAheadCore core_;
};

// The type is the one `open` makes.
template <typename Open>
ReadAhead(std::size_t, Open, std::size_t)
    -> ReadAhead<typename std::invoke_result_t<Open, std::size_t>::element_type>;

}  // namespace kzhost
