// The history window, read as the player sees it for a small session: the card tape of the
// shoe on the table, the session's rounds, the charts' points and bars, Export and Close; and
// where the charts come from, their module, and the window without it.
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLibraryInfo>
#include <QLineSeries>
#include <QTableView>
#include <QTextEdit>
#include <QValueAxis>
#include <fstream>
#include <sstream>

#include "gui_support.h"
#include "ui/charts_module.h"
#include "ui/history_charts.h"
#include "ui/history_window.h"

namespace {

using namespace velmora;
using journal::Round;

// Two shoes: a split round and a natural in the first, a doubled eleven and a round in play in
// the second.
journal::History small_session() {
    Round split;
    split.id = 1;
    split.shoe = 1;
    split.cards = {{'8', 1, 0, 0},     {'T', 0, -1, -0.2}, {'8', 1, -1, -0.2},
                   {'T', 1, -2, -0.4}, {'3', 2, -1, -0.2}, {'9', 0, -1, -0.2}};
    split.hands = {{"8T", "Win", false}, {"83", "Lose", true}};
    split.advice = {{1, 3, "Split"}, {1, 4, "Stand"}, {2, 5, "Double"}};
    split.dealer = "T9";
    split.bet = "10";
    Round natural;
    natural.id = 2;
    natural.shoe = 1;
    natural.cards = {
        {'A', 1, -1, -0.2}, {'9', 0, -1, -0.2}, {'T', 1, -2, -0.4}, {'7', 0, -2, -0.4}};
    natural.hands = {{"AT", "Blackjack!", false}};
    natural.dealer = "97";
    natural.bet = "10";
    Round doubled;
    doubled.id = 3;
    doubled.shoe = 2;
    doubled.cards = {{'5', 1, 1, 0.2}, {'6', 0, 2, 0.4}, {'6', 1, 3, 0.6},
                     {'T', 1, 2, 0.4}, {'T', 0, 1, 0.2}, {'9', 0, 1, 0.2}};
    doubled.hands = {{"56T", "Win", true}};
    doubled.advice = {{1, 3, "Double"}};
    doubled.dealer = "6T9";
    doubled.bet = "20";
    doubled.bet_units = 2;
    Round in_play;
    in_play.shoe = 2;
    in_play.cards = {{'T', 1, 0, 0}, {'5', -1, 1, 0.2}, {'7', 0, 1, 0.2}, {'T', -1, 0, 0}};
    in_play.hands = {{"T", "", false}};
    in_play.dealer = "7";
    return journal::make_history({split, natural, doubled}, in_play);
}

QString plain(QString text) {
    return text.replace(QChar(0xA0), QChar(' '));
}

QString cell(const QTableView& table, int row, const char* column) {
    const QAbstractItemModel* m = table.model();
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == QString::fromLatin1(column))
            return m->data(m->index(row, c)).toString();
    ADD_FAILURE() << "no column " << column;
    return {};
}

QChart& chart(QWidget& w, const char* name) {
    auto* view = w.findChild<QChartView*>(name);
    EXPECT_NE(view, nullptr) << name;
    return *view->chart();
}

QStringList axis_titles(QChart& c) {
    QStringList titles;
    for (QAbstractAxis* a : c.axes())
        titles << a->titleText();
    return titles;
}

