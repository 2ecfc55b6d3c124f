/*
 * Lets a tab-separated colour table, whose header line may be on any line, serve as a colour
 * source. judge goes by whether the file holds the header line, and expectedRows guesses the row
 * count from the file's size. read hands each decoded line to the row queue as it is, inside
 * readIntoRows, so that anything thrown fails the queue before it leaves.
 */
#include "texttablesource.h"

#include "base/inputfile.h"
#include "base/inputfiledevice.h"
#include "base/kalidorerror.h"
#include "table/filetype.h"
#include "table/linereader.h"
#include "table/rowqueue.h"
#include "table/sourcereading.h"

#include <limits>

QString TextTableSource::kindAndTest() const
{
    return QStringLiteral("a colour table (no line \"Name\\tL*\\ta*\\tb*\")");
}

SourceVerdict TextTableSource::judge(
    const InputFile &file, const ReadOptions &, const std::atomic<bool> &stopRequested) const
{
    return { holdsHeaderLine(file, stopRequested) };
}

// About 40 bytes a line, so a 4000-byte file is expected to give 100 rows.
qsizetype TextTableSource::expectedRows(const InputFile &file) const
{
    // A name and three values with their tabs and line end.
    return qsizetype(file.size() / 40);
}

void TextTableSource::read(const InputFile &file, RowQueue &rows, const ReadOptions &,
    const std::atomic<bool> &stopRequested) const
{
    readIntoRows(file, rows, [&] {
        InputFileDevice device(file);
        LineReader reader(device);
        QString line;
        int index = 0;
        for (; !stopRequested && reader.readLine(line); ++index) {
            // A line's index counts its progress; no table that fits in memory comes near.
            if (index == std::numeric_limits<int>::max())
                throw KalidorError(QStringLiteral("it holds more lines than a table can"));
            rows.addLine(index, line);
        }
        // A stop request also ends the loop and reaches finish, so the positions are the lines
        // read up to then.
        rows.finish({ index });
    });
}
