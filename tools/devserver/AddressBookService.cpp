/*
 * Serves a per-user address book of folders and contacts, layered in front of other handlers. Each
 * wrapped command first checks whether the request is about the address book: its group type
 * equals kType, or its id names one of the caller's contacts. Any other request goes on to the
 * next handler. Books keeps every user's book in memory; it loads all books from three store
 * tables at start and writes each change through, so a restarted server sees the same books. A
 * user's book is made from seededBook the first time a command reaches Books::of for that user.
 */
#include "tools/devserver/AddressBookService.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "entity/models/MemberDetailModels.h"
#include "entity/models/OrganisationModels.h"
#include "tools/devserver/ClientConnection.h"
#include "tools/devserver/HotlistService.h"
#include "tools/devserver/ServerWorld.h"
#include "tools/devserver/ServiceHelpers.h"
#include "tools/devserver/Store.h"
#include "tools/devserver/WireBody.h"

namespace devserver {

namespace {

using Reply = CommandTable::Reply;
using Handler = CommandTable::Handler;

// A folder of one book. parentId is kRoot or another folder's id, and seq is the folder's place
// among its siblings; a new folder takes one more than the largest seq among its siblings.
struct Folder {
    int32_t id = 0;
    int32_t parentId = AddressBookService::kRoot;
    std::string name;
    int32_t seq = 0;
    // 1 or more: the folder stands for a department and takes no folders of its own.
    int32_t rgID = 0;
};

// groupId is kRoot or one of the book's folder ids. pic holds the photo text the wire carries, and
// is empty when the contact has none.
struct Contact {
    std::string id;
    int32_t groupId = AddressBookService::kRoot;
    std::string name, company, dept, position, biz, tel1, tel2, mobile, email1, email2, fax, memo, pic;
};

// nextFolder and nextContact only grow, so an id is never handed out twice. They start above the
// seeded ids (folders 301 to 304, contacts pa.1001 to pa.1005).
struct Book {
    std::string owner;
    std::vector<Folder> folders;
    std::vector<Contact> contacts;
    int32_t nextFolder = 400;
    int nextContact = 2001;

    // Both lookups scan linearly and return pointers into the vectors; a push_back or erase_if on
    // the same vector invalidates them.
    Folder* folder(int32_t id) {
        for (auto& f : folders)
            if (f.id == id)
                return &f;
        return nullptr;
    }
    Contact* contact(const std::string& id) {
        for (auto& c : contacts)
            if (c.id == id)
                return &c;
        return nullptr;
    }
    // The root counts as a group even though no Folder stands for it.
    bool holdsGroup(int32_t id) { return id == AddressBookService::kRoot || folder(id); }
};

// Every person starts with the same book: two folders under the root, one of them standing for a
// department, two subfolders (one empty) and contacts with the second numbers, fax and photo.
Book seededBook() {
    Book book;
    // The fields are id, parent, name, seq, rgID. Folder 302 has rgID 1, so addFolder refuses
    // folders under it.
    book.folders = {{301, AddressBookService::kRoot, "거래처", 1, 0},
                    {302, AddressBookService::kRoot, "연동 부서", 2, 1},
                    {303, 301, "협력사", 1, 0},
                    {304, 301, "빈 폴더", 2, 0}};
    // The fields follow Contact's order; the first contact's pic has a photo, and the others leave
    // it empty.
    book.contacts = {
        {"pa.1001", 301, "최서윤", "가람상사", "구매팀", "과장", "납품 관리", "02-777-1200", "02-777-1201",
         "010-7777-1202", "seoyun.choi@garam.example", "seoyun@mail.example", "02-777-1299",
         "월요일 오전 통화", "pa.1001.jpg,20480,20240301093000"},
        {"pa.1002", 301, "배준영", "가람상사", "영업팀", "대리", "", "02-777-1300", "", "010-7777-1302",
         "junyoung.bae@garam.example", "", "", "", ""},
        {"pa.1003", 303, "문하린", "한빛부품", "품질팀", "차장", "검수", "031-400-2200", "031-400-2201",
         "010-4000-2202", "harin.moon@hanbit.example", "", "031-400-2299", "", ""},
        {"pa.1004", AddressBookService::kRoot, "윤도현", "", "", "", "", "", "", "010-5555-0101",
         "dohyun.yoon@mail.example", "", "", "대학 동기", ""},
        {"pa.1005", 302, "임채원", "카브로 주식회사", "인사팀", "사원", "", "02-555-1101", "", "", "", "", "",
         "", ""}};
    return book;
}

// The books as the store holds them; every change is written through.
class Books {
  public:
    // Rebuilds every book from the store: first the counters, then folders and contacts in the
    // order of their ordinal column, which keeps the order the vectors had.
    explicit Books(Store& store) : store_(store) {
        for (auto rows = store_.query("SELECT owner, next_folder, next_contact FROM books"); rows.next();) {
            Book& book = books_[rows.text(0)];
            book.owner = rows.text(0);
            book.nextFolder = static_cast<int32_t>(rows.integer(1));
            book.nextContact = static_cast<int>(rows.integer(2));
        }
        for (auto rows = store_.query(
                 "SELECT owner, id, parent_id, name, seq, rg_id FROM book_folders ORDER BY ordinal");
             rows.next();)
            books_[rows.text(0)].folders.push_back(
                {static_cast<int32_t>(rows.integer(1)), static_cast<int32_t>(rows.integer(2)), rows.text(3),
                 static_cast<int32_t>(rows.integer(4)), static_cast<int32_t>(rows.integer(5))});
        for (auto rows = store_.query(
                 "SELECT owner, id, group_id, name, company, dept, position, biz, tel1, tel2, mobile, email1,"
                 " email2, fax, memo, pic FROM book_contacts ORDER BY ordinal");
             rows.next();)
            books_[rows.text(0)].contacts.push_back(
                {rows.text(1), static_cast<int32_t>(rows.integer(2)), rows.text(3), rows.text(4),
                 rows.text(5), rows.text(6), rows.text(7), rows.text(8), rows.text(9), rows.text(10),
                 rows.text(11), rows.text(12), rows.text(13), rows.text(14), rows.text(15)});
    }

