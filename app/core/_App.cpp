/*
 * Gives the single application-state object, made on first use and never destroyed.
 */
#include "core/_App.h"

_App& _App::shared() {
    static _App* app = new _App;
    return *app;
}
