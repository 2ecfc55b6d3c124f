#include "cgatssource.h"

#include "base/inputfile.h"
#include "table/cgats/cgatslayout.h"
#include "table/cgats/cgatsrows.h"
#include "table/rowqueue.h"
#include "table/sourcereading.h"

namespace {

// A data format opens within a file's first lines; its header rarely takes a kilobyte.
constexpr qint64 judgedBytes = 16 * 1024;

} // namespace

QString CgatsSource::kindAndTest() const
{
    return QStringLiteral("a CGATS file (no BEGIN_DATA_FORMAT, END_DATA_FORMAT and BEGIN_DATA "
                          "lines in its first 16 KB)");
}

SourceVerdict CgatsSource::judge(
    const InputFile &file, const ReadOptions &, const std::atomic<bool> &) const
{
    QByteArray start(std::min(file.size(), judgedBytes), Qt::Uninitialized);
    start.resize(qsizetype(std::max<qint64>(0, file.readAt(0, start.data(), start.size()))));
    return { startsCgatsData(start), {}, 0, false };
}

qsizetype CgatsSource::expectedRows(const InputFile &file) const
{
    // A row of a name and Lab values; with a spectrum, some 300 bytes.
    return qsizetype(file.size() / 100);
}

void CgatsSource::read(const InputFile &file, RowQueue &rows, const ReadOptions &,
    const std::atomic<bool> &stopRequested) const
{
    readIntoRows(file, rows, [&] { rows.finish({ readCgatsRows(file, rows, stopRequested) }); });
}
