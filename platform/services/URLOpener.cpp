/*
 * Routes URL and file openings. A URL's lower-cased scheme picks an in-process handler first, then
 * the system handler, which never gets "file", and every outcome is appended to the history and
 * written to ServiceLog through remember. Local files take their own path, handOverFile. It makes
 * the path absolute, refuses missing files and files that could run a program, and only then calls
 * the system handler. One mutex guards the handler map, the system handler and the history;
 * callables are copied out under it and called after it is released.
 */
#include "platform/services/URLOpener.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/TextView.h"

#include <gio/gio.h>

#include <cctype>
#include <system_error>

#include "platform/services/OpeningAlert.h"
#include "platform/services/RegularFile.h"
#include "platform/services/RunnableFile.h"
#include "platform/services/ServiceLog.h"

namespace ui {

namespace {

// Maps a route to its log event name; refused, and any value outside the three enumerators, give
// "refused".
const char* routeName(URLRoute route) {
    switch (route) {
        case URLRoute::handler:
            return "handler";
        case URLRoute::system:
            return "system";
        case URLRoute::refused:
            break;
    }
    return "refused";
}

}  // namespace

// Heap-allocated and never deleted, so the shared opener is not destroyed along with other statics
// at exit.
URLOpener& URLOpener::shared() {
    static URLOpener* instance = new URLOpener;
    return *instance;
}

// Lower-cases byte by byte, so "HTTPS" and "Https" both become "https"; the cast to unsigned char
// keeps bytes above 0x7F out of tolower's undefined range.
std::string URLOpener::lower(std::string_view text) {
    std::string result(text);
    for (auto& c : result) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return result;
}

// An empty handler erases the scheme's entry instead of storing a callable that would throw
// std::bad_function_call when called.
void URLOpener::registerHandler(std::string scheme, Handler handler) {
    std::lock_guard lock(mutex_);
    if (handler) {
        handlers_[lower(scheme)] = std::move(handler);
    } else {
        handlers_.erase(lower(scheme));
    }
}

void URLOpener::removeHandler(const std::string& scheme) {
    std::lock_guard lock(mutex_);
    handlers_.erase(lower(scheme));
}

void URLOpener::setSystemHandler(SystemHandler handler) {
    std::lock_guard lock(mutex_);
    system_ = std::move(handler);
}

bool URLOpener::hasSystemHandler() const {
    std::lock_guard lock(mutex_);
    return static_cast<bool>(system_);
}

// The returned callable holds no state. A failed path-to-URI conversion leaves uri null, so
// nothing is launched, and the GLib error is logged as noApplication.
URLOpener::SystemHandler URLOpener::desktopHandler() {
    return [](const std::string& target) {
        GError* error = nullptr;
        // An absolute path is a local file; anything else is already a URL.
        gchar* uri = target.starts_with('/') ? g_filename_to_uri(target.c_str(), nullptr, &error)
                                             : g_strdup(target.c_str());
        bool launched = uri && g_app_info_launch_default_for_uri(uri, nullptr, &error);
        if (error) {
            ServiceLog::record("urls", "noApplication", error->message);
            g_error_free(error);
        }
        g_free(uri);
        return launched;
    };
}

// Returns a copy so the caller can run the handler after the lock is released; an unknown scheme
// gives an empty Handler that tests false.
URLOpener::Handler URLOpener::handlerFor(const std::string& scheme) const {
    std::lock_guard lock(mutex_);
    auto it = handlers_.find(scheme);
    return it == handlers_.end() ? Handler{} : it->second;
}

// Expects a scheme already lower-cased, as canOpenURL and openURL pass it, so "FILE" is refused as
// well.
bool URLOpener::systemAccepts(const std::string& scheme) const {
    // A file URL could name a program or a launcher entry; local files go through openFile.
    std::lock_guard lock(mutex_);
    return system_ && scheme != "file";
}

// Checks only that someone would take the URL; a handler that later returns false still counts as
// able to open it.
bool URLOpener::canOpenURL(const URL& url) const {
    auto scheme = url.scheme();
    if (!scheme || scheme->empty()) {
        return false;
    }
    auto name = lower(*scheme);
    return handlerFor(name) || systemAccepts(name);
}

// Both lambdas capture this, so this opener must outlive the application's use of them.
void URLOpener::installInto(Application& application) {
    application.setFallbackURLOpener(
        [this](const std::string& text) {
            auto url = URL::fromString(text);
            return url && canOpenURL(*url);
        },
        [this](const std::string& text) { return openURL(std::string_view(text)); });
    // A link tapped in a text opens the same way, and tells when nothing opened it.
    TextView::setURLOpener(openTappedLink);
}

// Unparsable text and text without a scheme are recorded as refused, with the raw text as target
// and an empty scheme.
bool URLOpener::openURL(std::string_view text) {
    auto url = URL::fromString(text);
    if (!url || !url->scheme() || url->scheme()->empty()) {
        remember(std::string(text), {}, URLRoute::refused);
        return false;
    }
    return openURL(*url);
}

bool URLOpener::openURL(const URL& url) {
    auto scheme = lower(url.scheme().value_or(""));
    if (scheme.empty()) {
        remember(url.absoluteString(), scheme, URLRoute::refused);
        return false;
    }
    // Handlers run without the lock: one may register another or open a second URL.
    if (auto handler = handlerFor(scheme); handler && handler(url)) {
        remember(url.absoluteString(), scheme, URLRoute::handler);
        return true;
    }
    SystemHandler system;
    // The system handler is copied under the lock and, like the handlers above, called after the
    // lock is released.
    if (systemAccepts(scheme)) {
        std::lock_guard lock(mutex_);
        system = system_;
    }
    if (system && system(url.absoluteString())) {
        remember(url.absoluteString(), scheme, URLRoute::system);
        return true;
    }
    remember(url.absoluteString(), scheme, URLRoute::refused);
    return false;
}

// Makes the same checks as handOverFile without launching anything, except that a relative path is
// refused here, while handOverFile resolves it.
bool URLOpener::canOpenFile(const std::filesystem::path& path) const {
    if (!path.is_absolute() || !RegularFile::exists(path) || RunnableFile::canRunAProgram(path)) {
        return false;
    }
    std::lock_guard lock(mutex_);
    return static_cast<bool>(system_);
}

FileOpening URLOpener::handOverFile(const std::filesystem::path& path) {
    std::error_code error;
    // A relative path is resolved against the current directory; a failure there counts as
    // notThere.
    auto absolute = std::filesystem::absolute(path, error);
    if (error || !RegularFile::exists(absolute)) {
        remember(path.string(), "file", URLRoute::refused);
        return FileOpening::notThere;
    }
    // The desktop would run it, not show it: a colleague's file never starts a program with a tap.
    if (RunnableFile::canRunAProgram(absolute)) {
        ServiceLog::record("urls", "canRun", absolute.string());
        remember(absolute.string(), "file", URLRoute::refused);
        return FileOpening::canRun;
    }
    SystemHandler system;
    {
        std::lock_guard lock(mutex_);
        system = system_;
    }
    // An absolute path starts with '/', so the program cannot take it for an option.
    bool opened = system && system(absolute.string());
    // The opening is recorded as system only when the handler started a program; no system handler
    // and a failed launch both give noApplication.
    remember(absolute.string(), "file", opened ? URLRoute::system : URLRoute::refused);
    return opened ? FileOpening::opened : FileOpening::noApplication;
}

// Logs before taking the lock, then appends; the history keeps every opening in call order until
// clearHistory or reset.
void URLOpener::remember(std::string target, std::string scheme, URLRoute route) {
    ServiceLog::record("urls", routeName(route), target);
    std::lock_guard lock(mutex_);
    history_.push_back({std::move(target), std::move(scheme), route});
}

// Returns a copy, so callers read it without holding the lock.
std::vector<URLOpening> URLOpener::history() const {
    std::lock_guard lock(mutex_);
    return history_;
}

void URLOpener::clearHistory() {
    std::lock_guard lock(mutex_);
    history_.clear();
}

// Only this object's state is cleared; the hooks set by installInto stay in place.
void URLOpener::reset() {
    std::lock_guard lock(mutex_);
    handlers_.clear();
    system_ = nullptr;
    history_.clear();
}

}  // namespace ui
