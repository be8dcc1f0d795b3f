/*
 * Builds the main window around a month calendar: a right-click edit menu, a tool bar of drop-down
 * buttons and a one-panel status line. It then hands the commands to the per-feature set-up
 * functions and runs FormCreate. Menu entries start disabled and become live only when
 * connectEntry binds a handler, which runs each command through runCommand. Hints are stored on
 * actions as "short|long": the short part is the tooltip, and the long part goes to the status
 * panel once FormCreate has set m_hintHandlerInstalled. FormCreate reads the settings file once,
 * and FormCloseQuery writes the window state back on close, unless the automatic holiday restore
 * asked the program to quit.
 */
#include "app/tf_main.h"

#include "platform/app_identity.h"
#include "platform/command_guard.h"
#include "platform/dialogs.h"
#include "platform/month_calendar.h"
#include "platform/system_colors.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <functional>

namespace mekuri {

namespace {

// This dynamic property on a QAction carries its full "short|long" hint; hintOf reads it back.
const char* const kHintProperty = "mekuriHint";

QFont windowFont() {
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    // A pixel size keeps the text at the same logical size as the 96 dpi layout, which Qt then
    // scales to the screen.
    font.setPixelSize(12);
    return font;
}

QFont calendarFont() {
    QFont font(QStringLiteral("MS UI Gothic"));
    font.setPixelSize(15);
    return font;
}

QString automaticRestoreWarning() {
    return QStringLiteral(
        "休日の設定に間違いがあったようです\n\n"
        "このまま自動復旧処理を行い、そのまま終了します\n\n"
        "ただし、休日は出荷時の値に設定されます\n\n"
        "お手数ですが、ソフトを再起動して下さい");
}

// Shown in the status panel whenever the tool bar is hidden, because the menus can then be reached
// only by right-clicking.
QString menuDisplayNote() { return QStringLiteral("ﾒﾆｭｰの表示はｿﾌﾄ内を右ｸﾘｯｸ"); }

}  // namespace

TF_MAIN::TF_MAIN(const AppPaths& paths, QWidget* parent) : QMainWindow(parent), m_paths(paths) {
    setObjectName(QStringLiteral("F_MAIN"));
    // The menus must exist before buildToolBar attaches them to its buttons. The feature set-ups
    // find entries by object name and enable them, so all of this precedes FormCreate, which puts
    // the settings into those entries.
    buildControls();
    buildMenus();
    buildToolBar();

    setUpDatesFeature();
    setUpHolidaysFeature();
    setUpHolidayYearFeature();
    setUpBookmarksFeature();
    setUpAppearanceFeature();
    setUpPrintFeature();
    setUpMyCalFeature();

    FormCreate();
}

TF_MAIN::~TF_MAIN() = default;

// ---- building ----

void TF_MAIN::buildControls() {
    setFont(windowFont());
    setContextMenuPolicy(Qt::DefaultContextMenu);

    m_calendar = new MonthCalendar(this);
    m_calendar->setObjectName(QStringLiteral("MonthCalendar1"));
    m_calendar->setFont(calendarFont());
    m_calendar->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_calendar->setWeekNumbers(true);
    m_calendar->setDateRange(QDate(1900, 1, 1), QDate(2087, 12, 31));
    m_calendar->setColor(MonthCalendar::Background, colorFromValue(kClWhite));
    m_calendar->setColor(MonthCalendar::MonthBackground, colorFromValue(kClInfoBk));
    m_calendar->setColor(MonthCalendar::Text, colorFromValue(kClWindowText));
    m_calendar->setColor(MonthCalendar::TitleBackground, colorFromValue(kClActiveCaption));
    m_calendar->setColor(MonthCalendar::TitleText, colorFromValue(kClWhite));
    m_calendar->setColor(MonthCalendar::TrailingText, colorFromValue(kClInactiveCaptionText));
    // The calendar asks for each shown month's bold days through this handler, which answers from
    // m_holidayTable. Bold holidays therefore appear only after LoadHolidayTable has filled the
    // table.
    m_calendar->setMonthInfoHandler(
        [this](int month) { return MonthCalendar1GetMonthInfo(month); });
    setCentralWidget(m_calendar);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setFixedHeight(21);
    m_statusBar->setAutoFillBackground(true);
    m_statusPanel = new QLabel(m_statusBar);
    m_statusPanel->setObjectName(QStringLiteral("StatusBar1_Panel0"));
    m_statusPanel->setTextFormat(Qt::PlainText);
    // The panel is sunk into the bar like the native status panel.
    m_statusPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_statusPanel->setIndent(2);
    // A long readout must not widen the window: the panel just clips.
    m_statusPanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_statusPanel->setMinimumWidth(1);
    m_statusBar->addWidget(m_statusPanel, 1);
    setStatusBar(m_statusBar);
    // The factory body colour for both the window and the status bar; applyColorFiles may replace
    // it during FormCreate.
    setBodyColor(colorFromValue(kClBtnFace));
}

QAction* TF_MAIN::addEntry(QMenu* menu, const char* objectName, const QString& caption,
                           const QString& hint) {
    // The menu owns the entry, so the entry is deleted with it. Its object name is how action(),
    // connectEntry and the feature files find it later.
    auto* entry = new QAction(caption, menu);
    entry->setObjectName(QString::fromLatin1(objectName));
    setHint(entry, hint);
    menu->addAction(entry);
    return entry;
}

void TF_MAIN::buildMenus() {
    // Captions are shown exactly as set: none carries an "&" mnemonic.
    m_editMenu = new QMenu(this);
    m_editMenu->setObjectName(QStringLiteral("POP_EDIT_MN"));
    QAction* menuDisplay = addEntry(m_editMenu, "POP_MENU", QStringLiteral("メニューの表示"),
                                    QStringLiteral("メニュー表示のON/OFFです"));
    menuDisplay->setCheckable(true);
    menuDisplay->setChecked(true);
    m_editMenu->addSeparator();
    addEntry(m_editMenu, "POP_TODAY", QStringLiteral("今日"), QStringLiteral("今日の日付へジャンプ"));
    addEntry(m_editMenu, "POP_SHITEI", QStringLiteral("日付指定..."), QStringLiteral("指定日へジャンプ"));
    addEntry(m_editMenu, "POP_KEIKA", QStringLiteral("日付指定２..."));
    addEntry(m_editMenu, "POP_HEISEI", QStringLiteral("平成換算"),
             QStringLiteral("平成でいえば何年かを表示します"));
    addEntry(m_editMenu, "POP_SYOUWA", QStringLiteral("昭和換算"),
             QStringLiteral("昭和でいえば何年かを表示します"));
    m_editMenu->addSeparator();
    addEntry(m_editMenu, "POP_WASEI", QStringLiteral("和暦→西暦..."),
             QStringLiteral("入力した和暦を西暦に変換"));
    addEntry(m_editMenu, "POP_SEIWA", QStringLiteral("西暦→和暦"));
    m_editMenu->addSeparator();
    // The four copy entries carry distinct data values (100, 200, 300, 400), so a handler that
    // receives the QAction can tell which one was chosen.
    addEntry(m_editMenu, "POP_COPY_WAREKI", QStringLiteral("和暦コピー"),
             QStringLiteral("和暦としてクリップボードへコピー"))
        ->setData(100);
    addEntry(m_editMenu, "POP_COPY_WA2", QStringLiteral("和暦コピー　曜日付"),
             QStringLiteral("曜日付の和暦としてクリップボードへコピー"))
        ->setData(200);
    addEntry(m_editMenu, "POP_COPY_SEIREKI", QStringLiteral("西暦コピー"),
             QStringLiteral("西暦としてクリップボードへコピー"))
        ->setData(300);
    addEntry(m_editMenu, "POP_COPY_SE2", QStringLiteral("西暦コピー　曜日付"),
             QStringLiteral("曜日付の西暦としてクリップボードへコピー"))
        ->setData(400);
    m_editMenu->addSeparator();
    addEntry(m_editMenu, "POP_INREKI", QStringLiteral("陰暦"), QStringLiteral("陰暦での別名"));
    m_editMenu->addSeparator();
    addEntry(m_editMenu, "POP_MYCALEN", QStringLiteral("マイカレンダー作成..."));
    addEntry(m_editMenu, "POP_PRINT", QStringLiteral("そのまま印刷..."),
             QStringLiteral("カレンダーを印刷します"));
    m_editMenu->addSeparator();
    addEntry(m_editMenu, "POP_END", QStringLiteral("終了"));

    m_setteiMenu = new QMenu(this);
    m_setteiMenu->setObjectName(QStringLiteral("POP_SETTEI_MN"));
    QAction* kaishiAdd =
        addEntry(m_setteiMenu, "POP_KAISHI_ADD", QStringLiteral("日数計算で開始日を含める"));
    kaishiAdd->setCheckable(true);
    m_setteiMenu->addSeparator();

    auto* colorMenu = new QMenu(QStringLiteral("色変更"), m_setteiMenu);
    colorMenu->setObjectName(QStringLiteral("POP_COLOR"));
    colorMenu->menuAction()->setObjectName(QStringLiteral("POP_COLOR"));
    setHint(colorMenu->menuAction(), QStringLiteral("カレンダー色を変更します"));
    addEntry(colorMenu, "POP_BODY_C", QStringLiteral("本体色..."))->setData(4);
    colorMenu->addSeparator();
    addEntry(colorMenu, "POP_SYOKI_IRO_RECOV", QStringLiteral("初期色復旧"),
             QStringLiteral("出荷時の色に戻します"));
    m_setteiMenu->addMenu(colorMenu);

    auto* weekMenu = new QMenu(QStringLiteral("開始曜日"), m_setteiMenu);
    weekMenu->setObjectName(QStringLiteral("POP_KAISI"));
    weekMenu->menuAction()->setObjectName(QStringLiteral("POP_KAISI"));
    setHint(weekMenu->menuAction(), QStringLiteral("週の始まりの曜日を変更します"));
    struct Weekday {
        const char* name;
        const char16_t* caption;
        int tag;
    };
    // The tags give Monday 0 through Sunday 6. This is the same 0 to 6 range that FormCreate reads
    // from FIRST_DAY and passes to setFirstDayOfWeek, although the menu lists Sunday first.
    static const Weekday weekdays[] = {
        {"POP_SUN", u"日曜日", 6},  {"POP_MON", u"月曜日", 0}, {"POP_TUES", u"火曜日", 1},
        {"POP_WED", u"水曜日", 2},  {"POP_THUR", u"木曜日", 3}, {"POP_FRI", u"金曜日", 4},
        {"POP_SAT", u"土曜日", 5},
    };
    for (const Weekday& w : weekdays) {
        addEntry(weekMenu, w.name, QString::fromUtf16(w.caption))->setData(w.tag);
    }
    m_setteiMenu->addMenu(weekMenu);

    addEntry(m_setteiMenu, "POP_RENAME", QStringLiteral("このソフトに愛称をつける..."));
    addEntry(m_setteiMenu, "POP_SYUKKA_SIZE", QStringLiteral("出荷時サイズ・位置に戻す..."));
    m_setteiMenu->addSeparator();
    addEntry(m_setteiMenu, "MN_IMPORT_HORI", QStringLiteral("ﾌｧｲﾙを指定して休日を最新にする"));
    addEntry(m_setteiMenu, "POP_KYUJITSU_RECOV", QStringLiteral("出荷時の休日にする"),
             QStringLiteral("出荷時の休日に戻します"));
    addEntry(m_setteiMenu, "POP_KYUJITSU", QStringLiteral("休日変更..."),
             QStringLiteral("休日(horiday.txt)を変更します"));
    addEntry(m_setteiMenu, "POP_KYUJITSU_NEN", QStringLiteral("年を指定して休日を作成..."),
             QStringLiteral("指定した年の休日(horiday.txt)を作成します"));
    m_setteiMenu->addSeparator();
    addEntry(m_setteiMenu, "POP_HELP", QStringLiteral("説明書"));
    addEntry(m_setteiMenu, "POP_README", QStringLiteral("お読み下さい"));
    m_setteiMenu->addSeparator();
    addEntry(m_setteiMenu, "POP_VER", QStringLiteral("バージョン情報..."));

    m_shioriMenu = new QMenu(this);
    m_shioriMenu->setObjectName(QStringLiteral("POP_SHIORI_MN"));
    addEntry(m_shioriMenu, "POP_SHIORI_ADD", QStringLiteral("しおり日の追加..."));
    // The separator is given an object name so it can be looked up by name like the entries.
    m_shioriMenu->addSeparator()->setObjectName(QStringLiteral("N8"));

    // Every entry whose command lives in a feature file starts disabled; the
    // feature's set-up enables what it has built. POP_MENU and POP_END are
    // this window's own, the submenus open whatever they hold.
    for (QMenu* m : {m_editMenu, m_setteiMenu, colorMenu, weekMenu, m_shioriMenu}) {
        for (QAction* a : m->actions()) {
            if (a->isSeparator() || a->menu()) continue;
            a->setEnabled(false);
        }
        // Each menu, the submenus included, reports its hovered entry's hint to the status line.
        connectHints(m);
    }
    // Binding these two here is also what enables them after the loop above disabled them.
    connectEntry("POP_MENU", &TF_MAIN::POP_MENUClick);
    connectEntry("POP_END", &TF_MAIN::POP_ENDClick);
}

void TF_MAIN::buildToolBar() {
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_toolBar->setContextMenuPolicy(Qt::NoContextMenu);
    // The tool bar keeps the button face colour when the body colour changes.
    QPalette barPalette = m_toolBar->palette();
    barPalette.setColor(QPalette::Window, colorFromValue(kClBtnFace));
    m_toolBar->setPalette(barPalette);
    m_toolBar->setAutoFillBackground(true);
    m_toolBar->setContentsMargins(1, 1, 1, 1);
    m_toolBar->layout()->setSpacing(0);

    struct Button {
        const char* name;
        const char16_t* caption;
        QMenu* dropDown;
        const char16_t* hint;
    };
    // TOOL_BAR_DATE's hint has an empty long part after the bar. Hovering it therefore clears the
    // status panel while its tooltip still shows.
    const Button buttons[] = {
        {"TOOL_BAR_EDIT", u"編集", m_editMenu, u""},
        {"TOOL_BAR_SHIORI", u"しおり", m_shioriMenu, u""},
        {"TOOL_BAR_DATE", u"開始", nullptr, u"先に開始日を指定して下さい|"},
        {"TOOL_BAR_SETTEI", u"設定", m_setteiMenu, u""},
    };
    for (const Button& b : buttons) {
        auto* act = new QAction(QString::fromUtf16(b.caption), m_toolBar);
        act->setObjectName(QString::fromLatin1(b.name));
        setHint(act, QString::fromUtf16(b.hint));
        auto* button = new QToolButton(m_toolBar);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setDefaultAction(act);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setMinimumSize(41, 18);
        button->setAutoRaise(true);
        if (b.dropDown) {
            button->setMenu(b.dropDown);
            // InstantPopup opens the menu on any click, so these buttons trigger no command of
            // their own.
            button->setPopupMode(QToolButton::InstantPopup);
            // Captions only, like the original buttons: no arrow beside them.
            button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
        } else {
            act->setCheckable(true);
            // The start-day button belongs to the date readout.
            act->setEnabled(false);
        }
        m_toolBar->addWidget(button);
    }
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    // This has to follow the loop, because it installs the filter only on buttons already in the
    // bar.
    watchToolButtonHints();
}

// ---- hints ----

void TF_MAIN::setHint(QAction* action, const QString& hint) {
    if (!action) return;
    action->setProperty(kHintProperty, hint);
    // Only the short part becomes Qt's tooltip, so the long part never appears in one.
    action->setToolTip(shortHint(hint));
}

QString TF_MAIN::hintOf(const QAction* action) {
    return action ? action->property(kHintProperty).toString() : QString();
}

QString TF_MAIN::longHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(u'|');
    // For example, "a|b" gives "b", and "a" with no bar gives "a" unchanged.
    return bar < 0 ? hint : hint.mid(bar + 1);
}

