#pragma once

// Screens on a desktop with a hardware keyboard, keys handed on as the desktop host hands them.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "entity/models/OrganisationModels.h"
#include "notes/DefaultNoteVC.h"
#include "platform/uikit/Keyboard.h"
#include "platform/uikit/TextField.h"
#include "tests/app/core/RecordingChannel.h"
#include "ui/popup/LoadingView.h"

namespace deskkeys {

// A colleague as the organisation lists give one.
inline std::shared_ptr<RP_DptUser_R> colleague() {
    auto user = std::make_shared<RP_DptUser_R>();
    user->setUID(std::string("minsu.kim"));
    user->setUNM(std::string("김민수"));
    user->setUTY(1);
    return user;
}

class DeskKeysTest : public coretest::ChannelTest {
  protected:
    void SetUp() override {
        ChannelTest::SetUp();
        ui::Keyboard::shared().setHardwareKeyboardAttached(true);
    }
    void TearDown() override {
        ui::Keyboard::shared().setHardwareKeyboardAttached(false);
        ChannelTest::TearDown();
    }

  public:
    // A plain screen whose field holds a draft and has the keys.
    template <class Screen = ui::ViewController>
    std::shared_ptr<Screen> deskScreen() {
        auto screen = std::make_shared<Screen>();
        harness->show(screen);
        holdDraft(*screen->view());
        return screen;
    }
    // The notes tab, its keyword box holding a draft with the keys.
    std::shared_ptr<DefaultNoteVC> notesScreen() {
        auto notes = std::make_shared<DefaultNoteVC>();
        harness->show(notes);
        holdDraft(notes->views.keywordTF);
        return notes;
    }
    // A field on `screen` that holds a draft and has the keys.
    void holdDraft(ui::View& screen) {
        auto f = std::make_shared<ui::TextField>(ui::Rect{20, 120, 250, 32});
        screen.addSubview(f);
        holdDraft(f);
    }
    // A one-line field, or a room's input.
    template <class Field>
    void holdDraft(const std::shared_ptr<Field>& f) {
        field = f;
        fieldText = [f = f.get()] { return std::string(f->text()); };
        ASSERT_TRUE(harness->tap(f));
        ASSERT_TRUE(harness->type("draft"));
        ASSERT_TRUE(f->isFirstResponder());
    }
    void present(const std::shared_ptr<ui::ViewController>& presenter,
                 const std::shared_ptr<ui::ViewController>& screen, bool over = true) {
        if (over) {
            screen->setModalPresentationStyle(ui::ModalPresentationStyle::overCurrentContext);
            screen->view()->setBackgroundColor(ui::Color::clearColor());
        }
        presenter->present(screen, false);
        harness->finishTransitions();
        harness->settle();
    }
    // A key as the desktop host hands it on: a letter is typed where a field has the keys, an
    // Escape nobody takes ends editing.
    void hostKey(const std::string& input) {
        auto first = ui::Responder::currentFirstResponder();
        if (input.size() == 1 && input != ui::keyInputReturn && first && first->showsKeyboard())
            first->insertText(input);
        else if (!ui::Responder::pressKey(input) && input == ui::keyInputEscape)
            harness->appWindow()->endEditing(true);
        harness->advance(1);
    }
    // The server accepts every request sent since `from`, answering with what it was asked.
    void acceptSince(std::size_t from) {
        for (std::size_t i = from; i < channel->sent.size(); ++i) {
            const auto sent = channel->sent[i];
            coretest::deliver(*sent.receiver, sent.key, sent.body());
        }
        harness->advance(1);
    }
    // The next case starts on a screen of its own, without an overlay left waiting for an answer
    // of this one.
    void startAfresh() {
        hideLoading();
        harness->show(std::make_shared<ui::ViewController>());
        harness->advance(1);
        field.reset();
        fieldText = nullptr;
    }

    // The field holding the draft, and what it holds.
    std::shared_ptr<ui::View> field;
    std::function<std::string()> fieldText;
};

}  // namespace deskkeys
