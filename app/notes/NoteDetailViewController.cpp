/*
 * Shows one sent or received note and lets the user reply, reply to all, forward, capture it as an
 * image or open the member side menu. viewWillAppear reads messageId, msgType and messageClass
 * from messageItem. viewDidAppear shows the loading view and calls requestReadMessage. Answers
 * then chain through handleResponse: readAnswer fills the header labels and web view and asks for
 * the receivers, receiversAnswer splits their ids into TO and CC and asks for their user records,
 * and usersAnswer builds toMemberList, ccMemberList, sendMemberInfo and receiveMembersInfo for the
 * menu and the replies. Each request remembers the messageId it was sent for, so on the reused
 * tablet detail an answer for an earlier note is dropped.
 */
#include "notes/NoteDetailViewController.h"

#include <algorithm>

#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/DataManager.h"
#include "core/LocalizedMessage.h"
#include "core/_Utils.h"
#include "entity/EntityHandler.h"
#include "frameworks/communication/LoginManager.h"
#include "notes/NoteBodyStyle.h"
#include "notes/NoteDetailRightMenuViewController.h"
#include "notes/NoteListSupport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/render/ImageRenderer.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Painter.h"
#include "platform/uikit/SwipeGestureRecognizer.h"
#include "ui/popup/LoadingView.h"

namespace {

// Each non-empty line that htmlLines emits is wrapped in this div and span, which fix the font
// family, an x-small size and black text; lineClose closes both tags.
constexpr const char* lineOpen =
    "<div><span style=\"font-family:'굴림'; font-size:x-small; color:#000000;\">";
constexpr const char* lineClose = "</span></div>";

// Returns the logged-in user's id, or an empty string when there is no app delegate, no login
// manager or no id.
std::string selfId() {
    auto app = AppDelegate::shared();
    return app && app->loginManager ? app->loginManager->getUserId().value_or("") : std::string();
}

// Returns a copy of the list with only the last member whose uID matches removed. For example, [A,
// B, A] without A gives [A, B]. With no match the copy is unchanged, and a member with no id
// matches an empty uID. std::next(it).base() turns the reverse iterator into the forward iterator
// for the same element.
entity::ModelList<RP_DptUser_R> withoutLast(const entity::ModelList<RP_DptUser_R>& list,
                                            const std::string& uID) {
    auto out = list;
    for (auto it = out.rbegin(); it != out.rend(); ++it)
        if ((*it)->uID().value_or("") == uID) {
            out.erase(std::next(it).base());
            break;
        }
    return out;
}

// Wraps each member model in a ui::Value so the list can travel in a notification payload.
ui::Value::List valueList(const entity::ModelList<RP_DptUser_R>& list) {
    ui::Value::List out;
    for (const auto& m : list)
        out.emplace_back(m);
    return out;
}

// Adds a label to the parent with a bold or regular system font and a text colour; the colour
// string must parse, because the result of fromHex is dereferenced. The caller sets the frame
// during layout.
std::shared_ptr<ui::Label> makeLabel(ui::View& parent, double size, bool bold, const char* color) {
    auto l = std::make_shared<ui::Label>();
    l->setFont(bold ? ui::Font::boldSystemFont(size) : ui::Font::systemFont(size));
    l->setTextColor(*ui::Color::fromHex(color));
    parent.addSubview(l);
    return l;
}

// Adds a system-type button with a dark 14-point title to the parent; the frame is set in
// viewDidLayoutSubviews.
std::shared_ptr<ui::Button> makeButton(ui::View& parent, const std::string& title) {
    auto b = std::make_shared<ui::Button>(ui::ButtonType::system);
    b->setTitle(title, ui::ControlState::normal);
    b->setTitleColor(*ui::Color::fromHex("333333"), ui::ControlState::normal);
    b->titleLabel()->setFont(ui::Font::systemFont(14));
    parent.addSubview(b);
    return b;
}

}  // namespace

