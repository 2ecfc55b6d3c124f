/*
 * Hands a colour file's rows from the reading thread to the consumer's thread in batches. The
 * reader fills one batch whose entries keep their texts back to back in one byte buffer, and hands
 * it over once it holds batchSize entries or a quarter of the bound in bytes. Handing over waits
 * under the mutex while the waiting bytes would pass the bound, unless the queue is empty, so a
 * slow consumer holds the reader back. The consumer takes batches through next, giving back the
 * one it used so its buffers serve the reader again, and turns each entry into a row through
 * rowOf, in order. finish or fail wakes a consumer waiting for rows, and stopTaking wakes a reader
 * waiting for room and makes it drop what it hands over.
 */
#include "rowqueue.h"

#include "table/onelinetext.h"

#include <algorithm>
#include <utility>

namespace {

// Large enough that handing over costs nothing beside the scan, small enough that the consumer
// keeps up and few rows wait.
constexpr std::size_t batchSize = 512;

// Room for the texts of a batch of rows of usual length, so that filling it seldom grows it.
constexpr std::size_t batchTextSize = batchSize * 64;

} // namespace

// A batch is handed over at a quarter of the bound, so about four full batches may wait: with a
// bound of 4000 bytes, a batch goes at 1000.
RowQueue::RowQueue(std::size_t bound)
    : m_bound(bound)
    , m_batchBytes(bound / 4)
{
}

void RowQueue::add(const Fields &fields)
{
    // One buffer is reused for every row, so that building a row seldom allocates.
    std::string &row = m_oneLine;
    row.clear();
    appendAsOneLine(row, fields.name);
    for (std::string_view value : fields.values) {
        row += '\t';
        appendAsOneLine(row, value);
    }
    // Origin and note are kept apart, only for rows that have either, keyed by the index this
    // row's entry is about to take.
    if (!fields.origin.isEmpty() || !fields.note.isEmpty())
        m_filling.originsAndNotes.push_back(
            { m_filling.entries.size(), { fields.origin, fields.note } });
    // A row built from fields names no measuring conditions.
    add(fields.position, fields.line, row, QString());
}

void RowQueue::addLine(int index, const QString &text)
{
    startEntry();
    m_filling.lines.push_back(text);
    m_filling.lineBytes += std::size_t(text.size()) * sizeof(QChar);
    m_filling.entries.push_back({ index, 0, qint64(index) + 1, m_filling.texts.size(), -2 });
    endEntry();
}

void RowQueue::add(int childIndex, qint64 line, std::string_view text, const QString &conditionsId)
{
    startEntry();
    std::vector<QString> &ids = m_filling.conditionsIds;
    // Only a change from the previous row's id adds one: ids a, a, b give the list [a, b] and the
    // indices 0, 0, 1.
    if (ids.empty() || ids.back() != conditionsId)
        ids.push_back(conditionsId);
    m_filling.texts.append(text);
    m_filling.entries.push_back(
        { childIndex, std::uint32_t(ids.size() - 1), line, m_filling.texts.size(), -1 });
    endEntry();
}

void RowQueue::addMeasured(const MeasuredObject &object)
{
    using Measured = Batch::Measured;
    startEntry();
    Measured measured {};
    const std::size_t start = m_filling.texts.size();
    // Each end counts from the start of this object's texts: a name "Red" and an L of "50" give
    // ends 3 and 5.
    const auto append = [&](Measured::Text text, std::string_view bytes) {
        m_filling.texts.append(bytes);
        measured.ends[text] = std::uint32_t(m_filling.texts.size() - start);
    };
    const auto appendValues
        = [&](const std::optional<MeasuredObject::Values> &values, Measured::Text first) {
              for (int i = 0; i < 3; ++i)
                  append(Measured::Text(first + i), values ? values->texts[i] : std::string_view());
          };
    // An absent value still appends an empty text, so every end follows the one before it; the has
    // flags below tell absent from empty.
    append(Measured::Name, object.name);
    appendValues(object.lab, Measured::L);
    append(Measured::StartWavelength,
        object.spectrum ? object.spectrum->startWavelength : std::string_view());
    append(Measured::Factors, object.spectrum ? object.spectrum->factors : std::string_view());
    appendValues(object.xyz, Measured::X);
    append(Measured::Ink, object.ink);
    append(Measured::LesserTint, object.lesserTint);
    measured.hasLab = object.lab.has_value();
    measured.hasSpectrum = object.spectrum.has_value();
    measured.hasXyz = object.xyz.has_value();
    measured.conditions = { m_filling.conditionsIndex(
                                object.lab ? *object.lab->conditionsId : QString()),
        m_filling.conditionsIndex(object.spectrum ? *object.spectrum->conditionsId : QString()),
        m_filling.conditionsIndex(object.xyz ? *object.xyz->conditionsId : QString()) };
    m_filling.measured.push_back(measured);
    // A measured index of 0 or more is this object's place in `measured`.
    m_filling.entries.push_back({ object.childIndex, 0, object.line, m_filling.texts.size(),
        std::int32_t(m_filling.measured.size() - 1) });
    endEntry();
}

