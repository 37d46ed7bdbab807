// Draws the application's own images into a folder: icons, presence marks, buttons, emoticons and
// the launch picture. Every picture is made here from simple shapes in one palette; run by
// tools/imagegen/generate, which writes resources/assets/images.
#include <cairo.h>
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A colour as three channels from 0 to 1, the range cairo takes.
struct Rgb {
    double r, g, b;
};

// The palette: the navy of the title bars, and one colour per kind of icon.
constexpr Rgb navy{42 / 255.0, 65 / 255.0, 113 / 255.0};
// Every other colour in this file comes from these constants except a few drawn directly, such as
// the unread badge's red, the yellow speech box and the grey of the empty picture.
constexpr Rgb blue{59 / 255.0, 89 / 255.0, 152 / 255.0};
constexpr Rgb white{1, 1, 1};
constexpr Rgb grey{0.62, 0.64, 0.68};
constexpr Rgb green{0.20, 0.70, 0.38};
constexpr Rgb yellow{0.98, 0.78, 0.18};
constexpr Rgb red{0.88, 0.26, 0.24};
constexpr Rgb orange{0.96, 0.55, 0.16};
constexpr Rgb purple{0.55, 0.36, 0.75};
constexpr Rgb teal{0.13, 0.62, 0.66};
constexpr Rgb brown{0.55, 0.38, 0.24};
constexpr Rgb dark{0.20, 0.22, 0.26};

// True when part occurs anywhere in name; most choices below match on such pieces, so the order of
// the checks decides which piece wins.
bool has(std::string_view name, std::string_view part) {
    return name.find(part) != std::string_view::npos;
}

// Sets the colour used by the next fill or stroke, with optional alpha.
void set(cairo_t* cr, Rgb c, double a = 1) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

// Adds a closed rounded rectangle as its own sub-path, the four quarter arcs going clockwise from
// the top right; r should be at most half of w and of h for the corners not to overlap.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Draws bold text centred on (cx, cy): the measured extents, including the bearing, are taken off
// the point, so the ink and not the baseline sits in the middle.
void text(cairo_t* cr, const std::string& s, double cx, double cy, double size, Rgb c) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    set(cr, c);
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_show_text(cr, s.c_str());
}

// --- glyphs, drawn in a unit square (0..1) scaled to the icon, stroked in the current colour