    // The caller's book, made (once, then kept) on first use.
    Book& of(CommandTable::Request& request) {
        // The book is keyed by the signed-in user. A new book's counters, folders and contacts are
        // written at once, so the seeded book outlives a restart even before it changes.
        const std::string& owner = signedInUser(request);
        auto it = books_.find(owner);
        if (it == books_.end()) {
            it = books_.emplace(owner, seededBook()).first;
            Book& book = it->second;
            book.owner = owner;
            saveCounters(book);
            for (const auto& f : book.folders)
                saveFolder(book, f);
            for (const auto& c : book.contacts)
                saveContact(book, c);
        }
        return it->second;
    }

    void saveCounters(const Book& book) {
        // An upsert: the first save inserts the row, and later saves overwrite the counters.
        store_.run(
            "INSERT INTO books(owner, next_folder, next_contact) VALUES (?, ?, ?) ON CONFLICT(owner)"
            " DO UPDATE SET next_folder = excluded.next_folder, next_contact = excluded.next_contact",
            book.owner, book.nextFolder, book.nextContact);
    }
    void saveFolder(const Book& book, const Folder& f) {
        store_.run(
            "INSERT INTO book_folders(owner, id, parent_id, name, seq, rg_id) VALUES (?, ?, ?, ?, ?, ?)"
            " ON CONFLICT(owner, id) DO UPDATE SET parent_id = excluded.parent_id, name = excluded.name,"
            " seq = excluded.seq, rg_id = excluded.rg_id",
            book.owner, f.id, f.parentId, f.name, f.seq, f.rgID);
    }
    void saveContact(const Book& book, const Contact& c) {
        store_.run(
            "INSERT INTO book_contacts(owner, id, group_id, name, company, dept, position, biz, tel1, tel2,"
            " mobile, email1, email2, fax, memo, pic) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
            " ON CONFLICT(owner, id) DO UPDATE SET group_id = excluded.group_id, name = excluded.name,"
            " company = excluded.company, dept = excluded.dept, position = excluded.position,"
            " biz = excluded.biz,"
            " tel1 = excluded.tel1, tel2 = excluded.tel2, mobile = excluded.mobile, email1 = excluded.email1,"
            " email2 = excluded.email2, fax = excluded.fax, memo = excluded.memo, pic = excluded.pic",
            book.owner, c.id, c.groupId, c.name, c.company, c.dept, c.position, c.biz, c.tel1, c.tel2,
            c.mobile, c.email1, c.email2, c.fax, c.memo, c.pic);
    }
    // Only the stored row goes here; callers erase the item from the book's vector themselves.
    void removeFolder(const Book& book, int32_t id) {
        store_.run("DELETE FROM book_folders WHERE owner = ? AND id = ?", book.owner, id);
    }
    void removeContact(const Book& book, const std::string& id) {
        store_.run("DELETE FROM book_contacts WHERE owner = ? AND id = ?", book.owner, id);
    }

