#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Which messenger server the session connects to.
enum class ServerType : std::uint8_t { Develop = 0, Live = 1, Asis = 2 };

// The compiled-in server configuration. Only `isNew` (the screen generation) changes at run time.
// The host names, port lists and the trust anchor of each type are deployment values read from the
// bundle's "Info.strings" (see the setting names below); the compiled-in ports apply where a
// deployment names none.
class _Server {
  public:
    static _Server& shared();

    ServerType type = ServerType::Live;
    bool isTest = true;
    bool isNew = true;

    // The comma-and-space separated lists handed to CommHandler::initTcp for `type`. The environment
    // settings KAVRO_SERVER_HOST (one host) and KAVRO_SERVER_PORT (one port) point every type at
    // another server, as a test or a second local server needs.
    std::string hostList() const { return hostList(type); }
    std::string portList() const { return portList(type); }
    static std::string hostList(ServerType type);
    static std::string portList(ServerType type);
    // The PEM file the server's certificate must lead to: $KAVRO_TRUST_ANCHOR, else the setting
    // "ServerTrustAnchor" ("~/" is the home folder, a relative path lies in the bundle); none
    // without either.
    static std::optional<std::string> trustAnchorFile();

    // The settings, by type name: "ServerHost.Develop" (one host), "ServerHost.Live" (one host),
    // "ServerHost.Asis" (two hosts, "a, b"), "ServerPorts.<type>" (a port list).
    static std::string typeName(ServerType type);
    static constexpr const char* trustAnchorSetting = "ServerTrustAnchor";

  private:
    _Server() = default;
};
