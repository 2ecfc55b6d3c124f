/*
 * Drives a shown TTabbedForm through Qt Test, with a fresh window built in init before each test
 * and deleted in cleanup. The form's dialogs answer from a ScriptedDialogs, and m_dialogs keeps
 * access to it for checking messages. Tests reach controls by object name through child and open
 * the second page with showSecondPage before checking controls that live there. They cover the
 * start state, geometry of named controls, tab order, hover effects on the check boxes, the
 * progress indicator on tab clicks, anchoring under resize, and what the Help button hands to
 * QDesktopServices, which UrlCatcher records. windowState snapshots every named control so that a
 * test can compare the whole window before and after an action.
 */
#include "scripteddialogs.h"
#include "shell/helpdocument.h"
#include "ui/mainwindow.h"
#include "ui/progressindicator.h"
#include "viewtext.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSizeGrip>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>

// Catches what the window asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    // Every URL handed to open, in arrival order; tests count its entries to learn how many times
    // the desktop was asked.
    QList<QUrl> opened;

public Q_SLOTS:
    // Registered by its name as the handler slot for a URL scheme, so QDesktopServices calls it
    // instead of opening anything.
    void open(const QUrl &url) { opened.append(url); }
};

// Test functions are private slots that QTest runs one after another, calling init before and
// cleanup after each one.
class TestTabbedForm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startState();
    void controlsSitWhereTheyBelong_data();
    void controlsSitWhereTheyBelong();
    void tabHeadersShareTheWidth();
    void tabOrderFollowsThePages();
    void hoverOverEitherCheckBoxWidensAppend_data();
    void hoverOverEitherCheckBoxWidensAppend();
    void movingBetweenCheckBoxesShrinksAndWidensAgain();
    void clickOnSecondTabHidesProgress();
    void resizingKeepsAnchors();
    void pageLabelsStayAndOutputViewFollowsThePage();
    void helpAsksTheDesktopToOpenTheGuide();
    void helpThatOpensNothingChangesNothing_data();
    void helpThatOpensNothingChangesNothing();

private:
    // Finds a descendant of the form by object name and type; a missing or wrongly typed child
    // ends the whole run with qFatal rather than failing one test.
    template<class T> T *child(const char *name) const
    {
        auto *found = m_form->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }
    void showSecondPage();
    // Every named control's place, visibility, enabled state and text, and the tabs' state.
    QStringList windowState() const;

    // The form receives the unique_ptr; this raw pointer keeps access to the messages shown
    // through it.
    ScriptedDialogs *m_dialogs = nullptr;
    TTabbedForm *m_form = nullptr;
};