  private:
    Store& store_;
    std::map<std::string, Book> books_;
};

// Strips spaces, tabs and line ends at both ends. An empty or all-blank text gives an empty
// string, and "  a b \n" gives "a b".
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::shared_ptr<RP_DptGrp_R> folderRow(const Folder& f, const Book& book) {
    auto row = std::make_shared<RP_DptGrp_R>();
    row->setGID(f.id);
    row->setGNM(f.name);
    row->setPID(f.parentId);
    row->setGTY(AddressBookService::kType);
    row->setSeq(f.seq);
    row->setRgID(f.rgID);
    // cCnt counts direct children only, meaning subfolders plus contacts filed in this folder.
    // Seeded folder 301 counts 303, 304, pa.1001 and pa.1002, so 4.
    int32_t count = 0;
    for (const auto& child : book.folders)
        count += child.parentId == f.id;
    for (const auto& c : book.contacts)
        count += c.groupId == f.id;
    row->setCCnt(count);
    return row;
}

// A contact row names the contact's own department under gNM, as the book shows it.
std::shared_ptr<RP_DptUser_R> contactRow(const Contact& c) {
    auto row = std::make_shared<RP_DptUser_R>();
    row->setUID(c.id);
    row->setUNM(c.name);
    row->setGID(c.groupId);
    // gNM carries the contact's department here, whereas saved() sends the folder's name under
    // gNM.
    row->setGNM(c.dept);
    row->setCNM(c.company);
    row->setDept(c.dept);
    row->setPoz(c.position);
    row->setBiz(c.biz);
    row->setTel1(c.tel1);
    row->setTel2(c.tel2);
    row->setMob1(c.mobile);
    row->setEml1(c.email1);
    row->setEml2(c.email2);
    row->setFax1(c.fax);
    row->setMemo(c.memo);
    if (!c.pic.empty())
        row->setPic(c.pic);
    // uTY 2 marks an address-book contact; contactDetail answers only detail requests of this
    // type.
    row->setUTY(2);
    return row;
}

// Lists one level, the direct subfolders and contacts of the asked group; asking for kRoot lists
// the top level. A group that is neither the root nor a folder gives svnf.
Reply bookLevel(CommandTable::Request& request, Books& books, const Handler& next) {
    auto body = parseBody<RP_DptList_S>(request.frame);
    if (body->gTY() != AddressBookService::kType)
        return next(request);
    Book& book = books.of(request);
    if (!book.holdsGroup(body->gID()))
        return Reply::refuse("svnf", "그룹을 찾을 수 없습니다");
    entity::ModelList<RP_DptGrp_R> groups;
    entity::ModelList<RP_DptUser_R> users;
    for (const auto& f : book.folders)
        if (f.parentId == body->gID())
            groups.push_back(folderRow(f, book));
    for (const auto& c : book.contacts)
        if (c.groupId == body->gID())
            users.push_back(contactRow(c));
    RP_DptList_R answer;
    answer.setGrps(std::move(groups));
    answer.setUsers(std::move(users));
    return Reply::ok(bodyOf(answer));
}

Reply groupAnswer(const Folder& f) {
    RP_GroupAddModify_R answer;
    answer.setGID(f.id);
    answer.setGNM(f.name);
    answer.setGTY(AddressBookService::kType);
    answer.setPID(f.parentId);
    answer.setATY(0);
    answer.setSeq(f.seq);
    return Reply::ok(bodyOf(answer));
}

std::string folderName(const std::optional<std::string>& text) {
    // The length check comes before trimming. An absent name, or one of blanks only, is a
    // BadRequest.
    checkTextLength(text);
    std::string name = trimmed(text.value_or(""));
    if (name.empty())
        throw BadRequest("그룹 이름을 입력하세요");
    return name;
}

Reply addFolder(CommandTable::Request& request, Books& books, const Handler& next) {
    auto body = parseBody<RP_GroupAdd_S>(request.frame);
    if (body->gTY() != AddressBookService::kType)
        return next(request);
    // The name is checked before books.of, so a bad request throws without making the caller's
    // book.
    const std::string name = folderName(body->gNM());
    Book& book = books.of(request);
    if (!book.holdsGroup(body->pID()))
        return Reply::refuse("sve1", "그룹을 찾을 수 없습니다");
    if (const Folder* parent = book.folder(body->pID()); parent && parent->rgID >= 1)
        return Reply::refuse("sve1", "이 그룹에는 그룹을 넣을 수 없습니다");
    // Under the seeded root, whose folders have seq 1 and 2, a new folder gets 3; in an empty
    // parent it gets 1.
    int32_t seq = 0;
    for (const auto& f : book.folders)
        if (f.parentId == body->pID())
            seq = std::max(seq, f.seq);
    // The counter advances here and saveCounters stores it along with the new folder, so the id is
    // not handed out again after a restart.
    book.folders.push_back({book.nextFolder++, body->pID(), name, seq + 1, 0});
    books.saveCounters(book);
    books.saveFolder(book, book.folders.back());
    return groupAnswer(book.folders.back());
}

Reply renameFolder(CommandTable::Request& request, Books& books, const Handler& next) {
    auto body = parseBody<RP_GroupModify_S>(request.frame);
    if (body->gTY() != AddressBookService::kType)
        return next(request);
    const std::string name = folderName(body->gNM());
    Book& book = books.of(request);
    Folder* f = book.folder(body->gID());
    if (!f)
        return Reply::refuse("svnf", "그룹을 찾을 수 없습니다");
    // Only the name changes; parent and seq stay as they were.
    f->name = name;
    books.saveFolder(book, *f);
    return groupAnswer(*f);
}

// The folders named go with the folders and contacts under them; the answer names the folders
// gone, joined by ",".
Reply deleteFolders(CommandTable::Request& request, Books& books, const Handler& next) {
    auto body = parseBody<RP_GroupDelete_S>(request.frame);
    if (body->gTY() != AddressBookService::kType)
        return next(request);
    Book& book = books.of(request);
    std::set<int32_t> gone;
    std::string named;
    for (const auto& part : commaSeparated(body->gID().value_or(""))) {
        int32_t id = 0;
        // Each part must be a whole decimal id. "301,abc" throws BadRequest while the ids are
        // still being read, before anything is removed.
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), id);
        if (ec != std::errc() || end != part.data() + part.size())
            throw BadRequest("gID must be group ids joined by \",\"");
        // Ids of no folder are skipped, and a repeated id is named once, so "301,301,999" names
        // just "301".
        if (book.folder(id) && gone.insert(id).second)
            named += (named.empty() ? "" : ",") + part;
    }
    if (gone.empty())
        return Reply::refuse("svnf", "그룹을 찾을 수 없습니다");
    // Adds descendants until a pass adds none. Removing 301 from the seeded book takes 303 and 304
    // in the first pass; the second pass adds nothing and ends the loop.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& f : book.folders)
            if (gone.count(f.parentId) && gone.insert(f.id).second)
                grew = true;
    }
    // Store rows go first and the vectors after. Contacts in any folder that is gone are removed
    // too: for 301 these are pa.1001, pa.1002 and pa.1003.
    for (const auto& c : book.contacts)
        if (gone.count(c.groupId))
            books.removeContact(book, c.id);
    for (const int32_t id : gone)
        books.removeFolder(book, id);
    std::erase_if(book.folders, [&](const Folder& f) { return gone.count(f.id) != 0; });
    std::erase_if(book.contacts, [&](const Contact& c) { return gone.count(c.groupId) != 0; });
    RP_GroupDelete_R answer;
    // The answer names only the folders asked for, not the descendants removed with them.
    answer.setGID(named);
    answer.setGTY(AddressBookService::kType);
    answer.setATY(0);
    return Reply::ok(bodyOf(answer));
}

