/*
 * Looks up the format's row and lets its leftOut function judge the metadata; a format without
 * that function yields an empty list.
 */
#include "host/pictures/result_metadata.h"

#include "host/pictures/output_formats.h"

namespace kzhost {

std::vector<std::string> MetadataLeftOut(const PictureMetadata& metadata, OutputFormat format, std::int64_t width,
                                         std::int64_t height, bool alpha) {
    const OutputFormatRow& row = OutputFormatOf(format);
    if (row.leftOut == nullptr) return {};
    return row.leftOut(metadata, width, height, alpha);
}

}  // namespace kzhost
