#pragma once

#include <chrono>
#include <cstddef>

namespace quorvel::ipc {

// The bounds of an exchange, shared by the listener and the client.

// A request or an answer longer than this is refused unread: a position's line is short (a
// path is at most a few KiB, even with every byte escaped).
inline constexpr std::size_t kMaxMessage = 64 * 1024;

// An advertisement is read whole; one longer than this is no advertisement of ours.
inline constexpr std::size_t kMaxAdvertisement = 1024 * 1024;

// How long the listener waits for a connection's request before it closes the connection.
inline constexpr std::chrono::milliseconds kRequestTimeout{2000};

// How long the client waits for a connection, to send its request and for the answer.
inline constexpr std::chrono::milliseconds kAnswerTimeout{3000};

// Connections the listener reads at once; more wait in the socket's queue.
inline constexpr std::size_t kMaxOpenConnections = 32;

} // namespace quorvel::ipc
