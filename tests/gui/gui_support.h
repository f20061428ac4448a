#pragma once
// What the GUI tests share: a program on a settings directory of its own, clicks by control
// name, and answers to the modal windows as they appear.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "core/fields.h"
#include "ui/desktop.h"
#include "ui/main_window.h"
#include "ui/rules_window.h"
#include "ui/settings_store.h"
#include "ui/stats_window.h"

namespace velmora::gui_test {

// Answers modal windows in the order they appear, one responder each. A modal window that
// nobody answers fails the test and is dismissed, so that a test never hangs.
class Modals {
public:
    using Responder = std::function<void(QWidget*)>;

    Modals() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start();
    }
    Modals& then(Responder r) {
        queue_.push_back(std::move(r));
        return *this;
    }
    int answered() const { return answered_; }
    bool all_answered() const { return queue_.empty(); }

private:
    void tick() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) {
            waited_ = 0;
            return;
        }
        if (queue_.empty()) {
            if (++waited_ < 200) return;
            ADD_FAILURE() << "unanswered modal window " << modal->objectName().toStdString();
            dismiss(modal);
            return;
        }
        Responder r = std::move(queue_.front());
        queue_.pop_front();
        ++answered_;
        r(modal);
    }
    static void dismiss(QWidget* modal) {
        if (auto* unknown = modal->findChild<QAbstractButton*>("unknown"))
            unknown->click();
        else if (auto* box = qobject_cast<QMessageBox*>(modal))
            box->button(box->escapeButton() != nullptr ? QMessageBox::Cancel : QMessageBox::Ok)
                ->click();
    }

    QTimer timer_;
    std::deque<Responder> queue_;
    int answered_ = 0;
    int waited_ = 0;
};

// What a message box showed.
struct Seen {
    QString kind; // the box's object name: "message" or "question"
    QString title;
    QString text;
    bool ok_and_cancel = false;
};

// Records the box, then runs `before` (to look at the windows behind it), then presses `which`.
inline Modals::Responder press(QMessageBox::StandardButton which, Seen* seen = nullptr,
                               std::function<void()> before = {}) {
    return [which, seen, before](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr) << "expected a message box, got "
                                << modal->objectName().toStdString();
        if (seen != nullptr) {
            seen->kind = box->objectName();
            seen->title = box->windowTitle();
            seen->text = box->text();
            seen->ok_and_cancel = box->button(QMessageBox::Cancel) != nullptr;
        }
        if (before) before();
        box->button(which)->click();
    };
}

// Every caption of a window shows whole: no cut-off text on any system's fonts.
inline void expect_captions_fit(QWidget& window) {
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (w->window() != &window) continue;
        const std::string name = w->objectName().toStdString();
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            // A push button's size hint has a style minimum; its text is what must fit.
            if (!b->text().isEmpty()) {
                EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 8, b->width()) << name;
            }
        } else if (auto* a = qobject_cast<QAbstractButton*>(w)) {
            EXPECT_LE(a->sizeHint().width(), a->width()) << name;
        } else if (auto* l = qobject_cast<QLabel*>(w); l != nullptr && !l->text().isEmpty()) {
            if (l->wordWrap()) {
                EXPECT_LE(l->heightForWidth(l->width()), l->height()) << name;
            } else {
                EXPECT_LE(l->sizeHint().width(), l->width()) << name;
            }
        }
    }
}

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir_->isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_->path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_->path());
    }

    void TearDown() override {
        desktop_.reset();
        store_.reset();
    }

    // Writes a key into the store's section before the program starts.
    void store(const char* key, const char* value) {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, "Velmora", "Velmora");
        s.setValue(QString("Settings/") + key, value);
        s.sync();
    }
    // Reads a key back from the platform's settings, as the next run would.
    QString stored(const char* key) const {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, "Velmora", "Velmora");
        return s.value(QString("Settings/") + key, "<missing>").toString();
    }

    void start() {
        store_ = std::make_unique<ui::QtSettingsStore>();
        desktop_ = std::make_unique<ui::Desktop>(
            *store_, [this](const QString& path) { help_opened.push_back(path); });
        desktop_->on_ended = [this] { ++ended; };
        desktop_->start();
    }
    void start_and_accept() {
        start();
        click_in(rules(), "accept");
    }

    ui::Desktop& d() { return *desktop_; }
    ui::MainWindow& main() { return desktop_->main_window(); }
    ui::RulesWindow& rules() { return desktop_->rules_window(); }
    ui::StatsWindow& stats() { return desktop_->stats_window(); }
    const BJ& table() { return desktop_->shell().table(); }

    static void click_in(QWidget& window, const char* name) {
        auto* button = window.findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isVisible()) << name << " is hidden";
        button->click();
    }
    void click(const char* name) { click_in(main(), name); }
    void clicks(std::initializer_list<const char*> names) {
        for (const char* n : names)
            click(n);
    }

    // The text a control of a window shows.
    static std::string shown_in(QWidget& window, const char* name) {
        if (auto* field = window.findChild<QLineEdit*>(name)) return field->text().toStdString();
        if (auto* label = window.findChild<QLabel*>(name)) return label->text().toStdString();
        ADD_FAILURE() << "no field or label " << name;
        return {};
    }
    std::string shown(const char* name) { return shown_in(main(), name); }

    // Every display field of the main window shows its model text exactly.
    void expect_window_matches_model() {
        for (const velmora::Field& f : kFields) {
            const std::string name = f.name;
            if (name == "plcrdtot" || name == "dlcrdtot") continue; // never visible
            EXPECT_EQ(shown(f.name), f.show(table())) << name;
        }
    }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ui::QtSettingsStore> store_;
    std::unique_ptr<ui::Desktop> desktop_;
    QStringList help_opened;
    int ended = 0;
};

} // namespace velmora::gui_test
