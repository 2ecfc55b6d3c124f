#include "base/spooledbytes.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// Bytes that go to the scratch file once past a megabyte must read back the same, also across
// the place where the file ends and memory begins, and where no file can be made.
class TestSpooledBytes : public QObject {
    Q_OBJECT

private slots:
    void readsBackWhatWasWritten_data();
    void readsBackWhatWasWritten();
    void clearedSpoolTakesNewBytes();
    void aLargeBlockFollowsTheBytesBeforeIt();
};

namespace {

// Bytes that differ from place to place, appended in pieces of uneven sizes.
QByteArray appendUneven(SpooledBytes &spool, qsizetype total)
{
    QByteArray all;
    for (qsizetype piece = 1; all.size() < total; piece = piece * 7 % 65521 + 1) {
        QByteArray bytes(std::min(piece, total - all.size()), Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char((all.size() + i) * 131 % 251);
        spool.append(bytes);
        all += bytes;
    }
    return all;
}

QByteArray allPieces(const SpooledBytes &spool)
{
    QByteArray all;
    spool.forEachPiece([&all](QByteArrayView piece) { all += piece; });
    return all;
}

} // namespace

void TestSpooledBytes::readsBackWhatWasWritten_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<bool>("folderWritable");
    QTest::newRow("few, in memory") << qsizetype(1000) << true;
    QTest::newRow("many, in the file and memory") << qsizetype(3'500'000) << true;
    QTest::newRow("many, no file can be made") << qsizetype(3'500'000) << false;
}

// A block larger than the buffer goes to the file at once, after the bytes held before it.
void TestSpooledBytes::aLargeBlockFollowsTheBytesBeforeIt()
{
    const QTemporaryDir folder;
    SpooledBytes spool(folder.path());
    QByteArray written = appendUneven(spool, 300'000);
    const QByteArray block(1'500'000, 'b');
    spool.append(block);
    written += block;
    spool.append("tail");
    written += "tail";
    QCOMPARE(spool.size(), written.size());
    QVERIFY(allPieces(spool) == written);
    QByteArray read(10, Qt::Uninitialized);
    spool.read(300'000 - 5, read.data(), read.size());
    QVERIFY(read == written.mid(300'000 - 5, 10));
}

void TestSpooledBytes::readsBackWhatWasWritten()
{
    QFETCH(qsizetype, size);
    QFETCH(bool, folderWritable);
    const QTemporaryDir folder;
    // A folder that is not there takes no file, also for root.
    SpooledBytes spool(folderWritable ? folder.path() : folder.filePath(u"missing"_qs));
    const QByteArray written = appendUneven(spool, size);
    QCOMPARE(spool.size(), written.size());
    QVERIFY(allPieces(spool) == written);
    // Reads that start, end and straddle each megabyte's edge.
    for (const qint64 edge : { qint64(0), qint64(1) << 20, qint64(2) << 20, qint64(3) << 20 }) {
        for (const qint64 start : { edge - 3, edge, edge + 5 }) {
            const qint64 length = std::min<qint64>(4096, size - start);
            if (start < 0 || length <= 0)
                continue;
            QByteArray read(length, Qt::Uninitialized);
            spool.read(start, read.data(), length);
            QVERIFY2(read == written.mid(start, length), qPrintable(QString::number(start)));
        }
    }
}

void TestSpooledBytes::clearedSpoolTakesNewBytes()
{
    const QTemporaryDir folder;
    SpooledBytes spool(folder.path());
    appendUneven(spool, 2'500'000);
    spool.clear();
    QCOMPARE(spool.size(), 0);
    const QByteArray again = QByteArray(1'200'000, 'a') + QByteArray(10, 'b');
    spool.append(again);
    QCOMPARE(spool.size(), again.size());
    QVERIFY(allPieces(spool) == again);
}

QTEST_APPLESS_MAIN(TestSpooledBytes)
#include "tst_spooledbytes.moc"