// The buddy page sends "userDelete" with the same type: ids that are none of the caller's
// contacts are its.
Reply deleteContacts(CommandTable::Request& request, Books& books, const Handler& next) {
    auto body = parseBody<RP_UserDelete_S>(request.frame);
    if (body->gTY() != AddressBookService::kType)
        return next(request);
    Book& book = books.of(request);
    const auto ids = commaSeparated(body->uID().value_or(""));
    // When none of the ids is a contact, the whole request goes on to the next handler. When some
    // are, the rest are skipped and never reach it.
    if (std::none_of(ids.begin(), ids.end(), [&](const std::string& id) { return book.contact(id); }))
        return next(request);
    std::string gone;
    for (const auto& id : ids) {
        const Contact* c = book.contact(id);
        if (!c)
            continue;
        // Each removed contact is named as group:id, for example "301:pa.1001,303:pa.1003". The
        // text is built before the erase, which invalidates c.
        gone += (gone.empty() ? "" : ",") + std::to_string(c->groupId) + ":" + id;
        books.removeContact(book, id);
        std::erase_if(book.contacts, [&](const Contact& each) { return each.id == id; });
    }
    RP_UserDelete_R answer;
    answer.setGTY(AddressBookService::kType);
    answer.setUID(gone);
    answer.setATY(0);
    return Reply::ok(bodyOf(answer));
}

