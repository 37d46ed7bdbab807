#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/URL.h"

namespace ui {

class Application;

// Where an opening went.
enum class URLRoute { handler, system, refused };

// How handing a local file to the system ended.
enum class FileOpening { opened, notThere, canRun, noApplication };

struct URLOpening {
    std::string target;  // the URL as given, or the file's path for openFile
    std::string scheme;  // lower-cased; "file" for openFile
    URLRoute route = URLRoute::refused;
    friend bool operator==(const URLOpening&, const URLOpening&) = default;
};

// The one router for opening URLs and local files. A URL goes to the in-process handler registered
// for its scheme first (the application's own schemes, a test's fake), then to the system's handler
// (on the desktop: its default application), else it is refused. Every opening is recorded.
// `ui::Application`'s openURL/canOpenURL delegate here.
//
// The system handler is off until the host turns it on (`setSystemHandler(desktopHandler())`), so
// nothing in a test can start a desktop program. File URLs never go to the system handler through
// openURL: a local file is handed over only by `openFile` (document "open in"), which checks that it
// is a regular file and never hands over one that could run a program (RunnableFile).
class URLOpener {
  public:
    // Takes the URL; true when it accepted it.
    using Handler = std::function<bool(const URL&)>;
    // Takes a URL text or an absolute file path; true when the program was started.
    using SystemHandler = std::function<bool(const std::string& target)>;

    static URLOpener& shared();

    // Scheme names are compared without case. A later registration replaces an earlier one.
    void registerHandler(std::string scheme, Handler handler);
    void removeHandler(const std::string& scheme);

    // Empty: no system handler.
    void setSystemHandler(SystemHandler handler);
    bool hasSystemHandler() const;
    // The desktop's default application for the target (GIO): for a URL the one set for its
    // scheme, for a file the one set for its type. False, and nothing started, where none is set.
    static SystemHandler desktopHandler();

    // Whether an opening would be accepted by a handler or the system (not whether it succeeds).
    bool canOpenURL(const URL& url) const;
    bool openURL(const URL& url);
    // Text that does not form a URL with a scheme is refused (and recorded).
    bool openURL(std::string_view text);
    // "Open in": hands an existing regular file that cannot run a program to the system handler.
    bool canOpenFile(const std::filesystem::path& path) const;
    FileOpening handOverFile(const std::filesystem::path& path);
    bool openFile(const std::filesystem::path& path) { return handOverFile(path) == FileOpening::opened; }

    // Makes this opener the application's way out for URLs it has no handler of its own for, and
    // for links tapped in text views.
    void installInto(Application& application);

    std::vector<URLOpening> history() const;
    void clearHistory();
    // Tests: no handlers, no system handler, no history.
    void reset();

  private:
    static std::string lower(std::string_view text);
    // The handler for the scheme, else empty.
    Handler handlerFor(const std::string& scheme) const;
    bool systemAccepts(const std::string& scheme) const;
    void remember(std::string target, std::string scheme, URLRoute route);

    mutable std::mutex mutex_;
    std::map<std::string, Handler> handlers_;
    SystemHandler system_;
    std::vector<URLOpening> history_;
};

}  // namespace ui
