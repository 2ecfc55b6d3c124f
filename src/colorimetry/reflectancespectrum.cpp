#include "reflectancespectrum.h"

#include "spectralweights.h"
#include "spragueinterpolation.h"

#include <algorithm>
#include <cmath>
#include <lcms2.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Wavelengths this close to a step are on it: the start of a spectrum is read from text.
constexpr double stepTolerance = 1e-9;

// The fewest values Sprague's polynomials take.
constexpr std::size_t fewestToInterpolate = 6;

QString nm(double wavelength)
{
    return u"%1 nm"_s.arg(wavelength);
}

const SpectralWeights &weightsFor(const ReflectanceSpectrum &spectrum)
{
    if (spectrum.factors.size() < 3)
        throw SpectrumError(u"it holds fewer than three values"_s);
    const SpectralWeights *weights = spectralWeights(spectrum.incrementNm);
    if (!weights) {
        throw SpectrumError(
            u"its increment of %1 is none of 1, 5, 10 and 20 nm"_s.arg(nm(spectrum.incrementNm)));
    }
    for (std::size_t i = 0; i < spectrum.factors.size(); ++i) {
        if (!std::isfinite(spectrum.factors[i])) {
            throw SpectrumError(u"its value at %1 is not a finite number"_s.arg(
                nm(spectrum.startNm + double(i) * spectrum.incrementNm)));
        }
    }
    return *weights;
}

// How many steps of `table` the spectrum starts after the table's start, when it starts on one.
std::optional<double> stepsToStart(
    const ReflectanceSpectrum &spectrum, const SpectralTable<CieXyz> &table)
{
    const double steps = (spectrum.startNm - table.startNm) / table.incrementNm;
    const double offset = std::round(steps);
    if (!(std::abs(steps - offset) <= stepTolerance))
        return std::nullopt;
    return offset;
}

// The weights of 1 nm steps, where a spectrum off its own table's steps is summed.
const SpectralWeights &oneNanometreWeights()
{
    return *spectralWeights(1);
}

// Whether `spectrum`, off the steps of its table, is interpolated to 1 nm to be summed: a 10 nm
// spectrum from 385 nm could be summed at 5 nm as well, but only the 1 nm sum, CIE 15's
// reference, takes every start on a whole nanometre (383 nm too).
bool isSummedAtOneNanometre(const ReflectanceSpectrum &spectrum, const SpectralWeights &weights)
{
    return !stepsToStart(spectrum, weights.weights)
        && stepsToStart(spectrum, oneNanometreWeights().weights)
        && spectrum.factors.size() >= fewestToInterpolate;
}

LabValues sum(const ReflectanceSpectrum &spectrum, const SpectralWeights &weights)
{
    const SpectralTable<CieXyz> &table = weights.weights;
    const std::optional<double> offset = stepsToStart(spectrum, table);
    if (!offset) {
        const bool wholeNanometres
            = stepsToStart(spectrum, oneNanometreWeights().weights).has_value();
        throw SpectrumError(wholeNanometres
                ? u"its wavelengths (%1 on, every %2) do not fall on the %2 steps from %3, and "
                  "its %4 values are too few to be interpolated to 1 nm steps (%5 at least)"_s
                      .arg(nm(spectrum.startNm), nm(spectrum.incrementNm), nm(table.startNm))
                      .arg(spectrum.factors.size())
                      .arg(fewestToInterpolate)
                : u"its wavelengths (%1 on, every %2) fall neither on the %2 steps from %3 nor on "
                  "whole nanometres"_s.arg(
                      nm(spectrum.startNm), nm(spectrum.incrementNm), nm(table.startNm)));
    }
    // The table's wavelength j is the spectrum's index j - offset.
    const auto rows = qsizetype(table.values.size());
    const auto lastIndex = qsizetype(spectrum.factors.size()) - 1;
    if (*offset + double(lastIndex) < 0 || *offset > double(rows - 1)) {
        throw SpectrumError(u"none of its wavelengths lies within %1–%2"_s.arg(
            QString::number(table.startNm), nm(table.endNm())));
    }
    // Since the spectrum overlaps the table, the nearest of its values to a wavelength of the
    // table is one within the table's range.
    const auto shift = qsizetype(*offset);
    cmsCIEXYZ xyz { 0, 0, 0 };
    for (qsizetype j = 0; j < rows; ++j) {
        const double factor = spectrum.factors[std::clamp(j - shift, qsizetype(0), lastIndex)];
        xyz.X += table.values[j].x * factor;
        xyz.Y += table.values[j].y * factor;
        xyz.Z += table.values[j].z * factor;
    }
    const cmsCIEXYZ white { weights.white.x, weights.white.y, weights.white.z };
    cmsCIELab lab;
    cmsXYZ2Lab(&white, &lab, &xyz);
    return { lab.L, lab.a, lab.b };
}

} // namespace

LabValues labD50OfSpectrum(const ReflectanceSpectrum &spectrum)
{
    const SpectralWeights &weights = weightsFor(spectrum);
    if (!isSummedAtOneNanometre(spectrum, weights))
        return sum(spectrum, weights);
    const ReflectanceSpectrum interpolated { spectrum.startNm, 1,
        spragueInterpolated(spectrum.factors, int(std::lround(spectrum.incrementNm))) };
    return sum(interpolated, oneNanometreWeights());
}

const QString &spectralMethod(const ReflectanceSpectrum &spectrum)
{
    static const QString none;
    const SpectralWeights *weights = spectralWeights(spectrum.incrementNm);
    if (!weights)
        return none;
    return isSummedAtOneNanometre(spectrum, *weights) ? weights->offStepsMethod : weights->method;
}
