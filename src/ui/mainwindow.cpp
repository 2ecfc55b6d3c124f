/*
 * Builds and runs the program's window: a tool bar over a tab control whose first page opens a
 * colour table into a read-only view and whose second page turns that table into records in an
 * editable view and saves them. Every handler runs through guarded, which turns an escaping
 * exception into an error message. An opening, whether from the dialog, a drop or openKalidorFile,
 * runs beginOpening and then openChosenFile, which keeps the resulting Conversion in m_conversion
 * for BuildSpecialColors and saveSpecialColors. The m_opening and m_converting flags, cleared by
 * scoped rollbacks, turn away a second start while events run mid-task.
 */
#include "mainwindow.h"

#include "base/visiblecontrols.h"
#include "conversion/conversion.h"
#include "database/labvalues.h"
#include "editablelinesview.h"
#include "failuredetails.h"
#include "generalerrorhandler.h"
#include "keepalive.h"
#include "messages.h"
#include "progressindicator.h"
#include "qtwindowdialogs.h"
#include "readonlylinesview.h"
#include "shell/browse.h"
#include "shell/helpdocument.h"
#include "tabcontrol.h"
#include "viewloopobserver.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QMimeData>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSizeGrip>
#include <QTabBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <chrono>
#include <exception>

namespace {

// Text colours: blue for the title and check boxes, indigo for Help, midnight blue for the first
// tab, dim grey for an unavailable second tab, forest green once it is available, and orange for
// warnings.
const QColor blue(0x00, 0x00, 0xFF);
const QColor indigo(0x4B, 0x00, 0x82);
const QColor midnightBlue(0x19, 0x19, 0x70);
const QColor dimGrey(0x69, 0x69, 0x69);
const QColor forestGreen(0x22, 0x8B, 0x22);
const QColor warningOrange(0xB3, 0x59, 0x00);

// Fixed pixel sizes: the tool bar's height, Help's distance from the window's right edge, which
// resizeEvent keeps, and the Append box's widths without and with its hover caption.
constexpr int toolBarHeight = 48;
constexpr int helpButtonRightMargin = 49;
constexpr int appendBoxNarrowWidth = 72;
constexpr int appendBoxWideWidth = 300;
// The views start below the row of buttons on each page.
constexpr int viewTop = 56;

// The trailing spaces are part of the centred text, so the visible title sits left of the label's
// centre.
const QString titleText
    = QStringLiteral("KALIDOR to Delvane Color Database Builder") + QString(16, u' ');

// The parent is passed last, after any other constructor arguments, as Qt widget constructors take
// it; the parent then owns and deletes the control.
template<class Control, class... Arguments>
Control *makeControl(QWidget *parent, const QString &name, Arguments &&...arguments)
{
    auto *control = new Control(std::forward<Arguments>(arguments)..., parent);
    control->setObjectName(name);
    return control;
}

void makeBold(QWidget *widget)
{
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
}

// Both the window-text and button-text roles are set, so the colour shows on labels as well as on
// buttons and check boxes.
void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

// A page whose view fills it below the row of controls and follows its edges.
void placeView(QWidget *page, QAbstractScrollArea *view)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, viewTop, 0, 0);
    layout->addWidget(view);
    // A file dropped on a view is dropped on the window.
    view->setAcceptDrops(false);
}

// The line number is ignored: unlike in the table view, every line of the output view, the first
// included, may show a swatch if labOfRecord finds a colour in it.
std::optional<LabValues> recordColour(int, const QString &text)
{
    return labOfRecord(text);
}

// Widens a button whose bold caption does not fit the platform font, up to just short of the
// control to its right, so the caption is never clipped.
void fitCaption(QPushButton *button, int nextControlX)
{
    constexpr int gap = 4;
    // Example: a button at x 16, width 121 and hint 150, with the next control at 176, gives
    // min(150, 176 - 4 - 16 = 156) = 150 as its new width; a hint of 100 leaves it at 121, since
    // qMax never shrinks it.
    const int wanted = qMin(button->sizeHint().width(), nextControlX - gap - button->x());
    button->resize(qMax(button->width(), wanted), button->height());
}

