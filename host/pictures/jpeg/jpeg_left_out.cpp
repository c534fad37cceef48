// The metadata a JPEG result cannot hold by size, told as warnings before
// it is written: the coder leaves such pieces out without a word.
#include "host/pictures/jpeg/jfif_density.h"
#include "host/pictures/jpeg/jpeg_metadata_segments.h"
#include "host/pictures/jpeg/jpeg_output.h"
#include "host/pictures/jpeg/jpeg_writer.h"
#include "host/pictures/warning_words.h"

namespace kzhost {

void CheckJpegResultSize(std::int64_t width, std::int64_t height, bool /*alpha*/) { CheckJpegSize(width, height); }

std::vector<std::string> JpegLeftOut(const PictureMetadata& m, std::int64_t /*width*/, std::int64_t /*height*/,
                                     bool /*alpha*/) {
    std::vector<std::string> out;
    if (!JpegHoldsExif(m.exif)) {
        out.push_back(PictureWarningText(PictureWarning::JpegResultExifTooLarge,
                                         {{"bytes", m.exif.size()}, {"most", kMostJpegExifBytes}}));
    }
    if (!JpegHoldsProfileBytes(m.iccProfile)) {
        out.push_back(PictureWarningText(PictureWarning::JpegResultProfileTooLarge,
                                         {{"bytes", m.iccProfile.size()}, {"most", kMostJpegProfileBytes}}));
    }
    if (m.density && !JfifDensityFor(*m.density)) {
        out.push_back(PictureWarningText(m.density->unit == DensityUnit::PerMetre ? PictureWarning::JpegResultDensityPerMetre
                                                                                  : PictureWarning::JpegResultDensityRatio,
                                         {{"x", m.density->x}, {"y", m.density->y}}));
    }
    return out;
}

}  // namespace kzhost
