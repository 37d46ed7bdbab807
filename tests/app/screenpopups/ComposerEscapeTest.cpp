// Escape in every composer on a desktop: what was typed is never dropped, however often Escape
// comes (a second one meant for the receiver picker above included); a composer holding nothing
// typed closes, as its ✕ or "<" does.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DeskKeysFixture.h"
#include "messagebox/MessageDetailViewController.h"
#include "messagebox/SendMessageViewController.h"
#include "messagebox/compose/SendMessageBars.h"
#include "messagebox/shortmessage/SendIPTMsgViewController.h"
#include "notes/DefaultNoteVC.h"
#include "notes/SendNoteViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/TextView.h"
#include "ui/base/BaseViewController.h"

namespace composerescape {
namespace {

using deskkeys::colleague;

class ComposerEscapeTest : public deskkeys::DeskKeysTest {};

using Fixture = ComposerEscapeTest;

// A composer as its screen opened it.
struct Opened {
    std::shared_ptr<ui::ViewController> screen;
    std::function<bool()> isOpen;
    // Where the person types.
    std::shared_ptr<ui::TextView> body;
    // Opens the receivers (a picker, or the short message's list) as their button does and tells
    // whether they are up.
    std::function<std::function<bool()>()> openPicker;
};

struct ComposerKind {
    const char* name;
    std::function<Opened(Fixture&)> open;
};

// The note composer in the notes tab's sheet, opened by `ask` (a tap on 쪽지 쓰기, or a note
// screen's reply or forward).
Opened noteComposer(Fixture& f, const std::function<void(DefaultNoteVC&)>& ask) {
    auto notes = std::make_shared<DefaultNoteVC>();
    f.harness->show(notes);
    ask(*notes);
    f.harness->settle();
    f.harness->advance(1);
    auto composer = std::dynamic_pointer_cast<SendNoteViewController>(
        notes->sheetPanel ? notes->sheetPanel->contentViewController() : nullptr);
    EXPECT_TRUE(composer);
    if (!composer)
        return {};
    return {composer, [notes] { return notes->presentedViewController() != nullptr; }, composer->messageTV,
            [f = &f, composer] {
                EXPECT_TRUE(f->harness->tap(composer->addTargetBtn));
                f->harness->advance(1);
                return [composer] { return composer->presentedViewController() != nullptr; };
            }};
}

// A note screen's reply or forward, as it asks the notes tab for the composer.
void askForNote(ui::Dictionary info) {
    ui::NotificationCenter::defaultCenter().post("TO_SEND_NOTE", nullptr, std::move(info));
}

// The older message composer presented by `host`, its receiver picker behind the TO bar's button.
Opened messageComposer(Fixture& f, const std::shared_ptr<ui::ViewController>& host) {
    f.harness->finishTransitions();
    f.harness->settle();
    auto composer = std::dynamic_pointer_cast<SendMessageViewController>(host->presentedViewController());
    EXPECT_TRUE(composer);
    if (!composer)
        return {};
    return {composer, [host, composer] { return host->presentedViewController() == composer; },
            composer->messageEditText,
            [f = &f, composer] {
                EXPECT_TRUE(f->harness->tap(composer->tabBar->detailButton));
                f->harness->finishTransitions();
                f->harness->settle();
                return [composer] { return composer->presentedViewController() != nullptr; };
            }};
}

// The older message screen over which a reply or forward opens.
std::shared_ptr<MessageDetailViewController> messageScreen(Fixture& f) {
    auto detail = std::make_shared<MessageDetailViewController>();
    f.harness->show(detail);
    auto message = std::make_shared<RP_ReadMessage_R>();
    message->setMsgID(41);
    message->setSndID(std::string("minsu.kim"));
    message->setSndNM(std::string("김민수"));
    message->setContentMsg(std::string("3시 회의 자료입니다"));
    detail->readMsg = message;
    return detail;
}

const std::vector<ComposerKind>& composerKinds() {
    static const std::vector<ComposerKind> kinds{
        {"a new note",
         [](Fixture& f) { return noteComposer(f, [](DefaultNoteVC& notes) { notes.toSendNote(); }); }},
        {"a note's reply",
         [](Fixture& f) {
             return noteComposer(f, [](DefaultNoteVC&) {
                 askForNote({{"toMemberList", ui::Value(ui::Value::List{ui::Value(colleague())})},
                             {"ccMemberList", ui::Value(ui::Value::List{})},
                             {"noteContent", ui::Value(std::string("3시 회의 자료입니다"))}});
             });
         }},
        {"a note's forward",
         [](Fixture& f) {
             return noteComposer(f, [](DefaultNoteVC&) {
                 askForNote({{"noteContent", ui::Value(std::string("3시 회의 자료입니다"))},
                             {"originMsgID", ui::Value(std::int64_t{41})}});
             });
         }},
        {"a new message",
         [](Fixture& f) {
             auto host = std::make_shared<BaseViewController>();
             f.harness->show(host);
             host->present(std::make_shared<SendMessageViewController>(), true);
             return messageComposer(f, host);
         }},
        {"a message's reply",
         [](Fixture& f) {
             auto detail = messageScreen(f);
             detail->openSendMessage({colleague()});
             return messageComposer(f, detail);
         }},
        {"a message's forward",
         [](Fixture& f) {
             auto detail = messageScreen(f);
             detail->forward();
             return messageComposer(f, detail);
         }},
        {"a short message",
         [](Fixture& f) {
             auto host = std::make_shared<BaseViewController>();
             f.harness->show(host);
             auto composer = std::make_shared<SendIPTMsgViewController>();
             composer->setReceivers({colleague()});
             host->present(composer, true);
             f.harness->finishTransitions();
             f.harness->settle();
             return Opened{composer, [host, composer] { return host->presentedViewController() == composer; },
                           composer->messageEditText,
                           [f = &f, composer] {
                               EXPECT_TRUE(f->harness->tap(composer->tabBar->detailButton));
                               f->harness->finishTransitions();
                               f->harness->settle();
                               return [composer] { return composer->presentedViewController() != nullptr; };
                           }};
         }},
    };
    return kinds;
}

// Types into the composer's body as a person would: a click into it, then the keys.
std::string typeInto(Fixture& f, const Opened& composer) {
    EXPECT_TRUE(f.harness->tap(composer.body));
    EXPECT_TRUE(f.harness->type("자료 확인했습니다"));
    EXPECT_NE(composer.body->text().find("자료 확인했습니다"), std::string::npos);
    return composer.body->text();
}

TEST_F(ComposerEscapeTest, EscapeOnceOrTwiceKeepsTheComposerAndWhatWasTyped) {
    for (const auto& kind : composerKinds()) {
        SCOPED_TRACE(kind.name);
        auto composer = kind.open(*this);
        ASSERT_TRUE(composer.screen && composer.isOpen());
        const auto typed = typeInto(*this, composer);

        hostKey(ui::keyInputEscape);
        EXPECT_TRUE(composer.isOpen());
        EXPECT_FALSE(composer.body->isFirstResponder());
        hostKey(ui::keyInputEscape);
        EXPECT_TRUE(composer.isOpen());
        EXPECT_EQ(composer.body->text(), typed);

        // Writing goes on where it stopped.
        EXPECT_TRUE(harness->tap(composer.body));
        EXPECT_TRUE(composer.body->isFirstResponder());
        startAfresh();
    }
}

TEST_F(ComposerEscapeTest, TheSecondEscapeMeantForTheReceiverPickerKeepsTheComposer) {
    for (const auto& kind : composerKinds()) {
        SCOPED_TRACE(kind.name);
        auto composer = kind.open(*this);
        ASSERT_TRUE(composer.screen && composer.isOpen());
        const auto typed = typeInto(*this, composer);
        const auto pickerUp = composer.openPicker();
        ASSERT_TRUE(pickerUp());

        hostKey(ui::keyInputEscape);
        EXPECT_FALSE(pickerUp());
        hostKey(ui::keyInputEscape);
        EXPECT_TRUE(composer.isOpen());
        EXPECT_EQ(composer.body->text(), typed);
        startAfresh();
    }
}

// When the receiver picker closes on Escape, the body has the keys again with the caret where the
// person left it, not at the end of a quoted original.
TEST_F(ComposerEscapeTest, AfterThePickerClosesWritingGoesOnWhereTheCaretWas) {
    for (const auto& kind : composerKinds()) {
        SCOPED_TRACE(kind.name);
        auto composer = kind.open(*this);
        ASSERT_TRUE(composer.screen && composer.isOpen());
        // Where the body has the keys as it opens (an older reply's caret stands before the quote),
        // the person types at once.
        if (!composer.body->isFirstResponder()) {
            ASSERT_TRUE(harness->tap(composer.body));
        }
        ASSERT_TRUE(harness->type("자료 확인했습니다"));
        const auto pickerUp = composer.openPicker();
        ASSERT_TRUE(pickerUp());

        hostKey(ui::keyInputEscape);
        harness->finishTransitions();
        ASSERT_FALSE(pickerUp());
        ASSERT_TRUE(composer.body->isFirstResponder());
        hostKey("W");
        EXPECT_NE(composer.body->text().find("자료 확인했습니다W"), std::string::npos)
            << composer.body->text();
        startAfresh();
    }
}

// A click beside the note composer's sheet closes it only while nothing is typed in it; with a note
// typed, the click does nothing and the composer's ✕ still closes it.
TEST_F(ComposerEscapeTest, AClickBesideTheNoteComposerKeepsATypedNote) {
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed" : "untouched");
        auto composer = noteComposer(*this, [](DefaultNoteVC& notes) { notes.toSendNote(); });
        ASSERT_TRUE(composer.screen && composer.isOpen());
        const auto text = typed ? typeInto(*this, composer) : std::string();
        // The dimmed band above the sheet.
        ASSERT_TRUE(harness->tap(ui::Point{200, 30}));
        harness->finishTransitions();
        EXPECT_EQ(composer.isOpen(), typed);
        if (typed) {
            EXPECT_EQ(composer.body->text(), text);
            auto note = std::dynamic_pointer_cast<SendNoteViewController>(composer.screen);
            ASSERT_TRUE(harness->tap(note->closeBtn));
            harness->finishTransitions();
            EXPECT_FALSE(composer.isOpen());
        }
        startAfresh();
    }
}

TEST_F(ComposerEscapeTest, AComposerHoldingNothingTypedClosesOnEscape) {
    for (const auto& kind : composerKinds()) {
        SCOPED_TRACE(kind.name);
        auto composer = kind.open(*this);
        ASSERT_TRUE(composer.screen && composer.isOpen());
        hostKey(ui::keyInputEscape);
        harness->finishTransitions();
        EXPECT_FALSE(composer.isOpen());
        startAfresh();
    }
}

// A screen over the composer that leaves Escape unanswered passes the key on to the composer, whose
// Escape it is not: the composer neither closes nor closes that screen in its stead.
TEST_F(ComposerEscapeTest, AnEscapeFromAScreenOverTheComposerIsNotTheComposers) {
    for (const auto& kind : composerKinds()) {
        SCOPED_TRACE(kind.name);
        auto composer = kind.open(*this);
        ASSERT_TRUE(composer.screen && composer.isOpen());
        auto over = std::make_shared<ui::ViewController>();
        composer.screen->present(over, false);
        harness->finishTransitions();

        hostKey(ui::keyInputEscape);
        harness->finishTransitions();
        EXPECT_TRUE(composer.isOpen());
        EXPECT_EQ(composer.screen->presentedViewController(), over);
        startAfresh();
    }
}

}  // namespace
}  // namespace composerescape