TEST(HistoryWindow, ShowsTheShoeTheSessionAndTheCharts) {
    ui::HistoryWindow w;
    w.show();
    w.render(small_session());
    // From the module beside this test program, as the program finds its own.
    ASSERT_TRUE(w.charts_shown()) << ui::charts_module().problem.toStdString();
    EXPECT_EQ(w.findChild<QLabel*>("chartsMissing"), nullptr);
    EXPECT_EQ(w.windowTitle(), "Velmora - History");
    EXPECT_FALSE(w.isModal());

    // The other seats' cards count among the shoe's and show apart from the hands.
    EXPECT_EQ(w.findChild<QLabel*>("shoeHeading")->text(), "Shoe 2: 2 rounds, 10 cards");
    EXPECT_EQ(w.findChild<QLabel*>("sessionHeading")->text(), "This session: 4 rounds, +4.5 units");
    EXPECT_EQ(plain(w.findChild<QTextEdit*>("tape")->toPlainText()).split('\n'),
              (QStringList{"3  P 5  D 6  P 6  P T  D T  D 9   Win",
                           "4  P T  D 7  Others: 5 T   in play"}));

    const auto& rounds = *w.findChild<QTableView*>("rounds");
    ASSERT_EQ(rounds.model()->rowCount(), 4);
    EXPECT_EQ(cell(rounds, 0, "Player"), "8 T | 8 3 (doubled)");
    EXPECT_EQ(cell(rounds, 0, "Outcome"), "Win / Lose");
    EXPECT_EQ(cell(rounds, 0, "Units"), "-1");
    EXPECT_EQ(cell(rounds, 0, "Advice"), "Split, Stand, Double");
    EXPECT_EQ(cell(rounds, 1, "Units"), "+1.5");
    EXPECT_EQ(cell(rounds, 2, "Dealer"), "6 T 9");
    EXPECT_EQ(cell(rounds, 2, "Units"), "+4");
    EXPECT_EQ(cell(rounds, 2, "Shoe"), "2");
    EXPECT_EQ(cell(rounds, 3, "Outcome"), "in play");

    QChart& counts = chart(w, "countChart");
    EXPECT_EQ(axis_titles(counts),
              (QStringList{"Cards into the shoe", "Running count", "True count"}));
    auto* running = qobject_cast<QLineSeries*>(counts.series().at(0));
    ASSERT_NE(running, nullptr);
    ASSERT_EQ(running->count(), 11); // the shoe's start and its ten cards
    EXPECT_EQ(running->at(3), QPointF(3, 3));
    auto* trues = qobject_cast<QLineSeries*>(counts.series().at(1));
    EXPECT_EQ(trues->at(3), QPointF(3, 0.6));

    QChart& result = chart(w, "resultChart");
    EXPECT_EQ(axis_titles(result), (QStringList{"Round", "Units"}));
    auto* line = qobject_cast<QLineSeries*>(result.series().at(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->points(), (QList<QPointF>{{0, 0}, {1, -1}, {2, 0.5}, {3, 4.5}, {4, 4.5}}));

    QChart& outcomes = chart(w, "outcomeChart");
    auto* bars = qobject_cast<QBarSeries*>(outcomes.series().at(0));
    ASSERT_NE(bars, nullptr);
    QList<qreal> counted;
    for (int i = 0; i < bars->barSets().at(0)->count(); ++i)
        counted << bars->barSets().at(0)->at(i);
    EXPECT_EQ(counted, (QList<qreal>{2, 1, 1, 0, 0, 0})); // Win, Blackjack, Lose, Bust ...

    // Each action renders again: the round in play taken back leaves the tape and the table.
    journal::History later = small_session();
    later.session.pop_back();
    later.shoe_rounds.pop_back();
    later.counts.resize(7);
    later.in_play = false;
    w.render(later);
    EXPECT_EQ(rounds.model()->rowCount(), 3);
    EXPECT_EQ(plain(w.findChild<QTextEdit*>("tape")->toPlainText()),
              "3  P 5  D 6  P 6  P T  D T  D 9   Win");
    EXPECT_EQ(running->count(), 7);

    // A round taken back and written again differently shows as it is now, not as it was.
    later.session[1].hands[0].outcome = "Push";
    w.render(later);
    EXPECT_EQ(cell(rounds, 1, "Outcome"), "Push");
    EXPECT_EQ(cell(rounds, 1, "Units"), "0");
    EXPECT_EQ(cell(rounds, 2, "Units"), "+4");
}

TEST(HistoryWindow, ExportWritesTheWrittenRoundsOrSaysWhyNot) {
    QTemporaryDir dir;
    ui::HistoryWindow w;
    w.show();
    const journal::History h = small_session();
    w.render(h);

    const QString path = dir.filePath("session.csv");
    w.choose_export_file = [&] { return path; };
    w.findChild<QPushButton*>("export")->click();
    std::ostringstream expected;
    journal::write_csv({h.session.begin(), h.session.end() - 1}, expected); // not the one in play
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), expected.str());

    const QString nowhere = dir.filePath("no such folder/session.csv");
    w.choose_export_file = [&] { return nowhere; };
    gui_test::Seen seen;
    gui_test::Modals modals;
    modals.then(gui_test::press(QMessageBox::Ok, &seen));
    w.findChild<QPushButton*>("export")->click();
    EXPECT_TRUE(modals.all_answered());
    EXPECT_EQ(seen.title, "Velmora - History");
    EXPECT_TRUE(seen.text.contains(nowhere)) << seen.text.toStdString();

    // Cancelled: nothing written, nothing asked.
    w.choose_export_file = [] { return QString(); };
    w.findChild<QPushButton*>("export")->click();
    EXPECT_EQ(modals.answered(), 1);
}

