/*
 * Makes the content of seeded note attachments on demand, so no seed files need to exist.
 * storedName prefixes the seed name, and content picks a format by extension. For ".pdf" names,
 * onePagePdf builds a single-page document and computes its cross-reference table and trailer
 * offsets as it writes.
 */
#include "tools/devserver/SeededAttachment.h"

#include <algorithm>
#include <vector>

namespace devserver {

namespace {

// Case-sensitive, so "X.PDF" gets the text form.
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A PDF of one A4 page with one line of text, its cross-reference table counted out.
std::string onePagePdf(const std::string& line) {
    // The line is inserted as is between the string's parentheses.
    const std::string stream = "BT /F1 18 Tf 72 760 Td (" + line + ") Tj ET";
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R"
        " /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Recorded before appending, so each offset is where that object's "n 0 obj" line begins;
        // the first is 9, just past "%PDF-1.4\n".
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t table = pdf.size();
    // Counts one more than the objects, for the free entry 0 written here.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        const std::string digits = std::to_string(offset);
        // Pads to ten digits: offset 9 becomes "0000000009 00000 n " plus a newline, the fixed
        // 20-byte entry.
        pdf += std::string(10 - std::min<std::size_t>(10, digits.size()), '0') + digits + " 00000 n \n";
    }
    // startxref gives the byte offset of the "xref" keyword, saved before the table was written.
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(table) + "\n%%EOF\n";
    return pdf;
}

}  // namespace

// The "seed_" prefix keeps seeded names apart from upload names.
std::string SeededAttachment::storedName(const std::string& name) {
    // An upload's unique name begins with hexadecimal digits, never with "seed".
    return "seed_" + name;
}

std::string SeededAttachment::content(const std::string& name) {
    if (endsWith(name, ".pdf"))
        return onePagePdf("Kavro development server: a seeded attachment");
    return "Kavro development server: a seeded attachment\n";
}

}  // namespace devserver
