#include "ui/desktop.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "rules/settings.h"

#include "ui/analysis_window.h"
#include "ui/artwork.h"
#include "ui/cached_style.h"
#include "ui/history_window.h"
#include "ui/key_router.h"
#include "ui/look.h"
#include "ui/main_window.h"
#include "ui/rules_window.h"
#include "ui/simulation_window.h"
#include "ui/stats_window.h"
#include "ui/window_fit.h"

namespace velmora::ui {
namespace {

// Shows a window centred on the area, at the zoom or as large as fits it, when it should show;
// hides it when not.
void show_centred(QWidget& window, bool wanted, const placement::Rect& area) {
    if (wanted == window.isVisible()) return;
    if (!wanted) {
        window.hide();
        return;
    }
    centre_fitted(window, area);
    window.show();
    window.raise();
}

// The history window opens below the main window first: it is wide, and a wide screen has room
// under the table more often than beside it. It may shrink down to this part of its size to
// stand clear of the main window, or to cover less of it.
constexpr placement::Side kHistoryOrder[] = {placement::Side::Below, placement::Side::Right,
                                             placement::Side::Left, placement::Side::Above};
constexpr double kHistoryLeast = 0.7;
constexpr std::array<ViewSetting, 4> kHistoryKeys{kHistoryLeftKey, kHistoryTopKey, kHistoryWidthKey,
                                                  kHistoryHeightKey};
constexpr std::array<ViewSetting, 4> kSimulationKeys{kSimulationLeftKey, kSimulationTopKey,
                                                     kSimulationWidthKey, kSimulationHeightKey};

} // namespace

Desktop::Desktop(SettingsStore& store, HelpOpener help, std::string journal)
    : help_(std::move(help)), host_(*this), shell_(store, host_), journal_path_(std::move(journal)),
      rules_(std::make_unique<RulesWindow>(*this, nullptr)) {}

// The dialogs go before the main window that may be their parent.
Desktop::~Desktop() {
    simulation_.reset();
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

void Desktop::open_journal() {
    if (journal_opened_ || journal_path_.empty()) return;
    journal_opened_ = true;
    // A fault is told by the shell, once, when the first Accept begins the session.
    journal_.open(journal_path_);
    shell_.attach_journal(journal_);
    journal_copy_ = std::make_unique<QTimer>();
    QObject::connect(journal_copy_.get(), &QTimer::timeout,
                     [this] { journal_.copy_log_if_quiet(); });
    journal_copy_->start(500);
}

void Desktop::start() {
    zoom_percent_ = placement::stored_zoom(*read_setting(shell_.store(), kZoomKey));
    apply_zoom();
    // Only a journal that is there can hold a shoe left in play.
    std::error_code ec;
    if (std::filesystem::exists(journal_path_, ec)) open_journal();
    shell_.start();
    render();
}

void Desktop::accept() {
    open_journal();
    shell_.accept();
}

HistoryWindow& Desktop::history_window() {
    if (history_ == nullptr) {
        build_main();
        history_ = std::make_unique<HistoryWindow>(main_.get());
        history_zoom_ = ui::zoom();
        history_->on_close = [this] { act([this] { hide_history(); }); };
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
        hide_history();
        return;
    }
    w.render(shell_.round_history());
    place_beside(w, kHistoryKeys, QSize(kHistoryWidth, kHistoryHeight));
}

void Desktop::place_beside(QWidget& w, const std::array<ViewSetting, 4>& keys, QSize first) {
    // Where it was left, at the size it was left at; the first time below or beside the table.
    const double dpi = logical_dpi(main_.get());
    const auto left = read_setting(shell_.store(), keys[0]);
    const auto top = read_setting(shell_.store(), keys[1]);
    const auto width = read_setting(shell_.store(), keys[2]);
    const auto height = read_setting(shell_.store(), keys[3]);
    std::optional<QPoint> at;
    if (left && top) at = QPoint(to_px(*left, dpi), to_px(*top, dpi));
    const QSize size = width && height && *width > 0 && *height > 0
                           ? to_px_size(*width, *height, dpi)
                           : to_px_size(first.width(), first.height(), dpi * ui::zoom());
    // Never below the size its layout needs.
    auto place = [&](QSize least) {
        placement::Window window = measure(w);
        window.client = {size.width(), size.height()};
        const double least_scale =
            std::max({kHistoryLeast, static_cast<double>(least.width()) / size.width(),
                      static_cast<double>(least.height()) / size.height()});
        const placement::Spot spot =
            spot_beside(window, 1.0, least_scale, at, *main_, frames_beside(&w), kHistoryOrder);
        w.resize(qRound(size.width() * spot.scale), qRound(size.height() * spot.scale));
        w.move(spot.frame.left, spot.frame.top);
    };
    place(w.minimumSizeHint());
    w.show();
    // The charts tell their least size only once shown: a window that comes out larger than
    // planned is placed again with it.
    w.layout()->activate();
    if (!main_area().contains(frame_of(w))) place(w.minimumSize());
    w.raise();
}

void Desktop::hide_history() {
    if (!history_shown()) return;
    keep_place(*history_, kHistoryKeys);
    history_->hide();
}

void Desktop::keep_place(const QWidget& w, const std::array<ViewSetting, 4>& keys) {
    // Kept at once, as the analysis window's place is, so that the next run finds it too.
    const double dpi = logical_dpi(&w);
    const QRect frame = w.frameGeometry();
    SettingsStore& store = shell_.store();
    write_setting(store, keys[0], to_twips(frame.x(), dpi));
    write_setting(store, keys[1], to_twips(frame.y(), dpi));
    write_setting(store, keys[2], to_twips(w.width(), dpi));
    write_setting(store, keys[3], to_twips(w.height(), dpi));
    static_cast<void>(store.commit());
}

std::vector<placement::Rect> Desktop::frames_beside(const QWidget* except) const {
    std::vector<placement::Rect> out;
    if (history_shown() && history_.get() != except) out.push_back(frame_of(*history_));
    if (analysis_ != nullptr && analysis_->window().isVisible() && &analysis_->window() != except)
        out.push_back(frame_of(analysis_->window()));
    if (simulation_shown() && simulation_.get() != except) out.push_back(frame_of(*simulation_));
    return out;
}

placement::Rect Desktop::main_area() const {
    if (main_ != nullptr && main_->isVisible()) return area_holding(frame_of(*main_));
    // Before the main window shows: the screen it is to open on.
    const Placement p =
        shell_.windows().main_created ? shell_.placement() : read_placement(shell_.store());
    const double dpi = logical_dpi();
    return area_holding(
        {to_px(p.left, dpi), to_px(p.top, dpi), to_px(p.width, dpi), to_px(p.height, dpi)});
}

int Desktop::zoom_percent() const {
    return zoom_percent_;
}

void Desktop::zoom(int direction) {
    // A main window already smaller than the zoom has no room on its screen to grow.
    if (direction > 0 && main_ != nullptr && scale_of(*main_) < ui::zoom() - 1e-9) return;
    const int next = placement::zoom_step(zoom_percent_, direction);
    if (next == zoom_percent_) return;
    zoom_percent_ = next;
    write_setting(shell_.store(), kZoomKey, next);
    static_cast<void>(shell_.store().commit());
    apply_zoom();
}

void Desktop::apply_zoom() {
    set_zoom(zoom_percent_ / 100.0);
    // The message boxes and the tool tips, which take the program's font.
    if (const QFont font = sans(kBasePoints * ui::zoom()); QApplication::font() != font)
        QApplication::setFont(font);
    follow_zoom_in_help();
    if (main_ == nullptr || !placed_) return;
    AnalysisWindow* analysis = analysis_open() ? analysis_window() : nullptr;
    const bool analysis_clear =
        analysis != nullptr && placement::overlap(frame_of(*analysis), frame_of(*main_)) == 0;
    const placement::Rect area = main_area();
    scale_to_fit(*main_, area);
    const placement::Rect frame = frame_of(*main_);
    if (const placement::Rect on = placement::within(frame, area); on != frame)
        main_->move(on.left, on.top);
    for (QWidget* w : {static_cast<QWidget*>(rules_.get()), static_cast<QWidget*>(stats_.get())})
        if (w->isVisible()) centre_fitted(*w, main_area());
    if (analysis != nullptr) {
        // Where it stands, at its new size; beside the main window again if the main window
        // has grown under it.
        analysis->place(analysis->placed(), *main_, frames_beside(analysis));
        if (analysis_clear && placement::overlap(frame_of(*analysis), frame_of(*main_)) > 0)
            analysis->place(std::nullopt, *main_, frames_beside(analysis));
    }
    if (history_ != nullptr) {
        // Built again for its fonts, its size following the zoom.
        const bool shown = history_shown();
        const double old_zoom = history_zoom_;
        hide_history();
        history_.reset();
        if (shown) {
            SettingsStore& store = shell_.store();
            for (const ViewSetting& key : {kHistoryWidthKey, kHistoryHeightKey})
                if (const auto v = read_setting(store, key))
                    write_setting(store, key, qRound(*v * ui::zoom() / old_zoom));
            toggle_history();
        }
    }
    if (simulation_ != nullptr) {
        // Built again for its fonts, its run going on; its size kept follows the zoom.
        const bool shown = simulation_shown();
        hide_simulation();
        SettingsStore& store = shell_.store();
        for (const ViewSetting& key : {kSimulationWidthKey, kSimulationHeightKey})
            if (const auto v = read_setting(store, key))
                write_setting(store, key, qRound(*v * ui::zoom() / simulation_->built_zoom()));
        simulation_->follow_zoom();
        if (shown) toggle_simulation();
    }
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
    if (simulation_ != nullptr) simulation_->set_rules(shell_.rules());
    if (w.ended) {
        rules_->hide();
        if (simulation_ != nullptr) simulation_->cancel();
        hide_simulation();
        hide_history();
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
    show_centred(*rules_, w.config, main_area());
    if (main_ == nullptr) return;
    if (w.main_visible != main_->isVisible()) main_->setVisible(w.main_visible);
    show_centred(*stats_, w.stats, main_area());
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

void Desktop::toggle_simulation() {
    if (main_ == nullptr || shell_.windows().ended) return;
    if (simulation_ == nullptr) {
        simulation_ = std::make_unique<SimulationWindow>(main_.get(), journal_);
        simulation_->on_close = [this] { hide_simulation(); };
        simulation_->on_help = [this] { open_help(); };
        simulation_->set_rules(shell_.rules());
    }
    if (simulation_->isVisible()) {
        hide_simulation();
        return;
    }
    simulation_->read_kept();
    place_beside(*simulation_, kSimulationKeys, QSize(kSimulationWidth, kSimulationHeight));
}

void Desktop::hide_simulation() {
    if (!simulation_shown()) return;
    keep_place(*simulation_, kSimulationKeys);
    simulation_->hide();
}

bool Desktop::simulation_shown() const {
    return simulation_ != nullptr && simulation_->isVisible();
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
