// Median time to decode each embedded document, streaming as the host serves it, against a
// one-shot decode of the same stream into a buffer of the known size (the peer). Both run
// interleaved after a warm-up: the first large decodes of a process pay for fresh pages of the
// decoder's window, which is printed apart as the cold figure.
#include "kestrix/asset_table.hpp"
#include "kestrix/brotli_stream.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

template <class Fn>
double time_ms(Fn&& fn) {
    const auto start = Clock::now();
    fn();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main() {
    const kestrix::AssetTable& table = kestrix::embedded_asset_table();
    constexpr int runs = 51;
    constexpr int warm_up = 5;
    std::printf("%-34s %9s %9s %9s %9s %11s %7s\n", "document", "stored", "bytes", "cold ms", "host ms",
                "one-shot ms", "ratio");
    for (const auto& entry : table.documents.entries) {
        std::optional<std::string> body;
        const double cold = time_ms([&] { body = table.get(entry.key); });
        if (!body) {
            std::printf("%-34s does not decode\n", std::string(entry.key).c_str());
            continue;
        }
        volatile std::size_t sink = 0;
        const auto host_decode = [&] { sink = table.get(entry.key)->size(); };
        std::string out(body->size(), '\0');
        const auto peer_decode = [&] {
            std::size_t size = out.size();
            BrotliDecoderDecompress(entry.value.size(), reinterpret_cast<const std::uint8_t*>(entry.value.data()), &size,
                                    reinterpret_cast<std::uint8_t*>(out.data()));
            sink = size;
        };
        std::vector<double> host_times, peer_times;
        for (int i = 0; i < warm_up + runs; ++i) {
            const double h = time_ms(host_decode);
            const double p = time_ms(peer_decode);
            if (i >= warm_up) host_times.push_back(h), peer_times.push_back(p);
        }
        const double host = median(host_times), peer = median(peer_times);
        std::printf("%-34s %9zu %9zu %9.3f %9.3f %11.3f %6.2fx%s\n", std::string(entry.key).c_str(), entry.value.size(),
                    body->size(), cold, host, peer, host / peer,
                    entry.key.ends_with(".js") ? (host <= 2.0 ? "  (target <= 2 ms: met)" : "  (target <= 2 ms: MISSED)")
                                               : "");
    }
    return 0;
}
