#include "platform/services/LAContext.h"

#include <cstdlib>
#include <string_view>

#include "platform/foundation/RunLoop.h"
#include "platform/render/Font.h"
#include "platform/services/ServiceHost.h"
#include "platform/services/ServiceLog.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"

namespace ui {

namespace {

struct State {
    BiometricSettings settings;
    std::deque<BiometricAnswer> script;
};

BiometricSettings initialSettings() {
    BiometricSettings settings;
    // KAVRO_BIOMETRY chooses the desktop's sensor: none, fingerprint (the default) or face.
    if (const char* env = std::getenv("KAVRO_BIOMETRY")) {
        std::string_view kind(env);
        settings.type = kind == "none"   ? LABiometryType::none
                        : kind == "face" ? LABiometryType::face
                                         : LABiometryType::fingerprint;
    }
    return settings;
}

State& state() {
    static auto* instance = new State{initialSettings(), {}};
    return *instance;
}

const char* answerName(BiometricAnswer answer) {
    switch (answer) {
        case BiometricAnswer::succeed:
            return "succeed";
        case BiometricAnswer::fail:
            return "fail";
        case BiometricAnswer::cancel:
            break;
    }
    return "cancel";
}

}  // namespace

LAError LAError::make(LAErrorCode code) {
    switch (code) {
        case LAErrorCode::authenticationFailed:
            return {code, "Authentication failed."};
        case LAErrorCode::userCancel:
            return {code, "Canceled by user."};
        case LAErrorCode::userFallback:
            return {code, "Fallback authentication mechanism selected."};
        case LAErrorCode::systemCancel:
            return {code, "Caller moved to background."};
        case LAErrorCode::passcodeNotSet:
            return {code, "Passcode not set."};
        case LAErrorCode::biometryNotAvailable:
            return {code, "Biometry is not available on this device."};
        case LAErrorCode::biometryNotEnrolled:
            return {code, "No identities are enrolled."};
        case LAErrorCode::biometryLockout:
            return {code, "Biometry is locked out."};
        case LAErrorCode::appCancel:
            return {code, "Invalidate called"};
        case LAErrorCode::invalidContext:
            break;
    }
    return {LAErrorCode::invalidContext, "The context has been invalidated."};
}

BiometricSettings LAContext::settings() {
    return state().settings;
}

void LAContext::setSettings(BiometricSettings settings) {
    state().settings = settings;
}

void LAContext::scriptAnswer(BiometricAnswer answer) {
    state().script.push_back(answer);
}

void LAContext::reset() {
    state().settings = initialSettings();
    state().script.clear();
}

bool LAContext::canEvaluatePolicy(LAPolicy policy, LAError* error) {
    const auto& s = state().settings;
    biometryType_ = s.type;
    std::optional<LAErrorCode> problem;
    if (invalidated_) {
        problem = LAErrorCode::invalidContext;
    } else if (policy == LAPolicy::deviceOwnerAuthentication) {
        // The device passcode stands in when biometrics cannot.
        if (!s.passcodeSet && (s.type == LABiometryType::none || !s.enrolled)) {
            problem = LAErrorCode::passcodeNotSet;
        }
    } else if (s.type == LABiometryType::none) {
        problem = LAErrorCode::biometryNotAvailable;
    } else if (!s.enrolled) {
        problem = LAErrorCode::biometryNotEnrolled;
    }
    if (problem && error) {
        *error = LAError::make(*problem);
    }
    return !problem;
}

void LAContext::evaluatePolicy(LAPolicy policy, const std::string& localizedReason, Reply reply) {
    ServiceLog::record("biometrics", "evaluate", std::to_string(static_cast<int>(policy)));
    if (pending_) {
        // One evaluation at a time: the earlier one ends as if interrupted.
        finish(false, LAError::make(LAErrorCode::systemCancel));
    }
    pending_ = std::move(reply);
    LAError error;
    if (!canEvaluatePolicy(policy, &error)) {
        finish(false, error);
        return;
    }
    if (auto window = ServiceHost::keyWindow()) {
        showPrompt(window, localizedReason);
        return;
    }
    if (state().script.empty()) {
        finish(false, LAError::make(LAErrorCode::systemCancel));
        return;
    }
    auto next = state().script.front();
    state().script.pop_front();
    answer(next);
}

void LAContext::invalidate() {
    invalidated_ = true;
    ServiceLog::record("biometrics", "invalidate");
    if (pending_) {
        finish(false, LAError::make(LAErrorCode::appCancel));
    }
}

void LAContext::answer(BiometricAnswer answer) {
    ServiceLog::record("biometrics", "answer", answerName(answer));
    switch (answer) {
        case BiometricAnswer::succeed:
            finish(true, std::nullopt);
            break;
        case BiometricAnswer::fail:
            finish(false, LAError::make(LAErrorCode::authenticationFailed));
            break;
        case BiometricAnswer::cancel:
            finish(false, LAError::make(LAErrorCode::userCancel));
            break;
    }
}

void LAContext::finish(bool success, std::optional<LAError> error) {
    if (prompt_) {
        prompt_->removeFromSuperview();
        prompt_.reset();
    }
    auto reply = std::move(pending_);
    pending_ = nullptr;
    if (reply) {
        RunLoop::main().async([reply = std::move(reply), success, error] { reply(success, error); });
    }
}

void LAContext::showPrompt(const std::shared_ptr<View>& window, const std::string& reason) {
    // A dimmed cover keeps touches from the screen below while the panel asks.
    auto cover = std::make_shared<View>(window->bounds());
    cover->setBackgroundColor(Color::fromWhite(0, 0.4));
    const double width = 280;
    const double height = 150;
    auto panel = std::make_shared<View>(Rect{(window->bounds().width() - width) / 2,
                                             (window->bounds().height() - height) / 2, width, height});
    panel->setBackgroundColor(Color::whiteColor());
    panel->layer().cornerRadius = 12;
    cover->addSubview(panel);

    auto title = std::make_shared<Label>(Rect{16, 14, width - 32, 22});
    title->setFont(Font::boldSystemFont(16));
    title->setTextAlignment(TextAlignment::center);
    title->setText(state().settings.type == LABiometryType::face ? "Face check" : "Fingerprint check");
    panel->addSubview(title);
    auto message = std::make_shared<Label>(Rect{16, 40, width - 32, 50});
    message->setFont(Font::systemFont(13));
    message->setTextAlignment(TextAlignment::center);
    message->setNumberOfLines(2);
    message->setText(reason);
    panel->addSubview(message);

    const std::pair<const char*, BiometricAnswer> buttons[] = {{"Succeed", BiometricAnswer::succeed},
                                                               {"Fail", BiometricAnswer::fail},
                                                               {"Cancel", BiometricAnswer::cancel}};
    double x = 10;
    for (const auto& [text, kind] : buttons) {
        auto button =
            std::make_shared<Button>(Rect{x, height - 50, (width - 40) / 3, 40}, ButtonType::system);
        button->setTitle(std::string(text), ControlState::normal);
        std::weak_ptr<LAContext> weak = weak_from_this();
        BiometricAnswer chosen = kind;
        button->addAction(
            [weak, chosen](Control&, const Event*) {
                if (auto self = weak.lock()) {
                    self->answer(chosen);
                }
            },
            ControlEvent::touchUpInside);
        panel->addSubview(button);
        x += (width - 40) / 3 + 10;
    }
    window->addSubview(cover);
    prompt_ = cover;
}

}  // namespace ui
