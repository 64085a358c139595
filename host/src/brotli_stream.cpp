#include "kestrix/brotli_stream.hpp"

#include <brotli/decode.h>

#include <array>
#include <cstdlib>
#include <memory>

namespace kestrix {
namespace {

// Scratch memory for the decoder's own state and window, reused by every decode on a thread.
// Fresh allocations of that size come from new zeroed pages, and faulting them in cost several
// times the decode itself; reused pages cost nothing. Documents themselves are never kept.
class DecoderArena {
public:
    static constexpr std::size_t capacity = 8 * 1024 * 1024;

    void reset() noexcept { used_ = 0; }

    static void* allocate(void* self, std::size_t size) {
        auto& arena = *static_cast<DecoderArena*>(self);
        const std::size_t aligned = (size + 15) & ~std::size_t{15};
        if (!arena.memory_) arena.memory_.reset(static_cast<std::byte*>(std::malloc(capacity)));
        if (!arena.memory_ || capacity - arena.used_ < aligned) return std::malloc(size);
        void* block = arena.memory_.get() + arena.used_;
        arena.used_ += aligned;
        return block;
    }

    // Arena blocks are given back all at once by reset(); only overflow blocks are freed.
    static void release(void* self, void* block) {
        auto& arena = *static_cast<DecoderArena*>(self);
        const auto* p = static_cast<std::byte*>(block);
        if (!arena.memory_ || p < arena.memory_.get() || p >= arena.memory_.get() + capacity) std::free(block);
    }

private:
    struct Free {
        void operator()(std::byte* p) const noexcept { std::free(p); }
    };
    std::unique_ptr<std::byte, Free> memory_;
    std::size_t used_ = 0;
};

} // namespace

std::optional<std::string> brotli_decode(std::string_view stream) {
    thread_local DecoderArena arena;
    arena.reset();
    using DecoderPtr = std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)>;
    DecoderPtr decoder(BrotliDecoderCreateInstance(&DecoderArena::allocate, &DecoderArena::release, &arena),
                       &BrotliDecoderDestroyInstance);
    if (!decoder) return std::nullopt;

    std::string out;
    out.reserve(stream.size());
    std::array<std::uint8_t, brotli_chunk_size> buffer{};
    std::size_t offset = 0;
    BrotliDecoderResult state = BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT;
    while (true) {
        // Feed at most one chunk at a time: the decoder's work stays in a fixed small window.
        std::size_t in_left = std::min(brotli_chunk_size, stream.size() - offset);
        const auto* in_next = reinterpret_cast<const std::uint8_t*>(stream.data()) + offset;
        const std::size_t in_given = in_left;
        do {
            std::size_t out_left = buffer.size();
            std::uint8_t* out_next = buffer.data();
            state = BrotliDecoderDecompressStream(decoder.get(), &in_left, &in_next, &out_left, &out_next,
                                                  nullptr);
            out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - out_left);
        } while (state == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
        offset += in_given - in_left;

        if (state == BROTLI_DECODER_RESULT_SUCCESS) {
            // Bytes after the end of the stream mean the stored value is not one stream.
            return offset == stream.size() ? std::optional<std::string>(std::move(out)) : std::nullopt;
        }
        if (state == BROTLI_DECODER_RESULT_ERROR) return std::nullopt;
        if (offset == stream.size()) return std::nullopt; // truncated
    }
}

std::optional<int> brotli_window_bits(std::string_view stream) {
    // RFC 7932 §9.1: the first 1, 4 or 7 bits (least significant first) encode WBITS.
    if (stream.empty()) return std::nullopt;
    const unsigned b0 = static_cast<unsigned char>(stream[0]);
    if ((b0 & 1u) == 0) return 16;
    const unsigned n3 = (b0 >> 1) & 7u;
    if (n3 != 0) return static_cast<int>(17 + n3);
    const unsigned n7 = (b0 >> 4) & 7u;
    if (n7 == 1) return std::nullopt; // reserved (large-window extension)
    if (n7 != 0) return static_cast<int>(8 + n7);
    return 17;
}

} // namespace kestrix
