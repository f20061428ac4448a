// Where the program looks for its help: the installed copy relative to the program first, the
// build tree's copy beside it second; and the copy it finds carries the project's version.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ui/help.h"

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

} // namespace
} // namespace velmora::gui_test
