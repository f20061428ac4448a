// Where the program looks for its help: the installed copy relative to the program first, the
// build tree's copy beside it second; the copy it finds carries the project's version; and F1
// shows it in the program's own viewer, never handing it to another program.
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include "gui_support.h"
#include "ui/help.h"
#include "ui/window_fit.h"

namespace velmora::gui_test {
namespace {

void put_file(const QString& path) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html></html>");
}

TEST(HelpFile, InstalledCopyFirstThenTheOneBesideTheProgram) {
    struct Case {
        bool installed, beside;
        const char* expected; // relative to the prefix
    };
    // clang-format off
    const Case cases[] = {
        {true,  false, "share/velmora/velmora.html"},
        {false, true,  "bin/velmora.html"},
        {true,  true,  "share/velmora/velmora.html"},
        // Neither: the path where it should be, which the help viewer then names.
        {false, false, "share/velmora/velmora.html"},
    };
    // clang-format on
    for (const Case& c : cases) {
        QTemporaryDir prefix;
        ASSERT_TRUE(prefix.isValid());
        const QDir root(prefix.path());
        ASSERT_TRUE(root.mkpath("bin"));
        if (c.installed) put_file(root.filePath("share/velmora/velmora.html"));
        if (c.beside) put_file(root.filePath("bin/velmora.html"));
        EXPECT_EQ(ui::help_file_in(root.filePath("bin")), root.filePath(c.expected))
            << "installed " << c.installed << ", beside " << c.beside;
    }
}

TEST(HelpFile, BuildTreeCopyCarriesTheProjectVersion) {
    QFile help(ui::help_file());
    ASSERT_TRUE(help.open(QIODevice::ReadOnly)) << help.fileName().toStdString();
    const QByteArray text = help.readAll();
    const QRegularExpression title("<title>[^<]*Velmora " +
                                   QRegularExpression::escape(VELMORA_VERSION) + "[^0-9.]");
    EXPECT_TRUE(title.match(QString::fromUtf8(text)).hasMatch());
    EXPECT_FALSE(text.contains("@PROJECT_VERSION@"));
}

// Stands for the desktop's opener: any link handed to it fails the test.
class Opener : public QObject {
    Q_OBJECT
public:
    Opener() {
        for (const char* scheme : {"file", "http", "https"})
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~Opener() override {
        for (const char* scheme : {"file", "http", "https"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
public slots:
    void open(const QUrl& url) { ADD_FAILURE() << "handed out " << url.toString().toStdString(); }
};

std::vector<QTextBrowser*> viewers() {
    std::vector<QTextBrowser*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QTextBrowser*>(w); b != nullptr && b->isVisible())
            out.push_back(b);
    return out;
}

TEST_F(GuiTest, F1ShowsTheHelpInTheProgramsOwnViewer) {
    const Opener opener;
    store_ = std::make_unique<ui::QtSettingsStore>();
    desktop_ = std::make_unique<ui::Desktop>(*store_, ui::help_viewer());
    desktop_->start();
    click_in(rules(), "accept");
    QTest::keyClick(&main(), Qt::Key_F1);
    ASSERT_EQ(viewers().size(), 1u);
    QTextBrowser* viewer = viewers().front();
    EXPECT_EQ(viewer->objectName(), "help");
    EXPECT_EQ(viewer->source(), QUrl::fromLocalFile(ui::help_file()));
    EXPECT_TRUE(viewer->toPlainText().contains("Entering a round"));
    EXPECT_TRUE(ui::area_holding(ui::frame_of(main())).contains(ui::frame_of(*viewer)));

    // F1 in another window raises the same viewer.
    click("Command7");
    QTest::keyClick(&stats(), Qt::Key_F1);
    EXPECT_EQ(viewers(), std::vector<QTextBrowser*>{viewer});

    // A help file missing from the installation is named where the help would be.
    ui::help_viewer()(dir_->filePath("no-such-help.html"));
    EXPECT_TRUE(viewer->toPlainText().contains("no-such-help.html"));
    viewer->close();
}

} // namespace
} // namespace velmora::gui_test

#include "help_test.moc"
