// Settings someone else edited, and writes the platform could not finish. The program starts on
// whatever the file holds, shows the rules it could read and the defaults for the rest, writes a
// clean file at the next Accept, and never loses the settings it had when a write fails.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/capability.h>
#include <sys/syscall.h>
#endif

#include "gui_support.h"

namespace velmora::gui_test {
namespace {

constexpr std::array<const char*, 4> kPlacementKeys{"MainLeft", "MainTop", "MainWidth",
                                                    "MainHeight"};

bool is_switch(const KeyInfo& k) {
    return k.group == Group::Switch;
}

// The texts the program itself writes for a key.
bool written_by_program(const KeyInfo& k, const QString& text) {
    return is_switch(k) ? text == "1" || text == "0" : text == "True" || text == "False";
}

QString control_name(const KeyInfo& k) {
    QString name = QString::fromLatin1(k.control);
    name.replace('(', '_');
    name.remove(')');
    return name;
}

// What a file holds when read afresh from the disk, as the next run would read it: the file is
// copied so that no settings object of this process, with whatever it remembers, takes part.
struct OnDisk {
    QSettings::Status status = QSettings::AccessError;
    std::map<QString, QString> values; // by key, within the rules' section
};

OnDisk read_from_disk(const QString& file) {
    QTemporaryDir copy_dir;
    const QString copy = copy_dir.filePath("copy.conf");
    OnDisk disk;
    if (!QFile::copy(file, copy)) return disk;
    QSettings s(copy, QSettings::IniFormat);
    disk.status = s.status();
    s.beginGroup(kSection);
    for (const QString& key : s.childKeys())
        disk.values[key] = s.value(key).toString();
    return disk;
}

// Texts of every kind someone might leave in a settings file.
QString random_text(std::mt19937& g) {
    static const char* const kNumbers[] = {"2",
                                           "-1",
                                           "65536",
                                           "-32769",
                                           "1e309",
                                           "nan",
                                           "0x1",
                                           "0.5",
                                           "1.0",
                                           "01",
                                           "+1",
                                           "1,0",
                                           "99999999999999999999"};
    static const char* const kCases[] = {"true", "TRUE",  "tRUE",  "false", "FALSE", " 1",
                                         "1 ",   " True", "True ", "yes",   "on",    "\"True\""};
    static const char* const kOwn[] = {"True", "False", "1", "0"};
    auto pick = [&](auto& list) { return QString::fromUtf8(list[g() % std::size(list)]); };
    switch (g() % 6) {
    case 0:
        return {};
    case 1: {
        QString s(10000 + static_cast<int>(g() % 5000), QChar('x'));
        for (QChar& c : s)
            c = QChar(static_cast<char16_t>(' ' + g() % 95));
        return s;
    }
    case 2: {
        // Any UTF-16 unit: control characters, a NUL, lone surrogates.
        QString s;
        for (int i = 0, n = 1 + static_cast<int>(g() % 40); i < n; ++i)
            s.append(QChar(static_cast<char16_t>(g() & 0xFFFF)));
        return s;
    }
    case 3:
        return pick(kNumbers);
    case 4:
        return pick(kCases);
    default:
        return pick(kOwn);
    }
}

QByteArray random_bytes(std::mt19937& g, int size) {
    QByteArray bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(g() & 0xFF);
    return bytes;
}

class SettingsFileTest : public GuiTest {
protected:
    QString conf_file() const { return dir_->filePath("Velmora/Velmora.conf"); }

    void write_file(const QByteArray& bytes) {
        ASSERT_TRUE(QDir(dir_->path()).mkpath("Velmora"));
        QFile file(conf_file());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // Writes a settings file through the platform's settings: every value stored as given.
    void write_settings(const std::map<QString, QString>& values) {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, "Velmora", "Velmora");
        s.clear();
        for (const auto& [key, value] : values)
            s.setValue(key, value);
        s.sync();
        ASSERT_EQ(s.status(), QSettings::NoError);
    }

    void stop() {
        desktop_.reset();
        store_.reset();
    }

    // The rules window's selections, in the order of the keys.
    std::array<bool, kKeyCount> shown_rules() {
        std::array<bool, kKeyCount> on{};
        for (const KeyInfo& k : kKeys) {
            auto* control = rules().findChild<QAbstractButton*>(control_name(k));
            EXPECT_NE(control, nullptr) << k.name;
            if (control != nullptr) on[static_cast<std::size_t>(k.key)] = control->isChecked();
        }
        return on;
    }

