// One picture's whole way natively: a file's bytes through PictureRun, with
// the plug-in's own engine (RunFilter) as the filter call, out as the
// result file's bytes, decoded again and held against the contour filter
// written straight from its formula.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "contour_reference.h"
#include "filter/filter_run.h"
#include "host/pipeline/picture_run.h"
#include "host/pipeline/read_ahead.h"
#include "run_host/settings_folder.h"
#include "settings/filter_params.h"
#include "../pictures/picture_fixtures.h"

namespace kzhost {
namespace {

using fixtures::Bytes;

// A file in memory, as the run reads a file.
class MemoryFile final : public SourceFile {
public:
    explicit MemoryFile(Bytes bytes) : bytes_(std::move(bytes)) {}
    std::uint64_t size() const override { return bytes_.size(); }
    void Read(std::uint64_t offset, std::uint8_t* data, std::size_t size) override {
        // The offset is checked first because the subtraction after it is unsigned and would wrap
        // for an offset past the end. Subtracting also avoids a sum that could overflow: of 10
        // bytes, a read of 3 at offset 8 throws, since 3 is more than the 2 left. A read of 0 at
        // offset 10 passes.
        if (offset > bytes_.size() || size > bytes_.size() - offset) throw std::runtime_error("read past the end");
        std::memcpy(data, bytes_.data() + offset, size);
    }
    // The bytes are set once in the constructor and no method alters them.
    bool Unchanged() const override { return true; }

private:
    Bytes bytes_;
};

// The result file in memory, restarts and all.
class MemoryResult final : public ResultFile {
public:
    void Write(const std::uint8_t* data, std::size_t size) override { bytes.insert(bytes.end(), data, data + size); }
    void WriteAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) override {
        // Grows the file to take a write that runs past its end, with zeros in any gap, and leaves
        // the bytes on either side as they were. With 10 bytes held, 4 written at offset 8 replace
        // bytes 8 and 9 and make the file 12 long.
        if (bytes.size() < offset + size) bytes.resize(offset + size);
        std::memcpy(bytes.data() + offset, data, size);
    }
    bool ReadAt(std::uint64_t offset, std::uint8_t* data, std::size_t size) override {
        // A range that reaches past the end gives false and leaves the caller's buffer untouched;
        // there is no partial read.
        if (offset + size > bytes.size()) return false;
        std::memcpy(data, bytes.data() + offset, size);
        return true;
    }
    void Restart() override {
        // The next Write appends, so the old bytes must go or the new file would follow the
        // abandoned one. The count is what tells a test that a result was begun anew, as the final
        // bytes alone don't show it.
        bytes.clear();
        ++restarts;
    }
    Bytes bytes;
    int restarts = 0;
};

// Keeps the stages in the order they were told, repeats included, so a test can compare the whole
// sequence or look for a stage that should not have come.
struct Events final : RunEvents {
    void StageStarts(RunStage stage) override { stages.push_back(stage); }
    void StageProgress(double) override {}
    void Warning(const std::string& text) override { warnings.push_back(text); }
    std::vector<RunStage> stages;
    std::vector<std::string> warnings;
};

// The block comes zeroed, or null if calloc can't provide it, and must go back through Release,
// which frees it with the matching call.
void* Acquire(void*, std::uint64_t bytes) { return std::calloc(static_cast<std::size_t>(bytes), 1); }
void Release(void*, void* block) { std::free(block); }
void Send(void*, std::int32_t, std::int32_t) {}

// The plug-in's engine over a settings folder of its own.
class EngineCall {
public:
    // The settings are on disk before Call can be used, and stay the same for every picture
    // filtered with this engine.
    EngineCall(std::int32_t direction, bool achromatic) { folder_.Write(direction, achromatic ? 1 : 0); }
    FilterCall Call() {
        // The function keeps a pointer to this object, so the EngineCall has to outlive it and its
        // settings folder with it.
        return [this](FilterImage* image, RowProc* writeRow, RowProc* readRow) {
            // A fresh zeroed record for each call carries nothing over from the picture before.
            // The direction and the achromatic choice are not put in it: they reach the engine by
            // way of the folder.
            FilterParams record = {};
            return RunFilter(record, image, writeRow, readRow, folder_.dir().c_str(), {&Acquire, &Release, &Send, nullptr});
        };
    }

private:
    run_host::SettingsFolder folder_;
};

std::unique_ptr<InputPicture> Opened(const Bytes& file, OutputFormat format) {
    InputRequest request;
    request.name = "in";
    // The function holds its own copy of the file, so it still works once the caller's bytes are
    // gone, and each call gives a new MemoryFile with the whole content.
    request.open = [file]() -> std::unique_ptr<SourceFile> { return std::make_unique<MemoryFile>(file); };
    request.maxPixels = kDefaultMaxPixels;
    request.format = format;
    request.outName = "out";
    return std::make_unique<InputPicture>(std::move(request));
}

RunPlan PlanOf(OutputFormat format, bool inPlace, int processors, std::optional<int> threads = {}) {
    RunPlan plan;
    plan.inName = "in";
    plan.outName = "out";
    plan.format = format;
    plan.inPlace = inPlace;
    plan.jpegQuality = 90;
    // Empty unless the test names a number; the tests that depend on the thread count pass one.
    plan.threads = threads;
    plan.processors = processors;
    return plan;
}

// What the contour filter makes of the picture that `file` decodes to.
Bytes Expected(const Bytes& file, std::int32_t direction, bool achromatic) {
    // Starts from the decoded file, not from the picture that was encoded: a JPEG has already lost
    // detail by then, and the engine sees the same lossy pixels.
    const PictureFile source = fixtures::Decode(file);
    contour_reference::Picture picture;
    picture.width = source.colour.width;
    picture.height = source.colour.height;
    picture.bytes.assign(source.colour.pixels.data(), source.colour.pixels.data() + source.colour.pixels.size());
    return contour_reference::Contour(picture, direction, achromatic).bytes;
}

Bytes ColourOf(const Bytes& file) {
    const PictureFile picture = fixtures::Decode(file);
    // Colour samples only. Alpha is not part of this comparison, nor is the way the file was
    // compressed.
    return Bytes(picture.colour.pixels.data(), picture.colour.pixels.data() + picture.colour.pixels.size());
}

Bytes InFormat(const PictureFile& picture, OutputFormat format) {
    return format == OutputFormat::Jpeg ? fixtures::LibjpegJpeg(picture, 92) : fixtures::Encode(picture, format);
}

const char* NameOf(OutputFormat format) {
    return format == OutputFormat::Png ? "PNG" : format == OutputFormat::Bmp ? "BMP" : "JPEG";
}

TEST(PictureRun, FileBytesThroughTheEngineGiveTheContourOfThePicture) {
    struct Case {
        OutputFormat in, out;
        bool inPlace, alpha, achromatic;
        std::int32_t direction;
        int processors;
    };
    // No case writes JPEG, because the test compares pixels exactly and a lossy result would not
    // equal the reference.
    const Case cases[] = {
        {OutputFormat::Png, OutputFormat::Png, false, false, false, 0, 4},
        {OutputFormat::Png, OutputFormat::Png, true, true, false, 1, 4},
        {OutputFormat::Png, OutputFormat::Bmp, false, true, true, 0, 1},
        {OutputFormat::Bmp, OutputFormat::Png, true, false, false, 0, 4},
        {OutputFormat::Bmp, OutputFormat::Bmp, false, false, false, 1, 2},
        {OutputFormat::Jpeg, OutputFormat::Png, false, false, false, 0, 4},
        {OutputFormat::Jpeg, OutputFormat::Bmp, true, false, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.in)) + " into " + NameOf(c.out) + (c.inPlace ? ", in place" : "") +
                     ", on " + std::to_string(c.processors));
        // Width and height differ, so swapping them would show. A row of 37 three-byte pixels is
        // 111 bytes, which BMP's four-byte alignment pads to 112, so the padding is exercised too.
        // Alpha is asked for PNG input alone, whatever a case says.
        const Bytes file = InFormat(fixtures::Asymmetric(37, 61, c.alpha && c.in == OutputFormat::Png, false), c.in);
        EngineCall engine(c.direction, c.achromatic);
        Events events;
        PictureRun run(PlanOf(c.out, c.inPlace, c.processors), events);
        MemoryResult result;
        // The run is handed a function and not an open picture, so opening the input happens
        // inside Run.
        const RunReport report = run.Run([&] { return Opened(file, c.out); }, result, engine.Call());
        EXPECT_EQ(report.width, 37);
        EXPECT_EQ(report.height, 61);
        EXPECT_EQ(ColourOf(result.bytes), Expected(file, c.direction, c.achromatic));
        // Equality of the whole list: each stage is told once, in this order.
        EXPECT_EQ(events.stages, (std::vector<RunStage>{RunStage::Reading, RunStage::Filtering, RunStage::Writing}));
    }
}

