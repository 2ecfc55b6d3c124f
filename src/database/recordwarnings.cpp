// Threads: checkRecordsAside runs checkRecords on a thread of its own, which reads the table
// (and the existing records) while the calling thread builds or saves the records, and waits for
// the warnings; RecordChecker itself runs on its caller's thread.

#include "recordwarnings.h"

#include "base/codepage.h"
#include "base/encodingname.h"
#include "base/spoolnumbers.h"
#include "base/visiblecontrols.h"
#include "colorimetry/colourdifference.h"
#include "existingrecords.h"
#include "labvalues.h"
#include "recordformat.h"

#include <QDir>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

namespace {

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

QString codePoints(QStringView character)
{
    QStringList points;
    for (const char32_t point : character.toUcs4())
        points.append(QStringLiteral("U+%1").arg(point, 4, 16, QChar(u'0')).toUpper());
    return points.join(u' ');
}

// Each character of `name` that `encoding` cannot hold, with what is written instead.
QString lostCharacters(const QString &name, TextEncoding encoding)
{
    QStringList lost;
    for (qsizetype i = 0; i < name.size();) {
        const qsizetype length
            = name.at(i).isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()
            ? 2
            : 1;
        const QString character = name.sliced(i, length);
        i += length;
        const QString written = asWritten(character, encoding);
        if (written == character)
            continue;
        const QString entry = QStringLiteral("\"%1\" (%2) as \"%3\"")
                                  .arg(character, codePoints(character), written);
        if (!lost.contains(entry))
            lost.append(entry);
    }
    return QStringLiteral("%1 cannot hold every character of the name, so it is written with %2")
        .arg(encodingName(encoding), lost.join(QStringLiteral(", ")));
}

// The control characters of `name`, each once, in the order they come.
QString controlCharacters(const QString &name)
{
    QString controls;
    for (const QChar c : name) {
        if (isControlCharacter(c) && !controls.contains(c))
            controls += c;
    }
    return QStringLiteral("the name holds the control character%1 %2, which a terminal or "
                          "the RIP may act on instead of showing; it is written with %3")
        .arg(controls.size() == 1 ? QString() : QStringLiteral("s"), codePoints(controls),
            controls.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"));
}

QString notPlainDecimal(const QString &label, const QString &value)
{
    const bool decimalComma
        = value.contains(u',') && plainDecimal(QString(value).replace(u',', u'.'));
    return QStringLiteral("%1 \"%2\" is not a plain decimal number%3")
        .arg(label, value, decimalComma ? QStringLiteral(" (it has a decimal comma)") : QString());
}

// Where the database holds a name: "line 12 (50,60,40)", or every line of it, "lines 2
// (7,8,9), 4 (1,2,3) and 9 (1,2,3)", since the RIP may match any of them.
QString existingLines(const std::vector<ExistingRecord> &records)
{
    const auto lineOf = [](const ExistingRecord &record) {
        return QStringLiteral("%1 (%2)").arg(record.line).arg(record.values);
    };
    if (records.size() == 1)
        return QStringLiteral("line ") + lineOf(records.front());
    QStringList lines;
    for (const ExistingRecord &record : records)
        lines.append(lineOf(record));
    const QString last = lines.takeLast();
    return QStringLiteral("lines %1 and %2").arg(lines.join(QStringLiteral(", ")), last);
}

// The ΔE2000 is to the values of the first line, the one a replacement takes.
QString existingNameWarning(
    const std::vector<ExistingRecord> &records, const std::optional<LabValues> &lab)
{
    const ExistingRecord &existing = records.front();
    QString difference;
    if (existing.lab && lab)
        difference = QStringLiteral("\u0394E2000 to the new values %1")
                         .arg(deltaE2000(*existing.lab, *lab), 0, 'f', 2);
    else if (lab)
        difference = QStringLiteral("no \u0394E2000, since the values there are not plain "
                                    "decimal numbers");
    else if (existing.lab)
        difference = QStringLiteral("no \u0394E2000, since the new values are not plain "
                                    "decimal numbers");
    else
        difference = QStringLiteral("no \u0394E2000, since neither the values there nor the "
                                    "new ones are plain decimal numbers");
    return QStringLiteral("the database already holds this name on %1, so the RIP matches only "
                          "one of them; %2")
        .arg(existingLines(records), difference);
}

struct Range {
    const char *label;
    double lowest;
    double highest;
    const char *words;
};

constexpr std::array<Range, 3> surfaceRanges { {
    { "L*", 0, 100, "outside 0 to 100" },
    { "a*", -128, 128, "beyond \u00B1128" },
    { "b*", -128, 128, "beyond \u00B1128" },
} };

} // namespace

QString asWritten(const QString &text, TextEncoding encoding)
{
    // Every encoding holds ASCII, and most names are ASCII: no round trip for them.
    if (isAscii(text))
        return text;
    switch (encoding) {
    case TextEncoding::DefaultCodePage:
        if (!DefaultCodePage::isUtf8())
            return DefaultCodePage::decode(DefaultCodePage::encode(text));
        [[fallthrough]];
    case TextEncoding::Utf8:
        // An unpaired surrogate has no UTF-8 form.
        return QString::fromUtf8(text.toUtf8());
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        // Written code unit for code unit.
        return text;
    }
    Q_UNREACHABLE();
}

void RecordChecker::reserve(qsizetype rows)
{
    m_firstLines.reserve(rows);
}

// Names and rows let go are spooled in the temporary folder: a check of a million names holds
// a few megabytes of them.
RecordChecker::RecordChecker(RecordForm form, TextEncoding encoding, Rows rowsAre, qsizetype rows,
    const ExistingRecords *existing)
    : m_format(&RecordFormat::of(form))
    , m_encoding(encoding)
    , m_rowsAre(rowsAre)
    , m_existing(existing)
    , m_firstLines(QDir::tempPath())
    , m_letGoRows(QDir::tempPath())
{
    reserve(rows);
}

void RecordChecker::checkRow(const ColourRow &colourRow)
{
    const QString &line = colourRow.line;
    const qint64 fileLine = colourRow.fileLine;
    const QStringList &fields = colourRow.fields();
    const QString &name = fields.at(0);
    m_row = { fileLine, m_records, name, QString() };
    // The split drops the blanks in front of the name; what follows is the row's own.
    const QStringView row = QStringView(line).sliced(line.indexOf(name));
    if (m_rowsAre == Rows::LetGo) {
        // A line, the name's length, and its UTF-16 code units.
        m_letGoRow.truncate(0);
        SpoolNumbers::append(m_letGoRow, quint64(fileLine));
        SpoolNumbers::append(m_letGoRow, quint64(name.size()));
        m_letGoRows.append(m_letGoRow);
        m_letGoRows.append(QByteArrayView(reinterpret_cast<const char *>(name.utf16()),
            name.size() * qsizetype(sizeof(char16_t))));
    }
    const QString writtenName = checkName(name);
    checkEmptyValue(row);
    checkValues(fields);
    if (m_existing)
        checkExistingName(writtenName, fields);
    // In the order the records made while a file is read get them.
    if (colourRow.nestedNote)
        warn(WarningKind::Nested, *colourRow.nestedNote);
    if (colourRow.notes) {
        for (const QString &note : *colourRow.notes)
            warn(WarningKind::Conditions, note);
    }
    ++m_records;
}

void RecordChecker::noteRecord(qsizetype record, const QString &note, WarningKind kind)
{
    Q_ASSERT(m_rowsAre == Rows::LetGo);
    m_lateNotes.push_back({ record, note, kind });
}

QList<RecordWarning> RecordChecker::takeWarnings()
{
    if (m_lateNotes.empty())
        return std::move(m_warnings);
    // Each note goes after the other warnings of its record, as if it had come with the row.
    std::stable_sort(m_lateNotes.begin(), m_lateNotes.end(),
        [](const LateNote &a, const LateNote &b) { return a.record < b.record; });
    QList<RecordWarning> warnings;
    warnings.reserve(m_warnings.size() + qsizetype(m_lateNotes.size()));
    const std::vector<std::pair<qint64, QString>> rows = rowsOfLateNotes();
    auto row = rows.cbegin();
    auto next = m_warnings.cbegin();
    for (auto note = m_lateNotes.cbegin(); note != m_lateNotes.cend(); ++note) {
        for (; next != m_warnings.cend() && next->record <= note->record; ++next)
            warnings.append(*next);
        if (note != m_lateNotes.cbegin() && std::prev(note)->record != note->record)
            ++row;
        warnings.append({ row->first, note->record, row->second, note->note, note->kind });
    }
    for (; next != m_warnings.cend(); ++next)
        warnings.append(*next);
    m_warnings.clear();
    m_lateNotes.clear();
    return warnings;
}

// The spool is read once, in order, keeping the rows of the notes, sorted by record by now.
std::vector<std::pair<qint64, QString>> RecordChecker::rowsOfLateNotes() const
{
    std::vector<std::pair<qint64, QString>> rows;
    auto note = m_lateNotes.cbegin();
    qsizetype record = 0;
    QByteArray carried;
    m_letGoRows.forEachPiece([&](QByteArrayView piece) {
        if (note == m_lateNotes.cend())
            return;
        carried.append(piece);
        const char *at = carried.constData();
        const char *const end = at + carried.size();
        while (note != m_lateNotes.cend()) {
            const char *start = at;
            const std::optional<quint64> line = SpoolNumbers::take(at, end);
            const std::optional<quint64> units = line ? SpoolNumbers::take(at, end) : std::nullopt;
            const qsizetype bytes = units ? qsizetype(*units) * qsizetype(sizeof(char16_t)) : 0;
            if (!units || end - at < bytes) {
                at = start;
                break;
            }
            if (record == note->record) {
                QString name(qsizetype(*units), Qt::Uninitialized);
                std::memcpy(name.data(), at, size_t(bytes));
                rows.emplace_back(qint64(*line), std::move(name));
                while (note != m_lateNotes.cend() && note->record == record)
                    ++note;
            }
            at += bytes;
            ++record;
        }
        carried.remove(0, at - carried.constData());
    });
    return rows;
}

void RecordChecker::warn(WarningKind kind, const QString &what)
{
    m_row.what = what;
    m_row.kind = kind;
    m_warnings.append(m_row);
}

QString RecordChecker::checkName(const QString &name)
{
    const QString writtenName = asWritten(name, m_encoding);
    if (writtenName != name)
        warn(WarningKind::Encoding, lostCharacters(name, m_encoding));
    if (const std::optional<qint64> firstLine
        = m_firstLines.firstLineOf(writtenName, m_row.fileLine))
        warn(WarningKind::Duplicate,
            QStringLiteral("the name as written, \"%1\", is also that of line %2, so the RIP "
                           "matches only one of them")
                .arg(writtenName)
                .arg(*firstLine));
    for (const auto &[kind, what] : m_format->nameWarnings(name))
        warn(kind, what);
    if (holdsControlCharacter(name))
        warn(WarningKind::Control, controlCharacters(name));
    return writtenName;
}

// Names are compared as the RIP compares them: the same characters once written, exactly.
void RecordChecker::checkExistingName(QStringView writtenName, const QStringList &fields)
{
    if (const std::vector<ExistingRecord> existing = m_existing->findAll(writtenName);
        !existing.empty())
        warn(WarningKind::Held,
            existingNameWarning(existing, labOf(fields.at(1), fields.at(2), fields.at(3))));
}

// The split drops empty fields, so the values after an empty one move up a field.
void RecordChecker::checkEmptyValue(QStringView row)
{
    std::size_t part = 0;
    for (const QStringView text : row.tokenize(u'\t')) {
        if (part > surfaceRanges.size())
            return;
        if (part > 0 && text.trimmed().isEmpty()) {
            warn(WarningKind::Empty,
                QStringLiteral("%1 is empty, so the record takes the values after it "
                               "in its place")
                    .arg(QString::fromLatin1(surfaceRanges[part - 1].label)));
            return;
        }
        ++part;
    }
}

void RecordChecker::checkValues(const QStringList &fields)
{
    for (std::size_t i = 0; i < surfaceRanges.size(); ++i) {
        const Range &range = surfaceRanges[i];
        const QString &value = fields.at(qsizetype(i) + 1);
        const std::optional<double> number = plainDecimal(value);
        if (!number)
            warn(WarningKind::Value, notPlainDecimal(QString::fromLatin1(range.label), value));
        else if (*number < range.lowest || *number > range.highest)
            warn(WarningKind::Range,
                QStringLiteral("%1 %2 is %3, which no surface colour has")
                    .arg(QString::fromLatin1(range.label), value.trimmed(),
                        QString::fromUtf8(range.words)));
    }
}

QList<RecordWarning> checkRecords(const NumberedLines &table, RecordForm form,
    TextEncoding encoding, const RowNotes &notes, RowSelection rows,
    const ExistingRecords *existing, const std::optional<NestedObjectNote> &nested)
{
    RecordChecker checker(form, encoding, RecordChecker::Rows::Kept, table.size(), existing);
    RecordLoop(table, rows, notes, nested).takeTable([&checker](const ColourRow &row) {
        if (row.fields().size() >= 4)
            checker.checkRow(row);
    });
    return checker.takeWarnings();
}

std::future<QList<RecordWarning>> checkRecordsAside(const NumberedLines &table, RecordForm form,
    TextEncoding encoding, const RowNotes &notes, RowSelection rows,
    const ExistingRecords *existing, const std::optional<NestedObjectNote> &nested)
{
    // `nested` is copied: the default one is a temporary.
    return std::async(std::launch::async, [&table, form, encoding, &notes, rows, existing, nested] {
        return checkRecords(table, form, encoding, notes, rows, existing, nested);
    });
}