    // Every option group shows exactly one selection and the base unit is the first start's.
    void expect_whole_rule_set() {
        const auto on = shown_rules();
        for (Group g : {Group::DoubleDown, Group::SplittingAces, Group::ReSplitting,
                        Group::DoubleAfterSplit, Group::Decks}) {
            int selected = 0;
            for (const KeyInfo& k : kKeys)
                if (k.group == g && on[static_cast<std::size_t>(k.key)]) ++selected;
            EXPECT_EQ(selected, 1) << "group " << static_cast<int>(g);
        }
        EXPECT_EQ(rules().findChild<QLineEdit*>("minbet")->text(), "10");
    }

    void expect_shown(const std::map<std::string, bool>& expected) {
        const auto on = shown_rules();
        for (const KeyInfo& k : kKeys) {
            const auto it = expected.find(k.name);
            const bool want = it != expected.end() ? it->second : k.default_on;
            EXPECT_EQ(on[static_cast<std::size_t>(k.key)], want) << k.name;
        }
    }

    // All eighteen keys on the disk, each with a text the program writes, saying what the
    // rules record holds.
    void expect_clean_rules_on_disk() {
        const OnDisk disk = read_from_disk(conf_file());
        EXPECT_EQ(disk.status, QSettings::NoError);
        for (const KeyInfo& k : kKeys) {
            const auto it = disk.values.find(k.name);
            ASSERT_NE(it, disk.values.end()) << k.name;
            const bool on = d().shell().rules()[k.key];
            EXPECT_EQ(it->second, is_switch(k) ? (on ? "1" : "0") : (on ? "True" : "False"))
                << k.name;
        }
    }

    void expect_whole_placement_on_disk() {
        const OnDisk disk = read_from_disk(conf_file());
        const QRegularExpression whole("^-?[0-9]+$");
        for (const char* key : kPlacementKeys) {
            const auto it = disk.values.find(key);
            ASSERT_NE(it, disk.values.end()) << key;
            EXPECT_TRUE(whole.match(it->second).hasMatch())
                << key << " = " << it->second.toStdString();
        }
    }

    // Accept with no message expected (only the burn-card window when the rules burn a card),
    // then Exit.
    void accept_then_exit() {
        Modals modals;
        const bool burn = d().shell().rules()[Key::Burn];
        if (burn)
            modals.then([](QWidget* w) { w->findChild<QAbstractButton*>("unknown")->click(); });
        click_in(rules(), "accept");
        EXPECT_EQ(modals.answered(), burn ? 1 : 0);
        ASSERT_TRUE(main().isVisible());
        EXPECT_EQ(shown("Label22"), "");
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_TRUE(screen.intersects(main().frameGeometry()));
        expect_clean_rules_on_disk();
        modals.then(press(QMessageBox::Ok));
        click("Command3");
        EXPECT_EQ(ended, 1);
        expect_whole_placement_on_disk();
    }
};

TEST_F(SettingsFileTest, EveryKeyHoldingAnyTextReadsAsIfTheStrangeTextsWereMissing) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 g(seed);
        std::map<QString, QString> edited, cleaned;
        for (const KeyInfo& k : kKeys) {
            if (g() % 6 == 0) continue; // missing
            const QString text = random_text(g);
            const QString key = QString("Settings/") + k.name;
            edited[key] = text;
            if (written_by_program(k, text)) cleaned[key] = text;
        }
        for (const char* key : kPlacementKeys)
            if (g() % 6 != 0) edited[QString("Settings/") + key] = random_text(g);
        // Keys the program does not know: other cases, other sections, other names.
        const char* const unknown[] = {"Settings/surr", "Settings/DD5",   "settings/DD1",
                                       "Other/Surr",    "Surr",           "Settings/8d",
                                       "Settings/ ASC", "Settings/Burn/x"};
        for (const char* key : unknown)
            if (g() % 2 == 0) edited[key] = random_text(g);

        write_settings(edited);
        start();
        const auto edited_shown = shown_rules();
        expect_whole_rule_set();
        accept_then_exit();
        stop();

        // The same file with only the texts the program writes loads the same rules.
        write_settings(cleaned);
        start();
        EXPECT_EQ(shown_rules(), edited_shown);
        stop();
        ended = 0;
    }
}

