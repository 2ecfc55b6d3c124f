#include "database/namefirstlines.h"

#include <QHash>
#include <QTemporaryDir>
#include <QTest>

// The first line of a name, found again among many names, long names and names that differ in
// one code unit only, while the table grows and the names go to the scratch file.
class TestNameFirstLines : public QObject {
    Q_OBJECT

private slots:
    void agreesWithAHash_data();
    void agreesWithAHash();
    void namesDifferInOneCodeUnit();
};

void TestNameFirstLines::agreesWithAHash_data()
{
    QTest::addColumn<int>("names");
    QTest::addColumn<int>("padding"); // characters added to each name
    QTest::addColumn<int>("reserved");
    QTest::newRow("many short, growing") << 150'000 << 0 << 0;
    QTest::newRow("many short, room made") << 150'000 << 0 << 150'000;
    QTest::newRow("long names") << 400 << 10'000 << 0;
}

void TestNameFirstLines::agreesWithAHash()
{
    QFETCH(int, names);
    QFETCH(int, padding);
    QFETCH(int, reserved);
    const QTemporaryDir folder;
    NameFirstLines lines(folder.path());
    lines.reserve(reserved);
    QHash<QString, qint64> expected;
    const QString pad(padding, u'p');
    // One name in three comes again, some of them not ASCII; lines go past 2^32.
    for (int i = 0; i < names; ++i) {
        const int number = i % 3 == 2 ? i / 7 : i;
        const QString name
            = (number % 5 == 0 ? u"KALIDOR Ä "_qs : u"KALIDOR "_qs) + QString::number(number) + pad;
        const qint64 line = (qint64(1) << 32) + i;
        const std::optional<qint64> found = lines.firstLineOf(name, line);
        const auto earlier = expected.constFind(name);
        if (earlier == expected.cend()) {
            QVERIFY2(!found, qPrintable(name.left(40)));
            expected.insert(name, line);
        } else {
            QVERIFY2(found && *found == *earlier, qPrintable(name.left(40)));
        }
    }
}

void TestNameFirstLines::namesDifferInOneCodeUnit()
{
    const QTemporaryDir folder;
    NameFirstLines lines(folder.path());
    // The same as ASCII and as UTF-16 would give the same bytes in one encoding; unpaired
    // surrogates and NUL are names of their own.
    const QStringList names { u"AB"_qs, u"A\u0042\u0000"_qs.left(2) + QChar(0), u"A"_qs,
        u"\u0041\u0100"_qs, u"\u0141\u0000"_qs.left(1), QString(QChar(0xD800)),
        QString(QChar(0xDC00)), QString(QChar(0xD800)) + QChar(0xDC00), u""_qs, u"\u00FF"_qs,
        u"\u00C3\u00BF"_qs };
    for (qsizetype i = 0; i < names.size(); ++i)
        QVERIFY2(!lines.firstLineOf(names.at(i), i + 1), qPrintable(QString::number(i)));
    for (qsizetype i = 0; i < names.size(); ++i)
        QCOMPARE(lines.firstLineOf(names.at(i), 100), i + 1);
}

QTEST_APPLESS_MAIN(TestNameFirstLines)
#include "tst_namefirstlines.moc"
