// Opening a colour file opens it once and reads it on two threads at once:
//
//   the calling thread                          the reading thread
//   asks the sources, in the order of their     the first source that reads the file by a
//   list, whether they read the file; a         test of its start (a CxF3 file's root line)
//   source whose test needs the whole file      reads it at once, as it would if chosen:
//   (the text table's header line) is asked     its rows go into a RowQueue, which holds
//   on a third thread meanwhile                 them as UTF-8 and waits while it is full
//   another source reads it: stops the read
//   and starts that source's instead
//   takes the rows from the queue       <----   the source reads the file, handing on rows
//   (the consumer: keeps them for the table,
//   makes and checks records)
//   then makes the table (appendSourceRows,
//   ReadCxF3File for a CxF3 file)
//
// A row is made and used on the calling thread alone; the reading thread neither decodes nor
// allocates for a row. What a read gave, or its failure, counts only when its source is chosen.
//
// For D50 values a CxF3 file's reading thread hands on what each object gives as written, and the
// calling thread makes its row (the sums, the adaptation) as it takes it. The measuring
// conditions come last in a CxF3 file, so the rows are made as if it listed none; when its
// conditions change any row, the consumer forgets them and the open file is read once more, with
// them known.
//
// A CxF3 file's spot inks (CxF/X-4) come after its objects too: the first reading hands on every
// object and notes the inks as it meets them (RowQueue::ReadEnd::spotInks). The consumer then
// forgets its rows and the open file is read once more with the inks and the measuring
// conditions known:
//
//   takes the rows, each an ink named by   <----   reads only the objects an ObjectRef names,
//   its SpotInkName, and makes their D50           holds the inks' solids, and once the objects
//   values as for any CxF3 object                  are read hands them on in the order of the
//                                                  inks; fails on an ObjectRef naming no object
//
// A file whose root line is not found but whose bytes name the spot-ink namespace is read on
// trial (SourceVerdict::onTrial): unless its first reading finds spot inks, it is not
// recognised.

#include "opencolourtable.h"

#include "base/inputfile.h"
#include "base/kalidorerror.h"
#include "base/loopobserver.h"
#include "table/coloursources.h"
#include "table/colourtable.h"
#include "table/cxf3/colourobjects.h"
#include "table/cxf3/cxf3source.h"
#include "table/cxf3/measuredrows.h"
#include "table/cxf3/readcxf3file.h"
#include "table/rowconsumer.h"
#include "table/rowqueue.h"
#include "table/sourcerowsview.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QStringList>

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Why a path that names no regular file is passed over; empty when it names one.
QString whyNotAFile(const QFileInfo &info)
{
    if (!info.exists())
        return QStringLiteral("no such file");
    if (info.isDir())
        return QStringLiteral("is a folder, not a colour table");
    if (!info.isFile())
        return QStringLiteral("is not a regular file");
    return QString();
}

OpenedTable notRecognised(const QString &path, const QString &reason, qint64 line = 0)
{
    OpenedTable table;
    table.notRecognisedReason = KalidorError::at(path, reason, line).text();
    return table;
}

// "neither a, b nor c": what every source tests for.
QString noSourceReads(const std::vector<const ColourSource *> &sources)
{
    QStringList kinds;
    for (const ColourSource *source : sources)
        kinds << source->kindAndTest();
    const QString last = kinds.takeLast();
    return kinds.isEmpty() ? last
                           : QStringLiteral("neither %1 nor %2").arg(kinds.join(u", "), last);
}

OpenedTable notRecognised(const QString &path, const std::vector<const ColourSource *> &sources,
    const std::vector<SourceVerdict> &verdicts)
{
    // A file that comes near a kind is told what keeps it from being read as that kind.
    for (const SourceVerdict &verdict : verdicts) {
        if (!verdict.nearMiss.isEmpty()) {
            OpenedTable table = notRecognised(path, verdict.nearMiss, verdict.line);
            table.readWithOptIn = verdict.readWithOptIn;
            return table;
        }
    }
    OpenedTable table = notRecognised(path, noSourceReads(sources));
    for (const SourceVerdict &verdict : verdicts)
        table.readWithOptIn = table.readWithOptIn || verdict.readWithOptIn;
    return table;
}

