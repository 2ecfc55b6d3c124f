/*
 * Each test arms `answerNextDialog` before the click that opens a modal dialog, because that click
 * returns only once the dialog is closed. The armed poller answers from inside the dialog's own
 * event loop. The tests cover four things: opening a table and a conversion that stops in an error
 * box, saving where the save dialog is told, the open dialog's filters and the choice it
 * remembers, and saving over an existing file with no question. `cleanup` removes pollers whose
 * dialog never came, so none carries into the next test.
 */
#include "ui/mainwindow.h"
#include "viewtext.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

// Drives the window through Qt's own file dialogs and message boxes, as an operator would.
class TestRealDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void openConvertAndSaveThroughRealDialogs();
    void openDialogOffersFiltersAndRemembersTheChoice();
    void saveDialogTakesTheNameAsTypedWithoutAsking();

private:
    // Waits for the next modal dialog of type T and hands it to `answer`.
    template<class T> void answerNextDialog(std::function<void(T *)> answer);
    // Fills the widget dialog's child named "fileNameEdit" and presses Return, accepting the
    // dialog as a typed name would.
    void typeFileName(QFileDialog *dialog, const QString &path);
    static void press(const TTabbedForm &form, const char *button);
};

void TestRealDialogs::cleanup()
{
    // Pollers for dialogs that never came must not answer the next test's.
    qDeleteAll(findChildren<QTimer *>());
}

void TestRealDialogs::press(const TTabbedForm &form, const char *button)
{
    // The lookup is by object name; with a modal dialog behind the button, this call returns only
    // after that dialog is closed.
    QTest::mouseClick(form.findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
}

template<class T> void TestRealDialogs::answerNextDialog(std::function<void(T *)> answer)
{
    // Parented to the test object, so `cleanup` can find and delete it when its dialog never
    // appears.
    auto *poll = new QTimer(this);
    // Captures `poll` and `answer` by value; references inside `answer` point at the test's
    // locals, which outlive the dialog because the click that opened it is still on the stack.
    connect(poll, &QTimer::timeout, this, [=] {
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
            // Stopped before `answer` runs, so the same dialog, still active while it is being
            // answered, is not handled twice.
            poll->stop();
            poll->deleteLater();
            answer(dialog);
        }
    });
    // Polls every 10 ms; the timer fires while the modal dialog's event loop runs.
    poll->start(10);
}

void TestRealDialogs::typeFileName(QFileDialog *dialog, const QString &path)
{
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setText(path);
    QTest::keyClick(edit, Qt::Key_Return);
}

