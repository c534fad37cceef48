#include "host/pictures/result_metadata.h"

#include "host/pictures/bmp/bmp_writer.h"
#include "host/pictures/jpeg/jfif_density.h"
#include "host/pictures/jpeg/jpeg_metadata_segments.h"

namespace kzhost {
namespace {

std::string Describe(const PictureDensity& d) {
    return std::to_string(d.x) + " x " + std::to_string(d.y) +
           (d.unit == DensityUnit::PerMetre ? " pixels per metre" : ", a ratio alone");
}

void JpegLeftOut(const PictureMetadata& m, std::vector<std::string>& out) {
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
}

void BmpLeftOut(const PictureMetadata& m, std::int64_t width, std::int64_t height, bool alpha,
                std::vector<std::string>& out) {
    if (m.iccProfile.empty() || ProfileSpaceOf(m.iccProfile) != ProfileSpace::Rgb) return;
    try {
        // A colour file's layout: a grey one, a third the size, may hold it.
        if (BmpLayoutFor(width, height, alpha, false, &m).profile == nullptr) {
            out.push_back("its colour profile (" + std::to_string(m.iccProfile.size()) +
                          " bytes) is left out of a colour BMP: it would take the file past 4 GB");
        }
    } catch (const PictureError&) {
        // A picture too large for BMP at all, which the caller refuses.
    }
}

}  // namespace

std::vector<std::string> MetadataLeftOut(const PictureMetadata& metadata, OutputFormat format, std::int64_t width,
                                         std::int64_t height, bool alpha) {
    std::vector<std::string> out;
    // PNG holds everything kzhost keeps: its chunks take 2 GB.
    if (format == OutputFormat::Jpeg) JpegLeftOut(metadata, out);
    if (format == OutputFormat::Bmp) BmpLeftOut(metadata, width, height, alpha, out);
    return out;
}

}  // namespace kzhost