// The one local file, not a folder, that a drag carries; empty for anything else.
QString draggedFile(const QMimeData *data)
{
    // Null mime data counts as no URLs; several URLs, a non-file URL or a folder each give the
    // empty string, which the drag handlers read as a refusal.
    const QList<QUrl> urls = data ? data->urls() : QList<QUrl>();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return QString();
    const QString path = urls.first().toLocalFile();
    return QFileInfo(path).isDir() ? QString() : path;
}

// A label that is sized to its one line of text, control characters shown.
void setLabelText(QLabel *label, const QString &text)
{
    // adjustSize is needed because these labels are placed with move, not by a layout; control
    // characters are made visible so that a path or note stays on one line.
    label->setText(withVisibleControls(text));
    label->adjustSize();
}

} // namespace

// The tool bar and TabControl1 must exist before the pages, which add their tabs to it. The
// progress indicator is created last as a direct child of the window and is placed by move,
// outside the layout, so it stacks above the tab control.
TTabbedForm::TTabbedForm(std::unique_ptr<WindowDialogs> dialogs, QWidget *parent)
    : QWidget(parent)
    , m_dialogs(dialogs ? std::move(dialogs) : std::make_unique<QtWindowDialogs>(this))
    , m_saveFileName(QStringLiteral("specialColors"))
{
    setObjectName(QStringLiteral("TabbedForm"));
    setWindowTitle(QString());
    setAcceptDrops(true);
    resize(609, 616);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    createToolBar();
    TabControl1 = makeControl<TabControl>(this, QStringLiteral("TabControl1"));
    layout->addWidget(HeaderToolBar);
    layout->addWidget(TabControl1, 1);
    createFirstPage();
    createSecondPage();
    TabItem3 = makeControl<QWidget>(TabControl1, QStringLiteral("TabItem3"));
    TabItem4 = makeControl<QWidget>(TabControl1, QStringLiteral("TabItem4"));
    TabControl1->addTab(TabItem3, QStringLiteral("TabItem3"));
    TabControl1->addTab(TabItem4, QStringLiteral("TabItem4"));
    // Indices 2 and 3 are TabItem3 and TabItem4 only because the two pages were added first;
    // adding a tab earlier would hide the wrong ones.
    TabControl1->setTabVisible(2, false);
    TabControl1->setTabVisible(3, false);
    makeBold(TabControl1->tabBar());
    TabControl1->tabBar()->setTabTextColor(0, midnightBlue);
    // The second tab starts grey; setTableAvailable later switches its colour together with its
    // enabled state.
    TabControl1->tabBar()->setTabTextColor(1, dimGrey);

    RectangleProgress = makeControl<ProgressIndicator>(this, QStringLiteral("RectangleProgress"));
    RectangleProgress->move(176, 112);
    RectangleProgress->hide();

    setTabOrders();
    connectHandlers();
    FormCreate();
}

TTabbedForm::~TTabbedForm() = default;

void TTabbedForm::createToolBar()
{
    HeaderToolBar = makeControl<QWidget>(this, QStringLiteral("HeaderToolBar"));
    HeaderToolBar->setFixedHeight(toolBarHeight);

    ToolBarLabel = makeControl<QLabel>(HeaderToolBar, QStringLiteral("ToolBarLabel"));
    ToolBarLabel->setText(titleText);
    ToolBarLabel->setAlignment(Qt::AlignCenter);
    ToolBarLabel->setTextFormat(Qt::PlainText);
    // Let the window shrink below the title's width: the title is clipped, never elided.
    ToolBarLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ToolBarLabel->setToolTip(
        QStringLiteral("Converts a KALIDOR Color Table to a CSV file for use by Delvane"));
    makeBold(ToolBarLabel);
    setTextColour(ToolBarLabel, blue);
    auto *toolBarLayout = new QVBoxLayout(HeaderToolBar);
    toolBarLayout->setContentsMargins(0, 0, 0, 0);
    toolBarLayout->addWidget(ToolBarLabel);

    btnHelp = makeControl<QPushButton>(HeaderToolBar, QStringLiteral("btnHelp"));
    btnHelp->setText(QStringLiteral("Help"));
    // This x is only a start: resizeEvent moves Help to helpButtonRightMargin from the window's
    // right edge on every resize.
    btnHelp->setGeometry(480, 14, 80, 22);
    makeBold(btnHelp);
    setTextColour(btnHelp, indigo);
    // Keeps the fixed-geometry button stacked above the full-width title label that fills the tool
    // bar.
    btnHelp->raise();
}

