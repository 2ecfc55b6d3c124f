/*
 * Writes the run report as JSON text. ReportText gathers the text in one buffer and passes it to
 * `write` in pieces of about a mebibyte. writeRunReport reads the spool once, in order. It first
 * sorts the warnings' indices by record, so that a single forward cursor can attach each record's
 * warnings as that record is written. Keys are appended in alphabetical order, with one record to
 * a line. Actions are counted in the totals only when the run finished as Done.
 */
#include "runreport.h"

#include "jsontext.h"
#include "outcomespool.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

// The report's text as it is made, handed on in pieces of about a mebibyte.
class ReportText {
public:
    // `write` is held by reference, so the std::function given must outlive this ReportText. The
    // buffer starts at two pieces, so a full piece plus a usual append fits without growing.
    explicit ReportText(const std::function<void(QByteArrayView)> &write)
        : m_write(write)
        , m_buffer(2 * pieceSize)
    {
    }

    // Room for `size` more bytes; end() then tells how many were written.
    char *room(qsizetype size)
    {
        // Hands on the text once a piece has gathered, or when the request would run past the
        // buffer; m_used is then 0, so any request up to the buffer's size fits.
        if (m_used >= pieceSize || m_used + size > qsizetype(m_buffer.size()))
            flush();
        // Only a request larger than the whole buffer, such as a very long string, grows it; the
        // flush above has already emptied it.
        if (size > qsizetype(m_buffer.size()))
            m_buffer.resize(size);
        // The pointer holds only until the next call to room, which may flush over it or move the
        // buffer.
        return m_buffer.data() + m_used;
    }
    void end(const char *at) { m_used = at - m_buffer.data(); }

    // `size` counts the literal's terminating NUL, so only size - 1 bytes go in: "{\n" has size 3
    // and adds 2 bytes.
    template<std::size_t size> void append(const char (&literal)[size])
    {
        char *out = room(size - 1);
        std::memcpy(out, literal, size - 1);
        end(out + size - 1);
    }
    void appendString(QByteArrayView utf8)
    {
        // Reserves jsonStringRoom bytes for the string as written in JSON and ends where
        // writeJsonString stopped.
        end(writeJsonString(room(jsonStringRoom(utf8.size())), utf8));
    }
    void appendNumber(qint64 number)
    {
        // Any qint64 needs at most 20 characters, 19 digits and a minus sign, so 24 leaves room to
        // spare.
        constexpr qsizetype digits = 24;
        char *out = room(digits);
        // to_chars adds no terminator; ptr is one past the last digit written.
        end(std::to_chars(out, out + digits, number).ptr);
    }
    void flush()
    {
        // An empty buffer is never handed to `write`.
        if (m_used > 0)
            m_write(QByteArrayView(m_buffer.data(), m_used));
        m_used = 0;
    }

private:
    static constexpr qsizetype pieceSize = 1 << 20;

    const std::function<void(QByteArrayView)> &m_write;
    std::vector<char> m_buffer;
    qsizetype m_used = 0;
};

} // namespace

void writeRunReport(OutcomeSpool &records, const QList<RecordWarning> &warnings,
    const QStringList &passedOver, ExitStatus status, const QString &error,
    const std::function<void(QByteArrayView)> &write)
{
    // Only a Done run wrote records; otherwise an "error" key comes first and each action reads
    // "none".
    const bool written = status == ExitStatus::Done;
    // The warnings by record; late ones (conditions listed at the end of a file, names the
    // database holds) join their records here.
    std::vector<qsizetype> byRecord(warnings.size());
    // Indices 0…n-1 are sorted by record, and stable_sort keeps one record's warnings in the order
    // given: records [2, 0, 2] give indices [1, 0, 2].
    std::iota(byRecord.begin(), byRecord.end(), 0);
    std::stable_sort(byRecord.begin(), byRecord.end(),
        [&](qsizetype a, qsizetype b) { return warnings.at(a).record < warnings.at(b).record; });
    // The cursor only moves forward, so the warnings are walked once over the whole run.
    auto warning = byRecord.cbegin();

    // The keys in the order the report has always had them, alphabetical; one record a line.
    ReportText json(write);
    json.append("{\n");
    if (!written) {
        json.append("\"error\":");
        json.appendString(utf8Text(error));
        json.append(",\n");
    }
    json.append("\"passedOver\":[");
    // Each name goes on its own line, with a comma before every one but the first; an empty list
    // gives "[]".
    for (qsizetype i = 0; i < passedOver.size(); ++i) {
        if (i > 0)
            json.append(",");
        json.append("\n");
        json.appendString(utf8Text(passedOver.at(i)));
    }
    if (!passedOver.isEmpty())
        json.append("\n");
    json.append("],\n");
    json.append("\"records\":[");
    // The counts are indexed by the RecordAction's value.
    std::array<qsizetype, 3> counts {};
    // The zero-based index of the spool record being written, compared with each warning's record.
    qsizetype record = 0;
    records.forEach([&](const OutcomeSpool::Record &outcome) {
        if (record > 0)
            json.append(",");
        json.append("\n{\"action\":\"");
        if (!written)
            json.append("none");
        else if (outcome.action == RecordAction::Added)
            json.append("added");
        else if (outcome.action == RecordAction::Replaced)
            json.append("replaced");
        else
            json.append("unchanged");
        json.append("\",\"line\":");
        json.appendNumber(outcome.fileLine);
        json.append(",\"name\":");
        json.appendString(outcome.name);
        // The "source" key is written only when there is one, and it falls between "name" and
        // "values" in alphabetical order.
        if (!outcome.source.isEmpty()) {
            json.append(",\"source\":");
            json.appendString(outcome.source);
        }
        json.append(",\"values\":[");
        json.appendString(outcome.values[0]);
        json.append(",");
        json.appendString(outcome.values[1]);
        json.append(",");
        json.appendString(outcome.values[2]);
        json.append("],\"warnings\":[");
        // Because the indices are sorted, the cursor takes this record's warnings in one run and
        // stops at the first warning for a later record.
        for (bool first = true;
             warning != byRecord.cend() && warnings.at(*warning).record <= record;
             ++warning, first = false) {
            const RecordWarning &told = warnings.at(*warning);
            if (!first)
                json.append(",");
            json.append("{\"kind\":");
            json.appendString(utf8Text(warningKindName(told.kind)));
            json.append(",\"text\":");
            json.appendString(utf8Text(told.what));
            json.append("}");
        }
        json.append("]}");
        // A failed run therefore reports added, replaced and unchanged as 0, while "records" still
        // counts every record.
        if (written)
            ++counts[std::size_t(outcome.action)];
        ++record;
    });
    if (record > 0)
        json.append("\n");
    json.append("],\n");
    json.append("\"status\":");
    // The status is written as its integer value.
    json.appendNumber(int(status));
    json.append(",\n\"totals\":{\"added\":");
    json.appendNumber(counts[std::size_t(RecordAction::Added)]);
    json.append(",\"records\":");
    json.appendNumber(record);
    json.append(",\"replaced\":");
    json.appendNumber(counts[std::size_t(RecordAction::Replaced)]);
    json.append(",\"unchanged\":");
    json.appendNumber(counts[std::size_t(RecordAction::Unchanged)]);
    json.append(",\"warnings\":");
    // The count of every warning given, not of those written into records.
    json.appendNumber(warnings.size());
    json.append("}\n}\n");
    // Hands on whatever remains below a full piece.
    json.flush();
}
