#pragma once

#include "base/kalidorerror.h"
#include "table/cxf3/cxf3values.h"
#include "table/cxf3/measuredobject.h"
#include "table/cxf3/measuringconditions.h"
#include "table/cxf3/spotinks.h"
#include "table/sourcerow.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The rows of a colour file handed from the thread that reads it (the producer, a colour
// source) to the thread that uses them meanwhile (the consumer), through a queue of batches, so
// that neither waits on the other for each row and a row need not be kept once it is used. Only
// the producer adds; only the consumer takes.
//
// The producer adds a row's fields as the UTF-8 it read; the consumer's thread makes it a
// SourceRow. So the reading thread, which the whole read waits for, neither allocates nor
// decodes for each row. A text table's lines, decoded as they are read, go in as they are.
//
// The queue is bounded: once the rows waiting in it take `bound` bytes, the producer waits for
// the consumer to take some. A batch is handed over when it holds 512 rows or a quarter of the
// bound, so the rows waiting never take more than the bound unless one batch alone does,
// which takes a row of nearly the bound's size.
//
// For D50 values the producer hands on what each object gives as written, and the consumer
// makes its row as it takes it (see MeasuredRows), so that the sums run beside the scan. The
// queue only carries: it decodes what it carries, and computes nothing.
class RowQueue {
public:
    static constexpr std::size_t defaultBound = std::size_t(4) << 20;

    // A colour's row as a typed source gives it, its texts in UTF-8.
    struct Fields {
        int position = 0;
        qint64 line = 0;
        std::string_view name;
        std::array<std::string_view, 3> values; // L*, a*, b*
        QString origin; // where the values come from, if a rule made them
        QString note; // what its record should warn of
    };

    explicit RowQueue(std::size_t bound = defaultBound);

    // The producer's side. Each waits while the queue is full, and drops the row once the
    // consumer has stopped.
    // A colour's row; the name and the values are kept to one line (see appendAsOneLine).
    void add(const Fields &fields);
    // A row made already: its text "name\tL\tA\tB" in UTF-8, one line, of the colour at
    // `position`, whose values refer to the measuring conditions `conditionsId`.
    void add(int position, qint64 line, std::string_view text, const QString &conditionsId);
    // A text table's line `index` (from 0), as decoded.
    void addLine(int index, const QString &text);
    // The same for an object of which a row of D50 values is to be made; its texts are copied.
    void addMeasured(const MeasuredObject &object);
    // The row of the colour at `position`, added next, notes a colour object nested in it (see
    // SourceRow::nestedNote).
    void noteNested(int position, const QString &note);
    // What a read found once it has gone through the file.
    struct ReadEnd {
        // How many positions the rows' positions count through (a CxF3 collection's
        // children, a text table's lines), for the progress.
        int positions = 0;
        // The colour that could not be read: the read ended there, after the rows before it.
        std::optional<KalidorError> failure {};
        // Of a CxF3 file: the measuring conditions whose TristimulusSpec names another
        // illuminant or observer than D50 with 2° (see ColourObjects), and every set of them,
        // by Id.
        QHash<QString, QString> otherConditions {};
        QHash<QString, MeasuringConditions> conditions {};
        // Of a CxF3 file that holds spot-ink data: its spot inks, or why they cannot be read;
        // null for a file without.
        std::shared_ptr<const SpotInks> spotInks {};
        // What the read passed over that makes no row, told once for the file, in its order:
        // "swatch 3 "Paper" is given in RGB, which states no CIELAB values: it is passed over".
        QStringList notes {};
    };
    // The read went well: the rows added are all there are. Waits as add does.
    void finish(ReadEnd end);
    // The read failed: the rows in the queue are all the consumer gets, and they do not count.
    // Never waits.
    void fail();