// Splits text on '\n'. Each non-empty piece is wrapped in lineOpen and lineClose, and is
// HTML-escaped only when escape is set; each empty piece becomes "<br>". For example, "a\n\nb"
// gives div(a), <br>, div(b), and a trailing newline adds a final <br>. Empty text gives an empty
// string rather than "<br>".
std::string htmlLines(const std::string& text, bool escape) {
    std::string out;
    if (text.empty())
        return out;
    std::size_t start = 0;
    for (;;) {
        const auto end = text.find('\n', start);
        const auto piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (piece.empty())
            out += "<br>";
        else
            out += lineOpen + (escape ? ui::Text::escapingHTML(piece) : piece) + lineClose;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return out;
}

// Drops every notification observer registered with this pointer in viewDidLoad.
NoteDetailViewController::~NoteDetailViewController() {
    ui::NotificationCenter::defaultCenter().removeObserver(this);
}

// Needs the controller to already be owned by a shared_ptr, because it goes through
// shared_from_this.
std::shared_ptr<NoteDetailViewController> NoteDetailViewController::self() {
    return std::static_pointer_cast<NoteDetailViewController>(shared_from_this());
}

// Builds every subview once; all frames are set later in viewDidLayoutSubviews.
void NoteDetailViewController::viewDidLoad() {
    BaseVC::viewDidLoad();
    auto& root = *view();
    root.setBackgroundColor(ui::Color::whiteColor());
    // Actions, observers and the swipe handler hold only this weak pointer, so they never keep the
    // controller alive and do nothing once it is gone.
    std::weak_ptr<NoteDetailViewController> weak = self();
    // Turns a member function into a control action that runs only while the controller still
    // exists.
    auto on = [weak](void (NoteDetailViewController::*action)()) {
        return [weak, action](ui::Control&, const ui::Event*) {
            if (auto s = weak.lock())
                ((*s).*action)();
        };
    };

    topBarV = std::make_shared<ui::View>();
    root.addSubview(topBarV);
    backBtn = std::make_shared<ui::Button>();
    backBtn->setImage(ui::Image::named("ic_back_b"), ui::ControlState::normal);
    backBtn->addAction(on(&NoteDetailViewController::close), ui::ControlEvent::touchUpInside);
    topBarV->addSubview(backBtn);
    noteTitle = makeLabel(*topBarV, 18, true, "000000");
    noteTitle->setTextAlignment(ui::TextAlignment::center);
    // The menu button's width comes from menuBtnWidth in layout. requestReadMessage sets that
    // width to zero for class-2 notes.
    menuBtn = std::make_shared<ui::Button>();
    menuBtn->setImage(NoteListSupport::image("menu"), ui::ControlState::normal);
    menuBtn->setBackgroundColor(ui::Color::fromRGB255(0x3B, 0x59, 0x98));
    menuBtn->layer().cornerRadius = 6;
    menuBtn->addAction(on(&NoteDetailViewController::onClickMenu), ui::ControlEvent::touchUpInside);
    topBarV->addSubview(menuBtn);

    // captureV is exactly the area that captureNote renders, so anything added inside it ends up
    // in the saved image.
    captureV = std::make_shared<ui::View>();
    captureV->setBackgroundColor(ui::Color::whiteColor());
    root.addSubview(captureV);
    sendMember = makeLabel(*captureV, 16, true, "222222");
    sendNoteDate = makeLabel(*captureV, 12, false, "8B8B8B");
    // The TO-names label has a button laid over it at the same frame, so a tap on the names opens
    // the menu with TO members only.
    receiveMembersV = std::make_shared<ui::View>();
    captureV->addSubview(receiveMembersV);
    receiveMembers = makeLabel(*receiveMembersV, 13, false, "444444");
    toMemberBtn = std::make_shared<ui::Button>();
    toMemberBtn->addAction(on(&NoteDetailViewController::onClickToMember), ui::ControlEvent::touchUpInside);
    receiveMembersV->addSubview(toMemberBtn);
    ccMemberV = std::make_shared<ui::View>();
    captureV->addSubview(ccMemberV);
    ccMemebers = makeLabel(*ccMemberV, 13, false, "444444");
    ccMemberBtn = std::make_shared<ui::Button>();
    ccMemberBtn->addAction(on(&NoteDetailViewController::onClickCcMember), ui::ControlEvent::touchUpInside);
    ccMemberV->addSubview(ccMemberBtn);
    // receiveView stays hidden and is laid out with zero height.
    receiveView = std::make_shared<ui::View>();
    receiveView->setHidden(true);
    captureV->addSubview(receiveView);
    // Attachment names, one per line; numberOfLines 0 lets the label grow, and layout sizes fileV
    // to fit it.
    fileV = std::make_shared<ui::View>();
    fileV->setBackgroundColor(*ui::Color::fromHex("F5F5F5"));
    captureV->addSubview(fileV);
    fileNames = makeLabel(*fileV, 13, false, "3B5998");
    fileNames->setNumberOfLines(0);
    // The controller is both UI and navigation delegate of the web view, for
    // createWebViewWithConfiguration and didCommitNavigation below.
    webView = std::make_shared<ui::WebView>();
    webView->setUIDelegate(std::static_pointer_cast<ui::WebViewUIDelegate>(self()));
    webView->setNavigationDelegate(std::static_pointer_cast<ui::WebViewNavigationDelegate>(self()));
    webView->scrollView()->setScrollEnabled(true);
    webView->scrollView()->setBounces(false);
    captureV->addSubview(webView);

    bottomV = std::make_shared<ui::View>();
    bottomV->setBackgroundColor(*ui::Color::fromHex("F0F0F0"));
    root.addSubview(bottomV);
    // The button tags tell replyNote which reply to build: 0 replies to the sender only, 1 replies
    // to all.
    replyBtn = makeButton(*bottomV, "답장");
    replyBtn->setTag(0);
    replyAllBtn = makeButton(*bottomV, "전체답장");
    replyAllBtn->setTag(1);
    for (const auto& b : {replyBtn, replyAllBtn})
        b->addAction(
            [weak](ui::Control& sender, const ui::Event*) {
                if (auto s = weak.lock())
                    s->replyNote(sender.tag());
            },
            ui::ControlEvent::touchUpInside);
    relayBtn = makeButton(*bottomV, "전달");
    relayBtn->addAction(on(&NoteDetailViewController::forwardNote), ui::ControlEvent::touchUpInside);
    // The resend view sits over the forward button's slot. requestReadMessage hides it, and
    // resendBtn has no action attached here.
    resendBtnView = std::make_shared<ui::View>();
    bottomV->addSubview(resendBtnView);
    resendBtn = makeButton(*resendBtnView, "재전송");

    // The capture overlay is a dim top banner and a bottom bar laid over topBarV and bottomV,
    // hidden until START_NOTE_CAPTURE. Tag 1 lets layout find the hint label through viewWithTag.
    captureTopV = std::make_shared<ui::View>();
    captureTopV->setBackgroundColor(ui::Color::fromRGBA(0, 0, 0, 0.6));
    auto captureHint = makeLabel(*captureTopV, 14, false, "FFFFFF");
    captureHint->setText("화면을 캡처합니다");
    captureHint->setTextAlignment(ui::TextAlignment::center);
    captureHint->setTag(1);
    captureTopV->setHidden(true);
    root.addSubview(captureTopV);
    captureButtonV = std::make_shared<ui::View>();
    captureButtonV->setBackgroundColor(ui::Color::fromRGBA(0, 0, 0, 0.6));
    captureButtonV->setHidden(true);
    root.addSubview(captureButtonV);
    captureOkBtn = makeButton(*captureButtonV, "캡처");
    captureOkBtn->setTitleColor(ui::Color::whiteColor(), ui::ControlState::normal);
    captureOkBtn->addAction(on(&NoteDetailViewController::captureNote), ui::ControlEvent::touchUpInside);
    captureCancelBtn = makeButton(*captureButtonV, "취소");
    captureCancelBtn->setTitleColor(ui::Color::whiteColor(), ui::ControlState::normal);
    captureCancelBtn->addAction(on(&NoteDetailViewController::cancelCapture),
                                ui::ControlEvent::touchUpInside);

    // Placeholder covering the whole view when no note is chosen; its label also uses tag 1 for
    // viewWithTag in layout.
    padDefaultV = std::make_shared<ui::View>();
    padDefaultV->setBackgroundColor(*ui::Color::fromHex("F7F7F7"));
    auto placeholder = makeLabel(*padDefaultV, 15, false, "9B9B9B");
    placeholder->setText("쪽지를 선택하세요");
    placeholder->setTextAlignment(ui::TextAlignment::center);
    placeholder->setTag(1);
    padDefaultV->setHidden(true);
    root.addSubview(padDefaultV);

    auto& center = ui::NotificationCenter::defaultCenter();
    // On the tablet the detail stays on screen and only shows the placeholder; on the phone it
    // leaves the navigation stack.
    center.addObserver(this, "RELOAD_MAIN", [weak](const ui::Notification&) {
        auto s = weak.lock();
        if (!s)
            return;
        if (NoteListSupport::isPad()) {
            s->padDefaultV->setHidden(false);
        } else if (auto navigation = s->navigationController()) {
            navigation->popViewController(true);
        }
    });
    center.addObserver(this, "START_NOTE_CAPTURE", [weak](const ui::Notification&) {
        if (auto s = weak.lock()) {
            s->captureTopV->setHidden(false);
            s->captureButtonV->setHidden(false);
        }
    });
    // The placeholder shows whenever tabType holds an int32, whatever its value (0 included); a
    // missing or non-integer tabType changes nothing.
    center.addObserver(this, "CHANGE_NOTE_TAB", [weak](const ui::Notification& n) {
        auto s = weak.lock();
        const auto* tab = n.value("tabType");
        if (s && tab && tab->asInt32())
            s->padDefaultV->setHidden(false);
    });
    // A right swipe anywhere on the view leaves the note through handleSwipe.
    auto swipe = std::make_shared<ui::SwipeGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto s = weak.lock())
            s->handleSwipe();
    });
    swipe->setDirection(ui::swipeDirectionRight);
    root.addGestureRecognizer(swipe);
}

