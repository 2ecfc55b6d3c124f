/*
 * Parses three fields as plain decimal numbers into LabValues, or gives nothing if any field is
 * not one.
 */
#include "cielab.h"

std::optional<LabValues> labOf(QStringView lightness, QStringView a, QStringView b)
{
    const std::optional<double> l = plainDecimal(lightness);
    const std::optional<double> aValue = plainDecimal(a);
    const std::optional<double> bValue = plainDecimal(b);
    if (!l || !aValue || !bValue)
        return std::nullopt;
    return LabValues { *l, *aValue, *bValue };
}