void star(cairo_t* cr, double cx, double cy, double r) {
    // Ten corners every 36 degrees, starting straight up, alternating between r and 0.45 r, give a
    // five-pointed star, which is then filled.
    for (int i = 0; i < 10; ++i) {
        double a = -M_PI / 2 + i * M_PI / 5;
        double rr = i % 2 ? r * 0.45 : r;
        if (i == 0)
            cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
        else
            cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A head circle and a half disc for the shoulders, each filled at once.
void person(cairo_t* cr) {
    cairo_arc(cr, 0.5, 0.36, 0.15, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, 0.5, 0.86, 0.28, M_PI, 2 * M_PI);
    cairo_fill(cr);
}

// A rounded speech box with a small tail at the lower left, filled.
void bubble(cairo_t* cr) {
    roundedRect(cr, 0.18, 0.22, 0.64, 0.44, 0.12);
    cairo_fill(cr);
    cairo_move_to(cr, 0.32, 0.62);
    cairo_line_to(cr, 0.26, 0.80);
    cairo_line_to(cr, 0.46, 0.64);
    cairo_fill(cr);
}

// An envelope's outline at (x, y), w by h, its flap's point `flap` below its top edge.
void envelopeAt(cairo_t* cr, double x, double y, double w, double h, double flap) {
    // The box is stroked first, then the flap from the top corners down to the middle.
    cairo_rectangle(cr, x, y, w, h);
    cairo_stroke(cr);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + w / 2, y + flap);
    cairo_line_to(cr, x + w, y);
    cairo_stroke(cr);
}

void envelope(cairo_t* cr) {
    envelopeAt(cr, 0.2, 0.3, 0.6, 0.4, 0.22);
}

// A written sheet half out of an open envelope: a note, set apart from the mail's closed envelope.
void letter(cairo_t* cr) {
    // Three sides of the sheet and its two text lines are stroked first, then the envelope is
    // drawn over the lower part, its top edge at the sheet's open bottom (y 0.46).
    cairo_move_to(cr, 0.32, 0.46);
    cairo_line_to(cr, 0.32, 0.16);
    cairo_line_to(cr, 0.68, 0.16);
    cairo_line_to(cr, 0.68, 0.46);
    cairo_move_to(cr, 0.42, 0.27);
    cairo_line_to(cr, 0.58, 0.27);
    cairo_move_to(cr, 0.42, 0.37);
    cairo_line_to(cr, 0.58, 0.37);
    cairo_stroke(cr);
    envelopeAt(cr, 0.18, 0.46, 0.64, 0.34, 0.2);
}

// A smiling face: the button that opens the emoticons.
void smiley(cairo_t* cr) {
    // The new sub-paths keep each eye from being joined by a line to the path before it, so both
    // fill as separate dots.
    cairo_arc(cr, 0.5, 0.5, 0.32, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.39, 0.41, 0.05, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.61, 0.41, 0.05, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, 0.5, 0.5, 0.18, M_PI * 0.2, M_PI * 0.8);
    cairo_stroke(cr);
}

// Sets its own thicker line (0.12) for the curved grip; it stays set for whatever the caller draws
// after it.
void handset(cairo_t* cr) {
    cairo_set_line_width(cr, 0.12);
    cairo_arc(cr, 0.5, 0.5, 0.26, M_PI * 0.75, M_PI * 1.75);
    cairo_stroke(cr);
    cairo_arc(cr, 0.31, 0.69, 0.08, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, 0.69, 0.31, 0.08, 0, 2 * M_PI);
    cairo_fill(cr);
}

// Two diagonal strokes from 0.3 to 0.7.
void cross(cairo_t* cr) {
    cairo_move_to(cr, 0.3, 0.3);
    cairo_line_to(cr, 0.7, 0.7);
    cairo_move_to(cr, 0.7, 0.3);
    cairo_line_to(cr, 0.3, 0.7);
    cairo_stroke(cr);
}

// A waste bin: what a delete button does, unlike the cross of a close or clear.
void bin(cairo_t* cr) {
    // Lid, handle, tapering body and two inner slats, all stroked in one go.
    cairo_move_to(cr, 0.28, 0.32);
    cairo_line_to(cr, 0.72, 0.32);
    cairo_move_to(cr, 0.43, 0.32);
    cairo_line_to(cr, 0.43, 0.26);
    cairo_line_to(cr, 0.57, 0.26);
    cairo_line_to(cr, 0.57, 0.32);
    cairo_move_to(cr, 0.33, 0.38);
    cairo_line_to(cr, 0.36, 0.74);
    cairo_line_to(cr, 0.64, 0.74);
    cairo_line_to(cr, 0.67, 0.38);
    cairo_move_to(cr, 0.45, 0.44);
    cairo_line_to(cr, 0.45, 0.67);
    cairo_move_to(cr, 0.55, 0.44);
    cairo_line_to(cr, 0.55, 0.67);
    cairo_stroke(cr);
}

// A vertical and a horizontal stroke through the centre.
void plus(cairo_t* cr) {
    cairo_move_to(cr, 0.5, 0.25);
    cairo_line_to(cr, 0.5, 0.75);
    cairo_move_to(cr, 0.25, 0.5);
    cairo_line_to(cr, 0.75, 0.5);
    cairo_stroke(cr);
}

// A tick whose corner is at (0.43, 0.70).
void check(cairo_t* cr) {
    cairo_move_to(cr, 0.25, 0.52);
    cairo_line_to(cr, 0.43, 0.70);
    cairo_line_to(cr, 0.76, 0.32);
    cairo_stroke(cr);
}

// Points left when left is true; otherwise the same shape mirrored about x 0.5.
void chevron(cairo_t* cr, bool left) {
    cairo_move_to(cr, left ? 0.6 : 0.4, 0.25);
    cairo_line_to(cr, left ? 0.35 : 0.65, 0.5);
    cairo_line_to(cr, left ? 0.6 : 0.4, 0.75);
    cairo_stroke(cr);
}

// A ring with its handle going down to the right.
void magnifier(cairo_t* cr) {
    cairo_arc(cr, 0.44, 0.44, 0.2, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_move_to(cr, 0.58, 0.58);
    cairo_line_to(cr, 0.78, 0.78);
    cairo_stroke(cr);
}

// Eight spokes every 45 degrees from radius 0.22 to 0.34 around a ring of radius 0.2.
void gear(cairo_t* cr) {
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4;
        cairo_move_to(cr, 0.5 + 0.22 * std::cos(a), 0.5 + 0.22 * std::sin(a));
        cairo_line_to(cr, 0.5 + 0.34 * std::cos(a), 0.5 + 0.34 * std::sin(a));
    }
    cairo_stroke(cr);
    cairo_arc(cr, 0.5, 0.5, 0.2, 0, 2 * M_PI);
    cairo_stroke(cr);
}

// Two curves meeting at the top form the bell, filled, with a clapper dot below.
void bell(cairo_t* cr) {
    cairo_move_to(cr, 0.28, 0.68);
    cairo_curve_to(cr, 0.34, 0.6, 0.3, 0.24, 0.5, 0.22);
    cairo_curve_to(cr, 0.7, 0.24, 0.66, 0.6, 0.72, 0.68);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_arc(cr, 0.5, 0.74, 0.06, 0, 2 * M_PI);
    cairo_fill(cr);
}

// A ring with hands at twelve and about four o'clock.
void clock(cairo_t* cr) {
    cairo_arc(cr, 0.5, 0.5, 0.28, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_move_to(cr, 0.5, 0.32);
    cairo_line_to(cr, 0.5, 0.5);
    cairo_line_to(cr, 0.63, 0.58);
    cairo_stroke(cr);
}

// A page with its top right corner cut off and two text lines.
void document(cairo_t* cr) {
    cairo_move_to(cr, 0.3, 0.2);
    cairo_line_to(cr, 0.58, 0.2);
    cairo_line_to(cr, 0.72, 0.34);
    cairo_line_to(cr, 0.72, 0.8);
    cairo_line_to(cr, 0.3, 0.8);
    cairo_close_path(cr);
    cairo_stroke(cr);
    cairo_move_to(cr, 0.38, 0.5);
    cairo_line_to(cr, 0.64, 0.5);
    cairo_move_to(cr, 0.38, 0.64);
    cairo_line_to(cr, 0.64, 0.64);
    cairo_stroke(cr);
}

// A frame stroked, with a filled mountain line inside.
void picture(cairo_t* cr) {
    cairo_rectangle(cr, 0.2, 0.26, 0.6, 0.48);
    cairo_stroke(cr);
    cairo_move_to(cr, 0.24, 0.7);
    cairo_line_to(cr, 0.42, 0.48);
    cairo_line_to(cr, 0.54, 0.6);
    cairo_line_to(cr, 0.64, 0.5);
    cairo_line_to(cr, 0.76, 0.7);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A slanted outline with a point at the lower left.
void pencil(cairo_t* cr) {
    cairo_move_to(cr, 0.28, 0.72);
    cairo_line_to(cr, 0.32, 0.58);
    cairo_line_to(cr, 0.64, 0.26);
    cairo_line_to(cr, 0.74, 0.36);
    cairo_line_to(cr, 0.42, 0.68);
    cairo_close_path(cr);
    cairo_stroke(cr);
}

// Three filled boxes joined by stroked lines: one above, two below.
void tree(cairo_t* cr) {
    cairo_rectangle(cr, 0.4, 0.2, 0.2, 0.16);
    cairo_rectangle(cr, 0.18, 0.62, 0.2, 0.16);
    cairo_rectangle(cr, 0.62, 0.62, 0.2, 0.16);
    cairo_fill(cr);
    cairo_move_to(cr, 0.5, 0.36);
    cairo_line_to(cr, 0.5, 0.5);
    cairo_move_to(cr, 0.28, 0.62);
    cairo_line_to(cr, 0.28, 0.5);
    cairo_line_to(cr, 0.72, 0.5);
    cairo_line_to(cr, 0.72, 0.62);
    cairo_stroke(cr);
}

// A half-ring shackle stroked above a filled body.
void padlock(cairo_t* cr) {
    cairo_arc(cr, 0.5, 0.42, 0.14, M_PI, 2 * M_PI);
    cairo_stroke(cr);
    roundedRect(cr, 0.28, 0.42, 0.44, 0.36, 0.05);
    cairo_fill(cr);
}

// A filled folder with a tab at the top left.
void folder(cairo_t* cr) {
    cairo_move_to(cr, 0.16, 0.3);
    cairo_line_to(cr, 0.4, 0.3);
    cairo_line_to(cr, 0.46, 0.38);
    cairo_line_to(cr, 0.84, 0.38);
    cairo_line_to(cr, 0.84, 0.74);
    cairo_line_to(cr, 0.16, 0.74);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Three horizontal lines at y 0.32, 0.5 and 0.68.
void bars(cairo_t* cr) {
    for (double y : {0.32, 0.5, 0.68}) {
        cairo_move_to(cr, 0.26, y);
        cairo_line_to(cr, 0.74, y);
    }
    cairo_stroke(cr);
}

// The shaft runs from a to b and the head sits at b, so down puts the head at the bottom (y 0.7).
void arrow(cairo_t* cr, bool down) {
    double a = down ? 0.3 : 0.7, b = down ? 0.7 : 0.3;
    cairo_move_to(cr, 0.5, a);
    cairo_line_to(cr, 0.5, b);
    cairo_move_to(cr, 0.32, down ? 0.52 : 0.48);
    cairo_line_to(cr, 0.5, b);
    cairo_line_to(cr, 0.68, down ? 0.52 : 0.48);
    cairo_stroke(cr);
}

// The glyph a name asks for; false when none fits (a plain dot is drawn then).
bool glyph(cairo_t* cr, std::string_view n) {
    // The first matching piece wins, so the order matters: "hidden_function" contains "id" but
    // reaches the gear first, "deselect" meets the cross before the exact "select", and
    // "chat_alarm_on" becomes a bubble before "alarm" is tried. Exact names ("select", "out") come
    // after the pieces they would otherwise be taken by.
    if (has(n, "search"))
        magnifier(cr);
    else if (has(n, "delete"))
        bin(cr);
    else if (has(n, "clear") || has(n, "quit") || has(n, "termination") || has(n, "deselect"))
        cross(cr);
    else if (has(n, "confirm") || has(n, "check"))
        check(cr);
    else if (has(n, "add") || has(n, "launcher") || has(n, "new_msg") || has(n, "create"))
        plus(cr);
    else if (has(n, "prev") || has(n, "back") || has(n, "reply"))
        chevron(cr, true);
    else if (has(n, "fowarding") || has(n, "pull") || has(n, "trasfer") || has(n, "outgoing"))
        chevron(cr, false);
    else if (has(n, "incoming") || has(n, "import") || has(n, "arrow_down"))
        arrow(cr, true);
    else if (has(n, "arrow_up"))
        arrow(cr, false);
    else if (n == "select")
        check(cr);
    else if (n == "out")
        chevron(cr, false);
    else if (has(n, "emoticon"))
        smiley(cr);
    else if (has(n, "fav") || has(n, "star"))
        star(cr, 0.5, 0.52, 0.32);
    else if (has(n, "message"))
        letter(cr);
    else if (has(n, "chat") || has(n, "sms") || has(n, "notice") || has(n, "unread"))
        bubble(cr);
    else if (has(n, "email") || has(n, "mailing"))
        envelope(cr);
    else if (has(n, "phone") || has(n, "call") || has(n, "tel") || has(n, "mobile"))
        handset(cr);
    else if (has(n, "setting") || has(n, "hidden_function") || has(n, "quick_menu"))
        gear(cr);
    else if (has(n, "alarm") || has(n, "emergency"))
        bell(cr);
    else if (has(n, "time") || has(n, "history") || has(n, "missed") || has(n, "birth"))
        clock(cr);
    else if (has(n, "file") || has(n, "copy") || has(n, "memo"))
        document(cr);
    else if (has(n, "image") || has(n, "album") || has(n, "photo") || has(n, "video"))
        picture(cr);
    else if (has(n, "write") || has(n, "edit") || has(n, "work"))
        pencil(cr);
    else if (has(n, "group") || has(n, "tree") || has(n, "company") || has(n, "team") || has(n, "multi"))
        tree(cr);
    else if (has(n, "folder"))
        folder(cr);
    else if (has(n, "pw") || has(n, "lock"))
        padlock(cr);
    else if (has(n, "buddy") || has(n, "name") || has(n, "picture") || has(n, "profile") || has(n, "id") ||
             has(n, "position"))
        person(cr);
    else if (has(n, "sort") || has(n, "list"))
        bars(cr);
    else
        return false;
    return true;
}

// Also decided by the first match: "chat_alarm_off" is grey for "_off" before "chat" could make it
// green, and "star_white" is caught by its exact name before "star" would make it yellow.
Rgb colourOf(std::string_view n) {
    // Switched off or disabled first, whatever the icon.
    if (has(n, "grey") || n.ends_with("_off") || has(n, "_dis") || has(n, "none"))
        return grey;
    if (has(n, "green") || has(n, "chat") || n.ends_with("_on"))
        return green;
    if (n == "star_white")
        return grey;  // a room that is not a favourite
    if (has(n, "yellow") || has(n, "fav") || has(n, "star"))
        return yellow;
    if (has(n, "red") || has(n, "delete") || has(n, "missed") || has(n, "emergency") || has(n, "alarm"))
        return red;
    if (has(n, "phone") || has(n, "call") || has(n, "tel") || has(n, "mobile"))
        return teal;
    if (has(n, "mail") || has(n, "message") || has(n, "sms"))
        return orange;
    if (has(n, "setting") || has(n, "pw") || has(n, "lock"))
        return purple;
    return blue;
}

using Painter = void (*)(cairo_t*, std::string_view, double w, double h);

// Paints name into a transparent w by h ARGB surface with round caps and joins, then writes it as
// PNG; a write failure is reported on standard error and returns false.
bool write(const std::filesystem::path& file, int w, int h, std::string_view name, Painter paint) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    paint(cr, name, w, h);
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok)
        std::fprintf(stderr, "imagegen: cannot write %s\n", file.c_str());
    return ok;
}

// A white glyph on a rounded tile of the name's colour (list and profile icons).
void colourTile(cairo_t* cr, std::string_view n, double w, double h) {
    set(cr, colourOf(n));
    // The corner radius is taken in pixels before the scale; after it the glyph is drawn in the
    // unit square, so a line width of 0.08 on a 30-pixel tile is 2.4 pixels.
    roundedRect(cr, 0, 0, w, h, w * 0.22);
    cairo_fill(cr);
    cairo_scale(cr, w, h);
    cairo_set_line_width(cr, 0.08);
    set(cr, white);
    if (!glyph(cr, n)) {
        cairo_arc(cr, 0.5, 0.5, 0.16, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

// A glyph alone: white for the title bars, the name's colour elsewhere.
void bareGlyph(cairo_t* cr, std::string_view n, double w, double h) {
    // "dark" overrides the colour and "op30", "_dis" or "_ro" drop the alpha to 0.3; a name with
    // no glyph gets a dot of radius 0.16.
    cairo_scale(cr, w, h);
    cairo_set_line_width(cr, 0.09);
    Rgb c = has(n, "navigation") ? white : colourOf(n);
    bool dim = has(n, "op30") || has(n, "_dis") || has(n, "_ro");
    set(cr, has(n, "dark") ? dark : c, dim ? 0.3 : 1);
    if (!glyph(cr, n)) {
        cairo_arc(cr, 0.5, 0.5, 0.16, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

// A pill: the radius is half the height, 16 pixels for the 52 by 32 badge.
void unreadBadge(cairo_t* cr, std::string_view, double w, double h) {
    set(cr, {242 / 255.0, 76 / 255.0, 61 / 255.0});
    roundedRect(cr, 0, 0, w, h, h / 2);
    cairo_fill(cr);
}

// The first matching state picks the colour; a name matching none stays grey. The radius leaves
// one pixel so the 1.5-wide white ring, half of it outside the disc, still fits: 6 pixels on a
// 14-pixel dot.
void presenceDot(cairo_t* cr, std::string_view n, double w, double h) {
    Rgb c = grey;
    if (has(n, "online") || has(n, "onlnie"))
        c = green;
    else if (has(n, "busy"))
        c = red;
    else if (has(n, "out"))
        c = orange;
    else if (has(n, "lunch"))
        c = yellow;
    else if (has(n, "meeting"))
        c = purple;
    else if (has(n, "vacation") || has(n, "business_trip"))
        c = teal;
    else if (has(n, "home"))
        c = brown;
    set(cr, c);
    cairo_arc(cr, w / 2, h / 2, w / 2 - 1, 0, 2 * M_PI);
    cairo_fill_preserve(cr);
    set(cr, white);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// On is green with the knob at the right; on a 51 by 31 toggle the knob's radius is 12.5 and its
// centre is at x 35.5 when on and 15.5 when off.
void toggle(cairo_t* cr, std::string_view n, double w, double h) {
    bool on = has(n, "_on");
    set(cr, on ? green : grey);
    roundedRect(cr, 1, 1, w - 2, h - 2, (h - 2) / 2);
    cairo_fill(cr);
    set(cr, white);
    cairo_arc(cr, on ? w - h / 2 : h / 2, h / 2, h / 2 - 3, 0, 2 * M_PI);
    cairo_fill(cr);
}

// Selected is solid white, otherwise grey at 0.6 alpha; the dot fills the whole size.
void pagingDot(cairo_t* cr, std::string_view n, double w, double h) {
    set(cr, has(n, "sel") ? white : grey, has(n, "sel") ? 1 : 0.6);
    cairo_arc(cr, w / 2, h / 2, w / 2, 0, 2 * M_PI);
    cairo_fill(cr);
}

// "dis" overrides the navy or blue with grey; only a name with "send" gets the white triangle.
void button(cairo_t* cr, std::string_view n, double w, double h) {
    set(cr, has(n, "sel") || has(n, "active") ? navy : blue);
    if (has(n, "dis"))
        set(cr, grey);
    roundedRect(cr, 0, 0, w, h, 6);
    cairo_fill(cr);
    if (has(n, "send")) {
        cairo_scale(cr, w, h);
        set(cr, white);
        cairo_move_to(cr, 0.3, 0.25);
        cairo_line_to(cr, 0.75, 0.5);
        cairo_line_to(cr, 0.3, 0.75);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

// A stretchable speech-box background (7-point caps).
void textbox(cairo_t* cr, std::string_view n, double w, double h) {
    set(cr, has(n, "yellow") ? Rgb{1, 0.93, 0.55} : white);
    // Drawn half a pixel in so the 1-pixel border falls on pixel centres and stays sharp.
    roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 7);
    cairo_fill_preserve(cr);
    set(cr, grey);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// A vertical gradient from blue at the top to navy at the bottom; only the two launch backdrops
// get the title, its size a sixth of the width, 51.2 for 320 pixels.
void backdrop(cairo_t* cr, std::string_view n, double w, double h) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, blue.r, blue.g, blue.b);
    cairo_pattern_add_color_stop_rgb(p, 1, navy.r, navy.g, navy.b);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    if (has(n, "Default") || has(n, "login_bg")) {
        set(cr, white);
        text(cr, "Kavro", w / 2, h * 0.42, w * 0.16, white);
    }
}

// The bubble is drawn in an h*0.8 square h*0.1 in from the corner; save and restore undo that
// scale before the text, which is placed in pixels.
void logo(cairo_t* cr, std::string_view n, double w, double h) {
    Rgb c = has(n, "brown") ? brown : white;
    set(cr, c);
    cairo_save(cr);
    cairo_translate(cr, h * 0.1, h * 0.1);
    cairo_scale(cr, h * 0.8, h * 0.8);
    bubble(cr);
    cairo_restore(cr);
    text(cr, "Kavro", w * 0.6, h / 2, h * 0.42, c);
}

// The white bubble on a blue rounded tile, radius 22 percent of the width.
void appIcon(cairo_t* cr, std::string_view n, double w, double h) {
    set(cr, blue);
    roundedRect(cr, 0, 0, w, h, w * 0.22);
    cairo_fill(cr);
    cairo_scale(cr, w, h);
    set(cr, white);
    bubble(cr);
}

void lockKey(cairo_t* cr, std::string_view n, double w, double h) {
    // The older PIN pad is a white page: navy keys on a faint navy disc.
    set(cr, navy, 0.08);
    // The name's last character is drawn as the key's label.
    cairo_arc(cr, w / 2, h / 2, w / 2 - 2, 0, 2 * M_PI);
    cairo_fill_preserve(cr);
    set(cr, navy);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    std::string digit(n.substr(n.size() - 1));
    text(cr, digit, w / 2, h / 2, h * 0.45, navy);
}

// The backspace key is a left-pointing outline with the cross inside it, moved right and narrowed:
// x' = 0.1 + 0.9 x puts the cross's ends, at 0.3 and 0.7, at 0.37 and 0.73.
void lockMark(cairo_t* cr, std::string_view n, double w, double h) {
    if (has(n, "backspace")) {
        cairo_scale(cr, w, h);
        set(cr, navy);
        cairo_set_line_width(cr, 0.06);
        cairo_move_to(cr, 0.15, 0.5);
        cairo_line_to(cr, 0.35, 0.28);
        cairo_line_to(cr, 0.85, 0.28);
        cairo_line_to(cr, 0.85, 0.72);
        cairo_line_to(cr, 0.35, 0.72);
        cairo_close_path(cr);
        cairo_stroke(cr);
        cairo_translate(cr, 0.1, 0);
        cairo_scale(cr, 0.9, 1);
        cross(cr);
        return;
    }
    // "lock_icon_check": a filled entry dot; "lock_icon_none": an empty one.
    set(cr, navy);
    cairo_set_line_width(cr, 2);
    cairo_arc(cr, w / 2, h / 2, w / 2 - 2, 0, 2 * M_PI);
    if (has(n, "check"))
        cairo_fill(cr);
    else
        cairo_stroke(cr);
}

// A square for a thumbnail, a disc otherwise, with a grey picture, group or person glyph on it.
void noPicture(cairo_t* cr, std::string_view n, double w, double h) {
    set(cr, Rgb{0.85, 0.87, 0.9});
    if (has(n, "Thumbnail"))
        cairo_rectangle(cr, 0, 0, w, h);
    else
        cairo_arc(cr, w / 2, h / 2, w / 2, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_scale(cr, w, h);
    set(cr, grey);
    cairo_set_line_width(cr, 0.06);
    if (has(n, "Thumbnail") || has(n, "photo"))
        picture(cr);
    else if (has(n, "multi"))
        tree(cr);
    else
        person(cr);
}

// --- emoticons: a round face with a hue and features of its own, its number on a tag

void face(cairo_t* cr, int number, double w, double h, bool animated, bool still) {
    // Multiplying by 0.618034 and keeping the fraction spreads neighbouring numbers far apart on
    // the colour circle. Number 1 gives hue 0.618, sector i 3 and f 0.708, so {p, q, v} is about
    // {0.54, 0.67, 0.98}, a blue.
    double hue = std::fmod(number * 0.618034, 1.0);
    // hsv -> rgb, soft and bright
    double s = 0.45, v = 0.98;
    int i = static_cast<int>(hue * 6);
    double f = hue * 6 - i, p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
    Rgb c = i % 6 == 0   ? Rgb{v, t, p}
            : i % 6 == 1 ? Rgb{q, v, p}
            : i % 6 == 2 ? Rgb{p, v, t}
            : i % 6 == 3 ? Rgb{p, q, v}
            : i % 6 == 4 ? Rgb{t, p, v}
                         : Rgb{v, p, q};
    set(cr, c);
    cairo_arc(cr, w / 2, h / 2, w * 0.42, 0, 2 * M_PI);
    cairo_fill_preserve(cr);
    set(cr, dark);
    cairo_set_line_width(cr, w * 0.03);
    cairo_stroke(cr);
    // eyes and mouth vary with the number
    double eye = w * (0.04 + 0.02 * (number % 3));
    cairo_arc(cr, w * 0.36, h * 0.42, eye, 0, 2 * M_PI);
    cairo_arc(cr, w * 0.64, h * 0.42, eye, 0, 2 * M_PI);
    cairo_fill(cr);
    // number % 4 gives -1.5, -0.5, 0.5 or 1.5; with y growing downward a positive value pulls the
    // curve's middle down into a smile and a negative one lifts it into a frown.
    double smile = (number % 4) - 1.5;
    cairo_move_to(cr, w * 0.34, h * 0.62);
    cairo_curve_to(cr, w * 0.42, h * (0.62 + 0.05 * smile), w * 0.58, h * (0.62 + 0.05 * smile), w * 0.66,
                   h * 0.62);
    cairo_stroke(cr);
    // Only the animated still-less form gets the marks; GIF frames and the _img stills pass still
    // as true and go without them.
    if (animated && !still) {
        // motion marks beside the face
        cairo_set_line_width(cr, w * 0.025);
        for (double y : {0.3, 0.5, 0.7}) {
            cairo_move_to(cr, w * 0.02, h * y);
            cairo_line_to(cr, w * 0.08, h * y);
        }
        cairo_stroke(cr);
    }
    // The tag with the number sits at the lower right over the face.
    roundedRect(cr, w * 0.62, h * 0.74, w * 0.36, h * 0.22, h * 0.06);
    set(cr, white);
    cairo_fill(cr);
    text(cr, std::to_string(number), w * 0.8, h * 0.85, h * 0.15, dark);
}

// --- animated emoticons: a few frames of the face bouncing, written as a looping GIF

struct Frame {
    // Colour without premultiplied alpha, row after row, three bytes for each pixel.
    std::vector<std::uint8_t> rgb;  // 3 bytes a pixel
    std::vector<bool> opaque;       // GIF keeps one bit of alpha
};

// Draws the face lifted by `lift` pixels and copies it out. cairo's ARGB32 pixels are native
// 32-bit words with premultiplied colour, so alpha is the top byte and each channel is divided
// back by alpha, capped at 255; a fully transparent pixel gets black.
Frame drawFrame(int number, int side, double lift) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    cairo_t* cr = cairo_create(surface);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_translate(cr, 0, -lift);
    face(cr, number, side, side, true, true);
    cairo_destroy(cr);
    // Flush before reading the pixel data so every drawing step has reached the memory.
    cairo_surface_flush(surface);
    Frame f;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < side; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < side; ++x) {
            const std::uint32_t px = row[x];
            const unsigned a = px >> 24;
            // A pixel counts as opaque from alpha 128 on, since GIF keeps only one bit.
            f.opaque.push_back(a >= 128);
            for (int shift : {16, 8, 0}) {
                const unsigned c = (px >> shift) & 0xff;  // premultiplied
                f.rgb.push_back(static_cast<std::uint8_t>(a ? std::min(255u, c * 255 / a) : 0));
            }
        }
    }
    cairo_surface_destroy(surface);
    return f;
}

// The most used colours of all frames (rounded to 5 bits a channel) make one small palette; index 0
// is transparent.
std::vector<GifColorType> paletteOf(const std::vector<Frame>& frames, int size) {
    // Each colour is cut to 5 bits a channel and packed into 15 bits, red in the top five; only
    // opaque pixels are counted.
    std::map<std::uint32_t, int> counts;
    for (const Frame& f : frames)
        for (std::size_t i = 0; i < f.opaque.size(); ++i)
            if (f.opaque[i])
                ++counts[(f.rgb[i * 3] >> 3) << 10 | (f.rgb[i * 3 + 1] >> 3) << 5 | f.rgb[i * 3 + 2] >> 3];
    std::vector<std::pair<int, std::uint32_t>> byUse;
    for (auto [key, count] : counts)
        byUse.emplace_back(-count, key);
    // Sorting on the negated count puts the most used colours first; equal counts go by the
    // smaller key.
    std::sort(byUse.begin(), byUse.end());
    std::vector<GifColorType> palette(size, GifColorType{0, 0, 0});
    // Entries 1 to size-1 take the leading colours, each channel widened back from 5 bits (31
    // gives 255, 16 gives 131); entries left over, and entry 0, stay black.
    for (int i = 1; i < size && i - 1 < static_cast<int>(byUse.size()); ++i) {
        const std::uint32_t key = byUse[i - 1].second;
        palette[i] = {static_cast<GifByteType>((key >> 10 & 31) * 255 / 31),
                      static_cast<GifByteType>((key >> 5 & 31) * 255 / 31),
                      static_cast<GifByteType>((key & 31) * 255 / 31)};
    }
    return palette;
}

// Starts at 1 so an opaque pixel never lands on the transparent entry; the smallest squared
// distance wins and a tie keeps the lower index.
GifByteType nearest(const std::vector<GifColorType>& palette, const std::uint8_t* rgb) {
    int best = 1, bestDistance = 1 << 30;
    for (int i = 1; i < static_cast<int>(palette.size()); ++i) {
        const int dr = palette[i].Red - rgb[0], dg = palette[i].Green - rgb[1], db = palette[i].Blue - rgb[2];
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return static_cast<GifByteType>(best);
}

bool writeGif(const std::filesystem::path& file, int number, int side) {
    // a hop up and a settle, 0.1 s a step
    constexpr std::array<double, 6> lifts{0, 2, 4, 5, 3, 0};
    constexpr int delayCs = 10;
    constexpr int colours = 64;
    std::vector<Frame> frames;
    for (double lift : lifts)
        frames.push_back(drawFrame(number, side, lift * side / 60.0));
    const std::vector<GifColorType> palette = paletteOf(frames, colours);

    int error = 0;
    GifFileType* gif = EGifOpenFileName(file.c_str(), false, &error);
    if (!gif) {
        std::fprintf(stderr, "imagegen: cannot write %s\n", file.c_str());
        return false;
    }
    // Asks for the GIF89 form, which the extension blocks below need.
    EGifSetGifVersion(gif, true);
    ColorMapObject* map = GifMakeMapObject(colours, palette.data());
    bool ok = map && EGifPutScreenDesc(gif, side, side, 8, 0, map) == GIF_OK;
    // loop for ever; the viewer decides how many passes it plays
    GifByteType loop[3] = {1, 0, 0};
    ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK &&
         EGifPutExtensionBlock(gif, 3, loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
    std::vector<GifByteType> line(side);
    for (const Frame& f : frames) {
        // Each frame clears to the background when it is done, waits 10 hundredths of a second,
        // and has entry 0 as its transparent colour.
        GraphicsControlBlock gcb{DISPOSE_BACKGROUND, false, delayCs, 0};
        GifByteType extension[4];
        const std::size_t length = EGifGCBToExtension(&gcb, extension);
        // Once one call fails, ok stays false and no further writes are tried, but the map is
        // still freed and the file still closed below.
        ok = ok &&
             EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, side, side, false, nullptr) == GIF_OK;
        for (int y = 0; ok && y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * side + x;
                line[x] = f.opaque[i] ? nearest(palette, &f.rgb[i * 3]) : 0;
            }
            ok = EGifPutLine(gif, line.data(), side) == GIF_OK;
        }
    }
    GifFreeMapObject(map);
    // The close is evaluated before ok so the file is closed even after an earlier failure.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    // giflib creates its files private to the owner; the others are plain readable files
    using std::filesystem::perms;
    std::error_code ec;
    std::filesystem::permissions(
        file, perms::owner_read | perms::owner_write | perms::group_read | perms::others_read, ec);
    if (!ok)
        std::fprintf(stderr, "imagegen: cannot write %s\n", file.c_str());
    return ok;
}

// A white card with a navy border, "WB" above and the number below in orange.
void whiteboard(cairo_t* cr, int number, double w, double h) {
    set(cr, white);
    roundedRect(cr, 2, 2, w - 4, h - 4, 8);
    cairo_fill_preserve(cr);
    set(cr, navy);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    text(cr, "WB", w / 2, h * 0.38, h * 0.22, navy);
    text(cr, std::to_string(number), w / 2, h * 0.68, h * 0.28, orange);
}

struct Size {
    int w, h;
};

// Size and painter of a bundle file by its name.
std::pair<Size, Painter> styleOf(std::string_view n) {
    // The checks run in order, so "navigation_unread" is tested before the general "navigation_"
    // prefix and "toggle" anywhere in a name wins over any later prefix; a name matching none is a
    // 24 by 24 bare glyph.
    if (n.starts_with("presence_"))
        return {{14, 14}, presenceDot};
    if (n.starts_with("call_status_"))
        return {{16, 16}, [](cairo_t* cr, std::string_view name, double w, double h) {
                    // Call states reuse the presence colours: idle is green, active red, dial
                    // orange and anything else the grey of offline.
                    presenceDot(cr,
                                has(name, "idle")     ? "online"
                                : has(name, "active") ? "busy"
                                : has(name, "dial")   ? "out"
                                                      : "offline",
                                w, h);
                }};
    if (n.starts_with("emoticon_"))
        return {{60, 60}, [](cairo_t* cr, std::string_view name, double w, double h) {
                    // The number starts after the nine characters of "emoticon_"; std::stoi throws
                    // if none follows.
                    face(cr, std::stoi(std::string(name.substr(9))), w, h, false, false);
                }};
    if (has(n, "toggle"))
        return {{51, 31}, toggle};
    if (n.starts_with("paging_"))
        return {{8, 8}, pagingDot};
    if (n.starts_with("textbox_"))
        return {{30, 30}, textbox};
    if (n.starts_with("lock_no"))
        return {{70, 70}, lockKey};
    if (n.starts_with("lock_icon"))
        return {{24, 24}, lockMark};
    if (n == "Default-568h")
        return {{320, 568}, backdrop};
    if (n == "login_bg")
        return {{375, 667}, backdrop};
    if (n == "drawer_background")
        return {{270, 568}, backdrop};
    if (n.starts_with("login_logo") || n == "logo_brown")
        return {{200, 60}, logo};
    if (n == "icon_kavro6")
        return {{60, 60}, appIcon};
    if (has(n, "no_picture") || has(n, "photo-none") || n.starts_with("profile_"))
        return {{60, 60}, noPicture};
    if (n.starts_with("login_button"))
        return {{120, 44}, button};
    if (n.starts_with("icon_send"))
        return {{44, 32}, button};
    if (n.starts_with("list_color_icon") || n.starts_with("login_icon") || n.starts_with("ic_") ||
        n.starts_with("img_file") || n.starts_with("list_icon_trelmo") || n.starts_with("list_icon_video"))
        return {{30, 30}, colourTile};
    if (n == "navigation_unread")  // the older list's count sits on it in white
        return {{52, 32}, unreadBadge};
    if (n.starts_with("navigation_"))
        return {{30, 30}, bareGlyph};
    return {{24, 24}, bareGlyph};
}

// Catalogue images looked up by name without extension, beside the bundle files.
std::vector<std::string> catalogueNames() {
    // Names drawn beside the bundle files; the loop below adds the five tab names and their "_sel"
    // forms.
    std::vector<std::string> names{
        "status_online",
        "status_out",
        "status_lunch",
        "status_busy",
        "status_vacation",
        "status_meeting",
        "status_home",
        "status_offline",
        "status_onlnie",
        "arrow_down",
        "arrow_up",
        "chat_alarm_on",
        "chat_alarm_off",
        "checkbox_selected",
        "checkbox_unselected",
        "ic_back_b",
        "ic_call",
        "ic_email",
        "ic_sms",
        "ic_memo",
        "ic_chat_blue",
        "ic_message_blue",
        "img_file",
        "img_file_green",
        "profile_empty",
        "profile_multi",
        "search_gray",
        "star_yellow",
        "chat_name_asc",
        "chat_rank_asc",
        "paging_sel",
        "star_white",
        "chat_name_desc",
        "chat_rank_desc",
        "edit",
        "out",
        "favorite_blue",
        "select",
        "basicMenu",
        "gifMenu",
        "wbMenu",
    };
    // The main screen's tab bar: white on its blue gradient, brighter when selected.
    for (const char* tab : {"home", "chatlist", "note", "memo", "setting"}) {
        names.emplace_back(tab);
        names.push_back(std::string(tab) + "_sel");
    }
    return names;
}

// True only for a tab name itself or that name followed by exactly "_sel"; "ic_memo" is not one
// because it does not start with "memo".
bool isTabIcon(std::string_view n) {
    for (std::string_view tab : {"home", "chatlist", "note", "memo", "setting"})
        if (n == tab || (n.starts_with(tab) && n.substr(tab.size()) == "_sel"))
            return true;
    return false;
}

// Unselected tabs are white at 0.55 alpha, selected ones fully white; any other tab name falls to
// the gear.
void tabIcon(cairo_t* cr, std::string_view n, double w, double h) {
    cairo_scale(cr, w, h);
    cairo_set_line_width(cr, 0.08);
    set(cr, white, n.ends_with("_sel") ? 1 : 0.55);
    if (n.starts_with("home"))
        star(cr, 0.5, 0.52, 0.34);
    else if (n.starts_with("chatlist"))
        bubble(cr);
    else if (n.starts_with("note"))
        envelope(cr);
    else if (n.starts_with("memo"))
        document(cr);
    else
        gear(cr);
}

// Tab icons are tested before the "status_" prefix; anything unmatched is 24 by 24.
Size catalogueSize(std::string_view n) {
    if (isTabIcon(n))
        return {28, 28};
    if (n.starts_with("status_"))
        return {12, 12};
    if (n.starts_with("profile_"))
        return {60, 60};
    return {24, 24};
}

// The order mirrors catalogueSize for tabs and status dots; names ending in "Menu" are drawn as
// framed labels, and anything unmatched gets a bare glyph.
Painter cataloguePainter(std::string_view n) {
    if (n.ends_with("Menu"))  // the emoticon keypad's set buttons
        return [](cairo_t* cr, std::string_view name, double w, double h) {
            set(cr, grey);
            cairo_set_line_width(cr, 1.5);
            roundedRect(cr, 1, 1, w - 2, h - 2, 5);
            cairo_stroke(cr);
            text(cr,
                 name.starts_with("gif")  ? "GIF"
                 : name.starts_with("wb") ? "WB"
                                          : "☺",
                 w / 2, h / 2, h * 0.4, dark);
        };
    if (isTabIcon(n))
        return tabIcon;
    if (n.starts_with("status_"))
        return presenceDot;
    if (n.starts_with("checkbox_"))
        return [](cairo_t* cr, std::string_view name, double w, double h) {
            bool on = has(name, "_selected");
            set(cr, on ? blue : white);
            roundedRect(cr, 1, 1, w - 2, h - 2, 4);
            cairo_fill_preserve(cr);
            set(cr, on ? blue : grey);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            if (on) {
                cairo_scale(cr, w, h);
                set(cr, white);
                cairo_set_line_width(cr, 0.12);
                check(cr);
            }
        };
    if (n.starts_with("profile_"))
        return noPicture;
    if (n.starts_with("paging_"))
        return pagingDot;
    if (n.starts_with("ic_") || n.starts_with("img_file"))
        return colourTile;
    return bareGlyph;
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly one argument, the output folder, is accepted; otherwise status 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: imagegen <output folder>\n");
        return 2;
    }
    std::filesystem::path out(argv[1]);
    // This form of create_directories throws if the folder cannot be made, which ends the program.
    std::filesystem::create_directories(out);
    // Each write is folded in with &=, so one failure does not stop the others and the exit status
    // is 1 if any failed.
    bool ok = true;
    // clang-format off
#include "BundleFiles.inc"
    // clang-format on
    for (const char* name : bundleFiles) {
        // Each name in bundleFiles takes its size and painter from its name.
        auto [size, paint] = styleOf(name);
        ok &= write(out / (std::string(name) + ".png"), size.w, size.h, name, paint);
    }
    for (const auto& name : catalogueNames()) {
        Size size = catalogueSize(name);
        ok &= write(out / (name + ".png"), size.w, size.h, name, cataloguePainter(name));
    }
    for (int n = 1; n <= 124; ++n) {
        char name[32];
        // %02d pads to two digits, so the names run emoticon_01 to emoticon_124 and substr(9)
        // below reads the number back.
        std::snprintf(name, sizeof name, "emoticon_%02d", n);
        // The catalogue's double-resolution copy: a bubble draws it twice the text's size.
        for (int scale : {1, 2})
            ok &= write(out / (std::string(name) + (scale == 2 ? "@2x.png" : ".png")), 60 * scale, 60 * scale,
                        name, [](cairo_t* cr, std::string_view nm, double w, double h) {
                            face(cr, std::stoi(std::string(nm.substr(9))), w, h, false, false);
                        });
    }
    // Each listed number gets an animated 60-pixel PNG with motion marks, still _img copies at 1x
    // and 2x, and a bouncing GIF.
    for (int n : {1, 2, 5, 10, 12, 14, 17, 19, 20, 49, 50, 54, 122}) {
        char name[32];
        std::snprintf(name, sizeof name, "Ani_%02d", n);
        ok &= write(out / (std::string(name) + ".png"), 60, 60, name,
                    [](cairo_t* cr, std::string_view nm, double w, double h) {
                        face(cr, std::stoi(std::string(nm.substr(4))), w, h, true, false);
                    });
        for (int scale : {1, 2})
            ok &= write(out / (std::string(name) + (scale == 2 ? "_img@2x.png" : "_img.png")), 60 * scale,
                        60 * scale, name, [](cairo_t* cr, std::string_view nm, double w, double h) {
                            face(cr, std::stoi(std::string(nm.substr(4))), w, h, true, true);
                        });
        ok &= writeGif(out / (std::string(name) + ".gif"), n, 60);
    }
    // 32 whiteboard cards at 80 and 160 pixels; substr(3) skips "WB-" to read the number.
    for (int n = 1; n <= 32; ++n) {
        std::string name = "WB-" + std::to_string(n);
        for (int scale : {1, 2})
            ok &= write(out / (name + (scale == 2 ? "@2x.png" : ".png")), 80 * scale, 80 * scale, name,
                        [](cairo_t* cr, std::string_view nm, double w, double h) {
                            whiteboard(cr, std::stoi(std::string(nm.substr(3))), w, h);
                        });
    }
    return ok ? 0 : 1;
}
