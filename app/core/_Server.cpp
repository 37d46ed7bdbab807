/*
 * Resolves the server host list, port list and trust-anchor path. Each one checks an environment
 * variable first, then a bundle info setting named after the server type, then a compiled-in
 * default. Empty environment values and empty settings count as absent.
 */
#include "core/_Server.h"

#include <cstdlib>

#include "platform/foundation/Bundle.h"

namespace {

// Where a deployment names no host: the development server on this machine.
constexpr const char* loopbackHost = "127.0.0.1";

std::optional<std::string> setting(const std::string& key) {
    auto value = ui::Bundle::main().infoValue(key);
    if (!value || value->empty())
        return std::nullopt;
    return value;
}

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value)
        return std::nullopt;
    return std::string(value);
}

}  // namespace

_Server& _Server::shared() {
    static _Server* server = new _Server;
    return *server;
}

std::string _Server::typeName(ServerType type) {
    switch (type) {
        case ServerType::Develop:
            return "Develop";
        case ServerType::Live:
            return "Live";
        case ServerType::Asis:
            return "Asis";
    }
    // Reached only for a value outside the enum's three cases, which is then named as Live.
    return "Live";
}

std::string _Server::hostList(ServerType type) {
    // One host is repeated to make a two-entry list, for example host x gives "x, x".
    if (auto host = environment("KAVRO_SERVER_HOST"))
        return *host + ", " + *host;
    auto host = setting("ServerHost." + typeName(type));
    // An Asis setting is returned verbatim, because it already names two hosts.
    if (type == ServerType::Asis && host)
        return *host;  // the older live system names its two hosts itself
    const std::string one = host.value_or(loopbackHost);
    return one + ", " + one;
}

std::string _Server::portList(ServerType type) {
    if (auto port = environment("KAVRO_SERVER_PORT"))
        return *port;
    if (auto ports = setting("ServerPorts." + typeName(type)))
        return *ports;
    // Asis defaults to one port; the other types default to two.
    return type == ServerType::Asis ? "8283" : "8283, 9283";
}

std::optional<std::string> _Server::trustAnchorFile() {
    // The environment path is used as given, without "~/" expansion or joining to the bundle.
    if (const char* env = std::getenv("KAVRO_TRUST_ANCHOR"); env && *env)
        return std::string(env);
    auto path = setting(trustAnchorSetting);
    if (!path)
        return std::nullopt;
    // substr(1) keeps the slash, so HOME "/home/u" and "~/ca.pem" give "/home/u/ca.pem"; without
    // HOME there is no anchor at all.
    if (path->starts_with("~/")) {
        const char* home = std::getenv("HOME");
        if (!home || !*home)
            return std::nullopt;
        return std::string(home) + path->substr(1);
    }
    // A relative path is joined to the bundle path.
    if (!path->starts_with("/"))
        return (ui::Bundle::main().bundlePath() / *path).string();
    return path;
}