    // Makes the row of an object added by addMeasured; nothing when no row is made of it, nor
    // of any object after it.
    using Measure = std::function<std::optional<SourceRow>(const MeasuredObject &)>;
    // The consumer's side: takes every row in the order of the file, waiting for them while
    // the read goes on, and calls `use(row, line)` for each, `line` being its line in the table
    // the host shows, from `firstLine` on (1 below the header line a typed source's table
    // starts with, 0 for a text table's own lines). Objects added by addMeasured become rows
    // through `measure`. Returns the number of rows once the read is over and every row is
    // taken.
    template<class Use>
    qsizetype forEachRow(qsizetype firstLine, Use &&use, const Measure &measure = {})
    {
        qsizetype line = firstLine;
        for (Batch batch = next(Batch()); !batch.entries.empty(); batch = next(std::move(batch))) {
            std::size_t textStart = 0;
            for (const Batch::Entry &entry : batch.entries) {
                std::optional<SourceRow> row = rowOf(batch, entry, textStart, measure);
                textStart = entry.textEnd;
                // From an object whose values could not be made on, there are no more rows.
                if (!row)
                    continue;
                use(std::move(*row), line++);
            }
        }
        return line - firstLine;
    }
    // The consumer takes no more rows: it is done, it failed, or it will never come. The queue
    // is emptied, and a producer waiting for room goes on, dropping every row from then on.
    void stopTaking();
    // Once forEachRow is done: what the read found, if it went well.
    const ReadEnd &end() const { return m_end; }
    const QHash<QString, QString> &otherConditions() const { return m_end.otherConditions; }
    // The most bytes of rows that have waited in the queue at once so far.
    std::size_t mostWaiting() const;

private:
    struct Batch {
        struct Entry {
            int childIndex;
            std::uint32_t conditions; // its index in conditionsIds
            qint64 line;
            std::size_t textEnd; // in texts; the text starts where the previous entry's ends
            // Its index in measured; -1 for a row made, -2 for a line in `lines`.
            std::int32_t measured;
        };
        // An object added by addMeasured: its texts follow one another in `texts` from where its
        // entry's text starts, in the order of `Text`.
        struct Measured {
            enum Text {
                Name,
                L,
                A,
                B,
                StartWavelength,
                Factors,
                X,
                Y,
                Z,
                Ink,
                LesserTint,
                TextCount
            };
            std::array<std::uint32_t, TextCount> ends; // from the start of the entry's text
            bool hasLab;
            bool hasSpectrum;
            bool hasXyz;
            // Indices in conditionsIds of the Lab's, the spectrum's and the XYZ's.
            std::array<std::uint32_t, 3> conditions;
        };
        std::vector<Entry> entries;
        std::string texts;
        // Each measuring-conditions Id once for a run of rows that share it, as they mostly do.
        std::vector<QString> conditionsIds;
        std::vector<Measured> measured;
        // The decoded lines of a text table, and the origins and notes of typed rows, in
        // the order of their entries.
        std::vector<QString> lines;
        std::vector<std::pair<std::size_t, std::array<QString, 2>>> originsAndNotes;
        // The one row of a file that notes a nested object, by its object's child index.
        std::optional<std::pair<int, QString>> nested;

        // The row of `entry`, whose text starts at `textStart`.
        SourceRow row(const Entry &entry, std::size_t textStart) const;
        // The object of `entry`, whose texts start at `textStart`.
        MeasuredObject measuredObject(const Entry &entry, std::size_t textStart) const;
        // The index in conditionsIds of `id`, which is added unless it is there.
        std::uint32_t conditionsIndex(const QString &id);
        // Empties it, keeping the memory it holds.
        void clear();
        // What counts against the bound: the entries too, so that rows without text are
        // bounded as well.
        std::size_t bytes() const
        {
            return texts.size() + entries.size() * sizeof(Entry) + lineBytes;
        }
        std::size_t lineBytes = 0;
    };

    // The row of `entry` of `batch`: as added, or made from the object added; nothing for an
    // object whose values could not be made and all after it.
    std::optional<SourceRow> rowOf(const Batch &batch, const Batch::Entry &entry,
        std::size_t textStart, const Measure &measure);
    // Starts the batch being filled, and hands it over once it is full.
    void startEntry();
    void endEntry();
    // Puts the batch being filled into the queue, waiting for room.
    void handOver();
    // The next rows in document order, waiting for them while the scan goes on; empty once the
    // scan is over and every row is taken. `used`, the batch taken before, is kept for the
    // producer to fill again, so that batches are not allocated (and their pages faulted in)
    // anew.
    Batch next(Batch used);

    std::string m_oneLine; // the producer's: the row add(Fields) makes
    // The consumer's: the next of the batch being taken's lines, and origins and notes.
    std::size_t m_lineTaken = 0;
    std::size_t m_originTaken = 0;
    const std::size_t m_bound;
    const std::size_t m_batchBytes;
    Batch m_filling; // the producer's, not yet handed over
    mutable std::mutex m_mutex;
    std::condition_variable m_rowsReady; // the consumer waits on it
    std::condition_variable m_roomMade; // the producer waits on it
    std::deque<Batch> m_ready;
    std::optional<Batch> m_spare; // a batch taken, for the producer to fill next
    std::size_t m_waiting = 0; // the bytes of m_ready
    std::size_t m_mostWaiting = 0;
    bool m_finished = false;
    bool m_consumerStopped = false;
    ReadEnd m_end;
};
