/*
 * Chooses the D50, 2° Lab values a record gives for a colour. The first choice is Lab stated for
 * D50 and 2°, checked against a surface spectrum if one is present. Next comes a surface spectrum
 * summed to Lab, then Lab for another illuminant, adapted or kept as written, and last XYZ. Each
 * result carries its three texts, whether they are as written, a text saying where they came from
 * and an optional note. Values that cannot be made raise D50ValuesError with a message, and made
 * values outside ±1000 are rejected by madeValues.
 */
#include "d50values.h"

#include "chromaticadaptation.h"
#include "cielab.h"
#include "colourdifference.h"
#include "decimalnumber.h"
#include "fewestdecimals.h"
#include "reflectancespectrum.h"

#include <cmath>

namespace {

// A Lab that differs this much from its colour's spectrum was measured or labelled wrongly.
constexpr double mismatchDeltaE = 0.5;

// Made values beyond this in L*, a* or b* come from no colour but from a value that is wrong
// (1e100 in a spectrum), and an overflowing sum gives no number at all.
constexpr double farthestMadeValue = 1000;

// Conditions that state nothing: values for D50 with 2°, a spectrum of a surface 10 nm apart.
constexpr double unstatedIncrementNm = 10;

QString textOf(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::array<QString, 3> textsOf(const std::array<std::string_view, 3> &texts)
{
    return { textOf(texts[0]), textOf(texts[1]), textOf(texts[2]) };
}

// `lab`, made from `what` ("its ReflectanceSpectrum cannot be summed"), when it can be a colour's.
LabValues madeValues(const LabValues &lab, const QString &what)
{
    // A NaN fails the comparison, so a sum that gives no number is rejected along with the far
    // values.
    const auto near = [](double value) { return std::abs(value) <= farthestMadeValue; };
    if (near(lab.lightness) && near(lab.a) && near(lab.b))
        return lab;
    // The values are shown with six significant digits.
    throw D50ValuesError(QStringLiteral("%1: it gives L* %2, a* %3, b* %4, far outside any colour "
                                        "(beyond \u00B1%5); correct its values")
                             .arg(what)
                             .arg(lab.lightness, 0, 'g', 6)
                             .arg(lab.a, 0, 'g', 6)
                             .arg(lab.b, 0, 'g', 6)
                             .arg(farthestMadeValue));
}

// The values of three texts when they are plain decimal numbers, as a record's are checked.
std::optional<std::array<double, 3>> valuesOf(const std::array<std::string_view, 3> &texts)
{
    // Stops at the first text that is not a plain decimal number and gives nothing for all three.
    std::array<double, 3> values {};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::optional<double> value = plainDecimal(texts[i]);
        if (!value)
            return std::nullopt;
        values[i] = *value;
    }
    return values;
}

std::optional<LabValues> labOfTexts(const std::array<std::string_view, 3> &texts)
{
    const std::optional<std::array<double, 3>> values = valuesOf(texts);
    if (!values)
        return std::nullopt;
    return LabValues { (*values)[0], (*values)[1], (*values)[2] };
}

bool isSpace(char c)
{
    // Only these four ASCII characters separate factors.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Sets `factors` to those of a spectrum's text, separated by white space.
void readFactors(std::string_view text, std::vector<double> &factors, const ColourFileTerms &terms)
{
    // clear keeps the vector's memory for the next spectrum.
    factors.clear();
    const char *at = text.data();
    const char *const end = at + text.size();
    for (;;) {
        while (at != end && isSpace(*at))
            ++at;
        if (at == end)
            return;
        const char *const start = at;
        // readWrittenNumber moves `at` past what it read, so at - start spans the text that was
        // rejected.
        const std::optional<double> factor = readWrittenNumber(at, end);
        if (!factor)
            throw D50ValuesError(
                QStringLiteral("its %1 holds \"%2\", which is not a number")
                    .arg(terms.spectrum, textOf(std::string_view(start, std::size_t(at - start)))));
        factors.push_back(*factor);
    }
}

// Sets `spectrum` to the one given; its factors keep their memory from one colour to the next.
void readSpectrum(
    const GivenColour::Spectrum &given, const ColourFileTerms &terms, ReflectanceSpectrum &spectrum)
{
    const MeasuringConditions *conditions = given.conditions;
    // A start given by the spectrum itself wins over one from its conditions; if both are blank,
    // an error is thrown.
    const QString start = !given.startWavelength.empty()
        ? textOf(given.startWavelength)
        : (conditions ? conditions->startWavelength : QString());
    if (start.trimmed().isEmpty())
        throw D50ValuesError(QStringLiteral("its %1 gives no %2, nor does its %3")
                                 .arg(terms.spectrum, terms.startWavelength, terms.conditions));
    const std::optional<double> startNm = writtenNumber(start);
    if (!startNm)
        throw D50ValuesError(QStringLiteral("the %1 of its %2, \"%3\", is not a number")
                                 .arg(terms.startWavelength, terms.spectrum, start.trimmed()));
    spectrum.startNm = *startNm;
    // 10 nm applies unless the conditions give an increment, and a given increment must be a
    // number.
    spectrum.incrementNm = unstatedIncrementNm;
    if (conditions && !conditions->increment.isEmpty()) {
        const std::optional<double> increment = writtenNumber(conditions->increment);
        if (!increment)
            throw D50ValuesError(QStringLiteral("the %1 of its %2 \"%3\", \"%4\", is not a number")
                                     .arg(terms.increment, terms.conditions,
                                         given.conditionsName.toString(), conditions->increment));
        spectrum.incrementNm = *increment;
    }
    readFactors(given.factors, spectrum.factors, terms);
}

// Where values summed from a spectrum come from; one text for each way of summing.
QString spectrumSource(const QString &method)
{
    // The cache is kept per thread and keyed by the method string's address, so a method at the
    // same address reuses the text without formatting it again.
    thread_local const QString *lastMethod = nullptr;
    thread_local QString lastSource;
    if (&method != lastMethod) {
        lastMethod = &method;
        lastSource = QStringLiteral("from its spectrum (%1)").arg(method);
    }
    return lastSource;
}

// The D50 values of the colour's spectrum, and where they come from.
std::pair<LabValues, QString> spectrumValues(
    const GivenColour::Spectrum &given, const ColourFileTerms &terms)
{
    // thread_local keeps the factors' memory from one colour to the next within each thread.
    thread_local ReflectanceSpectrum spectrum;
    readSpectrum(given, terms, spectrum);
    // Built before the try so that both kinds of failure share the same wording.
    const QString unsummable = QStringLiteral("its %1 cannot be summed").arg(terms.spectrum);
    try {
        return { madeValues(labD50OfSpectrum(spectrum), unsummable),
            spectrumSource(spectralMethod(spectrum)) };
    } catch (const SpectrumError &error) {
        // A SpectrumError gains the prefix; a D50ValuesError from madeValues is not caught here
        // and passes on as it is.
        throw D50ValuesError(QStringLiteral("%1: %2").arg(unsummable, error.reason()));
    }
}

bool isD50TwoDegree(const MeasuringConditions *conditions)
{
    // A colour with no conditions counts as D50 and 2°.
    return !conditions
        || (namesD50OrNothing(conditions->illuminant)
            && namesTwoDegreeOrNothing(conditions->observer));
}

bool hasSurfaceSpectrum(const GivenColour &colour)
{
    return colour.spectrum && isSurfaceSpectrum(colour.spectrum->conditions);
}

D50Values asWritten(const GivenColour::Values &lab, const QString &source = valuesAsGiven())
{
    // `true` marks the texts as written, and the note starts empty.
    return { textsOf(lab.texts), true, source, QString() };
}

// The Lab as written, checked against the spectrum beside it, if any.
D50Values givenD50Lab(const GivenColour &colour, const ColourFileTerms &terms)
{
    D50Values values = asWritten(*colour.lab);
    if (!hasSurfaceSpectrum(colour))
        return values;
    // The spectrum is summed before the Lab texts are looked at, so a spectrum that cannot be read
    // or summed throws even though Lab is given.
    const LabValues ofSpectrum = spectrumValues(*colour.spectrum, terms).first;
    const std::optional<LabValues> given = labOfTexts(colour.lab->texts);
    // Lab texts that are not plain decimal numbers are kept as written, with no comparison.
    if (!given)
        return values;
    // The quick test settles most colours; the exact ΔE2000, which then exceeds 0.5, is computed
    // only for the note.
    if (isDeltaE2000Within(*given, ofSpectrum, mismatchDeltaE))
        return values;
    const double difference = deltaE2000(*given, ofSpectrum);
    values.note = QStringLiteral("its Lab values (%1, %2, %3) differ from those of its "
                                 "spectrum by ΔE2000 %4, so one of them is wrong; the record "
                                 "gives its Lab values as written")
                      .arg(values.texts[0], values.texts[1], values.texts[2],
                          QString::number(difference, 'f', 2));
    return values;
}

D50Values made(const LabValues &lab, const QString &source)
{
    // `false` marks the texts as made rather than written.
    return { fewestDecimalTexts(lab), false, source, QString() };
}

D50Values fromOtherLab(const GivenColour::Values &lab, const ColourFileTerms &terms)
{
    // Reached only when isD50TwoDegree was false, which needs conditions that are not null.
    const MeasuringConditions &conditions = *lab.conditions;
    // Lab for another observer cannot become 2° without a spectrum, so it is kept as written and
    // the source says why.
    if (!namesTwoDegreeOrNothing(conditions.observer))
        return asWritten(lab,
            QStringLiteral("as given, since values for observer %1 need a spectrum to become "
                           "2\u00B0 values")
                .arg(conditions.observer));
    const std::optional<CieXyz> white = illuminantWhite(conditions.illuminant);
    if (!white)
        return asWritten(lab,
            QStringLiteral("as given, since illuminant %1 has no known white to adapt from")
                .arg(conditions.illuminant));
    const std::optional<LabValues> values = labOfTexts(lab.texts);
    // Lab texts that are not plain decimal numbers are kept as written, with the default source.
    if (!values)
        return asWritten(lab);
    return made(madeValues(labD50FromLab(*values, *white),
                    QStringLiteral("its %1 values cannot be adapted to D50").arg(terms.lab)),
        QStringLiteral("adapted from illuminant %1 (Bradford)").arg(conditions.illuminant));
}

D50Values fromXyz(const GivenColour::Values &xyz, const ColourFileTerms &terms)
{
    const MeasuringConditions *conditions = xyz.conditions;
    // Missing or empty conditions are read as D50.
    const QString illuminant = conditions && !conditions->illuminant.isEmpty()
        ? conditions->illuminant
        : QStringLiteral("D50");
    // XYZ alone has no written Lab to fall back on, so each failure here throws instead.
    if (conditions && !namesTwoDegreeOrNothing(conditions->observer))
        throw D50ValuesError(QStringLiteral("it gives XYZ values for observer %1 alone, and they "
                                            "need a spectrum to become 2\u00B0 values")
                                 .arg(conditions->observer));
    const std::optional<CieXyz> white = illuminantWhite(illuminant);
    if (!white)
        throw D50ValuesError(QStringLiteral("it gives XYZ values alone, for illuminant %1, which "
                                            "has no known white")
                                 .arg(illuminant));
    const std::optional<std::array<double, 3>> values = valuesOf(xyz.texts);
    if (!values)
        throw D50ValuesError(
            QStringLiteral("its %1 values are not plain decimal numbers").arg(terms.xyz));
    const LabValues lab
        = madeValues(labD50FromXyz(CieXyz { (*values)[0], (*values)[1], (*values)[2] }, *white),
            QStringLiteral("its %1 values cannot be made into D50 values").arg(terms.xyz));
    return made(lab,
        namesD50OrNothing(illuminant)
            ? QStringLiteral("from its XYZ values")
            : QStringLiteral("from its XYZ values, adapted from illuminant %1 (Bradford)")
                  .arg(illuminant));
}

} // namespace

// A D50, 2° Lab wins even over a spectrum; a surface spectrum beats Lab for other conditions.
D50Values d50Values(const GivenColour &colour, const ColourFileTerms &terms)
{
    if (colour.lab && isD50TwoDegree(colour.lab->conditions))
        return givenD50Lab(colour, terms);
    if (hasSurfaceSpectrum(colour)) {
        const auto [lab, source] = spectrumValues(*colour.spectrum, terms);
        return made(lab, source);
    }
    if (colour.lab)
        return fromOtherLab(*colour.lab, terms);
    // A spectrum that is not of a surface, with no Lab and no XYZ, leaves nothing to use.
    if (colour.spectrum && !colour.xyz)
        throw D50ValuesError(
            QStringLiteral("its %1 is measured as %2, not as reflectance or "
                           "transmittance, and it has no %3")
                .arg(terms.spectrum, colour.spectrum->conditions->measurementType, terms.lab));
    // Requires the colour to give at least one of Lab, a spectrum or XYZ.
    Q_ASSERT(colour.xyz);
    return fromXyz(*colour.xyz, terms);
}

QString valuesAsGiven()
{
    return QStringLiteral("as given");
}

bool changesD50Values(const MeasuringConditions &conditions)
{
    // True when these conditions would make values that differ from those made with no conditions.
    // An increment "20" gives true and "10" gives false, while one that is not a number compares
    // as no value and gives true.
    return !isD50TwoDegree(&conditions) || !isSurfaceSpectrum(&conditions)
        || (!conditions.increment.isEmpty()
            && writtenNumber(conditions.increment) != unstatedIncrementNm);
}
