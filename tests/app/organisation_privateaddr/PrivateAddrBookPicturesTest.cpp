// Pictures of the private address book and the contact editor, phone and tablet, for a person to
// look at.

#include <gtest/gtest.h>

#include "PrivateAddrFixture.h"

namespace privateaddrtest {
namespace {

// Runs each picture case once for the phone idiom and once for the pad idiom. SetUp calls begin
// with that parameter instead of the fixture's phone-only SetUp.
class PrivateAddrPicturesTest : public PrivateAddrTest,
                                public ::testing::WithParamInterface<ui::UserInterfaceIdiom> {
  protected:
    void SetUp() override { begin(GetParam()); }
    std::string size() const { return GetParam() == ui::UserInterfaceIdiom::pad ? "tablet" : "phone"; }
    // Advances three seconds so toasts from earlier taps are gone before the snapshot. The file
    // name joins the picture name and the size, e.g. "book_root" on a pad gives
    // organisation_privateaddr_book_root_tablet.png.
    void write(const std::string& name) {
        app->harness.advance(3);  // toasts gone
        app->harness.settle();
        ASSERT_TRUE(app->harness.snapshot()->writePng(
            uitest::screensFolder() / ("organisation_privateaddr_" + name + "_" + size() + ".png")));
    }
};

TEST_P(PrivateAddrPicturesTest, TheBookAndTheContactEditor) {
    showBook();
    write("book_root");
    openFolder("거래처");
    // An x of 20 checks the row instead of opening it, so the folder picture shows one checked
    // contact.
    ASSERT_NO_FATAL_FAILURE(tapRow("최서윤", 20));
    write("book_folder");

    auto contact = contactNamed("최서윤");
    ASSERT_TRUE(contact);
    auto editor = std::make_shared<PrivateAddrUserEditViewController>();
    editor->isCreate = false;
    editor->currentGroupId = 301;
    editor->currentGroupName = std::string("거래처");
    editor->currentGroupType = 3;
    editor->currentDptUser = contact;
    // The list is set as the delegate, as when the editor is opened from the book.
    editor->delegate = list;
    host->present(editor, false);
    app->harness.advance(0.5);
    write("contact_editor");
    editor->dismiss(false);
    app->harness.advance(0.5);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PrivateAddrPicturesTest,
                         ::testing::Values(ui::UserInterfaceIdiom::phone, ui::UserInterfaceIdiom::pad));

}  // namespace
}  // namespace privateaddrtest
