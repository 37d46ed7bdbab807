#pragma once

#include <functional>
#include <memory>

namespace ui {

class Control;
class Responder;
class View;

// Who has the keys while modal layers are up: presented alerts, sheets and screens, and popups or
// drop-down panels laid over a screen. On a desktop a layer takes the keys when it comes up, from
// whoever outside it has them or, when nobody has, from the field that had them last, so nothing
// typed reaches a field below it; when it goes they go back there (if that field is still shown and
// can take them), as the platform gives the first responder back when a presented controller goes.
// Without a hardware keyboard nothing changes hands: a field keeps its on-screen keyboard.
class ModalKeys {
  public:
    // `layer` has come up. `holder` (the layer itself, say) takes the keys and answers them with its
    // key commands; without one the keys only leave the field below.
    static void layerDidAppear(const std::shared_ptr<View>& layer,
                               const std::shared_ptr<Responder>& holder = nullptr);
    // A layer with no key handling of its own (a drop-down panel): while it has the keys, Escape
    // runs `escape`, which closes it.
    static void layerDidAppear(const std::shared_ptr<View>& layer, std::function<void()> escape);
    // `layer` has gone. The topmost layer gives the keys back; one below hands what it would give
    // back to the layer above that took the keys from it.
    static void layerDidDisappear(const View& layer);

    // What is in front in the key window: the topmost view laid on it that takes part in the keys
    // (a controller's view, a cover that answers keys itself, a view holding the first responder;
    // overlays, banners and pills above it let the keys pass), or the topmost layer up within it.
    struct Front {
        std::shared_ptr<View> view;
        // The layer's holder where it has one, else the view; while nobody has the keys, the view
        // of the screen shown innermost in it (a navigation's top screen, a tab's page), whose
        // chain of responders leads back through the view.
        std::shared_ptr<Responder> responder;
    };
    static Front front();

    // `back` is a screen's "<", and `goBack` what a tap on it does (a control's own actions where
    // none is given). An Escape nobody takes goes back as the "<" of the innermost screen in front
    // that shows one, unless that screen holds typed text (a composer's).
    static void goesBackOnEscape(const std::shared_ptr<Control>& back);
    static void goesBackOnEscape(const std::shared_ptr<View>& back, std::function<void()> goBack);
    // The Escape above; false where no "<" shows in front or its screen holds typed text.
    static bool escapeGoesBack();
};

}  // namespace ui
