// Feeds arbitrary bytes to the frame decoder in pieces whose sizes come from the input itself,
// and checks that every decoded frame encodes back to bytes that decode to the same frame.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "frameworks/communication/WireFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // First byte picks the read size, as a socket would split the stream.
    const std::size_t chunk = 1 + data[0] % 64;
    std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    // A small limit makes the oversize path reachable with small inputs.
    WireDecoder decoder(data[0] & 0x80 ? 64 : WireFrame::kMaxBody);
    while (!input.empty()) {
        const auto piece = input.substr(0, chunk);
        input.remove_prefix(piece.size());
        if (!decoder.feed(piece))
            break;
        while (auto frame = decoder.next()) {
            const auto bytes = frame->encode();
            if (!bytes)
                std::abort();  // the decoder accepted what the encoder refuses
            WireDecoder again;
            if (!again.feed(*bytes))
                std::abort();
            const auto back = again.next();
            if (!back || !(*back == *frame) || again.midFrame())
                std::abort();
        }
    }
    return 0;
}