void NoteDetailViewController::viewWillAppear(bool animated) {
    BaseVC::viewWillAppear(animated);
    parseMessageItem();
}

// Loading is shown before the request. requestReadMessage hides it at once when there is no note,
// and otherwise the first answer in handleResponse hides it.
void NoteDetailViewController::viewDidAppear(bool animated) {
    BaseVC::viewDidAppear(animated);
    showLoading();
    requestReadMessage();
}

// Stacks the header rows from a running y. The sender row is at 8, the date at 32, the TO row at
// 56 and the CC row at 78, and y reaches 100 only when CC is shown. The files block is 0 high when
// hidden or empty, otherwise max(20, fitted height) + 12; a fitted 36 gives 48 and a fitted 10
// gives 32. The web view takes whatever height of captureV is left.
void NoteDetailViewController::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    const auto b = view()->bounds();
    const double w = b.width();
    const double top = 0.0;
    const double bottomInset = 0.0;
    topBarV->setFrame({0, top, w, 50});
    backBtn->setFrame({4, 5, 40, 40});
    // menuBtnWidth of 0 collapses the menu button, while noteTitle keeps its fixed inset either
    // way.
    menuBtn->setFrame({w - menuBtnWidth - 8, 5, menuBtnWidth, 40});
    noteTitle->setFrame({50, 0, w - 100, 50});
    bottomV->setFrame({0, b.height() - 50 - bottomInset, w, 50 + bottomInset});
    const double third = w / 3;
    replyBtn->setFrame({0, 0, third, 50});
    replyAllBtn->setFrame({third, 0, third, 50});
    relayBtn->setFrame({third * 2, 0, third, 50});
    resendBtnView->setFrame({third * 2, 0, third, 50});
    resendBtn->setFrame({0, 0, third, 50});
    const double contentTop = top + 50;
    captureV->setFrame({0, contentTop, w, bottomV->frame().minY() - contentTop});
    double y = 8;
    sendMember->setFrame({16, y, w - 32, 22});
    y += 24;
    sendNoteDate->setFrame({16, y, w - 32, 18});
    y += 24;
    receiveMembersV->setFrame({16, y, w - 32, 20});
    receiveMembers->setFrame({0, 0, w - 32, 20});
    toMemberBtn->setFrame({0, 0, w - 32, 20});
    y += 22;
    ccMemberV->setFrame({16, y, w - 32, ccMemberV->isHidden() ? 0.0 : 20.0});
    ccMemebers->setFrame({0, 0, w - 32, 20});
    ccMemberBtn->setFrame({0, 0, w - 32, 20});
    if (!ccMemberV->isHidden())
        y += 22;
    receiveView->setFrame({16, y, w - 32, 0});
    const double fileHeight = fileV->isHidden() || fileNames->text().empty()
                                  ? 0
                                  : std::max(20.0, fileNames->sizeThatFits({w - 48, 1000}).height) + 12;
    fileV->setFrame({16, y + 4, w - 32, fileHeight});
    fileNames->setFrame({8, 6, w - 48, std::max(0.0, fileHeight - 12)});
    y += fileHeight + 10;
    webView->setFrame({8, y, w - 16, std::max(0.0, captureV->frame().height() - y)});
    captureTopV->setFrame({0, top, w, 50});
    captureTopV->viewWithTag(1)->setFrame({0, 0, w, 50});
    // The capture bar takes bottomV's frame so it covers the reply buttons while capturing.
    captureButtonV->setFrame(bottomV->frame());
    captureOkBtn->setFrame({0, 0, w / 2, 50});
    captureCancelBtn->setFrame({w / 2, 0, w / 2, 50});
    padDefaultV->setFrame(b);
    padDefaultV->viewWithTag(1)->setFrame({0, 0, w, b.height()});
}

