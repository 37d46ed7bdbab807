#include "platform/render/TextSystem.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "platform/foundation/Locale.h"
#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/render/LanguageFace.h"
#include "platform/render/TextStyle.h"

// Fontconfig keeps process-wide caches that Pango fills from its own threads and never frees; they
// are not ours to release, so the leak checker of sanitized builds is told to skip them.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KAVRO_RENDER_LSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KAVRO_RENDER_LSAN 1
#endif
#ifdef KAVRO_RENDER_LSAN
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif

namespace ui::detail {

namespace {

// Draws an inline attachment: Pango leaves the current point at the run's baseline origin.
void drawAttachmentShape(cairo_t* cr, PangoAttrShape* attr, gboolean doPath, gpointer) {
    if (doPath || attr->data == nullptr) {
        return;
    }
    const auto& attachment = *static_cast<std::shared_ptr<TextAttachment>*>(attr->data);
    if (!attachment || !attachment->image) {
        return;
    }
    double x = 0, y = 0;
    cairo_get_current_point(cr, &x, &y);
    Rect logical{fromPango(attr->logical_rect.x), fromPango(attr->logical_rect.y),
                 fromPango(attr->logical_rect.width), fromPango(attr->logical_rect.height)};
    Canvas canvas(cr);
    canvas.drawImage(*attachment->image, logical.offset(x, y));
}

// A language's context: the language as Pango names it, and its face where our own families do
// not cover it.
struct LanguageText {
    PangoContext* context = nullptr;
    std::string language;
    std::string face;
};

// Pango asks fontconfig for faces per run of text, with the run's language: a run in the device's
// language takes that language's face first, so its characters do not mix faces that each cover some
// of them. Runs in other scripts (Korean names under Japanese, Latin) keep the faces they have.
void preferLanguageFace(FcPattern* pattern, gpointer data) {
    const auto& text = *static_cast<const LanguageText*>(data);
    FcChar8* language = nullptr;
    if (text.face.empty() || FcPatternGetString(pattern, FC_LANG, 0, &language) != FcResultMatch ||
        text.language != reinterpret_cast<const char*>(language)) {
        return;
    }
    FcValue face;
    face.type = FcTypeString;
    face.u.s = reinterpret_cast<const FcChar8*>(text.face.c_str());
    FcPatternAdd(pattern, FC_FAMILY, face, FcFalse);
}

PangoContext* makeContext(LanguageText& text) {
    PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_default_substitute(PANGO_FC_FONT_MAP(map), preferLanguageFace, &text, nullptr);
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 72.0);
    PangoContext* context = pango_font_map_create_context(map);
    g_object_unref(map);  // the context keeps it

    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context, 72.0);
    // Glyphs advance by whole points: drawn at one pixel a point, each one lands on the pixel grid
    // the same way, where fractional advances snap unevenly and read as gaps between letters.
    pango_context_set_round_glyph_positions(context, TRUE);
    pango_context_set_base_dir(context, PANGO_DIRECTION_LTR);
    pango_context_set_language(context, pango_language_from_string(text.language.c_str()));
    pango_cairo_context_set_shape_renderer(context, drawAttachmentShape, nullptr, nullptr);
    return context;
}

// The device's language's context. Each language keeps a context and font map of its own, made
// once: a font map's font sets hold the faces chosen for its language, and clearing them on a
// switch would race Pango's own matching thread, which may still be finishing with them.
struct TextContext {
    std::string locale;  // the device's locale the language was taken from
    LanguageText* current = nullptr;
    std::map<std::string, std::unique_ptr<LanguageText>> languages;

    void follow(const std::string& deviceLocale) {
        locale = deviceLocale;
        const std::string language =
            pango_language_to_string(pango_language_from_string(textLanguage(deviceLocale).c_str()));
        auto& text = languages[language];
        if (!text) {
            text = std::make_unique<LanguageText>();
            text->language = language;
            text->face = languageFace(language, Font::systemFont(1).families());
            text->context = makeContext(*text);
        }
        current = text.get();
    }
};

}  // namespace

PangoContext* textContext() {
    // Lives for the process: fonts stay loaded, and the layouts of a language share one font set.
    static TextContext text;
    if (std::string locale = Locale::current().identifier(); locale != text.locale || !text.current) {
        text.follow(locale);
    }
    return text.current->context;
}

int toPango(double points) {
    return static_cast<int>(std::lround(points * PANGO_SCALE));
}

PangoFontDescription* newFontDescription(const Font& font) {
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, font.families().c_str());
    pango_font_description_set_weight(desc, static_cast<PangoWeight>(font.weight()));
    pango_font_description_set_style(desc, font.italic() ? PANGO_STYLE_OBLIQUE : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(desc, font.pointSize() * PANGO_SCALE);
    return desc;
}

FontMetrics fontMetrics(const Font& font) {
    using Key = std::tuple<std::string, int, bool, double, std::string>;
    static std::map<Key, FontMetrics> cache;
    PangoContext* context = textContext();
    Key key{font.families(), font.weight(), font.italic(), font.pointSize(),
            pango_language_to_string(pango_context_get_language(context))};
    if (auto it = cache.find(key); it != cache.end()) {
        return it->second;
    }
    // Measured as a one-line layout, so it equals the height a label of one line gets.
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* desc = newFontDescription(font);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    pango_layout_set_text(layout, "B", -1);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    double baseline = fromPango(pango_layout_get_baseline(layout));
    double height = fromPango(logical.height);
    g_object_unref(layout);
    FontMetrics m{baseline, baseline - height, height};
    cache.emplace(key, m);
    return m;
}

}  // namespace ui::detail