void TTabbedForm::createFirstPage()
{
    TabItem1 = makeControl<QWidget>(TabControl1, QStringLiteral("TabItem1"));
    TabControl1->addTab(TabItem1, QStringLiteral("Read Kalidor File"));

    btnOpenKalidorFile = makeControl<QPushButton>(TabItem1, QStringLiteral("btnOpenKalidorFile"));
    btnOpenKalidorFile->setText(QStringLiteral("Open Kalidor File"));
    btnOpenKalidorFile->setGeometry(16, 16, 121, 22);
    makeBold(btnOpenKalidorFile);
    // 176 is the file name label's x, so the caption may widen the button up to x 172.
    fitCaption(btnOpenKalidorFile, 176);

    labelRealKalidorFileName
        = makeControl<QLabel>(TabItem1, QStringLiteral("labelRealKalidorFileName"));
    labelRealKalidorFileName->setText(QStringLiteral("labelRealKalidorFileName"));
    // Hidden holder of the full path after a successful open; the visible name label shows only
    // the file name.
    labelRealKalidorFileName->setGeometry(40, 472, 465, 17);
    labelRealKalidorFileName->hide();

    labelKalidorFileName = makeControl<QLabel>(TabItem1, QStringLiteral("labelKalidorFileName"));
    labelKalidorFileName->setTextFormat(Qt::PlainText);
    labelKalidorFileName->move(176, 19);
    setLabelText(labelKalidorFileName, QStringLiteral("Kalidor File Name"));

    memoKalidor
        = makeControl<ReadOnlyLinesView>(TabItem1, QStringLiteral("memoKalidor"),
        // The table's line 0 is its header, never a colour.
        [this](int line, const QString &text) {
            // The lambda reads m_namedColourRows on each call, so it follows the table currently
            // open; clearTable sets it back to false.
            return line > 0 ? labOfRow(text, m_namedColourRows) : std::nullopt;
        });
    memoKalidor->setCornerWidget(new QSizeGrip(memoKalidor));
    placeView(TabItem1, memoKalidor);
}

void TTabbedForm::createSecondPage()
{
    TabItem2 = makeControl<QWidget>(TabControl1, QStringLiteral("TabItem2"));
    TabControl1->addTab(TabItem2, QStringLiteral("Build Delvane File"));

    buttonConvertDelvane
        = makeControl<QPushButton>(TabItem2, QStringLiteral("buttonConvertDelvane"));
    buttonConvertDelvane->setText(QStringLiteral("Convert to Delvane File"));
    buttonConvertDelvane->setGeometry(16, 16, 153, 22);
    // Enabled only by openChosenFile once a recognised table has been read.
    buttonConvertDelvane->setEnabled(false);
    makeBold(buttonConvertDelvane);
    // 189 is the CSV box's x.
    fitCaption(buttonConvertDelvane, 189);

    CheckBoxCSV = makeControl<QCheckBox>(TabItem2, QStringLiteral("CheckBoxCSV"));
    CheckBoxCSV->setText(QStringLiteral("Create Delvane CSV"));
    CheckBoxCSV->setGeometry(189, 16, 159, 19);
    // Checked by default; while it is checked, each conversion offers the CSV default name in the
    // save dialog.
    CheckBoxCSV->setChecked(true);
    CheckBoxCSV->setToolTip(QStringLiteral("Uncheck for Delvane Version 7.1 and below"));
    makeBold(CheckBoxCSV);
    setTextColour(CheckBoxCSV, blue);

    CheckBoxAppend = makeControl<QCheckBox>(TabItem2, QStringLiteral("CheckBoxAppend"));
    CheckBoxAppend->setText(QStringLiteral("Append"));
    // The narrow width fits "Append"; pointing at either check box swaps in the long caption at
    // the wide width.
    CheckBoxAppend->setGeometry(362, 16, appendBoxNarrowWidth, 19);
    makeBold(CheckBoxAppend);
    setTextColour(CheckBoxAppend, blue);

    labelDelvaneColorFile = makeControl<QLabel>(TabItem2, QStringLiteral("labelDelvaneColorFile"));
    labelDelvaneColorFile->setTextFormat(Qt::PlainText);
    labelDelvaneColorFile->move(188, 35);
    // Shows the default CSV name until a successful save shows the chosen path; hidden while the
    // long Append caption shows and while records are built.
    setLabelText(labelDelvaneColorFile, QStringLiteral("KALIDOR_Color_Database.csv"));

    labelDelvaneWarnings = makeControl<QLabel>(TabItem2, QStringLiteral("labelDelvaneWarnings"));
    labelDelvaneWarnings->setTextFormat(Qt::PlainText);
    labelDelvaneWarnings->move(16, 39);
    setTextColour(labelDelvaneWarnings, warningOrange);
    // Only the bare tip here; showWarnings appends the notes the read passed over.
    labelDelvaneWarnings->setToolTip(warningsTip());
    labelDelvaneWarnings->hide();

    memoDelvaneSpecialColors = makeControl<EditableLinesView>(
        TabItem2, QStringLiteral("memoDelvaneSpecialColors"), recordColour);
    placeView(TabItem2, memoDelvaneSpecialColors);
}