// Reads messageId, recvType and messageClass from messageItem; a value that is not an integer also
// leaves its field unchanged.
void NoteDetailViewController::parseMessageItem() {
    if (messageItem.empty())
        return;
    auto value = [this](const char* key) -> const ui::Value* {
        auto it = messageItem.find(key);
        return it == messageItem.end() ? nullptr : &it->second;
    };
    // A missing key leaves the field as it was.
    if (const auto* id = value("messageId"); id && id->asInt64())
        messageId = *id->asInt64();
    if (const auto* type = value("recvType"); type && type->asInt32())
        msgType = *type->asInt32();
    if (const auto* cls = value("messageClass"); cls && cls->asInt32())
        messageClass = *cls->asInt32();
}

// loadViewIfNeeded makes sure the subviews touched below exist even if the view has not loaded
// yet.
void NoteDetailViewController::requestReadMessage() {
    loadViewIfNeeded();
    // Only the tablet reuses one detail for many notes, so only there is the previous note's state
    // cleared and messageItem parsed again. On the phone the lists are left as they are.
    if (NoteListSupport::isPad()) {
        receiveMemberInfoList.clear();
        receiveMembersInfo.clear();
        toMemberList.clear();
        ccMemberList.clear();
        receiveTOUserIds.clear();
        receiveCCUserIds.clear();
        sendMemberInfo.reset();
        readMsg.reset();
        sndId.clear();
        parseMessageItem();
    }
    padDefaultV->setHidden(true);
    // msgType 1 is titled as a sent note and 2 as a received note; any other type shows the
    // placeholder. For received class-2 notes the files and CC rows are hidden, and the menu is
    // hidden for class 2 of any type.
    if (msgType == 1) {
        noteTitle->setText("보낸 쪽지");
        receiveView->setHidden(true);
    } else if (msgType == 2) {
        noteTitle->setText("받은 쪽지");
        receiveView->setHidden(true);
        const bool notice = messageClass == 2;
        fileV->setHidden(notice);
        ccMemberV->setHidden(notice);
    } else {
        padDefaultV->setHidden(false);
    }
    menuBtn->setHidden(messageClass == 2);
    menuBtnWidth = messageClass == 2 ? 0 : menuWidth;
    resendBtn->setHidden(true);
    resendBtnView->setHidden(true);
    // Hidden flags change row heights in viewDidLayoutSubviews, so a new layout pass is requested.
    view()->setNeedsLayout();
    // No note chosen yet (the tablet's placeholder): nothing to read.
    if (messageId == 0) {
        padDefaultV->setHidden(false);
        hideLoading();
        return;
    }
    // Asks for the full note; if the body cannot be turned into JSON, "{}" is sent instead.
    RP_ReadMessage_S body;
    body.setMsgID(messageId);
    body.setIsFull(1);
    send("readMessage", EntityHandler::forClass<RP_ReadMessage_S>().convertToJson(body).value_or("{}"));
}

