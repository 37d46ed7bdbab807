/*
 * Runs one biometric check per LAContext, either against the machine's fingerprint reader through
 * fprintd or against a simulated sensor. A single process-wide State holds the current settings
 * and a queue of scripted answers, and every context reads it. evaluatePolicy first checks
 * availability with canEvaluatePolicy. It then shows a prompt in the key window, starts the
 * reader, or consumes a scripted answer. All of these end in finish(), which removes the prompt
 * and posts the stored reply to the main run loop exactly once. An evaluation counter and weak
 * references keep late reader callbacks and button taps from answering an evaluation that has
 * already ended.
 */
#include "platform/services/LAContext.h"

#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SystemText.h"
#include "platform/render/Font.h"
#include "platform/services/FprintdClient.h"
#include "platform/services/ServiceHost.h"
#include "platform/services/ServiceLog.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"

namespace ui {

namespace {

// The script queue is consulted only by simulated evaluations that find no key window.
struct State {
    BiometricSettings settings;
    std::deque<BiometricAnswer> script;
};

// Initialised from the environment on first use and intentionally leaked. A later setSettings or
// reset replaces what the environment chose.
State& state() {
    static auto* instance = new State{BiometricSettings::fromEnvironment(), {}};
    return *instance;
}

// What the machine's reader offers now, as settings: a fingerprint sensor when fprintd answers with
// a reader, enrolled when it holds prints of this user; never a device passcode.
BiometricSettings askReader(const BiometricSettings& settings) {
    BiometricSettings found = settings;
    found.passcodeSet = false;
    switch (FprintdClient(settings.busAddress).availability()) {
        case FprintdClient::Availability::available:
            found.type = LABiometryType::fingerprint;
            found.enrolled = true;
            break;
        case FprintdClient::Availability::notEnrolled:
            found.type = LABiometryType::fingerprint;
            found.enrolled = false;
            break;
        case FprintdClient::Availability::noService:
        case FprintdClient::Availability::noDevice:
            found.type = LABiometryType::none;
            found.enrolled = false;
            break;
    }
    return found;
}

// Names written to the service log; cancel and any out-of-range value both log as "cancel".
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

// The dimmed cover that holds the panel; Escape answers as the Cancel button does.
class PromptCover : public View {
  public:
    // Stores the cancel action so Escape triggers it; the cover itself spans the whole window.
    PromptCover(const Rect& frame, std::function<void()> cancel) : View(frame), cancel_(std::move(cancel)) {}
    std::vector<KeyCommand> keyCommands() override {
        return {{keyInputEscape, keyModifierNone, [cancel = cancel_](Responder&) { cancel(); }}};
    }