// The PNG's colour type (byte 25 of the file): 0 grey, 2 RGB.
int PngColourType(const Bytes& png) { return png.size() > 25 ? png[25] : -1; }

TEST(PictureRun, AGreyResultThatMeetsColourLateIsWrittenAgainInColour) {
    // Grey throughout, but for one pixel near the bottom, bluer than the
    // flat grey around it: the negated contour makes it blue alone.
    PictureFile picture = fixtures::Asymmetric(300, 2000, false, true);
    // A flat block of 3 by 3 pixels, all 100, centred on column 17 of row 1990. The pixel changed
    // below then differs from its eight neighbours by its blue alone.
    for (int y = 1989; y <= 1991; ++y) {
        for (int x = 16; x <= 18; ++x) {
            std::memset(picture.colour.pixels.data() + (static_cast<std::size_t>(y) * 300 + x) * 3, 100, 3);
        }
    }
    // Encoded before the blue is changed, so this file is the all-grey counterpart of the second
    // one.
    const Bytes grey = fixtures::Encode(picture, OutputFormat::Png);
    // The third byte of the pixel, its blue, goes from 100 to 110. The offset is (1990 * 300 + 17)
    // * 3 + 2 = 1791053, with 1990 of the 2000 rows above it.
    picture.colour.pixels.data()[(static_cast<std::size_t>(1990) * 300 + 17) * 3 + 2] = 110;
    // The flag has to follow the pixels, which are no longer all grey.
    picture.grey = false;
    const Bytes colourLate = fixtures::Encode(picture, OutputFormat::Png);
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "not in place");
        EngineCall engine(1, false);
        Events events;
        MemoryResult greyResult;
        PictureRun(PlanOf(OutputFormat::Png, inPlace, 4, 2), events)
            .Run([&] { return Opened(grey, OutputFormat::Png); }, greyResult, engine.Call());
        EXPECT_EQ(PngColourType(greyResult.bytes), 0);
        // The same size and settings without the blue pixel: no restart here means the one below
        // comes from the colour.
        EXPECT_EQ(greyResult.restarts, 0);

        MemoryResult result;
        PictureRun(PlanOf(OutputFormat::Png, inPlace, 4, 2), events)
            .Run([&] { return Opened(colourLate, OutputFormat::Png); }, result, engine.Call());
        EXPECT_EQ(result.restarts, 1);
        EXPECT_EQ(PngColourType(result.bytes), 2);
        // Compares the whole picture, so the rows that went out as grey before the restart must be
        // in the second writing as well.
        EXPECT_EQ(ColourOf(result.bytes), Expected(colourLate, 1, false));
    }
}