// Without a consumer of its own, the opening keeps every row for the table.
class NoConsumer final : public RowConsumer {
public:
    void take(const SourceRow &, qsizetype) override { }
};

// One source reading the file on a thread of its own into a queue of its own.
class Reading {
public:
    Reading(const ColourSource &source, const InputFile &file, const ReadOptions &options,
        const RowConsumer &consumer, std::optional<QHash<QString, MeasuringConditions>> known = {})
        : m_source(source)
        , m_rows(consumer.queueBound())
    {
        if (options.values == Cxf3Values::D50 || options.spotInks)
            m_measured.emplace(file.path(), std::move(known));
        m_done = std::async(std::launch::async,
            [this, &file, options] { m_source.read(file, m_rows, options, m_stopRequested); });
    }
    // However the opening ends, the read stops at its next chunk or row and is waited for
    // before what it uses goes; once it is over, this changes nothing.
    ~Reading() { stop(); }
    Reading(const Reading &) = delete;
    Reading &operator=(const Reading &) = delete;

    const ColourSource &source() const { return m_source; }
    RowQueue &rows() { return m_rows; }
    // The row of an object for D50 values, made on the calling thread as it is taken.
    std::optional<SourceRow> measure(const MeasuredObject &object)
    {
        const std::optional<MeasuredRow> made = m_measured->row(object);
        if (!made)
            return std::nullopt;
        return SourceRow { object.childIndex, object.line, made->text, made->conditionsId,
            made->source, made->note, QString(), made->tintNote };
    }
    // Once every row is taken: the D50 rows were made as if the file listed no measuring
    // conditions, and its conditions change them (see MeasuredRows::voidedBy). The file is to
    // be read again, with `rows().end().conditions` known.
    bool mustBeReadAgain() const
    {
        return m_measured && m_measured->voidedBy(m_rows.end().conditions);
    }
    // Once every row is taken: why the D50 values of an object could not be made, if they
    // could not; no row was made from it on.
    std::optional<KalidorError> measuredFailure() const
    {
        return m_measured ? m_measured->failure() : std::nullopt;
    }
    void stop()
    {
        m_stopRequested = true;
        m_rows.stopTaking();
        if (m_done.valid())
            m_done.wait();
    }
    // Once every row is taken: throws what the read threw.
    void end() { m_done.get(); }

private:
    const ColourSource &m_source;
    std::optional<MeasuredRows> m_measured; // the calling thread's alone
    RowQueue m_rows;
    std::atomic<bool> m_stopRequested { false };
    std::future<void> m_done;
};

// What the opening keeps of the rows for the table: a text table's lines as they are, or a
// typed source's rows.
struct KeptRows {
    NumberedLines lines;
    ColourObjects rows;
};

// Takes every row of `reading` into `consumer` and, with `keep`, into `kept`.
void takeRows(Reading &reading, RowConsumer &consumer, bool keep, KeptRows &kept)
{
    const bool headerLine = reading.source().writesHeaderLine();
    if (headerLine)
        consumer.take(SourceRow { 0, 0, ColourTable::headerLine() }, 0);
    reading.rows().forEachRow(
        headerLine ? 1 : 0,
        [&](SourceRow &&row, qsizetype line) {
            consumer.take(row, line);
            if (!keep)
                return;
            if (headerLine)
                kept.rows.rows.push_back(std::move(row));
            else
                kept.lines.append(std::move(row.text), row.line);
        },
        [&reading](const MeasuredObject &object) { return reading.measure(object); });
    consumer.finish(reading.rows());
    reading.end();
}

} // namespace

