#pragma once

// The mail tab's list: the listed letters as the rows of a list model, drawn by one delegate in a list
// view. A long life's mail holds thousands of letters and a screen shows a dozen, so nothing of a row is
// made before it shows: its title and day are composed, and its height measured, only once it comes
// into view; a row not yet seen counts as high as the rows seen so far. A new listing changes the model
// in place: letters that arrived are inserted at the top, a letter whose mark or title changed is
// changed, and only another list altogether (another filter) is listed again.
//
//     MailListModel rows({.title = composeTitle, .day = writeDay});
//     rows.list(entries, journey);  // newest first
//     rows.show(shownID);
//     auto* list = new MailList(&rows);
//     connect(list, &MailList::letterClicked, tab, &MailTab::openLetter);

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Letters/Letter.hpp"

#include <QAbstractListModel>
#include <QListView>
#include <QRect>
#include <QString>

namespace roam::app {

// Where a row's parts sit: the unread mark, the title wrapped to the row's width (never cut), the day
// line under it, all padded; rows stand apart by `spacing`, inside the list's side margins.
namespace MailRowLayout {
inline constexpr int pad = 6;
inline constexpr int mark = 6;
inline constexpr int gap = 6;
inline constexpr int margin = 8;   // the list's own, on either side
inline constexpr int spacing = 4;  // below each row
// The title's box within a row `rowWidth` wide, from the row's top left.
QRect titleBox(const QString& title, int rowWidth);
// The row's own height for that width, the spacing below it left out.
int height(const QString& title, int rowWidth);
}  // namespace MailRowLayout

// One listed letter: where it is (in the journey the listing was made of, or in the tab's own mailbox
// entries) and whether it shows the unread mark.
struct MailListEntry {
    std::int64_t id = 0;
    const Letter* letter = nullptr;
    bool unread = false;
};

class MailListModel final : public QAbstractListModel {
    Q_OBJECT

  public:
    // What a row shows, composed for a row when it comes into view.
    struct Words {
        std::function<QString(const Letter&)> title;
        std::function<QString(const std::string& date)> day;
    };
    enum Role { letterIDRole = Qt::UserRole + 1, dayRole, unreadRole, shownRole };

    explicit MailListModel(Words words, QObject* parent = nullptr);

    // The listed letters, newest first. `letters` keeps alive what the entries point into, until the next
    // listing. Rows keep what they composed while their letter's title reads the same.
    void list(std::vector<MailListEntry> entries, std::shared_ptr<const void> letters);
    // New words (another language or pet name): every row composes again as it shows.
    void setWords(Words words);
    // The row highlighted as the one the pane shows; none, no row.
    void show(std::optional<std::int64_t> id);

    int rowOf(std::int64_t id) const;  // -1 when not listed
    std::int64_t idAt(int row) const { return rows_.at(static_cast<std::size_t>(row)).entry.id; }
    const MailListEntry& entryAt(int row) const { return rows_.at(static_cast<std::size_t>(row)).entry; }
    bool isShown(int row) const { return shown_ == idAt(row); }
    // What a row shows, composed on the first ask.
    const QString& title(int row) const;
    const QString& day(int row) const;
    // How many rows have composed their title: the rows that came into view.
    int composedRows() const;

    // The row's height (its spacing included) in a list `width` wide: as measured when it showed at
    // that width, else as high as the rows measured so far.
    int height(int row, int width) const;
    // Measures the row at `width`; true when it turned out another height than it counted as.
    bool measure(int row, int width);
    // Every row is measured again as it shows (the font changed).
    void remeasure();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  signals:
    // Rows were composed afresh, so their heights may be others now.
    void heightsMayHaveChanged();

  private:
    struct Row {
        explicit Row(const MailListEntry& listed) : entry(listed) {}
        MailListEntry entry;
        mutable std::optional<QString> title;
        int measuredWidth = -1;  // the width `measured` holds for
        int measured = 0;
    };
    // Whether two listings hold the same letters in the same order.
    static bool sameLetters(const std::vector<Row>& rows, const std::vector<MailListEntry>& entries,
                            std::size_t from);
    // Takes over what the rows of the same letters composed and measured, while the titles read the same.
    void carryOver(Row& row, const Row& before) const;
    int estimate(int width) const;

    Words words_;
    std::vector<Row> rows_;
    std::shared_ptr<const void> letters_;
    std::optional<std::int64_t> shown_;
    mutable std::map<std::string, QString, std::less<>> days_;  // letters of one day share its line
    // The average of the rows measured at `estimateWidth_`, what an unmeasured row counts as.
    int estimateWidth_ = -1;
    long long measuredSum_ = 0;
    int measuredCount_ = 0;
    mutable int twoLinesWidth_ = -1;  // the width `twoLines_`, a row of a two-line title, holds for
    mutable int twoLines_ = 0;
};

// The list of letters: the rows of a `MailListModel` in a column of the pixel look, each drawn by the
// mail row delegate. A click or Enter on a row asks for its letter; the rows coming into view are
// measured before they are drawn.
class MailList final : public QListView {
    Q_OBJECT

  public:
    explicit MailList(MailListModel* rows, QWidget* parent = nullptr);

    MailListModel* rows() const { return rows_; }
    // Brings the letter's row into view; false when it is not listed.
    bool scrollToLetter(std::int64_t id);
    // The letter's row in the viewport's pixels, as laid out now (possibly outside the viewport).
    QRect rowRect(std::int64_t id) const;
    QSize sizeHint() const override;

  signals:
    void letterClicked(std::int64_t id);

  protected:
    bool event(QEvent* event) override;  // a new theme recolours the viewport
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    // Measures the rows in view, laying the list out again while measuring moved them.
    void measureShown();

    MailListModel* rows_;
    bool measuring_ = false;
};

}  // namespace roam::app
