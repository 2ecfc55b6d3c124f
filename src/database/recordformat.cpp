#include "recordformat.h"

#include <QStringBuilder>

namespace {

// name,L*,a*,b*
class CsvRecordFormat final : public RecordFormat {
public:
    static constexpr QChar fieldSeparator = valueSeparator;

    QString record(
        QStringView name, QStringView lightness, QStringView a, QStringView b) const override
    {
        // Joined with QStringBuilder's %, which sizes the record once: a chain of + would hold
        // a temporary copy of the whole record per piece, several times the size of a huge
        // field.
        return name % fieldSeparator % lightness % fieldSeparator % a % fieldSeparator % b;
    }

    // The name is what comes before the last three separators, so that a name holding one
    // comes back as it was written.
    std::optional<RecordParts> split(QStringView line) const override
    {
        qsizetype end = line.size();
        for (int values = 0; values < 3; ++values) {
            end = end > 0 ? line.lastIndexOf(fieldSeparator, end - 1) : -1;
            if (end < 0)
                return std::nullopt;
        }
        return RecordParts { line.first(end), line.sliced(end + 1) };
    }

    bool keepsNameWhole(QStringView name) const override { return !name.contains(fieldSeparator); }

    std::vector<NameWarning> nameWarnings(QStringView name) const override
    {
        std::vector<NameWarning> warnings;
        if (!keepsNameWhole(name))
            warnings.push_back({ WarningKind::Comma,
                QStringLiteral("the name holds a comma, which starts a new field of the CSV "
                               "record") });
        if (name.contains(u'"'))
            warnings.push_back({ WarningKind::Quote,
                QStringLiteral("the name holds a double quote, which a CSV reader takes for "
                               "the start or end of a quoted field") });
        return warnings;
    }
};

// SPOTCOLOR_NAME:name; D50_LAB:L*,a*,b*
class LegacyRecordFormat final : public RecordFormat {
public:
    static constexpr QStringView nameTag = u"SPOTCOLOR_NAME:";
    static constexpr QStringView labTag = u"; D50_LAB:";

    QString record(
        QStringView name, QStringView lightness, QStringView a, QStringView b) const override
    {
        return nameTag % name % labTag % lightness % valueSeparator % a % valueSeparator % b;
    }

    // The name is what comes between the first tag and the last of the second, so that a name
    // holding the second tag comes back as it was written.
    std::optional<RecordParts> split(QStringView line) const override
    {
        if (!line.startsWith(nameTag))
            return std::nullopt;
        const qsizetype tag = line.lastIndexOf(labTag);
        if (tag < nameTag.size())
            return std::nullopt;
        return RecordParts { line.sliced(nameTag.size(), tag - nameTag.size()),
            line.sliced(tag + labTag.size()) };
    }

    bool keepsNameWhole(QStringView) const override { return true; }

    std::vector<NameWarning> nameWarnings(QStringView) const override { return {}; }
};

// Made at compile time, so that they are there for any code that runs before main.
constinit const CsvRecordFormat csvFormat;
constinit const LegacyRecordFormat legacyFormat;

} // namespace

const RecordFormat &RecordFormat::of(RecordForm form)
{
    switch (form) {
    case RecordForm::Csv:
        return csvFormat;
    case RecordForm::Legacy:
        return legacyFormat;
    }
    Q_UNREACHABLE();
}

const RecordFormat &RecordFormat::ofLine(QStringView line)
{
    if (line.startsWith(LegacyRecordFormat::nameTag))
        return legacyFormat;
    return csvFormat;
}