OpenedTable openColourTable(const QString &path, XmlDocument &document, LoopObserver &observer,
    const ReadOptions &options, RowConsumer *consumer)
{
    const QString notAFile = whyNotAFile(QFileInfo(path));
    if (!notAFile.isEmpty())
        return notRecognised(path, notAFile);

    // Every reading below reads this one open file, so that all of them read the same file
    // even if the path names another meanwhile.
    const InputFile file(path);
    observer.showProgress();
    NoConsumer keepAll;
    RowConsumer &taker = consumer ? *consumer : keepAll;

    const std::vector<const ColourSource *> &sources = colourSources();
    std::vector<SourceVerdict> verdicts(sources.size());
    // A source that judges the whole file is asked on a thread of its own; once one says it
    // reads the file, the sources after it need not finish their verdicts (`notNeeded`).
    // Declared after the file and before the reading, so that they are waited for before
    // either goes.
    std::vector<std::atomic<bool>> notNeeded(sources.size());
    std::vector<std::future<SourceVerdict>> asked(sources.size());
    std::unique_ptr<Reading> reading;
    std::size_t chosen = sources.size();
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (sources[i]->judgesWholeFile()) {
            asked[i] = std::async(std::launch::async, [&, i] {
                SourceVerdict verdict = sources[i]->judge(file, options, notNeeded[i]);
                if (verdict.reads) {
                    for (std::size_t later = i + 1; later < sources.size(); ++later)
                        notNeeded[later] = true;
                }
                return verdict;
            });
            continue;
        }
        verdicts[i] = sources[i]->judge(file, options, notNeeded[i]);
        if (verdicts[i].reads) {
            chosen = i;
            // Read at once, as the file most likely is what it starts like.
            reading = std::make_unique<Reading>(*sources[i], file, options, taker);
            break;
        }
    }
    // A source before the one reading, or before the end of the list, may read the file still.
    for (std::size_t i = 0; i < chosen; ++i) {
        if (!asked[i].valid())
            continue;
        verdicts[i] = asked[i].get();
        if (verdicts[i].reads) {
            chosen = i;
            reading.reset();
            reading = std::make_unique<Reading>(*sources[i], file, options, taker);
        }
    }
    if (!reading)
        return notRecognised(path, sources, verdicts);

    KeptRows kept;
    if (!consumer && !reading->source().writesHeaderLine())
        kept.lines.reserve(reading->source().expectedRows(file));
    bool namedColours = reading->source().rowsAreNamedColours();
    taker.expectRows(reading->source().expectedRows(file), namedColours);
    takeRows(*reading, taker, !consumer, kept);
    const std::shared_ptr<const SpotInks> spotInks = reading->rows().end().spotInks;
    if (spotInks) {
        if (spotInks->failure)
            throw *spotInks->failure;
        // The spot inks come after the objects: the file is read again for their solids alone,
        // each a named colour.
        ReadOptions inkOptions = options;
        inkOptions.spotInks = spotInks;
        QHash<QString, MeasuringConditions> conditions = reading->rows().end().conditions;
        taker.restart();
        namedColours = true;
        taker.expectRows(qsizetype(spotInks->inks.size()), namedColours);
        kept = {};
        reading = std::make_unique<Reading>(
            reading->source(), file, inkOptions, taker, std::move(conditions));
        takeRows(*reading, taker, !consumer, kept);
    } else if (verdicts[chosen].onTrial) {
        verdicts[chosen].reads = false;
        return notRecognised(path, sources, verdicts);
    } else if (reading->mustBeReadAgain()) {
        // The rows were made before the measuring conditions that change them were read.
        QHash<QString, MeasuringConditions> conditions = reading->rows().end().conditions;
        taker.restart();
        kept = {};
        reading = std::make_unique<Reading>(
            reading->source(), file, options, taker, std::move(conditions));
        takeRows(*reading, taker, !consumer, kept);
    }
    OpenedTable table;
    table.source = &reading->source();
    table.passedOver = reading->rows().end().notes;
    table.rowsAreNamedColours = namedColours;
    if (const std::optional<KalidorError> failure = reading->measuredFailure())
        throw *failure;
    if (table.isTextTable()) {
        table.lines = std::move(kept.lines);
        return table;
    }
    const RowQueue::ReadEnd &end = reading->rows().end();
    ColourObjects &rows = kept.rows;
    rows.childCount = end.positions;
    rows.failure = end.failure;
    rows.otherConditions = end.otherConditions;
    table.lines = dynamic_cast<const Cxf3Source *>(table.source)
        ? ReadCxF3File(document, path, observer, &table.rowNotes, &rows, &table.nestedObject)
        : appendSourceRows(rows, observer, &table.rowNotes, &table.nestedObject);
    return table;
}
