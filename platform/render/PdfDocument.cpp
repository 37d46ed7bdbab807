/*
 * Opens a PDF with poppler-glib and draws its pages onto a Canvas's Cairo context. Every size
 * query and every draw fetches its page anew and releases it through a scoped holder, so the
 * document is the only poppler object kept between calls.
 */
#include "platform/render/PdfDocument.h"

#include <cairo.h>
#include <poppler.h>

#include <algorithm>

#include "platform/render/Canvas.h"

namespace ui {

namespace {

struct PageRef {
    // The page comes with a new reference, which the destructor drops; copying is deleted so the
    // reference is dropped exactly once.
    explicit PageRef(PopplerDocument* document, int index)
        : page(poppler_document_get_page(document, index)) {}
    ~PageRef() {
        if (page) {
            g_object_unref(page);
        }
    }
    PageRef(const PageRef&) = delete;
    PageRef& operator=(const PageRef&) = delete;
    PopplerPage* page;
};

}  // namespace

std::shared_ptr<PdfDocument> PdfDocument::open(const std::filesystem::path& path) {
    GError* error = nullptr;
    // Poppler opens files by URI, so the path is first made absolute and converted.
    gchar* uri = g_filename_to_uri(std::filesystem::absolute(path).c_str(), nullptr, &error);
    if (!uri) {
        g_clear_error(&error);
        return nullptr;
    }
    // No password is passed, so a password-protected file fails here.
    PopplerDocument* document = poppler_document_new_from_file(uri, nullptr, &error);
    g_free(uri);
    g_clear_error(&error);
    if (!document) {
        return nullptr;
    }
    auto pdf = std::make_shared<PdfDocument>(document);
    // Returning null here unrefs the document through the shared pointer's destructor.
    if (pdf->pageCount() == 0) {
        return nullptr;
    }
    return pdf;
}

PdfDocument::PdfDocument(PopplerDocument* document)
    : document_(document), pageCount_(std::max(0, poppler_document_get_n_pages(document))) {}

PdfDocument::~PdfDocument() {
    g_object_unref(document_);
}

Size PdfDocument::pageSize(int index) const {
    if (index < 0 || index >= pageCount_) {
        return {};
    }
    PageRef ref(document_, index);
    if (!ref.page) {
        return {};
    }
    double width = 0;
    double height = 0;
    poppler_page_get_size(ref.page, &width, &height);
    return {width, height};
}

void PdfDocument::drawPage(int index, Canvas& canvas, const Rect& rect) const {
    Size size = pageSize(index);
    if (size.width <= 0 || size.height <= 0 || rect.isEmpty()) {
        return;
    }
    canvas.save();
    canvas.setFillColor(Color::whiteColor());
    // The white fill comes before the clip and transform, so it covers the rect in the canvas's
    // own coordinates.
    canvas.fillRect(rect);
    canvas.clip(rect);
    canvas.translate(rect.x(), rect.y());
    // Each axis is scaled on its own, so a rect of a different ratio stretches the page.
    canvas.scale(rect.width() / size.width, rect.height() / size.height);
    PageRef ref(document_, index);
    if (ref.page) {
        poppler_page_render(ref.page, canvas.context());
    }
    canvas.restore();
}

}  // namespace ui
