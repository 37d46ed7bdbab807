#pragma once

#include <filesystem>
#include <memory>

#include "platform/render/Geometry.h"

typedef struct _PopplerDocument PopplerDocument;

namespace ui {

class Canvas;

// The pages of a PDF file (poppler-glib), drawn through Cairo. A file that does not open (no PDF,
// damaged beyond repair, protected by a password, no pages) gives no document.
class PdfDocument {
  public:
    static std::shared_ptr<PdfDocument> open(const std::filesystem::path& path);
    explicit PdfDocument(PopplerDocument* document);  // takes over the document
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    int pageCount() const { return pageCount_; }
    // In points, as the page is shown (its rotation applied); empty outside the document.
    Size pageSize(int index) const;
    // The page on white, scaled into `rect` (its ratio is the caller's to keep).
    void drawPage(int index, Canvas& canvas, const Rect& rect) const;

  private:
    PopplerDocument* document_;
    int pageCount_;
};

}  // namespace ui
