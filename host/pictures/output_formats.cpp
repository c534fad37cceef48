/*
 * One static table holds what sets the formats apart, and the functions here are searches over it
 * or lists made from it. Names are matched by their ending and --format words as a whole, both
 * through EndsFolded, which folds the text but not the table's entry, so entries must be lower
 * case. Rows are handed out by reference or pointer and stay valid, as the table is built once and
 * never changed.
 */
#include "host/pictures/output_formats.h"
#include "host/pictures/message_language.h"

#include <cstring>

#include "host/pictures/bmp/bmp_output.h"
#include "host/pictures/jpeg/jpeg_output.h"
#include "host/pictures/jpeg/jpeg_restart_runs.h"
#include "host/pictures/png/png_output.h"

namespace kzhost {
namespace {

char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EndsFolded(const std::string& text, const char* tail) {
    const std::size_t n = std::strlen(tail);
    // Without this the unsigned subtraction below would wrap for a text shorter than the tail.
    if (text.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (Folded(text[text.size() - n + i]) != tail[i]) return false;
    }
    return true;
}

// "a, b or c", or in Japanese "a、b、c".
std::string Listed(const std::vector<std::string>& items) {
    const bool japanese = MessageLanguage() == Language::Japanese;
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Three items give "png, bmp or jpg", two give "a or b", and a single one stands alone.
        if (i > 0) text += japanese ? "\u3001" : i + 1 == items.size() ? " or " : ", ";
        text += items[i];
    }
    return text;
}

}  // namespace

const std::vector<OutputFormatRow>& OutputFormats() {
    static const std::vector<OutputFormatRow> rows = {
        {OutputFormat::Png, "PNG", {".png", nullptr}, {"png", nullptr}, true, false, CheckPngSize, nullptr,
         MakePngCoder},
        {OutputFormat::Bmp, "BMP", {".bmp", nullptr}, {"bmp", nullptr}, true, false, CheckBmpSize, BmpLeftOut,
         MakeBmpCoder},
        {OutputFormat::Jpeg, "JPEG", {".jpg", ".jpeg", nullptr}, {"jpg", "jpeg", nullptr}, false, true,
         CheckJpegResultSize, JpegLeftOut, MakeJpegCoder, JpegRestartRows},
    };
    return rows;
}

const OutputFormatRow& OutputFormatOf(OutputFormat format) {
    for (const OutputFormatRow& row : OutputFormats()) {
        if (row.format == format) return row;
    }
    // A value without a row gets the first one, PNG, so the reference returned is always to a real
    // row.
    return OutputFormats().front();
}

const OutputFormatRow* OutputFormatForName(const std::string& name) {
    for (const OutputFormatRow& row : OutputFormats()) {
        for (const char* const* e = row.extensions; *e != nullptr; ++e) {
            if (EndsFolded(name, *e)) return &row;
        }
    }
    return nullptr;
}

const OutputFormatRow* OutputFormatForWord(const std::string& word) {
    for (const OutputFormatRow& row : OutputFormats()) {
        for (const char* const* w = row.words; *w != nullptr; ++w) {
            // Equal lengths turn the test of the ending into one of the whole word: "PNG" matches,
            // "xpng" does not.
            if (word.size() == std::strlen(*w) && EndsFolded(word, *w)) return &row;
        }
    }
    return nullptr;
}

std::string OutputExtensionsListed() {
    std::vector<std::string> all;
    for (const OutputFormatRow& row : OutputFormats()) {
        for (const char* const* e = row.extensions; *e != nullptr; ++e) all.emplace_back(*e);
    }
    return Listed(all);
}

std::string OutputWordsListed() {
    std::vector<std::string> first;
    for (const OutputFormatRow& row : OutputFormats()) first.emplace_back(row.words[0]);
    return Listed(first);
}

}  // namespace kzhost