QString TF_MAIN::shortHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(u'|');
    // For example, "a|b" gives "a", and "|b" gives an empty tooltip.
    return bar < 0 ? hint : hint.left(bar);
}

void TF_MAIN::connectHints(QMenu* m) {
    connect(m, &QMenu::hovered, this,
            [this](QAction* a) { applicationHintChanged(a->isSeparator() ? QString() : hintOf(a)); });
    // Closing a menu takes its hint away, before the chosen command runs.
    connect(m, &QMenu::aboutToHide, this, [this] { applicationHintChanged(QString()); });
}

void TF_MAIN::watchToolButtonHints() {
    for (QToolButton* b : m_toolBar->findChildren<QToolButton*>()) {
        // Only buttons with a default action are watched; eventFilter checks the same condition
        // again.
        if (b->defaultAction()) b->installEventFilter(this);
    }
}

void TF_MAIN::applicationHintChanged(const QString& hint) {
    // A repeated hint is dropped, so hovering within one entry does not rewrite the panel. Before
    // step 13 of FormCreate the hint is recorded but not shown.
    if (hint == m_applicationHint) return;
    m_applicationHint = hint;
    if (m_hintHandlerInstalled) DisplayHint(hint);
}

// Only the long part reaches the status panel, and it overwrites whatever readout was there.
void TF_MAIN::DisplayHint(const QString& hint) { setStatusText(longHint(hint)); }

