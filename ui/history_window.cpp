/*
 * Turns one journal::History into headings, a tape of cards, a table of rounds and the charts, and
 * writes the finished rounds to a CSV file on request. The constructor builds the controls first
 * and then renders an empty history, since render() uses nearly all of them. Each render()
 * replaces the copy kept for Export and passes the same history on to the tape, the table model
 * and the charts. The tape and the model remember what they last showed and replace only what
 * follows the first difference. The Close button, the close box and Escape lead to on_close, or to
 * hiding when the owner has set none.
 */
#include "ui/history_window.h"

#include <QAbstractTableModel>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/artwork.h"
#include "ui/charts_module.h"
#include "ui/help.h"
#include "ui/history_charts.h"
#include "ui/key_router.h"
#include "ui/keys.h"
#include "ui/look.h"
#include "ui/window_fit.h"

namespace velmora::ui {
namespace {

// The window's colours and sizes.
constexpr Rgb kDealerColour = rgb(176, 0, 0);
constexpr Rgb kPlayerColour = rgb(0, 0, 192);
constexpr Rgb kOthersColour = rgb(96, 96, 96);
constexpr Rgb kInPlayFill = rgb(255, 255, 192);
constexpr double kHeadingPoints = 9.75;
constexpr double kChartPoints = 8.25;
constexpr double kTapePoints = 9;

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// Only gains need a sign added, as QString::number writes the minus itself: 1.5 gives "+1.5", -2
// gives "-2", and zero stays a bare "0". Six significant digits drop trailing zeros.
QString signed_units(double v) {
    if (v == 0) return QStringLiteral("0");
    return (v > 0 ? QStringLiteral("+") : QString()) + QString::number(v, 'g', 6);
}

// Only exactly 1 takes the singular, so 0 gives "0 rounds".
QString plural(int n, const char* one, const char* many) {
    return QString::number(n) + ' ' + QString::fromLatin1(n == 1 ? one : many);
}

// The #rrggbb form that the tape's style attributes need: the dealer's 176, 0, 0 becomes
// "#b00000".
QString html_colour(Rgb c) {
    return colour(c).name();
}

} // namespace

// The session's rounds as a table; texts are made only for the rows on screen.
class SessionModel : public QAbstractTableModel {
public:
    // The order is shared by position with kNames and kTips in headerData() and with the sample
    // texts in the window's constructor. A column added or moved here has to be added or moved in
    // all three; kColumns stays last because it is the count.
    enum Column {
        Number,
        Shoe,
        Player,
        Dealer,
        Outcome,
        Result,
        Bet,
        Rc,
        Tc,
        Advantage,
        Exact,
        Advice,
        kColumns
    };

    using QAbstractTableModel::QAbstractTableModel;

    // Only the rows that changed are replaced (an action changes the last one or two), so the
    // view does not lay out a long session again at every click. True when rows came or went.
    bool set(std::vector<journal::Round> rounds, bool in_play) {
        // The row in play is left out of the comparison because its fill and its "(in play)" text
        // depend on the flag as well as on the record. It is therefore replaced at each call. A
        // set flag requires at least one row, or this subtraction would wrap around.
        const std::size_t settled = rounds_.size() - (in_play_ ? 1 : 0);
        std::size_t keep = 0;
        while (keep < settled && keep < rounds.size() && rounds[keep] == rounds_[keep])
            ++keep;
        // Nothing to do only if both lists end where the match ended. With a round in play before,
        // keep stops short of rounds_.size(), so this return is not taken.
        if (keep == rounds.size() && keep == rounds_.size() && in_play == in_play_) return false;
        // Taken before rounds_ is altered below. With five rows, the last in play, and five new
        // ones with that round settled, keep is 4: row 4 is removed and inserted again, and the
        // result is false because the count is the same.
        const bool resized = rounds.size() != rounds_.size();
        if (keep < rounds_.size()) {
            // Qt wants the change announced before it is made and closed after it, with the last
            // row inclusive, hence the minus one.
            beginRemoveRows(QModelIndex(), static_cast<int>(keep),
                            static_cast<int>(rounds_.size()) - 1);
            rounds_.resize(keep);
            endRemoveRows();
        }
        // Set before the new rows are announced, because the view may ask data() for them at once
        // and data() reads this flag.
        in_play_ = in_play;
        if (keep < rounds.size()) {
            beginInsertRows(QModelIndex(), static_cast<int>(keep),
                            static_cast<int>(rounds.size()) - 1);
            // The list was passed by value, so its tail can be moved instead of copied.
            rounds_.insert(rounds_.end(), std::make_move_iterator(rounds.begin() + keep),
                           std::make_move_iterator(rounds.end()));
            endInsertRows();
        }
        return resized;
    }

