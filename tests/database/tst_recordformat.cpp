#include "database/existingrecords.h"
#include "database/labvalues.h"
#include "database/recordformat.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString values = u"50,-1.5,2"_s;

// A record made of `name` that reads back as it was written.
void addRoundTrip(const char *row, const QString &name, RecordForm form, bool readsBack = true)
{
    QTest::newRow(row) << name << form << name << values << readsBack;
}

} // namespace

// A record made in either form, read back from a database line as an append reads it.
class TestRecordFormat : public QObject {
    Q_OBJECT

private slots:
    void madeRecordsReadBack_data();
    void madeRecordsReadBack();
};

void TestRecordFormat::madeRecordsReadBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<RecordForm>("form");
    // The name and value list that the database line is split into.
    QTest::addColumn<QString>("existingName");
    QTest::addColumn<QString>("existingValues");
    // Whether the RIP reads the line as this name's colour.
    QTest::addColumn<bool>("readsBack");

    const auto csv = RecordForm::Csv;
    const auto legacy = RecordForm::Legacy;
    addRoundTrip("plain, CSV", u"KALIDOR 7"_s, csv);
    addRoundTrip("plain, legacy", u"KALIDOR 7"_s, legacy);
    // The RIP starts a new field at the comma, so the colour it reads is not this one.
    addRoundTrip("comma, CSV", u"KALIDOR 7, matt"_s, csv, false);
    addRoundTrip("comma, legacy", u"KALIDOR 7, matt"_s, legacy);
    addRoundTrip("commas only, CSV", u",,,"_s, csv, false);
    addRoundTrip("double quotes, CSV", u"KALIDOR \"7\""_s, csv);
    addRoundTrip("double quotes, legacy", u"KALIDOR \"7\""_s, legacy);
    addRoundTrip("second tag, CSV", u"KALIDOR X; D50_LAB:1"_s, csv);
    addRoundTrip("second tag, legacy", u"KALIDOR X; D50_LAB:1"_s, legacy);
    addRoundTrip("second tag at the end, legacy", u"KALIDOR X; D50_LAB:"_s, legacy);
    addRoundTrip("first tag, legacy", u"SPOTCOLOR_NAME:KALIDOR X"_s, legacy);
    addRoundTrip("first tag inside, CSV", u"KALIDOR SPOTCOLOR_NAME:X"_s, csv);
    addRoundTrip("tab, CSV", u"KALIDOR\t7"_s, csv);
    addRoundTrip("tab, legacy", u"KALIDOR\t7"_s, legacy);
    addRoundTrip("beyond the BMP, CSV", u"KALIDOR \U0001F7E6"_s, csv);
    addRoundTrip("empty, CSV", QString(), csv);
    addRoundTrip("empty, legacy", QString(), legacy);
    // A line starting with the legacy name tag is a legacy record to the RIP, whatever form
    // it was made in.
    QTest::newRow("first tag, CSV") << u"SPOTCOLOR_NAME:KALIDOR X; D50_LAB:1"_s << csv
                                    << u"KALIDOR X"_s << u"1,50,-1.5,2"_s << false;
}

void TestRecordFormat::madeRecordsReadBack()
{
    QFETCH(QString, name);
    QFETCH(RecordForm, form);
    QFETCH(QString, existingName);
    QFETCH(QString, existingValues);
    QFETCH(bool, readsBack);

    const QString record = RecordFormat::of(form).record(name, u"50", u"-1.5", u"2");
    const std::optional<RecordParts> parts = RecordFormat::ofLine(record).split(record);
    QVERIFY(parts);
    QCOMPARE(parts->name, existingName);
    QCOMPARE(parts->values, existingValues);

    const ExistingRecords existing(QStringList { u"Name,L*,a*,b*"_s, record });
    const std::optional<ExistingRecord> found = existing.find(existingName);
    QVERIFY(found);
    QCOMPARE(found->line, 2);
    QCOMPARE(found->values, existingValues);

    const std::optional<LabValues> lab = labOfRecord(record);
    QCOMPARE(lab.has_value(), readsBack);
    if (readsBack) {
        QCOMPARE(lab->lightness, 50.0);
        QCOMPARE(lab->a, -1.5);
        QCOMPARE(lab->b, 2.0);
    }
}

QTEST_GUILESS_MAIN(TestRecordFormat)
#include "tst_recordformat.moc"
