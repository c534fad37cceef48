#pragma once
// A resolution as a JPEG's JFIF segment gives it (dots per inch, per
// centimetre, or an aspect ratio alone, in 16-bit values) and as kzhost
// keeps it (pixels per metre, or the ratio): both ways, so that what the
// reader makes of a JFIF density the writer gives back as it was. Plain C++.
#include <cstdint>
#include <optional>

#include "host/pictures/picture_metadata.h"

namespace kzhost {

enum class JfifUnit : std::uint8_t { AspectOnly = 0, PerInch = 1, PerCentimetre = 2 };

struct JfifDensity {
    JfifUnit unit = JfifUnit::AspectOnly;
    std::uint16_t x = 1, y = 1;  // both above 0
    bool operator==(const JfifDensity& other) const { return unit == other.unit && x == other.x && y == other.y; }
};

// A JFIF density as kzhost keeps it: dots per inch or per centimetre as
// pixels per metre, rounded; none when a value is 0.
std::optional<PictureDensity> DensityOfJfif(JfifUnit unit, std::uint32_t x, std::uint32_t y);

// The JFIF density that gives `density` back best. Per metre: dots per inch
// when both values are whole dots per inch (as a JPEG's in dpi read), else
// per centimetre when both are whole, else the unit that comes nearer; one
// whose values do not fit 16 bits is not taken. An aspect ratio: reduced,
// and scaled down when it still does not fit. None when no unit holds it
// (a value that rounds to 0 or stays above 65,535).
std::optional<JfifDensity> JfifDensityFor(const PictureDensity& density);

}  // namespace kzhost
