/*
 * Unit tests of list-row display and the NoteListSupport helpers, needing no server. They cover
 * how a row shows sender or receivers, read state, siren and file marks and the date, and how
 * pages merge into one newest-first list without repeats. They also cover how dateKey reads both
 * date forms the server sends, and how filter indexes map to message types and period starts. note
 * and ids build items with only an id and a date and read the ids back.
 */
#include <gtest/gtest.h>

#include "core/AppFunc.h"
#include "notes/NoteListSupport.h"
#include "notes/NoteTableViewCell.h"
#include "platform/foundation/TimeZone.h"

namespace {

std::shared_ptr<RP_GetMessageListItem_R> note(std::int64_t id, const std::string& date) {
    auto item = std::make_shared<RP_GetMessageListItem_R>();
    item->setMessageId(id);
    item->setDate(date);
    return item;
}

std::vector<std::int64_t> ids(const NoteItems& items) {
    std::vector<std::int64_t> out;
    for (const auto& item : items)
        out.push_back(item->messageId());
    return out;
}

// Sent rows show the receivers, received rows the sender. Only an unread received row is semibold
// and black; the rest are regular and grey.
TEST(NoteRow, LookBySentReceivedAndRead) {
    struct Case {
        int messageType;
        int isRead;
        const char* name;
        ui::FontWeight weight;
        const char* colour;
    } cases[] = {
        {1, 0, "김민수, 이서연", ui::FontWeight::regular, "A8A8A8"},  // sent and unread stays grey
        {2, 1, "박지호", ui::FontWeight::regular, "A8A8A8"},
        {2, 0, "박지호", ui::FontWeight::semibold, "000000"},
    };
    // One cell serves every case, so configure must reset what the previous item set.
    NoteTableViewCell cell;
    for (const auto& c : cases) {
        RP_GetMessageListItem_R item;
        item.setMessageType(c.messageType);
        item.setIsRead(c.isRead);
        item.setSenderName(std::string("박지호"));
        item.setReceiverNames(std::string("김민수, 이서연"));
        item.setTitle(std::string("주간 회의"));
        cell.configure(item);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cell.nameL->text(), c.name);
        EXPECT_EQ(cell.nameL->font(), ui::Font::systemFont(18, c.weight));
        EXPECT_EQ(cell.messageL->font(), ui::Font::systemFont(14));
        EXPECT_EQ(cell.createdL->font(), ui::Font::systemFont(12));
        for (const auto& label : {cell.nameL, cell.messageL, cell.createdL})
            EXPECT_EQ(label->textColor(), *ui::Color::fromHex(c.colour));
        EXPECT_EQ(cell.messageL->text(), "주간 회의");
    }
}

TEST(NoteRow, SirenFileMarkAndDate) {
    // Fixes the time zone so "today" agrees with the clock the test reads, then clears it at the
    // end.
    ui::TimeZone::setCurrent(std::string("Asia/Seoul"));
    NoteTableViewCell cell;
    // Only message class 5 shows the siren.
    for (int cls : {1, 2, 5, 7, 8, 100}) {
        RP_GetMessageListItem_R item;
        item.setMessageClass(cls);
        cell.configure(item);
        EXPECT_EQ(cell.sirenIV->isHidden(), cls != 5) << cls;
    }
    RP_GetMessageListItem_R item;
    // An empty file list hides the file mark, and a list with one file shows it.
    item.setFiles(entity::ModelList<RP_GetMessageListItem_File_R>{});
    cell.configure(item);
    EXPECT_TRUE(cell.fileIV->isHidden());
    item.setFiles(
        entity::ModelList<RP_GetMessageListItem_File_R>{std::make_shared<RP_GetMessageListItem_File_R>()});
    cell.configure(item);
    EXPECT_FALSE(cell.fileIV->isHidden());

    const std::string now = AppFunc::nowTimestamp();  // yyyyMMddHHmmss, a moment of today
    // Reformats now as "yyyy-MM-dd HH:mm:ss". A date of today shows its time, e.g. 14:05, in the
    // created label.
    item.setDate(now.substr(0, 4) + "-" + now.substr(4, 2) + "-" + now.substr(6, 2) + " " + now.substr(8, 2) +
                 ":" + now.substr(10, 2) + ":" + now.substr(12, 2));
    cell.configure(item);
    EXPECT_NE(cell.createdL->text().find(now.substr(8, 2) + ":" + now.substr(10, 2)), std::string::npos)
        << cell.createdL->text();
    // Another day in the compact form shows only the date, 2024-03-05. An unreadable date shows
    // nothing.
    item.setDate(std::string("20240305101500"));
    cell.configure(item);
    EXPECT_EQ(cell.createdL->text(), "2024-03-05");
    item.setDate(std::string("yesterday"));
    cell.configure(item);
    EXPECT_EQ(cell.createdL->text(), "");
    ui::TimeZone::setCurrent(std::nullopt);
}