  private:
    std::function<void()> cancel_;
};

}  // namespace

// Forces passcodeSet to false, because the reader path has no device passcode to fall back on.
// type and enrolled keep their defaults here; askReader overwrites them on each check.
BiometricSettings BiometricSettings::system(std::optional<std::string> busAddress) {
    BiometricSettings settings;
    settings.source = BiometricSource::system;
    settings.passcodeSet = false;
    settings.busAddress = std::move(busAddress);
    return settings;
}

// Any value other than the three recognised ones, including unset, selects the machine's reader.
// "simulated" gives the default fields: a fingerprint sensor, enrolled, with a passcode.
BiometricSettings BiometricSettings::fromEnvironment() {
    const char* env = std::getenv("KAVRO_BIOMETRY");
    const std::string_view kind = env ? env : "";
    if (kind == "none")
        return {.type = LABiometryType::none, .enrolled = false, .passcodeSet = false};
    if (kind == "simulated")
        return {};
    if (kind == "simulated-face")
        return {.type = LABiometryType::face};
    return system();
}

// Codes outside the listed cases fall through to the invalid-context error, so make always returns
// a described error.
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

// Restores the default, simulated settings, not the environment's choice, so tests start from a
// known state.
void LAContext::reset() {
    state().settings = BiometricSettings{};
    state().script.clear();
}

LAContext::LAContext() = default;

LAContext::~LAContext() = default;

// With the system source, fprintd is queried on every call, so the answer follows the reader as it
// is now. biometryType_ is recorded even when the check fails.
bool LAContext::canEvaluatePolicy(LAPolicy policy, LAError* error) {
    const auto& configured = state().settings;
    const auto s = configured.source == BiometricSource::system ? askReader(configured) : configured;
    biometryType_ = s.type;
    std::optional<LAErrorCode> problem;
    // Checks run in priority order: invalidation first. For the device-owner policy, a missing
    // passcode matters only when biometrics are also unusable. For the biometrics policy, no
    // sensor is reported before not enrolled. Example: a system source reporting notEnrolled,
    // asked for deviceOwnerAuthentication, gives passcodeNotSet, because system settings never
    // have a passcode.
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
    // A null error pointer is allowed; only the boolean result is returned then.
    if (problem && error) {
        *error = LAError::make(*problem);
    }
    return !problem;
}

// The reply is stored before any checks, so even an immediate refusal is delivered through
// finish() on the main queue rather than synchronously.
void LAContext::evaluatePolicy(LAPolicy policy, const std::string& localizedReason, Reply reply) {
    ServiceLog::record("biometrics", "evaluate", std::to_string(static_cast<int>(policy)));
    if (pending_) {
        // One evaluation at a time: the earlier one ends as if interrupted.
        finish(false, LAError::make(LAErrorCode::systemCancel));
    }
    pending_ = std::move(reply);
    // Each evaluation gets a new number; reader callbacks compare against it to ignore answers
    // meant for an earlier evaluation.
    ++evaluation_;
    LAError error;
    if (!canEvaluatePolicy(policy, &error)) {
        finish(false, error);
        return;
    }
    const auto settings = state().settings;
    // The reader is started even when there is no key window, so a fingerprint can still decide
    // the check without any prompt on screen.
    if (settings.source == BiometricSource::system) {
        if (auto window = ServiceHost::keyWindow())
            showPrompt(window, localizedReason, false);
        verifyWithReader(settings);
        return;
    }
    if (auto window = ServiceHost::keyWindow()) {
        showPrompt(window, localizedReason, true);
        return;
    }
    // Reached only for the simulated source without a window: an empty script ends the check as
    // systemCancel instead of leaving the reply waiting forever.
    if (state().script.empty()) {
        finish(false, LAError::make(LAErrorCode::systemCancel));
        return;
    }
    auto next = state().script.front();
    state().script.pop_front();
    answer(next);
}

// The client is created once and reused; later evaluations reuse it even if setSettings has since
// changed the bus address.
void LAContext::verifyWithReader(const BiometricSettings& settings) {
    if (!reader_)
        reader_ = std::make_unique<FprintdClient>(settings.busAddress);
    // The callback captures a weak reference and the evaluation number, so a destroyed context or
    // a superseded evaluation drops the outcome.
    std::weak_ptr<LAContext> weak = weak_from_this();
    const auto evaluation = evaluation_;
    reader_->verify([weak, evaluation](FprintdClient::Outcome outcome) {
        auto self = weak.lock();
        // A later evaluation, a cancel or an invalidation has answered this one already.
        if (!self || self->evaluation_ != evaluation || !self->pending_)
            return;
        ServiceLog::record("biometrics", "reader", std::to_string(static_cast<int>(outcome)));
        switch (outcome) {
            case FprintdClient::Outcome::match:
                self->finish(true, std::nullopt);
                break;
            case FprintdClient::Outcome::noMatch:
                self->finish(false, LAError::make(LAErrorCode::authenticationFailed));
                break;
            case FprintdClient::Outcome::unavailable:
                self->finish(false, LAError::make(LAErrorCode::biometryNotAvailable));
                break;
            case FprintdClient::Outcome::cancelled:
                self->finish(false, LAError::make(LAErrorCode::systemCancel));
                break;
        }
    });
}

// The flag is set before finishing, so any later canEvaluatePolicy or evaluatePolicy fails with
// invalidContext. The reader is stopped whether or not an evaluation is running.
void LAContext::invalidate() {
    invalidated_ = true;
    ServiceLog::record("biometrics", "invalidate");
    if (reader_)
        reader_->cancel();
    if (pending_) {
        finish(false, LAError::make(LAErrorCode::appCancel));
    }
}

// Prompt buttons, Escape and scripted answers all arrive here. Stopping the reader keeps it from
// also answering the evaluation that this answer has just decided.
void LAContext::answer(BiometricAnswer answer) {
    ServiceLog::record("biometrics", "answer", answerName(answer));
    if (reader_)
        reader_->cancel();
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

// Can run when nothing is pending, for example a second answer; it then only removes any prompt.
// The reply is taken out of pending_ before it is posted, so each evaluation replies once.
void LAContext::finish(bool success, std::optional<LAError> error) {
    if (prompt_) {
        prompt_->removeFromSuperview();
        prompt_.reset();
    }
    auto reply = std::move(pending_);
    pending_ = nullptr;
    if (reply) {
        // Posting asynchronously means a caller never receives its reply inside evaluatePolicy,
        // and may start a new evaluation from within the reply.
        RunLoop::main().async([reply = std::move(reply), success, error] { reply(success, error); });
    }
}

// Only the cover is stored in prompt_; finish() removes the whole cover together with the panel it
// contains.
void LAContext::showPrompt(const std::shared_ptr<View>& window, const std::string& reason, bool simulated) {
    // A dimmed cover keeps touches from the screen below while the panel asks.
    std::weak_ptr<LAContext> weak = weak_from_this();
    auto cover = std::make_shared<PromptCover>(window->bounds(), [weak] {
        if (auto self = weak.lock()) {
            self->answer(BiometricAnswer::cancel);
        }
    });
    // Black at 40% opacity.
    cover->setBackgroundColor(Color::fromWhite(0, 0.4));
    const double width = 280;
    const double height = 150;
    // Centres the 280×150 panel; a window narrower than 280 gives a negative x, pushing the panel
    // partly off screen.
    auto panel = std::make_shared<View>(Rect{(window->bounds().width() - width) / 2,
                                             (window->bounds().height() - height) / 2, width, height});
    panel->setBackgroundColor(Color::whiteColor());
    panel->layer().cornerRadius = 12;
    cover->addSubview(panel);

    auto title = std::make_shared<Label>(Rect{16, 14, width - 32, 22});
    title->setFont(Font::boldSystemFont(16));
    title->setTextAlignment(TextAlignment::center);
    title->setText(
        systemText(state().settings.type == LABiometryType::face ? "Face check" : "Fingerprint check"));
    panel->addSubview(title);
    auto message = std::make_shared<Label>(Rect{16, 40, width - 32, 50});
    message->setFont(Font::systemFont(13));
    message->setTextAlignment(TextAlignment::center);
    message->setNumberOfLines(3);
    message->setText(simulated ? reason : reason + "\n" + systemText("Touch the fingerprint reader."));
    panel->addSubview(message);

    std::vector<std::pair<const char*, BiometricAnswer>> buttons{{"Cancel", BiometricAnswer::cancel}};
    if (simulated)
        buttons = {{"Succeed", BiometricAnswer::succeed},
                   {"Fail", BiometricAnswer::fail},
                   {"Cancel", BiometricAnswer::cancel}};
    // Divides the panel width evenly, with 10-point gaps around each button. With three buttons
    // that gives (280 − 40) / 3 = 80, placed at x = 10, 100 and 190. A lone Cancel button gets
    // (280 − 20) / 1 = 260.
    const double buttonWidth = (width - 10 * (buttons.size() + 1)) / buttons.size();
    double x = 10;
    for (const auto& [text, kind] : buttons) {
        auto button = std::make_shared<Button>(Rect{x, height - 50, buttonWidth, 40}, ButtonType::system);
        button->setTitle(systemText(text), ControlState::normal);
        BiometricAnswer chosen = kind;
        button->addAction(
            [weak, chosen](Control&, const Event*) {
                if (auto self = weak.lock()) {
                    self->answer(chosen);
                }
            },
            ControlEvent::touchUpInside);
        panel->addSubview(button);
        x += buttonWidth + 10;
    }
    // The cover is added last, so it sits above everything already in the window.
    window->addSubview(cover);
    prompt_ = cover;
}

}  // namespace ui
