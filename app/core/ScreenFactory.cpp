/*
 * Gives the one process-wide ScreenFactory, made on first use and never destroyed, so makers
 * registered from main stay in place until exit.
 */
#include "core/ScreenFactory.h"

ScreenFactory& ScreenFactory::shared() {
    static auto* factory = new ScreenFactory;
    return *factory;
}
