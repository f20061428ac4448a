#include "ui/desktop.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>

#include "ui/analysis_window.h"
#include "ui/artwork.h"
#include "ui/cached_style.h"
#include "ui/history_window.h"
#include "ui/key_router.h"
#include "ui/look.h"
#include "ui/main_window.h"
#include "ui/rules_window.h"
#include "ui/stats_window.h"

namespace velmora::ui {
namespace {

// Shows a window centred on the main window's screen (or the primary one) when it should show,
// hides it when not.
void show_centred(QWidget& window, bool wanted, const QWidget* main) {
    if (wanted == window.isVisible()) return;
    if (!wanted) {
        window.hide();
        return;
    }
    const QScreen* screen = main != nullptr && main->screen() != nullptr
                                ? main->screen()
                                : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        QRect frame(QPoint(), window.size());
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
    window.show();
    window.raise();
}

} // namespace

Desktop::Desktop(SettingsStore& store, HelpOpener help, std::string journal)
    : help_(std::move(help)), host_(*this), shell_(store, host_), journal_path_(std::move(journal)),
      rules_(std::make_unique<RulesWindow>(*this, nullptr)) {}

// The dialogs go before the main window that may be their parent.
Desktop::~Desktop() {
    history_.reset();
    analysis_.reset();
    stats_.reset();
    rules_.reset();
}

void Desktop::build_main() {
    if (main_ != nullptr) return;
    main_ = std::make_unique<MainWindow>(*this);
    stats_ = std::make_unique<StatsWindow>(*this, main_.get());
    // From now on the rules window stands over the main window, as its dialog.
    if (!rules_->isVisible()) rules_->setParent(main_.get(), rules_->windowFlags());
    main_->render(shell_.table());
    stats_->render(shell_.stats());
    keys_ = std::make_unique<KeyRouter>(*main_);
    qApp->installEventFilter(keys_.get());
}

void Desktop::clear_notices() {
    if (main_ != nullptr) main_->clear_notices();
}

MainWindow& Desktop::main_window() {
    build_main();
    return *main_;
}

StatsWindow& Desktop::stats_window() {
    build_main();
    return *stats_;
}

bool Desktop::main_shown() const {
    return main_ != nullptr && main_->isVisible();
}

void Desktop::start() {
    shell_.start();
    render();
}

void Desktop::accept() {
    if (!journal_opened_ && !journal_path_.empty()) {
        journal_opened_ = true;
        // A fault is told by the shell, once, when the first Accept begins the session.
        journal_.open(journal_path_);
        shell_.attach_journal(journal_);
    }
    shell_.accept();
}

HistoryWindow& Desktop::history_window() {
    if (history_ == nullptr) {
        build_main();
        history_ = std::make_unique<HistoryWindow>(main_.get());
        history_->on_close = [this] { act([this] { history_->hide(); }); };
        history_->on_help = [this] { open_help(); };
    }
    return *history_;
}

bool Desktop::history_shown() const {
    return history_ != nullptr && history_->isVisible();
}

void Desktop::toggle_history() {
    HistoryWindow& w = history_window();
    if (w.isVisible()) {
        w.hide();
        return;
    }
    w.render(shell_.round_history());
    // Beside the table where the screen has room for the whole window: below the main window
    // (and the analysis window beside it), else right of them, else left of the main window;
    // failing all, below it and pushed up onto the screen.
    const QRect main = main_->frameGeometry();
    const QRect area = main_->screen() != nullptr
                           ? main_->screen()->availableGeometry()
                           : QGuiApplication::primaryScreen()->availableGeometry();
    const QSize size = w.frameGeometry().size();
    int right = main.right() + 1;
    int below = main.bottom() + 1;
    if (analysis_open()) {
        const QRect beside = analysis_window()->frameGeometry();
        if (beside.left() >= main.right()) right = qMax(right, beside.right() + 1);
        if (beside.left() < main.left() + size.width()) below = qMax(below, beside.bottom() + 1);
    }
    const QPoint candidates[] = {
        {main.left(), below}, {right, main.top()}, {main.left() - size.width(), main.top()}};
    QPoint at = candidates[0];
    bool fits = false;
    for (const QPoint& c : candidates)
        if (!fits && area.contains(QRect(c, size))) {
            at = c;
            fits = true;
        }
    if (!fits) {
        at.setY(qMin(at.y(), area.bottom() - size.height()));
        at.setX(qMin(qMax(at.x(), area.left()), area.right() - size.width()));
    }
    w.move(qMax(at.x(), area.left()), qMax(at.y(), area.top()));
    w.show();
    w.raise();
}

void Desktop::render() {
    const Windows& w = shell_.windows();
    if (w.main_created) build_main();
    rules_->render(shell_.rules(), w.config_cancel);
    if (main_ != nullptr) {
        main_->render(shell_.table());
        stats_->render(shell_.stats());
        if (analysis_ != nullptr) analysis_->render(shell_.table());
    }
    if (history_shown()) history_->render(shell_.round_history());
    if (w.ended) {
        rules_->hide();
        if (history_ != nullptr) history_->hide();
        if (analysis_ != nullptr) analysis_->end();
        if (main_ != nullptr) {
            stats_->hide();
            main_->hide();
        }
        if (!end_reported_) {
            end_reported_ = true;
            if (on_ended) on_ended();
        }
        return;
    }
    if (w.main_created && !placed_) {
        placed_ = true;
        const Placement stored = shell_.placement();
        const Placement at = main_->place(stored);
        if (at.left != stored.left || at.top != stored.top) shell_.move(at.left, at.top);
    }
    show_centred(*rules_, w.config, main_.get());
    if (main_ == nullptr) return;
    if (w.main_visible != main_->isVisible()) main_->setVisible(w.main_visible);
    show_centred(*stats_, w.stats, main_.get());
}

void Desktop::toggle_analysis() {
    if (main_ == nullptr) return;
    act([this] {
        if (analysis_ == nullptr) analysis_ = std::make_unique<AnalysisDesk>(*this, *main_);
        analysis_->set_open(!analysis_->open());
    });
}

bool Desktop::analysis_open() const {
    return analysis_ != nullptr && analysis_->open();
}

AnalysisWindow* Desktop::analysis_window() {
    return analysis_ != nullptr ? &analysis_->window() : nullptr;
}

void Desktop::report_placement() {
    const Windows& w = shell_.windows();
    if (main_ == nullptr || !w.main_created || w.minimized || !main_->isVisible() ||
        main_->isMinimized())
        return;
    shell_.set_placement(main_->placement(shell_.placement()));
}

void Desktop::bring_main_to_front() {
    if (!main_shown()) return;
    main_->raise();
    main_->activateWindow();
}

void Desktop::open_help() const {
    if (help_) help_(help_file());
}

void prepare_application() {
    QCoreApplication::setOrganizationName(kApplication);
    QCoreApplication::setApplicationName(kApplication);
    // So that the desktop shows the windows under the program's menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(VELMORA_APP_ID));
    // The classic flat style paints each button face in exactly its own colour, on the light
    // faces those colours were chosen for, whatever the desktop's theme; it is also the cheapest
    // style to draw, which the start-up and every click feel.
    for (const char* name : {"Windows", "Fusion"}) {
        if (QStyle* style = QStyleFactory::create(QString::fromLatin1(name))) {
            auto* cached = new CachedStyle(style);
            QApplication::setStyle(cached);
            QApplication::setPalette(cached->standardPalette());
            break;
        }
    }
    // One face for every window, message boxes included: a widget built before its own font is
    // set then measures with a face that is already loaded rather than loading another.
    QApplication::setFont(sans(kBasePoints));
    QApplication::setWindowIcon(program_icon());
    // The program ends through Exit or the main window's close box, not when the splash goes.
    QApplication::setQuitOnLastWindowClosed(false);
}

} // namespace velmora::ui
