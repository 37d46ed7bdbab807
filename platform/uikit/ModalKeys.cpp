#include "platform/uikit/ModalKeys.h"

#include <algorithm>
#include <vector>

#include "platform/uikit/Application.h"
#include "platform/uikit/Composer.h"
#include "platform/uikit/Control.h"
#include "platform/uikit/FocusChain.h"
#include "platform/uikit/Keyboard.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/TextView.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

namespace ui {

namespace {

// Holds the keys for a layer that has no key handling of its own; the keys stop here, so none
// reaches the screen below the layer.
class EscapeHolder : public Responder {
  public:
    explicit EscapeHolder(std::function<void()> escape) : escape_(std::move(escape)) {}
    bool canBecomeFirstResponder() const override { return true; }
    std::vector<KeyCommand> keyCommands() override {
        return {{keyInputEscape, keyModifierNone, [escape = escape_](Responder&) { escape(); }}};
    }

  private:
    std::function<void()> escape_;
};

struct ModalLayer {
    std::weak_ptr<View> view;
    std::weak_ptr<Responder> holder;
    // The holder made for a layer without key handling of its own.
    std::shared_ptr<Responder> ownHolder;
    std::weak_ptr<Responder> keysBefore;
};

// Lowest first, in the order they came up.
std::vector<ModalLayer>& modalLayers() {
    static std::vector<ModalLayer> all;
    return all;
}

void forgetGoneLayers() {
    std::erase_if(modalLayers(), [](const ModalLayer& l) { return l.view.expired(); });
}

bool isInsideLayer(const Responder& responder, const View& layer) {
    if (const auto* view = dynamic_cast<const View*>(&responder)) {
        return view->isDescendantOf(&layer);
    }
    if (const auto* controller = dynamic_cast<const ViewController*>(&responder)) {
        auto view = controller->viewIfLoaded();
        return view && view->isDescendantOf(&layer);
    }
    // The holder of a layer is inside what holds that layer's view.
    for (const auto& l : modalLayers()) {
        if (l.holder.lock().get() == &responder) {
            auto view = l.view.lock();
            return view && view->isDescendantOf(&layer);
        }
    }
    return false;
}

// Shown and touchable up to its window, as a field a person could click.
bool canTakeKeysBack(const View& view) {
    if (const auto* control = dynamic_cast<const Control*>(&view); control && !control->isEnabled()) {
        return false;
    }
    for (const View* v = &view; v; v = v->superviewPointer()) {
        if (v->isHidden() || v->alpha() <= 0.01 || !v->isUserInteractionEnabled()) {
            return false;
        }
    }
    return view.window() != nullptr;
}

// The field takes the keys with its caret where the person left it, not at the end of its text.
template <class Field>
bool focusKeepingCaret(Field& field) {
    const auto caret = field.selectedRange();
    const bool took = FocusChain::focus(field);
    if (took) {
        field.setSelectedRange(caret);
    }
    return took;
}

bool focusKeepingCaret(View& view) {
    if (auto* text = dynamic_cast<TextView*>(&view)) {
        return focusKeepingCaret(*text);
    }
    if (auto* field = dynamic_cast<TextField*>(&view)) {
        return focusKeepingCaret(*field);
    }
    return FocusChain::focus(view);
}

void giveKeysBack(const std::shared_ptr<Responder>& before) {
    // Whoever took the keys meanwhile (the layer's action focused a field) keeps them.
    if (!before || Responder::currentFirstResponder()) {
        return;
    }
    if (auto view = std::dynamic_pointer_cast<View>(before)) {
        if (canTakeKeysBack(*view)) {
            focusKeepingCaret(*view);
        }
        return;
    }
    before->becomeFirstResponder();
}

void addLayer(const std::shared_ptr<View>& layer, const std::shared_ptr<Responder>& holder,
              std::shared_ptr<Responder> ownHolder) {
    forgetGoneLayers();
    auto& all = modalLayers();
    if (std::any_of(all.begin(), all.end(), [&](const ModalLayer& l) { return l.view.lock() == layer; })) {
        return;
    }
    auto current = Responder::currentFirstResponder();
    std::shared_ptr<Responder> before;
    if (current && !isInsideLayer(*current, *layer)) {
        before = current;
    } else if (auto last = Responder::lastTextInput(); last && !isInsideLayer(*last, *layer)) {
        // A field that gave up the keys on its way here (a tap beside it, a sign-in started from
        // it) is where they were.
        before = last;
    }
    all.push_back({layer, holder, std::move(ownHolder), before});
    if (holder && holder->becomeFirstResponder()) {
        return;
    }
    if (current && !isInsideLayer(*current, *layer)) {
        current->resignFirstResponder();
    }
}

// Up and not hidden within `container` (a child's view within its parent's).
bool isShownWithin(const View& view, const View& container) {
    for (const View* v = &view; v; v = v->superviewPointer()) {
        if (v == &container) {
            return true;
        }
        if (v->isHidden() || v->alpha() <= 0.01) {
            return false;
        }
    }
    return false;
}

// The screen shown innermost in `view`: a navigation's top screen, a tab's page, a sheet's content,
// followed down from the controller that owns `view` as long as a child has appeared within it.
std::shared_ptr<View> shownScreen(const std::shared_ptr<View>& view) {
    auto controller = std::dynamic_pointer_cast<ViewController>(view->owningResponder());
    auto shown = view;
    while (controller) {
        std::shared_ptr<ViewController> inner;
        for (const auto& child : controller->children()) {
            auto childView = child->viewIfLoaded();
            if (childView && child->isVisible() && isShownWithin(*childView, *shown)) {
                inner = child;
            }
        }
        if (!inner) {
            break;
        }
        controller = inner;
        shown = inner->viewIfLoaded();
    }
    return shown;
}

struct BackButton {
    std::weak_ptr<View> view;
    std::function<void()> goBack;
};

// In the order they were made.
std::vector<BackButton>& backButtons() {
    static std::vector<BackButton> all;
    return all;
}

// The "<" shown within `screen`, the one made last where several show.
const BackButton* backShownIn(const View& screen) {
    const auto& all = backButtons();
    for (auto b = all.rbegin(); b != all.rend(); ++b) {
        auto view = b->view.lock();
        if (view && view->isDescendantOf(&screen) && canTakeKeysBack(*view)) {
            return &*b;
        }
    }
    return nullptr;
}

// Whether the screen owning `view`, or one it lies within up to `outer`, holds typed text.
bool holdsTypedText(const View& view, const View& outer) {
    for (const View* v = &view; v; v = v->superviewPointer()) {
        if (const auto* composer = dynamic_cast<const Composer*>(v->owningResponder().get());
            composer && composer->holdsTypedText()) {
            return true;
        }
        if (v == &outer) {
            break;
        }
    }
    return false;
}

}  // namespace

void ModalKeys::goesBackOnEscape(const std::shared_ptr<Control>& back) {
    std::weak_ptr<Control> weak = back;
    goesBackOnEscape(back, [weak] {
        if (auto control = weak.lock()) {
            control->sendActions(ControlEvent::touchUpInside);
        }
    });
}

void ModalKeys::goesBackOnEscape(const std::shared_ptr<View>& back, std::function<void()> goBack) {
    auto& all = backButtons();
    std::erase_if(all, [](const BackButton& b) { return b.view.expired(); });
    if (back && goBack) {
        all.push_back({back, std::move(goBack)});
    }
}

bool ModalKeys::escapeGoesBack() {
    const auto shown = front().view;
    if (!shown) {
        return false;
    }
    // From the screen shown innermost out to the one in front, the first that shows a "<".
    for (View* level = shownScreen(shown).get(); level; level = level->superviewPointer()) {
        const bool screen = level->owningResponder() || level == shown.get();
        if (const auto* back = screen ? backShownIn(*level) : nullptr) {
            auto view = back->view.lock();
            if (holdsTypedText(*view, *shown)) {
                return false;
            }
            // Going back may drop the last hold on the "<" and its action.
            auto goBack = back->goBack;
            goBack();
            return true;
        }
        if (level == shown.get()) {
            break;
        }
    }
    return false;
}

void ModalKeys::layerDidAppear(const std::shared_ptr<View>& layer, const std::shared_ptr<Responder>& holder) {
    if (!layer || !Keyboard::shared().isHardwareKeyboardAttached()) {
        return;
    }
    addLayer(layer, holder, nullptr);
}

void ModalKeys::layerDidAppear(const std::shared_ptr<View>& layer, std::function<void()> escape) {
    if (!layer || !Keyboard::shared().isHardwareKeyboardAttached()) {
        return;
    }
    auto holder = std::make_shared<EscapeHolder>(std::move(escape));
    addLayer(layer, holder, holder);
}

void ModalKeys::layerDidDisappear(const View& layer) {
    auto& all = modalLayers();
    auto it = std::find_if(all.begin(), all.end(),
                           [&](const ModalLayer& l) { return l.view.lock().get() == &layer; });
    if (it == all.end()) {
        return;
    }
    const bool topmost = std::none_of(std::next(it), all.end(), [](const ModalLayer& l) {
        auto view = l.view.lock();
        return view && view->window();
    });
    auto before = it->keysBefore.lock();
    auto holder = it->holder.lock();
    auto ownHolder = std::move(it->ownHolder);
    all.erase(it);
    if (ownHolder) {
        ownHolder->resignFirstResponder();
    }
    if (topmost) {
        giveKeysBack(before);
        return;
    }
    for (auto& above : all) {
        auto took = above.keysBefore.lock();
        if (took && (took == holder || isInsideLayer(*took, layer))) {
            above.keysBefore = before;
        }
    }
}

ModalKeys::Front ModalKeys::front() {
    const auto& application = Application::shared();
    auto window = application ? application->keyWindow() : nullptr;
    if (!window) {
        return {};
    }
    // What takes no part in the keys (an overlay, a banner, a pill) lets them pass.
    const auto first = std::dynamic_pointer_cast<View>(Responder::currentFirstResponder());
    const auto& views = window->subviews();
    auto screen = std::find_if(views.rbegin(), views.rend(), [&](const auto& v) {
        return !v->isHidden() && (v->owningResponder() || !v->keyCommands().empty() ||
                                  (first && first->isDescendantOf(v.get())));
    });
    if (screen == views.rend()) {
        return {};
    }
    // While nobody has the keys, the screen shown innermost answers them, as a pushed "<" screen
    // would if a field of its own had them; a field elsewhere keeps its own Escape.
    const bool keysFree = !Responder::currentFirstResponder();
    const auto answering = [keysFree](const std::shared_ptr<View>& view) -> std::shared_ptr<Responder> {
        return keysFree ? shownScreen(view) : view;
    };
    const auto& all = modalLayers();
    for (auto l = all.rbegin(); l != all.rend(); ++l) {
        auto view = l->view.lock();
        if (view && !view->isHidden() && view->isDescendantOf(screen->get())) {
            auto holder = l->holder.lock();
            return {view, holder ? holder : answering(view)};
        }
    }
    return {*screen, answering(*screen)};
}

}  // namespace ui