TEST(PictureRun, TheResultIsTheSameForAnyNumberOfThreads) {
    const Bytes file = fixtures::Encode(fixtures::Asymmetric(50, 300, true, false), OutputFormat::Png);
    // JPEG can be included here because the results are compared with each other, not with the
    // exact reference.
    for (const OutputFormat format : {OutputFormat::Png, OutputFormat::Bmp, OutputFormat::Jpeg}) {
        SCOPED_TRACE(NameOf(format));
        Bytes first;
        for (const int threads : {1, 2, 5}) {
            EngineCall engine(1, false);
            Events events;
            MemoryResult result;
            PictureRun(PlanOf(format, false, 4, threads), events)
                .Run([&] { return Opened(file, format); }, result, engine.Call());
            // The single-thread result becomes the standard for this format, so its own comparison
            // is trivial; the runs on 2 and 5 threads are the ones tested.
            if (first.empty()) first = result.bytes;
            EXPECT_EQ(result.bytes, first) << threads << " threads";
        }
    }
}

TEST(PictureRun, ADecodeThatFailsMidwayFailsTheRunAndTellsWhy) {
    const Bytes whole = fixtures::Encode(fixtures::Asymmetric(64, 400, false, false), OutputFormat::Png);
    // Keeps the first six tenths, so the header is there and the picture starts to decode before
    // the data runs out.
    Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() * 6 / 10));
    Bytes damaged = whole;
    // Flipping all eight bits changes the byte whatever its value was.
    damaged[damaged.size() * 6 / 10] ^= 0xFF;  // in the picture data: its CRC no longer agrees
    struct Case {
        const char* name;
        // A reference, so the two files must outlive the loop over the cases, as these locals do.
        const Bytes& file;
    };
    for (const Case& c : {Case{"cut", cut}, Case{"damaged", damaged}}) {
        for (const int processors : {1, 4}) {
            SCOPED_TRACE(std::string(c.name) + ", on " + std::to_string(processors));
            EngineCall engine(0, false);
            Events events;
            MemoryResult result;
            PictureRun run(PlanOf(OutputFormat::Png, false, processors), events);
            try {
                run.Run([&] { return Opened(c.file, OutputFormat::Png); }, result, engine.Call());
                ADD_FAILURE() << "the run succeeded";
            } catch (const RunError& error) {
                EXPECT_EQ(error.kind(), kzhost::RunFault::NotAPicture) << error.what();
                // Stops the test here if there are no fields, since the next line reads the first
                // one.
                ASSERT_FALSE(error.fields().empty());
                // The input's name, as both PlanOf and Opened give it.
                EXPECT_EQ(error.fields()[0].value, "in");
            }
            // Never to the encode's end: nothing there for the caller to commit.
            EXPECT_EQ(std::count(events.stages.begin(), events.stages.end(), RunStage::Writing), 0);
        }
    }
}

