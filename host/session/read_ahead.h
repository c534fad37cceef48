#pragma once
// A batch's pictures opened and decoded ahead of the one the plug-in
// filters, so that the other processors read and decode the next pictures
// while the plug-in, one picture at a time, works on this one. Plain C++.
//
// The pictures in flight, the one filtered and those decoding ahead of it,
// hold together at most the budget of pixel memory (BudgetFor): a picture
// starts its decode ahead only when it fits beside the others. One picture
// opened but not yet started waits for room; it holds its file and header,
// no pixel memory.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

namespace kzhost {

// The pixel memory the pictures in flight may hold together: 256 MB, or
// twice the largest picture of the batch's so far when that is more, so
// that one picture is always decoded ahead of the one filtered.
constexpr std::uint64_t kReadAheadBytes = std::uint64_t{256} << 20;

// How many pictures decode ahead on `processors`: half of them, at least
// one; the rest encode the results beside the plug-in's own thread.
inline std::size_t PicturesAheadFor(int processors) { return processors > 3 ? static_cast<std::size_t>(processors / 2) : 1; }

// One picture of the batch, opened (its header read): what its decode
// takes, and the decode's start.
class AheadPicture {
public:
    virtual ~AheadPicture() = default;
    // The pixel memory its decode takes (0 for a file that failed to open).
    virtual std::uint64_t PixelBytes() const = 0;
    // Starts its decode on a thread of its own.
    virtual void StartDecode() = 0;
};

class ReadAhead {
public:
    // `open(i)` opens picture i (never throws: a failure is kept in the
    // picture for its turn); at most `most` pictures decode ahead.
    using OpenFn = std::function<std::unique_ptr<AheadPicture>(std::size_t index)>;
    ReadAhead(std::size_t count, OpenFn open, std::size_t most);

    // Picture `index`, its decode started, for the caller to filter; the
    // pictures before it are done with (their memory gone; those never
    // taken are let go). Called with rising indices. The pictures after it
    // are opened and started as the budget lets them.
    std::unique_ptr<AheadPicture> Take(std::size_t index);

    // The pixel memory of the picture taken last and those decoding ahead.
    std::uint64_t bytesInFlight() const;
    // The budget as it stands (BudgetFor the largest picture opened so far).
    std::uint64_t budget() const;

private:
    struct Ahead {
        std::size_t index = 0;
        std::unique_ptr<AheadPicture> picture;
    };
    void Open(std::size_t index);
    void Fill();

    std::size_t count_;
    OpenFn open_;
    std::size_t most_;
    std::size_t next_ = 0;  // the next picture to open
    std::deque<Ahead> started_;  // decoding ahead, in order
    Ahead waiting_;              // opened, waiting for room
    std::uint64_t takenBytes_ = 0;
    std::uint64_t largest_ = 0;
};

}  // namespace kzhost
