// The metadata a BMP result cannot hold by size, told as a warning before
// it is written: the coder leaves a profile out without a word. EXIF, for
// which a BMP has no place, and a profile of another colour space are left
// out without one, as the docs say.
#include "host/pictures/bmp/bmp_output.h"
#include "host/pictures/bmp/bmp_writer.h"
#include "host/pictures/warning_words.h"

namespace kzhost {

void CheckBmpSize(std::int64_t width, std::int64_t height, bool alpha) { BmpLayoutFor(width, height, alpha); }

std::vector<std::string> BmpLeftOut(const PictureMetadata& m, std::int64_t width, std::int64_t height, bool alpha) {
    std::vector<std::string> out;
    if (m.iccProfile.empty() || ProfileSpaceOf(m.iccProfile) != ProfileSpace::Rgb) return out;
    try {
        // A colour file's layout: a grey one, a third the size, may hold it.
        if (BmpLayoutFor(width, height, alpha, false, &m).profile == nullptr) {
            out.push_back(PictureWarningText(PictureWarning::BmpResultProfilePast4GB, {{"bytes", m.iccProfile.size()}}));
        }
    } catch (const PictureError&) {
        // A picture too large for BMP at all, which the caller refuses.
    }
    return out;
}

}  // namespace kzhost