// Captures messageId as it is now, so handleResponse can tell whether the answer still belongs to
// the shown note. If the controller is gone, the answer only hides the loading view.
void NoteDetailViewController::send(const std::string& key, const std::string& body) {
    std::weak_ptr<NoteDetailViewController> weak = self();
    const auto askedFor = messageId;
    NoteListSupport::send(
        std::make_shared<NoteAnswer>(
            [weak, askedFor](std::int32_t status, const std::optional<std::string>& code,
                             const std::optional<std::string>& data, const std::string& key) {
                if (auto s = weak.lock())
                    s->handleResponse(status, code, data, key, askedFor);
                else
                    hideLoading();
            }),
        key, body);
}

// Loading is hidden for every answer, including setReadMessage, whose answer is otherwise ignored
// by the key filter. A refused status or missing data shows the shared error dialog with this
// controller as its delegate.
void NoteDetailViewController::handleResponse(std::int32_t status,
                                              const std::optional<std::string>& responseCode,
                                              const std::optional<std::string>& data, const std::string& key,
                                              std::int64_t askedFor) {
    hideLoading();
    if (key != "readMessage" && key != "tinyUserInfoList" && key != "GetMessageReceivers")
        return;
    // The reused tablet detail has moved on to another note.
    if (askedFor != messageId)
        return;
    if (!NoteListSupport::isAccepted(status, responseCode) || !data) {
        NoteListSupport::showError(self(), std::static_pointer_cast<CommonDialogDelegate>(self()), status);
        return;
    }
    if (key == "readMessage")
        readAnswer(*data);
    else if (key == "GetMessageReceivers")
        receiversAnswer(*data);
    else
        usersAnswer(*data);
}