    // A flat table: a valid parent is a cell, and cells have no children. columnCount() follows
    // the same rule.
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(rounds_.size());
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : kColumns;
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        static const char* const kNames[kColumns] = {"#",       "Shoe",  "Player", "Dealer",
                                                     "Outcome", "Units", "Bet",    "RC",
                                                     "TC",      "Adv.",  "Exact",  "Advice"};
        static const char* const kTips[kColumns] = {
            "The round's number in this session",
            "The shoe the round was dealt from",
            "The player's cards, hand by hand after a split",
            "The dealer's cards",
            "Each hand's outcome",
            "What the round won or lost, in units of the suggested bet",
            "The bet suggested for the round",
            "The running count when the round began",
            "The true count when the round began",
            "The advantage estimate when the round began",
            "The exact value of the round, where the analysis worked it out",
            "The advice shown at each of the player's decisions"};
        // Only the horizontal header has texts; the range check guards the two arrays.
        if (o != Qt::Horizontal || section < 0 || section >= kColumns) return {};
        if (role == Qt::DisplayRole) return QString::fromLatin1(kNames[section]);
        if (role == Qt::ToolTipRole) return QString::fromLatin1(kTips[section]);
        return {};
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= static_cast<int>(rounds_.size())) return {};
        const journal::Round& r = rounds_[static_cast<std::size_t>(index.row())];
        // Only the last row can be in play, the same assumption that set() makes.
        const bool playing = in_play_ && index.row() + 1 == static_cast<int>(rounds_.size());
        if (role == Qt::BackgroundRole && playing) return colour(kInPlayFill);
        // Card and word columns read from the left; the remaining columns line up on the right.
        if (role == Qt::TextAlignmentRole)
            return index.column() == Player || index.column() == Dealer ||
                           index.column() == Outcome || index.column() == Advice
                       ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                       : QVariant(Qt::AlignRight | Qt::AlignVCenter);
        // A cell too narrow for its text shows it whole in its tip.
        if (role == Qt::ToolTipRole) role = Qt::DisplayRole;
        if (role != Qt::DisplayRole) return {};
        switch (index.column()) {
        case Number:
            return index.row() + 1;
        case Shoe:
            return r.shoe;
        case Player:
            return q(journal::player_text(r));
        case Dealer: {
            // Ranks are stored one character each and shown with a space between: 'T', '6' becomes
            // "T 6".
            QString d;
            for (char c : r.dealer)
                d += (d.isEmpty() ? QString() : QStringLiteral(" ")) + QChar::fromLatin1(c);
            return d;
        }
        // A round that is neither in play nor complete is marked as cut short. When there is no
        // outcome text yet, the marker stands alone, without brackets.
        case Outcome: {
            const QString o = q(journal::outcome_text(r));
            if (playing) return o.isEmpty() ? QStringLiteral("in play") : o + " (in play)";
            return r.complete ? o
                              : (o.isEmpty() ? QStringLiteral("cut short") : o + " (cut short)");
        }
        case Result:
            return signed_units(journal::round_result(r));
        case Bet:
            return q(r.bet);
        case Rc:
            return r.running_count;
        case Tc:
            // The fixed format keeps the decimal, so a true count of 2 shows as "2.0" and the
            // column stays even.
            return QString::number(r.true_count, 'f', 1);
        case Advantage:
            return QString::number(r.advantage, 'f', 2);
        case Exact:
            // The cell stays empty when no exact value was worked out, which keeps it distinct
            // from a value of 0.
            return r.exact_value ? QString::number(*r.exact_value, 'f', 4) : QString();
        case Advice:
            return q(journal::advice_text(r));
        default:
            return {};
        }
    }

private:
    // In row order: index 0 is shown as round 1.
    std::vector<journal::Round> rounds_;
    // True when the last element of rounds_ is still being played; it must be false while rounds_
    // is empty.
    bool in_play_ = false;
};

HistoryWindow::HistoryWindow(QWidget* parent) : HistoryWindow(parent, charts_module()) {}