// A field the request leaves out keeps what is stored; one it sends, even empty, replaces it.
void take(std::string& field, const std::optional<std::string>& sent) {
    // The length is checked even when the field is left out.
    checkTextLength(sent);
    if (sent)
        field = *sent;
}

Reply saved(const Contact& c, Book& book) {
    RP_UserAddModify_S answer;
    answer.setGTY(AddressBookService::kType);
    answer.setUID(c.id);
    answer.setUNM(c.name);
    answer.setGID(c.groupId);
    const Folder* f = book.folder(c.groupId);
    // gNM is the folder's name, and empty when the contact sits at the root. pic is sent even when
    // empty.
    answer.setGNM(f ? f->name : std::string());
    answer.setCNM(c.company);
    answer.setDept(c.dept);
    answer.setPoz(c.position);
    answer.setBiz(c.biz);
    answer.setTel1(c.tel1);
    answer.setTel2(c.tel2);
    answer.setMob1(c.mobile);
    answer.setEml1(c.email1);
    answer.setEml2(c.email2);
    answer.setFax1(c.fax);
    answer.setMemo(c.memo);
    answer.setPic(c.pic);
    return Reply::ok(bodyOf(answer));
}

void fill(Contact& c, const RP_UserAddModify_S& body) {
    // Every field but id and groupId; the callers set those two themselves.
    take(c.name, body.uNM());
    take(c.company, body.cNM());
    take(c.dept, body.dept());
    take(c.position, body.poz());
    take(c.biz, body.biz());
    take(c.tel1, body.tel1());
    take(c.tel2, body.tel2());
    take(c.mobile, body.mob1());
    take(c.email1, body.eml1());
    take(c.email2, body.eml2());
    take(c.fax, body.fax1());
    take(c.memo, body.memo());
    take(c.pic, body.pic());
}

Reply addContact(CommandTable::Request& request, Books& books) {
    auto body = parseBody<RP_UserAddModify_S>(request.frame);
    if (body->gTY() != AddressBookService::kType)
        throw BadRequest("only address-book entries are made here");
    // For an add, a name is required and must not be blank after trimming.
    if (trimmed(body->uNM().value_or("")).empty())
        throw BadRequest("이름을 입력하세요");
    Book& book = books.of(request);
    if (!book.holdsGroup(body->gID()))
        return Reply::refuse("sve1", "그룹을 찾을 수 없습니다");
    Contact c;
    // Ids are "pa." plus the counter, so the first contact added to a seeded book is pa.2001.
    c.id = "pa." + std::to_string(book.nextContact++);
    c.groupId = body->gID();
    fill(c, *body);
    book.contacts.push_back(c);
    books.saveCounters(book);
    books.saveContact(book, c);
    return saved(book.contacts.back(), book);
}

Reply modifyContact(CommandTable::Request& request, Books& books) {
    auto body = parseBody<RP_UserAddModify_S>(request.frame);
    if (body->gTY() != AddressBookService::kType)
        throw BadRequest("only address-book entries are changed here");
    // For a modify, the name is checked only when it is sent; leaving it out keeps the stored
    // name.
    if (body->uNM() && trimmed(*body->uNM()).empty())
        throw BadRequest("이름을 입력하세요");
    Book& book = books.of(request);
    // An absent uID looks up the empty id, which matches no contact, so the answer is svnf. The
    // contact is found before the group is checked.
    Contact* c = book.contact(body->uID().value_or(""));
    if (!c)
        return Reply::refuse("svnf", "항목을 찾을 수 없습니다");
    if (!book.holdsGroup(body->gID()))
        return Reply::refuse("sve1", "그룹을 찾을 수 없습니다");
    // The contact takes the request's gID on every modify, not only when it differs from the
    // stored group.
    c->groupId = body->gID();
    fill(*c, *body);
    books.saveContact(book, *c);
    return saved(*c, book);
}

