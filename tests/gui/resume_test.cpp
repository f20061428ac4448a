// A shoe left in play by an earlier run, offered at start: OK, the default, opens the main
// window with the table as it was and no rules window; Cancel shows the rules window.
#include "gui_support.h"

namespace velmora::gui_test {
namespace {

class ResumeTest : public GuiTest {
protected:
    // The program as it starts from the menu: with its journal, here in the test's folder.
    void start_with_journal() {
        store_ = std::make_unique<ui::QtSettingsStore>();
        desktop_ = std::make_unique<ui::Desktop>(
            *store_, [](const QString&) {}, dir_->filePath(journal).toStdString());
        desktop_->on_ended = [this] { ++ended; };
        desktop_->start();
    }
    // Three cards of a round, then the run ends as `end` ends it.
    std::vector<std::string> play_and_end(const std::function<void()>& end) {
        start_with_journal();
        click_in(rules(), "accept");
        clicks({"ten", "six", "nine"});
        std::vector<std::string> shown_fields;
        for (const velmora::Field& f : kFields)
            shown_fields.push_back(f.show(table()));
        end();
        desktop_.reset();
        store_.reset();
        return shown_fields;
    }

    QString journal = "journal.sqlite";
};

TEST_F(ResumeTest, OkTheDefaultOpensTheMainWindowAsTheEarlierRunLeftIt) {
    const std::pair<const char*, std::function<void()>> ends[] = {
        {"the program killed", [] {}},
        {"the close box, which asks nothing", [this] { main().close(); }},
    };
    for (const auto& [how, end] : ends) {
        SCOPED_TRACE(how);
        const std::vector<std::string> before = play_and_end(end);
        Modals modals;
        QString text;
        bool ok_is_default = false;
        modals.then([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            text = box->text();
            ok_is_default = box->defaultButton() == box->button(QMessageBox::Ok);
            box->button(QMessageBox::Ok)->click();
        });
        start_with_journal();
        EXPECT_EQ(modals.answered(), 1);
        EXPECT_EQ(text.toStdString(), "Resume the shoe left in play? (3 cards seen)");
        EXPECT_TRUE(ok_is_default);
        EXPECT_TRUE(main().isVisible());
        EXPECT_FALSE(rules().isVisible());
        for (std::size_t i = 0; i < kFields.size(); ++i)
            EXPECT_EQ(kFields[i].show(table()), before[i]) << kFields[i].name;
        expect_window_matches_model();
        click("seven");
        EXPECT_EQ(shown("Label15"), "308");
        desktop_.reset();
        store_.reset();
        journal = "another.sqlite";
    }
}

TEST_F(ResumeTest, CancelShowsTheRulesWindow) {
    play_and_end([] {});
    Modals modals;
    Seen seen;
    modals.then(press(QMessageBox::Cancel, &seen));
    start_with_journal();
    EXPECT_EQ(seen.kind, "question");
    EXPECT_TRUE(rules().isVisible());
    EXPECT_FALSE(d().main_shown());
    click_in(rules(), "accept");
    EXPECT_EQ(shown("Label15"), "312");
}

} // namespace
} // namespace velmora::gui_test