// The reference is read only during construction and not kept. The module's code must stay loaded
// for as long as the window lives, though, since charts_ is called through its virtual functions.
HistoryWindow::HistoryWindow(QWidget* parent, const ChartsModule& charts)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint) {
    setObjectName("history");
    setWindowTitle(kHistoryCaption);
    setWindowIcon(program_icon());
    setModal(false);
    // Beside the table, without taking the keyboard from it; the table's keys typed here reach
    // the table.
    setAttribute(Qt::WA_ShowWithoutActivating);
    send_table_keys(*this);
    // Built at the zoom of the moment: the desktop builds it again when the zoom changes.
    const double z = zoom();
    setFont(sans(kBasePoints * z));
    // The header's twips become pixels at the screen's resolution times the zoom: 900 by 560 at 96
    // dots per inch becomes 1125 by 700 at a zoom of 1.25.
    resize(to_px_size(kHistoryWidth, kHistoryHeight, logical_dpi(this) * z));
    setSizeGripEnabled(true);

    shoe_heading_ = new QLabel(this);
    shoe_heading_->setObjectName("shoeHeading");
    apply(shoe_heading_, Look{.points = kHeadingPoints * z, .bold = true, .text = kBlue});

    tape_ = new QTextEdit(this);
    tape_->setObjectName("tape");
    tape_->setReadOnly(true);
    tape_->setFont(sans(kTapePoints * z));
    tape_->setToolTip("Every card of this shoe in the order it was entered, round by round: D "
                      "the dealer's, P the player's (P1 to P4 the hands of a split), then the "
                      "round's outcome.");

    session_heading_ = new QLabel(this);
    session_heading_->setObjectName("sessionHeading");
    apply(session_heading_, Look{.points = kHeadingPoints * z, .bold = true, .text = kBlue});

    model_ = new SessionModel(this);
    rounds_ = new QTableView(this);
    rounds_->setObjectName("rounds");
    rounds_->setModel(model_);
    rounds_->setSelectionBehavior(QAbstractItemView::SelectRows);
    rounds_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rounds_->setWordWrap(false);
    rounds_->setCornerButtonEnabled(false);
    // The "#" column already numbers the rounds.
    rounds_->verticalHeader()->hide();
    // Fixed row heights and column widths: a long session costs nothing to lay out.
    rounds_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    rounds_->verticalHeader()->setDefaultSectionSize(rounds_->fontMetrics().height() + 4);
    rounds_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The advice, being last, takes whatever width is left, so the width computed for it below
    // does not hold.
    rounds_->horizontalHeader()->setStretchLastSection(true);
    {
        const QFontMetrics m = rounds_->fontMetrics();
        // Wide enough for its title and a typical value.
        const char* const samples[SessionModel::kColumns] = {
            "999", "Shoe", "8 3 T (doubled)", "T 6 A 2", "Win / Lose", "+1.5", "100",
            "-99", "-9.9", "-1.25",           "-0.0123", "Hit, Stand"};
        // The wider of title and sample, plus 14 pixels of margin. The samples are matched to the
        // columns by position.
        for (int c = 0; c < SessionModel::kColumns; ++c) {
            const QString title = model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            rounds_->setColumnWidth(
                c, std::max(m.horizontalAdvance(title), m.horizontalAdvance(samples[c])) + 14);
        }
    }

    auto* export_button = new QPushButton("Export...", this);
    export_button->setObjectName("export");
    export_button->setToolTip("Saves this session's rounds as a CSV file, one row per hand, "
                              "for a spreadsheet.");
    // Push buttons in a dialog are auto-default, so without this the Enter key could press one of
    // them.
    export_button->setAutoDefault(false);
    connect(export_button, &QPushButton::clicked, this, [this] { export_rounds(); });
    auto* close_button = new QPushButton("Close", this);
    close_button->setObjectName("close");
    close_button->setToolTip("Click this to return to the main screen. (key: " +
                             key_names(nullptr, KeyAction::Close) + ")");
    close_button->setAutoDefault(false);
    // on_close is looked up at the click, so the owner may set it after the window is built.
    connect(close_button, &QPushButton::clicked, this, [this] {
        if (on_close)
            on_close();
        else
            hide();
    });

    auto* left = new QVBoxLayout;
    left->addWidget(shoe_heading_);
    // The stretch factors share the spare height between tape and table as 2 to 3.
    left->addWidget(tape_, 2);
    left->addWidget(session_heading_);
    left->addWidget(rounds_, 3);
    auto* right = new QVBoxLayout;
    // make is null when the module could not be used. It may also return null, so the fallback
    // below tests charts_ and covers both cases.
    if (charts.make != nullptr) {
        const ChartFonts fonts{.title = sans(kHeadingPoints * z, true),
                               .text = sans(kChartPoints * z),
                               .axis_title = sans(kChartPoints * z, true)};
        // The window owns the returned object, while the chart views become children of the window
        // and are placed in the right column.
        charts_.reset(charts.make(this, right, fonts));
    }
    if (charts_ == nullptr) {
        // The rest of the window works without them.
        auto* missing = new QLabel(
            charts.problem.isEmpty() ? QStringLiteral("The charts are not shown.") : charts.problem,
            this);
        missing->setObjectName("chartsMissing");
        missing->setWordWrap(true);
        missing->setAlignment(Qt::AlignCenter);
        right->addWidget(missing, 1);
    }
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(export_button);
    buttons->addWidget(close_button);
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(8, 8, 8, 8);
    all->addLayout(columns, 1);
    all->addLayout(buttons);

    // Gives the headings, tape and charts their empty state before the owner's first render. It
    // has to stay last, after the controls and charts_ exist.
    render(journal::make_history({}, journal::Round{}));
}

