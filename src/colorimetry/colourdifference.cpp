/*
 * Computes CIEDE2000 through Little CMS, and uses a cheap test on bounds that settles most limit
 * checks before the full formula is needed.
 */
#include "colourdifference.h"

#include <cmath>
#include <lcms2.h>

double deltaE2000(const LabValues &first, const LabValues &second)
{
    const cmsCIELab one { first.lightness, first.a, first.b };
    const cmsCIELab other { second.lightness, second.a, second.b };
    return cmsCIE2000DeltaE(&one, &other, 1, 1, 1);
}

bool isDeltaE2000Within(const LabValues &first, const LabValues &second, double limit)
{
    const double dL = first.lightness - second.lightness;
    const double da = first.a - second.a;
    const double db = first.b - second.b;
    const double fromMiddle = (first.lightness + second.lightness) / 2 - 50;
    // The SL of CIEDE2000 at the mean lightness: a mean L* of 50 gives SL 1, and the further the
    // mean is from 50, the larger SL becomes.
    const double sL = 1 + 0.015 * fromMiddle * fromMiddle / std::sqrt(20 + fromMiddle * fromMiddle);
    // The lower bound |ΔL|/SL already exceeds the limit.
    if (std::abs(dL) > limit * sL)
        return false;
    // The upper bound squared, with (1 + G)² ≤ 2.25, is set against limit², so no square root is
    // taken.
    if (dL * dL + 2 * (2.25 * da * da + db * db) <= limit * limit)
        return true;
    return deltaE2000(first, second) <= limit;
}