TEST(PictureRun, ABatchReadAheadGivesEachPictureItsOwnResult) {
    std::vector<Bytes> files;
    for (int i = 0; i < 7; ++i) {
        const OutputFormat format = i % 3 == 0 ? OutputFormat::Png : i % 3 == 1 ? OutputFormat::Bmp : OutputFormat::Jpeg;
        // Every picture has its own size, from 20 by 90 for the first to 62 by 60 for the last, so
        // a result handed to the wrong turn can't match. The grey one, number 3, is a PNG, as 3 %
        // 3 is 0.
        files.push_back(InFormat(fixtures::Asymmetric(20 + 7 * i, 90 - 5 * i, false, i == 3), format));
    }
    const std::size_t skipped = 4;  // a job that failed before its input: never opened nor taken
    for (const std::size_t most : {std::size_t{1}, std::size_t{3}}) {
        SCOPED_TRACE(std::to_string(most) + " ahead");
        ReadAhead<InputPicture> ahead(
            files.size(),
            [&](std::size_t index) {
                // This request has no open function to call. The loop below passes over it, so
                // Take(5) comes straight after Take(3).
                if (index == skipped) return std::make_unique<InputPicture>(InputRequest{"skipped", {}, 0, {}, {}});
                return Opened(files[index], OutputFormat::Png);
            },
            most);
        EngineCall engine(0, false);
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (i == skipped) continue;
            SCOPED_TRACE("picture " + std::to_string(i));
            Events events;
            MemoryResult result;
            // Pictures 0, 2 and 6 are filtered in place and 1, 3 and 5 are not, so both ways
            // alternate within one batch.
            RunPlan plan = PlanOf(OutputFormat::Png, i % 2 == 0, 4);
            // The plan is told the same number that ReadAhead was given.
            plan.decodingAhead = most;
            PictureRun(plan, events).Run([&] { return ahead.Take(i); }, result, engine.Call());
            EXPECT_EQ(ColourOf(result.bytes), Expected(files[i], 0, false));
        }
    }
}

// A batch's pictures decode on the threads it keeps (ReadAhead's pool), a
// picture alone on a thread of its own: the same bytes for every shape,
// and a picture whose decode fails midway leaves the pool to the next.
TEST(PictureRun, PicturesDecodedOnTheBatchsThreadsGiveTheBytesOfOneAlone) {
    const std::vector<std::pair<int, int>> shapes = {{1, 1}, {1, 2000}, {7, 3}, {320, 240}, {1500, 2}, {64, 400}};
    std::vector<Bytes> files;
    for (const auto& [width, height] : shapes) {
        files.push_back(fixtures::Encode(fixtures::Asymmetric(width, height, false, false), OutputFormat::Png));
    }
    const std::size_t failing = 2;  // cut short: its decode fails midway
    const Bytes whole = fixtures::Encode(fixtures::Asymmetric(64, 400, false, false), OutputFormat::Png);
    // Inserted at index 2, the cut file moves the later shapes up by one: 7 by 3 is now picture 3,
    // and the intact 64 by 400 is the last, picture 6.
    files.insert(files.begin() + static_cast<std::ptrdiff_t>(failing),
                 Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() * 6 / 10)));
    for (const int processors : {1, 8}) {
        ReadAhead<InputPicture> ahead(
            files.size(), [&](std::size_t index) { return Opened(files[index], OutputFormat::Png); },
            PicturesAheadFor(processors));
        EngineCall engine(0, false);
        for (std::size_t i = 0; i < files.size(); ++i) {
            SCOPED_TRACE("picture " + std::to_string(i) + " on " + std::to_string(processors));
            RunPlan plan = PlanOf(OutputFormat::Png, false, processors);
            plan.decodingAhead = PicturesAheadFor(processors);
            Events events;
            MemoryResult batch;
            if (i == failing) {
                EXPECT_THROW(PictureRun(plan, events).Run([&] { return ahead.Take(i); }, batch, engine.Call()),
                             RunError);
                // A failed picture has no result to compare. Going on with the same ReadAhead is
                // the point: the pictures after it must still decode.
                continue;
            }
            PictureRun(plan, events).Run([&] { return ahead.Take(i); }, batch, engine.Call());
            Events aloneEvents;
            MemoryResult alone;
            // The same plan and the same engine as in the batch, so the way the input is opened
            // and decoded is all that differs.
            PictureRun(plan, aloneEvents).Run([&] { return Opened(files[i], OutputFormat::Png); }, alone, engine.Call());
            EXPECT_EQ(batch.bytes, alone.bytes);
            // Equal bytes could still be equally wrong, so the batch's result is also held against
            // the reference.
            EXPECT_EQ(ColourOf(batch.bytes), Expected(files[i], 0, false));
        }
    }
}

}  // namespace
}  // namespace kzhost
