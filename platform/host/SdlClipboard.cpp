/*
 * Builds the pasteboard's clipboard callbacks over SDL's clipboard. Both lambdas share a
 * process-local string, which is used while SDL video is not initialized or when setting the
 * desktop clipboard fails.
 */
#include "platform/host/SdlClipboard.h"

#include <SDL.h>

#include <memory>

namespace ui {

Pasteboard::Clipboard SdlClipboard::make() {
    auto local = std::make_shared<std::optional<std::string>>();
    Pasteboard::Clipboard clipboard;
    clipboard.read = [local]() -> std::optional<std::string> {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) {
            return *local;
        }
        if (!SDL_HasClipboardText()) {
            return std::nullopt;
        }
        // SDL allocates this copy, so it is freed with `SDL_free` once it has been copied into the
        // string.
        char* text = SDL_GetClipboardText();
        if (!text) {
            return std::nullopt;
        }
        std::string result = text;
        SDL_free(text);
        return result;
    };
    clipboard.write = [local](const std::string& text) {
        if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_SetClipboardText(text.c_str()) != 0) {
            *local = text;
        }
    };
    return clipboard;
}

}  // namespace ui
