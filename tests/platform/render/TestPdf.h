#pragma once

// PDF files for tests: drawn through Cairo's PDF surface, or written out by hand where Cairo cannot
// make them (a password).

#include <cairo-pdf.h>
#include <cairo.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/Geometry.h"

namespace ui::testpdf {

struct Page {
    Size size;  // points
    Color fill;
};

// The square drawn in the middle of every page: half as wide as the page.
inline const Color squareColor = Color::blueColor();

// One page for each entry, of its size, filled with its colour, with a square in the middle.
inline bool write(const std::filesystem::path& path, const std::vector<Page>& pages) {
    if (pages.empty()) {
        return false;
    }
    cairo_surface_t* surface =
        cairo_pdf_surface_create(path.c_str(), pages.front().size.width, pages.front().size.height);
    cairo_t* cr = cairo_create(surface);
    for (const auto& page : pages) {
        cairo_pdf_surface_set_size(surface, page.size.width, page.size.height);
        cairo_set_source_rgb(cr, page.fill.red(), page.fill.green(), page.fill.blue());
        cairo_paint(cr);
        const double side = page.size.width / 2;
        cairo_set_source_rgb(cr, squareColor.red(), squareColor.green(), squareColor.blue());
        cairo_rectangle(cr, (page.size.width - side) / 2, (page.size.height - side) / 2, side, side);
        cairo_fill(cr);
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

// A one-page PDF under the standard security handler whose user password is not empty: it opens
// only with a password.
inline std::string passwordProtected() {
    const std::string hash(64, 'A');
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] >>",
        "<< /Filter /Standard /V 1 /R 2 /O <" + hash + "> /U <" + hash + "> /P -4 >>",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t table = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        std::string digits = std::to_string(offset);
        pdf += std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
    }
    const std::string id(32, '0');
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R /Encrypt 4 0 R /ID [<" +
           id + "> <" + id + ">] >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
    return pdf;
}

}  // namespace ui::testpdf