TEST(NoteMerge, OverlappingAndInterleavedPagesGiveEachNoteOnceNewestFirst) {
    NoteItems data;
    // mergeMessages returns the number of notes it added. Dashed and compact dates are mixed on
    // purpose.
    EXPECT_EQ(
        NoteListSupport::mergeMessages(data, {note(1, "2024-03-05 10:00:00"), note(2, "2024-03-03 10:00:00"),
                                              note(3, "20240301100000")}),
        3u);
    // The next page repeats one note and its dates fall between those held.
    EXPECT_EQ(
        NoteListSupport::mergeMessages(data, {note(3, "2024-03-01 10:00:00"), note(4, "2024-03-04 09:00:00"),
                                              note(5, "20240302120000")}),
        2u);
    // Newest first: 1 on the 5th, 4 on the 4th, 2 on the 3rd, 5 on the 2nd, 3 on the 1st. The
    // repeated note 3 is kept once, so the second page adds 2.
    EXPECT_EQ(ids(data), (std::vector<std::int64_t>{1, 4, 2, 5, 3}));
    // A page of notes already held adds nothing: paging ends.
    EXPECT_EQ(NoteListSupport::mergeMessages(data, {note(4, "2024-03-04 09:00:00")}), 0u);
    EXPECT_EQ(NoteListSupport::mergeMessages(data, {}), 0u);
    // An unreadable date counts as the oldest.
    NoteListSupport::mergeMessages(data, {note(6, "soon")});
    EXPECT_EQ(data.back()->messageId(), 6);
}

TEST(NoteMerge, DateKeyReadsBothServerFormsAlike) {
    EXPECT_EQ(NoteListSupport::dateKey(std::string("2024-03-05 10:20:30")),
              NoteListSupport::dateKey(std::string("20240305102030")));
    // The leap day 2024-02-29 still orders before March 1.
    EXPECT_LT(NoteListSupport::dateKey(std::string("2024-02-29 23:59:59")),
              NoteListSupport::dateKey(std::string("2024-03-01 00:00:00")));
    // A month of 13, Feb 29 in a non-leap year, a T separator, thirteen digits and the empty
    // string each give key 0, as does no date at all.
    for (const char* bad :
         {"", "2024-13-01 00:00:00", "2023-02-29 10:00:00", "2024-03-05T10:20:30", "2024030510203"})
        EXPECT_EQ(NoteListSupport::dateKey(std::string(bad)), 0) << bad;
    EXPECT_EQ(NoteListSupport::dateKey(std::nullopt), 0);
}

TEST(NoteFilters, TypeAndPeriodChoices) {
    // Index 0 and negative indexes give 3, index 1 gives 2, and 2 or more give 1.
    EXPECT_EQ(NoteListSupport::messageTypeFor(-1), 3);
    EXPECT_EQ(NoteListSupport::messageTypeFor(0), 3);
    EXPECT_EQ(NoteListSupport::messageTypeFor(1), 2);
    EXPECT_EQ(NoteListSupport::messageTypeFor(2), 1);
    EXPECT_EQ(NoteListSupport::messageTypeFor(7), 1);
    // Indexes 0 to 5 give the start of a year, six months, three months, a month, a week and
    // today; an index out of range, such as 9, falls back to a year.
    EXPECT_EQ(NoteListSupport::periodStart(0), AppFunc::oneYearAgo());
    EXPECT_EQ(NoteListSupport::periodStart(1), AppFunc::sixMonthsAgo());
    EXPECT_EQ(NoteListSupport::periodStart(2), AppFunc::threeMonthsAgo());
    EXPECT_EQ(NoteListSupport::periodStart(3), AppFunc::oneMonthAgo());
    EXPECT_EQ(NoteListSupport::periodStart(4), AppFunc::oneWeekAgo());
    EXPECT_EQ(NoteListSupport::periodStart(5), AppFunc::todayDateString());
    EXPECT_EQ(NoteListSupport::periodStart(9), AppFunc::oneYearAgo());
}

}  // namespace
