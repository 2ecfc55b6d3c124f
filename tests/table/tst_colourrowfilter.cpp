/*
 * Checks which line indexes a ColourRowFilter built over a table's text lines reports through
 * contains(), under both RowSelection modes. Each data row gives the lines plus the expected index
 * list for UsedRows and for AllColours.
 */
#include "table/colourrowfilter.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestColourRowFilter : public QObject {
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
};

using Indexes = QList<qsizetype>;

void TestColourRowFilter::rows_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<Indexes>("usedRows");
    QTest::addColumn<Indexes>("allColours");

    // With the header at index 0, UsedRows keeps only index 3, the row whose name carries the
    // marker word, while AllColours keeps every row below the header, even the one with an empty
    // name.
    const QString header = u"Name\tL*\ta*\tb*"_s;
    QTest::newRow("CxF3 table: every row read") << QStringList { header, u"1\t17.6\t1.07\t0.33"_s,
        u"Reference Standard\t50\t0\t0"_s, u"KALIDOR Red\t50\t60\t70"_s, u"\t1\t2\t3"_s }
                                                << Indexes { 3 } << Indexes { 1, 2, 3, 4 };
    // AllColours gives 3, 7 and 8 here, so the empty line, the whitespace-only line and the
    // upper-case repeat of the header are dropped, but the trailing comment-like line is kept.
    QTest::newRow("notes above the header, a blank line and a repeated header below")
        << QStringList { u"KALIDOR colour library"_s, u"Measured 2024"_s, header,
               u"Paper white\t95\t0.1\t-2"_s, QString(), u" \t "_s, u"NAME\tL*\tA*\tB*"_s,
               u"KALIDOR Gold\t78\t4.25\t60.1"_s, u"# end"_s }
        << Indexes { 7 } << Indexes { 3, 7, 8 };
    QTest::newRow("KALIDOR row above the header still counts")
        << QStringList { u"Title"_s, u"KALIDOR Early\t1\t2\t3"_s, header, u"Late\t4\t5\t6"_s }
        << Indexes { 1 } << Indexes { 1, 3 };
    QTest::newRow("KALIDOR on line 0 never counts") << QStringList { u"KALIDOR Zero\t1\t2\t3"_s,
        header, u"One\t1\t2\t3"_s } << Indexes {} << Indexes { 2 };
    QTest::newRow("no header: only KALIDOR rows")
        << QStringList { u"x"_s, u"Blue\t1\t2\t3"_s, u"KALIDOR Blue\t1\t2\t3"_s } << Indexes { 2 }
        << Indexes { 2 };
}

void TestColourRowFilter::rows()
{
    QFETCH(QStringList, lines);
    QFETCH(Indexes, usedRows);
    QFETCH(Indexes, allColours);

    // Both modes run over the same lines.
    for (const auto &[selection, expected] : { std::pair { RowSelection::UsedRows, usedRows },
             std::pair { RowSelection::AllColours, allColours } }) {
        const ColourRowFilter rows(lines, selection);
        Indexes found;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (rows.contains(i))
                found << i;
        }
        QCOMPARE(found, expected);
    }
}

QTEST_GUILESS_MAIN(TestColourRowFilter)
#include "tst_colourrowfilter.moc"
