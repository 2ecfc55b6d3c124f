/*
 * Presents an Adobe Swatch Exchange file as a colour source. judge recognises the file by its
 * first four bytes, and expectedRows estimates a row count from the file's size. read wraps
 * readAseSwatches in readIntoRows and hands each Lab swatch to the queue as a row of three value
 * texts. Swatches of other models are gathered as notes, which are passed on with the queue's
 * finish.
 */
#include "asesource.h"

#include "aseswatches.h"
#include "base/inputfile.h"
#include "base/kalidorerror.h"
#include "colorimetry/fewestdecimals.h"
#include "table/rowqueue.h"
#include "table/sourcereading.h"

#include <QStringList>

#include <array>
#include <string_view>

using namespace Qt::StringLiterals;

QString AseSource::kindAndTest() const
{
    return u"an Adobe Swatch Exchange file (no \"ASEF\" at its start)"_s;
}

SourceVerdict AseSource::judge(
    const InputFile &file, const ReadOptions &, const std::atomic<bool> &) const
{
    // A file shorter than four bytes reads fewer bytes than asked for, so it is judged not to be
    // one.
    char mark[4];
    return { file.readAt(0, mark, sizeof mark) == sizeof mark
        && QByteArrayView(mark, sizeof mark) == "ASEF" };
}

// This is only an estimate: a 4000-byte file gives 100 rows.
qsizetype AseSource::expectedRows(const InputFile &file) const
{
    // A swatch with a short name: its block header, name, model, three values and kind.
    return qsizetype(file.size() / 40);
}

void AseSource::read(const InputFile &file, RowQueue &rows, const ReadOptions &,
    const std::atomic<bool> &stopRequested) const
{
    readIntoRows(file, rows, [&] {
        QStringList passedOver;
        const int swatches = readAseSwatches(
            file,
            [&](const AseSwatch &swatch) {
                // A swatch of another model makes no row, but it still counts among the positions
                // given at finish, because readAseSwatches counts every colour entry.
                if (swatch.model != AseModel::Lab) {
                    passedOver.append(u"swatch %1 \"%2\" is given in %3, which states no CIELAB "
                                      "values: it is passed over"_s.arg(swatch.number)
                                          .arg(swatch.name, aseModelName(swatch.model)));
                    return;
                }
                // The file states no white; its Lab is taken as D50, as the records' is.
                const std::array<QString, 3> texts = fewestDecimalTexts(
                    { double(swatch.values[0]) * 100, swatch.values[1], swatch.values[2] });
                const QByteArray name = swatch.name.toUtf8();
                const std::array<QByteArray, 3> values
                    = { texts[0].toLatin1(), texts[1].toLatin1(), texts[2].toLatin1() };
                // The byte arrays live only until this callback returns, so the views handed to
                // rows.add are valid only while that call runs.
                const auto view = [](const QByteArray &bytes) {
                    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
                };
                // The row's first number is the swatch's index from 0 and its line is the number
                // from 1, so swatch 3 gives 2 and 3.
                rows.add({ swatch.number - 1, swatch.number, view(name),
                    { view(values[0]), view(values[1]), view(values[2]) },
                    u"from the swatch's Lab, taken as D50"_s, {} });
            },
            stopRequested);
        // positions counts every colour entry read, Lab or not. After a stop it counts only the
        // entries read so far.
        rows.finish({ .positions = swatches, .notes = passedOver });
    });
}
