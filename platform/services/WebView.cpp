/*
 * Shows local content and routes the links tapped in it. Every load goes through start(), which
 * gives the load a navigation id and queues a closure on the main run loop. That closure builds a
 * Content, either from HTML text or from a file through contentOfFile, and show() puts it into the
 * text view or into PdfPages. The loading_ id is the state they share: the queued closure checks
 * it between steps, so a newer load or stopLoading ends an older one. A tapped link goes from
 * LinkCatcher (which looks it up in page_.links) to activateLink, then the delegate's policy, then
 * navigate. navigate either loads the link here, gives it to the UI delegate, or hands it to the
 * URL opener or the open-in menu.
 */
#include "platform/services/WebView.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <list>
#include <string_view>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SystemText.h"
#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/render/ImageRenderer.h"
#include "platform/render/PdfDocument.h"
#include "platform/services/DocumentInteractionController.h"
#include "platform/services/OpeningAlert.h"
#include "platform/services/RegularFile.h"
#include "platform/services/ServiceLog.h"
#include "platform/services/URLOpener.h"

namespace ui {

namespace {

// The extension is lowercased and keeps its dot, so "A.PDF" gives ".pdf". A name without an
// extension gives the empty string, which none of the checks below accept.
std::string extensionOf(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    for (auto& c : ext) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return ext;
}

bool isPage(const std::string& ext) {
    return ext == ".html" || ext == ".htm" || ext == ".xhtml";
}
bool isText(const std::string& ext) {
    return ext == ".txt" || ext == ".text" || ext == ".log" || ext == ".csv";
}
bool isPicture(const std::string& ext) {
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".gif" || ext == ".bmp";
}
// By its name, or by its first bytes: a downloaded file may be stored under a name without one.
// Only a regular file is read (a FIFO would never answer).
bool isPdf(const std::filesystem::path& path, const std::string& ext) {
    // Where the name is not ".pdf", at most five bytes are read. A file that cannot be read, or
    // that holds fewer bytes, does not match.
    if (ext == ".pdf") {
        return true;
    }
    auto head = RegularFile::read(path, 5);
    return head && *head == "%PDF-";
}

// The page's text: read-only and selectable for links, but its touches also go up to the scroll
// view so a drag that starts on the text scrolls the page.
class PageTextView : public TextView {
  public:
    PageTextView() {
        setEditable(false);
        setSelectable(true);
        setTextContainerInset({8, 8, 8, 8});
    }
    // The began, moved and cancelled handlers skip TextView's own handling and call View's. Only
    // touchesEnded runs both, so a tap still ends in the text view, where links respond.
    void touchesBegan(const TouchSet& touches, const Event* event) override {
        View::touchesBegan(touches, event);
    }
    void touchesMoved(const TouchSet& touches, const Event* event) override {
        View::touchesMoved(touches, event);
    }
    void touchesCancelled(const TouchSet& touches, const Event* event) override {
        View::touchesCancelled(touches, event);
    }
    void touchesEnded(const TouchSet& touches, const Event* event) override {
        TextView::touchesEnded(touches, event);
        View::touchesEnded(touches, event);
    }
};

}  // namespace

// The pages of a PDF one below the other, each as wide as the view. A page is drawn only when it
// comes into view, and only the pictures of the last few pages drawn are kept.
class WebView::PdfPages : public View {
  public:
    // pageGap is the space in points between two pages. keptPages is the most page pictures that
    // pageImage keeps.
    static constexpr double pageGap = 8;
    static constexpr std::size_t keptPages = 4;

    PdfPages() { setBackgroundColor(Color::fromRGB255(230, 230, 230)); }

    // Every page size is read once, here, for layout and drawing. The kept pictures belong to the
    // old document, so they are dropped. A null document leaves no sizes, so the height is 0 and
    // draw does nothing.
    void setDocument(std::shared_ptr<PdfDocument> document) {
        document_ = std::move(document);
        sizes_.clear();
        kept_.clear();
        for (int i = 0; document_ && i < document_->pageCount(); ++i) {
            sizes_.push_back(document_->pageSize(i));
        }
        setNeedsDisplay();
    }