void RowQueue::noteNested(int childIndex, const QString &note)
{
    // The row added next goes into the batch being filled, and the note with it.
    m_filling.nested.emplace(childIndex, note);
}

// A batch given back by the consumer keeps its buffers, so only the first entry of a batch
// reserves room.
void RowQueue::startEntry()
{
    if (m_filling.entries.empty()) {
        m_filling.entries.reserve(batchSize);
        m_filling.texts.reserve(batchTextSize);
    }
}

void RowQueue::endEntry()
{
    // Whichever limit is reached first hands the batch over.
    if (m_filling.entries.size() >= batchSize || m_filling.bytes() >= m_batchBytes)
        handOver();
}

void RowQueue::finish(ReadEnd end)
{
    // The last partial batch is handed over before the end is stored, so the consumer takes every
    // row before it sees the queue finished.
    if (!m_filling.entries.empty())
        handOver();
    std::unique_lock lock(m_mutex);
    m_end = std::move(end);
    m_finished = true;
    lock.unlock();
    m_rowsReady.notify_one();
}

// Marks the queue finished without storing an end, so a waiting consumer wakes and next gives it
// an empty batch.
void RowQueue::fail()
{
    std::unique_lock lock(m_mutex);
    m_finished = true;
    lock.unlock();
    m_rowsReady.notify_one();
}

void RowQueue::handOver()
{
    // Counted before the lock, as the batch being filled is the reading thread's alone.
    const std::size_t bytes = m_filling.bytes();
    std::unique_lock lock(m_mutex);
    // One batch always fits into an empty queue, however large its rows.
    m_roomMade.wait(
        lock, [&] { return m_consumerStopped || m_ready.empty() || m_waiting + bytes <= m_bound; });
    // Once the consumer has stopped, nothing is waited for and each batch is dropped, so a stopped
    // read never blocks here.
    if (m_consumerStopped) {
        // Cleared rather than handed on, so that its memory serves the next rows.
        m_filling.clear();
        return;
    }
    m_ready.push_back(std::exchange(m_filling, {}));
    // The batch the consumer gave back, if any, is the next to fill, with the capacity it already
    // has.
    if (m_spare) {
        m_filling = std::move(*m_spare);
        m_spare.reset();
    }
    m_waiting += bytes;
    // The most bytes that ever waited at once, which mostWaiting reports.
    m_mostWaiting = std::max(m_mostWaiting, m_waiting);
    lock.unlock();
    m_rowsReady.notify_one();
}

void RowQueue::stopTaking()
{
    std::unique_lock lock(m_mutex);
    m_consumerStopped = true;
    // Cleared in place: an empty deque to swap with would be allocated, and this must not
    // throw, since it runs as the consumer's thread unwinds.
    m_ready.clear();
    m_waiting = 0;
    lock.unlock();
    // Wakes the reading thread if it waits for room in handOver.
    m_roomMade.notify_one();
}

std::size_t RowQueue::mostWaiting() const
{
    const std::lock_guard lock(m_mutex);
    return m_mostWaiting;
}