struct FileCase {
    const char* name;
    std::function<QByteArray(std::mt19937&)> bytes;
    std::map<std::string, bool> read; // the rules the file gives; the rest are defaults
};

TEST_F(SettingsFileTest, AFileThatIsNoSettingsFileGivesWhatItCanAndIsReplacedByACleanOne) {
    const FileCase cases[] = {
        {"empty file", [](std::mt19937&) { return QByteArray(); }, {}},
        {"random bytes", [](std::mt19937& g) { return random_bytes(g, 4096); }, {}},
        {"zero bytes", [](std::mt19937&) { return QByteArray(2000, '\0'); }, {}},
        {"a readable section, then random bytes",
         [](std::mt19937& g) {
             return "[Settings]\r\nSurr=1\nDD4=True\n8D=True\n" + random_bytes(g, 3000);
         },
         {{"Surr", true}, {"DD4", true}, {"DD2", false}, {"8D", true}, {"6D", false}}},
        {"broken lines around readable ones",
         [](std::mt19937&) {
             // An open quote runs on over the lines after it, so late surrender is lost.
             return QByteArray("[Settings\nnothing here\n=True\n[Settings]\nASC=0\n"
                               "@Variant(\\0\\0\\xff)\nRS3=True\nRS4=False\nNors=@Invalid()\n"
                               "SA2=@Variant(\\0\\0\\0\\n\\0\\x7f\\xff\\xff)\n"
                               "DD3=@ByteArray(True)\nx=\"open\nSurr=1\n");
         },
         {{"ASC", false}, {"RS3", true}, {"RS4", false}, {"DD3", true}, {"DD2", false}}},
        {"one very long line",
         [](std::mt19937& g) {
             QByteArray line = "[Settings]\nBurn=";
             line += random_bytes(g, 1 << 20).replace('\n', 'n').replace('\r', 'r');
             return line + "x\nSurr=1\n";
         },
         {{"Surr", true}}},
        {"the section in other letters",
         [](std::mt19937&) { return QByteArray("[settings]\nSurr=1\n"); },
         {}},
    };
    std::mt19937 g(2024);
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(c.bytes(g));
        start();
        expect_shown(c.read);
        expect_whole_rule_set();
        accept_then_exit();
        // And the next run reads back the rules this one stored.
        const auto stored_rules = d().shell().rules();
        stop();
        start();
        for (const KeyInfo& k : kKeys)
            EXPECT_EQ(shown_rules()[static_cast<std::size_t>(k.key)], stored_rules[k.key])
                << k.name;
        stop();
        ended = 0;
    }
}

TEST_F(SettingsFileTest, AFolderWhereTheFileShouldBe) {
    ASSERT_TRUE(QDir(dir_->path()).mkpath("Velmora/Velmora.conf/inside"));
    start();
    expect_shown({});
    Modals modals;
    click_in(rules(), "accept");
    // Told in the main window's strip, with no box to answer.
    EXPECT_EQ(modals.answered(), 0);
    EXPECT_EQ(shown("strip"), kRulesNotSavedMessage);
    // The program goes on with the rules in force and the folder left as it was.
    EXPECT_TRUE(main().isVisible());
    EXPECT_EQ(shown("Label15"), "312");
    EXPECT_TRUE(QFileInfo(conf_file()).isDir());
    EXPECT_TRUE(QFileInfo::exists(conf_file() + "/inside"));
    click("ten");
    EXPECT_EQ(shown("pc1"), "10");
    modals.then(press(QMessageBox::Ok));
    click("Command3"); // the placement cannot be kept either, and that is not worth a box
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(modals.answered(), 1);
}

// Root writes anywhere. For as long as this lives the thread gives up that right, so that a
// folder's or a file's permissions hold for it as they do for a user.
class WithoutOverride {
public:
    WithoutOverride() {
#ifdef __linux__
        if (geteuid() != 0) return;
        header_ = {_LINUX_CAPABILITY_VERSION_3, 0};
        if (syscall(SYS_capget, &header_, saved_.data()) != 0) return;
        auto lowered = saved_;
        lowered[CAP_DAC_OVERRIDE / 32].effective &= ~(1U << (CAP_DAC_OVERRIDE % 32));
        lowered[CAP_DAC_READ_SEARCH / 32].effective &= ~(1U << (CAP_DAC_READ_SEARCH % 32));
        dropped_ = syscall(SYS_capset, &header_, lowered.data()) == 0;
#endif
    }
    ~WithoutOverride() {
#ifdef __linux__
        if (dropped_) static_cast<void>(syscall(SYS_capset, &header_, saved_.data()));
#endif
    }
    WithoutOverride(const WithoutOverride&) = delete;
    WithoutOverride& operator=(const WithoutOverride&) = delete;

private:
#ifdef __linux__
    __user_cap_header_struct header_{};
    std::array<__user_cap_data_struct, 2> saved_{};
#endif
    bool dropped_ = false;
};

