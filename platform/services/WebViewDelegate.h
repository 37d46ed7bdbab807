#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/URL.h"

namespace ui {

class WebView;

struct URLRequest {
    explicit URLRequest(URL url, double timeoutInterval = 60)
        : url(std::move(url)), timeoutInterval(timeoutInterval) {}
    URL url;
    double timeoutInterval;
};

enum class NavigationType { linkActivated = 0, formSubmitted = 1, backForward = 2, reload = 3, other = -1 };

struct NavigationAction {
    URLRequest request;
    NavigationType navigationType = NavigationType::other;
    // A link with target="_blank": no frame of this web view is its target.
    bool targetsNewWindow = false;
};

enum class NavigationActionPolicy { cancel = 0, allow = 1 };

using NavigationID = std::uint64_t;

struct WebError {
    int code = 0;
    std::string localizedDescription;
};

struct WebViewConfiguration {
    bool preferMobileContentMode = true;
};

struct WindowFeatures {};

// What a web view tells about its loads and asks about links. Both families of the platform's
// callbacks are here: the navigation ones (with an id) and the older load ones. All default to
// doing nothing (and to allowing every navigation).
class WebViewNavigationDelegate {
  public:
    virtual ~WebViewNavigationDelegate() = default;

    // A tapped link; the decision may come later, but must come once.
    virtual void decidePolicyForNavigationAction(
        WebView& webView, const NavigationAction& action,
        std::function<void(NavigationActionPolicy)> decisionHandler) {
        decisionHandler(NavigationActionPolicy::allow);
    }
    virtual void didStartProvisionalNavigation(WebView& webView, NavigationID navigation) {}
    // The page's content is in the view.
    virtual void didCommitNavigation(WebView& webView, NavigationID navigation) {}
    virtual void didFinishNavigation(WebView& webView, NavigationID navigation) {}
    virtual void didFailNavigation(WebView& webView, NavigationID navigation, const WebError& error) {}

    virtual void webViewDidStartLoad(WebView& webView) {}
    virtual void webViewDidFinishLoad(WebView& webView) {}
    virtual void didFailLoadWithError(WebView& webView, const WebError& error) {}
};

// Asked for a new window when a link targets one; none: the link does nothing.
class WebViewUIDelegate {
  public:
    virtual ~WebViewUIDelegate() = default;

    virtual std::shared_ptr<WebView> createWebViewWithConfiguration(WebView& webView,
                                                                    const WebViewConfiguration& configuration,
                                                                    const NavigationAction& action,
                                                                    const WindowFeatures& features) {
        return nullptr;
    }
};

}  // namespace ui