std::optional<SourceRow> RowQueue::rowOf(
    const Batch &batch, const Batch::Entry &entry, std::size_t textStart, const Measure &measure)
{
    std::optional<SourceRow> row;
    // Lines are taken in entry order, so the batch's next line is this entry's.
    if (entry.measured == -2) {
        row = SourceRow { entry.childIndex, entry.line, batch.lines[m_lineTaken++], QString(),
            QString(), QString(), QString() };
    } else if (entry.measured == -1) {
        row = batch.row(entry, textStart);
        // Entries are taken in order, so the next of a batch's origins and notes, if any, is
        // the one to look at.
        if (m_originTaken < batch.originsAndNotes.size()
            && batch.originsAndNotes[m_originTaken].first
                == std::size_t(&entry - batch.entries.data())) {
            row->origin = batch.originsAndNotes[m_originTaken].second[0];
            row->note = batch.originsAndNotes[m_originTaken].second[1];
            ++m_originTaken;
        }
    } else {
        // An object for D50 values becomes a row through `measure`; when that gives none, so does
        // this.
        row = measure(batch.measuredObject(entry, textStart));
        if (!row)
            return std::nullopt;
    }
    // Only the row whose childIndex noteNested named in this batch gets the note.
    if (batch.nested && batch.nested->first == entry.childIndex)
        row->nestedNote = batch.nested->second;
    return row;
}

MeasuredObject RowQueue::Batch::measuredObject(const Entry &entry, std::size_t textStart) const
{
    using Text = Measured::Text;
    const Measured &made = measured[std::size_t(entry.measured)];
    const auto text = [&](Text which) {
        // Each text ends where the next begins, counted from textStart; the name starts at 0.
        const std::size_t start = which == Measured::Name ? 0 : made.ends[which - 1];
        return std::string_view(texts.data() + textStart + start, made.ends[which] - start);
    };
    const auto values = [&](Text first, std::uint32_t conditions) {
        return MeasuredObject::Values { { text(first), text(Text(first + 1)),
                                            text(Text(first + 2)) },
            &conditionsIds[conditions] };
    };
    MeasuredObject object;
    object.childIndex = entry.childIndex;
    object.line = entry.line;
    object.name = text(Measured::Name);
    if (made.hasLab)
        object.lab = values(Measured::L, made.conditions[0]);
    if (made.hasSpectrum)
        object.spectrum = MeasuredObject::Spectrum { text(Measured::StartWavelength),
            text(Measured::Factors), &conditionsIds[made.conditions[1]] };
    if (made.hasXyz)
        object.xyz = values(Measured::X, made.conditions[2]);
    object.ink = text(Measured::Ink);
    object.lesserTint = text(Measured::LesserTint);
    return object;
}

std::uint32_t RowQueue::Batch::conditionsIndex(const QString &id)
{
    // A file names few sets of conditions.
    const auto found = std::find(conditionsIds.cbegin(), conditionsIds.cend(), id);
    if (found != conditionsIds.cend())
        return std::uint32_t(found - conditionsIds.cbegin());
    conditionsIds.push_back(id);
    return std::uint32_t(conditionsIds.size() - 1);
}

SourceRow RowQueue::Batch::row(const Entry &entry, std::size_t textStart) const
{
    // The entry's text runs from textStart, the previous entry's textEnd, up to its own, and is
    // decoded from UTF-8.
    return { entry.childIndex, entry.line,
        QString::fromUtf8(texts.data() + textStart, qsizetype(entry.textEnd - textStart)),
        conditionsIds[entry.conditions], QString(), QString(), QString() };
}

void RowQueue::Batch::clear()
{
    entries.clear();
    texts.clear();
    conditionsIds.clear();
    measured.clear();
    lines.clear();
    originsAndNotes.clear();
    lineBytes = 0;
    nested.reset();
}

RowQueue::Batch RowQueue::next(Batch used)
{
    used.clear();
    std::unique_lock lock(m_mutex);
    // A batch whose text buffer has capacity goes back as the spare, replacing any spare the
    // reader has not yet taken.
    if (used.texts.capacity() > 0)
        m_spare = std::move(used);
    m_rowsReady.wait(lock, [this] { return !m_ready.empty() || m_finished; });
    // The queue is empty here only once the read has finished and every batch has been taken, so
    // an empty batch tells the consumer that the rows are over.
    if (m_ready.empty())
        return {};
    Batch batch = std::move(m_ready.front());
    m_ready.pop_front();
    // Both counts restart with each batch, as rowOf reads lines and origins in entry order.
    m_lineTaken = 0;
    m_originTaken = 0;
    // Frees the batch's bytes from the bound and wakes a reader that waits for room.
    m_waiting -= batch.bytes();
    lock.unlock();
    m_roomMade.notify_one();
    return batch;
}