void TestRealDialogs::openConvertAndSaveThroughRealDialogs()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString table = dir.filePath(QStringLiteral("table.txt"));
    QFile file(table);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The third row holds only a name, which is what makes the conversion below fail; the view
    // still shows all three lines.
    file.write("Name\tL*\ta*\tb*\nKALIDOR 1\t1\t2\t3\nKALIDOR 2\n");
    file.close();

    TTabbedForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QString openDialogName;
    // Armed before the click, since the click blocks until this dialog closes.
    answerNextDialog<QFileDialog>([&](QFileDialog *dialog) {
        openDialogName = dialog->objectName();
        typeFileName(dialog, table);
    });
    QTest::mouseClick(
        form.findChild<QPushButton *>(QStringLiteral("btnOpenKalidorFile")), Qt::LeftButton);
    QCOMPARE(openDialogName, QStringLiteral("dlgOpenKalidorFile"));
    QCOMPARE(
        viewLines(form.findChild<ReadOnlyLinesView *>(QStringLiteral("memoKalidor"))).size(), 3);

    // The short last row ends the conversion in the general error handler's box.
    form.findChild<QTabWidget *>(QStringLiteral("TabControl1"))->setCurrentIndex(1);
    QString errorCaption;
    QString errorText;
    answerNextDialog<QMessageBox>([&](QMessageBox *box) {
        errorCaption = box->windowTitle();
        errorText = box->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    auto *convert = form.findChild<QPushButton *>(QStringLiteral("buttonConvertDelvane"));
    QTest::mouseClick(convert, Qt::LeftButton);
    // The error box's caption and text are taken before Return dismisses it.
    QCOMPARE(errorCaption, QStringLiteral("Error"));
    QCOMPARE(errorText, QStringLiteral("List index out of bounds (1)"));

    // Without the short row, the records are saved where the save dialog says.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Name\tL*\ta*\tb*\nKALIDOR 1\t1\t2\t3\n");
    file.close();
    form.findChild<QTabWidget *>(QStringLiteral("TabControl1"))->setCurrentIndex(0);
    answerNextDialog<QFileDialog>([&](QFileDialog *dialog) { typeFileName(dialog, table); });
    QTest::mouseClick(
        form.findChild<QPushButton *>(QStringLiteral("btnOpenKalidorFile")), Qt::LeftButton);
    form.findChild<QTabWidget *>(QStringLiteral("TabControl1"))->setCurrentIndex(1);

    const QString output = dir.filePath(QStringLiteral("database.csv"));
    QString offeredName;
    answerNextDialog<QFileDialog>([&](QFileDialog *dialog) {
        offeredName = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        typeFileName(dialog, output);
    });
    QTest::mouseClick(convert, Qt::LeftButton);
    // The save dialog offers this default name before the answer overwrites it with the full
    // output path.
    QCOMPARE(offeredName, QStringLiteral("KALIDOR_Color_Database.csv"));
    QFile saved(output);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The CSV box was left alone, and the record came out in CSV form with CR LF.
    QCOMPARE(saved.readAll(), QByteArray("KALIDOR 1,1,2,3\r\n"));
}

void TestRealDialogs::openDialogOffersFiltersAndRemembersTheChoice()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The table sits in a subfolder, so the second dialog's folder is distinct from the temporary
    // directory itself.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("tables")));
    const QString table = dir.filePath(QStringLiteral("tables/table.txt"));
    QFile file(table);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Name\tL*\ta*\tb*\nKALIDOR 1\t1\t2\t3\n");
    file.close();

    TTabbedForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QStringList filters;
    QString firstFilter;
    answerNextDialog<QFileDialog>([&](QFileDialog *dialog) {
        filters = dialog->nameFilters();
        firstFilter = dialog->selectedNameFilter();
        // This choice must carry over: the next open dialog is checked for the txt filter, the
        // table's folder and the table preselected.
        dialog->selectNameFilter(QStringLiteral("txt (*.txt)"));
        typeFileName(dialog, table);
    });
    press(form, "btnOpenKalidorFile");
    QCOMPARE(filters,
        QStringList({ "cxf (*.cxf)", "txt (*.txt)", "* (*)",
            "other colour files (*.ase *.icc *.icm *.cgats *.it8 *.ti3)" }));
    QCOMPARE(firstFilter, QStringLiteral("cxf (*.cxf)"));

    QString folder;
    QString filter;
    QStringList offered;
    answerNextDialog<QFileDialog>([&](QFileDialog *dialog) {
        folder = dialog->directory().absolutePath();
        filter = dialog->selectedNameFilter();
        offered = dialog->selectedFiles();
        // Rejected, so nothing is opened again and only the dialog's starting state is checked.
        dialog->reject();
    });
    press(form, "btnOpenKalidorFile");
    QCOMPARE(folder, QFileInfo(table).absolutePath());
    QCOMPARE(filter, QStringLiteral("txt (*.txt)"));
    QCOMPARE(offered, QStringList { table });
}

void TestRealDialogs::saveDialogTakesTheNameAsTypedWithoutAsking()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString table = dir.filePath(QStringLiteral("table.txt"));
    QFile file(table);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Name\tL*\ta*\tb*\nKALIDOR 1\t1\t2\t3\n");
    file.close();
    // The name has no extension, and a file of that name already exists with other content.
    const QString output = dir.filePath(QStringLiteral("specialColors"));
    QFile existing(output);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("an older database\r\n");
    existing.close();

    TTabbedForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    answerNextDialog<QFileDialog>([&](QFileDialog *dialog) { typeFileName(dialog, table); });
    press(form, "btnOpenKalidorFile");
    form.findChild<QTabWidget *>(QStringLiteral("TabControl1"))->setCurrentIndex(1);
    // Unchecking CSV selects the legacy record form seen in the saved bytes below.
    form.findChild<QCheckBox *>(QStringLiteral("CheckBoxCSV"))->setChecked(false);

    QString offeredName;
    QStringList filters;
    answerNextDialog<QFileDialog>([&](QFileDialog *dialog) {
        offeredName = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        filters = dialog->nameFilters();
        typeFileName(dialog, output);
    });
    // A question before replacing the file would hold the save up: note it and say yes.
    bool asked = false;
    // Runs beside the file-dialog poller; if no box ever comes, `cleanup` deletes it.
    answerNextDialog<QMessageBox>([&](QMessageBox *box) {
        asked = true;
        if (QAbstractButton *yes = box->button(QMessageBox::Yes))
            yes->click();
        else
            box->close();
    });
    press(form, "buttonConvertDelvane");

    QCOMPARE(offeredName, QStringLiteral("specialColors"));
    // The save dialog's filters match a default QFileDialog's.
    QCOMPARE(filters, QFileDialog().nameFilters());
    QVERIFY(!asked);
    QFile saved(output);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("SPOTCOLOR_NAME:KALIDOR 1; D50_LAB:1,2,3\r\n"));
    // Only these two files remain, so the save replaced the typed name exactly, adding no
    // extension and no second file.
    QCOMPARE(
        QDir(dir.path()).entryList(QDir::Files), QStringList({ "specialColors", "table.txt" }));
}

QTEST_MAIN(TestRealDialogs)
#include "tst_realdialogs.moc"
