// The contact editor and the folder editor of the private address book against the development
// server.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PrivateAddrFixture.h"
#include "core/ProfileData.h"
#include "platform/services/ContactStore.h"
#include "profile/MemberProfileViewController.h"

namespace privateaddrtest {
namespace {

using Editor = PrivateAddrUserEditViewController;

// Tests that present the contact editor over a BookHost. The editor is kept in a field so that
// TearDown can release it before the contact store and the fixture are reset.
class ContactEditorTest : public PrivateAddrTest {
  protected:
    void TearDown() override {
        // The editor is released first. Then the contact store and its folder are cleared, so
        // contacts saved by the import case do not reach later tests. The fixture's TearDown runs
        // last and drops list and host.
        editor.reset();
        ui::ContactStore::reset();
        ui::ContactStore::setFolder(std::nullopt);
        PrivateAddrTest::TearDown();
    }
    // The editor presented over the book's screen (the book's rows need not be shown).
    void present(std::shared_ptr<Editor> screen) {
        // Cases that never call showBook have no host yet, so an empty one is made and shown.
        // After showBook, the editor goes over the book's own host.
        if (!host) {
            host = std::make_shared<BookHost>();
            app->harness.show(host);
            app->harness.settle();
        }
        editor = std::move(screen);
        host->present(editor, false);
        app->harness.advance(0.5);
        // Lays out the table right away, so cells exist for the first cell() or
        // cellForRowAtIndexPath call.
        editor->overScrollTableView->layoutIfNeeded();
    }
    std::shared_ptr<Editor::PrivateEditView> cell(long row) {
        auto& table = *editor->overScrollTableView;
        // The table only hands out cells for rows in view, so the row is scrolled to the middle
        // before it is looked up. The result is null if that cell is not a PrivateEditView.
        table.scrollToRowAtIndexPath(ui::IndexPath::forRow(row, 0), ui::TableViewScrollPosition::middle,
                                     false);
        table.layoutIfNeeded();
        return std::dynamic_pointer_cast<Editor::PrivateEditView>(
            table.cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
    }
    std::string content(long row) const {
        // Reads the editor's model for the row, not its text field. "?" stands for a missing row
        // or unset content, so an empty string can still be told apart from nothing.
        return editor->row(row) ? editor->row(row)->content.value_or("?") : "?";
    }
    // Types into a row's field as a person would: tap, clear, type, leave.
    void typeInto(long row, const std::string& text) {
        auto view = cell(row);
        ASSERT_TRUE(view) << row;
        ASSERT_TRUE(app->harness.tap(view->contentEditText));
        app->harness.advance(0.3);
        ASSERT_TRUE(view->contentEditText->isFirstResponder());
        // Clears whatever the field already holds, so the typed text replaces it instead of being
        // appended.
        app->harness.backspace(static_cast<int>(view->contentEditText->text().size()));
        ASSERT_TRUE(app->harness.type(text));
    }
    void confirm() {
        ASSERT_TRUE(app->harness.tap(editor->profileLayout->confirmButton));
        // The short advance only lets the tap's handling run. Callers still wait for the server's
        // reply with answered().
        app->harness.advance(0.3);
    }
    // A contact built locally, without tel2, eml2, fax1 or pic, for cases that need no row from
    // the server.
    static std::shared_ptr<RP_DptUser_R> stored() {
        auto user = std::make_shared<RP_DptUser_R>();
        user->setUID(std::string("pa.1001"));
        user->setUNM(std::string("최서윤"));
        user->setCNM(std::string("가람상사"));
        user->setPoz(std::string("과장"));
        user->setBiz(std::string("납품 관리"));
        user->setTel1(std::string("02-777-1200"));
        user->setMemo(std::string("월요일 오전 통화"));
        return user;
    }
    // Edit mode in folder 301 of type 3, the values the server's book gives that folder. The
    // delegate is left unset for the caller to choose.
    static std::shared_ptr<Editor> editing(const std::shared_ptr<RP_DptUser_R>& user) {
        auto screen = std::make_shared<Editor>();
        screen->isCreate = false;
        screen->currentGroupId = 301;
        screen->currentGroupName = std::string("거래처");
        screen->currentGroupType = 3;
        screen->currentDptUser = user;
        return screen;
    }

    std::shared_ptr<Editor> editor;
};

TEST_F(ContactEditorTest, EditingShowsTheContactAndSavingKeepsTheStoredFieldsTheFormLacks) {
    showBook();
    openFolder("거래처");
    auto row = contactNamed("최서윤");
    ASSERT_TRUE(row);
    // The seeded contact must have these four fields, or keeping them across a save would prove
    // nothing.
    ASSERT_TRUE(row->tel2() && row->eml2() && row->fax1() && row->pic());
    // Copied before editing, because the list updates this shared row object in place after the
    // save.
    const std::string tel2 = *row->tel2(), eml2 = *row->eml2(), fax1 = *row->fax1(), pic = *row->pic();
    auto screen = editing(row);
    screen->delegate = list;
    present(screen);
    EXPECT_TRUE(shows(localizedMessage("TITLETEXTEDITPRIVATEADDR")));
    EXPECT_EQ(content(0), "최서윤");
    EXPECT_EQ(content(3), "과장");
    EXPECT_EQ(cell(3)->contentEditText->text(), "과장");

    typeInto(3, "차장");
    // Only requests sent after this count are searched, so earlier fetches are not mistaken for
    // the save.
    const auto from = channel->sent.size();
    confirm();
    ASSERT_TRUE(answered());
    app->harness.advance(0.5);
    const auto sent = bodies("userModify", from);
    ASSERT_EQ(sent.size(), 1u);
    // The code recorded for the request is compared as the literal the channel saw.
    EXPECT_EQ(channel->sent[from].code, 0x03000013u);
    const auto& body = sent[0];
    EXPECT_EQ(body["uID"], "pa.1001");
    EXPECT_EQ(body["pgID"], 0);
    EXPECT_EQ(body["gTY"], 3);
    EXPECT_EQ(body["gID"], 301);
    EXPECT_EQ(body["gNM"], "거래처");
    EXPECT_EQ(body["poz"], "차장");
    EXPECT_EQ(body["tel2"], tel2);
    EXPECT_EQ(body["eml2"], eml2);
    EXPECT_EQ(body["fax1"], fax1);
    EXPECT_EQ(body["pic"], pic);
    // Closed, and the list shows the change.
    EXPECT_FALSE(presented());
    EXPECT_EQ(contactNamed("최서윤")->poz(), "차장");

    // The server kept what the form does not show.
    list->reset();
    ASSERT_TRUE(answered());
    auto fresh = contactNamed("최서윤");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->poz(), "차장");
    EXPECT_EQ(fresh->tel2(), tel2);
    EXPECT_EQ(fresh->eml2(), eml2);
    EXPECT_EQ(fresh->fax1(), fax1);
    EXPECT_EQ(fresh->pic(), pic);
}

// A name of spaces only is refused with an alert, and nothing is sent. A name with surrounding
// spaces is sent untrimmed, unlike in the folder editor below.
TEST_F(ContactEditorTest, ABlankNameIsRefusedAndASurroundedOneIsSentAsTyped) {
    showBook();
    auto screen = std::make_shared<Editor>();
    screen->isCreate = true;
    screen->currentGroupId = 302;
    screen->currentGroupName = std::string("연동 부서");
    screen->currentGroupType = 3;
    screen->delegate = list;
    present(screen);
    EXPECT_TRUE(shows(localizedMessage("TITLETEXTREGISTERPRIVATEADDR")));

    typeInto(0, "   ");
    auto from = channel->sent.size();
    confirm();
    EXPECT_TRUE(shows(localizedMessage("ALERT_PRIVATEADDR_NAME_ERROR")));
    // An unchanged count shows the refusal happened before any request was made.
    EXPECT_EQ(channel->sent.size(), from);
    // The alert is closed only if one is presented, so a missing alert fails at the check above
    // and not here.
    if (auto dialog = editor->presentedViewController())
        dialog->dismiss(false);
    app->harness.advance(0.5);

    typeInto(0, " 한 다온 ");
    // Row 6 is the mobile field, which is sent as mob1.
    typeInto(6, "010-1234-5678");
    from = channel->sent.size();
    confirm();
    ASSERT_TRUE(answered());
    app->harness.advance(0.5);
    const auto sent = bodies("userAdd", from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(channel->sent[from].code, 0x03000012u);
    EXPECT_EQ(sent[0]["uNM"], " 한 다온 ");
    EXPECT_EQ(sent[0]["mob1"], "010-1234-5678");
    // A new contact carries no uID and no pgID. Fields left empty are still sent, as empty
    // strings.
    EXPECT_FALSE(sent[0].contains("uID"));
    EXPECT_FALSE(sent[0].contains("pgID"));
    EXPECT_EQ(sent[0]["tel2"], "");
    // Closed; the list opened the contact's folder to show it.
    EXPECT_FALSE(presented());
    ASSERT_TRUE(answered());
    // After the add, the list has switched to the contact's folder (302), where the new row is
    // found.
    EXPECT_EQ(list->currentGroupId, 302);
    EXPECT_GE(rowNamed(" 한 다온 "), 0);
}

TEST_F(ContactEditorTest, AFailedSaveKeepsTheScreenAndTellsNobody) {
    auto probe = std::make_shared<ContactProbe>();
    auto screen = editing(stored());
    screen->delegate = probe;
    present(screen);
    // The next request fails with this code, and the test expects the timeout alert. The probe's
    // empty list shows the delegate heard nothing, and the editor stays presented with its rows
    // unchanged.
    channel->failNextWith = 995;
    confirm();
    ASSERT_TRUE(answered());
    EXPECT_TRUE(shows(localizedMessage("ALERT_TIMEOUT_ERROR")));
    EXPECT_TRUE(host->presentedViewController() == editor);
    EXPECT_TRUE(probe->modified.empty());
    EXPECT_EQ(content(0), "최서윤");
}

TEST_F(ContactEditorTest, ReturnMovesToTheNextRowButNotPastTheMemoAndRowsHaveTheirKeyboards) {
    present(editing(stored()));
    auto name = cell(0);
    ASSERT_TRUE(app->harness.tap(name->contentEditText));
    app->harness.advance(0.3);
    ASSERT_TRUE(name->contentEditText->isFirstResponder());
    // Row after row, the lower ones brought into view under the keyboard; the memo's return leaves
    // the focus where it is.
    for (long next : {1, 2, 3, 4, 5, 6, 7, 8, 8}) {
        ASSERT_TRUE(app->harness.pressReturn()) << next;
        app->harness.advance(0.3);
        auto shown = std::dynamic_pointer_cast<Editor::PrivateEditView>(
            editor->overScrollTableView->cellForRowAtIndexPath(ui::IndexPath::forRow(next, 0)));
        ASSERT_TRUE(shown) << next;
        EXPECT_TRUE(shown->contentEditText->isFirstResponder()) << next;
    }
    // Rows 5 and 6 use the phone pad and row 7 the e-mail keyboard. The name row uses the default
    // keyboard with a "next" return key.
    EXPECT_EQ(cell(5)->contentEditText->traits().keyboardType, ui::KeyboardType::phonePad);
    EXPECT_EQ(cell(6)->contentEditText->traits().keyboardType, ui::KeyboardType::phonePad);
    EXPECT_EQ(cell(7)->contentEditText->traits().keyboardType, ui::KeyboardType::emailAddress);
    EXPECT_EQ(cell(0)->contentEditText->traits().keyboardType, ui::KeyboardType::defaultType);
    EXPECT_EQ(cell(0)->contentEditText->traits().returnKeyType, ui::ReturnKeyType::next);
}

TEST_F(ContactEditorTest, ALowRowTappedBeforeAnyKeyboardKeepsTheFocusAndStaysInView) {
    present(editing(stored()));
    auto& table = *editor->overScrollTableView;
    // With rowCountValue rows, the last index is the memo row.
    const long last = Editor::rowCountValue - 1;
    auto low = std::dynamic_pointer_cast<Editor::PrivateEditView>(
        table.cellForRowAtIndexPath(ui::IndexPath::forRow(last, 0)));
    // The memo row must already be on screen before any keyboard appears, which is the case this
    // test is about.
    ASSERT_TRUE(low) << "the last row is on screen before the keyboard";
    ASSERT_TRUE(app->harness.tap(low->contentEditText));
    app->harness.advance(0.5);
    table.layoutIfNeeded();
    EXPECT_TRUE(low->contentEditText->isFirstResponder());
    auto shown = table.cellForRowAtIndexPath(ui::IndexPath::forRow(last, 0));
    ASSERT_TRUE(shown);
    // The same object means the cell was not recycled while the table moved for the keyboard.
    EXPECT_TRUE(shown == low);
    const auto frame = table.rectForRowAtIndexPath(ui::IndexPath::forRow(last, 0));
    // The row's bottom must lie within the visible part of the table. Half a point of slack allows
    // for rounding.
    EXPECT_LE(frame.maxY(), table.contentOffset().y + table.bounds().size.height + 0.5);
    ASSERT_TRUE(app->harness.type("메모"));
    // Tapping does not clear the field, so the typed text is appended to the stored memo.
    EXPECT_EQ(low->contentEditText->text(), "월요일 오전 통화메모");
}

// Both contacts are saved to a store folder under documents, then picked one at a time into an
// editor built from stored(). Each row takes the import's value. Business and memo keep the stored
// values, and every other row without a match becomes "" rather than keeping its stored text.
TEST_F(ContactEditorTest, AnImportFillsTheRowsAtOnceByLabel) {
    ui::ContactStore::setFolder(documents / "contacts");
    ui::ContactStore::setAuthorizationStatus(ui::ContactAuthorizationStatus::authorized);
    using L = ui::LabeledValue<std::string>;
    struct Case {
        ui::Contact contact;
        std::vector<std::string> rows;  // the nine rows after the import
    };
    ui::Contact twoMobiles;
    twoMobiles.givenName = "다온";
    twoMobiles.familyName = "한";
    twoMobiles.organizationName = "다온상회";
    twoMobiles.departmentName = "총무부";
    twoMobiles.jobTitle = "실장";
    twoMobiles.phoneNumbers = {
        L{ui::ContactLabel::mobile, "010-1111-0001"}, L{ui::ContactLabel::main, "02-300-0001"},
        L{ui::ContactLabel::work, "02-300-0002"}, L{ui::ContactLabel::mobile, "010-1111-0002"}};
    twoMobiles.emailAddresses = {L{ui::ContactLabel::home, "daon@home.example"},
                                 L{ui::ContactLabel::work, "daon@work.example"}};
    ui::Contact bare;
    bare.givenName = "솔";
    bare.phoneNumbers = {L{ui::ContactLabel::home, "02-999-0000"}};
    // Traced from the expected rows: the name is the given name, a space, then the family name, so
    // a contact with no family name ends in a space. The main number fills row 5, the later of two
    // mobiles fills row 6, and the first e-mail fills row 7. The work number appears in no row.
    const Case cases[] = {
        {twoMobiles,
         {"다온 한", "다온상회", "총무부", "실장", "납품 관리", "02-300-0001", "010-1111-0002",
          "daon@home.example", "월요일 오전 통화"}},
        {bare, {"솔 ", "", "", "", "납품 관리", "", "", "", "월요일 오전 통화"}},
    };
    for (const auto& c : cases) {
        ui::ContactSaveRequest save;
        save.addContact(c.contact);
        // Every contact is saved before any picking, so the picker lists both.
        ASSERT_TRUE(ui::ContactStore().execute(save));
    }
    for (const auto& c : cases) {
        // A fresh editor for each case, so each import starts from the same stored rows.
        present(editing(stored()));
        ASSERT_TRUE(app->harness.tap(editor->profileLayout->addrBookButton));
        app->harness.advance(0.5);
        auto picker =
            std::dynamic_pointer_cast<ui::ContactPickerViewController>(editor->presentedViewController());
        ASSERT_TRUE(picker);
        // Identifiers are assigned by the store, so each contact is found by its given name. If
        // none matches, id stays empty and select is expected to fail the assertion.
        std::string id;
        for (const auto& listed : picker->contacts())
            if (listed.givenName == c.contact.givenName)
                id = listed.identifier;
        ASSERT_TRUE(picker->select(id));
        app->harness.advance(0.5);
        // Selecting a contact closes the picker on its own.
        EXPECT_FALSE(editor->presentedViewController());
        for (long i = 0; i < Editor::rowCountValue; ++i) {
            EXPECT_EQ(content(i), c.rows[static_cast<std::size_t>(i)]) << c.contact.givenName << " row " << i;
            // Both the model and the visible field are checked, so the import must update cells
            // already on screen.
            EXPECT_EQ(cell(i)->contentEditText->text(), c.rows[static_cast<std::size_t>(i)]);
        }
        editor->dismiss(false);
        app->harness.advance(0.5);
    }
}

TEST_F(ContactEditorTest, TypedTextOutlivesAVisitToTheContactPicker) {
    present(editing(stored()));
    typeInto(3, "상무");
    ASSERT_TRUE(app->harness.tap(editor->profileLayout->addrBookButton));
    app->harness.advance(0.5);
    auto picker =
        std::dynamic_pointer_cast<ui::ContactPickerViewController>(editor->presentedViewController());
    ASSERT_TRUE(picker);
    picker->cancel();
    app->harness.advance(0.5);
    EXPECT_FALSE(editor->presentedViewController());
    EXPECT_EQ(content(3), "상무");
    // Cancelling the picker must leave both the model and the field holding the typed text.
    EXPECT_EQ(cell(3)->contentEditText->text(), "상무");
}

TEST_F(ContactEditorTest, TheMemberProfileOpensThisEditorForAPrivateContact) {
    auto& maker = MemberProfileViewController::privateAddrEditorMaker();
    const auto saved = maker;
    // registerFactory replaces the shared maker. The old one is put back right after the call,
    // before any assertion can end the test early, so other tests keep their maker.
    Editor::registerFactory();
    auto probe = std::make_shared<ContactProbe>();
    auto screen = std::dynamic_pointer_cast<Editor>(
        maker(MemberProfileViewController::PrivateAddrEdit{301, std::string("거래처"), 3, stored(), probe}));
    maker = saved;
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->isCreate, false);
    EXPECT_EQ(screen->currentGroupId, 301);
    EXPECT_EQ(screen->currentGroupName, "거래처");
    EXPECT_EQ(screen->currentGroupType, 3);
    EXPECT_EQ(screen->currentDptUser->uID(), "pa.1001");
    // The delegate is held weakly and is compared through lock().
    EXPECT_EQ(screen->delegate.lock(), probe);
}

// The folder editor: names trimmed, both modes, and refusals.
class FolderEditorTest : public PrivateAddrTest {
  protected:
    // Uses the host and list from showBook, so it must run after it. The editor is presented with
    // animation, hence the advance.
    std::shared_ptr<PrivateAddrGrpEditViewController> open(
        std::shared_ptr<PrivateAddrGrpEditViewController> editor) {
        editor->delegate = list;
        host->present(editor, true);
        app->harness.advance(0.5);
        return editor;
    }
};

// A new folder's name is trimmed before sending, and the body holds exactly gTY, gNM and pID. The
// new row is appended last. On rename, " 모임" is typed after the existing name and the newline
// saves. The same folder object is renamed in place and keeps its row.
TEST_F(FolderEditorTest, CreatingThenRenamingAFolderTrimsTheNameAndUpdatesTheList) {
    showBook();
    auto create = std::make_shared<PrivateAddrGrpEditViewController>();
    create->isCreate = true;
    create->parentGroupId = 2;
    open(create);
    EXPECT_TRUE(shows(localizedMessage("DIALOGTITLECREATEPRIVATEADDRGROUP")));
    EXPECT_EQ(create->titleEditText->text(), "");
    EXPECT_TRUE(create->titleEditText->isFirstResponder());
    ASSERT_TRUE(app->harness.type("  가족  "));
    auto from = channel->sent.size();
    ASSERT_TRUE(app->harness.tap(create->confirmButton));
    ASSERT_TRUE(answered());
    app->harness.advance(0.5);
    auto sent = bodies("groupAdd", from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], entity::Json::parse(R"({"gTY":3,"gNM":"가족","pID":2})"));
    EXPECT_FALSE(presented());
    const long row = rowNamed("가족");
    ASSERT_GE(row, 0);
    EXPECT_EQ(row, static_cast<long>(list->dataList->size()) - 1);
    auto folder = BuddyListBaseLayout::asGroup((*list->dataList)[static_cast<std::size_t>(row)]);

