/*
 * Turns Lab or XYZ measured under some illuminant's white into Lab relative to the D50 white,
 * using Little CMS. Lab is first turned back into XYZ under its own white. XYZ is then adapted to
 * D50 by cmsAdaptToIlluminant and converted to Lab against D50. A source white within tolerance of
 * D50 skips adaptation.
 */
#include "chromaticadaptation.h"

#include "colorimetrictables.h"

#include <QtGlobal>

#include <cmath>
#include <lcms2.h>

namespace {

cmsCIEXYZ lcmsXyz(const CieXyz &xyz)
{
    return { xyz.x, xyz.y, xyz.z };
}

// The D50 white of every value made (see d50White).
cmsCIEXYZ d50()
{
    return lcmsXyz(d50White());
}

// Other statements of D50, such as ICC's (96.42, 100, 82.49), differ from it in the second
// decimal; another illuminant differs by whole units.
bool isD50(const CieXyz &white)
{
    // Each of X, Y and Z may differ by at most 0.05: ICC's X of 96.42 against 96.422 differs by
    // 0.002.
    constexpr double tolerance = 0.05;
    const CieXyz &d50 = d50White();
    return std::abs(white.x - d50.x) <= tolerance && std::abs(white.y - d50.y) <= tolerance
        && std::abs(white.z - d50.z) <= tolerance;
}

LabValues labOf(const cmsCIEXYZ &xyz, const cmsCIEXYZ &white)
{
    cmsCIELab lab;
    // cmsXYZ2Lab takes the white first, then the output, then the input.
    cmsXYZ2Lab(&white, &lab, &xyz);
    return { lab.L, lab.a, lab.b };
}

} // namespace

std::optional<CieXyz> illuminantWhite(QStringView name)
{
    // Names are trimmed and compared without letter case, and the first matching table entry wins.
    const QStringView trimmed = name.trimmed();
    for (const IlluminantWhite &illuminant : illuminantWhites()) {
        if (illuminant.name.compare(trimmed, Qt::CaseInsensitive) == 0)
            return illuminant.white;
    }
    return std::nullopt;
}

LabValues labD50FromLab(const LabValues &lab, const CieXyz &sourceWhite)
{
    if (isD50(sourceWhite))
        return lab;
    const cmsCIEXYZ white = lcmsXyz(sourceWhite);
    const cmsCIELab sourceLab { lab.lightness, lab.a, lab.b };
    cmsCIEXYZ xyz;
    cmsLab2XYZ(&white, &xyz, &sourceLab);
    return labD50FromXyz({ xyz.X, xyz.Y, xyz.Z }, sourceWhite);
}

LabValues labD50FromXyz(const CieXyz &xyz, const CieXyz &sourceWhite)
{
    const cmsCIEXYZ white = lcmsXyz(sourceWhite);
    const cmsCIEXYZ source = lcmsXyz(xyz);
    if (isD50(sourceWhite))
        return labOf(source, white);
    const cmsCIEXYZ destination = d50();
    cmsCIEXYZ adapted { 0, 0, 0 };
    // The result is checked only by Q_ASSERT, so only debug builds stop on it.
    [[maybe_unused]] const bool adaptable
        = cmsAdaptToIlluminant(&adapted, &white, &destination, &source);
    Q_ASSERT(adaptable);
    return labOf(adapted, destination);
}