void TTabbedForm::setTabOrders()
{
    setTabOrder(btnHelp, TabControl1);
    setTabOrder(btnOpenKalidorFile, memoKalidor);
    setTabOrder(buttonConvertDelvane, memoDelvaneSpecialColors);
    setTabOrder(memoDelvaneSpecialColors, CheckBoxCSV);
    setTabOrder(CheckBoxCSV, CheckBoxAppend);
}

void TTabbedForm::connectHandlers()
{
    // Each handler is wrapped by guarded, so an exception ends in a message box instead of
    // propagating out of a slot.
    connect(btnHelp, &QPushButton::clicked, this, [this] { guarded(&TTabbedForm::btnHelpClick); });
    connect(btnOpenKalidorFile, &QPushButton::clicked, this,
        [this] { guarded(&TTabbedForm::btnOpenKalidorFileClick); });
    connect(buttonConvertDelvane, &QPushButton::clicked, this,
        [this] { guarded(&TTabbedForm::buttonConvertDelvaneClick); });
    // The enabled test keeps TabItem2Click from running while the second tab is unavailable; only
    // a mouse press on the tab bar reaches it, not a switch by keyboard or setCurrentWidget.
    connect(TabControl1->tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
        if (index == TabControl1->indexOf(TabItem2) && TabControl1->isTabEnabled(index))
            guarded(&TTabbedForm::TabItem2Click);
    });
    // Both boxes share the Append hover handlers, so pointing at the CSV box also shows the long
    // Append caption.
    CheckBoxCSV->installEventFilter(this);
    CheckBoxAppend->installEventFilter(this);
}

void TTabbedForm::guarded(void (TTabbedForm::*handler)())
{
    // The member-pointer form wraps the call in a lambda, so both forms share one try block.
    guarded([this, handler] { (this->*handler)(); });
}

void TTabbedForm::guarded(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (...) {
        // Every exception, including ones not derived from std::exception, is shown and swallowed;
        // the handler's steps after the throw are skipped, so a handler must restore its controls
        // before it lets an error escape.
        m_dialogs->showMessage(
            MessageKind::Error, GeneralErrorHandler::displayText(std::current_exception()));
    }
}

bool TTabbedForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == CheckBoxCSV || watched == CheckBoxAppend) {
        if (event->type() == QEvent::Enter)
            guarded(&TTabbedForm::CheckBoxAppendMouseEnter);
        else if (event->type() == QEvent::Leave)
            guarded(&TTabbedForm::CheckBoxAppendMouseLeave);
    }
    // The base result is returned, so the filter only watches and the check boxes still get their
    // enter and leave events.
    return QWidget::eventFilter(watched, event);
}

void TTabbedForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Runs after the base handler, so width() is the new width; at 609 wide with an 80-wide
    // button, Help moves to x 609 - 49 - 80 = 480, its initial x.
    btnHelp->move(width() - helpButtonRightMargin - btnHelp->width(), btnHelp->y());
}

void TTabbedForm::FormCreate()
{
    // Runs last in the constructor, once every control and handler exists.
    TabControl1->setCurrentWidget(TabItem1);
    memoKalidor->viewport()->update();
}

void TTabbedForm::TabItem2Click()
{
    // A progress indicator left showing is hidden when the second page is clicked.
    RectangleProgress->hide();
}