    // Each page's height is scaled to the width, with a gap between neighbours. Two 600×800 pages
    // at width 300 give 400 + 8 + 400 = 808.
    double heightForWidth(double width) const {
        double height = 0;
        for (std::size_t i = 0; i < sizes_.size(); ++i) {
            height += pageRect(i, width, 0).height() + (i > 0 ? pageGap : 0);
        }
        return height;
    }

    void draw(Canvas& canvas, const Rect&) override {
        if (!document_) {
            return;
        }
        const double width = bounds().width();
        const Rect shown = canvas.clipBounds();
        AffineTransform t = canvas.transform();
        // The square root of the transform's absolute determinant is its linear scale, and it is
        // never below 1. A transform doubling both axes has determinant 4, which gives scale 2, so
        // a zoomed view renders sharper pictures.
        const double scale = std::max(1.0, std::sqrt(std::fabs(t.a * t.d - t.b * t.c)));
        double y = 0;
        // y advances past every page, drawn or not, so positions match heightForWidth. The loop
        // ends once a page starts below the clip, and pages ending above it are skipped.
        for (std::size_t i = 0; i < sizes_.size() && y < shown.maxY(); ++i) {
            Rect rect = pageRect(i, width, y);
            if (rect.maxY() > shown.y()) {
                auto picture = pageImage(static_cast<int>(i), rect.size, scale);
                if (picture) {
                    canvas.drawImage(*picture, rect);
                } else {
                    document_->drawPage(static_cast<int>(i), canvas, rect);  // too large for a picture
                }
            }
            y = rect.maxY() + pageGap;
        }
    }

  private:
    // A kept picture matches only the same page, size and scale, so a new width or zoom renders
    // the page again.
    struct Kept {
        int index;
        Size size;
        double scale;
        std::shared_ptr<Image> image;
    };

    Rect pageRect(std::size_t index, double width, double y) const {
        const Size& page = sizes_[index];
        // A page of zero width gets zero height instead of a division by zero.
        double height = page.width > 0 ? width * page.height / page.width : 0;
        return {0, y, width, height};
    }

    std::shared_ptr<Image> pageImage(int index, Size size, double scale) {
        auto found = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) {
            return k.index == index && k.size == size && k.scale == scale;
        });
        if (found != kept_.end()) {
            // splice moves the hit to the front without copying it. This keeps the most recently
            // drawn first, so pop_back drops the least recently drawn.
            kept_.splice(kept_.begin(), kept_, found);
            return kept_.front().image;
        }
        auto image = ImageRenderer(size, scale).render([&](Canvas& c) {
            document_->drawPage(index, c, {{0, 0}, size});
        });
        if (image) {
            kept_.push_front({index, size, scale, image});
            // A failed render is not kept, so it is tried again on the next draw. At most four
            // pictures stay.
            if (kept_.size() > keptPages) {
                kept_.pop_back();
            }
        }
        return image;
    }

    std::shared_ptr<PdfDocument> document_;
    std::vector<Size> sizes_;
    std::list<Kept> kept_;  // the most recently drawn first
};

// Takes the text view's link taps: the web view decides where a link goes, never the text view.
class WebView::LinkCatcher : public TextViewDelegate {
  public:
    explicit LinkCatcher(WebView* owner) : owner_(owner) {}
    // The first page link whose range holds the start of the tapped range is activated. keep holds
    // the web view alive while activateLink runs. Returning false in every case leaves the text
    // view itself doing nothing with the URL.
    bool shouldInteractWithURL(TextView&, const std::string&, TextRange range) override {
        auto keep = owner_->sharedView();
        for (const auto& link : owner_->page_.links) {
            if (range.location >= link.range.location && range.location < link.range.end()) {
                owner_->activateLink(link);
                break;
            }
        }
        return false;
    }

  private:
    WebView* owner_;
};

WebView::WebView() : WebView(Rect{}) {}

WebView::WebView(const Rect& frame, WebViewConfiguration configuration)
    : View(frame), configuration_(configuration) {
    build();
}