// Defined here because the header only declares HistoryCharts, and unique_ptr needs the complete
// type to delete it. Members are destroyed before the QDialog base, so charts_ goes while its
// views still exist.
HistoryWindow::~HistoryWindow() = default;

void HistoryWindow::render(const journal::History& h) {
    // The round in play is the last of the session and is left off. in_play therefore requires a
    // session that is not empty.
    written_.assign(h.session.begin(), h.session.end() - (h.in_play ? 1 : 0));
    const int shoe_rounds = static_cast<int>(h.shoe_rounds.size());
    // counts holds one entry more than there are cards: 21 entries mean 20 cards.
    const int cards = static_cast<int>(h.counts.size()) - 1;
    // Shoe number 0 stands for no shoe yet, and the heading then gives no figures.
    shoe_heading_->setText(h.shoe == 0 ? QStringLiteral("This shoe")
                                       : QStringLiteral("Shoe %1: %2, %3")
                                             .arg(h.shoe)
                                             .arg(plural(shoe_rounds, "round", "rounds"),
                                                  plural(cards, "card", "cards")));
    const int rounds = static_cast<int>(h.session.size());
    // The last entry of results is taken as the session's total, so results must hold at least one
    // entry even for an empty session.
    session_heading_->setText(
        QStringLiteral("This session: %1, %2 units")
            .arg(plural(rounds, "round", "rounds"), signed_units(h.results.back())));
    render_tape(h);
    // set() has to come first in the condition: with the test for rounds first, an emptied session
    // would keep its old rows. The table scrolls only when the number of rows changed, so an
    // update within the round in play leaves the user's scroll position alone.
    if (model_->set(h.session, h.in_play) && rounds > 0) rounds_->scrollToBottom();
    if (charts_ != nullptr) charts_->render(h);
}