void TTabbedForm::CheckBoxAppendMouseEnter()
{
    KeepAlive::zeroSleep();
    labelDelvaneColorFile->hide();
    CheckBoxAppend->setText(QStringLiteral("Check to add data to an existing file"));
    CheckBoxAppend->resize(appendBoxWideWidth, CheckBoxAppend->height());
}

void TTabbedForm::CheckBoxAppendMouseLeave()
{
    CheckBoxAppend->setText(QStringLiteral("Append"));
    CheckBoxAppend->resize(appendBoxNarrowWidth, CheckBoxAppend->height());
    labelDelvaneColorFile->show();
}

void TTabbedForm::btnHelpClick()
{
    TMisc::Open(helpDocumentUrl().toString());
}

void TTabbedForm::btnOpenKalidorFileClick()
{
    // Reading a CxF3 file lets events run; a second opening would pull the table from under it.
    if (m_opening)
        return;
    // The rollback clears m_opening on every exit: the early return after a cancelled dialog and
    // an exception alike.
    const QScopedValueRollback opening(m_opening, true);

    beginOpening();
    // beginOpening has already cleared the table, so cancelling the dialog also drops the table
    // opened before.
    const std::optional<QString> chosen = m_dialogs->chooseKalidorFile();
    if (!chosen) {
        KeepAlive::zeroSleep();
        return;
    }
    openChosenFile(*chosen);
}

void TTabbedForm::openKalidorFile(const QString &path)
{
    // Not inside the drop: the drag's source waits for the drop to end, and the read may be long.
    QTimer::singleShot(
        0, this, [this, path] { guarded([this, &path] { openHandedOverFile(path); }); });
}

void TTabbedForm::openHandedOverFile(const QString &path)
{
    // Checked again when the timer fires, since an opening may have begun after the drop was
    // accepted.
    if (m_opening)
        return;
    const QScopedValueRollback opening(m_opening, true);

    beginOpening();
    // The dialog gives a full path, and the window shows it.
    openChosenFile(QFileInfo(path).absoluteFilePath());
}

void TTabbedForm::dragEnterEvent(QDragEnterEvent *event)
{
    // Enter and move share one test, so a drag is judged the same way when it arrives and as it
    // moves.
    dragMoveEvent(event);
}

