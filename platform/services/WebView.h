#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/services/HTMLText.h"
#include "platform/services/WebViewDelegate.h"
#include "platform/uikit/ScrollView.h"
#include "platform/uikit/TextView.h"

namespace ui {

class PdfDocument;

// A page as formatted text (HTMLText) in a scrolling, read-only text view. Local pages only: HTML
// text, and files (HTML, plain text, pictures, and PDF, whose pages are drawn one below the other
// as wide as the view; any other file is offered to another application through a link). A PDF
// that cannot be read shows a notice and fails the load. No script of a page is ever run, and
// asking the view to run one is answered as not supported. Loads finish on the main queue: start,
// commit (the content is shown), finish (or fail), each told to the navigation delegate. A tapped
// link asks the delegate; an allowed one to a local page loads here, one to a new window goes to
// the UI delegate, and any other (http, mailto, tel) goes to the URL opener. Where nothing opens a
// link, or a linked file is not a regular file, the person is told (OpeningAlert); only regular
// files are ever read. Every load is recorded (ServiceLog "webview").
class WebView : public View {
  public:
    static constexpr std::uintmax_t maxFileBytes = 16u << 20;

    WebView();
    explicit WebView(const Rect& frame, WebViewConfiguration configuration = {});

    std::shared_ptr<WebViewNavigationDelegate> navigationDelegate() const {
        return navigationDelegate_.lock();
    }
    void setNavigationDelegate(std::weak_ptr<WebViewNavigationDelegate> delegate) {
        navigationDelegate_ = std::move(delegate);
    }
    std::shared_ptr<WebViewUIDelegate> uiDelegate() const { return uiDelegate_.lock(); }
    void setUIDelegate(std::weak_ptr<WebViewUIDelegate> delegate) { uiDelegate_ = std::move(delegate); }
    const WebViewConfiguration& configuration() const { return configuration_; }

    NavigationID loadHTMLString(const std::string& html, const std::optional<URL>& baseURL = std::nullopt);
    // `readAccessURL` is accepted for the platform's sake; files are read where they are.
    NavigationID loadFileURL(const URL& url, const std::optional<URL>& readAccessURL = std::nullopt);
    // File URLs load; any other scheme fails the navigation (this view shows local pages only).
    NavigationID load(const URLRequest& request);
    void stopLoading();
    void reload();

    // Answered on the main queue with an error: scripts are not supported.
    void evaluateJavaScript(
        const std::string& script,
        std::function<void(std::optional<Value> result, std::optional<WebError>)> completion = {});
    // The older call: always the empty text.
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);

    // The address of the page (the base URL of an HTML text), none for a text without one.
    std::optional<URL> url() const { return url_; }
    std::optional<std::string> title() const { return page_.title; }
    bool isLoading() const { return loading_ != 0; }
    const HTMLPage& page() const { return page_; }

    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool scales) { scalesPageToFit_ = scales; }
    const std::shared_ptr<ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<TextView>& textView() const { return textView_; }

    void layoutSubviews() override;

    // A link of the page was tapped (the text view's touches, or a host's keyboard).
    void activateLink(const PageLink& link);

  private:
    class LinkCatcher;
    class PdfPages;
    struct Content {
        HTMLPage page;
        std::optional<URL> url;
        // With a page of text: shown all the same, as a notice.
        std::optional<WebError> error;
        std::shared_ptr<PdfDocument> pdf = nullptr;
    };

    void build();
    NavigationID start(std::function<Content()> produce, std::string record);
    static Content contentOfFile(const std::filesystem::path& path, const URL& url);
    void show(HTMLPage page, std::shared_ptr<PdfDocument> pdf = nullptr);
    void navigate(const NavigationAction& action);
    // A link this view does not show (http, mailto, tel): to the URL opener, told where none opens it.
    void openElsewhere(const URL& url);

    WebViewConfiguration configuration_;
    std::weak_ptr<WebViewNavigationDelegate> navigationDelegate_;
    std::weak_ptr<WebViewUIDelegate> uiDelegate_;
    std::shared_ptr<ScrollView> scrollView_;
    std::shared_ptr<TextView> textView_;
    std::shared_ptr<LinkCatcher> linkCatcher_;
    std::shared_ptr<PdfPages> pdfPages_;
    HTMLPage page_;
    std::optional<URL> url_;
    std::function<Content()> lastLoad_;
    std::string lastRecord_;
    NavigationID nextNavigation_ = 1;
    NavigationID loading_ = 0;
    bool scalesPageToFit_ = false;
};

}  // namespace ui
