#pragma once
// The output formats, one row each: everything kzhost knows of a format it
// writes is asked of this table (the command line's words and extensions,
// alpha, the size check, the metadata it leaves out, its coder, whether
// --quality applies). A format's own code lives in its room (png/, bmp/,
// jpeg/); a new format is its row here and its room. Plain C++.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/pictures/picture_metadata.h"
#include "host/pictures/picture_types.h"
#include "host/pictures/result_coder.h"

namespace kzhost {

struct OutputFormatRow {
    OutputFormat format;
    const char* name;  // "PNG", as messages name it
    // Its extensions, lower case, the first the one written for a result
    // named by kzhost (--out-dir); nullptr ends the list.
    const char* extensions[3];
    // The words --format takes for it, lower case; nullptr ends the list.
    const char* words[3];
    bool keepsAlpha;     // else a result with alpha goes without it, said as a warning
    bool takesQuality;   // --quality applies
    // Throws a PictureError when a file of the format cannot hold a result
    // of this size (in colour, with alpha where it has it), before anything
    // is written.
    void (*checkSize)(std::int64_t width, std::int64_t height, bool alpha);
    // One warning per piece of the metadata that a file of this size cannot
    // hold by size; nullptr: the format holds all kzhost keeps.
    std::vector<std::string> (*leftOut)(const PictureMetadata& metadata, std::int64_t width, std::int64_t height,
                                        bool alpha);
    // The result stream's coder for it (result_coder.h).
    std::unique_ptr<ResultCoder> (*makeCoder)(const ResultShape& shape, bool grey, const ResultSink& sink);
    // The rows of the result stream's strips are a multiple of it (but the
    // last strip's), for a result this wide; nullptr: any rows.
    std::int32_t (*stripRowStep)(std::int32_t width) = nullptr;
};

// Every row, in the order messages list them (PNG, BMP, JPEG).
const std::vector<OutputFormatRow>& OutputFormats();
const OutputFormatRow& OutputFormatOf(OutputFormat format);
// The row whose extension ends `name` (ASCII case folded), or nullptr.
const OutputFormatRow* OutputFormatForName(const std::string& name);
// The row that the --format word names (ASCII case folded), or nullptr.
const OutputFormatRow* OutputFormatForWord(const std::string& word);
// ".png, .bmp, .jpg or .jpeg" and "png, bmp or jpg" (each row's first
// word), as messages list them.
std::string OutputExtensionsListed();
std::string OutputWordsListed();

}  // namespace kzhost
