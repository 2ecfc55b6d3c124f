#include "spectralweights.h"

#include <QtGlobal>

#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr int summationStartNm = 360;
constexpr int summationEndNm = 830;

CieXyz sumOf(const std::vector<CieXyz> &values)
{
    CieXyz sum;
    for (const CieXyz &value : values) {
        sum.x += value.x;
        sum.y += value.y;
        sum.z += value.z;
    }
    return sum;
}

// `weights` scaled so that they sum to the D50 white; their white is then that sum, so that a
// perfect reflector comes out exactly white.
SpectralWeights scaledToD50White(SpectralTable<CieXyz> weights, const QString &method)
{
    const CieXyz sum = sumOf(weights.values);
    const CieXyz &white = d50White();
    for (CieXyz &weight : weights.values) {
        weight.x *= white.x / sum.x;
        weight.y *= white.y / sum.y;
        weight.z *= white.z / sum.z;
    }
    const CieXyz scaledWhite = sumOf(weights.values);
    const QString offSteps = u"its %1 nm values, off the steps of %2, interpolated to 1 nm by "
                             "Sprague; CIE 15 summation, 1 nm"_s.arg(weights.incrementNm)
                                 .arg(method.section(u',', 0, 0));
    return { std::move(weights), scaledWhite, method, offSteps };
}

SpectralWeights astmE308Table5(int incrementNm)
{
    return scaledToD50White(
        astmE308WeightsD50(incrementNm), u"ASTM E308 Table 5, %1 nm"_s.arg(incrementNm));
}

// CIE 15: X = k Σ S x̄ R Δλ over 360–830 nm at the spectrum's increment, S the D50 of 1 nm
// steps; the weights are S x̄ Δλ, scaled (k) to the D50 white.
SpectralWeights cie15Summation(int incrementNm)
{
    const SpectralTable<CieXyz> &observer = cie1931Observer1nm();
    const SpectralTable<double> &d50 = cieD50Power1nm();
    Q_ASSERT(observer.startNm == summationStartNm && observer.endNm() == summationEndNm);
    Q_ASSERT(d50.startNm <= summationStartNm && d50.endNm() >= summationEndNm);
    SpectralTable<CieXyz> weights { summationStartNm, incrementNm, {} };
    for (int nm = summationStartNm; nm <= summationEndNm; nm += incrementNm) {
        const CieXyz &cmf = observer.values[nm - observer.startNm];
        const double power = d50.values[nm - d50.startNm] * incrementNm;
        weights.values.push_back({ power * cmf.x, power * cmf.y, power * cmf.z });
    }
    return scaledToD50White(std::move(weights), u"CIE 15 summation, %1 nm"_s.arg(incrementNm));
}

} // namespace

const SpectralWeights *spectralWeights(double incrementNm)
{
    static const std::array<SpectralWeights, 4> all { cie15Summation(1), cie15Summation(5),
        astmE308Table5(10), astmE308Table5(20) };
    for (const SpectralWeights &weights : all) {
        if (weights.weights.incrementNm == incrementNm)
            return &weights;
    }
    return nullptr;
}