// A way for the platform's write to fail, made and then undone.
class Obstacle {
public:
    virtual ~Obstacle() = default;
    // Where the settings live for this case.
    virtual QString settings_dir(const QTemporaryDir& dir) { return dir.path(); }
    // Why this machine cannot make the obstacle, or nothing when it is in place.
    virtual std::optional<std::string> raise(const QString& folder) = 0;
    // Takes it away again, so that the next write can succeed.
    virtual void remove(const QString& folder) = 0;
    // Whether the obstacle stands while the write runs only (set just around it).
    virtual bool around_write_only() const { return false; }
};

// Whether a folder takes a new file right now.
bool takes_new_files(const QString& folder) {
    QFile probe(folder + "/probe");
    const bool created = probe.open(QIODevice::WriteOnly);
    if (created) probe.remove();
    return created;
}

// Both take their permissions back when they go, so that a failed check leaves nothing locked.
class ReadOnlyFolder : public Obstacle {
public:
    ~ReadOnlyFolder() override {
        if (!folder_.isEmpty()) remove(folder_);
    }
    std::optional<std::string> raise(const QString& folder) override {
        folder_ = folder;
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        user_ = std::make_unique<WithoutOverride>();
        if (takes_new_files(folder)) return "a read-only folder still takes new files here";
        return std::nullopt;
    }
    void remove(const QString& folder) override {
        user_.reset();
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
        folder_.clear();
    }

private:
    QString folder_;
    std::unique_ptr<WithoutOverride> user_;
};

class ReadOnlyFile : public Obstacle {
public:
    ~ReadOnlyFile() override {
        if (!folder_.isEmpty()) remove(folder_);
    }
    std::optional<std::string> raise(const QString& folder) override {
        folder_ = folder;
        QFile::setPermissions(folder + "/Velmora.conf", QFileDevice::ReadOwner);
        user_ = std::make_unique<WithoutOverride>();
        QFile probe(folder + "/Velmora.conf");
        if (probe.open(QIODevice::ReadWrite)) return "a read-only file still opens for writing";
        return std::nullopt;
    }
    void remove(const QString& folder) override {
        user_.reset();
        QFile::setPermissions(folder + "/Velmora.conf",
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        folder_.clear();
    }

private:
    QString folder_;
    std::unique_ptr<WithoutOverride> user_;
};

// A small file system of its own, filled to the last page: the lock file still fits, the new
// settings do not.
class FullDisk : public Obstacle {
public:
    ~FullDisk() override {
        if (mounted_) umount2(mount_point_.toLocal8Bit().constData(), MNT_DETACH);
    }
    QString settings_dir(const QTemporaryDir& dir) override {
        mount_point_ = dir.filePath("small");
        QDir().mkpath(mount_point_);
        mounted_ = mount("tmpfs", mount_point_.toLocal8Bit().constData(), "tmpfs", 0,
                         "size=64k,mode=0700") == 0;
        if (!mounted_) why_ = std::strerror(errno);
        return mount_point_;
    }
    std::optional<std::string> raise(const QString&) override {
        if (!mounted_) return "cannot mount a small file system here: " + why_;
        QFile filler(mount_point_ + "/filler");
        if (!filler.open(QIODevice::WriteOnly)) return "cannot fill the small file system";
        const QByteArray page(4096, 'f');
        while (filler.write(page) == page.size() && filler.flush()) {}
        filler.close();
        // One page back, for the lock file.
        filler.resize(qMax<qint64>(0, (filler.size() / 4096 - 1) * 4096));
        return std::nullopt;
    }
    void remove(const QString&) override { QFile::remove(mount_point_ + "/filler"); }

private:
    QString mount_point_;
    bool mounted_ = false;
    std::string why_;
};

// A file size limit stands in for a full disk on any machine: the write stops part way.
class FileSizeLimit : public Obstacle {
public:
    ~FileSizeLimit() override {
        if (raised_) remove({});
    }
    std::optional<std::string> raise(const QString&) override {
        if (getrlimit(RLIMIT_FSIZE, &saved_) != 0) return "no file size limit";
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        raised_ = true;
        rlimit small = saved_;
        small.rlim_cur = 128;
        if (setrlimit(RLIMIT_FSIZE, &small) != 0) return "cannot set a file size limit";
        return std::nullopt;
    }
    void remove(const QString&) override {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, old_handler_);
        raised_ = false;
    }
    bool around_write_only() const override { return true; }

private:
    rlimit saved_{};
    void (*old_handler_)(int) = SIG_DFL;
    bool raised_ = false;
};

