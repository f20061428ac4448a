// The real windows under a monkey: random clicks, double-clicks and keys on whatever the user
// could reach, every modal window answered as it comes, and after each action every control
// showing exactly what its record holds.
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>
#include <deque>
#include <random>

#include "core/fields.h"
#include "core/shoe.h"
#include "gui_support.h"
#include "hand/hand.h"
#include "table/table.h"
#include "ui/analysis_window.h"
#include "ui/field.h"
#include "ui/keys.h"

namespace velmora::gui_test {
namespace {

constexpr int kActions = 3000;
constexpr unsigned kSeed = 20240611;

// Answers every modal window the moment it is up: message boxes with OK, the Shuffle question
// either way, the Exit question mostly with Cancel so that the run goes on, and the burn-card
// window with any rank or "Unknown". A message with nothing to answer has no box while the table
// can be seen: it is in the main window's strip.
class Answerer {
public:
    Answerer(std::mt19937& g, std::function<bool()> table_seen)
        : g_(g), table_seen_(std::move(table_seen)) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start();
    }

    std::map<std::string, int> seen; // by the box's text, or "burn"
    std::string unexpected;          // a modal window nobody knows how to answer

private:
    void tick() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            const std::string text = box->text().toStdString();
            ++seen[text];
            QMessageBox::StandardButton answer = QMessageBox::Ok;
            if (box->button(QMessageBox::Cancel) == nullptr && table_seen_())
                unexpected = "a box for the message " + text;
            if (box->button(QMessageBox::Cancel) != nullptr) {
                const bool exit = text == kExitQuestion;
                answer = g_() % 10 < (exit ? 9U : 5U) ? QMessageBox::Cancel : QMessageBox::Ok;
            }
            box->button(answer)->click();
            return;
        }
        if (modal->objectName() == "burn") {
            ++seen["burn"];
            const std::size_t pick = g_() % (kRanks.size() + 1);
            const char* name = pick < kRanks.size() ? kRanks[pick].button : "unknown";
            modal->findChild<QAbstractButton*>(name)->click();
            return;
        }
        unexpected = modal->objectName().toStdString();
        modal->close();
    }

    std::mt19937& g_;
    std::function<bool()> table_seen_;
    QTimer timer_;
};

enum class How { Click, DoubleClick, Type, Key };

struct Target {
    QWidget* widget;
    How how;
    int weight;
};

// The keys the monkey types: those of the table, not F2, F3 and F4, which would close the analysis
// window it keeps open and open the history and simulation windows that have tests of their own.
std::vector<ui::KeyBinding> table_keys() {
    std::vector<ui::KeyBinding> keys;
    for (const ui::KeyBinding& b : ui::key_bindings())
        if (b.action != ui::KeyAction::Analysis && b.action != ui::KeyAction::History &&
            b.action != ui::KeyAction::Simulation)
            keys.push_back(b);
    return keys;
}

class MonkeyTest : public GuiTest {
protected:
    // Everything the user could act on now: the visible, enabled buttons of the visible
    // windows, the fields that take a double-click, and the base unit's field.
    std::vector<Target> targets() {
        std::vector<Target> all;
        std::vector<QWidget*> windows{&rules()};
        if (d().shell().windows().main_created) {
            windows.push_back(&main());
            windows.push_back(&stats());
        }
        for (QWidget* window : windows) {
            if (!window->isVisible()) continue;
            for (auto* b : window->findChildren<QAbstractButton*>())
                // The analysis window stays open instead, see below; the history and simulation
                // windows have tests of their own.
                if (b->window() == window && b->isVisible() && b->isEnabled() &&
                    b->objectName() != "analysis" && b->objectName() != "history" &&
                    b->objectName() != "simulation")
                    all.push_back({b, How::Click, weight_of(b->objectName().toStdString())});
            for (auto* f : window->findChildren<ui::Field*>())
                if (f->isVisible() && f->cursor().shape() == Qt::BitmapCursor)
                    all.push_back({f, How::DoubleClick, 1});
            if (auto* unit = window->findChild<QLineEdit*>("minbet"); unit && unit->isVisible())
                all.push_back({unit, How::Type, 2});
            // The table's keys, in the main window and in the statistics window beside it.
            if (window != &rules()) all.push_back({window, How::Key, window == &main() ? 60 : 10});
        }
        return all;
    }