// The link catcher holds a raw pointer to this view and is owned by it. The PDF pages start
// hidden, so layout measures the text view until a PDF is shown.
void WebView::build() {
    scrollView_ = std::make_shared<ScrollView>(bounds());
    textView_ = std::make_shared<PageTextView>();
    textView_->setFont(Font::systemFont(HTMLText::bodyFontSize));
    linkCatcher_ = std::make_shared<LinkCatcher>(this);
    textView_->setDelegate(linkCatcher_);
    pdfPages_ = std::make_shared<PdfPages>();
    pdfPages_->setHidden(true);
    scrollView_->addSubview(textView_);
    scrollView_->addSubview(pdfPages_);
    // Only what lies in the view is drawn (a PDF's pages are drawn as they come into it).
    scrollView_->setClipsToBounds(true);
    addSubview(scrollView_);
}

void WebView::layoutSubviews() {
    scrollView_->setFrame(bounds());
    double width = bounds().width();
    // Whichever of the two is visible sets the content height, never less than the view's height.
    // A text needing 200 points in a view 500 tall gets 500.
    const bool pdf = !pdfPages_->isHidden();
    View& content = pdf ? static_cast<View&>(*pdfPages_) : *textView_;
    double height = pdf ? pdfPages_->heightForWidth(width) : textView_->sizeThatFits({width, 0}).height;
    height = std::max(height, bounds().height());
    content.setFrame({0, 0, width, height});
    scrollView_->setContentSize({width, height});
}

// lastLoad_ and lastRecord_ are kept for reload. The closure captures this but first locks the
// weak pointer, so it does nothing once the view is gone. It also does nothing if loading_ no
// longer holds its id.
NavigationID WebView::start(std::function<Content()> produce, std::string record) {
    NavigationID id = nextNavigation_++;
    loading_ = id;
    lastLoad_ = produce;
    lastRecord_ = record;
    ServiceLog::record("webview", "load", std::move(record));
    std::weak_ptr<View> weak = sharedView();
    auto run = [weak, this, id, produce = std::move(produce)] {
        auto keep = weak.lock();
        if (!keep || loading_ != id) {
            return;
        }
        if (auto d = navigationDelegate()) {
            d->didStartProvisionalNavigation(*this, id);
            d->webViewDidStartLoad(*this);
        }
        // The start callbacks may stop this load or start another, so the id is checked again
        // before producing content.
        if (loading_ != id) {
            return;
        }
        Content content = produce();
        // On an error, text is shown only if the content has some, such as the PDF notice.
        // Otherwise the previous page stays, and its url_ too.
        if (content.error) {
            loading_ = 0;
            if (content.page.text.length() > 0) {
                url_ = content.url;
                show(std::move(content.page));
            }
            if (auto d = navigationDelegate()) {
                d->didFailNavigation(*this, id, *content.error);
                d->didFailLoadWithError(*this, *content.error);
            }
            return;
        }
        url_ = content.url;
        show(std::move(content.page), std::move(content.pdf));
        if (auto d = navigationDelegate()) {
            d->didCommitNavigation(*this, id);
        }
        // The commit callback may start another load, in which case this id is neither cleared nor
        // reported finished.
        if (loading_ != id) {
            return;
        }
        loading_ = 0;
        if (auto d = navigationDelegate()) {
            d->didFinishNavigation(*this, id);
            d->webViewDidFinishLoad(*this);
        }
    };
    RunLoop::main().async(std::move(run));
    return id;
}

// The text is set even for a PDF, whose page text is then empty. The offset goes back to the top,
// and layout is redone for the new content.
void WebView::show(HTMLPage page, std::shared_ptr<PdfDocument> pdf) {
    page_ = std::move(page);
    textView_->setAttributedText(page_.text);
    textView_->setHidden(pdf != nullptr);
    pdfPages_->setHidden(pdf == nullptr);
    pdfPages_->setDocument(std::move(pdf));
    scrollView_->setContentOffset({0, 0});
    setNeedsLayout();
    setNeedsDisplay();
}

// The HTML is rendered inside the closure, when the queued load runs, not during this call. The
// log records only its size.
NavigationID WebView::loadHTMLString(const std::string& html, const std::optional<URL>& baseURL) {
    return start(
        [html, baseURL] {
            return Content{HTMLText::render(html, baseURL), baseURL, std::nullopt};
        },
        "html " + std::to_string(html.size()) + " bytes" +
            (baseURL ? " base " + baseURL->absoluteString() : std::string()));
}