// A contact of the asker's own book, shown as a profile; the contact's memo is the asker's memo.
Reply contactDetail(CommandTable::Request& request, Books& books, const Handler& next) {
    auto body = parseBody<RP_UserDetail_S>(request.frame);
    // Only type 2 requests are looked up. Other types, and ids of no contact, go to the next
    // handler without touching the caller's book.
    const Contact* c = body->uTY() == 2 ? books.of(request).contact(body->uID().value_or("")) : nullptr;
    if (!c)
        return next(request);
    RP_UserDetail_R answer;
    answer.setUID(c->id);
    answer.setUNM(c->name);
    answer.setCNM(c->company);
    answer.setDept(c->dept);
    answer.setPoz(c->position);
    answer.setBiz(c->biz);
    answer.setTel1(c->tel1);
    answer.setTel2(c->tel2);
    answer.setMob1(c->mobile);
    answer.setEml1(c->email1);
    // A contact without a photo is answered with a fixed placeholder picture text.
    answer.setPic(c->pic.empty() ? std::string("Thumbnail_photo-none.png,0,20200101000000") : c->pic);
    answer.setUTY(2);
    auto memo = std::make_shared<RP_UserDetail_Memo_R>();
    memo->setMemo(c->memo);
    answer.setMemo(memo);
    return Reply::ok(bodyOf(answer));
}

Reply contactMemo(CommandTable::Request& request, Books& books, const Handler& next) {
    auto body = parseBody<RP_SetUserMemo_S>(request.frame);
    // Not gated by type: any uID naming one of the caller's contacts is handled here. The caller's
    // book is made even when the request goes on to the next handler.
    Book& book = books.of(request);
    Contact* c = book.contact(body->uID().value_or(""));
    if (!c)
        return next(request);
    checkTextLength(body->memo());
    // The memo is stored as HotlistService::memoText makes it, and the answer echoes that stored
    // text along with the request's uTY.
    c->memo = HotlistService::memoText(body->memo().value_or(""));
    books.saveContact(book, *c);
    RP_SetUserMemo_S answer;
    answer.setUID(c->id);
    answer.setUTY(body->uTY());
    answer.setMemo(c->memo);
    return Reply::ok(bodyOf(answer));
}

}  // namespace

void AddressBookService::registerIn(CommandTable& table, ServerWorld& world) {
    // Lives as long as the table's handlers; used on the I/O thread only.
    auto books = std::make_shared<Books>(world.store());
    // Every lambda holds a share of the same Books, so all these commands read and change one set
    // of books. The wrapped ones can pass a request to next. kUserAdd and kUserModify are added as
    // handlers of their own and throw BadRequest for any other group type.
    table.wrap(kDptList,
               [books](CommandTable::Request& r, const Handler& next) { return bookLevel(r, *books, next); });
    table.wrap(kGroupAdd,
               [books](CommandTable::Request& r, const Handler& next) { return addFolder(r, *books, next); });
    table.wrap(kGroupModify, [books](CommandTable::Request& r, const Handler& next) {
        return renameFolder(r, *books, next);
    });
    table.wrap(kGroupDelete, [books](CommandTable::Request& r, const Handler& next) {
        return deleteFolders(r, *books, next);
    });
    table.wrap(kUserDelete, [books](CommandTable::Request& r, const Handler& next) {
        return deleteContacts(r, *books, next);
    });
    table.wrap(HotlistService::kGetUserDetail, [books](CommandTable::Request& r, const Handler& next) {
        return contactDetail(r, *books, next);
    });
    table.wrap(HotlistService::kSetUserMemo, [books](CommandTable::Request& r, const Handler& next) {
        return contactMemo(r, *books, next);
    });
    table.add(kUserAdd, [books](CommandTable::Request& r) { return addContact(r, *books); });
    table.add(kUserModify, [books](CommandTable::Request& r) { return modifyContact(r, *books); });
}

}  // namespace devserver
