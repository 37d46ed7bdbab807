#pragma once

#include <memory>
#include <optional>
#include <string>

#include "entity/CommonAPIModel.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TextView.h"
#include "ui/base/BaseVC.h"

class RP_DptGrp_R;
class RP_DptUser_R;

// The note composer in the least form the organisation chart needs until the note screens are
// built: it keeps the text and receivers the opener sets and shows them.
class SendNoteViewController : public BaseVC {
  public:
    // What the storyboard "Note" gives for the identifier "SendNoteViewController".
    static std::shared_ptr<SendNoteViewController> instantiate();

    std::string content;
    std::optional<entity::ModelList<RP_DptUser_R>> toMemberList;
    std::optional<entity::ModelList<RP_DptGrp_R>> toGrpList;

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> toLabel;
    std::shared_ptr<ui::TextView> contentView;

    // "name, name, department" of the receivers.
    std::string receiversText() const;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
};
