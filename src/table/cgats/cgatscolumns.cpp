/*
 * Maps a CGATS data format's field names to the columns the reader uses, and reads the measuring
 * conditions from a table's properties. cgatsColumns finds the name column, the Lab and XYZ
 * triples and any spectral fields. It requires the spectral fields to be evenly spaced, so that a
 * column's position gives its wavelength. cgatsConditions tries several property names in order,
 * falls back to the pairs of MEASUREMENT_SOURCE, and rewrites the observer into the rule's
 * spelling.
 */
#include "cgatscolumns.h"

#include "base/kalidorerror.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// The wavelength a spectral field names, or 0.
int wavelengthOf(const QString &field)
{
    // Three or four digits after the prefix, matched case-insensitively: SPECTRAL_380 and nm0730
    // give 380 and 730.
    static const QRegularExpression spectral(QStringLiteral("^(?:SPECTRAL_|SPEC_|NM)(\\d{3,4})$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = spectral.match(field);
    // 0 means no wavelength, so a field naming 0 nm is not taken as spectral.
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// All three names must be present; their indices come back in the order of names, or nothing comes
// back if any name is missing.
std::optional<std::array<int, 3>> threeFields(
    const QStringList &fields, const std::array<const char *, 3> &names)
{
    std::array<int, 3> indices {};
    for (std::size_t i = 0; i < names.size(); ++i) {
        indices[i] = int(fields.indexOf(QString::fromLatin1(names[i])));
        if (indices[i] < 0)
            return std::nullopt;
    }
    return indices;
}

QString firstOf(
    const QHash<QString, QString> &properties, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        const QString value = properties.value(QString::fromLatin1(name));
        // An empty value counts as absent, so a blank ILLUMINANT lets ILLUMINATION_NAME be used
        // instead.
        if (!value.isEmpty())
            return value;
    }
    return {};
}

// The value of `key` in MEASUREMENT_SOURCE's pairs, "Illumination=D65 ObserverAngle=10°".
QString measurementSourcePair(const QHash<QString, QString> &properties, const QString &key)
{
    const QStringList pairs
        = properties.value(QStringLiteral("MEASUREMENT_SOURCE"))
              .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString &pair : pairs) {
        const qsizetype equals = pair.indexOf(u'=');
        // The test equals > 0 skips a pair that starts with '='; keys are matched
        // case-insensitively.
        if (equals > 0 && pair.left(equals).compare(key, Qt::CaseInsensitive) == 0)
            return pair.mid(equals + 1).trimmed();
    }
    return {};
}

// "2", "2°", "10 deg" in the D50 rule's names ("2_Degree"); anything else as written.
QString observerName(const QString &written)
{
    static const QRegularExpression degrees(
        QStringLiteral("^(\\d+)\\s*(?:°|deg|degrees?|_degree)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = degrees.match(written);
    // "10 deg" gives "10_Degree"; an empty string fails the match and stays empty.
    return match.hasMatch() ? match.captured(1) + QStringLiteral("_Degree") : written;
}

} // namespace

CgatsColumns cgatsColumns(const QStringList &fields, const QString &path, qint64 formatLine)
{
    CgatsColumns columns;
    // Field names are matched exactly, and SAMPLE_NAME wins when both fields are present.
    columns.name = int(fields.indexOf(QStringLiteral("SAMPLE_NAME")));
    if (columns.name < 0)
        columns.name = int(fields.indexOf(QStringLiteral("SAMPLE_ID")));
    if (columns.name < 0)
        throw KalidorError::at(path,
            QStringLiteral("its data format names no SAMPLE_NAME or SAMPLE_ID field, so its "
                           "colours have no names; add one of them"),
            formatLine);
    columns.lab = threeFields(fields, { "LAB_L", "LAB_A", "LAB_B" });
    columns.xyz = threeFields(fields, { "XYZ_X", "XYZ_Y", "XYZ_Z" });

    std::vector<std::pair<int, int>> spectral; // wavelength, field
    for (int i = 0; i < fields.size(); ++i)
        if (const int nm = wavelengthOf(fields[i]))
            spectral.emplace_back(nm, i);
    // Sorting by wavelength, then by field index, puts the columns in wavelength order whatever
    // their order in the format.
    std::sort(spectral.begin(), spectral.end());
    if (!spectral.empty()) {
        columns.startNm = spectral.front().first;
        // The step is taken from the first two wavelengths; a single spectral field gets a step of
        // 10 nm.
        columns.incrementNm = spectral.size() > 1 ? spectral[1].first - spectral[0].first : 10;
        for (std::size_t i = 0; i < spectral.size(); ++i) {
            // For example, 380, 390, 410 gives a step of 10, and 410 differs from 380 + 2 * 10 =
            // 400, so this throws.
            if (spectral[i].first != columns.startNm + int(i) * columns.incrementNm)
                throw KalidorError::at(path,
                    QStringLiteral("its spectral field %1 breaks the even steps of %2 nm from "
                                   "%3 nm; give a field for every step")
                        .arg(fields[spectral[i].second])
                        .arg(columns.incrementNm)
                        .arg(columns.startNm),
                    formatLine);
            columns.spectral.push_back(spectral[i].second);
        }
        // Names the first and last fields as written, such as "nm380 … nm730".
        columns.spectralNames
            = QStringLiteral("spectrum (%1 \u2026 %2)")
                  .arg(fields[spectral.front().second], fields[spectral.back().second]);
    }
    // Any one of Lab, XYZ or spectral values is enough.
    if (!columns.lab && !columns.xyz && columns.spectral.empty())
        throw KalidorError::at(path,
            QStringLiteral("its data format names no LAB_L, LAB_A, LAB_B, no XYZ_X, XYZ_Y, XYZ_Z "
                           "and no spectral fields, so its colours have no values; export "
                           "them with Lab values or spectra"),
            formatLine);
    return columns;
}

std::optional<MeasuringConditions> cgatsConditions(const QHash<QString, QString> &properties)
{
    MeasuringConditions conditions;
    conditions.illuminant = firstOf(properties, { "ILLUMINANT", "ILLUMINATION_NAME" });
    if (conditions.illuminant.isEmpty())
        conditions.illuminant = measurementSourcePair(properties, QStringLiteral("Illumination"));
    QString observer = firstOf(properties, { "OBSERVER", "OBSERVER_ANGLE" });
    if (observer.isEmpty())
        observer = measurementSourcePair(properties, QStringLiteral("ObserverAngle"));
    // The observer is rewritten even when it is empty, and it then stays empty.
    conditions.observer = observerName(observer);
    // Nothing is returned only when both are empty; either one alone still gives conditions, with
    // the other left empty.
    if (conditions.illuminant.isEmpty() && conditions.observer.isEmpty())
        return std::nullopt;
    return conditions;
}