// A body that cannot be parsed returns silently, with loading already hidden.
void NoteDetailViewController::readAnswer(const std::string& data) {
    readMsg = EntityHandler::forClass<RP_ReadMessage_R>().convert<RP_ReadMessage_R>(std::string_view(data));
    if (!readMsg)
        return;
    sndId = readMsg->sndID().value_or("");
    sendMember->setText(readMsg->sndNM().value_or("") + " " + readMsg->sndPoz().value_or(""));
    // For class-2 notes the receiver line shows the logged-in user's name instead of the server's
    // TO names.
    if (messageClass == 2) {
        auto app = AppDelegate::shared();
        receiveMembers->setText(app && app->loginManager ? app->loginManager->getUserName().value_or("")
                                                         : "");
    } else {
        receiveMembers->setText(readMsg->reciverTONames().value_or(""));
    }
    sendNoteDate->setText(AppFunc::dateTimeText(AppFunc::parseServerDate(readMsg->date())));
    ccMemebers->setText(readMsg->reciverCCNames().value_or(""));
    // Each name is followed by '\n', so the text ends with a newline. Without a files list the
    // label keeps its earlier text.
    if (const auto& files = readMsg->files()) {
        std::string names;
        for (const auto& f : *files)
            names += f->name().value_or("") + "\n";
        fileNames->setText(names);
    }
    // The body gets a fixed-width viewport meta tag, and its backslash-escaped quotes become plain
    // quotes before loading.
    webView->loadHTMLString(
        "<meta name='viewport' content='width=device-width,initial-scale=1,maximum-scale=1'/>" +
        ui::Text::replacingOccurrences(readMsg->contentMsg().value_or(""), "\\\"", "\""));
    view()->setNeedsLayout();
    // Marking the note read and asking for its receivers both follow the body, so the menu and
    // replies have members only after these answers arrive.
    RP_SetReadMessage_S read;
    read.setMsgID(readMsg->msgID());
    send("setReadMessage", EntityHandler::forClass<RP_SetReadMessage_S>().convertToJson(read).value_or("{}"));
    RP_GetMessageReceivers_S receivers;
    receivers.setMsgID(messageId);
    send("GetMessageReceivers",
         EntityHandler::forClass<RP_GetMessageReceivers_S>().convertToJson(receivers).value_or("{}"));
}

// Each receiver id goes into ids and into the TO list when recvType is 0, or into CC otherwise; a
// missing id becomes "". The sender is appended when absent so its record comes back too. For
// example, A(0), B(1) and sender S give TO [A], CC [B], ids [A, B, S].
void NoteDetailViewController::receiversAnswer(const std::string& data) {
    auto answer = EntityHandler::forClass<RP_GetMessageReceivers_R>().convert<RP_GetMessageReceivers_R>(
        std::string_view(data));
    if (!answer)
        return;
    std::vector<std::string> ids;
    for (const auto& r : answer->receivers().value_or(entity::ModelList<RP_Receivers_R>{})) {
        const auto id = r->rcvID().value_or("");
        ids.push_back(id);
        (r->recvType() != 0 ? receiveCCUserIds : receiveTOUserIds).push_back(id);
    }
    if (std::find(ids.begin(), ids.end(), sndId) == ids.end())
        ids.push_back(sndId);
    RP_TinyUserInfoList_S body;
    entity::ValueList list;
    for (const auto& id : ids)
        list.push_back(id);
    body.setUserIds(std::move(list));
    send("tinyUserInfoList",
         EntityHandler::forClass<RP_TinyUserInfoList_S>().convertToJson(body).value_or("{}"));
}