// Asked again as the drag moves, since an opening may have begun meanwhile.
void TTabbedForm::dragMoveEvent(QDragMoveEvent *event)
{
    if (!m_opening && !draggedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TTabbedForm::dropEvent(QDropEvent *event)
{
    const QString path = draggedFile(event->mimeData());
    // Checked once more at the drop itself; only then is the action accepted and the opening
    // deferred.
    if (m_opening || path.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    openKalidorFile(path);
}

void TTabbedForm::beginOpening()
{
    KeepAlive::zeroSleep();
    clearTable();
    setTableAvailable(false);
    // Events run only after the clearing, so the emptied view and disabled tab are shown before
    // the dialog appears or the read begins.
    KeepAlive::processPendingEvents();
}

void TTabbedForm::openChosenFile(const QString &path)
{
    try {
        // A path that names no file is not recognised, like a file that matches neither test.
        std::shared_ptr<Conversion> opened;
        {
            // The observer is scoped to the read alone, so it is gone before setLines replaces
            // what it gave the view.
            ViewLoopObserver observer(*memoKalidor, RectangleProgress, labelKalidorFileName);
            // beginOpening has already reset m_conversion, so if this throws, no table stays open.
            opened = std::make_shared<Conversion>(
                path, observer, Conversion::Options {}, nullptr, &XMLDocument_CxF);
        }
        // The rows the view was given one by one give way to the same rows as the window
        // holds them, shared.
        m_namedColourRows = opened->table().rowsAreNamedColours;
        memoKalidor->setLines(opened->table().lines.lines);
        m_conversion = opened;
        // An unrecognised file is set into the view and then cleared again by
        // showTableUnavailable, which also drops m_conversion.
        if (!opened->table().isRecognised()) {
            showTableUnavailable();
        } else {
            // The full path goes to the hidden label and only the file name to the visible one;
            // for example, tables/t.cxf shows as t.cxf.
            setLabelText(labelRealKalidorFileName, path);
            setLabelText(labelKalidorFileName, QFileInfo(path).fileName());
            setTableAvailable(true);
            buttonConvertDelvane->setEnabled(true);
        }
        KeepAlive::zeroSleep();
        labelKalidorFileName->show();
        RectangleProgress->hide();
    } catch (...) {
        // A failed read leaves what it had gathered behind; the next read starts afresh anyway.
        XMLDocument_CxF.deactivate();
        clearTable();
        // Only the enabled state changes here; the tab keeps the dim grey that beginOpening gave
        // it.
        TabControl1->setTabEnabled(TabControl1->indexOf(TabItem2), false);
        m_dialogs->showMessage(MessageKind::Information, Messages::inputFileError(),
            failureDetails(std::current_exception(), path));
        // Only the visible name is emptied; the hidden full-path label keeps the path of the last
        // successful open.
        setLabelText(labelKalidorFileName, QString());
        labelKalidorFileName->show();
        RectangleProgress->hide();
    }
}

void TTabbedForm::showTableUnavailable()
{
    setLabelText(labelKalidorFileName, QString());
    clearTable();
    setTableAvailable(false);
}

// Resetting drops only the window's share; a run in BuildSpecialColors holds its own pointer and
// keeps its conversion alive.
void TTabbedForm::clearTable()
{
    m_conversion.reset();
    m_namedColourRows = false;
    memoKalidor->clear();
}

void TTabbedForm::setTableAvailable(bool available)
{
    const int index = TabControl1->indexOf(TabItem2);
    TabControl1->setTabEnabled(index, available);
    TabControl1->tabBar()->setTabTextColor(index, available ? forestGreen : dimGrey);
}

void TTabbedForm::buttonConvertDelvaneClick()
{
    // The conversion lets events run; a second one would empty the records under it.
    if (m_converting)
        return;
    const QScopedValueRollback converting(m_converting, true);

    // The button stays enabled after a later opening resets m_conversion, for example after a
    // cancelled or failed reopen, so this message is reachable.
    if (!m_conversion) {
        m_dialogs->showMessage(MessageKind::Error, Messages::kalidorFileNotSelected());
        return;
    }
    memoDelvaneSpecialColors->clear();
    labelDelvaneWarnings->hide();
    KeepAlive::processPendingEvents();
    KeepAlive::zeroSleep();
    // With CSV checked, the offered name becomes the CSV default and replaces any path chosen
    // earlier; unchecked, the last chosen name, or the initial one, is offered.
    if (CheckBoxCSV->isChecked())
        m_saveFileName = QStringLiteral("KALIDOR_Color_Database.csv");
    BuildSpecialColors();
}

void TTabbedForm::BuildSpecialColors()
{
    // The check boxes and file label are hidden for the run, so neither box can be toggled during
    // it; a second press of the convert button is turned away by m_converting.
    RectangleProgress->show();
    RectangleProgress->setBarWidth(0);
    labelDelvaneColorFile->hide();
    CheckBoxCSV->hide();
    CheckBoxAppend->hide();
    KeepAlive::processPendingEvents();
    KeepAlive::zeroSleep();

    // The conversion is kept for the run: a table opened meanwhile leaves it alone.
    const std::shared_ptr<Conversion> conversion = m_conversion;
    try {
        // The view holds the records, as compactly as they allow; no other copy is kept.
        ViewLoopObserver observer(
            *memoDelvaneSpecialColors, RectangleProgress, labelDelvaneColorFile);
        conversion->makeRecords(checkedRecordForm(), observer, RecordsKept::No);
    } catch (...) {
        // A row that cannot be converted ends the run; the records before it stay in sight.
        // Put the controls back before the error is reported, so that the operator can go on.
        memoDelvaneSpecialColors->showNewRows();
        RectangleProgress->hide();
        labelDelvaneColorFile->show();
        showConvertControls();
        // Rethrown so that guarded reports it; the save is skipped for a failed run.
        throw;
    }
    memoDelvaneSpecialColors->showNewRows();
    RectangleProgress->hide();
    KeepAlive::processPendingEvents();
    KeepAlive::zeroSleep();

    saveSpecialColors(*conversion);
}

void TTabbedForm::saveSpecialColors(Conversion &conversion)
{
    // The offered name is m_saveFileName: the initial name, the CSV default, or the last path
    // chosen.
    const std::optional<QString> chosen = m_dialogs->chooseDelvaneColorFile(m_saveFileName);
    // Cancelling restores the label and check boxes without saving; the built records stay in the
    // view.
    if (!chosen) {
        KeepAlive::zeroSleep();
        labelDelvaneColorFile->show();
        KeepAlive::processPendingEvents();
        showConvertControls();
        return;
    }
    m_saveFileName = *chosen;
    const bool append = CheckBoxAppend->isChecked();

    try {
        // The marks are shown before a failed save is reported, so they stand also then.
        QList<RecordWarning> warnings;
        std::exception_ptr saveFailure;
        QString note;
        try {
            // The operator may have edited the records while they were built: the file holds
            // what the view shows. A converter run saving to the same file may end meanwhile;
            // the window does not wait long for it.
            note = conversion.save(RecordTarget { .path = *chosen,
                                       .append = append,
                                       .save = { .rivalWait = std::chrono::seconds(2) } },
                memoDelvaneSpecialColors->shownLines(), warnings);
        } catch (...) {
            saveFailure = std::current_exception();
        }
        // passedOver comes from the table read, so its notes count toward the label on every save,
        // even one with no record warnings.
        showWarnings(warnings, conversion.table().passedOver);
        // Rethrown only after the marks are shown, into the outer catch, which reports it with the
        // chosen path; the file label then keeps its former text.
        if (saveFailure)
            std::rethrow_exception(saveFailure);
        setLabelText(labelDelvaneColorFile, *chosen);
        // What the save found beside the file (left by a save that was stopped) and did.
        if (!note.isEmpty()) {
            // Each line is made visible on its own and then rejoined, so the breaks between lines
            // survive while control characters within a line are shown; for example, "a\nb"
            // becomes two shown lines joined by '\r'.
            QStringList lines = note.split(u'\n');
            for (QString &line : lines)
                line = withVisibleControls(line);
            m_dialogs->showMessage(MessageKind::Information, lines.join(u'\r'));
        }
    } catch (...) {
        m_dialogs->showMessage(MessageKind::Error, Messages::outputFileError(),
            failureDetails(std::current_exception(), *chosen));
    }
    // Runs after a successful save and a failed one alike, so the row of controls comes back
    // either way once a path was chosen.
    labelDelvaneColorFile->show();
    KeepAlive::processPendingEvents();
    showConvertControls();
}

QString TTabbedForm::warningsTip()
{
    return QStringLiteral("Records that the RIP may not read as the table means them are marked "
                          "beside them below; point at a mark for the reason.");
}

RecordForm TTabbedForm::checkedRecordForm() const
{
    return CheckBoxCSV->isChecked() ? RecordForm::Csv : RecordForm::Legacy;
}

void TTabbedForm::showWarnings(const QList<RecordWarning> &warnings, const QStringList &passedOver)
{
    // The QMap orders records ascending and joins several reasons for one record with newlines;
    // for example, two warnings for record 3 and one for record 7 give {3: "a\nb", 7: "c"}.
    QMap<int, QString> reasonsByRecord;
    for (const RecordWarning &warning : warnings) {
        QString &reasons = reasonsByRecord[int(warning.record)];
        if (!reasons.isEmpty())
            reasons += u'\n';
        reasons += withVisibleControls(warning.what);
    }
    memoDelvaneSpecialColors->setMarks(reasonsByRecord);
    // Warnings are counted singly, not per record: two reasons on one record plus one passed-over
    // note show "3 warnings", and exactly one total shows the singular.
    const qsizetype count = warnings.size() + passedOver.size();
    if (count == 0) {
        labelDelvaneWarnings->hide();
        return;
    }
    setLabelText(labelDelvaneWarnings,
        count == 1 ? QStringLiteral("\u26A0 1 warning")
                   : QStringLiteral("\u26A0 %1 warnings").arg(count));
    QStringList tip { warningsTip() };
    for (const QString &note : passedOver)
        tip << withVisibleControls(note);
    labelDelvaneWarnings->setToolTip(tip.join(u'\n'));
    labelDelvaneWarnings->show();
}

void TTabbedForm::showConvertControls()
{
    // Shows only the check boxes; each caller shows the file label itself.
    CheckBoxCSV->show();
    CheckBoxAppend->show();
}
