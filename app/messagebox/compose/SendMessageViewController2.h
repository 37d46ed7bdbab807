#pragma once

#include <memory>
#include <optional>
#include <string>

#include "messagebox/SendMessageViewController.h"

// The second composer: one list of receivers split into TO and CC by `dicTOorCC` and edited in the
// receiver list (from either bar), one camera picture at a time, and a plain-text body. Sending is
// the first composer's exchange.
class SendMessageViewController2 : public SendMessageViewController {
  public:
    SendMessageViewController2();

    // Per user id: true TO, false CC; a user it does not name, or every user without it, is TO.
    std::optional<TOorCCMap> dicTOorCC;
    // Beside the picture bar's clear button; it does nothing.
    std::shared_ptr<ui::Button> imgDetailButton;

    // The users of `__users` on one side of the map, in order.
    entity::ModelList<RP_DptUser_R> receivers(bool to) const;
    virtual void openReceiverList();
    virtual void takeCameraImage(ui::ImagePickerController& picker, const ui::ImagePickerInfo& info);

    std::string getToReceiverNames() override;
    std::string getCcReceiverNames() override;
    std::string getToUserIdList() override;
    std::string getCcUserIdList() override;
    std::optional<std::string> getToGroupIdList() override { return std::nullopt; }
    std::optional<std::string> getCcGroupIdList() override { return std::nullopt; }
    void openToReceiverPicker() override { openReceiverList(); }
    void openCcReceiverPicker() override { openReceiverList(); }
    void updateReceivers(const std::optional<ReceiverList>& users,
                         const std::optional<ReceiverList>& delUsers,
                         const std::optional<TOorCCMap>& dicTOorCC) override;
    void didFinishPickingMediaWithInfo(ui::ImagePickerController& picker,
                                       const ui::ImagePickerInfo& info) override {
        takeCameraImage(picker, info);
    }

  protected:
    void fillBody(RP_SendMessage_S& request, const std::string& text) override;
};
