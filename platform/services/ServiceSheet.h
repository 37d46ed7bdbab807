#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/uikit/ScrollView.h"
#include "platform/uikit/View.h"

namespace ui {

class TextView;

// The plain pieces of the small screens the services show on the desktop (pickers, composers,
// browser): a bar with a title and up to two buttons, a list of tappable rows, and a composer. The
// texts are shown as given: the sheets pass their own words through systemText.
struct ServiceSheet {
    using Action = std::function<void()>;
    static constexpr double barHeight = 50;
    static constexpr double rowHeight = 44;
    static constexpr double headerHeight = 36;

    // Calls `call` (a member function or a callable taking T&) on `owner` while it lives, so a
    // sheet's buttons never keep their screen alive.
    template <class T, class Call>
    static Action whileAlive(const std::shared_ptr<T>& owner, Call call) {
        return [weak = std::weak_ptr<T>(owner), call = std::move(call)] {
            if (auto self = weak.lock()) {
                std::invoke(call, *self);
            }
        };
    }

    // Escape, which closes what the sheet's Cancel (or Done) button closes: `close` of the
    // controller T that offers the command.
    template <class T>
    static KeyCommand escape(void (T::*close)()) {
        return {keyInputEscape, keyModifierNone,
                [close](Responder& owner) { (static_cast<T&>(owner).*close)(); }};
    }

    // An empty title leaves out that button.
    static std::shared_ptr<View> bar(double width, const std::string& title, const std::string& leftTitle,
                                     Action left, const std::string& rightTitle = {}, Action right = {});
    static std::shared_ptr<ScrollView> list(const Rect& frame,
                                            const std::vector<std::pair<std::string, Action>>& rows);
    // A picture on offer: a tile shows it with its file name under it.
    struct Picture {
        std::filesystem::path path;
        Action action;
    };
    static constexpr double tileSide = 120;
    static constexpr double tileCaption = 20;
    // Tappable tiles, as many to a row as fit.
    static std::shared_ptr<ScrollView> grid(const Rect& frame, const std::vector<Picture>& pictures);
    // A line of grey text in the middle of the frame, where a sheet has nothing to offer.
    static std::shared_ptr<View> notice(const Rect& frame, const std::string& text);
    // Fills `root` as a composer: a "New Message" bar with Cancel and Send (in the device's
    // language), one line per header and the editable body below them (in body text), which it
    // returns.
    static std::shared_ptr<TextView> composer(View& root, const std::vector<std::string>& headers,
                                              const std::string& body, Action cancel, Action send);
    // "a, b, c", as the composers show recipients.
    static std::string commaList(const std::vector<std::string>& items);
};

}  // namespace ui