    // The play of a round most, so that hands get played out and splits come up; the buttons
    // that lead away from the table less.
    int weight_of(const std::string& name) {
        for (const RankRow& r : kRanks)
            if (name == r.button) return 40;
        // A settled hand is mostly closed at once, as at the table.
        if (name == "Command2") return table().outcome == Outcome::None ? 20 : 300;
        // The split buttons show only while they can be used.
        if (name == "Command4" || name == "nosplit" || name.rfind("hnd", 0) == 0) return 150;
        if (name == "accept" || name == "cancel") return 10;
        if (name == "Option1_0" || name == "Option1_1" || name == "Option1_2") return 5;
        return 3;
    }

    std::string act(const Target& t) {
        QWidget* w = t.widget;
        const std::string name = w->objectName().toStdString();
        switch (t.how) {
        case How::Click: {
            // Check boxes and options take the click on their indicator.
            const bool indicator =
                qobject_cast<QCheckBox*>(w) != nullptr || qobject_cast<QRadioButton*>(w) != nullptr;
            const QPoint at =
                indicator ? QPoint(qMin(8, w->width() / 2), w->height() / 2) : w->rect().center();
            QTest::mouseClick(w, Qt::LeftButton, {}, at);
            return "click " + name;
        }
        case How::DoubleClick:
            QTest::mouseDClick(w, Qt::LeftButton, {}, w->rect().center());
            return "double-click " + name;
        case How::Type: {
            auto* unit = static_cast<QLineEdit*>(w);
            static const char kKeys[] = "0123456789..x-";
            std::string typed;
            for (unsigned i = 0, n = 1 + g() % 5; i < n; ++i)
                typed += kKeys[g() % (sizeof kKeys - 1)];
            if (g() % 2 == 0) unit->selectAll();
            if (g() % 4 == 0) QTest::keyClick(unit, Qt::Key_Backspace);
            QTest::keyClicks(unit, QString::fromStdString(typed));
            return "type \"" + typed + "\" into minbet";
        }
        case How::Key: {
            static const std::vector<ui::KeyBinding> keys = table_keys();
            const ui::KeyBinding& b = keys[g() % keys.size()];
            QTest::keyClick(w, b.key, b.modifiers);
            return std::string("key ") + b.shown + " in " + name;
        }
        }
        return {};
    }

    // The first control that does not show what its record holds, or nothing.
    std::string mismatch() {
        if (QWidget* modal = QApplication::activeModalWidget())
            return "modal window left open: " + modal->objectName().toStdString();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isModal())
                return "modal window left open: " + w->objectName().toStdString();

        const Windows& win = d().shell().windows();
        const Config& rules_record = d().shell().rules();
        if (rules().isVisible() != win.config) return "rules window shown or hidden wrongly";
        if (rules().findChild<QWidget*>("cancel")->isHidden() == win.config_cancel)
            return "Cancel shown or hidden wrongly";
        for (const KeyInfo& k : kKeys) {
            QString control = QString::fromLatin1(k.control);
            control.replace('(', '_');
            control.remove(')');
            if (rules().findChild<QAbstractButton*>(control)->isChecked() != rules_record[k.key])
                return std::string("rule control for ") + k.name;
        }
        auto* unit = rules().findChild<QLineEdit*>("minbet");
        if (unit->hasAcceptableInput() && unit->text().toStdString() != rules_record.minbet)
            return "minbet shows \"" + unit->text().toStdString() + "\", the record holds \"" +
                   rules_record.minbet + "\"";
        if (!rules().findChild<QAbstractButton*>("Option1_0")->isChecked() ||
            rules().findChild<QAbstractButton*>("Option1_1")->isChecked())
            return "the dealer's rule moved";

        if (!win.main_created) return {};
        const BJ& bj = table();
        if (main().isVisible() != (win.main_visible && !win.ended))
            return "main window shown or hidden wrongly";
        for (const velmora::Field& f : kFields) {
            const std::string field = f.name;
            if (field == "plcrdtot" || field == "dlcrdtot") continue;
            QWidget* w = main().findChild<QWidget*>(f.name);
            const QString text = qobject_cast<QLineEdit*>(w) != nullptr
                                     ? static_cast<QLineEdit*>(w)->text()
                                     : static_cast<QLabel*>(w)->text();
            if (text.toStdString() != f.show(bj))
                return field + " shows \"" + text.toStdString() + "\", the table holds \"" +
                       f.show(bj) + "\"";
        }
        for (const VisibleFlag& f : kVisibleFlags)
            if (main().findChild<QWidget*>(f.name)->isHidden() == bj.visible.*f.member)
                return std::string(f.name) + (bj.visible.*f.member ? " hidden" : " shown");
        if (main().findChild<QRadioButton*>("Option1_0")->isChecked() !=
                (bj.Option1 == Hand::Dealer) ||
            main().findChild<QRadioButton*>("Option1_1")->isChecked() !=
                (bj.Option1 == Hand::Player) ||
            main().findChild<QRadioButton*>("Option1_2")->isChecked() !=
                (bj.Option1 == Hand::Others))
            return "Dealer/Player/Others selector";