// A URL that is not a file goes through load, which fails it.
NavigationID WebView::loadFileURL(const URL& url, const std::optional<URL>&) {
    if (!url.isFileURL()) {
        return load(URLRequest(url));
    }
    return start([url] { return contentOfFile(url.path(), url); }, "file " + url.path());
}

// The timeout is only recorded. A load that is not a file fails with -1002 and an empty page, so
// the current page stays shown.
NavigationID WebView::load(const URLRequest& request) {
    if (request.url.isFileURL()) {
        auto url = request.url;
        return start(
            [url] { return contentOfFile(url.path(), url); },
            "file " + url.path() + " timeout " + std::to_string(static_cast<int>(request.timeoutInterval)));
    }
    auto url = request.url;
    return start(
        [url] {
            return Content{{}, url, WebError{-1002, "This web view shows local pages only."}};
        },
        "request " + url.absoluteString() + " timeout " +
            std::to_string(static_cast<int>(request.timeoutInterval)));
}

// The checks run in this order: existence, HTML or text by extension, PDF, picture, and last a
// link offering the file elsewhere.
WebView::Content WebView::contentOfFile(const std::filesystem::path& path, const URL& url) {
    // A folder, a FIFO or a device is no page: nothing of it is opened, so nothing blocks.
    if (!RegularFile::exists(path)) {
        return {{}, url, WebError{-1100, "The file does not exist."}};
    }
    auto ext = extensionOf(path);
    Content content{{}, url, std::nullopt};
    if (isPage(ext) || isText(ext)) {
        std::error_code error;
        // If the size cannot be read, error is set and the check passes, but the read below is
        // still capped at maxFileBytes (16 MiB).
        if (std::filesystem::file_size(path, error) > maxFileBytes && !error) {
            return {{}, url, WebError{-1103, "The file is too large to show."}};
        }
        auto text = RegularFile::read(path, maxFileBytes);
        if (!text) {
            return {{}, url, WebError{-1102, "The file cannot be read."}};
        }
        if (isPage(ext)) {
            content.page = HTMLText::render(*text, url);
        } else {
            TextAttributes plain;
            plain.font = Font::systemFont(HTMLText::bodyFontSize);
            content.page.text = AttributedString(*text, plain);
        }
        return content;
    }
    // A PDF that cannot be opened gives both a notice and an error. start shows the notice because
    // its text is not empty, then fails the load.
    if (isPdf(path, ext)) {
        if (auto pdf = PdfDocument::open(path)) {
            content.pdf = std::move(pdf);
            return content;
        }
        TextAttributes notice;
        notice.font = Font::systemFont(HTMLText::bodyFontSize);
        notice.foregroundColor = Color::grayColor();
        content.page.text = AttributedString(
            systemText("This PDF cannot be shown. It may be damaged or protected by a password."), notice);
        content.error = WebError{-1102, "The PDF cannot be read."};
        return content;
    }
    // A picture that cannot be loaded falls through to the link offering it elsewhere.
    if (isPicture(ext)) {
        if (auto image = Image::fromFile(path)) {
            // Shown at most 360 points wide, its ratio kept.
            Size size = image->size();
            // A 720×480 picture gives f = 0.5, so it is shown at 360×240.
            double f = size.width > 360 ? 360 / size.width : 1;
            auto attachment =
                std::make_shared<TextAttachment>(image, Rect{0, 0, size.width * f, size.height * f});
            content.page.text = AttributedString::withAttachment(attachment);
            return content;
        }
    }
    // Anything else is offered to another application.
    TextAttributes name;
    name.font = Font::systemFont(HTMLText::bodyFontSize, FontWeight::bold);
    // The link's range covers only its own text, not the name, and does not target a new window.
    // Tapping it reaches navigate, which offers a file of this kind through the open-in menu.
    content.page.text.append(path.filename().string() + "\n\n", name);
    TextAttributes link;
    link.font = Font::systemFont(HTMLText::bodyFontSize);
    link.link = url.absoluteString();
    link.foregroundColor = Color::fromRGB255(0, 102, 204);
    link.underlineStyle = UnderlineStyle::single;
    std::size_t start = content.page.text.length();
    content.page.text.append(systemText("Open with another application"), link);
    content.page.links.push_back({{start, content.page.text.length() - start}, url.absoluteString(), false});
    return content;
}

