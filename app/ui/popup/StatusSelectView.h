#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"

// Receives the presence code chosen in the presence chooser.
class SelectStatusDelegate {
  public:
    virtual ~SelectStatusDelegate() = default;
    virtual void requestSetMyStatus(int code) = 0;
};

// The drop-down panel of seven presence choices that the favourites tab opens under the user's own
// row. It reports the chosen code and neither sends nor closes anything itself.
class StatusSelectView : public ui::View {
  public:
    static constexpr double panelWidth = 130;
    static constexpr double panelHeight = 235;

    StatusSelectView();

    static std::shared_ptr<StatusSelectView> loadFromNib();
    virtual void updateCurrentStatus();
    virtual void selectStatus(const ui::View& sender);
    void onClickStatus(const ui::View& sender) { selectStatus(sender); }

    // The presence code of a choice button's tag (1 to 7), none for any other tag.
    static std::optional<int> codeOfTag(int tag);
    // The label that shows a presence code, none for codes without a choice.
    std::shared_ptr<ui::Label> labelOfCode(int code) const;

    void layoutSubviews() override;

    std::shared_ptr<ui::Label> lblOnline;
    std::shared_ptr<ui::Label> lblOut;
    std::shared_ptr<ui::Label> lblBusy;
    std::shared_ptr<ui::Label> lblMeeting;
    std::shared_ptr<ui::Label> lblLunch;
    std::shared_ptr<ui::Label> lblRemote;
    std::shared_ptr<ui::Label> lblVacation;
    std::optional<int> currentStatus;
    std::shared_ptr<SelectStatusDelegate> delegate;

    // The seven choice buttons, tags 1 to 7 in screen order.
    std::array<std::shared_ptr<ui::Button>, 7> buttons;
};