    auto rename = std::make_shared<PrivateAddrGrpEditViewController>();
    rename->isCreate = false;
    rename->currentGroupId = folder->gID();
    rename->currentGroupType = 3;
    rename->currentGroupName = std::string("가족");
    open(rename);
    EXPECT_TRUE(shows(localizedMessage("DIALOGTITLEEDITPRIVATEADDRGROUPNAME")));
    EXPECT_EQ(rename->titleEditText->text(), "가족");
    ASSERT_TRUE(app->harness.type(" 모임\n"));  // return saves too
    ASSERT_TRUE(answered());
    app->harness.advance(0.5);
    // The count from before the create is reused. Filtering by the groupModify key still finds
    // only the rename.
    sent = bodies("groupModify", from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["gID"], folder->gID());
    EXPECT_EQ(sent[0]["gTY"], 3);
    EXPECT_EQ(sent[0]["gNM"], "가족 모임");
    EXPECT_FALSE(presented());
    EXPECT_EQ(folder->gNM(), "가족 모임");
    EXPECT_EQ(rowNamed("가족 모임"), row);
}

TEST_F(FolderEditorTest, ABlankNameClosesWithoutSendingAndRefusalsKeepTheEditorOpen) {
    showBook();
    auto blank = std::make_shared<PrivateAddrGrpEditViewController>();
    blank->isCreate = true;
    blank->parentGroupId = 2;
    open(blank);
    // A blank name typed and submitted with return closes the editor without any groupAdd.
    ASSERT_TRUE(app->harness.type(" \n"));
    app->harness.advance(0.5);
    EXPECT_FALSE(presented());
    EXPECT_TRUE(bodies("groupAdd").empty());

    struct Case {
        std::optional<std::int32_t> transport;
        std::int32_t groupId;
        const char* text;
    };
    // Two refusals: the first has no injected failure but uses a folder id the book lacks, and the
    // second injects a failure on an existing folder. Each must show its alert and leave the
    // editor open with its text.
    const Case cases[] = {{std::nullopt, 999, "ALERT_SERVER_COMMUNICATION_ERROR"},
                          {995, 301, "ALERT_TIMEOUT_ERROR"}};
    for (const auto& c : cases) {
        auto rename = std::make_shared<PrivateAddrGrpEditViewController>();
        rename->isCreate = false;
        rename->currentGroupId = c.groupId;
        rename->currentGroupType = 3;
        rename->currentGroupName = std::string("이름");
        open(rename);
        channel->failNextWith = c.transport;
        ASSERT_TRUE(app->harness.tap(rename->confirmButton));
        ASSERT_TRUE(answered());
        EXPECT_TRUE(shows(localizedMessage(c.text))) << c.text;
        EXPECT_EQ(presented(), rename);
        EXPECT_EQ(rename->titleEditText->text(), "이름");
        if (auto dialog = rename->presentedViewController())
            dialog->dismiss(false);
        // The test closes the alert and the editor itself, so the next round's editor can be
        // presented.
        rename->dismiss(false);
        app->harness.advance(0.5);
    }
    // Neither rename took effect, so no row carries the name.
    EXPECT_EQ(rowNamed("이름"), -1);
}

}  // namespace
}  // namespace privateaddrtest
