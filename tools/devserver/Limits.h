#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace devserver {

// What one client can make the server hold. Every figure bounds memory or time that a client could
// otherwise grow at will.
struct Limits {
    std::size_t maxConnections = 64;
    // Request bodies above this close the connection (the protocol's own ceiling is 16 MiB; no request
    // of ours comes near 1 MiB, a file chunk of 256 KiB in base64 included).
    std::size_t maxRequestBody = 1024 * 1024;
    // Answers and pushes waiting for a client that does not read; above it the connection is closed.
    std::size_t maxOutboundBytes = 8 * 1024 * 1024;
    std::chrono::milliseconds handshakeTimeout{10'000};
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