        if (stats().isVisible() != (win.stats && !win.ended))
            return "statistics window shown or hidden wrongly";
        if (d().analysis_window() != nullptr &&
            d().analysis_window()->isVisible() != (d().analysis_open() && !win.ended))
            return "analysis window shown or hidden wrongly";
        for (const StatsField& f : kStatsFields) {
            const std::string text = stats().findChild<QLabel*>(f.name)->text().toStdString();
            if (text != f.show(bj.stats()))
                return std::string("statistics ") + f.name + " shows \"" + text +
                       "\", the record holds \"" + f.show(bj.stats()) + "\"";
        }
        return {};
    }

    unsigned g() { return static_cast<unsigned>(rng()); }

    std::mt19937 rng{kSeed};
};

TEST_F(MonkeyTest, ThousandsOfRandomActionsLeaveEveryControlShowingItsRecord) {
    Answerer answers(rng, [this] { return d().shell().table_usable(); });
    std::deque<std::string> recent; // the last actions, for the message of a failure
    std::map<std::string, int> done;
    int programs = 1;
    long hands = 0; // hands closed by New Hand over all the programs (Reset All zeroes a count)
    start();
    ASSERT_EQ(mismatch(), "");
    bool analysing = false;
    for (int i = 0; i < kActions; ++i) {
        // Each program runs with the analysis window open from the first Accept on, so that it
        // follows every table the actions leave.
        if (!analysing && d().shell().windows().main_created) {
            d().toggle_analysis();
            ASSERT_TRUE(d().analysis_window()->isVisible());
            analysing = true;
        }
        const std::vector<Target> all = targets();
        ASSERT_FALSE(all.empty()) << "nothing to click";
        int total = 0;
        for (const Target& t : all)
            total += t.weight;
        int pick = static_cast<int>(g() % static_cast<unsigned>(total));
        std::size_t chosen = 0;
        while (pick >= all[chosen].weight)
            pick -= all[chosen++].weight;
        const std::string what = act(all[chosen]);
        ++done[what.rfind("type", 0) == 0 ? "type" : what];
        if (d().shell().windows().main_created)
            for (const QString& line :
                 QString::fromStdString(shown("strip")).split('\n', Qt::SkipEmptyParts))
                ++answers.seen[line.toStdString()];
        recent.push_back(what);
        if (recent.size() > 12) recent.pop_front();

        std::string log;
        for (const std::string& r : recent)
            log += "\n  " + r;
        ASSERT_EQ(answers.unexpected, "") << "after action " << i << ":" << log;
        ASSERT_EQ(mismatch(), "") << "after action " << i << " of program " << programs << ":"
                                  << log;

        if (d().shell().windows().ended) {
            // Exit was answered OK: everything is gone, and the user starts the program again.
            ASSERT_EQ(ended, 1);
            hands += static_cast<long>(table().hands_sess);
            for (QWidget* w : {static_cast<QWidget*>(&rules()), static_cast<QWidget*>(&main()),
                               static_cast<QWidget*>(&stats())})
                ASSERT_FALSE(w->isVisible()) << w->objectName().toStdString();
            desktop_.reset();
            store_.reset();
            ended = 0;
            analysing = false;
            ++programs;
            start();
        }
    }

    hands += static_cast<long>(table().hands_sess);
    // The run went where a user goes: hands played out and split, every kind of box answered,
    // the program ended and started again.
    EXPECT_GT(programs, 1);
    EXPECT_GT(answers.seen["burn"], 0);
    EXPECT_GT(answers.seen[kExitQuestion], 0);
    EXPECT_GT(answers.seen[kShuffleQuestion], 0);
    EXPECT_GT(answers.seen[kNewHandGuardMessage], 0);
    EXPECT_GT(answers.seen[kUndoStep1Message], 0);
    EXPECT_GT(answers.seen[kUndoStep2Message], 0);
    EXPECT_GT(done["click Command4"], 0);
    EXPECT_GT(done["click hnd1"], 0);
    EXPECT_GT(done["click reset"], 0);
    EXPECT_GT(done["click cancel"], 0);
    EXPECT_GT(hands, 20);
    std::cout << "[ MONKEY   ] " << kActions << " actions, " << programs << " programs, " << hands
              << " hands;";
    for (const auto& [text, count] : answers.seen)
        std::cout << "\n  " << count << " x " << text;
    std::cout << '\n';
}

} // namespace
} // namespace velmora::gui_test
