// The metadata a JPEG result cannot hold by size, told as warnings before
// it is written: the coder leaves such pieces out without a word.
#include "host/pictures/jpeg/jfif_density.h"
#include "host/pictures/jpeg/jpeg_metadata_segments.h"
#include "host/pictures/jpeg/jpeg_output.h"
#include "host/pictures/jpeg/jpeg_writer.h"

namespace kzhost {
namespace {

std::string Describe(const PictureDensity& d) {
    return std::to_string(d.x) + " x " + std::to_string(d.y) +
           (d.unit == DensityUnit::PerMetre ? " pixels per metre" : ", a ratio alone");
}

}  // namespace

void CheckJpegResultSize(std::int64_t width, std::int64_t height, bool /*alpha*/) { CheckJpegSize(width, height); }

std::vector<std::string> JpegLeftOut(const PictureMetadata& m, std::int64_t /*width*/, std::int64_t /*height*/,
                                     bool /*alpha*/) {
    std::vector<std::string> out;
    if (!JpegHoldsExif(m.exif)) {
        out.push_back("its EXIF block (" + std::to_string(m.exif.size()) + " bytes) is left out: a JPEG holds at most " +
                      std::to_string(kMostJpegExifBytes) + " bytes of it");
    }
    if (!JpegHoldsProfileBytes(m.iccProfile)) {
        out.push_back("its colour profile (" + std::to_string(m.iccProfile.size()) +
                      " bytes) is left out: a JPEG holds at most " + std::to_string(kMostJpegProfileBytes) + " bytes of one");
    }
    if (m.density && !JfifDensityFor(*m.density)) {
        out.push_back("its resolution (" + Describe(*m.density) + ") is left out: a JPEG's JFIF density cannot give it");
    }
    return out;
}

}  // namespace kzhost
