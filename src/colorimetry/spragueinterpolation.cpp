#include "spragueinterpolation.h"

#include <QtGlobal>

#include <array>

namespace {

// The values two steps before and one step before `p[0..5]`, by CIE 167's end formulas; read
// backwards, the same give those beyond the last value.
std::array<double, 2> extrapolated(const double *p, int direction)
{
    const auto at = [&](int i) { return p[i * direction]; };
    return { (884 * at(0) - 1960 * at(1) + 3033 * at(2) - 2648 * at(3) + 1080 * at(4) - 180 * at(5))
            / 209,
        (508 * at(0) - 540 * at(1) + 488 * at(2) - 367 * at(3) + 144 * at(4) - 24 * at(5)) / 209 };
}

} // namespace

std::vector<double> spragueInterpolated(const std::vector<double> &values, int parts)
{
    Q_ASSERT(values.size() >= 6 && parts >= 1);
    // The values with two more at each end: p[i + 2] is values[i].
    std::vector<double> p(values.size() + 4);
    const auto before = extrapolated(values.data(), 1);
    const auto after = extrapolated(values.data() + values.size() - 1, -1);
    p[0] = before[0];
    p[1] = before[1];
    std::copy(values.begin(), values.end(), p.begin() + 2);
    p[p.size() - 2] = after[1];
    p[p.size() - 1] = after[0];

    std::vector<double> result;
    result.reserve((values.size() - 1) * std::size_t(parts) + 1);
    for (std::size_t i = 0; i + 1 < values.size(); ++i) {
        // The step from values[i] to values[i + 1], over p[i] … p[i + 5].
        const double *q = p.data() + i;
        const double a1 = (2 * q[0] - 16 * q[1] + 16 * q[3] - 2 * q[4]) / 24;
        const double a2 = (-q[0] + 16 * q[1] - 30 * q[2] + 16 * q[3] - q[4]) / 24;
        const double a3
            = (-9 * q[0] + 39 * q[1] - 70 * q[2] + 66 * q[3] - 33 * q[4] + 7 * q[5]) / 24;
        const double a4
            = (13 * q[0] - 64 * q[1] + 126 * q[2] - 124 * q[3] + 61 * q[4] - 12 * q[5]) / 24;
        const double a5
            = (-5 * q[0] + 25 * q[1] - 50 * q[2] + 50 * q[3] - 25 * q[4] + 5 * q[5]) / 24;
        result.push_back(q[2]);
        for (int part = 1; part < parts; ++part) {
            const double x = double(part) / parts;
            result.push_back(q[2] + x * (a1 + x * (a2 + x * (a3 + x * (a4 + x * a5)))));
        }
    }
    result.push_back(values.back());
    return result;
}
