/*
 * Builds the whole popup in the constructor inside the root layout the base controller supplies,
 * and adds the closing tap in loadView, once a shared handle to the controller exists. Each view
 * is made through its layout parameters and then added to the box, so the box's layout places it.
 * The Escape key, the outside tap and hideKeyboard all end in one animated dismiss.
 */
#include "ui/base/EditBaseViewController.h"

#include "core/AppFunc.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "ui/layout/ControlHelper.h"

namespace {

const ui::Color titleBlue = ui::Color::fromRGB255(59, 89, 152);

}  // namespace

EditBaseViewController::EditBaseViewController() {
    // An alpha of 127/255 dims the screen behind the box by about half.
    screenLayout->setBackgroundColor(ui::Color(0, 0, 0, 127.0 / 255));

    // The box is 110 high; its parameters are made first and given the box view once it exists.
    auto boxParams = screenLayout->addParamsWithHeight(110);
    boxParams->addRule(centerVertical);
    boxParams->leftMargin = 30;
    boxParams->rightMargin = 30;
    baseLayout = std::make_shared<UIRelativeLayout>();
    boxParams->baseView = baseLayout;
    baseLayout->setBackgroundColor(ui::Color::whiteColor());

    auto stripParams =
        ControlHelper::addParams(*baseLayout, false, false, false, false, matchParentSize, 50, 0, 0, 0, 0);
    titleBackView = std::make_shared<ui::View>();
    stripParams->baseView = titleBackView;
    titleBackView->setBackgroundColor(titleBlue);

    titleTextView =
        ControlHelper::createLabel(*baseLayout, false, false, false, false, true, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 50, 0, 10, 10, 0, 14);

    titleEditText = ControlHelper::createTextField(*baseLayout, false, false, false, false, false,
                                                   ui::Color::fromRGB255(128, 128, 133), std::nullopt,
                                                   matchParentSize, 35, 62, 10, 60, 0, 13, std::nullopt);
    // Return is also mapped to the check-mark button in keyCommands.
    titleEditText->traits().returnKeyType = ui::ReturnKeyType::done;

    auto lineParams =
        ControlHelper::addParams(*baseLayout, false, false, false, false, matchParentSize, 2, 97, 10, 60, 0);
    titleBottomView = std::make_shared<ui::View>();
    lineParams->baseView = titleBottomView;
    titleBottomView->setBackgroundColor(titleBlue);

    confirmButton =
        ControlHelper::createButton(*baseLayout, false, false, false, true, false, std::nullopt, std::nullopt,
                                    AppFunc::loadBundleImage("list_icon_check.png"), nullptr, nullptr,
                                    nullptr, 40, 40, 60, 0, 10, 0, 14, std::nullopt);

    // Views added later are drawn over earlier ones, so the title label lies on top of the blue
    // strip.
    screenLayout->addSubview(baseLayout);
    baseLayout->addSubview(titleBackView);
    baseLayout->addSubview(titleTextView);
    baseLayout->addSubview(titleEditText);
    baseLayout->addSubview(titleBottomView);
    baseLayout->addSubview(confirmButton);

    // The box and the field go into the list that isTouchOutsideExceptViews checks, so touches on
    // them are kept apart from touches outside.
    addExceptHideKeyboard(baseLayout);
    addExceptHideKeyboard(titleEditText);
}

void EditBaseViewController::loadView() {
    BaseViewController::loadView();
    // The tap that closes the popup needs this controller's shared handle, so it comes with the view.
    std::weak_ptr<BaseViewController> weak = sharedBase();
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) {
            self->hideKeyboard();
        }
    });
    // With this controller as delegate, gestureRecognizerShouldBegin decides whether a tap starts.
    tap->setDelegate(asGestureDelegate());
    viewIfLoaded()->addGestureRecognizer(tap);
}

std::vector<ui::KeyCommand> EditBaseViewController::keyCommands() {
    // The cast holds because these commands come from this popup's own keyCommands.
    return {{ui::keyInputEscape, ui::keyModifierNone,
             [](ui::Responder& popup) { static_cast<EditBaseViewController&>(popup).hideKeyboard(); }},
            {ui::keyInputReturn, ui::keyModifierNone, [](ui::Responder& popup) {
                 // Sending touch-up-inside runs whatever action a subclass gave the button, as a
                 // real tap would.
                 static_cast<EditBaseViewController&>(popup).confirmButton->sendActions(
                     ui::ControlEvent::touchUpInside);
             }}};
}

void EditBaseViewController::hideKeyboard() {
    // Closing the popup is an animated dismiss, not a keyboard change.
    dismiss(true);
}