struct FailureCase {
    const char* name;
    std::function<std::unique_ptr<Obstacle>()> make;
};

TEST_F(SettingsFileTest, AWriteThatFailsKeepsTheOldSettingsAndTellsTheUser) {
    const FailureCase cases[] = {
        {"read-only settings folder", [] { return std::make_unique<ReadOnlyFolder>(); }},
        {"read-only settings file", [] { return std::make_unique<ReadOnlyFile>(); }},
        {"full disk", [] { return std::make_unique<FullDisk>(); }},
        {"file size limit", [] { return std::make_unique<FileSizeLimit>(); }},
    };
    // The old settings: 8 decks and late surrender, every key as the program writes it.
    QByteArray old_file = "[Settings]\n";
    for (const KeyInfo& k : kKeys) {
        const bool on =
            k.key == Key::D8 || k.key == Key::Surr || (k.default_on && k.key != Key::D6);
        old_file += QByteArray(k.name) + "=" +
                    (is_switch(k) ? (on ? "1" : "0") : (on ? "True" : "False")) + "\n";
    }
    std::vector<std::string> skipped;
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir->isValid());
        std::unique_ptr<Obstacle> obstacle = c.make();
        const QString root = obstacle->settings_dir(*dir);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root);
        const QString folder = root + "/Velmora";
        ASSERT_TRUE(QDir().mkpath(folder));
        {
            QFile file(folder + "/Velmora.conf");
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(old_file), old_file.size());
        }
        const auto read_file = [&] {
            QFile file(folder + "/Velmora.conf");
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
        };

        start();
        if (!obstacle->around_write_only()) {
            if (const auto why = obstacle->raise(folder)) {
                skipped.push_back(std::string(c.name) + ": " + *why);
                obstacle->remove(folder);
                stop();
                continue;
            }
        }
        EXPECT_TRUE(d().shell().rules()[Key::D8]);
        click_in(rules(), "Option6_0"); // 4 decks
        Modals modals;                  // a box would fail the test
        if (obstacle->around_write_only()) {
            const auto why = obstacle->raise(folder);
            ASSERT_FALSE(why.has_value()) << *why;
        }
        click_in(rules(), "accept");
        if (obstacle->around_write_only()) obstacle->remove(folder);

        EXPECT_EQ(modals.answered(), 0);
        EXPECT_EQ(shown("strip"), kRulesNotSavedMessage);
        // The rules stay in force for the session: a shoe of four decks.
        EXPECT_TRUE(main().isVisible());
        EXPECT_EQ(shown("Label17"), "4");
        EXPECT_EQ(shown("Label15"), "208");
        // The file is what it was, byte for byte, with nothing left beside it.
        EXPECT_EQ(read_file(), old_file);
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{"Velmora.conf"});

        // Once the platform can write again, the next Accept stores the rules and says nothing.
        if (!obstacle->around_write_only()) obstacle->remove(folder);
        click("Command6");
        click_in(rules(), "accept");
        EXPECT_EQ(modals.answered(), 0);
        EXPECT_EQ(shown("strip"), "");
        OnDisk disk = read_from_disk(folder + "/Velmora.conf");
        EXPECT_EQ(disk.status, QSettings::NoError);
        EXPECT_EQ(disk.values["4D"], "True");
        EXPECT_EQ(disk.values["8D"], "False");
        EXPECT_EQ(disk.values["Surr"], "1");
        EXPECT_EQ(disk.values.size(), kKeyCount);
        stop();
        obstacle.reset();
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_->path());
    for (const std::string& s : skipped)
        std::cout << "[ SKIPPED  ] " << s << '\n';
    if (skipped.size() == std::size(cases)) GTEST_SKIP() << "no obstacle could be made here";
}

} // namespace
} // namespace velmora::gui_test
