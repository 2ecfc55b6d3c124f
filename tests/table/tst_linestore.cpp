#include "table/linestore.h"

#include <QTest>

// Lines appended to a store read back exactly, whichever way each is held, after lines given
// whole and between lines of the other kind.
class TestLineStore : public QObject {
    Q_OBJECT

private slots:
    void linesReadBackAsAppended_data();
    void linesReadBackAsAppended();
    void storesCompareLineByLine();
};

void TestLineStore::linesReadBackAsAppended_data()
{
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("appended");

    const QString loneSurrogate = QString(QChar(0xD83D)) + u"x"_qs;
    QTest::newRow("bytes only") << QStringList() << QStringList { "KALIDOR 1,50,0,0", "", "b" };
    QTest::newRow("Latin-1 and wide lines mixed")
        << QStringList()
        << QStringList { u"KALIDOR \u00FF\u00E9,1,2,3"_qs, u"KALIDOR \u0100 Blue,1,2,3"_qs, "",
               u"\u20AC"_qs, "plain" };
    QTest::newRow("a lone surrogate kept") << QStringList() << QStringList { loneSurrogate, "a" };
    QTest::newRow("a control character kept")
        << QStringList() << QStringList { QString(QChar(0x1B)) + u"[2J"_qs, QString(QChar(0)) };
    QTest::newRow("after lines given whole")
        << QStringList { "Name\tL*\ta*\tb*", u"KALIDOR \u0100\t1\t2\t3"_qs }
        << QStringList { "KALIDOR A,1,2,3", u"KALIDOR \u0101,1,2,3"_qs };
}

void TestLineStore::linesReadBackAsAppended()
{
    QFETCH(QStringList, given);
    QFETCH(QStringList, appended);

    LineStore store(given);
    for (const QString &line : appended)
        store.append(line);
    const QStringList all = given + appended;
    QCOMPARE(store.size(), all.size());
    QCOMPARE(store.toStringList(), all);
    for (qsizetype i = 0; i < all.size(); ++i) {
        QCOMPARE(store.at(i), all.at(i));
        QCOMPARE(store.lengthOf(i), all.at(i).size());
    }
    QCOMPARE(store.last(), all.last());

    // A copy shares what the store holds; appending to the copy leaves the store as it was.
    LineStore copy = store;
    copy.append(u"\u0102 more"_qs);
    QCOMPARE(store.toStringList(), all);
    QCOMPARE(copy.last(), u"\u0102 more"_qs);
}

// A store equals a list or a store of the same lines, however each holds them.
void TestLineStore::storesCompareLineByLine()
{
    const QStringList lines { "KALIDOR A,1,2,3", u"KALIDOR \u0100,1,2,3"_qs, "" };
    LineStore appended;
    for (const QString &line : lines)
        appended.append(line);
    QVERIFY(appended == lines);
    QVERIFY(lines == appended);
    QVERIFY(appended == LineStore(lines));

    const QList<QStringList> others { lines.mid(0, 2), lines + QStringList { "" },
        { "KALIDOR A,1,2,3", u"KALIDOR \u0101,1,2,3"_qs, "" },
        { "KALIDOR A,1,2,4", u"KALIDOR \u0100,1,2,3"_qs, "" },
        { "KALIDOR A,1,2,3", u"KALIDOR \u0100,1,2,3"_qs, "x" } };
    for (const QStringList &other : others) {
        QVERIFY2(!(appended == other), qPrintable(other.join(u'|')));
        QVERIFY2(!(LineStore(other) == appended), qPrintable(other.join(u'|')));
    }
}

QTEST_APPLESS_MAIN(TestLineStore)
#include "tst_linestore.moc"