bool TF_MAIN::eventFilter(QObject* watched, QEvent* event) {
    auto* button = qobject_cast<QToolButton*>(watched);
    if (button && button->defaultAction()) {
        switch (event->type()) {
        case QEvent::Enter:
            applicationHintChanged(hintOf(button->defaultAction()));
            break;
        case QEvent::Leave:
            applicationHintChanged(QString());
            break;
        case QEvent::ToolTip: {
            // Only the short form is a tooltip; a button without one shows none
            // (Qt would otherwise fall back to the caption).
            const QString tip = shortHint(hintOf(button->defaultAction()));
            auto* help = static_cast<QHelpEvent*>(event);
            if (tip.isEmpty()) {
                QToolTip::hideText();
            } else {
                QToolTip::showText(help->globalPos(), tip, button);
            }
            // The event is consumed in both branches, so Qt's own tooltip handling never runs.
            return true;
        }
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TF_MAIN::event(QEvent* event) {
    // Status tips are not used: hints reach the status line through
    // DisplayHint, which keeps panel 0 as the one message line.
    if (event->type() == QEvent::StatusTip) {
        // Accepting the event stops Qt from writing status tips into the status bar over panel 0.
        event->accept();
        return true;
    }
    return QMainWindow::event(event);
}

// ---- lookups ----

QAction* TF_MAIN::action(const char* objectName) const {
    // Searches every descendant, so an entry in any menu or submenu is found. If two actions
    // shared a name, only one of them would be returned.
    return findChild<QAction*>(QString::fromLatin1(objectName));
}

QMenu* TF_MAIN::menu(const char* objectName) const {
    return findChild<QMenu*>(QString::fromLatin1(objectName));
}

QToolButton* TF_MAIN::toolButton(const char* objectName) const {
    // Null until buildToolBar has created the bar.
    return m_toolBar ? m_toolBar->findChild<QToolButton*>(QString::fromLatin1(objectName))
                     : nullptr;
}

QString TF_MAIN::statusText() const { return m_statusPanel->text(); }

void TF_MAIN::setStatusText(const QString& text) { m_statusPanel->setText(text); }

// ---- command helpers ----

QAction* TF_MAIN::connectEntry(const char* objectName, void (TF_MAIN::*handler)(),
                               CheckMark mode) {
    QAction* entry = action(objectName);
    if (!entry) return nullptr;
    connect(entry, &QAction::triggered, this, [this, entry, handler, mode] {
        // Qt flips a checkable entry before emitting triggered. In ByHandler mode that flip is
        // undone with signals blocked, so a handler that sets the mark itself, like POP_MENUClick,
        // starts from the state before the click.
        if (mode == CheckMark::ByHandler && entry->isCheckable()) {
            const QSignalBlocker block(entry);
            entry->setChecked(!entry->isChecked());
        }
        runCommand([&] { (this->*handler)(); });
    });
    // Binding is what enables an entry that buildMenus disabled; an unknown name binds nothing and
    // returns null.
    entry->setEnabled(true);
    return entry;
}

QAction* TF_MAIN::connectEntry(const char* objectName, void (TF_MAIN::*handler)(QAction*),
                               CheckMark mode) {
    QAction* entry = action(objectName);
    // Without a matching entry nothing is bound and null is returned.
    if (entry) connectEntry(entry, handler, mode);
    return entry;
}

void TF_MAIN::connectEntry(QAction* entry, void (TF_MAIN::*handler)(QAction*), CheckMark mode) {
    if (!entry) return;
    connect(entry, &QAction::triggered, this, [this, entry, handler, mode] {
        if (mode == CheckMark::ByHandler && entry->isCheckable()) {
            const QSignalBlocker block(entry);
            entry->setChecked(!entry->isChecked());
        }
        runCommand([&] { (this->*handler)(entry); });
    });
    entry->setEnabled(true);
}

void TF_MAIN::setBodyColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    // The status bar fills its own background, so it has to take the colour too. The tool bar
    // keeps the button face colour it was given in buildToolBar.
    if (m_statusBar) {
        QPalette sp = m_statusBar->palette();
        sp.setColor(QPalette::Window, color);
        m_statusBar->setPalette(sp);
    }
}

QColor TF_MAIN::bodyColor() const { return palette().color(QPalette::Window); }

void TF_MAIN::nudgeWidth() {
    // The two resizes cancel out, but they make the window lay itself out again after the tool bar
    // is shown or hidden.
    resize(width() + 1, height());
    resize(width() - 1, height());
}

void TF_MAIN::setOuterBounds(const QRect& bounds) {
    // move() places the frame; resize() sizes the client area, so take the
    // frame's share off (zero until the window system has made a frame).
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    const int extraW = frame.width() - client.width();
    const int extraH = frame.height() - client.height();
    move(bounds.topLeft());
    // For example, stored bounds of 300×400 with a frame adding 16×39 give a 284×361 client.
    // std::max keeps each side at least 1 when the stored bounds are smaller than the frame.
    resize(std::max(1, bounds.width() - extraW), std::max(1, bounds.height() - extraH));
}

QRect TF_MAIN::outerBounds() const { return frameGeometry(); }

// ---- startup ----

void TF_MAIN::FormCreate() {
    // 1. The application identifier.
    declareApplicationIdentity(QStringLiteral("HarukazeSoft.mekuri.s.370"));
    // 2. AppDir was given to the constructor (m_paths).
    // 3. The colour files, each applied right after it is read.
    applyColorFiles();
    // 4. The settings file, read once; startup never writes it. A file that
    // is there but cannot be read (not a regular file, too large, no memory)
    // is reported; the defaults stand in, and every later save is refused in
    // the same way, so the file is never written over.
    Expected<IniFile> loaded = IniFile::load(Ini_File());
    if (!loaded.ok()) dialogs().error(loaded.error());
    // From here on the settings are only read; nothing in startup writes them back.
    const IniFile ini = loaded.ok() ? std::move(loaded).value() : IniFile{};
    // 5.
    action("POP_KAISHI_ADD")->setChecked(ini.readBool(QStringLiteral("KAISHI_ADD"), QStringLiteral("0"), true));
    // 6. Bounds, applied in step 14.
    const QString form = QStringLiteral("Form");
    // Only stored at this point: the frame is not known yet, so step 14 applies the bounds and
    // showEvent applies them once more.
    m_startBounds = QRect(ini.readInteger(form, QStringLiteral("LEFT"), kFactoryLeft),
                          ini.readInteger(form, QStringLiteral("TOP"), kFactoryTop),
                          ini.readInteger(form, QStringLiteral("WIDTH"), kFactoryWidth),
                          ini.readInteger(form, QStringLiteral("HEIGHT"), kFactoryHeight));
    // 7. The caption; an empty nickname is an empty caption.
    setWindowTitle(ini.readString(QStringLiteral("MY_NAME"), QStringLiteral("0"), applicationTitle()));
    // 8.
    LoadBookmarks(ini);
    // 9. Values the program never writes (outside 0..6) fall back to Monday.
    int firstDay = ini.readInteger(QStringLiteral("FIRST_DAY"), QStringLiteral("0"), 0);
    if (firstDay < 0 || firstDay > 6) firstDay = 0;
    m_calendar->setFirstDayOfWeek(firstDay);
    // 10.
    QAction* menuDisplay = action("POP_MENU");
    menuDisplay->setChecked(ini.readBool(QStringLiteral("MENU"), QStringLiteral("0"), true));
    m_toolBar->setVisible(menuDisplay->isChecked());
    if (!menuDisplay->isChecked()) setStatusText(menuDisplayNote());
    // 11. Today; the selected date is not remembered between runs.
    m_calendar->setSelectedDate(QDate::currentDate());
    // 12.
    LoadHolidayTable();
    // 13.
    m_hintHandlerInstalled = true;
    // 14. As stored, without any check against the screen.
    setOuterBounds(m_startBounds);
    // Tells showEvent to apply the bounds again once the window has a frame.
    m_startBoundsPending = true;
}

void TF_MAIN::applyColorFiles() {
    // A missing or unreadable colour file leaves its target at the factory
    // colour: a lost file must not keep the calendar from starting.
    struct Target {
        const char16_t* file;
        quint32 factory;
        std::function<void(const QColor&)> apply;
    };
    const Target targets[] = {
        {u"mkrittlc.dat", kClActiveCaption,
         [this](const QColor& c) { m_calendar->setColor(MonthCalendar::TitleBackground, c); }},
        {u"mkritexc.dat", kClWindowText,
         [this](const QColor& c) { m_calendar->setColor(MonthCalendar::Text, c); }},
        {u"mkrimonc.dat", kClInfoBk,
         [this](const QColor& c) { m_calendar->setColor(MonthCalendar::MonthBackground, c); }},
        {u"mkribodc.dat", kClBtnFace, [this](const QColor& c) { setBodyColor(c); }},
    };
    for (const Target& t : targets) {
        // ReadColorFile fills m_colorDialog.color, which is used only when the read succeeds.
        // Every file reuses that one member, so each colour is applied before the next file is
        // read.
        const Status read = ReadColorFile(m_paths.file(QString::fromUtf16(t.file)), m_colorDialog);
        t.apply(colorFromValue(read.ok() ? m_colorDialog.color : t.factory));
    }
}

void TF_MAIN::LoadHolidayTable() {
    const HolidayLoad load = loadHolidayFile(m_paths.file(QStringLiteral("horiday.txt")));
    // The table is taken even when the load was refused or faulty, so the calendar shows whatever
    // load.table holds.
    m_holidayTable = load.table;
    if (load.refusal) {
        // Not a file this program wrote (a FIFO, a link to a device, a huge
        // file): restoring would write through or over it. Said once; the
        // calendar runs without holidays.
        dialogs().error(*load.refusal);
    } else if (load.fault) {
        dialogs().warning(automaticRestoreWarning());
        // The user's file is kept as horiday.bak.txt so one typo never costs
        // a year of edits; a failed copy is reported and the program still ends.
        const Status restored = RestoreFactoryHolidays(m_paths, true);
        if (!restored.ok()) dialogs().error(restored.error());
        // runApplication checks this before the event loop starts, and closeEvent checks it to
        // skip saving.
        m_quitRequested = true;
    }
    // Makes the calendar ask MonthCalendar1GetMonthInfo again, now against the new table.
    m_calendar->refreshMonthInfo();
}

quint32 TF_MAIN::MonthCalendar1GetMonthInfo(int month) const {
    // Answers the month's bold days straight from the loaded table, with nothing cached here.
    return m_holidayTable.boldMask(month);
}

void TF_MAIN::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Once the window system has put a frame round the window, apply the
    // stored outer size again so the frame is counted in it.
    if (m_startBoundsPending) {
        m_startBoundsPending = false;
        // Skipped when the window is already maximised, minimised or full screen, or when the
        // frame still adds nothing; in those cases applying the bounds again would change nothing
        // useful.
        if (windowState() == Qt::WindowNoState && frameGeometry() != geometry()) {
            setOuterBounds(m_startBounds);
        }
    }
}

// ---- close and menu display ----

void TF_MAIN::closeEvent(QCloseEvent* event) {
    // After the automatic restore the program ends without touching the
    // settings file.
    if (!m_quitRequested) FormCloseQuery();
    // Accepted in every case: a failed save never keeps the window open.
    event->accept();
}

void TF_MAIN::FormCloseQuery() {
    const Qt::WindowStates state = windowState();
    // Full screen is saved as maximised.
    const bool maximized = state.testFlag(Qt::WindowMaximized) || state.testFlag(Qt::WindowFullScreen);
    const bool minimized = state.testFlag(Qt::WindowMinimized);
    const QRect bounds = outerBounds();
    const bool menuOn = action("POP_MENU")->isChecked();
    const Status saved = changeIniFile(Ini_File(), [&](IniFile& ini) {
        const QString form = QStringLiteral("Form");
        // The bounds are saved only when the window is not maximised, so a maximised window keeps
        // the normal bounds from an earlier close. A minimised window writes STATE 0 with its
        // bounds, and the next line then overwrites it with 1.
        if (!maximized) {
            ini.writeInteger(form, QStringLiteral("STATE"), 0);
            ini.writeInteger(form, QStringLiteral("LEFT"), bounds.left());
            ini.writeInteger(form, QStringLiteral("TOP"), bounds.top());
            ini.writeInteger(form, QStringLiteral("WIDTH"), bounds.width());
            ini.writeInteger(form, QStringLiteral("HEIGHT"), bounds.height());
        }
        if (minimized) ini.writeInteger(form, QStringLiteral("STATE"), 1);
        if (maximized) ini.writeInteger(form, QStringLiteral("STATE"), 2);
        // The tool bar setting is saved in every window state.
        ini.writeBool(QStringLiteral("MENU"), QStringLiteral("0"), menuOn);
    });
    // Reported, but the window closes all the same.
    runCommand([&] { throwIfFailed(saved); });
}

void TF_MAIN::POP_MENUClick() {
    QAction* menuDisplay = action("POP_MENU");
    // The mark is flipped here; this is the flip that ByHandler mode leaves to the handler.
    menuDisplay->setChecked(!menuDisplay->isChecked());
    m_toolBar->setVisible(menuDisplay->isChecked());
    // Makes the window lay itself out again for the tool bar's change in height.
    nudgeWidth();
    if (!menuDisplay->isChecked()) setStatusText(menuDisplayNote());
}

void TF_MAIN::POP_ENDClick() { close(); }

void TF_MAIN::contextMenuEvent(QContextMenuEvent* event) {
    // Every right-click in the window opens the edit menu; the tool bar opts out through
    // NoContextMenu.
    m_editMenu->popup(event->globalPos());
    event->accept();
}

// Returning null means QMainWindow never offers its menu for showing or hiding tool bars.
QMenu* TF_MAIN::createPopupMenu() { return nullptr; }

}  // namespace mekuri