void TestTabbedForm::init()
{
    auto dialogs = std::make_unique<ScriptedDialogs>();
    // The raw pointer is taken before the move, since dialogs is empty afterwards.
    m_dialogs = dialogs.get();
    m_form = new TTabbedForm(std::move(dialogs));
    m_form->show();
    // Waits until the window is mapped, so that geometry, visibility and mouse events in the tests
    // come from a window that is really shown.
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

void TestTabbedForm::cleanup()
{
    // Deleting the form also deletes its child widgets, so no state carries over into the next
    // test.
    delete m_form;
    m_form = nullptr;
}

void TestTabbedForm::showSecondPage()
{
    child<QTabWidget>("TabControl1")->setCurrentIndex(1);
    // qWait(0) processes pending events, so the layout and page visibility caused by the index
    // change settle before the caller measures anything.
    QTest::qWait(0);
}

void TestTabbedForm::startState()
{
    QCOMPARE(m_form->objectName(), QStringLiteral("TabbedForm"));
    QCOMPARE(m_form->size(), QSize(609, 616));
    QVERIFY(m_form->windowTitle().isEmpty());

    auto *tabs = child<QTabWidget>("TabControl1");
    QCOMPARE(tabs->count(), 4);
    QCOMPARE(tabs->currentWidget(), child<QWidget>("TabItem1"));
    QCOMPARE(tabs->tabText(0), QStringLiteral("Read Kalidor File"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Build Delvane File"));
    QVERIFY(tabs->isTabVisible(0) && tabs->isTabVisible(1));
    QVERIFY(!tabs->isTabVisible(2) && !tabs->isTabVisible(3));
    QVERIFY(tabs->isTabEnabled(1));
    QCOMPARE(tabs->tabBar()->tabTextColor(0), QColor(0xFF191970));
    QCOMPARE(tabs->tabBar()->tabTextColor(1), QColor(0xFF696969));
    QVERIFY(tabs->tabBar()->font().bold());

    auto *title = child<QLabel>("ToolBarLabel");
    // The title is padded with 16 trailing spaces; the 41 characters of text plus 16 give the 57
    // checked below.
    QCOMPARE(title->text(),
        QStringLiteral("KALIDOR to Delvane Color Database Builder") + QString(16, u' '));
    QCOMPARE(title->text().size(), 57);
    QVERIFY(title->font().bold());
    QCOMPARE(title->palette().color(QPalette::WindowText), QColor(0xFF0000FF));
    QCOMPARE(title->toolTip(),
        QStringLiteral("Converts a KALIDOR Color Table to a CSV file for use by Delvane"));
    QVERIFY(title->alignment() & Qt::AlignHCenter);

    auto *help = child<QPushButton>("btnHelp");
    QCOMPARE(help->text(), QStringLiteral("Help"));
    QVERIFY(help->isEnabled() && help->font().bold());
    QCOMPARE(help->palette().color(QPalette::ButtonText), QColor(0xFF4B0082));

    QVERIFY(child<QPushButton>("btnOpenKalidorFile")->isEnabled());
    QCOMPARE(child<QLabel>("labelKalidorFileName")->text(), QStringLiteral("Kalidor File Name"));
    QVERIFY(child<QLabel>("labelKalidorFileName")->isVisible());
    QCOMPARE(child<QLabel>("labelRealKalidorFileName")->text(),
        QStringLiteral("labelRealKalidorFileName"));
    QVERIFY(!child<QLabel>("labelRealKalidorFileName")->isVisibleTo(m_form));

    auto *table = child<ReadOnlyLinesView>("memoKalidor");
    QCOMPARE(table->lineCount(), 0);
    // The read-only view carries a size grip in its corner; the output view checked below has
    // none.
    QVERIFY(qobject_cast<QSizeGrip *>(table->cornerWidget()));

    auto *convert = child<QPushButton>("buttonConvertDelvane");
    QVERIFY(!convert->isEnabled());
    QVERIFY(child<QCheckBox>("CheckBoxCSV")->isChecked());
    QCOMPARE(child<QCheckBox>("CheckBoxCSV")->toolTip(),
        QStringLiteral("Uncheck for Delvane Version 7.1 and below"));
    QVERIFY(!child<QCheckBox>("CheckBoxAppend")->isChecked());
    QCOMPARE(child<QCheckBox>("CheckBoxAppend")->text(), QStringLiteral("Append"));
    QCOMPARE(child<QLabel>("labelDelvaneColorFile")->text(),
        QStringLiteral("KALIDOR_Color_Database.csv"));
    auto *output = child<EditableLinesView>("memoDelvaneSpecialColors");
    QVERIFY(!output->isReadOnly());
    QCOMPARE(output->lineCount(), 0);
    QVERIFY(!output->cornerWidget());

    auto *progress = child<ProgressIndicator>("RectangleProgress");
    // The indicator is a direct child of the form, not of a page, so its 176,112 position is in
    // form coordinates.
    QCOMPARE(progress->parentWidget(), m_form);
    QVERIFY(!progress->isVisibleTo(m_form));
    QCOMPARE(progress->geometry(), QRect(176, 112, 400, 25));

    // The second page can be opened before any file; its controls are as they start.
    showSecondPage();
    QVERIFY(child<QCheckBox>("CheckBoxCSV")->isVisible());
    QVERIFY(child<QCheckBox>("CheckBoxAppend")->isVisible());
    QVERIFY(child<QLabel>("labelDelvaneColorFile")->isVisible());
    QVERIFY(!convert->isEnabled());
}

void TestTabbedForm::controlsSitWhereTheyBelong_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    // Where a button may grow to so that a wider platform font is not clipped; 0: not at all.
    QTest::addColumn<int>("growsUpTo");

    QTest::newRow("tool bar") << "HeaderToolBar" << QRect(0, 0, 609, 48) << 0;
    QTest::newRow("title fills the tool bar") << "ToolBarLabel" << QRect(0, 0, 609, 48) << 0;
    QTest::newRow("help") << "btnHelp" << QRect(480, 14, 80, 22) << 0;
    QTest::newRow("tab control") << "TabControl1" << QRect(0, 48, 609, 568) << 0;
    // Page children are in page coordinates, which is why open and convert both sit at 16,16 on
    // their own pages.
    QTest::newRow("open") << "btnOpenKalidorFile" << QRect(16, 16, 121, 22) << 176;
    QTest::newRow("hidden path label")
        << "labelRealKalidorFileName" << QRect(40, 472, 465, 17) << 0;
    QTest::newRow("convert") << "buttonConvertDelvane" << QRect(16, 16, 153, 22) << 189;
    QTest::newRow("csv") << "CheckBoxCSV" << QRect(189, 16, 159, 19) << 0;
    QTest::newRow("append") << "CheckBoxAppend" << QRect(362, 16, 72, 19) << 0;
}

void TestTabbedForm::controlsSitWhereTheyBelong()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(int, growsUpTo);
    showSecondPage();
    const QRect actual = child<QWidget>(name.toLatin1().constData())->geometry();
    // With growsUpTo 0 the whole rectangle must match. Otherwise position and height are fixed and
    // the width may only grow. For example, convert at x 16 must be at least 153 wide, and its
    // right edge must stay below 189, where CheckBoxCSV starts.
    if (growsUpTo == 0) {
        QCOMPARE(actual, geometry);
    } else {
        QCOMPARE(actual.topLeft(), geometry.topLeft());
        QCOMPARE(actual.height(), geometry.height());
        QVERIFY(actual.width() >= geometry.width());
        QVERIFY(actual.right() < growsUpTo);
    }
}

// The two visible tabs split the form's 609-pixel width between them, so one is 304 and the other
// 305 wide.
void TestTabbedForm::tabHeadersShareTheWidth()
{
    auto *bar = child<QTabWidget>("TabControl1")->tabBar();
    const QRect first = bar->tabRect(0);
    const QRect second = bar->tabRect(1);
    // The 49-pixel tab bar height is the 49 taken off the page height in the resize tests.
    QCOMPARE(first.height(), 49);
    QCOMPARE(second.height(), 49);
    QVERIFY(qAbs(first.width() - second.width()) <= 1);
    QCOMPARE(first.width() + second.width(), 609);
}

void TestTabbedForm::tabOrderFollowsThePages()
{
    // The next widget that the Tab key can reach, as QWidget::focusNextChild looks for it.
    const auto nextTabStop = [](const QWidget *widget) {
        QWidget *next = widget->nextInFocusChain();
        // Skips widgets without Tab focus; the focus chain is circular, so the loop ends as long
        // as some widget takes Tab focus.
        while (!(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        return next;
    };
    const auto follows = [&](const char *first, const char *second) {
        // Compares only the direct successor, so any widget slipped in between the pair makes the
        // check fail.
        return nextTabStop(child<QWidget>(first)) == child<QWidget>(second);
    };
    QVERIFY(follows("btnOpenKalidorFile", "memoKalidor"));
    QVERIFY(follows("buttonConvertDelvane", "memoDelvaneSpecialColors"));
    QVERIFY(follows("memoDelvaneSpecialColors", "CheckBoxCSV"));
    QVERIFY(follows("CheckBoxCSV", "CheckBoxAppend"));
    QCOMPARE(child<QLabel>("labelDelvaneColorFile")->focusPolicy(), Qt::NoFocus);

    // Once edited, the output view's text comes in its place.
    auto *output = child<EditableLinesView>("memoDelvaneSpecialColors");
    // A key typed into the output view edits it; afterwards its inner textView is expected between
    // the view and CheckBoxCSV.
    QTest::keyClick(output, Qt::Key_X);
    QVERIFY(follows("buttonConvertDelvane", "memoDelvaneSpecialColors"));
    // The view itself still follows the convert button, then its textView follows it, and
    // CheckBoxCSV comes after that.
    QCOMPARE(nextTabStop(output), output->textView());
    QCOMPARE(nextTabStop(output->textView()), child<QWidget>("CheckBoxCSV"));
}

void TestTabbedForm::hoverOverEitherCheckBoxWidensAppend_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("csv") << "CheckBoxCSV";
    QTest::newRow("append") << "CheckBoxAppend";
}

void TestTabbedForm::hoverOverEitherCheckBoxWidensAppend()
{
    QFETCH(QString, box);
    showSecondPage();
    auto *hovered = child<QCheckBox>(box.toLatin1().constData());
    auto *csv = child<QCheckBox>("CheckBoxCSV");
    auto *append = child<QCheckBox>("CheckBoxAppend");
    auto *label = child<QLabel>("labelDelvaneColorFile");
    auto *page = child<QWidget>("TabItem2");

    // Starting from a page spot away from both boxes makes the next move an entry into the hovered
    // box.
    QTest::mouseMove(page, QPoint(500, 300));
    QTest::mouseMove(hovered, QPoint(10, 9));
    // QTRY_COMPARE keeps processing events until the text matches or the timeout passes, since the
    // change comes from the hover event.
    QTRY_COMPARE(append->text(), QStringLiteral("Check to add data to an existing file"));
    // The widened box keeps its left edge at 362 and grows only to the right, and
    // labelDelvaneColorFile is hidden while it is wide.
    QCOMPARE(append->width(), 300);
    QCOMPARE(append->x(), 362);
    QVERIFY(!label->isVisible());

    QTest::mouseMove(page, QPoint(300, 300));
    QTRY_COMPARE(append->text(), QStringLiteral("Append"));
    QCOMPARE(append->width(), 72);
    QVERIFY(label->isVisible());
    // Hovering changes nothing else: the check states stay, and CheckBoxCSV keeps its text and
    // width.
    QVERIFY(csv->isChecked());
    QVERIFY(!append->isChecked());
    QCOMPARE(csv->text(), QStringLiteral("Create Delvane CSV"));
    QCOMPARE(csv->width(), 159);
}

void TestTabbedForm::movingBetweenCheckBoxesShrinksAndWidensAgain()
{
    showSecondPage();
    auto *append = child<QCheckBox>("CheckBoxAppend");
    auto *page = child<QWidget>("TabItem2");

    QTest::mouseMove(page, QPoint(500, 300));
    QTest::mouseMove(page, QPoint(200, 25)); // on CheckBoxCSV
    QTRY_COMPARE(append->width(), 300);
    // x 352 lies past CSV's right edge at 347 and before Append's left edge at 362, so this move
    // leaves both boxes and Append must shrink back.
    QTest::mouseMove(page, QPoint(352, 25)); // the gap between the boxes
    QTRY_COMPARE(append->width(), 72);
    QTest::mouseMove(page, QPoint(370, 25)); // on CheckBoxAppend
    QTRY_COMPARE(append->width(), 300);
    QTest::mouseMove(page, QPoint(600, 300));
    QTRY_COMPARE(append->width(), 72);
}

void TestTabbedForm::clickOnSecondTabHidesProgress()
{
    auto *progress = child<ProgressIndicator>("RectangleProgress");
    auto *bar = child<QTabWidget>("TabControl1")->tabBar();
    // Shown first, so that each click below can prove whether it hides the indicator.
    progress->show();

    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QVERIFY(progress->isVisible()); // the first tab has no click handler

    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QVERIFY(!progress->isVisible());
    QCOMPARE(child<QTabWidget>("TabControl1")->currentIndex(), 1);

    progress->show(); // a click on the already active second tab hides it as well
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QVERIFY(!progress->isVisible());
}

void TestTabbedForm::resizingKeepsAnchors()
{
    // One size larger and one smaller than the 609 by 616 start.
    for (const QSize size : { QSize(900, 700), QSize(500, 450) }) {
        m_form->resize(size);
        QTest::qWait(0);
        QCOMPARE(
            child<QPushButton>("btnHelp")->geometry(), QRect(size.width() - 49 - 80, 14, 80, 22));
        QCOMPARE(child<QLabel>("ToolBarLabel")->width(), size.width());
        QCOMPARE(child<QWidget>("RectangleProgress")->pos(), QPoint(176, 112));
        QCOMPARE(child<QWidget>("btnOpenKalidorFile")->pos(), QPoint(16, 16));
        auto *bar = child<QTabWidget>("TabControl1")->tabBar();
        QCOMPARE(bar->tabRect(0).width() + bar->tabRect(1).width(), size.width());
        QVERIFY(qAbs(bar->tabRect(0).width() - bar->tabRect(1).width()) <= 1);

        auto *page = child<QWidget>("TabItem1");
        const QRect view = child<QWidget>("memoKalidor")->geometry();
        // The view starts 56 below the page top and reaches the page's right and bottom edges, so
        // it stretches with the page.
        QCOMPARE(view.topLeft(), QPoint(0, 56));
        QCOMPARE(view.right(), page->width() - 1);
        QCOMPARE(view.bottom(), page->height() - 1);
        // The page height is the form height less the 48-pixel tool bar and the 49-pixel tab bar;
        // a height of 700 gives 603.
        QCOMPARE(page->height(), size.height() - 48 - 49);
    }
}

void TestTabbedForm::pageLabelsStayAndOutputViewFollowsThePage()
{
    showSecondPage();
    auto *fileName = child<QLabel>("labelKalidorFileName");
    auto *savedFile = child<QLabel>("labelDelvaneColorFile");
    auto *page = child<QWidget>("TabItem2");
    QCOMPARE(fileName->parentWidget(), child<QWidget>("TabItem1"));
    QCOMPARE(savedFile->parentWidget(), page);
    // Includes the start size, so positions are checked before any resize as well.
    for (const QSize size : { QSize(609, 616), QSize(900, 700), QSize(500, 450) }) {
        m_form->resize(size);
        QTest::qWait(0);
        // The labels keep fixed positions at every size, unlike the view below, which stretches.
        QCOMPARE(fileName->pos(), QPoint(176, 19));
        QCOMPARE(savedFile->pos(), QPoint(188, 35));
        // Sized to their one line of text, so that no part of a name is cut off.
        QCOMPARE(fileName->size(), fileName->sizeHint());
        QCOMPARE(savedFile->size(), savedFile->sizeHint());

        const QRect view = child<QWidget>("memoDelvaneSpecialColors")->geometry();
        QCOMPARE(view.topLeft(), QPoint(0, 56));
        QCOMPARE(view.right(), page->width() - 1);
        QCOMPARE(view.bottom(), page->height() - 1);
        QCOMPARE(page->size(), QSize(size.width(), size.height() - 48 - 49));
    }
}

void TestTabbedForm::helpAsksTheDesktopToOpenTheGuide()
{
    UrlCatcher catcher;
    // Both file and https are caught, so the guide is recorded whichever of the two schemes
    // helpDocumentUrl uses.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    QTest::mouseClick(child<QPushButton>("btnHelp"), Qt::LeftButton);
    // Unset right after the click, so the local catcher is not registered once it goes out of
    // scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

    QCOMPARE(catcher.opened.size(), 1);
    QCOMPARE(catcher.opened.first(), helpDocumentUrl());
    // The guide is built beside the programs, tests included.
    QVERIFY2(QFileInfo::exists(catcher.opened.first().toLocalFile()),
        qPrintable(catcher.opened.first().toString()));
    // A successful open shows no message through the scripted dialogs.
    QVERIFY(m_dialogs->messages.isEmpty());
}

QStringList TestTabbedForm::windowState() const
{
    QStringList state;
    // Widgets without an object name are skipped, so only named controls enter the snapshot.
    for (const QWidget *widget : m_form->findChildren<QWidget *>()) {
        if (widget->objectName().isEmpty())
            continue;
        // Labels give their text, buttons give their text plus + when checked or - when not,
        // read-only views give their lines joined by newlines, and other widgets give an empty
        // text.
        QString text;
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            text = label->text();
        else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            text = button->text() + (button->isChecked() ? u'+' : u'-');
        else if (const auto *table = qobject_cast<const ReadOnlyLinesView *>(widget))
            text = viewLines(table).join(u'\n');
        const QRect place = widget->geometry();
        state.append(QStringLiteral("%1 %2,%3 %4x%5 visible %6 enabled %7: %8")
                         .arg(widget->objectName())
                         .arg(place.x())
                         .arg(place.y())
                         .arg(place.width())
                         .arg(place.height())
                         .arg(widget->isVisibleTo(m_form))
                         .arg(widget->isEnabled())
                         .arg(text));
    }
    const auto *tabs = child<QTabWidget>("TabControl1");
    // Tab lines follow the widget lines; colours go in by name, so a changed tab colour shows up
    // as a differing line.
    state.append(QStringLiteral("current tab %1").arg(tabs->currentIndex()));
    for (int i = 0; i < tabs->count(); ++i)
        state.append(QStringLiteral("tab %1 enabled %2 colour %3")
                         .arg(i)
                         .arg(tabs->isTabEnabled(i))
                         .arg(tabs->tabBar()->tabTextColor(i).name()));
    return state;
}

void TestTabbedForm::helpThatOpensNothingChangesNothing_data()
{
    // The slot that the desktop hands the guide to; both rows show that it was asked.
    QTest::addColumn<QByteArray>("handler");
    QTest::newRow("the desktop takes the guide and opens nothing") << QByteArray("open");
    // A handler without such a method makes the desktop report that it could not open the guide.
    QTest::newRow("the desktop cannot open the guide") << QByteArray("noSuchMethod");
}

void TestTabbedForm::helpThatOpensNothingChangesNothing()
{
    QFETCH(QByteArray, handler);
    // Something to lose: records in the output view and the second page shown.
    child<EditableLinesView>("memoDelvaneSpecialColors")->setLines({ QStringLiteral("records") });
    showSecondPage();
    const QStringList before = windowState();
    // Counting top-level widgets catches a new window even if it is not modal and so escapes the
    // poll below.
    const int windowsBefore = QApplication::topLevelWidgets().size();

    // A box of any kind would block the click until it is closed: close it and say so.
    QStringList boxesShown;
    QTimer poll;
    // Closing the box lets the blocked click return; its title is kept so the failure shows which
    // box appeared.
    connect(&poll, &QTimer::timeout, this, [&] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            boxesShown.append(box->windowTitle());
            box->close();
        }
    });
    // Polls every 10 ms; timers still fire inside a modal box's own event loop.
    poll.start(10);

    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, handler.constData());
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, handler.constData());
    // Qt warns that the named method does not exist; ignoring that one warning stops it from
    // spoiling the run.
    if (handler == "noSuchMethod")
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No such method"));
    QTest::mouseClick(child<QPushButton>("btnHelp"), Qt::LeftButton);
    // Waits 50 ms so the poll can run and any delayed reaction to the click has happened before
    // the state is read again.
    QTest::qWait(50);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

    // Only the open handler records a URL; with noSuchMethod the catcher receives nothing.
    QCOMPARE(catcher.opened.size(), handler == "open" ? 1 : 0);
    QVERIFY(boxesShown.isEmpty());
    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(QApplication::topLevelWidgets().size(), windowsBefore);
    // The whole snapshot must match, so the records and the current second page survive a help
    // request that opens nothing.
    QCOMPARE(windowState(), before);
}

QTEST_MAIN(TestTabbedForm)
#include "tst_tabbedform.moc"
