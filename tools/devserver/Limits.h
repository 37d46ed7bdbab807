#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace devserver {

// What one client can make the server hold. Every figure bounds memory or time that a client could
// otherwise grow at will.
struct Limits {
    // Signed-in connections; a sign-in beyond it is refused "sve1".
    std::size_t maxConnections = 1024;
    // Connections that have not signed in yet. When a new one would pass it, the oldest of them is
    // closed, so idle or half-open connections cannot keep a real user out.
    std::size_t maxUnsignedConnections = 256;
    // Request bodies above this close the connection (the protocol's own ceiling is 16 MiB; no request
    // of ours comes near 1 MiB, a file chunk of 256 KiB in base64 included).
    std::size_t maxRequestBody = 1024 * 1024;
    // Memory held by answers and pushes waiting for a client that does not read; above it the
    // connection is closed. Past half of it the connection's requests are not read until it drains.
    std::size_t maxOutboundBytes = 4 * 1024 * 1024;
    // A write that makes no progress for this long closes the connection (the client stopped reading).
    std::chrono::milliseconds writeTimeout{20'000};
    std::chrono::milliseconds handshakeTimeout{5'000};
    // From the end of the handshake to a sign-in, not counting a password check or an open choice of
    // post.
    std::chrono::milliseconds signInTimeout{60'000};
    // From the first byte of a frame to its last.
    std::chrono::milliseconds frameTimeout{30'000};
    // Threads that check passwords (0: as many as the machine has cores, at most 4).
    std::size_t passwordWorkers = 0;
    // After this many failed sign-ins in a row for one login id, further attempts are refused for a
    // while without a check: the base delay, doubled with every further failure up to the cap.
    std::size_t signInFailuresBeforeDelay = 3;
    std::chrono::milliseconds signInDelayBase{1'000};
    std::chrono::milliseconds signInDelayCap{300'000};
    // A session id resumes only within this time of its issue (each resume issues a new one).
    std::chrono::milliseconds sessionLifetime{12 * 3600 * 1000};
    std::size_t maxRooms = 500;
    std::size_t maxRoomMembers = 100;
    // A room keeps its newest messages within this many bytes of JSON; older ones are dropped.
    std::size_t maxRoomHistoryBytes = 1024 * 1024;
    std::size_t maxMessageBytes = 128 * 1024;
    // The most rows one list answer carries.
    std::size_t maxPageSize = 200;
    // File transfer: the largest file one upload may announce, the uploads one connection may have
    // open at once, and the bytes all stored files (and the uploads under way) may take on disk.
    std::uint64_t maxUploadBytes = 32ull * 1024 * 1024;
    std::size_t maxTransfersPerConnection = 4;
    std::uint64_t maxStoredFileBytes = 512ull * 1024 * 1024;
};

}  // namespace devserver