// Builds one line of HTML per round of the shoe, compares the lines with those already shown and
// rewrites the document from the first that differs.
void HistoryWindow::render_tape(const journal::History& h) {
    const QString dealer = html_colour(kDealerColour), player = html_colour(kPlayerColour);
    // The shoe's rounds are the last ones of the session, so the tape can use the table's numbers:
    // with 12 rounds in the session and 3 in the shoe, the lines are numbered 10, 11 and 12.
    const int first = static_cast<int>(h.session.size() - h.shoe_rounds.size()) + 1;
    QStringList lines;
    for (std::size_t i = 0; i < h.shoe_rounds.size(); ++i) {
        const journal::Round& r = h.shoe_rounds[i];
        const bool split = r.hands.size() > 1;
        QString line = QStringLiteral("<b>%1</b>&nbsp;&nbsp;").arg(first + static_cast<int>(i));
        // The other seats' cards go into no hand: they follow the round's own, in their order.
        QString others;
        for (const journal::Card& c : r.cards) {
            if (c.hand == journal::kOthers) {
                others += QStringLiteral("&nbsp;") + QChar::fromLatin1(c.rank);
                continue;
            }
            const bool is_dealer = c.hand == journal::kDealer;
            // The hand's number is shown only after a split; a single hand is plain "P".
            const QString who = is_dealer ? QStringLiteral("D")
                                : split   ? QStringLiteral("P%1").arg(c.hand)
                                          : QStringLiteral("P");
            line += QStringLiteral("<span style=\"color:%1\">%2&nbsp;%3</span>&nbsp;&nbsp;")
                        .arg(is_dealer ? dealer : player, who, QChar::fromLatin1(c.rank));
        }
        if (!others.isEmpty())
            line += QStringLiteral("<span style=\"color:%1\">Others:%2</span>&nbsp;&nbsp;")
                        .arg(html_colour(kOthersColour), others);
        const bool playing = h.in_play && i + 1 == h.shoe_rounds.size();
        // The text goes into HTML, so its special characters are escaped before the markup is
        // added around it.
        QString outcome = q(journal::outcome_text(r)).toHtmlEscaped();
        if (playing)
            outcome =
                outcome.isEmpty() ? QStringLiteral("<i>in play</i>") : outcome + " <i>in play</i>";
        else if (!r.complete)
            outcome += QStringLiteral(" <i>cut short</i>");
        line += QStringLiteral("&nbsp;<b>%1</b>").arg(outcome);
        lines.append(line);
    }
    // The placeholder counts as a line, so the list is never empty. When the first round arrives
    // it differs at index 0, and the whole document is replaced.
    if (lines.isEmpty()) lines.append(QStringLiteral("<i>No cards entered in this shoe yet.</i>"));

    // An action changes the last round or two: the lines before them stay as they are laid out,
    // which keeps a full shoe's tape from being parsed and laid out again at every click.
    qsizetype keep = 0;
    while (keep < lines.size() && keep < tape_lines_.size() && lines[keep] == tape_lines_[keep])
        ++keep;
    // Leaves the document and the user's scroll position alone when no line changed.
    if (keep == lines.size() && keep == tape_lines_.size()) return;
    QTextDocument* doc = tape_->document();
    QTextCursor cursor(doc);
    // Three cases: nothing kept clears the document, a changed or dropped line cuts off the tail,
    // and if all the old lines match, the new ones are simply appended.
    if (keep == 0) {
        doc->clear();
    } else if (keep < tape_lines_.size()) {
        // Each line is one text block, so block number keep is the first to go. Starting one
        // position earlier takes in the break before it, which the loop below inserts again;
        // otherwise an empty block would remain. With 7 lines and the last changed, keep is 6 and
        // the cut starts at the end of the sixth line.
        cursor.setPosition(doc->findBlockByNumber(static_cast<int>(keep)).position() - 1);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.movePosition(QTextCursor::End);
    for (qsizetype i = keep; i < lines.size(); ++i) {
        // The first line uses the block that an empty document already has.
        if (i > 0) cursor.insertBlock();
        // Keeps the bold or italic at the end of one line from carrying over into the next.
        cursor.setCharFormat(QTextCharFormat());
        cursor.insertHtml(lines[i]);
    }
    // Must match the document exactly, since the next call finds its blocks by these indexes.
    tape_lines_ = lines;
    tape_->moveCursor(QTextCursor::End);
    tape_->ensureCursorVisible();
}

// Writes the rounds as of the last render(), not the journal's present state, so a hidden window
// that is not rendered exports what it last showed.
void HistoryWindow::export_rounds() {
    QString path;
    if (choose_export_file) {
        path = choose_export_file();
    } else {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString name = QStringLiteral("velmora-session-%1.csv")
                                 .arg(QDate::currentDate().toString(Qt::ISODate));
        path = QFileDialog::getSaveFileName(this, "Export the session's rounds",
                                            QDir(folder).filePath(name), "CSV files (*.csv)");
    }
    if (path.isEmpty()) return;
    // The path is passed as bytes in the encoding that the system uses for file names. An empty
    // result means success.
    const std::string problem =
        journal::export_csv(written_, QFile::encodeName(path).toStdString());
    if (!problem.empty()) {
        QMessageBox box(QMessageBox::Warning, kHistoryCaption, q(problem), QMessageBox::Ok, this);
        box.setObjectName("message");
        box.exec();
    }
}

void HistoryWindow::keyPressEvent(QKeyEvent* event) {
    // Without a help handler the key goes on to QDialog, which also turns Escape into reject().
    if (is_help_key(event) && on_help) {
        on_help();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void HistoryWindow::closeEvent(QCloseEvent* event) {
    // The close is refused and QDialog's own handler is not called, so the window object survives
    // and the owner decides what closing means.
    event->ignore();
    if (on_close)
        on_close();
    else
        hide();
}

// Escape closes like the Close button.
void HistoryWindow::reject() {
    // QDialog::reject() is not called, so Escape does not end the dialog with a result or emit its
    // finished signal.
    if (on_close)
        on_close();
    else
        hide();
}

} // namespace velmora::ui
