/*
 * Converts densities between JFIF's 16-bit units and the per-metre or ratio form. A per-metre pair
 * is tried in both inches and centimetres, each candidate is converted back, and the one with the
 * smaller error is taken; a ratio is reduced and, if need be, scaled instead.
 */
#include "host/pictures/jpeg/jfif_density.h"

#include <cstdlib>
#include <numeric>

namespace kzhost {
namespace {

constexpr std::uint64_t kMostJfifValue = 65535;

// A per-metre pair in one unit: the values and how far from the pair they
// read back, or none when a value is 0 or does not fit.
struct Candidate {
    JfifDensity density;
    std::uint64_t error = 0;
};

std::optional<Candidate> InUnit(const PictureDensity& d, JfifUnit unit) {
    auto to = [unit](std::uint64_t perMetre) {
        // Both divisions round to nearest: 11811 per metre gives (11811 * 254 + 5000) / 10000 =
        // 300 per inch.
        return unit == JfifUnit::PerInch ? (perMetre * 254 + 5000) / 10000 : (perMetre + 50) / 100;
    };
    const std::uint64_t x = to(d.x), y = to(d.y);
    if (x == 0 || y == 0 || x > kMostJfifValue || y > kMostJfifValue) return std::nullopt;
    Candidate c;
    c.density = {unit, static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)};
    // `back` holds a value here, since a zero x or y has already returned.
    const std::optional<PictureDensity> back = DensityOfJfif(unit, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    c.error = static_cast<std::uint64_t>(std::llabs(static_cast<long long>(back->x) - d.x)) +
              static_cast<std::uint64_t>(std::llabs(static_cast<long long>(back->y) - d.y));
    return c;
}

std::optional<JfifDensity> AspectFor(const PictureDensity& d) {
    // The caller has turned zeros away, so the divisor is at least 1.
    const std::uint32_t common = std::gcd(d.x, d.y);
    std::uint64_t x = d.x / common, y = d.y / common;
    if (x > kMostJfifValue || y > kMostJfifValue) {
        // The larger to 65,535, the other in proportion, rounded.
        const std::uint64_t larger = x > y ? x : y;
        // `larger` is a copy, so changing x leaves the scale for y intact. 200000:3 becomes
        // 65535:1, while 200000:1 rounds y to 0 and gives none.
        x = (x * kMostJfifValue + larger / 2) / larger;
        y = (y * kMostJfifValue + larger / 2) / larger;
        if (x == 0 || y == 0) return std::nullopt;
    }
    return JfifDensity{JfifUnit::AspectOnly, static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)};
}

}  // namespace

std::optional<PictureDensity> DensityOfJfif(JfifUnit unit, std::uint32_t x, std::uint32_t y) {
    if (x == 0 || y == 0) return std::nullopt;
    switch (unit) {
        case JfifUnit::PerInch: return PictureDensity{PerMetreFromPerInch(x), PerMetreFromPerInch(y), DensityUnit::PerMetre};
        case JfifUnit::PerCentimetre:
            return PictureDensity{PerMetreFromPerCentimetre(x), PerMetreFromPerCentimetre(y), DensityUnit::PerMetre};
        // A unit other than the two named ones is taken as a bare ratio, its values unchanged.
        default: return PictureDensity{x, y, DensityUnit::AspectOnly};
    }
}

std::optional<JfifDensity> JfifDensityFor(const PictureDensity& density) {
    if (density.x == 0 || density.y == 0) return std::nullopt;
    if (density.unit == DensityUnit::AspectOnly) return AspectFor(density);
    const std::optional<Candidate> inch = InUnit(density, JfifUnit::PerInch);
    const std::optional<Candidate> centimetre = InUnit(density, JfifUnit::PerCentimetre);
    if (!inch) return centimetre ? std::optional<JfifDensity>(centimetre->density) : std::nullopt;
    // On equal errors inches win, so a pair that both units give back exactly is written per inch.
    if (!centimetre || inch->error <= centimetre->error) return inch->density;  // exact in dpi first
    return centimetre->density;
}

}  // namespace kzhost