TEST(HistoryWindow, CloseGoesThroughTheOwnerOrHides) {
    ui::HistoryWindow w;
    w.show();
    w.findChild<QPushButton*>("close")->click();
    EXPECT_FALSE(w.isVisible());

    int asked = 0;
    w.on_close = [&] { ++asked; };
    w.show();
    w.findChild<QPushButton*>("close")->click();
    w.close();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(w.isVisible()); // the owner decides
}

void put_file(const QString& path, const QByteArray& content) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

TEST(HistoryCharts, ModuleInstalledRelativeToTheProgramFirstThenBesideIt) {
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const QDir root(prefix.path());
    ASSERT_TRUE(root.mkpath("bin"));
    const QString bin = root.filePath("bin");
    const QString beside = root.filePath("bin/velmora-charts.so");
    // Neither there: the installed path, which the window then names.
    const QString installed = ui::charts_module_in(bin);
    EXPECT_NE(installed, beside);
    EXPECT_TRUE(installed.startsWith(root.path() + '/')) << installed.toStdString();
    EXPECT_TRUE(installed.endsWith("/velmora/velmora-charts.so")) << installed.toStdString();

    put_file(beside, "module");
    EXPECT_EQ(ui::charts_module_in(bin), beside);
    put_file(installed, "module");
    EXPECT_EQ(ui::charts_module_in(bin), installed);
}

// A module that cannot be used leaves the window without charts, saying why, and everything
// else in it working.
TEST(HistoryCharts, WithoutTheirModuleTheWindowSaysWhyAndWorksOn) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath("velmora-charts.so");
    const QString not_a_library = dir.filePath("text/velmora-charts.so");
    put_file(not_a_library, "not a shared object\n");
    // A real shared object, but another one: it has no charts to give.
    const QString other = QLibraryInfo::path(QLibraryInfo::LibrariesPath) + "/libQt6Core.so.6";
    ASSERT_TRUE(QFileInfo::exists(other)) << other.toStdString();
    struct Case {
        QString file;
        const char* says;
    };
    const Case cases[] = {{missing, "is missing from this installation"},
                          {not_a_library, "could not be loaded"},
                          {other, "is not the charts module of this version"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const ui::ChartsModule module = ui::load_charts_module(c.file);
        EXPECT_EQ(module.make, nullptr);
        EXPECT_TRUE(module.problem.contains(c.file)) << module.problem.toStdString();
        EXPECT_TRUE(module.problem.contains(c.says)) << module.problem.toStdString();

        ui::HistoryWindow w(nullptr, module);
        w.show();
        w.render(small_session());
        EXPECT_FALSE(w.charts_shown());
        EXPECT_TRUE(w.findChildren<QChartView*>().isEmpty());
        auto* line = w.findChild<QLabel*>("chartsMissing");
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->isVisible());
        EXPECT_EQ(line->text(), module.problem);
        EXPECT_EQ(w.findChild<QLabel*>("shoeHeading")->text(), "Shoe 2: 2 rounds, 10 cards");
        EXPECT_EQ(w.findChild<QTableView*>("rounds")->model()->rowCount(), 4);
    }
}

} // namespace
