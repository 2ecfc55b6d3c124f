#pragma once

#include "decimalnumber.h"

#include <QStringView>

#include <optional>

// CIE L*a*b* values of a colour, as a row or a record gives them (D50, 2° observer).
struct LabValues {
    double lightness = 0;
    double a = 0;
    double b = 0;
};

// The values of three fields, when all three are plain decimal numbers.
std::optional<LabValues> labOf(QStringView lightness, QStringView a, QStringView b);