// Only the id is cleared: a load still queued then returns at its next check.
void WebView::stopLoading() {
    loading_ = 0;
}

// The saved producer runs again, so a file is read anew under a new id. This happens even if the
// last load failed.
void WebView::reload() {
    if (lastLoad_) {
        start(lastLoad_, lastRecord_);
    }
}

// The script is only logged. Where a completion is given, it is called later on the main queue
// with error 4 and no value.
void WebView::evaluateJavaScript(
    const std::string& script,
    std::function<void(std::optional<Value>, std::optional<WebError>)> completion) {
    ServiceLog::record("webview", "evaluateJavaScript", script);
    if (completion) {
        RunLoop::main().async([completion = std::move(completion)] {
            completion(std::nullopt, WebError{4, "JavaScript is not supported."});
        });
    }
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    ServiceLog::record("webview", "evaluateJavaScript", script);
    return {};
}

// An href that does not parse is logged and nothing opens. Without a navigation delegate the link
// is followed at once.
void WebView::activateLink(const PageLink& link) {
    auto url = URL::fromString(link.href);
    if (!url) {
        ServiceLog::record("webview", "badLink", link.href);
        return;
    }
    NavigationAction action{URLRequest(*url), NavigationType::linkActivated, link.newWindow};
    auto delegate = navigationDelegate();
    if (!delegate) {
        navigate(action);
        return;
    }
    std::weak_ptr<View> weak = sharedView();
    // decided lets only the first call of the decision handler act, so later calls are ignored.
    // The weak pointer keeps the handler from touching a destroyed view.
    auto decided = std::make_shared<bool>(false);
    delegate->decidePolicyForNavigationAction(*this, action,
                                              [weak, this, action, decided](NavigationActionPolicy policy) {
                                                  auto keep = weak.lock();
                                                  if (!keep || *decided) {
                                                      return;
                                                  }
                                                  *decided = true;
                                                  if (policy == NavigationActionPolicy::allow) {
                                                      navigate(action);
                                                  }
                                              });
}

void WebView::navigate(const NavigationAction& action) {
    const URL& url = action.request.url;
    // The UI delegate may refuse, which is only logged. A file loads in the created view. Any
    // other URL goes to the URL opener, and the created view is left unloaded.
    if (action.targetsNewWindow) {
        // A window for a file that is gone would open on nothing: told as in this window.
        if (url.isFileURL() && !RegularFile::exists(url.path())) {
            OpeningAlert::fileNotOpened(FileOpening::notThere, url.path(), sharedView());
            return;
        }
        auto ui = uiDelegate();
        auto created =
            ui ? ui->createWebViewWithConfiguration(*this, configuration_, action, WindowFeatures{})
               : nullptr;
        if (!created) {
            ServiceLog::record("webview", "newWindowRefused", url.absoluteString());
            return;
        }
        if (url.isFileURL()) {
            created->load(action.request);
        } else {
            openElsewhere(url);
        }
        return;
    }
    // In this window a link that is not a file leaves, a missing file is reported, and a file of a
    // showable kind loads here. Any other file is offered through the open-in menu.
    if (!url.isFileURL()) {
        openElsewhere(url);
        return;
    }
    if (!RegularFile::exists(url.path())) {
        OpeningAlert::fileNotOpened(FileOpening::notThere, url.path(), sharedView());
        return;
    }
    auto ext = extensionOf(url.path());
    if (isPage(ext) || isText(ext) || isPicture(ext) || isPdf(url.path(), ext)) {
        load(action.request);
    } else {
        DocumentInteractionController(url).presentOpenInMenuFromRect(bounds(), sharedView(), true);
    }
}

// The alert is shown only when the URL opener reports that it could not open the URL.
void WebView::openElsewhere(const URL& url) {
    if (!URLOpener::shared().openURL(url)) {
        OpeningAlert::linkNotOpened(url.absoluteString(), sharedView());
    }
}

}  // namespace ui