// Caches the returned users in the data manager, then builds member records in the order of the
// answer, not the order of the receivers. The lists are appended to, not reset here.
void NoteDetailViewController::usersAnswer(const std::string& data) {
    auto answer = EntityHandler::forClass<RP_TinyUserInfoList_R>().convert<RP_TinyUserInfoList_R>(
        std::string_view(data));
    if (!answer)
        return;
    auto app = AppDelegate::shared();
    if (app && app->dataManager)
        app->dataManager->addTinyUserInfo(answer->users());
    receiveMemberInfoList = answer->users().value_or(entity::ModelList<RP_TinyUserInfoItem_R>{});
    auto contains = [](const std::vector<std::string>& ids, const std::string& id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    for (const auto& user : receiveMemberInfoList) {
        auto record = [&user](std::int32_t recvType) {
            auto m = std::make_shared<RP_DptUser_R>();
            m->setUID(user->userId());
            m->setUNM(user->userName());
            std::int32_t type = 0;
            // A missing or non-numeric userType gives 0, since strtol returns 0 when nothing
            // parses.
            if (const auto text = user->userType())
                type = static_cast<std::int32_t>(std::strtol(text->c_str(), nullptr, 10));
            m->setUTY(type);
            m->setPoz(user->position());
            m->setDept(user->teamName());
            m->setPic(user->picture());
            m->setYNo(user->yNo());
            m->setMsgRecvType(recvType);
            return m;
        };
        const auto id = user->userId().value_or("");
        std::shared_ptr<RP_DptUser_R> any;
        // A member in both lists gets a record in each, so each row keeps its own mark.
        if (contains(receiveTOUserIds, id))
            toMemberList.push_back(any = record(0));
        if (contains(receiveCCUserIds, id))
            ccMemberList.push_back(any = record(1));
        // The sender's record reuses the last one built for it (the CC one if it was in both
        // lists), or a fresh TO-marked record when the sender received nothing.
        if (id == sndId)
            sendMemberInfo = any ? any : record(0);
    }
    // TO members come first, then CC, so a member in both lists appears twice in the menu.
    receiveMembersInfo = toMemberList;
    receiveMembersInfo.insert(receiveMembersInfo.end(), ccMemberList.begin(), ccMemberList.end());
}

// type 1 passes only TO members, 2 only CC members, and any other value both. Class-2 notes never
// open the menu.
void NoteDetailViewController::openDetailMenu(int type) {
    if (messageClass == 2)
        return;
    // The tablet's main screen builds the menu from this notification, with msgId as a decimal
    // string. Nothing is posted until the members have arrived.
    if (NoteListSupport::isPad()) {
        if (receiveMembersInfo.empty())
            return;
        ui::Dictionary info{
            {"msgId", ui::Value(std::to_string(messageId))},
            {"msgType", ui::Value(msgType)},
            {"receiveMembersInfo", ui::Value(valueList(receiveMembersInfo))},
            {"toMemberList",
             ui::Value(valueList(type == 2 ? entity::ModelList<RP_DptUser_R>{} : toMemberList))},
            {"ccMemberList",
             ui::Value(valueList(type == 1 ? entity::ModelList<RP_DptUser_R>{} : ccMemberList))}};
        ui::NotificationCenter::defaultCenter().post("TO_OPEN_NOTE_DETAIL_MENU", nullptr, std::move(info));
        return;
    }
    // On the phone the menu is presented over this screen without animation on a clear background,
    // and only once receiveMembersInfo is non-empty.
    auto menu = std::make_shared<NoteDetailRightMenuViewController>();
    menu->msgId = std::to_string(messageId);
    menu->msgType = msgType;
    menu->receiveMembers = receiveMembersInfo;
    if (type != 2)
        menu->toMemberList = toMemberList;
    if (type != 1)
        menu->ccMemberList = ccMemberList;
    menu->setProvidesPresentationContextTransitionStyle(true);
    menu->setDefinesPresentationContext(true);
    menu->view()->setBackgroundColor(ui::Color::clearColor());
    menu->setModalPresentationStyle(ui::ModalPresentationStyle::overCurrentContext);
    menu->setHidesBottomBarWhenPushed(true);
    if (!receiveMembersInfo.empty())
        present(menu, false);
}

// The TO and CC taps open the menu only when that list has someone.
void NoteDetailViewController::onClickToMember() {
    if (!toMemberList.empty())
        openDetailMenu(1);
}

void NoteDetailViewController::onClickCcMember() {
    if (!ccMemberList.empty())
        openDetailMenu(2);
}

// Builds the quoted block for replies and forwards. The header lines (separator, sender name with
// group and position, the current user as receiver, the raw date) go through htmlLines; the
// original body follows unescaped with '\n' turned into <br>. Empty when no note has been read.
std::string NoteDetailViewController::quotedNoteContent() {
    if (!readMsg)
        return {};
    const auto body = ui::Text::replacingOccurrences(readMsg->contentMsg().value_or(""), "\n", "<br>");
    auto app = AppDelegate::shared();
    auto manager = app ? app->loginManager : nullptr;
    std::string myPosition;
    if (manager && manager->loginData())
        myPosition = manager->loginData()->position().value_or("");
    const std::string header = "-------------------- 원본 메시지 --------------------\n" +
                               localizedMessage("TEXTREFMESSAGESIGNSENDER") + readMsg->sndNM().value_or("") +
                               " [" + readMsg->sndGrp().value_or("") + "] " + readMsg->sndPoz().value_or("") +
                               "\n" + localizedMessage("TEXTREFMESSAGESIGNRECEIVER") +
                               (manager ? manager->getUserName().value_or("") : std::string()) + " " +
                               myPosition + "\n" + localizedMessage("TEXTREFMESSAGESIGNDATETIME") +
                               readMsg->date().value_or("");
    return htmlLines(header) + body;
}

void NoteDetailViewController::replyNote(int tag) {
    // Both replies need the sender's record.
    if (!readMsg || !sendMemberInfo)
        return;
    entity::ModelList<RP_DptUser_R> to;
    entity::ModelList<RP_DptUser_R> cc;
    // A plain reply goes to the sender alone with an empty CC list.
    if (tag == 0) {
        to = {sendMemberInfo};
    } else {
        const auto me = selfId();
        const auto isMe = [&me](const std::shared_ptr<RP_DptUser_R>& m) {
            return m->uID().value_or("") == me;
        };
        // Stops reply all when the current user sent the note and is the only TO member, since no
        // one else would receive it.
        if (sndId == me && toMemberList.size() == 1 && isMe(toMemberList.front())) {
            _Utils::shared().showBriefToast(localizedMessage("TEXTREPLYALLERROR"));
            return;
        }
        // Only one entry for the current user is removed from each list, and the sender is added
        // to TO when missing. For example, sender S, TO [me, A] and CC [me, S] give TO [A, S], and
        // CC [S] is then cleared because only the sender is left.
        to = withoutLast(toMemberList, me);
        const bool senderListed = std::any_of(to.begin(), to.end(), [this](const auto& m) {
            return m->uID().value_or("") == sendMemberInfo->uID().value_or("");
        });
        if (!senderListed)
            to.push_back(sendMemberInfo);
        cc = withoutLast(ccMemberList, me);
        if (cc.size() == 1 && cc.front()->uID().value_or("") == sndId)
            cc.clear();
    }
    ui::NotificationCenter::defaultCenter().post("TO_SEND_NOTE", nullptr,
                                                 {{"ccMemberList", ui::Value(valueList(cc))},
                                                  {"toMemberList", ui::Value(valueList(to))},
                                                  {"noteContent", ui::Value(quotedNoteContent())}});
}

// A forward carries no recipients, only the quoted content, the original message id and, when
// there are any, the attachment models as originFiles.
void NoteDetailViewController::forwardNote() {
    if (!readMsg)
        return;
    ui::Dictionary info{{"noteContent", ui::Value(quotedNoteContent())},
                        {"originMsgID", ui::Value(readMsg->msgID())}};
    if (const auto& files = readMsg->files()) {
        ui::Value::List list;
        for (const auto& f : *files)
            list.emplace_back(f);
        info["originFiles"] = ui::Value(std::move(list));
    }
    ui::NotificationCenter::defaultCenter().post("TO_SEND_NOTE", nullptr, std::move(info));
}

// layoutIfNeeded brings frames up to date before captureV is rendered at its own size and scale 1.
// The overlay is a sibling of captureV, so it is not in the image. The toast shows even when
// rendering gives no image, and the overlay is hidden afterwards.
void NoteDetailViewController::captureNote() {
    view()->layoutIfNeeded();
    auto area = captureV;
    auto image = ui::ImageRenderer(area->frame().size, 1).render([&area](ui::Canvas& canvas) {
        ui::Painter::paintContents(*area, canvas);
    });
    if (image)
        ui::PhotoLibrary::shared().saveImage(*image);
    _Utils::shared().showBriefToast(localizedMessage("TEXTCAPTURECOMPLETE"));
    cancelCapture();
}

void NoteDetailViewController::cancelCapture() {
    captureTopV->setHidden(true);
    captureButtonV->setHidden(true);
}

// Does nothing when the controller is not inside a navigation controller.
void NoteDetailViewController::close() {
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

// Escape first leaves capture mode if its bar is showing, and otherwise closes the note; the
// handler casts the responder to this controller.
std::vector<ui::KeyCommand> NoteDetailViewController::keyCommands() {
    return {{ui::keyInputEscape, ui::keyModifierNone, [](ui::Responder& responder) {
                 auto& note = static_cast<NoteDetailViewController&>(responder);
                 if (!note.captureButtonV->isHidden())
                     note.cancelCapture();
                 else
                     note.close();
             }}};
}

// Outside a navigation controller the swipe dismisses without animation instead of popping.
void NoteDetailViewController::handleSwipe() {
    if (auto navigation = navigationController())
        navigation->popViewController(true);
    else
        dismiss(false);
}

// scaleNoteBody is applied to the web view each time a page commits.
void NoteDetailViewController::didCommitNavigation(ui::WebView& shown, ui::NavigationID) {
    scaleNoteBody(shown);
}

// Ignores the requested configuration and returns a new web view in mobile content mode with the
// asking view's frame; it is not added to any view here.
std::shared_ptr<ui::WebView> NoteDetailViewController::createWebViewWithConfiguration(
    ui::WebView& asking, const ui::WebViewConfiguration&, const ui::NavigationAction&,
    const ui::WindowFeatures&) {
    ui::WebViewConfiguration configuration;
    configuration.preferMobileContentMode = true;
    return std::make_shared<ui::WebView>(asking.frame(), configuration);
}
